#pragma once

#include "templates/WorkflowList.h"

// 安装调度: the installation orders waiting for dispatch (state 0), on the work-order list template, with 批量派工,
// 转入结算 and 删除, pictures and the two dispatch-sheet prints.
class TForm_IS_Control : public WorkflowList
{
    Q_OBJECT

public:
    explicit TForm_IS_Control(QWidget *owner = nullptr);

    QToolButton *BitBtn4; // 批量派工
    QToolButton *BitBtn2; // 转入结算
    QToolButton *BitBtn3; // 删除
    QAction *N4; // 图片管理

    void BitBtn4Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void N4Click();

protected:
    ConditionDialog *makeConditionDialog() override;
    QString tabHtml(const WorkflowTab &tab, int sourceRow) const override;
};
