#include "AccountTableParts.h"
#include "SchemaDdl.h"

// Purchase orders and bills as their query lists and editors read them (the head with the names and codes of what it
// refers to, the goods lines with their goods, store and the code of the line they quote), and the lines a purchase
// bill may quote: the open lines of audited purchase orders, and the lines of audited purchase bills with their head.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
// The manufacturer's balance behind a quoted line: for those who read partners' balances and for the purchase
// entry form that shows it.
Grant quotedBalanceReaders()
{
    Grant readers = partnerBalanceReaders();
    readers.rights << u"0200302"_s << u"0200402"_s;
    return readers;
}

std::vector<Column> withPurchaseGoodsNames(std::vector<Column> columns)
{
    using enum Kind;
    for (const char *name :
        { "by_goodsno", "by_goodsname", "by_goodsmodal", "by_goodsunit", "by_goodsbrand", "by_goodscolor" })
        columns.push_back({ name, Text });
    return columns;
}

#define VELTRA_PURCHASE_GOODS_NAMES "g.tablecode, g.name, g.goodsmodal, u.name, b.name, k.name"
#define VELTRA_PURCHASE_GOODS_JOINS                                                                                    \
    "LEFT JOIN aa_goods g ON a.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid "                        \
    "LEFT JOIN aa_brand b ON g.brandid = b.brandid LEFT JOIN aa_color k ON g.colorid = k.colorid"
// The code of the bill a purchase line quotes: a purchase order line's (kind 1) or an earlier purchase line's (kind 2).
#define VELTRA_PURCHASE_QUOTED_CODE                                                                                    \
    "CASE a.referbilltype WHEN 1 THEN (SELECT h.billcode FROM pp_orderdetail l JOIN pp_order h "                       \
    "ON h.orderid = l.orderid WHERE l.orderdetailid = a.referbillid) WHEN 2 THEN (SELECT h.billcode "                  \
    "FROM pp_purchasedetail l JOIN pp_purchase h ON h.purchaseid = l.purchaseid "                                      \
    "WHERE l.purchasedetailid = a.referbillid) END"
// The head of a quoted line: its manufacturer, department and salesman.
#define VELTRA_PURCHASE_HEAD_JOINS                                                                                     \
    "LEFT JOIN aa_company c ON h.providerid = c.companyid "                                                            \
    "LEFT JOIN aa_department d ON h.departmentid = d.departmentid LEFT JOIN aa_staff m ON h.salesmanid = m.staffid "

View purchaseView()
{
    using enum Kind;
    return { "v_pp_purchase",
        {
            { "purchaseid", Integer, "NOT NULL" },
            { "billcode", Text },
            { "billdate", Date },
            { "billstate", Integer },
            { "billtype", Integer },
            { "opid", Integer },
            { "providerid", Integer },
            { "departmentid", Integer },
            { "salesmanid", Integer },
            { "invoiceid", Integer },
            { "invoiceno", Text },
            { "chargetypeid", Integer },
            { "chargedate", Date },
            { "payamt", Amount },
            { "totalqty", Amount },
            { "totalamt", Amount },
            { "printqty", Integer },
            { "empid", Integer },
            { "empdate", DateTime },
            { "remark", Text },
            { "by_billtype", Text },
            { "by_op", Text },
            { "by_provider", Text },
            { "by_balance", Amount },
            { "by_department", Text },
            { "by_salesman", Text },
            { "by_invoice", Text },
            { "by_chargetype", Text },
            { "by_emp", Text },
            { "by_opcode", Text },
            { "by_providercode", Text },
            { "by_departmentcode", Text },
            { "by_salesmancode", Text },
            { "by_invoicecode", Text },
            { "by_chargetypecode", Text },
            { "by_empcode", Text },
        },
        "SELECT a.purchaseid, a.billcode, a.billdate, a.billstate, a.billtype, a.opid, a.providerid, a.departmentid, "
        "a.salesmanid, a.invoiceid, a.invoiceno, a.chargetypeid, a.chargedate, a.payamt, a.totalqty, a.totalamt, "
        "a.printqty, a.empid, a.empdate, a.remark, CASE a.billtype WHEN 1 THEN '采购退货' ELSE '采购入库' END, "
        "o.name, c.name, c.balance, d.name, m.name, i.name, t.name, e.name, o.tablecode, c.tablecode, d.namecode, "
        "m.tablecode, i.namecode, t.namecode, e.tablecode FROM pp_purchase a "
        "LEFT JOIN aa_staff o ON a.opid = o.staffid LEFT JOIN aa_company c ON a.providerid = c.companyid "
        "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
        "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_invoice i ON a.invoiceid = i.invoiceid "
        "LEFT JOIN aa_chargetype t ON a.chargetypeid = t.chargetypeid "
        "LEFT JOIN aa_staff e ON a.empid = e.staffid",
        purchaseReaders(), nullptr, {}, { { { u"by_balance"_s }, partnerBalanceReaders() } }, "pp_purchase" };
}

