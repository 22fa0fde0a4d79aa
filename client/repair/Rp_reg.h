#pragma once

#include "templates/WorkOrderRegistration.h"

#include <functional>

class QCheckBox;

// 维修登记: a repair registration; its new work orders wait in repair dispatch, and a voucher may be printed for
// them.
class TForm_RP_Reg : public WorkOrderRegistration
{
    Q_OBJECT

public:
    explicit TForm_RP_Reg(QWidget *owner = nullptr);

    QCheckBox *CheckBox1; // 打印凭证
    QAction *MenuItem4; // 引用历史安装
    QAction *N3; // 引用历史维修
    QAction *N2; // 引用历史销售
    QAction *N1; // 导入来电信息
    QAction *N4; // 外部转入登记

    // The chosen repair mode's flags, given to every product row added afterwards.
    bool DefaultVisit = false;
    bool DefaultQc = false;
    bool DefaultDelivery = false;
    // Prints a voucher (design flag, bill id, text, layout); the print library's call unless a test puts its own.
    std::function<void(int, int, const QString &, int)> PrintVoucher;

    void MenuItem4Click();
    void N3Click();
    // 引用历史销售: the lines chosen in the sales line picker's repair mode.
    void N2Click();
    void N4Click();

protected:
    void editProductRow(int mode) override;
    void takeModeFlags(const QVariantMap &flags) override;
    QVariantMap modeDefaults() const override;
    void newBillStarted() override;
    void billsSaved() override;
    // A quoted sales line: the head takes its customer and contact; a product row for each appliance issued
    // (`outinqty`), referring to the line.
    void quoteSaleLine(const std::function<QVariant(const QString &)> &value) override;
};
