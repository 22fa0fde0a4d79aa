/*
 * Builds the descriptions of the sales views and the trigger statements that keep certain counts
 * ready for them; nothing is executed here, the functions only return data and SQL text. A view
 * pairs a column list with a SELECT whose expressions carry no aliases, so the two are matched by
 * position and have to be edited together. The line pickers take their row counts from kept
 * numbers instead of counting their joins. Two groups of triggers feed those numbers:
 * openOrderLineTriggers writes the open line counts on ss_order, and soldLineTriggers writes
 * installbills and goodsflag on ss_saledetail. Both come in a PostgreSQL and a SQLite form, chosen
 * by the dialect passed in.
 */
#include "AccountTableParts.h"
#include "SchemaDdl.h"

// Sales orders and sales bills as their query lists, editors, pickers and the customer's history read them: the head
// with the names and codes of what it refers to, the goods lines with their goods, the promotion items with their
// names, and the open lines of audited orders that a sale or a purchase order may take over.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
// The customer's balance behind a picked sales line: for those who read partners' balances and for the forms that
// quote sales lines and show it (sales returns, delivery registration and editor, installation and repair
// registration).
Grant pickerBalanceReaders()
{
    // The rights are added to a local Grant, so the other views that call partnerBalanceReaders
    // keep the narrower list. The result contains everyone in that list plus the five forms, and
    // serves by_customerbalance of v_ss_sale_select1; the order views guard their balance with the
    // plain list.
    Grant readers = partnerBalanceReaders();
    readers.rights << u"0300302"_s << u"0400102"_s << u"0500103"_s << u"0900102"_s << u"1400102"_s;
    return readers;
}

// The six expressions come in the order of lineGoodsNames, which names them in the view; a change
// to one needs the same change in the other. They are macros so that they join the neighbouring
// string literals at compile time.
#define VELTRA_GOODS_NAMES "g.tablecode, g.name, g.goodsmodal, u.name, b.name, k.name"
// Expects the line table under the alias a with a goodsid, and takes g, u, b and k for itself, so
// a query using it must not give those aliases to anything else. Goods come first because unit,
// brand and colour are reached through g. With LEFT JOIN a line whose goods, or whose goods'
// brand, cannot be found is still listed, with null names.
#define VELTRA_GOODS_JOINS                                                                                             \
    "LEFT JOIN aa_goods g ON a.goodsid = g.goodsid LEFT JOIN aa_unit u ON g.unitid = u.unitid "                        \
    "LEFT JOIN aa_brand b ON g.brandid = b.brandid LEFT JOIN aa_color k ON g.colorid = k.colorid"

// The goods of a line as the lists show them.
std::vector<Column> lineGoodsNames()
{
    using enum Kind;
    // Same order as VELTRA_GOODS_NAMES: the third name, by_goodsmodal, takes g.goodsmodal, the
    // third expression there. Swapping two entries here would raise no error, as they are all
    // Text, but would show one value under the other's name.
    return { { "by_goodsno", Text }, { "by_goodsname", Text }, { "by_goodsmodal", Text }, { "by_goodsunit", Text },
        { "by_goodsbrand", Text }, { "by_goodscolor", Text } };
}