View purchaseLinesView()
{
    using enum Kind;
    std::vector<Column> columns = withPurchaseGoodsNames({
        { "purchasedetailid", Integer, "NOT NULL" },
        { "purchaseid", Integer },
        { "storeid", Integer },
        { "goodsid", Integer },
        { "qty", Amount },
        { "oldprice", Amount },
        { "disc", Amount },
        { "newprice", Amount },
        { "amt", Amount },
        { "remark", Text },
        { "referbillid", Integer },
        { "referbilltype", Integer },
        { "referqty", Amount },
        { "pull", Flag },
        { "outinqty", Amount },
        { "expressqty", Amount },
        { "awoke", Flag },
        { "by_goodsstore", Text },
    });
    columns.push_back({ "by_pull", Text });
    columns.push_back({ "by_referbillcode", Text });
    return { "v_pp_purchasedetail", columns,
        "SELECT a.purchasedetailid, a.purchaseid, a.storeid, a.goodsid, a.qty, a.oldprice, a.disc, a.newprice, "
        "a.amt, a.remark, a.referbillid, a.referbilltype, a.referqty, a.pull, a.outinqty, a.expressqty, a.awoke, "
        "s.name, " VELTRA_PURCHASE_GOODS_NAMES
        ", CASE WHEN a.pull <> 0 THEN '√' ELSE '' END, " VELTRA_PURCHASE_QUOTED_CODE
        " FROM pp_purchasedetail a LEFT JOIN aa_store s ON a.storeid = s.storeid " VELTRA_PURCHASE_GOODS_JOINS,
        purchaseReaders(), nullptr, {}, {}, "pp_purchasedetail" };
}

// The purchase lines as the purchase reports read them: each line with its bill's salesman, by whom the reports
// choose the lines, and the code of the bill it quotes.
View purchaseReportLinesView()
{
    using enum Kind;
    return { "v_pp_purchaseline",
        {
            { "purchasedetailid", Integer, "NOT NULL" },
            { "purchaseid", Integer },
            { "storeid", Integer },
            { "goodsid", Integer },
            { "qty", Amount },
            { "newprice", Amount },
            { "amt", Amount },
            { "referqty", Amount },
            { "pull", Flag },
            { "outinqty", Amount },
            { "salesmanid", Integer },
            { "by_referbillcode", Text },
        },
        "SELECT a.purchasedetailid, a.purchaseid, a.storeid, a.goodsid, a.qty, a.newprice, a.amt, a.referqty, a.pull, "
        "a.outinqty, h.salesmanid, " VELTRA_PURCHASE_QUOTED_CODE
        " FROM pp_purchasedetail a JOIN pp_purchase h ON h.purchaseid = a.purchaseid",
        purchaseReaders() };
}

// Purchase orders as their query list and editors read them: the head with its ending (终止整单) and the names and
// codes of what it refers to, the lines with their suspension (中止明细), goods and the code of the line they quote.
View purchaseOrderView()
{
    using enum Kind;
    return { "v_pp_order",
        {
            { "orderid", Integer, "NOT NULL" },
            { "billcode", Text },
            { "billdate", Date },
            { "billstate", Integer },
            { "endflag", Integer },
            { "opid", Integer },
            { "providerid", Integer },
            { "revdate", Date },
            { "departmentid", Integer },
            { "salesmanid", Integer },
            { "totalqty", Amount },
            { "totalamt", Amount },
            { "printqty", Integer },
            { "empid", Integer },
            { "empdate", DateTime },
            { "remark", Text },
            { "by_endflag", Text },
            { "by_op", Text },
            { "by_provider", Text },
            { "by_department", Text },
            { "by_salesman", Text },
            { "by_emp", Text },
            { "by_opcode", Text },
            { "by_providercode", Text },
            { "by_departmentcode", Text },
            { "by_salesmancode", Text },
            { "by_empcode", Text },
        },
        "SELECT a.orderid, a.billcode, a.billdate, a.billstate, a.endflag, a.opid, a.providerid, a.revdate, "
        "a.departmentid, a.salesmanid, a.totalqty, a.totalamt, a.printqty, a.empid, a.empdate, a.remark, "
        "CASE WHEN a.endflag <> 0 THEN '已终止' ELSE '' END, o.name, c.name, d.name, m.name, e.name, o.tablecode, "
        "c.tablecode, d.namecode, m.tablecode, e.tablecode FROM pp_order a "
        "LEFT JOIN aa_staff o ON a.opid = o.staffid LEFT JOIN aa_company c ON a.providerid = c.companyid "
        "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
        "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_staff e ON a.empid = e.staffid",
        purchaseOrderReaders(), nullptr, {}, {}, "pp_order" };
}

