#pragma once

#include "workorders/WorkOrderList.h"

// 维修查询: repair orders of every state in a period (today, this month, in progress, closed, all) on the
// work-order list template: the audit of a closed bill reversed, the bill viewed, its pictures, the export and the
// four prints of the dispatch list, the short message and the hand-over to a registration. No detail tabs, no flags.
class TForm_RP_Query1 : public WorkOrderList
{
    Q_OBJECT

public:
    explicit TForm_RP_Query1(QWidget *owner = nullptr);

    QAction *N8; // 反审核
    QAction *N13; // 发送短信
    QAction *N11; // 图片管理
    QAction *N10; // 维修明细
    QAction *N15; // 转安装登记
    QAction *N16; // 转维修登记
    QAction *Excel1; // 导出Excel

    // 反审核: the chosen bills back to audit; the rows stay and show the state 审核.
    void N8Click();

protected:
    ConditionDialog *makeConditionDialog() override;
    void rowDoubleClicked() override;
};
