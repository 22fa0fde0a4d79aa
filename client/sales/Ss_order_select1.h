#pragma once

#include "templates/BillLinePicker.h"

// 引用销售订单: the open lines of audited sales orders that are not ended, lines not stopped; mode 0 (a purchase
// order) those not yet fully purchased, mode 1 (a sales issue) those not yet fully sold.
class TForm_SS_Order_Select1 : public BillLinePicker
{
    Q_OBJECT

public:
    explicit TForm_SS_Order_Select1(QWidget *owner = nullptr);
};
