#pragma once

#include "templates/BillLinePicker.h"

// 引用采购订单: the lines of audited purchase orders that are not ended, lines not stopped and not yet fully
// received, which a purchase receipt takes over. Every row keeps the line's 24 values from offset -1 (billcode) to 22
// (remark) for its opener.
class TForm_PP_Order_Select1 : public BillLinePicker
{
    Q_OBJECT

public:
    explicit TForm_PP_Order_Select1(QWidget *owner = nullptr);
};

// 引用采购单: lines of audited purchase bills that a follow-up bill quotes. PickMode chooses them: 0 receipt lines not
// yet fully returned (a purchase return), 1 receipt lines a delivery fetches (需拉货), 2 return lines a delivery
// carries. Every row keeps the line's 26 values from offset -1 (billcode) to 24 (by_goodsstore) for its opener.
class TForm_PP_Purchase_Select1 : public BillLinePicker
{
    Q_OBJECT

public:
    explicit TForm_PP_Purchase_Select1(QWidget *owner = nullptr);
};
