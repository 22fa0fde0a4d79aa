#pragma once

#include "templates/BillPicker.h"

// 引用销售单: the modal picker of lines of audited sales bills that a sales return, a delivery, an installation or a
// repair registration quotes. PickMode chooses the lines: 0 issue lines not yet fully returned, 1 issue lines to be
// delivered, 2 return lines to be fetched, 3 issue lines of appliances still to be installed, 4 issue lines of
// appliances that need no installation (an empty list until the first search). Every row keeps the line's values
// from offset -1 (billcode) to 51 (by_r_performancepoint) for its opener.
class TForm_SS_Sale_Select1 : public BillPicker
{
    Q_OBJECT

public:
    explicit TForm_SS_Sale_Select1(QWidget *owner = nullptr);
};
