#pragma once

#include "templates/WorkOrderRegistration.h"

// 安装登记: an installation registration; its new work orders wait in installation dispatch. Besides the caller of
// the incoming-call desk it takes over the customer and appliance of another work order handed over by a query list.
class TForm_IS_Reg : public WorkOrderRegistration
{
    Q_OBJECT

public:
    explicit TForm_IS_Reg(QWidget *owner = nullptr);

    QAction *MenuItem4; // 引用销售出库单
    QAction *N3; // 引用配送出库单
    QAction *N1; // 导入来电信息
    QAction *N2; // 外部转入登记

    // The chosen installation mode's return-visit flag, given to every product row added afterwards.
    bool InstallModeVisit = false;

    void N2Click();
    // 引用销售出库单: the lines chosen in the sales line picker's installation mode.
    void MenuItem4Click();

protected:
    void editProductRow(int mode) override;
    void takeModeFlags(const QVariantMap &flags) override;
    QVariantMap modeDefaults() const override;
    // A quoted sales line: the head takes its customer, contact and staff; a product row for each appliance sold
    // (`qty`) or, without the account set's quoting of sold quantities, issued (`outinqty`).
    void quoteSaleLine(const std::function<QVariant(const QString &)> &value) override;
};
