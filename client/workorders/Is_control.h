#pragma once

#include "workorders/WorkOrderList.h"

// 安装调度: the installation orders waiting for dispatch (state 0), on the work-order list template, with the bill
// editor (修改单据), 批量派工, 转入结算 and 删除, the two short messages, pictures and the two dispatch-sheet prints.
class TForm_IS_Control : public WorkOrderList
{
    Q_OBJECT

public:
    explicit TForm_IS_Control(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 修改单据
    QToolButton *BitBtn4; // 批量派工
    QToolButton *BitBtn2; // 转入结算
    QToolButton *BitBtn3; // 删除
    QAction *N8; // 发送短信
    QAction *N10; // 短信派工
    QAction *N4; // 图片管理

    // The selected bill in the editor (mode 0); a save re-reads its row and its tab.
    void BitBtn1Click();

protected:
    ConditionDialog *makeConditionDialog() override;
    QString tabHtml(const BillTab &tab, int sourceRow) const override;
    void rowDoubleClicked() override { BitBtn1Click(); }
};
