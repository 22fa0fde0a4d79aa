#pragma once

#include "workorders/WorkOrderList.h"

// 安装查询: installation orders of every state, narrowed by a period (ComboBox2: 今日业务 when it opens) and the
// quick search, with 反审核, the short message, pictures, the viewer, the hand-over to a registration, the export
// and the two dispatch-sheet prints.
class TForm_IS_Query1 : public WorkOrderList
{
    Q_OBJECT

public:
    explicit TForm_IS_Query1(QWidget *owner = nullptr);

    QAction *N8; // 反审核
    QAction *N13; // 发送短信
    QAction *N11; // 图片管理
    QAction *N10; // 安装明细
    QAction *N15; // 转安装登记
    QAction *N16; // 转维修登记
    QAction *Excel1; // 导出Excel

protected:
    ConditionDialog *makeConditionDialog() override;
    void rowDoubleClicked() override;
};
