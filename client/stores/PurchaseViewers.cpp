/*
 * Gives the two purchasing bill viewers their object names and shared title; BillViewer does the
 * rest.
 */
#include "stores/PurchaseViewers.h"

using namespace Qt::Literals::StringLiterals;

TForm_PP_Order_Edit1::TForm_PP_Order_Edit1(QWidget *owner) : BillViewer(owner, u"Form_PP_Order_Edit1"_s, u"修改单据"_s)
{
}

TForm_PP_Purchase_Edit1::TForm_PP_Purchase_Edit1(QWidget *owner)
    : BillViewer(owner, u"Form_PP_Purchase_Edit1"_s, u"修改单据"_s)
{
}
