#pragma once

#include "templates/WorkflowList.h"

// 安装审核: the installation orders in audit (state 2), on the work-order list template, with 审核通过, 返回结算,
// the commission editor and the bill's commission and reward/penalty lines.
class TForm_IS_Finish : public WorkflowList
{
    Q_OBJECT

public:
    explicit TForm_IS_Finish(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 审核通过
    QToolButton *BitBtn3; // 修改提成奖惩
    QAction *N5; // 返回结算
    QAction *N11; // 发送短信
    QAction *N10; // 安装明细

    void BitBtn1Click();
    void BitBtn3Click();
    void N5Click();

protected:
    ConditionDialog *makeConditionDialog() override;
    QString tabHtml(const WorkflowTab &tab, int sourceRow) const override;
    void rowDoubleClicked() override;
};
