#pragma once

#include "delivery/DeliveryList.h"

class QAction;

// 配送查询: delivery bills of every state, by period (今日业务, 本月业务, 处理中业务, 已结束业务, 全部业务), with
// 反审核, printing and the export.
class TForm_EX_Query1 : public DeliveryList
{
    Q_OBJECT

public:
    explicit TForm_EX_Query1(QWidget *owner = nullptr);

    QAction *N8; // 反审核
    QAction *N10; // 配送明细
    QAction *Excel1; // 导出Excel

protected:
    void rowDoubleClicked() override { showSelectedBill(); }
    QString shownCondition() const override;
};
