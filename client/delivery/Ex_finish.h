#pragma once

#include "delivery/DeliveryList.h"

class QAction;

// 配送审核: the delivery bills in audit (state 2) with their commission and reward/penalty lines: 审核通过 closes a
// bill, 返回结算 sends it back, 修改提成奖惩 corrects its lines.
class TForm_EX_Finish : public DeliveryList
{
    Q_OBJECT

public:
    explicit TForm_EX_Finish(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 审核通过
    QToolButton *BitBtn3; // 修改提成奖惩
    QAction *N5; // 返回结算
    QAction *N10; // 配送明细

    void BitBtn3Click();

protected:
    void rowDoubleClicked() override { showSelectedBill(); }
};
