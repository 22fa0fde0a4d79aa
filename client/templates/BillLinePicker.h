#pragma once

#include "templates/BillPicker.h"

// A bill picker through which a bill takes over lines of other bills as they are: the opener reads chosenLines(),
// every field of the view for each line taken, as the view gives it, rather than the declared values as text.
class BillLinePicker : public BillPicker
{
    Q_OBJECT

public:
    using BillPicker::BillPicker;

    // The lines taken: none unless confirmed; the ticked rows in list order, or the selected row when none is ticked.
    PickedRows chosenLines() const;

protected:
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
};
