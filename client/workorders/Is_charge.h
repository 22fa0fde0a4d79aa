#pragma once

#include "workorders/WorkOrderList.h"

// 安装结算: the installation orders in settlement (state 1), on the work-order list template, with the settlement
// flags, the reversals, return visits (recorded, listed, deleted), the bill editor in settlement mode, 转入审核,
// 返回调度 and the customer settlement sheet.
class TForm_IS_Charge : public WorkOrderList
{
    Q_OBJECT

public:
    explicit TForm_IS_Charge(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 回访客户
    QToolButton *BitBtn2; // 保外结算
    QToolButton *BitBtn3; // 保内结算
    QToolButton *BitBtn5; // 信息费结算
    QToolButton *BitBtn4; // 转入审核
    QAction *N14; // 保外反结算
    QAction *N15; // 保内反结算
    QAction *N10; // 信息费反结算
    QAction *N16; // 取消回访标志
    QAction *N4; // 返回调度
    QAction *N11; // 修改单据
    QAction *N5; // 发送短信
    QAction *N17; // 安装明细
    QMenu *PopupMenu3; // of the visit list
    QAction *MenuItem2; // 删除回访单

    // 客户结算单: the sheet of each chosen bill's out-of-warranty batch; bills in none are listed.
    void MenuItem1Click();

protected:
    ConditionDialog *makeConditionDialog() override;
    void rowDoubleClicked() override;
};
