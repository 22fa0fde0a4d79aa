#pragma once

#include "delivery/DeliveryList.h"

class QAction;

// 配送结算: the delivery bills in settlement (state 1): shop and logistics settlement and their reversals, the
// settlement party and amount, return visits, and the way on to audit or back to dispatch.
class TForm_EX_Charge : public DeliveryList
{
    Q_OBJECT

public:
    explicit TForm_EX_Charge(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 回访客户
    QToolButton *BitBtn2; // 商场结算
    QToolButton *BitBtn3; // 物流结算
    QToolButton *BitBtn4; // 转入审核
    QAction *N14; // 商场反结算
    QAction *N12; // 修改商场结算信息
    QAction *N15; // 物流反结算
    QAction *N13; // 修改物流结算信息
    QAction *N4; // 返回调度
    QAction *N16; // 配送明细
    QAction *MenuItem2; // 删除回访单 of the visit tab

    // 修改商场结算信息 (operation 13) and 修改物流结算信息 (14): the settlement-info dialog's change on every chosen
    // bill.
    void ChangeSettlementInfo(DeliveryOperation operation);
    void MenuItem2Click();
    // 回访客户 of the selected bill.
    void VisitSelectedBill();

protected:
    void rowDoubleClicked() override { showSelectedBill(); }
};
