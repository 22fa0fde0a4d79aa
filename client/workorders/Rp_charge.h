#pragma once

#include "workorders/WorkOrderList.h"

// 维修结算: the repair orders in settlement (state 1) on the work-order list template: settled out of warranty, in
// warranty and for the information fee through the settlement dialogs, settlements and the visited mark reversed,
// the pick-up confirmed, return visits recorded and deleted, the bill edited (mode 200) or viewed, the customer
// settlement sheet and the warranty card printed, and the bills sent on to the audit or back to dispatch.
class TForm_RP_Charge : public WorkOrderList
{
    Q_OBJECT

public:
    explicit TForm_RP_Charge(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 回访客户
    QToolButton *BitBtn2; // 保外结算
    QToolButton *BitBtn3; // 保内结算
    QToolButton *BitBtn4; // 转入审核
    QToolButton *BitBtn5; // 信息费结算
    QAction *N16; // 确认取机
    QAction *N14; // 保外反结算
    QAction *N15; // 保内反结算
    QAction *N10; // 信息费反结算
    QAction *N17; // 取消回访标志
    QAction *N4; // 返回调度
    QAction *N11; // 修改单据
    QAction *N18; // 维修明细
    QAction *MenuItem1; // 客户结算单
    QAction *N20; // 维修保修卡
    QMenu *PopupMenu3; // of the visit list
    QAction *MenuItem2; // 删除回访单

    // 确认取机: the pick-up dialog's text on every chosen bill.
    void N16Click();
    // 修改单据: the selected bill in the editor in settlement mode (200); a save re-reads its row and its tab.
    void N11Click();
    // 客户结算单 (0) or 维修保修卡 (1) of the chosen bills.
    void print(int kind);

protected:
    ConditionDialog *makeConditionDialog() override;
    void rowDoubleClicked() override;
};
