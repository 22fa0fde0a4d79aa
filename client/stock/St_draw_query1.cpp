/*
 * Describes the list of draw and return bills and hands that description to StockQueryList in the
 * constructor. Search modes and periods come from shared stock helpers, which receive the store
 * fields outstore and instore, the line table st_drawdetail and the key drawid.
 */
#include "stock/St_draw_query1.h"

#include "stock/St_draw.h"

using namespace Qt::Literals::StringLiterals;

namespace {
BillQueryDeclaration drawQuery()
{
    return {
        .list = {
            .objectName = u"Form_ST_Draw_Query1"_s,
            .caption = u"领用查询"_s,
            .view = u"v_st_draw a"_s,
            .keyField = u"drawid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"drawid"_s, u"billtype"_s, u"printqty"_s },
            .gridName = u"领用查询主项"_s,
            .searchModes = stockSearchModes({ { u"按出库仓库查询"_s, nameOrCodeSearch(u"outstore"_s) },
                                                { u"按入库仓库查询"_s, nameOrCodeSearch(u"instore"_s) } },
                u"按领用人查询"_s, u"st_drawdetail"_s, u"drawid"_s),
            .periods = stockPeriods(u"drawid"_s),
            .tabs = { { u"领用明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"领用查询明细"_s, u"v_st_drawdetail"_s,
                u"drawdetailid"_s } },
            .logKind = 20,
        },
        .module = 2,
        .flag = 8,
        .rightsRow = u"19016"_s,
        .printCode = [](const DataSetModel &, int) { return 311; },
        .editBill =
            [](QWidget *owner, int billId) {
                TForm_ST_Draw_Edit1 editor(owner);
                // BillId has to be set before exec(), which blocks until the editor closes. Saved
                // is read after that, and any value but 1 returns false.
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}
} // namespace

TForm_ST_Draw_Query1::TForm_ST_Draw_Query1(QWidget *owner) : StockQueryList(drawQuery(), u"1901606"_s, owner) { }
