/*
 * Declares the list of cost adjustments as data: one value holds the view, key, search modes,
 * periods, lines tab and callbacks, and the form passes it to StockQueryList without adding
 * behaviour of its own. The grid names 调价查询主项 and 调价查询明细 tie that value to the default column
 * layouts, which a separate function registers. A grid renamed in one of the two places would lose
 * its layout.
 */
#include "stock/St_adjust_query1.h"

#include "core/GridDefaults.h"
#include "stock/St_adjust.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The stock lists' periods, but 本月业务 compares the month alone.
QList<SearchMode> adjustPeriods()
{
    QList<SearchMode> periods = stockPeriods(u"adjustid"_s);
    // Entry 1 has to be 本月业务 in the list that stockPeriods returns; with another order there, this
    // condition would land on the wrong period.
    periods[1].condition = u"Month(billdate)=Month(getdate())"_s;
    return periods;
}

BillQueryDeclaration adjustQuery()
{
    return {
        .list = {
            .objectName = u"Form_ST_Adjust_Query1"_s,
            .caption = u"调价查询"_s,
            .view = u"v_st_adjust a"_s,
            .keyField = u"adjustid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"adjustid"_s, u"printqty"_s },
            .gridName = u"调价查询主项"_s,
            .searchModes = stockSearchModes({}, u"按业务员查询"_s, u"st_adjustdetail"_s, u"adjustid"_s),
            .periods = adjustPeriods(),
            .tabs = { { u"调价明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"调价查询明细"_s, u"v_st_adjustdetail"_s,
                u"adjustdetailid"_s } },
            .logKind = 16,
        },
        .module = 2,
        .flag = 5,
        .rightsRow = u"19010"_s,
        .printCode = [](const DataSetModel &, int) { return 308; },
        .editBill =
            [](QWidget *owner, int billId) {
                // BillId is set before exec, which returns only once the dialog has closed; Saved
                // is read after that, so the result tells whether the bill was saved.
                TForm_ST_Adjust_Edit1 editor(owner);
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}
} // namespace

TForm_ST_Adjust_Query1::TForm_ST_Adjust_Query1(QWidget *owner) : StockQueryList(adjustQuery(), u"1901006"_s, owner) { }

void registerAdjustGridDefaults()
{
    // disc and remark occur under both grids, so a row is identified by grid name and field name
    // together.
    GridDefaults::add({
        { u"调价查询主项", u"billcode", u"单据编号", 165, 0, true },
        { u"调价查询主项", u"billdate", u"制单日期", 85, 0, true },
        { u"调价查询主项", u"by_op", u"制单人", 80, 0, true },
        { u"调价查询主项", u"disc", u"调价比率", 65, 1, true },
        { u"调价查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"调价查询主项", u"by_salesman", u"业务员", 80, 0, true },
        { u"调价查询主项", u"empdate", u"审核时间", 145, 0, true },
        { u"调价查询主项", u"by_emp", u"审核人", 80, 0, true },
        { u"调价查询主项", u"remark", u"备注", 200, 0, true },
        { u"调价查询明细", u"by_goodsno", u"编号", 100, 0, true },
        { u"调价查询明细", u"by_goodsname", u"名称", 120, 0, true },
        { u"调价查询明细", u"by_goodsmodal", u"规格型号", 180, 0, true },
        { u"调价查询明细", u"by_goodsunit", u"单位", 40, 0, true },
        { u"调价查询明细", u"accqty", u"帐面数量", 80, 1, true },
        { u"调价查询明细", u"oldprice", u"调前单价", 80, 1, true },
        { u"调价查询明细", u"disc", u"调价比率", 65, 1, true },
        { u"调价查询明细", u"newprice", u"调后单价", 80, 1, true },
        { u"调价查询明细", u"plamt", u"盈亏金额", 80, 1, true },
        { u"调价查询明细", u"remark", u"备注", 200, 0, true },
    });
}
