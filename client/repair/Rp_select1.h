#pragma once

#include "templates/BillHistoryPicker.h"

// 引用历史维修: earlier repair orders whose customer and appliance a registration copies.
class TForm_RP_Select1 : public BillHistoryPicker
{
    Q_OBJECT

public:
    explicit TForm_RP_Select1(QWidget *owner = nullptr);

protected:
    ConditionDialog *makeConditionDialog() override;
    void showBill(int billId) override;
};

// The advanced-query dialog that the work-order lists join to the forms under its class name; nothing (and the
// operator told so) when none joined, or when what joined is no advanced query.
ConditionDialog *joinedConditionDialog(const QString &className, QWidget *owner);
