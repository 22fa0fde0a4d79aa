#pragma once

#include "workorders/WorkOrderList.h"

// 安装审核: the installation orders in audit (state 2), on the work-order list template, with 审核通过, 返回结算,
// the commission editor and the bill's commission and reward/penalty lines.
class TForm_IS_Finish : public WorkOrderList
{
    Q_OBJECT

public:
    explicit TForm_IS_Finish(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 审核通过
    QToolButton *BitBtn3; // 修改提成奖惩
    QAction *N5; // 返回结算
    QAction *N11; // 发送短信
    QAction *N10; // 安装明细

protected:
    ConditionDialog *makeConditionDialog() override;
    QString tabHtml(const BillTab &tab, int sourceRow) const override;
    void rowDoubleClicked() override;
};