// Appends more after columns and returns the joined list. The first list is taken by value, so the
// caller's own list is not changed. Calls can be nested to put a shared group in the middle of a
// view, as openOrderLinesView does with the goods names; the order of the arguments is the order
// of the columns.
std::vector<Column> withColumns(std::vector<Column> columns, const std::vector<Column> &more)
{
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

// The order heads with the names and codes behind their ids, one SELECT over ss_order and no
// filter on state, so unaudited and ended orders are in it too. One table is joined several times
// under different aliases: aa_company as customer (c) and shop (s), aa_staff as o, m and e for
// opid, salesmanid and empid. The LEFT JOINs keep an order whose reference is empty, with null in
// the name and code.
View orderView()
{
    using enum Kind;
    // by_balance is the 28th column and c.balance the 28th expression, right after the customer's
    // name; a column added before it must be added at the same place in the SELECT. The view as a
    // whole is granted to salesOrderReaders, while by_balance has its own grant,
    // partnerBalanceReaders, so someone may be entitled to the order and not to the customer's
    // balance.
    return { "v_ss_order",
        {
            { "orderid", Integer, "NOT NULL" },
            { "billcode", Text },
            { "billdate", Date },
            { "billstate", Integer },
            { "endflag", Integer },
            { "opid", Integer },
            { "customerid", Integer },
            { "linkman", Text },
            { "phone", Text },
            { "adr", Text },
            { "disc", Amount },
            { "pricename", Text },
            { "shopid", Integer },
            { "departmentid", Integer },
            { "salesmanid", Integer },
            { "chargetypeid", Integer },
            { "revdate", Date },
            { "payamt", Amount },
            { "totalqty", Amount },
            { "totalamt", Amount },
            { "printqty", Integer },
            { "empid", Integer },
            { "empdate", DateTime },
            { "remark", Text },
            { "by_endflag", Text },
            { "by_op", Text },
            { "by_customer", Text },
            { "by_balance", Amount },
            { "by_shop", Text },
            { "by_department", Text },
            { "by_salesman", Text },
            { "by_chargetype", Text },
            { "by_emp", Text },
            { "by_opcode", Text },
            { "by_customercode", Text },
            { "by_shopcode", Text },
            { "by_departmentcode", Text },
            { "by_salesmancode", Text },
            { "by_chargetypecode", Text },
            { "by_empcode", Text },
        },
        "SELECT a.orderid, a.billcode, a.billdate, a.billstate, a.endflag, a.opid, a.customerid, a.linkman, a.phone, "
        "a.adr, a.disc, a.pricename, a.shopid, a.departmentid, a.salesmanid, a.chargetypeid, a.revdate, a.payamt, "
        "a.totalqty, a.totalamt, a.printqty, a.empid, a.empdate, a.remark, "
        "CASE WHEN a.endflag <> 0 THEN '已终止' ELSE '' END, o.name, c.name, c.balance, s.name, d.name, m.name, "
        "t.name, e.name, o.tablecode, c.tablecode, s.tablecode, d.namecode, m.tablecode, t.namecode, e.tablecode "
        "FROM ss_order a LEFT JOIN aa_staff o ON a.opid = o.staffid "
        "LEFT JOIN aa_company c ON a.customerid = c.companyid LEFT JOIN aa_company s ON a.shopid = s.companyid "
        "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
        "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid "
        "LEFT JOIN aa_chargetype t ON a.chargetypeid = t.chargetypeid "
        "LEFT JOIN aa_staff e ON a.empid = e.staffid",
        salesOrderReaders(), nullptr, {}, { { { u"by_balance"_s }, partnerBalanceReaders() } }, "ss_order" };
}

// The goods lines of orders in whatever state, for showing an order as it is; the choice of
// audited and open lines is made in openOrderLinesView instead. A line with a useflag other than 0
// is labelled as stopped, and the same test, useflag = 0, decides there whether a line can still
// be picked.
View orderLinesView()
{
    using enum Kind;
    // The 14 columns written out here match the SELECT up to and including the useflag label, and
    // the six goods names follow as the last expressions. A new column of the line therefore goes
    // before the label or between it and VELTRA_GOODS_NAMES, in both places alike.
    return { "v_ss_orderdetail",
        withColumns(
            {
                { "orderdetailid", Integer, "NOT NULL" },
                { "orderid", Integer },
                { "goodsid", Integer },
                { "qty", Amount },
                { "oldprice", Amount },
                { "disc", Amount },
                { "newprice", Amount },
                { "amt", Amount },
                { "referqty", Amount },
                { "notqty", Amount },
                { "purchaseqty", Amount },
                { "useflag", Flag },
                { "remark", Text },
                { "by_useflag", Text },
            },
            lineGoodsNames()),
        "SELECT a.orderdetailid, a.orderid, a.goodsid, a.qty, a.oldprice, a.disc, a.newprice, a.amt, a.referqty, "
        "a.notqty, a.purchaseqty, a.useflag, a.remark, CASE WHEN a.useflag <> 0 THEN '已中止' ELSE '' "
        "END, " VELTRA_GOODS_NAMES " FROM ss_orderdetail a " VELTRA_GOODS_JOINS,
        salesOrderReaders(), nullptr, {}, {}, "ss_orderdetail" };
}

// A picker's lines of audited bills; on SQLite the state is tested on the head read by its key, as in
// VELTRA_SALE_LINES_SELECT.
#define VELTRA_ORDER_LINES_SELECT(audited)                                                                             \
    "SELECT a.orderdetailid, a.orderid, h.billcode, h.billdate, h.revdate, h.customerid, c.name, c.tablecode, "        \
    "h.linkman, h.phone, h.adr, c.balance, h.departmentid, d.name, h.salesmanid, m.name, "                             \
    "a.goodsid, " VELTRA_GOODS_NAMES                                                                                   \
    ", a.qty, a.purchaseqty, a.referqty, a.notqty, a.oldprice, a.disc, a.newprice, a.amt, "                            \
    "g.pprice, a.remark, h.pricename, h.disc, h.shopid, s.name, g.deliver, g.install, g.qift "                         \
    "FROM ss_orderdetail a JOIN ss_order h ON h.orderid = a.orderid "                                                  \
    "LEFT JOIN aa_company c ON h.customerid = c.companyid LEFT JOIN aa_company s ON h.shopid = s.companyid "           \
    "LEFT JOIN aa_department d ON h.departmentid = d.departmentid "                                                    \
    "LEFT JOIN aa_staff m ON h.salesmanid = m.staffid " VELTRA_GOODS_JOINS " "                                         \
    "WHERE " audited " AND h.endflag = 0 AND a.useflag = 0"

// The lines a sale (qty > referqty) or a purchase order (qty > purchaseqty) may still take over: lines in use of
// audited orders that are not ended, with their order's head.
// The open lines of order `order` (an alias of ss_order) that the view shows, as the order keeps their count.
#define VELTRA_OPEN_LINES_OF_ORDER(order, side)                                                                        \
    "CASE WHEN " order ".billstate = 1 AND " order ".endflag = 0 THEN " order "." side "openlines ELSE 0 END"

// Shows lines in use of audited orders that are not ended, but does not itself compare quantities:
// the reader adds qty>referqty for a sale or qty>purchaseqty for a purchase order. A line of 5
// pieces with referqty 5 and purchaseqty 0 thus stays in the view, closed to a sale and open to a
// purchase order. Both uses share one view and differ only in that condition and in the count kept
// for it.
View openOrderLinesView()
{
    using enum Kind;
    // Columns run in three stretches: 17 up to goodsid, the six goods names, then 17 from qty on.
    // The two SELECT texts yield the same rows; the unary plus in the second leaves the value
    // alone but stops SQLite from using an index on billstate. The counts per order test billstate
    // and endflag on reading: saleopenlines 3 counts as 3 while the order is audited and running,
    // and as 0 once it is ended, without the stored 3 changing. COALESCE gives 0 for an order id
    // that is not found, where sum alone gives null.
    return { "v_ss_order_select1",
        withColumns(withColumns(
                        {
                            { "orderdetailid", Integer, "NOT NULL" },
                            { "orderid", Integer },
                            { "billcode", Text },
                            { "billdate", Date },
                            { "revdate", Date },
                            { "customerid", Integer },
                            { "by_customer", Text },
                            { "by_customercode", Text },
                            { "linkman", Text },
                            { "phone", Text },
                            { "adr", Text },
                            { "by_customerbalance", Amount },
                            { "departmentid", Integer },
                            { "by_department", Text },
                            { "salesmanid", Integer },
                            { "by_salesman", Text },
                            { "goodsid", Integer },
                        },
                        lineGoodsNames()),
            {
                { "qty", Amount },
                { "purchaseqty", Amount },
                { "referqty", Amount },
                { "notqty", Amount },
                { "oldprice", Amount },
                { "disc", Amount },
                { "newprice", Amount },
                { "amt", Amount },
                { "by_goodspprice", Amount },
                { "remark", Text },
                { "pricename", Text },
                { "by_billdisc", Amount },
                { "shopid", Integer },
                { "by_shop", Text },
                { "by_goodsdeliver", Flag },
                { "by_goodsinstall", Flag },
                { "by_goodsqift", Flag },
            }),
        VELTRA_ORDER_LINES_SELECT("h.billstate = 1"), salesOrderReaders(),
        VELTRA_ORDER_LINES_SELECT("+h.billstate = 1"), {}, { { { u"by_customerbalance"_s }, partnerBalanceReaders() } },
        nullptr, "ss_orderdetail", nullptr, nullptr, {},
        // What a sale and a purchase order open with, counted from the orders' counts; so too the lines of one
        // order, and of the orders a keyword finds.
        { { "qty>referqty", nullptr, "SELECT COALESCE(sum(sumlines), 0) FROM ss_ordersaletotal" },
            { "qty>purchaseqty", nullptr, "SELECT COALESCE(sum(sumlines), 0) FROM ss_orderpurchasetotal" },
            { .condition = "qty>referqty",
                .column = "orderid",
                .count = "SELECT COALESCE(sum(" VELTRA_OPEN_LINES_OF_ORDER("k", "sale") "), 0) FROM ss_order k "
                                                                                        "WHERE k.orderid = ?",
                .keyTable = "ss_order",
                .perKey = VELTRA_OPEN_LINES_OF_ORDER("%1", "sale") },
            { .condition = "qty>purchaseqty",
                .column = "orderid",
                .count = "SELECT COALESCE(sum(" VELTRA_OPEN_LINES_OF_ORDER("k", "purchase") "), 0) FROM ss_order k "
                                                                                            "WHERE k.orderid = ?",
                .keyTable = "ss_order",
                .perKey = VELTRA_OPEN_LINES_OF_ORDER("%1", "purchase") } } };
}
} // namespace