View purchaseOrderLinesView()
{
    using enum Kind;
    std::vector<Column> columns = withPurchaseGoodsNames({
        { "orderdetailid", Integer, "NOT NULL" },
        { "orderid", Integer },
        { "goodsid", Integer },
        { "qty", Amount },
        { "oldprice", Amount },
        { "disc", Amount },
        { "newprice", Amount },
        { "amt", Amount },
        { "remark", Text },
        { "referbilltype", Integer },
        { "referbillid", Integer },
        { "referqty", Amount },
        { "notqty", Amount },
        { "useflag", Flag },
        { "by_useflag", Text },
    });
    columns.push_back({ "by_pull", Flag });
    columns.push_back({ "by_referbillcode", Text });
    // The code of the quoted bill: a sales order's (kind 1) or a shortage request's (kind 2).
    return { "v_pp_orderdetail", columns,
        "SELECT a.orderdetailid, a.orderid, a.goodsid, a.qty, a.oldprice, a.disc, a.newprice, a.amt, a.remark, "
        "a.referbilltype, a.referbillid, a.referqty, a.notqty, a.useflag, CASE WHEN a.useflag <> 0 THEN '已中止' "
        "ELSE '' END, " VELTRA_PURCHASE_GOODS_NAMES ", g.pull, CASE a.referbilltype WHEN 1 THEN (SELECT h.billcode "
        "FROM ss_orderdetail l JOIN ss_order h ON h.orderid = l.orderid WHERE l.orderdetailid = a.referbillid) "
        "WHEN 2 THEN (SELECT h.billcode FROM st_shortstockdetail l JOIN st_shortstock h ON "
        "h.shortstockid = l.shortstockid WHERE l.shortstockdetailid = a.referbillid) END "
        "FROM pp_orderdetail a " VELTRA_PURCHASE_GOODS_JOINS,
        purchaseOrderReaders(), nullptr, {}, {}, "pp_orderdetail" };
}

// The columns of a quoted line with its bill's head: the line's and the bill's keys, the code, the bill's own column
// `own`, the date, the manufacturer, department and salesman, the goods, then the line's `rest`.
std::vector<Column> quotedLineColumns(Column key, Column billKey, Column own, const std::vector<Column> &rest)
{
    using enum Kind;
    std::vector<Column> columns { key, billKey, { "billcode", Text }, own, { "billdate", Date } };
    for (const Column &column : std::vector<Column> { { "providerid", Integer }, { "by_provider", Text },
             { "by_providercode", Text }, { "by_providerbalance", Amount }, { "departmentid", Integer },
             { "by_department", Text }, { "salesmanid", Integer }, { "by_salesman", Text }, { "goodsid", Integer } })
        columns.push_back(column);
    columns = withPurchaseGoodsNames(std::move(columns));
    columns.insert(columns.end(), rest.begin(), rest.end());
    return columns;
}

// A picker's lines of audited bills; on SQLite the state is tested on the head read by its key, as in
// VELTRA_SALE_LINES_SELECT.
#define VELTRA_PURCHASE_ORDER_LINES_SELECT(audited)                                                                    \
    "SELECT a.orderdetailid, a.orderid, h.billcode, h.revdate, h.billdate, h.providerid, c.name, c.tablecode, "        \
    "c.balance, h.departmentid, d.name, h.salesmanid, m.name, a.goodsid, " VELTRA_PURCHASE_GOODS_NAMES                 \
    ", a.qty, a.referqty, a.notqty, a.oldprice, a.disc, a.newprice, a.amt, g.pull, a.remark "                          \
    "FROM pp_orderdetail a JOIN pp_order h ON h.orderid = a.orderid " VELTRA_PURCHASE_HEAD_JOINS                       \
        VELTRA_PURCHASE_GOODS_JOINS " WHERE " audited " AND h.endflag = 0 AND a.useflag = 0 AND a.notqty > 0"

