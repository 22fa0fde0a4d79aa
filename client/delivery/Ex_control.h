#pragma once

#include "delivery/DeliveryList.h"

class QDateTime;

// 配送调度: the delivery bills waiting to be delivered or fetched (state 0), with 修改单据, 转入结算 and 删除, the
// appointment flags and the sheets printed at once.
class TForm_EX_Control : public DeliveryList
{
    Q_OBJECT

public:
    explicit TForm_EX_Control(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 修改单据
    QToolButton *BitBtn2; // 转入结算
    QToolButton *BitBtn3; // 删除

    // 修改单据: the selected bill in the delivery bill editor; a saved bill's row is read again.
    void BitBtn1Click();

protected:
    void rowDoubleClicked() override;
};

// Whether a bill's appointment ends before `now`.
bool appointmentMissed(const QVariant &endOrderTime, const QDateTime &now);
