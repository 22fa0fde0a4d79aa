#pragma once

#include "templates/BillPicker.h"

// 引用出入库单: the modal picker of one line of an audited in/out bill that a serial-number bill names. BillTypeFilter
// chooses the lines: 0 of stock-in bills, 1 of stock-out bills; any other value offers none. One row is taken at a
// time; every row keeps ten values for its opener from offset -1 (billcode) to 8 (by_referbilltype).
class TForm_ST_Inout_Select1 : public BillPicker
{
    Q_OBJECT

public:
    explicit TForm_ST_Inout_Select1(QWidget *owner = nullptr);

    int BillTypeFilter = 0; // set before exec()

protected:
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override;
};

// Installs the picker as PickerKind::InoutLines (the mode its BillTypeFilter).
void installInoutLinePicker();
