/*
 * Declares the shortage request list for the stock query template: its view, search modes,
 * periods, lines tab, print code and the editor that opens a bill. The form class only passes this
 * declaration and a right number on to its base.
 */
#include "stock/St_shortstock_query1.h"

#include "stock/St_shortstock.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The stock periods, except that 本月业务 takes this month of every year.
QList<SearchMode> shortagePeriods()
{
    QList<SearchMode> periods = stockPeriods(u"shortstockid"_s);
    // Index 1 relies on stockPeriods returning the month as its second entry; a new order there
    // would replace the wrong period.
    periods[1].condition = u"Month(billdate)=Month(getdate())"_s;
    return periods;
}

BillQueryDeclaration shortageQuery()
{
    return {
        .list = {
            .objectName = u"Form_ST_Shortstock_Query1"_s,
            .caption = u"缺件申请查询"_s,
            .view = u"v_st_shortstock a"_s,
            .keyField = u"shortstockid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"shortstockid"_s, u"billtype"_s, u"printqty"_s },
            .gridName = u"缺件申请查询主项"_s,
            .searchModes = stockSearchModes({}, u"按申请人查询"_s, u"st_shortstockdetail"_s, u"shortstockid"_s),
            .periods = shortagePeriods(),
            .tabs = { { u"申请明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"缺件申请查询明细"_s,
                u"v_st_shortstockdetail"_s, u"shortstockdetailid"_s } },
            .logKind = 18,
        },
        .module = 2,
        .flag = 7,
        .rightsRow = u"19014"_s,
        .printCode = [](const DataSetModel &, int) { return 310; },
        .editBill =
            [](QWidget *owner, int billId) {
                // BillId must be set before exec(), which blocks until the editor closes. The
                // result is true only when Saved is 1, so closing without saving reports no
                // change.
                TForm_ST_Shortstock_Edit1 editor(owner);
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}
} // namespace

TForm_ST_Shortstock_Query1::TForm_ST_Shortstock_Query1(QWidget *owner)
    : StockQueryList(shortageQuery(), u"1901406"_s, owner)
{
}