// The lines a receipt may still receive: lines in use of audited orders that are not ended, with something open.
const LineCounts openOrderLineCounts { "pp_orderdetail", "orderdetailid", "orderid", "orderid, useflag, notqty",
    "pp_order", "orderid", "orderid, billstate, endflag", "h.billstate = 1 AND h.endflag = 0",
    { { "purchaseorder_open", "h.billstate = 1 AND h.endflag = 0 AND a.useflag = 0 AND a.notqty > 0" } } };

// The open lines of order `order` (an alias of pp_order) that the view shows, as the order keeps their count.
// What an open (audited, not ended) order holds of the picker's lines: its count of them or its newest (`kept`).
#define VELTRA_OPEN_PURCHASE_ORDER(order, kept)                                                                        \
    "CASE WHEN " order ".billstate = 1 AND " order ".endflag = 0 THEN " order "." kept " ELSE 0 END"
#define VELTRA_OPEN_PURCHASE_ORDER_LINES(order) VELTRA_OPEN_PURCHASE_ORDER(order, "notarrivedlines")

View openPurchaseOrderLinesView()
{
    using enum Kind;
    const std::vector<Column> columns = quotedLineColumns({ "orderdetailid", Integer, "NOT NULL" },
        { "orderid", Integer }, { "revdate", Date },
        { { "qty", Amount }, { "referqty", Amount }, { "notqty", Amount }, { "oldprice", Amount }, { "disc", Amount },
            { "newprice", Amount }, { "amt", Amount }, { "by_goodspull", Flag }, { "remark", Text } });
    return { "v_pp_order_select1", columns, VELTRA_PURCHASE_ORDER_LINES_SELECT("h.billstate = 1"),
        purchaseOrderReaders(), VELTRA_PURCHASE_ORDER_LINES_SELECT("+h.billstate = 1"), {},
        { { { u"by_providerbalance"_s }, quotedBalanceReaders() } }, nullptr, "pp_orderdetail", nullptr,
        &openOrderLineCounts, {},
        // Every open line, counted from the lines' counts; so too the lines of one order, and of the orders a keyword
        // finds, from each order's count of its lines not yet arrived.
        { { "", nullptr, VELTRA_KEPT_LINE_COUNT("purchaseorder_open") },
            { .condition = "",
                .column = "orderid",
                .count = "SELECT COALESCE(sum(" VELTRA_OPEN_PURCHASE_ORDER_LINES("k") "), 0) FROM pp_order k "
                                                                                      "WHERE k.orderid = ?",
                .keyTable = "pp_order",
                .perKey = VELTRA_OPEN_PURCHASE_ORDER_LINES("%1"),
                .newestPerKey = VELTRA_OPEN_PURCHASE_ORDER("%1", "newestnotarrivedline") } } };
}

// A picker's lines of audited bills; on SQLite the state is tested on the head read by its key, as in
// VELTRA_SALE_LINES_SELECT.
#define VELTRA_PURCHASE_LINES_SELECT(audited)                                                                          \
    "SELECT a.purchasedetailid, a.purchaseid, h.billcode, h.billtype, h.billdate, h.providerid, c.name, "              \
    "c.tablecode, c.balance, h.departmentid, d.name, h.salesmanid, m.name, a.goodsid, " VELTRA_PURCHASE_GOODS_NAMES    \
    ", a.qty, a.referqty, a.expressqty, a.outinqty, a.oldprice, a.disc, a.newprice, a.amt, a.pull, a.pull, "           \
    "a.remark, a.storeid, s.name FROM pp_purchasedetail a JOIN pp_purchase h ON h.purchaseid = a.purchaseid "          \
    "AND " audited " " VELTRA_PURCHASE_HEAD_JOINS                                                                      \
    "LEFT JOIN aa_store s ON a.storeid = s.storeid " VELTRA_PURCHASE_GOODS_JOINS

