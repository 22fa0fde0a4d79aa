/*
 * Sets up the list of lines that occupy stock, oldest bill first, and maps a line's kind and id to
 * the form that shows its source.
 */
#include "stock/St_usestockdetail1.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {
// The form of each kind of occupying bill, kinds 1 to 11; any other kind has none.
QString occupyingSource(const QString &kind, const QString &id)
{
    // The order is the mapping, so new kinds go at the end: kind 5 reads index 4,
    // TForm_ST_Allot_Edit1. Kind 0 gives index -1, and value() answers any index outside the list
    // with an empty string.
    static const QStringList forms { u"TForm_PP_Purchase_Edit1"_s, u"TForm_SS_Order_Edit1"_s, u"TForm_SS_Sale1_Edit1"_s,
        u"TForm_ST_Inout_Edit1"_s, u"TForm_ST_Allot_Edit1"_s, u"TForm_ST_Bal_Edit1"_s, u"TForm_ST_Wastemanage_Edit1"_s,
        u"TForm_ST_Draw_Edit1"_s, u"TForm_IS_Detail1"_s, u"TForm_RP_Detail1"_s, u"TForm_EX_Detail1"_s };
    bool number = false;
    const int index = kind.toInt(&number) - 1;
    return id.isEmpty() || !number ? QString() : forms.value(index);
}
} // namespace

TForm_ST_UseStockDetail1::TForm_ST_UseStockDetail1(QWidget *owner)
    : StockDetailList({ u"Form_ST_UseStockDetail1"_s, u"占用库存明细"_s, u"v_st_usestockdetail2 a"_s,
                          u"by_billdate asc"_s, u"占用库存明细"_s, occupyingSource },
        owner)
{
}
