/*
 * Shows the in-transit lines of one goods item on the shared stock detail list, and names the
 * editor form that belongs to a line's kind.
 */
#include "stock/St_orderqtydetail1.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A purchase order (kind 1) or a purchase bill.
QString inTransitSource(const QString &kind, const QString &)
{
    // A row without a kind names no form.
    if (kind.isEmpty())
        return {};
    return kind == u"1"_s ? u"TForm_PP_Order_Edit1"_s : u"TForm_PP_Purchase_Edit1"_s;
}
} // namespace

TForm_ST_OrderqtyDetail1::TForm_ST_OrderqtyDetail1(QWidget *owner)
    : StockDetailList({ u"Form_ST_OrderqtyDetail1"_s, u"在途量明细"_s, u"v_st_orderqtydetail a"_s,
                          u"by_referbilltype asc"_s, u"在途量明细"_s, inTransitSource },
        owner)
{
}

void TForm_ST_OrderqtyDetail1::showEvent(QShowEvent *event)
{
    // Set before the base class handles the event, so that the condition is in place by then.
    DrillCondition = u"a.goodsid="_s + QString::number(DetailGoodsId);
    StockDetailList::showEvent(event);
}
