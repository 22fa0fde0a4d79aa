/*
 * Declares the purchase order query as data and hands it to OrderQueryList, the base that runs the
 * list. The declaration carries SQL conditions: search modes keep a %1 for the typed text, periods
 * are complete as they stand. Small helpers build the conditions that several modes share, and the
 * edit callback opens the order form through the registry.
 */
#include "purchase/Pp_order_query1.h"

#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QDate>

using namespace Qt::Literals::StringLiterals;

namespace {
QString purchaseOrderToday()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// An order having a goods line that matches `test` ("%1" the typed text).
QString purchaseOrderHasGoods(const QString &test)
{
    // a.orderid relies on the alias in the declared view, "v_pp_order a", and the tests passed in
    // rely on y for the goods table. Renaming either alias breaks the product searches.
    return u"exists (select 1 from pp_orderdetail x left join aa_goods y on x.goodsid=y.goodsid where "
           "a.orderid=x.orderid and "_s
        + test + u')';
}

// A name of the row's `field` or its code ("%1" the typed text).
QString purchaseOrderNameOrCode(const QString &field)
{
    // The second argument is itself the text %1, which leaves a place for the typed text. For op
    // the result is (by_op like '%%1%' or by_opcode like '%%1%').
    return u"(by_%1 like '%%2%' or by_%1code like '%%2%')"_s.arg(field, u"%1"_s);
}

// Dates are converted with style 23, yyyy-mm-dd, so a typed year and month already match. 显示全部 has
// an empty condition and therefore no place for typed text.
QList<SearchMode> purchaseOrderSearchModes()
{
    return { { u"按单据编号查询"_s, u"billcode like '%%1%'"_s },
        { u"按制单日期查询"_s, u"convert(nvarchar,billdate,23) like '%%1%'"_s },
        { u"按制单人查询"_s, purchaseOrderNameOrCode(u"op"_s) },
        { u"按厂商名称查询"_s, purchaseOrderNameOrCode(u"provider"_s) },
        { u"按预计到货查询"_s, u"revdate like '%%1%'"_s },
        { u"按业务部门查询"_s, purchaseOrderNameOrCode(u"department"_s) },
        { u"按业务员查询"_s, purchaseOrderNameOrCode(u"salesman"_s) },
        { u"按审核日期查询"_s, u"convert(nvarchar,empdate,23) like '%%1%' "_s },
        { u"按审核人查询"_s, purchaseOrderNameOrCode(u"emp"_s) }, { u"按单据备注查询"_s, u"remark like '%%1%' "_s },
        { u"按产品编号查询"_s, purchaseOrderHasGoods(u"y.tablecode like '%%1%'"_s) },
        { u"按产品名称查询"_s, purchaseOrderHasGoods(u"(y.name like '%%1%' or y.namecode like '%%1%')"_s) },
        { u"按规格型号查询"_s, purchaseOrderHasGoods(u"y.goodsmodal like '%%1%'"_s) }, { u"显示全部"_s, QString() } };
}

BillQueryDeclaration purchaseOrderQuery()
{
    return {
        .list = {
            .objectName = u"Form_PP_Order_Query1"_s,
            .caption = u"采购订单查询"_s,
            .view = u"v_pp_order a"_s,
            .keyField = u"orderid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"orderid"_s, u"printqty"_s },
            .gridName = u"采购订单查询主项"_s,
            .searchModes = purchaseOrderSearchModes(),
            .periods = { { u"今日业务"_s, u"billdate='"_s + purchaseOrderToday() + u'\'' },
                { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"待审核业务"_s, u"billstate=0"_s },
                { u"已审核业务"_s, u"billstate=1"_s }, { u"全部业务"_s, u"orderid>0"_s } },
            .tabs = { { u"订单明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"采购订单查询明细"_s,
                u"v_pp_orderdetail"_s, u"orderdetailid"_s } },
            .logKind = 1,
        },
        .module = 0,
        .flag = 0,
        .rightsRow = u"02002"_s,
        .printCode = [](const DataSetModel &, int) { return 100; },
        .editBill =
            [](QWidget *owner, int billId) {
                // The form class is found by bill kind, so this list needs no include of the order
                // form.
                return FormRegistry::execForm(
                    FormRegistry::billViewerClass(BillKind::PurchaseOrder), owner, { .billId = billId });
            },
    };
}
} // namespace

TForm_PP_Order_Query1::TForm_PP_Order_Query1(QWidget *owner)
    : OrderQueryList(purchaseOrderQuery(), { u"0200207"_s, u"0200208"_s }, owner)
{
    // The name must equal the one given to the tab in purchaseOrderQuery.
    tabList(u"ListView2"_s)->setToolTip(u"单击右键操作"_s);
}