// The lines of audited sales bills with their heads (v_ss_sale_select1). On SQLite the bill's state is tested on the
// head read by its key: without statistics its guess of an index of the state would read every bill first.
#define VELTRA_SALE_LINES_SELECT(audited)                                                                              \
    "SELECT a.saledetailid, a.saleid, h.billcode, h.billtype, h.billdate, h.customerid, c.name, c.tablecode, "         \
    "h.linkman, h.phone, h.adr, c.balance, h.departmentid, d.name, h.salesmanid, m.name, a.goodsid, "                  \
    "g.tablecode, g.name, g.goodsmodal, u.name, b.name, k.name, g.goodsflag, a.qty, a.outinqty, a.referqty, "          \
    "a.oldprice, a.disc, a.newprice, a.amt, a.expressqty, a.remark, h.pricename, h.disc, h.shopid, s.name, "           \
    "a.deliver, a.install, a.qift, h.saletype, a.subsidy, a.salesmanid, l.name, a.storeid, r.name, "                   \
    "h.chargetypeid, ct.name, h.invoiceid, i.name, h.invoiceno, g.brandid, g.goodstypeid, t.name, "                    \
    "t.i_timelimite, t.i_performancepoint, t.r_timelimite, t.r_performancepoint "                                      \
    "FROM ss_saledetail a JOIN ss_sale h ON h.saleid = a.saleid AND " audited " "                                      \
    "LEFT JOIN aa_company c ON h.customerid = c.companyid "                                                            \
    "LEFT JOIN aa_department d ON h.departmentid = d.departmentid "                                                    \
    "LEFT JOIN aa_staff m ON h.salesmanid = m.staffid LEFT JOIN aa_goods g ON a.goodsid = g.goodsid "                  \
    "LEFT JOIN aa_unit u ON g.unitid = u.unitid LEFT JOIN aa_brand b ON g.brandid = b.brandid "                        \
    "LEFT JOIN aa_color k ON g.colorid = k.colorid LEFT JOIN aa_company s ON h.shopid = s.companyid "                  \
    "LEFT JOIN aa_staff l ON a.salesmanid = l.staffid LEFT JOIN aa_store r ON a.storeid = r.storeid "                  \
    "LEFT JOIN aa_chargetype ct ON h.chargetypeid = ct.chargetypeid "                                                  \
    "LEFT JOIN aa_invoice i ON h.invoiceid = i.invoiceid "                                                             \
    "LEFT JOIN aa_goodstype t ON g.goodstypeid = t.goodstypeid"

