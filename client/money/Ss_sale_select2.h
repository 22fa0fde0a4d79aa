#pragma once

#include "templates/BillPicker.h"

// 引用销售单 of a subsidy reconciliation: the audited sales of one subsidy kind (PickMode: the reconciliation's kind
// 0 家电下乡, 1 以旧换新, 2 节能补贴) of every customer whose subsidy is not yet returned or claimed in full. Every
// row keeps the sale's code, key, customer, contact, both subsidies and remark for its opener.
class TForm_SS_Sale_Select2 : public BillPicker
{
    Q_OBJECT

public:
    explicit TForm_SS_Sale_Select2(QWidget *owner = nullptr);
};

// The default column layout of the picker (引用销售单2).
void registerSubsidySalesGridDefaults();
