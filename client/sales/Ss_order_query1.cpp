/*
 * Configures the shared order list for sales orders: a declaration supplies view, periods, search
 * modes, line tab, print code and the way to open a bill, and the constructor then changes a few
 * buttons. Periods and search modes are SQL conditions, the latter with a marker for the typed
 * text.
 */
#include "sales/Ss_order_query1.h"

#include "sales/Ss_sale_query1.h"

#include "core/SharedFunctions.h"
#include "shell/FormRegistry.h"

#include <QDate>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// An order having a goods line that matches.
QString orderHasGoods(const QString &test)
{
    // The tests passed in refer to the goods table by the alias y given here, so alias and tests
    // have to change together.
    return lineSearch(u"ss_orderdetail"_s, u"orderid"_s, u"aa_goods y on x.goodsid=y.goodsid"_s, test);
}

// The client's own date, taken once while the form is constructed; 本月业务 asks the database server's
// clock instead.
QString orderToday()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

BillQueryDeclaration orderQuery()
{
    return {
        .list = {
            .objectName = u"Form_SS_Order_Query1"_s,
            .caption = u"销售订单查询"_s,
            .view = u"v_ss_order a"_s,
            .keyField = u"orderid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"orderid"_s, u"printqty"_s },
            .gridName = u"销售订单查询主项"_s,
            .searchModes = orderSearchModes(),
            .periods = { { u"今日业务"_s, u"billdate='"_s + orderToday() + u'\'' },
                { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"待审核业务"_s, u"billstate=0"_s },
                { u"已审核业务"_s, u"billstate=1"_s }, { u"全部业务"_s, u"orderid>0"_s } },
            .tabs = { { u"订单明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"销售订单查询明细"_s,
                u"v_ss_orderdetail"_s, u"orderdetailid"_s } },
            .logKind = 3,
        },
        .module = 1,
        .flag = 0,
        .rightsRow = u"03002"_s,
        .printCode = [](const DataSetModel &, int) { return 200; },
        .editBill =
            [](QWidget *owner, int billId) {
                // The editor's class comes from the registry by bill kind, so this list does not
                // name the order form.
                return FormRegistry::execForm(
                    FormRegistry::billViewerClass(BillKind::SalesOrder), owner, { .billId = billId });
            },
    };
}
} // namespace

// In '%%1%' the outer percent signs are SQL wildcards around the marker %1: typing abc gives
// '%abc%', a match anywhere in the field. 显示全部 has an empty condition and so restricts nothing.
QList<SearchMode> orderSearchModes()
{
    const QString nameLike = u"(y.name like '%%1%' or y.namecode like '%%1%')"_s;
    return { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
        { u"按制单日期查询"_s, u" a.billdate like '%%1%'"_s }, { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) },
        { u"按客户名称查询"_s, nameOrCodeSearch(u"customer"_s) }, { u"按联系人查询"_s, u" a.linkman like '%%1%'"_s },
        { u"按联系电话查询"_s, u" a.phone like '%%1%'"_s }, { u"按地址查询"_s, u" a.adr like '%%1%' "_s },
        { u"按结算方式查询"_s, nameOrCodeSearch(u"chargetype"_s) },
        { u"按预计收货查询"_s, u" a.revdate like '%%1%'"_s }, { u"按购买商场查询"_s, nameOrCodeSearch(u"shop"_s) },
        { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
        { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
        { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%' "_s },
        { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按单据备注查询"_s, u" a.remark like '%%1%' "_s },
        { u"按产品编号查询"_s, orderHasGoods(u"y.tablecode like '%%1%'"_s) },
        { u"按产品名称查询"_s, orderHasGoods(nameLike) },
        { u"按规格型号查询"_s, orderHasGoods(u"y.goodsmodal like '%%1%'"_s) }, { u"显示全部"_s, QString() } };
}

TForm_SS_Order_Query1::TForm_SS_Order_Query1(QWidget *owner)
    : OrderQueryList(orderQuery(), { u"0300207"_s, u"0300208"_s }, owner)
{
    SpeedButton4->hide();
    Panel17->hide();
    // Printing asks its own right and prints pending orders too.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    // Has to follow the disconnect, which drops every connection from this button to the form and
    // would take this one along.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (requireRight(this, u"0300206"_s))
            printBills();
    });
}