// The audited sales lines the picker offers when it opens or searches with an empty keyword, by its mode: lines to
// return, to deliver and to fetch back, lines of goods to install with more pieces sold (or issued) than installation
// bills quoting them, and lines of goods installed by no one (which a repair quotes).
const LineCounts saleLineCounts { "ss_saledetail", "saledetailid", "saleid",
    "saleid, qty, referqty, expressqty, deliver, outinqty, install, installbills, goodsflag", "ss_sale", "saleid",
    "saleid, billstate, billtype", "h.billstate = 1",
    {
        { "sale_return", "h.billstate = 1 AND h.billtype = 0 AND a.qty > a.referqty" },
        { "sale_deliver", "h.billstate = 1 AND h.billtype = 0 AND a.qty > a.expressqty AND a.deliver = 1" },
        { "sale_fetch", "h.billstate = 1 AND h.billtype = 1 AND a.qty > a.expressqty AND a.deliver = 1" },
        // Quantities against a number of bills.
        { "sale_install_sold",
            "h.billstate = 1 AND h.billtype = 0 AND a.install = 1 AND a.goodsflag = 1 AND a.qty > a.installbills",
            "h.billstate = 1 AND h.billtype = 0 AND a.install = 1 AND a.goodsflag = 1 AND a.qty > a.installbills * "
            "10000" },
        { "sale_install_issued",
            "h.billstate = 1 AND h.billtype = 0 AND a.install = 1 AND a.goodsflag = 1 AND a.outinqty > "
            "a.installbills",
            "h.billstate = 1 AND h.billtype = 0 AND a.install = 1 AND a.goodsflag = 1 AND a.outinqty > "
            "a.installbills * 10000" },
        { "sale_repair", "h.billstate = 1 AND h.billtype = 0 AND a.install = 0 AND a.goodsflag = 1" },
    } };

// The lines written count the open lines of their orders again (of the orders they were on and of those they are
// on), which are written only where a count changed.
QStringList openOrderLineTriggers(SqlDialect dialect)
{
    // The columns listed are the ones the two counts depend on: the order a line belongs to, its
    // quantities and its use flag. A column that comes to matter to VELTRA_OPEN_ORDER_LINES has to
    // be added here, or the counts go stale. The function passed in receives the name of the
    // relation holding the written rows and returns the statement that recounts their orders.
    // These triggers sit on the lines, so a change to the order's head alone does not run them;
    // its state is tested when the count is read.
    return SchemaDdl::rowWriteTriggers(
        u"ss_orderdetail"_s, u"orderid, qty, referqty, purchaseqty, useflag"_s, u"open"_s,
        [dialect](const QString &rows) {
            // PostgreSQL counts only the orders written, from them.
            if (dialect == SqlDialect::PostgreSQL)
                return u"UPDATE ss_order SET saleopenlines = t.sale, purchaseopenlines = t.purchase FROM (SELECT "
                       "c.orderid, %1 AS sale, %2 AS purchase FROM (SELECT DISTINCT x.orderid FROM %3 x) c) t WHERE "
                       "ss_order.orderid = t.orderid AND (ss_order.saleopenlines IS DISTINCT FROM t.sale OR "
                       "ss_order.purchaseopenlines IS DISTINCT FROM t.purchase)"_s.arg(
                           QStringLiteral(VELTRA_OPEN_ORDER_LINES("c.orderid", "referqty")),
                           QStringLiteral(VELTRA_OPEN_ORDER_LINES("c.orderid", "purchaseqty")), rows);
            // SQLite's form counts for the row being updated, so the order id is written as
            // ss_order.orderid, the target of the UPDATE. The PostgreSQL form above counts once
            // per distinct order in a subquery and joins the result.
            const QString sale = QStringLiteral(VELTRA_OPEN_ORDER_LINES("ss_order.orderid", "referqty"));
            const QString purchase = QStringLiteral(VELTRA_OPEN_ORDER_LINES("ss_order.orderid", "purchaseqty"));
            // The counts appear twice, to set the new value and to compare it with the old, hence
            // the repeated %1 and %2. IS NOT treats null as a value: a count still null differs
            // from 0 and is written, where <> would give null and skip the order. All texts go
            // into one arg call, which replaces the markers in a single pass, so a marker inside
            // an inserted text would not be replaced in turn.
            return u"UPDATE ss_order SET saleopenlines = %1, purchaseopenlines = %2 WHERE orderid IN (SELECT "
                   "x.orderid FROM %3 x) AND (saleopenlines IS NOT %1 OR purchaseopenlines IS NOT %2)"_s.arg(
                       sale, purchase, rows);
        },
        dialect);
}

