#pragma once

#include "workorders/WorkOrderList.h"

// 维修审核: the repair orders in audit (state 2) on the work-order list template: passed (closed) or sent back to
// settlement, their commission and reward/penalty lines corrected, the bill viewed. Nothing is printed here.
class TForm_RP_Finish : public WorkOrderList
{
    Q_OBJECT

public:
    explicit TForm_RP_Finish(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 审核通过
    QToolButton *BitBtn3; // 修改提成奖惩
    QAction *N5; // 返回结算
    QAction *N10; // 维修明细

protected:
    ConditionDialog *makeConditionDialog() override;
    QString tabHtml(const BillTab &tab, int sourceRow) const override;
    void rowDoubleClicked() override;
};
