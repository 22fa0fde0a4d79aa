#pragma once

#include "core/Picking.h"
#include "templates/BillPicker.h"

// 引用缺件申请单: the open lines of audited shortage requests (more asked for than purchase orders quoted so far),
// which a purchase order quotes. Every row keeps 17 values for its opener from offset -1 (billcode) to 15 (remark).
class TForm_ST_Shortstock_Select1 : public BillPicker
{
    Q_OBJECT

public:
    explicit TForm_ST_Shortstock_Select1(QWidget *owner = nullptr);
};

// The picker as PickerKind::ShortageLines hands it to the forms of other areas: the values of the lines taken.
std::optional<PickedRows> pickShortageLines(QWidget *owner, const PickerOptions &options);
// The default column layouts of the shortage request list, its lines and the picker.
void registerShortageGridDefaults();