namespace {
// The installation bills quoting each sales line and its goods' flag (ss_saledetail.installbills, goodsflag), which
// its kept counts read: a line written, an installation bill written (what it quotes) and a goods' flag changed write
// the lines they touch again, each only where what it keeps changed.
QString soldLinesWritten(const QString &lines, SqlDialect dialect)
{
    // Both texts refer to ss_saledetail by its table name, so that each is worked out for the line
    // the UPDATE is on. The parameter lines is not a list of values but a SELECT of one column of
    // saledetailid, set inside IN (...); it may name OLD and NEW when the statement stands in a
    // row trigger.
    const QString installed = QStringLiteral(VELTRA_LINE_INSTALL_BILLS("ss_saledetail.saledetailid"));
    const QString flag = QStringLiteral(VELTRA_LINE_GOODS_FLAG("ss_saledetail.goodsid"));
    // The two spellings of a comparison that counts null as a value. A line whose installbills is
    // still null is therefore filled in, and a line that already holds the right numbers is left
    // alone.
    const QString differs = dialect == SqlDialect::PostgreSQL ? u"IS DISTINCT FROM"_s : u"IS NOT"_s;
    // This writes installbills and goodsflag, which are among the columns linesWrittenTriggers
    // watches, so it can set off that trigger in turn. That ends by itself: the trigger works out
    // the same two values, and the WHERE then finds no difference to write. No semicolon closes
    // the statement, since the SQLite trigger in goodsFlagTriggers adds its own after it.
    return u"UPDATE ss_saledetail SET installbills = %1, goodsflag = %2 WHERE saledetailid IN (%3) AND "
           "(installbills %4 %1 OR goodsflag %4 %2)"_s.arg(installed, flag, lines, differs);
}

// A goods' flag changed writes its lines again; goods are written often in other columns, which run nothing.
QStringList goodsFlagTriggers(SqlDialect dialect)
{
    // Takes the lines of the goods under both the old and the new id, because a changed goodsid
    // affects the lines still pointing at the old one as well as those that match the new one. OLD
    // and NEW exist only inside a row trigger, so this text cannot be run on its own.
    const QString lines = u"SELECT l.saledetailid FROM ss_saledetail l WHERE l.goodsid IN (OLD.goodsid, NEW.goodsid)"_s;
    if (dialect == SqlDialect::PostgreSQL) {
        // The function comes first in the list because the trigger names it and PostgreSQL needs
        // it to exist. The WHEN test runs for each updated row before the function is called:
        // saving goods with the flag at 1 again calls nothing, while a change from 0 to 1 rewrites
        // the lines of those goods.
        return { SchemaDdl::postgresChangeFunction(
                     u"aa_goods_sold"_s, u"NULL"_s, u"NULL"_s, soldLinesWritten(lines, dialect)),
            u"CREATE OR REPLACE TRIGGER aa_goods_sold_update AFTER UPDATE ON aa_goods FOR EACH ROW WHEN "
            "(OLD.goodsflag IS DISTINCT FROM NEW.goodsflag OR OLD.goodsid IS DISTINCT FROM NEW.goodsid) EXECUTE "
            "FUNCTION aa_goods_sold()"_s };
    }
    // SQLite has no CREATE OR REPLACE TRIGGER, so the old trigger is dropped first, which lets the
    // pair run again on a database that already has it. UPDATE OF fires when a column is named in
    // the SET, even with the same value, so the WHEN is still needed to pass over a save that
    // changes neither the flag nor the id.
    return { u"DROP TRIGGER IF EXISTS aa_goods_sold_update"_s,
        u"CREATE TRIGGER aa_goods_sold_update AFTER UPDATE OF goodsid, goodsflag ON aa_goods WHEN OLD.goodsflag IS "
        "NOT NEW.goodsflag OR OLD.goodsid IS NOT NEW.goodsid BEGIN %1; END"_s.arg(soldLinesWritten(lines, dialect)) };
}

// A line written with what it keeps: PostgreSQL sets it on the row before it is written, and runs nothing for the
// writes of other columns (an audit's); SQLite writes the row again.
QStringList linesWrittenTriggers(SqlDialect dialect)
{
    // saledetailid and goodsid are what the two kept values are derived from; installbills and
    // goodsflag are the kept values themselves. Listing the latter too means that a statement
    // setting them directly also ends with the derived numbers, not with whatever it passed.
    const QString columns = u"saledetailid, goodsid, installbills, goodsflag"_s;
    if (dialect == SqlDialect::PostgreSQL) {
        // Working in a BEFORE trigger puts both values into the row in the same write, with no
        // second UPDATE. On an insert NEW.saledetailid already holds its default by then, so it
        // can be used to look up the bills. RETURN NEW is required: a BEFORE row trigger that
        // returns null makes PostgreSQL skip the row. The function precedes the trigger in the
        // list because the trigger refers to it.
        return { u"CREATE OR REPLACE FUNCTION ss_saledetail_sold() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
                 "BEGIN\n"
                 "    NEW.installbills := %1;\n"
                 "    NEW.goodsflag := %2;\n"
                 "    RETURN NEW;\n"
                 "END\n$body$"_s.arg(QStringLiteral(VELTRA_LINE_INSTALL_BILLS("NEW.saledetailid")),
                     QStringLiteral(VELTRA_LINE_GOODS_FLAG("NEW.goodsid"))),
            u"CREATE OR REPLACE TRIGGER ss_saledetail_sold BEFORE INSERT OR UPDATE OF %1 ON ss_saledetail FOR EACH "
            "ROW EXECUTE FUNCTION ss_saledetail_sold()"_s.arg(columns) };
    }
    // A SQLite trigger cannot assign to NEW, so the values are set by a separate UPDATE of the
    // lines just written. The inner function only turns the relation of written rows into the
    // SELECT of line ids that soldLinesWritten expects.
    return SchemaDdl::rowWriteTriggers(
        u"ss_saledetail"_s, columns, u"sold"_s,
        [dialect](
            const QString &rows) { return soldLinesWritten(u"SELECT x.saledetailid FROM %1 x"_s.arg(rows), dialect); },
        dialect);
}
} // namespace