// The lines of audited purchase bills with their head, which a return (receipt lines not fully returned) and a
// delivery (lines to fetch or carry) quote; the quoting form's where text chooses which.
const LineCounts quotedPurchaseLineCounts { "pp_purchasedetail", "purchasedetailid", "purchaseid",
    "purchaseid, qty, referqty, expressqty, pull", "pp_purchase", "purchaseid", "purchaseid, billstate, billtype",
    "h.billstate = 1",
    {
        { "purchase_return", "h.billstate = 1 AND h.billtype = 0 AND a.qty > a.referqty" },
        { "purchase_carry", "h.billstate = 1 AND h.billtype = 0 AND a.qty > a.expressqty AND a.pull = 1" },
        { "purchase_fetch", "h.billstate = 1 AND h.billtype = 1 AND a.qty > a.expressqty AND a.pull = 1" },
    } };

View quotedPurchaseLinesView()
{
    using enum Kind;
    const std::vector<Column> columns = quotedLineColumns({ "purchasedetailid", Integer, "NOT NULL" },
        { "purchaseid", Integer }, { "billtype", Integer },
        { { "qty", Amount }, { "referqty", Amount }, { "expressqty", Amount }, { "outinqty", Amount },
            { "oldprice", Amount }, { "disc", Amount }, { "newprice", Amount }, { "amt", Amount }, { "pull", Flag },
            { "by_goodspull", Flag }, { "remark", Text }, { "storeid", Integer }, { "by_goodsstore", Text } });
    return { "v_pp_purchase_select1", columns, VELTRA_PURCHASE_LINES_SELECT("h.billstate = 1"), purchaseReaders(),
        VELTRA_PURCHASE_LINES_SELECT("+h.billstate = 1"), {},
        { { { u"by_providerbalance"_s }, quotedBalanceReaders() } }, nullptr, "pp_purchasedetail", nullptr,
        &quotedPurchaseLineCounts, {},
        { { "billtype=0 and qty>referqty", nullptr, VELTRA_KEPT_LINE_COUNT("purchase_return") },
            { "qty>expressqty and pull=1 and billtype=0", nullptr, VELTRA_KEPT_LINE_COUNT("purchase_carry") },
            { "qty>expressqty and pull=1 and billtype=1", nullptr, VELTRA_KEPT_LINE_COUNT("purchase_fetch") } } };
}

#undef VELTRA_PURCHASE_GOODS_NAMES
#undef VELTRA_PURCHASE_GOODS_JOINS
#undef VELTRA_PURCHASE_HEAD_JOINS
#undef VELTRA_PURCHASE_QUOTED_CODE
#undef VELTRA_OPEN_PURCHASE_ORDER_LINES
#undef VELTRA_OPEN_PURCHASE_ORDER
} // namespace

// The lines written count the lines not yet arrived of their orders again (of the orders they were on and of those
// they are on), and so does an order written over lines it left (deleted alone and made again); an order is written
// only where its count changed.
#define VELTRA_LINES_NOT_ARRIVED_KEPT(orders, details, ...)                                                            \
    KeptHeadLines                                                                                                      \
    {                                                                                                                  \
        .heads = orders, .key = "orderid", .lines = details, .lineColumns = "orderid, orderdetailid, notqty, useflag", \
        .columns = { { "notarrivedlines", VELTRA_LINES_NOT_ARRIVED(details, "%1") } __VA_OPT__(, ) __VA_ARGS__ },      \
        .purpose = "notarrived"                                                                                        \
    }

QStringList purchaseLinesNotArrivedTriggers(SqlDialect dialect)
{
    return keptHeadLinesTriggers(
        VELTRA_LINES_NOT_ARRIVED_KEPT("pp_order", "pp_orderdetail",
            { "newestnotarrivedline", VELTRA_NEWEST_LINE_NOT_ARRIVED("pp_orderdetail", "%1") }),
        dialect);
}

QStringList salesLinesNotArrivedTriggers(SqlDialect dialect)
{
    return keptHeadLinesTriggers(VELTRA_LINES_NOT_ARRIVED_KEPT("ss_order", "ss_orderdetail"), dialect);
}
#undef VELTRA_LINES_NOT_ARRIVED_KEPT

std::vector<View> purchaseViews()
{
    return { purchaseView(), purchaseLinesView(), openPurchaseOrderLinesView(), quotedPurchaseLinesView(),
        purchaseOrderView(), purchaseOrderLinesView(), purchaseReportLinesView() };
}

} // namespace SchemaDeclaration
