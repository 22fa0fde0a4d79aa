#pragma once

#include "customers/LaterForms.h"

// The purchasing bills that other forms show read-only, until their own module builds them: each has its final
// constructor and the fields its callers set.

class TForm_PP_Order_Edit1 : public BillViewer // a purchase order, shown with ViewOnly 1
{
    Q_OBJECT

public:
    explicit TForm_PP_Order_Edit1(QWidget *owner);
};

class TForm_PP_Purchase_Edit1 : public BillViewer // a purchase bill, shown with ViewOnly 1
{
    Q_OBJECT

public:
    explicit TForm_PP_Purchase_Edit1(QWidget *owner);
};