// Joins the triggers on the three tables that can change a line's installbills or goodsflag:
// ss_saledetail itself, is_install and aa_goods. The kept counts of the sales line picker rest on
// these two columns, so if another table comes to affect them, its trigger belongs in this list.
// The order inside each part matters, as a function or a DROP stands before its CREATE TRIGGER, so
// the statements should be run in the order returned.
QStringList soldLineTriggers(SqlDialect dialect)
{
    return linesWrittenTriggers(dialect)
        + SchemaDdl::rowWriteTriggers(
            u"is_install"_s, u"referbilltype, referbillid"_s, u"sold"_s,
            [dialect](const QString &rows) {
                return soldLinesWritten(
                    u"SELECT x.referbillid FROM %1 x WHERE x.referbilltype = 1"_s.arg(rows), dialect);
            },
            dialect)
        + goodsFlagTriggers(dialect);
}

// The list of all sales views: three from the functions above, the rest written out here. They
// read base tables directly and none selects from another, so their order in the list carries no
// dependency. Within each one, the column list and the SELECT have to stay in step by position.
std::vector<View> salesViews()
{
    using enum Kind;
    // In v_ss_sale a billtype or saletype without a WHEN of its own, null included, gets the ELSE
    // label. The quoted bill's code in v_ss_saledetail has no ELSE, so a line quoting nothing has
    // null there. v_ss_sale_select1 keeps the address of saleLineCounts, which must therefore
    // remain an object of static lifetime. Its entries that name .lines have conditions counting
    // is_install per row, and point to the set in saleLineCounts that compares with the kept
    // installbills instead. v_ss_discdetail prefers the current name in aa_disc and falls back to
    // the name stored on the line.
    return {
        orderView(),
        orderLinesView(),
        openOrderLinesView(),
        { "v_ss_sale",
            {
                { "saleid", Integer, "NOT NULL" },
                { "billcode", Text },
                { "billdate", Date },
                { "billstate", Integer },
                { "billtype", Integer },
                { "saletype", Integer },
                { "typeflag", Integer },
                { "opid", Integer },
                { "customerid", Integer },
                { "linkman", Text },
                { "phone", Text },
                { "adr", Text },
                { "myno", Text },
                { "disc", Amount },
                { "pricename", Text },
                { "shopid", Integer },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "invoiceid", Integer },
                { "invoiceno", Text },
                { "chargetypeid", Integer },
                { "chargedate", Date },
                { "authorid", Integer },
                { "totalqty", Amount },
                { "totalamt", Amount },
                { "subsidyamt", Amount },
                { "discamt", Amount },
                { "factamt", Amount },
                { "payamt", Amount },
                { "checkamt", Amount },
                { "printqty", Integer },
                { "empid", Integer },
                { "empdate", DateTime },
                { "remark", Text },
                { "by_billtype", Text },
                { "by_saletype", Text },
                { "by_op", Text },
                { "by_customer", Text },
                { "by_shop", Text },
                { "by_department", Text },
                { "by_salesman", Text },
                { "by_invoice", Text },
                { "by_chargetype", Text },
                { "by_emp", Text },
                { "by_opcode", Text },
                { "by_customercode", Text },
                { "by_shopcode", Text },
                { "by_departmentcode", Text },
                { "by_salesmancode", Text },
                { "by_invoicecode", Text },
                { "by_chargetypecode", Text },
                { "by_empcode", Text },
                { "by_balance", Amount },
            },
            "SELECT a.saleid, a.billcode, a.billdate, a.billstate, a.billtype, a.saletype, a.typeflag, a.opid, "
            "a.customerid, a.linkman, a.phone, a.adr, a.myno, a.disc, a.pricename, a.shopid, a.departmentid, "
            "a.salesmanid, a.invoiceid, a.invoiceno, a.chargetypeid, a.chargedate, a.authorid, a.totalqty, "
            "a.totalamt, a.subsidyamt, a.discamt, a.factamt, a.payamt, a.checkamt, a.printqty, a.empid, a.empdate, "
            "a.remark, CASE a.billtype WHEN 1 THEN '销售退货' ELSE '销售出库' END, "
            "CASE a.saletype WHEN 1 THEN '家电下乡' WHEN 2 THEN '以旧换新' WHEN 3 THEN '节能补贴' ELSE '普通销售' END, "
            "o.name, c.name, s.name, d.name, m.name, i.name, t.name, e.name, o.tablecode, c.tablecode, s.tablecode, "
            "d.namecode, m.tablecode, i.namecode, t.namecode, e.tablecode, c.balance FROM ss_sale a "
            "LEFT JOIN aa_staff o ON a.opid = o.staffid LEFT JOIN aa_company c ON a.customerid = c.companyid "
            "LEFT JOIN aa_company s ON a.shopid = s.companyid "
            "LEFT JOIN aa_department d ON a.departmentid = d.departmentid "
            "LEFT JOIN aa_staff m ON a.salesmanid = m.staffid LEFT JOIN aa_invoice i ON a.invoiceid = i.invoiceid "
            "LEFT JOIN aa_chargetype t ON a.chargetypeid = t.chargetypeid "
            "LEFT JOIN aa_staff e ON a.empid = e.staffid",
            saleReaders(), nullptr, {}, { { { u"by_balance"_s }, partnerBalanceReaders() } }, "ss_sale" },
        { "v_ss_saledetail",
            {
                { "saledetailid", Integer, "NOT NULL" },
                { "saleid", Integer },
                { "salesmanid", Integer },
                { "storeid", Integer },
                { "goodsid", Integer },
                { "qty", Amount },
                { "oldprice", Amount },
                { "disc", Amount },
                { "newprice", Amount },
                { "amt", Amount },
                { "subsidy", Amount },
                { "discamt", Amount },
                { "costprice", Amount },
                { "integral", Amount },
                { "deliver", Flag },
                { "install", Flag },
                { "qift", Flag },
                { "outinqty", Amount },
                { "expressqty", Amount },
                { "referbilltype", Integer },
                { "referbillid", Integer },
                { "referqty", Amount },
                { "remark", Text },
                { "by_salesman", Text },
                { "by_goodsstore", Text },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_goodsbrand", Text },
                { "by_goodscolor", Text },
                { "by_deliver", Text },
                { "by_install", Text },
                { "by_qift", Text },
                { "by_referbillcode", Text },
            },
            // The code of the quoted bill: a sales order line's (kind 1) or an earlier sales line's (kind 2).
            "SELECT a.saledetailid, a.saleid, a.salesmanid, a.storeid, a.goodsid, a.qty, a.oldprice, a.disc, "
            "a.newprice, a.amt, a.subsidy, a.discamt, a.costprice, a.integral, a.deliver, a.install, a.qift, "
            "a.outinqty, a.expressqty, a.referbilltype, a.referbillid, a.referqty, a.remark, m.name, t.name, "
            "g.tablecode, g.name, g.goodsmodal, u.name, b.name, k.name, CASE WHEN a.deliver <> 0 THEN '√' ELSE '' END, "
            "CASE WHEN a.install <> 0 THEN '√' ELSE '' END, CASE WHEN a.qift <> 0 THEN '√' ELSE '' END, "
            "CASE a.referbilltype WHEN 1 THEN (SELECT h.billcode FROM ss_orderdetail l JOIN ss_order h "
            "ON h.orderid = l.orderid WHERE l.orderdetailid = a.referbillid) WHEN 2 THEN (SELECT h.billcode "
            "FROM ss_saledetail l JOIN ss_sale h ON h.saleid = l.saleid WHERE l.saledetailid = a.referbillid) END "
            "FROM ss_saledetail a LEFT JOIN aa_staff m ON a.salesmanid = m.staffid "
            "LEFT JOIN aa_store t ON a.storeid = t.storeid LEFT JOIN aa_goods g ON a.goodsid = g.goodsid "
            "LEFT JOIN aa_unit u ON g.unitid = u.unitid LEFT JOIN aa_brand b ON g.brandid = b.brandid "
            "LEFT JOIN aa_color k ON g.colorid = k.colorid",
            saleReaders(), nullptr, {}, {}, "ss_saledetail" },
        // The goods lines of audited sales bills as the sales line picker offers them to returns, deliveries,
        // installations and repairs: each line with its bill's head, customer, goods and the goods type's time
        // limits and points. The head's own columns that a line has too are by_billdisc and by_detailsalesman*.
        { "v_ss_sale_select1",
            {
                { "saledetailid", Integer, "NOT NULL" },
                { "saleid", Integer },
                { "billcode", Text },
                { "billtype", Integer },
                { "billdate", Date },
                { "customerid", Integer },
                { "by_customer", Text },
                { "by_customercode", Text },
                { "linkman", Text },
                { "phone", Text },
                { "adr", Text },
                { "by_customerbalance", Amount },
                { "departmentid", Integer },
                { "by_department", Text },
                { "salesmanid", Integer },
                { "by_salesman", Text },
                { "goodsid", Integer },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_goodsbrand", Text },
                { "by_goodscolor", Text },
                { "by_goodsflag", Integer },
                { "qty", Amount },
                { "outinqty", Amount },
                { "referqty", Amount },
                { "oldprice", Amount },
                { "disc", Amount },
                { "newprice", Amount },
                { "amt", Amount },
                { "expressqty", Amount },
                { "remark", Text },
                { "pricename", Text },
                { "by_billdisc", Amount },
                { "shopid", Integer },
                { "by_shop", Text },
                { "deliver", Flag },
                { "install", Flag },
                { "qift", Flag },
                { "saletype", Integer },
                { "subsidy", Amount },
                { "by_detailsalesmanid", Integer },
                { "by_detailsalesman", Text },
                { "storeid", Integer },
                { "by_goodsstore", Text },
                { "chargetypeid", Integer },
                { "by_chargetype", Text },
                { "invoiceid", Integer },
                { "by_invoice", Text },
                { "invoiceno", Text },
                { "by_brandid", Integer },
                { "by_goodstypeid", Integer },
                { "by_goodstype", Text },
                { "by_i_timelimite", Amount },
                { "by_i_performancepoint", Amount },
                { "by_r_timelimite", Amount },
                { "by_r_performancepoint", Amount },
            },
            VELTRA_SALE_LINES_SELECT("h.billstate = 1"), saleReaders(), VELTRA_SALE_LINES_SELECT("+h.billstate = 1"),
            {}, { { { u"by_customerbalance"_s }, pickerBalanceReaders() } }, nullptr, "ss_saledetail", nullptr,
            &saleLineCounts, {},
            { { "qty>referqty and billtype=0", nullptr, VELTRA_KEPT_LINE_COUNT("sale_return") },
                { "qty>expressqty and deliver=1 and billtype=0", nullptr, VELTRA_KEPT_LINE_COUNT("sale_deliver") },
                { "qty>expressqty and deliver=1 and billtype=1", nullptr, VELTRA_KEPT_LINE_COUNT("sale_fetch") },
                { .condition
                    = "billtype=0 and install=1 and by_goodsflag=1 and qty>(select count(1) from is_install aa where "
                      "aa.referbilltype=1 and aa.referbillid=a.saledetailid)",
                    .column = nullptr,
                    .count = VELTRA_KEPT_LINE_COUNT("sale_install_sold"),
                    .lines = "sale_install_sold" },
                { .condition
                    = "billtype=0 and install=1 and by_goodsflag=1 and outinqty>(select count(1) from is_install aa "
                      "where aa.referbilltype=1 and aa.referbillid=a.saledetailid)",
                    .column = nullptr,
                    .count = VELTRA_KEPT_LINE_COUNT("sale_install_issued"),
                    .lines = "sale_install_issued" },
                { "billtype=0 and install=0 and by_goodsflag=1", nullptr, VELTRA_KEPT_LINE_COUNT("sale_repair") } } },
        { "v_ss_discdetail",
            {
                { "discdetailid", Integer, "NOT NULL" },
                { "saleid", Integer },
                { "discid", Integer },
                { "amt", Amount },
                { "remark", Text },
                { "by_disc", Text },
            },
            "SELECT a.discdetailid, a.saleid, a.discid, a.amt, a.remark, coalesce(p.name, a.name) FROM ss_discdetail a "
            "LEFT JOIN aa_disc p ON a.discid = p.discid",
            saleReaders(), nullptr, {}, {}, "ss_discdetail" },
    };
}

} // namespace SchemaDeclaration
