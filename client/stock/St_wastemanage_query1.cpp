/*
 * Describes the write-off query list as data and hands it to StockQueryList, which does the
 * listing, searching and printing. The declaration names the view, its key, the search modes, the
 * periods and one tab of lines. The one step with behaviour of its own is editBill, which runs the
 * write-off editor for a bill and reports whether it saved.
 */
#include "stock/St_wastemanage_query1.h"

#include "stock/St_wastemanage.h"

using namespace Qt::Literals::StringLiterals;

namespace {
BillQueryDeclaration wastemanageQuery()
{
    return {
        .list = {
            .objectName = u"Form_ST_Wastemanage_Query1"_s,
            .caption = u"核销查询"_s,
            .view = u"v_st_wastemanage a"_s,
            .keyField = u"wastemanageid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"wastemanageid"_s, u"printqty"_s },
            .gridName = u"核销查询主项"_s,
            .searchModes = stockSearchModes({ { u"按厂商名称查询"_s, nameOrCodeSearch(u"provider"_s) },
                                                { u"按仓库名称查询"_s, nameOrCodeSearch(u"store"_s) } },
                u"按业务员查询"_s, u"st_wastemanagedetail"_s, u"wastemanageid"_s),
            .periods = stockPeriods(u"wastemanageid"_s),
            .tabs = { { u"核销明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"核销查询明细"_s,
                u"v_st_wastemanagedetail"_s, u"wastemanagedetailid"_s } },
            .logKind = 17,
        },
        .module = 2,
        .flag = 6,
        .rightsRow = u"19012"_s,
        .printCode = [](const DataSetModel &, int) { return 309; },
        .editBill =
            [](QWidget *owner, int billId) {
                // The editor lives on the stack, so it is gone when this callback returns. BillId
                // has to be set before exec(), which blocks until the dialog is closed; Saved is
                // read afterwards, while the object still exists.
                TForm_ST_Wastemanage_Edit1 editor(owner);
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}
} // namespace

TForm_ST_Wastemanage_Query1::TForm_ST_Wastemanage_Query1(QWidget *owner)
    : StockQueryList(wastemanageQuery(), u"1901206"_s, owner)
{
}
