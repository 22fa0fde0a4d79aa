#include "AccountTableParts.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// The bills of purchasing, sales, stock, money, deliveries, return visits, tasks and promotion visits, with their
// lines, and the commission and reward lines of bills. Every bill table is written only by its family's procedures
// (save, pass, un-audit, delete, state moves): the generic row methods only read them.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// Who reads the bills and lines of a table: the readers of its lists. Only the bill procedures write them.
RelationAccess readOnly(const char *table)
{
    static const QHash<QString, Grant> readers = [] {
        const auto stock = [](const char *entry, const char *query) {
            return stockBillReaders({ QString::fromLatin1(entry), QString::fromLatin1(query) });
        };
        QHash<QString, Grant> byTable {
            { u"pp_order"_s, purchaseOrderReaders() },
            { u"pp_purchase"_s, purchaseReaders() },
            { u"ss_order"_s, salesOrderReaders() },
            { u"ss_sale"_s, saleReaders() },
            { u"ss_discdetail"_s, saleReaders() },
            { u"ss_checkaccount"_s, reconciliationReaders() },
            { u"st_inout"_s, stockBillReaders({ u"1900302"_s, u"1900402"_s, u"1901702"_s }) },
            { u"st_allot"_s, stock("1900502", "1900602") },
            { u"st_bal"_s, stock("1900702", "1900802") },
            { u"st_adjust"_s, stock("1900902", "1901002") },
            { u"st_wastemanage"_s, stock("1901102", "1901202") },
            { u"st_shortstock"_s, stockBillReaders({ u"1901302"_s, u"1901402"_s, u"0200102"_s }) },
            { u"st_draw"_s, stock("1901502", "1901602") },
            { u"st_sn"_s, stockBillReaders({ u"1901702"_s, u"1901802"_s, u"1901902"_s }) },
            { u"ac_charge"_s, chargeReaders() },
            { u"ac_cash"_s, cashReaders() },
            { u"ac_bankmove"_s, transferReaders() },
            { u"ac_rebate"_s, rebateReaders() },
            { u"ac_income"_s, offsetReaders() },
            { u"ex_express"_s, deliveryReaders() },
            { u"ex_expressmans"_s, deliveryReaders() },
            { u"vi_visit"_s, visitReaders() },
            { u"oa_jobdetail"_s, taskReaders() },
            { u"pt_promotion"_s, Grant::right({ u"2101802"_s }) },
        };
        return byTable;
    }();
    // Lines are read by the readers of their bill: "pp_orderdetail" by those of "pp_order".
    QString name = QString::fromLatin1(table);
    if (!readers.contains(name) && name.endsWith(u"detail"_s))
        name.chop(6);
    return { .read = readers.value(name, Grant::undeclared()) };
}

// A bill head: its key, the code the server draws, the state the family's procedures move (0 pending, 1 audited
// for trade and money bills), who made and who audited it. Its lists open on the bills of one day, of a state or
// of every state, each with its count: the rows are counted by their state as they are written, and the bills of a
// day are found by the day's index.
Table billHead(const char *name, const char *key, std::vector<Column> more)
{
    Table table { name,
        {
            { key, Key },
            { "billcode", Text },
            { "billdate", Date },
            { "billstate", Integer, "NOT NULL DEFAULT 0" },
            { "opid", Integer, "NOT NULL DEFAULT 0" },
            { "empid", Integer },
            { "empdate", DateTime },
            { "departmentid", Integer },
            { "salesmanid", Integer },
            { "printqty", Integer, "NOT NULL DEFAULT 0" },
            { "remark", Text },
        },
        { { "billcode" }, { "billdate" }, { .columns = "billdate", .byDay = true } }, nullptr, readOnly(name) };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    table.countedBy = "billstate";
    return table;
}

// Lines of a bill: their own key and the column that holds their bill's key.
Table billLines(const char *name, const char *key, const char *billKey, std::vector<Column> more)
{
    Table table { name,
        {
            { key, Key },
            { billKey, Integer, "NOT NULL" },
        },
        { { billKey } }, nullptr, readOnly(name) };
    table.columns.insert(table.columns.end(), more.begin(), more.end());
    table.columns.push_back({ "remark", Text });
    return table;
}

// A table with more indexes than its kind has.
Table withIndexes(Table table, std::vector<Index> more)
{
    table.indexes.insert(table.indexes.end(), more.begin(), more.end());
    return table;
}

// A bill whose remark holds at most this many characters.
Table withLimitedRemark(Table table, int length)
{
    for (Column &column : table.columns) {
        if (qstrcmp(column.name, "remark") == 0)
            column.length = length;
    }
    return table;
}

// The index of lines by goods that names each line's bill: the bills of a goods are read from it alone.
Index goodsAndBill(const char *billKey)
{
    static QHash<QByteArray, QByteArray> columns;
    static QMutex mutex;
    const QMutexLocker locker(&mutex);
    QByteArray &kept = columns[QByteArray(billKey)];
    if (kept.isEmpty())
        kept = QByteArray("goodsid, ") + billKey;
    return { kept.constData() };
}

// Lines that the stock views look up by goods (stock held back, quantities in transit) and the bill lists search by
// goods, with an index that leads with the goods.
Table goodsLines(const char *name, const char *key, const char *billKey, std::vector<Column> more)
{
    Table table = billLines(name, key, billKey, std::move(more));
    table.indexes.push_back(goodsAndBill(billKey));
    return table;
}

// Goods lines priced and quoted from another bill's lines.
std::vector<Column> goodsLine(std::vector<Column> more)
{
    std::vector<Column> columns {
        { "goodsid", Integer },
        { "qty", Amount, "NOT NULL DEFAULT 0" },
        { "oldprice", Amount, "NOT NULL DEFAULT 0" },
        { "disc", Amount, "NOT NULL DEFAULT 0" },
        { "newprice", Amount, "NOT NULL DEFAULT 0" },
        { "amt", Amount, "NOT NULL DEFAULT 0" },
        { "referbilltype", Integer, "NOT NULL DEFAULT 0" },
        { "referbillid", Integer, "NOT NULL DEFAULT 0" },
        { "referqty", Amount, "NOT NULL DEFAULT 0" },
    };
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

// Goods lines of the stock bills: quantity at a price.
std::vector<Column> stockLine(std::vector<Column> more = {})
{
    std::vector<Column> columns {
        { "goodsid", Integer },
        { "qty", Amount, "NOT NULL DEFAULT 0" },
        { "price", Amount, "NOT NULL DEFAULT 0" },
        { "amt", Amount, "NOT NULL DEFAULT 0" },
    };
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

// A table whose text columns `columns` are looked for by a part of their text (the bill pickers' keyword), with an
// index on each of `keys`, the columns by which a keyword found in a directory names the table's rows.
Table withSearches(Table table, std::initializer_list<const char *> columns, std::initializer_list<const char *> keys)
{
    for (Column &column : table.columns) {
        if (std::any_of(
                columns.begin(), columns.end(), [&](const char *name) { return qstrcmp(column.name, name) == 0; }))
            column.use |= Searched;
    }
    for (const char *key : keys)
        table.indexes.push_back({ key });
    return table;
}

// The orders' open lines of one kind (`totals`, of an ss_order column) summed over the audited orders not ended.
Table keptOpenOrderLines(const char *name, const KeptTotals &totals)
{
    Table table { name,
        {
            { "endflag", Integer, "NOT NULL" },
            { "sumlines", Integer, "NOT NULL DEFAULT 0" },
            { "linecount", Integer, "NOT NULL DEFAULT 0" },
        },
        { { "endflag", true, true }, { "endflag", false, false, true } }, nullptr, { .read = salesOrderReaders() } };
    table.totalsOf = &totals;
    return table;
}

// A column of a head that triggers keep from its lines: 0 for a head without them, filled once on an older set for
// the heads `filledWhere` names.
Column keptFromLines(const char *name, const char *filledWith, const char *filledWhere)
{
    return { .name = name,
        .kind = Kind::Integer,
        .constraint = "NOT NULL DEFAULT 0",
        .filledWith = filledWith,
        .filledWhere = filledWhere };
}

// Of a bill's head and lines, what the line pickers look a keyword for in.
// `kept`: columns the database keeps, which no save writes.
Table searchedHead(Table table, std::initializer_list<const char *> keys, const QStringList &kept = {})
{
    table.access.serverColumns << kept;
    return withSearches(std::move(table), { "billcode", "linkman", "phone", "adr" }, keys);
}

// `keeping`: the triggers by which the lines keep a column of their bills (Table::keepingTriggers).
Table keptBy(Table table, QStringList (*keeping)(SqlDialect))
{
    table.keepingTriggers = keeping;
    return table;
}

Table searchedLines(Table table, QStringList (*keeping)(SqlDialect) = nullptr)
{
    return withSearches(keptBy(std::move(table), keeping), { "remark" }, {});
}

// The due-order reminders: the open orders (audited, not terminated) by their expected date, and the lines not yet
// arrived with what their lists and counts read of them, so that a count reads both indexes alone. SQLite, choosing
// without statistics, would read the open orders of every date before the few lines; it reads the lines.
const Index openOrdersByDate {
    .columns = "revdate, orderid", .postgresOnly = true, .where = "billstate = 1 AND endflag = 0"
};
// The due-order reminders read the open orders that have lines not yet arrived, a few of the open ones, by their
// expected date.
const Index openOrdersNotArrivedByDate {
    .columns = "revdate", .postgresOnly = true, .where = "billstate = 1 AND endflag = 0 AND notarrivedlines > 0"
};
const Index linesNotArrived { .columns = "orderid",
    .where = "notqty > 0",
    .include = "useflag, goodsid, orderdetailid, qty, amt, referqty, newprice, notqty" };

// A sales order's lines keep its counts of open lines and of lines not yet arrived.
QStringList salesOrderLineTriggers(SqlDialect dialect)
{
    return openOrderLineTriggers(dialect) + salesLinesNotArrivedTriggers(dialect);
}

const Column totalQty { "totalqty", Amount, "NOT NULL DEFAULT 0" };
const Column totalAmt { "totalamt", Amount, "NOT NULL DEFAULT 0" };
} // namespace

std::vector<Table> billTables()
{
    static const KeptTotals openSaleLines { "ss_order", "endflag", "saleopenlines", "sumlines", "billstate", 1,
        "%1.endflag = 0" };
    static const KeptTotals openPurchaseLines { "ss_order", "endflag", "purchaseopenlines", "sumlines", "billstate", 1,
        "%1.endflag = 0" };
    return {
        // Purchasing.
        withIndexes(
            searchedHead(
                billHead("pp_order", "orderid",
                    { { "providerid", Integer }, { "revdate", Date }, totalQty, totalAmt, { "endflag", Flag },
                        // Its lines in use not yet all arrived, kept by the database
                        // (purchaseLinesNotArrivedTriggers).
                        keptFromLines("notarrivedlines", VELTRA_LINES_NOT_ARRIVED("pp_orderdetail", "pp_order.orderid"),
                            "orderid IN (SELECT d.orderid FROM pp_orderdetail d WHERE "
                            "d.useflag = 0 AND d.notqty > 0)"),
                        // The newest of them, which the order line picker's first page starts from.
                        keptFromLines("newestnotarrivedline",
                            VELTRA_NEWEST_LINE_NOT_ARRIVED("pp_orderdetail", "pp_order.orderid"),
                            "orderid IN (SELECT d.orderid FROM pp_orderdetail d WHERE "
                            "d.useflag = 0 AND d.notqty > 0)") }),
                { "providerid", "salesmanid" }, { u"notarrivedlines"_s, u"newestnotarrivedline"_s }),
            { openOrdersByDate, openOrdersNotArrivedByDate }),
        // The due-order reminders read the few lines not yet arrived. On PostgreSQL the bill line pickers read a goods
        // item's newest lines (here and on the other lines they pick from) from an index of the goods and the line;
        // SQLite's index of the goods ends with the line's key already.
        searchedLines(withIndexes(goodsLines("pp_orderdetail", "orderdetailid", "orderid",
                                      goodsLine({ { "notqty", Amount, "NOT NULL DEFAULT 0" }, { "useflag", Flag },
                                          { "awoke", Flag } })),
                          { linesNotArrived, { .columns = "goodsid, orderdetailid", .postgresOnly = true } }),
            purchaseLinesNotArrivedTriggers),
        searchedHead(
            billHead("pp_purchase", "purchaseid",
                { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "providerid", Integer }, { "invoiceid", Integer },
                    { "invoiceno", Text }, { "payamt", Amount, "NOT NULL DEFAULT 0" }, { "chargetypeid", Integer },
                    { "chargedate", Date }, totalQty, totalAmt }),
            { "providerid", "salesmanid" }),
        // The lines that quote an order line or a receipt line are found by what they quote.
        searchedLines(withIndexes(
            goodsLines("pp_purchasedetail", "purchasedetailid", "purchaseid",
                goodsLine({ { "storeid", Integer }, { "pull", Flag }, { "outinqty", Amount, "NOT NULL DEFAULT 0" },
                    { "expressqty", Amount, "NOT NULL DEFAULT 0" }, { "awoke", Flag } })),
            { { "referbilltype, referbillid" }, { .columns = "goodsid, purchasedetailid", .postgresOnly = true } })),

        // Sales.
        // An order keeps its own contact, like a sale, and the whole-bill discount and price set it was priced with
        // (a discount left out is none: 1).
        withIndexes(
            searchedHead(
                billHead("ss_order", "orderid",
                    { { "customerid", Integer }, { "shopid", Integer }, { "revdate", Date },
                        { "payamt", Amount, "NOT NULL DEFAULT 0" }, { "chargetypeid", Integer }, totalQty, totalAmt,
                        { "endflag", Flag }, { "linkman", Text }, { "phone", Text }, { "adr", Text },
                        { "disc", Amount, "NOT NULL DEFAULT 1" }, { "pricename", Text },
                        // Its lines in use that a sale and a purchase order may still take over, kept by the
                        // database (openOrderLineTriggers).
                        { "saleopenlines", Integer, "NOT NULL DEFAULT 0", Stored, 0,
                            VELTRA_OPEN_ORDER_LINES("ss_order.orderid", "referqty") },
                        { "purchaseopenlines", Integer, "NOT NULL DEFAULT 0", Stored, 0,
                            VELTRA_OPEN_ORDER_LINES("ss_order.orderid", "purchaseqty") },
                        // Its lines in use not yet all arrived, kept by the database
                        // (salesLinesNotArrivedTriggers).
                        keptFromLines("notarrivedlines", VELTRA_LINES_NOT_ARRIVED("ss_orderdetail", "ss_order.orderid"),
                            "orderid IN (SELECT d.orderid FROM ss_orderdetail d WHERE "
                            "d.useflag = 0 AND d.notqty > 0)") }),
                { "customerid", "salesmanid" }, { u"saleopenlines"_s, u"purchaseopenlines"_s, u"notarrivedlines"_s }),
            { openOrdersByDate, openOrdersNotArrivedByDate }),
        searchedLines(withIndexes(goodsLines("ss_orderdetail", "orderdetailid", "orderid",
                                      goodsLine({ { "storeid", Integer }, { "notqty", Amount, "NOT NULL DEFAULT 0" },
                                          { "purchaseqty", Amount, "NOT NULL DEFAULT 0" }, { "useflag", Flag },
                                          { "awoke", Flag } })),
                          { linesNotArrived }),
            salesOrderLineTriggers),
        // The sales and turnover reports read the audited sales of a period by their bill or audit date. As on
        // orders, a whole-bill discount left out is none: 1.
        searchedHead(
            withIndexes(
                billHead("ss_sale", "saleid",
                    { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "saletype", Integer, "NOT NULL DEFAULT 0" },
                        { "customerid", Integer }, { "shopid", Integer }, { "invoiceid", Integer },
                        { "invoiceno", Text }, { "payamt", Amount, "NOT NULL DEFAULT 0" }, { "chargetypeid", Integer },
                        { "chargedate", Date }, { "disc", Amount, "NOT NULL DEFAULT 1" }, { "pricename", Text },
                        { "authorid", Integer }, totalQty, totalAmt, { "subsidyamt", Amount, "NOT NULL DEFAULT 0" },
                        { "discamt", Amount, "NOT NULL DEFAULT 0" }, { "factamt", Amount, "NOT NULL DEFAULT 0" },
                        { "checkamt", Amount, "NOT NULL DEFAULT 0" },
                        // The bill's own contact, which may differ from the customer's, and the desk's own number.
                        { "typeflag", Integer, "NOT NULL DEFAULT 0" }, { "linkman", Text }, { "phone", Text },
                        { "adr", Text }, { "myno", Text },
                        // What audited returns took back of the subsidy, kept by the database
                        // (returnedSubsidyTriggers).
                        { "returnsubsidy", Amount, "NOT NULL DEFAULT 0", Stored, 0,
                            VELTRA_RETURNED_SUBSIDY("ss_sale.saleid") } }),
                { { "billstate, billdate" }, { "billstate, empdate" } }),
            { "customerid", "salesmanid" }, { u"returnsubsidy"_s }),
        // The returns of a sale's lines are found by the lines they quote (the subsidy they take back), also where a
        // view reads each sale's returns by its own lines: PostgreSQL, guessing few returns among the lines, would
        // otherwise read every line for each sale rather than the index of what they quote.
        searchedLines(
            withIndexes(
                goodsLines("ss_saledetail", "saledetailid", "saleid",
                    goodsLine({ { "storeid", Integer }, { "subsidy", Amount, "NOT NULL DEFAULT 0" },
                        { "discamt", Amount, "NOT NULL DEFAULT 0" }, { "costprice", Amount, "NOT NULL DEFAULT 0" },
                        { "deliver", Flag }, { "outinqty", Amount, "NOT NULL DEFAULT 0" },
                        { "expressqty", Amount, "NOT NULL DEFAULT 0" }, { "install", Flag }, { "qift", Flag },
                        { "salesmanid", Integer }, { "integral", Amount, "NOT NULL DEFAULT 0" },
                        // What the database keeps of the installation bills quoting the line and of its goods
                        // (soldLineTriggers).
                        { "installbills", Integer, "NOT NULL DEFAULT 0", Stored, 0,
                            VELTRA_LINE_INSTALL_BILLS("ss_saledetail.saledetailid"),
                            "saledetailid IN (SELECT referbillid FROM is_install WHERE referbilltype = 1)" },
                        { "goodsflag", Integer, nullptr, Stored, 0,
                            VELTRA_LINE_GOODS_FLAG("ss_saledetail.goodsid") } })),
                { { "referbillid" }, { "referbilltype, referbillid" },
                    { .columns = "goodsid, saledetailid", .postgresOnly = true },
                    // The lines left to install, newest first, as the installation's picker pages them (its kept
                    // count's terms): a few old lines left are found without reading every line after them. SQLite
                    // serves only the lines issued (its default), as it takes none of the terms under an "or".
                    { .columns = "saledetailid",
                        .postgresOnly = true,
                        .where = "install = 1 AND goodsflag = 1 AND (qty > installbills OR outinqty > installbills)" },
                    { .columns = "saledetailid",
                        .sqliteOnly = true,
                        .where = "install = 1 AND goodsflag = 1 AND outinqty > installbills * 10000" } }),
            [](SqlDialect dialect) { return returnedSubsidyTriggers(dialect) + soldLineTriggers(dialect); }),
        // The promotions granted on a sale: an item of the promotion dictionary (discid) or, on older bills, a name.
        billLines("ss_discdetail", "discdetailid", "saleid",
            { { "name", Text }, { "amt", Amount, "NOT NULL DEFAULT 0" }, { "discid", Integer } }),
        billHead("ss_checkaccount", "checkaccountid",
            { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "companyid", Integer }, { "invoiceid", Integer },
                { "invoiceno", Text }, { "payamt", Amount, "NOT NULL DEFAULT 0" }, { "chargetypeid", Integer },
                { "chargedate", Date }, { "myno", Text }, totalAmt }),
        billLines("ss_checkaccountdetail", "checkaccountdetailid", "checkaccountid",
            { { "saleid", Integer }, { "amt", Amount, "NOT NULL DEFAULT 0" }, { "idcard", Text },
                { "changedocno", Text } }),

        // Stock. An in/out bill that another bill generated names it (referbilltype not 0), by which it is found.
        searchedHead(withIndexes(billHead("st_inout", "inoutid",
                                     { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "inouttypeid", Integer },
                                         { "referbilltype", Integer, "NOT NULL DEFAULT 0" },
                                         { "referbillid", Integer, "NOT NULL DEFAULT 0" }, { "referbillcode", Text },
                                         totalQty, totalAmt,
                                         // Its lines and its newest line, kept by the database (inoutLineTriggers).
                                         keptFromLines("linecount", VELTRA_INOUT_LINES("st_inout.inoutid"),
                                             "inoutid IN (SELECT d.inoutid FROM st_inoutdetail d)"),
                                         keptFromLines("newestline", VELTRA_NEWEST_INOUT_LINE("st_inout.inoutid"),
                                             "inoutid IN (SELECT d.inoutid FROM st_inoutdetail d)") }),
                         { { "referbilltype, referbillid" } }),
            {}, { u"linecount"_s, u"newestline"_s }),
        searchedLines(
            withIndexes(goodsLines("st_inoutdetail", "inoutdetailid", "inoutid", stockLine({ { "storeid", Integer } })),
                { { .columns = "goodsid, inoutdetailid", .postgresOnly = true } }),
            inoutLineTriggers),
        billHead("st_allot", "allotid",
            { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "outstoreid", Integer }, { "instoreid", Integer },
                totalQty, totalAmt }),
        goodsLines("st_allotdetail", "allotdetailid", "allotid", stockLine()),
        billHead("st_bal", "balid", { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "storeid", Integer } }),
        goodsLines("st_baldetail", "baldetailid", "balid",
            { { "goodsid", Integer }, { "accqty", Amount, "NOT NULL DEFAULT 0" },
                { "qty", Amount, "NOT NULL DEFAULT 0" }, { "plqty", Amount, "NOT NULL DEFAULT 0" },
                { "price", Amount, "NOT NULL DEFAULT 0" }, { "plamt", Amount, "NOT NULL DEFAULT 0" } }),
        billHead("st_adjust", "adjustid", { { "disc", Amount, "NOT NULL DEFAULT 0" } }),
        withIndexes(billLines("st_adjustdetail", "adjustdetailid", "adjustid",
                        { { "goodsid", Integer }, { "accqty", Amount, "NOT NULL DEFAULT 0" },
                            { "oldprice", Amount, "NOT NULL DEFAULT 0" }, { "disc", Amount, "NOT NULL DEFAULT 0" },
                            { "newprice", Amount, "NOT NULL DEFAULT 0" }, { "plamt", Amount, "NOT NULL DEFAULT 0" },
                            // What the audit found and posted: the cost before, the good stock and the signed
                            // revaluation.
                            { "postcost", Amount }, { "postqty", Amount }, { "postamt", Amount } }),
            { goodsAndBill("adjustid") }),
        billHead("st_wastemanage", "wastemanageid", { { "providerid", Integer }, { "storeid", Integer }, totalAmt }),
        goodsLines("st_wastemanagedetail", "wastemanagedetailid", "wastemanageid", stockLine()),
        searchedHead(
            billHead("st_shortstock", "shortstockid",
                { { "billtype", Integer, "NOT NULL DEFAULT 0" },
                    // Its lines not yet all quoted and the newest of them, kept by the database
                    // (shortageOpenLineTriggers).
                    keptFromLines("openlines", VELTRA_OPEN_SHORTAGE_LINES("st_shortstock.shortstockid"),
                        "shortstockid IN (SELECT d.shortstockid FROM st_shortstockdetail d "
                        "WHERE d.qty > d.referqty)"),
                    keptFromLines("newestopenline", VELTRA_NEWEST_OPEN_SHORTAGE_LINE("st_shortstock.shortstockid"),
                        "shortstockid IN (SELECT d.shortstockid FROM st_shortstockdetail d "
                        "WHERE d.qty > d.referqty)") }),
            { "salesmanid" }, { u"openlines"_s, u"newestopenline"_s }),
        keptBy(withIndexes(billLines("st_shortstockdetail", "shortstockdetailid", "shortstockid",
                               { { "goodsid", Integer }, { "qty", Amount, "NOT NULL DEFAULT 0" },
                                   { "referqty", Amount, "NOT NULL DEFAULT 0" }, { "awoke", Flag } }),
                   { { .columns = "goodsid, shortstockdetailid" } }),
            shortageOpenLineTriggers),
        billHead("st_draw", "drawid",
            { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "outstoreid", Integer }, { "instoreid", Integer },
                totalQty, totalAmt }),
        goodsLines("st_drawdetail", "drawdetailid", "drawid", stockLine()),
        withIndexes(billHead("st_sn", "snid",
                        { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "qty", Amount, "NOT NULL DEFAULT 0" },
                            { "goodsid", Integer }, { "referbilltype", Integer, "NOT NULL DEFAULT 0" },
                            { "referbillid", Integer, "NOT NULL DEFAULT 0" }, { "referbillcode", Text } }),
            { { "goodsid" }, { "referbillid" } }),
        // A number's state is read through the rows that name it; the server keeps the number as it compares it
        // (snkey: without blanks, in small letters), by which a number already in stock is found.
        withIndexes(billLines("st_sndetail", "sndetailid", "snid",
                        { { "sn", Text }, { "typeflag", Integer, "NOT NULL DEFAULT 0" },
                            { "referbilltype", Integer, "NOT NULL DEFAULT 0" },
                            { "referbillid", Integer, "NOT NULL DEFAULT 0" }, { "snkey", Text } }),
            { { "referbillid" }, { "snkey" } }),

        // Money. A receipt or payment that another bill generated names it (srcbilltype not 0), by which it is
        // found. Its partner and payment method stay while it names them.
        withIndexes(
            billHead("ac_charge", "chargeid",
                { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "chargetype", Integer, "NOT NULL DEFAULT 0" },
                    { "companyid", Integer, "REFERENCES aa_company (companyid)" },
                    { "aramt", Amount, "NOT NULL DEFAULT 0" }, { "apamt", Amount, "NOT NULL DEFAULT 0" },
                    { "discamt", Amount, "NOT NULL DEFAULT 0" }, { "factaramt", Amount, "NOT NULL DEFAULT 0" },
                    { "factapamt", Amount, "NOT NULL DEFAULT 0" },
                    { "chargetypeid", Integer, "REFERENCES aa_chargetype (chargetypeid)" },
                    { "chargeaccountid", Integer }, { "invoiceid", Integer }, { "invoiceno", Text }, { "docno", Text },
                    { "chargeitemid", Integer }, { "srcbilltype", Integer, "NOT NULL DEFAULT 0" },
                    { "srcbillid", Integer, "NOT NULL DEFAULT 0" }, { "autoflag", Flag } }),
            { { "srcbilltype, srcbillid" }, { "billstate, billdate" }, { "billstate, empdate" },
                { "chargeaccountid, billdate" } }),
        billLines("ac_chargedetail", "chargedetailid", "chargeid",
            { { "counteractid", Integer }, { "amt", Amount, "NOT NULL DEFAULT 0" } }),
        // The money reports read the audited bills of a period and an account's bills up to a day.
        withIndexes(billHead("ac_cash", "cashid",
                        { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "amt", Amount, "NOT NULL DEFAULT 0" },
                            { "companyid", Integer }, { "chargetypeid", Integer }, { "chargeaccountid", Integer },
                            { "docno", Text } }),
            { { "billstate, billdate" }, { "billstate, empdate" }, { "chargeaccountid, billdate" } }),
        // The income and expense list finds the bills of a settlement item from its lines.
        withIndexes(billLines("ac_cashdetail", "cashdetailid", "cashid",
                        { { "chargeitemid", Integer }, { "amt", Amount, "NOT NULL DEFAULT 0" } }),
            { { "chargeitemid, cashid" } }),
        withIndexes(billHead("ac_bankmove", "bankmoveid",
                        { { "outchargeaccountid", Integer }, { "inchargeaccountid", Integer },
                            { "amt", Amount, "NOT NULL DEFAULT 0" }, { "docno", Text } }),
            { { "billstate, billdate" }, { "billstate, empdate" }, { "outchargeaccountid, billdate" },
                { "inchargeaccountid, billdate" } }),
        billHead("ac_rebate", "rebateid",
            { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "chargetype", Integer, "NOT NULL DEFAULT 0" },
                { "amt", Amount, "NOT NULL DEFAULT 0" }, { "companyid", Integer } }),
        billHead("ac_income", "incomeid",
            { { "amt", Amount, "NOT NULL DEFAULT 0" }, { "companyid", Integer }, { "docno", Text } }),
        billLines("ac_incomedetail", "incomedetailid", "incomeid",
            { { "counteractid", Integer }, { "amt", Amount, "NOT NULL DEFAULT 0" },
                { "typeflag", Integer, "NOT NULL DEFAULT 0" } }),

        // Deliveries: the goods delivered or fetched and the staff who go.
        // The service reports read the closed deliveries of a period by their bill or audit date.
        withIndexes(
            billHead("ex_express", "expressid",
                { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "customerid", Integer }, { "shopid", Integer },
                    { "deliveryid", Integer }, { "replaceamt", Amount, "NOT NULL DEFAULT 0" },
                    { "chargeshopid", Integer }, { "shopamt", Amount, "NOT NULL DEFAULT 0" },
                    { "deliveryamt", Amount, "NOT NULL DEFAULT 0" }, { "shopchargeflag", Flag },
                    { "deliverychargeflag", Flag }, { "visited", Flag }, totalQty, { "linkman", Text },
                    { "phone", Text }, { "adr", Text }, { "startordertime", DateTime }, { "endordertime", DateTime },
                    { "shopno", Text }, { "buydate", Date }, { "invoiceno", Text }, { "carno", Text }, { "myno", Text },
                    { "priorityid", Integer }, { "serviceplanid", Integer }, { "serviceplanremark", Text } }),
            { { "billstate, billdate" }, { "billstate, empdate" }, { "billstate, startordertime" },
                { "billstate, endordertime" } }),
        goodsLines("ex_expressdetail", "expressdetailid", "expressid",
            { { "storeid", Integer }, { "goodsid", Integer }, { "qty", Amount, "NOT NULL DEFAULT 0" },
                { "referbilltype", Integer, "NOT NULL DEFAULT 0" }, { "referbillid", Integer, "NOT NULL DEFAULT 0" },
                { "outinflag", Flag } }),
        billLines("ex_expressmans", "expressmansid", "expressid", { { "staffid", Integer } }),

        // Return visits of deliveries (billtype 0), installations (1) and repairs (2), with their contents.
        billHead("vi_visit", "visitid",
            { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "referbillid", Integer, "NOT NULL DEFAULT 0" },
                { "visitmanid", Integer }, { "content", Text }, { "visittypeid", Integer }, { "linkman", Text },
                { "advice", Text, nullptr, Stored, 500 } }),
        billLines("vi_visitdetail", "visitdetailid", "visitid",
            { { "visitcontentid", Integer }, { "name", Text }, { "amt", Amount, "NOT NULL DEFAULT 0" } }),

        // Tasks: 0 in hand, 1 to audit, 2 audited. The customer (1 the temporary one) with the contact data typed for
        // the task (the lists search the phone), the time limit, and the handling history (newest note first), which
        // grows with every note.
        billHead("oa_jobdetail", "jobdetailid",
            { { "title", Text, nullptr, Stored, 100 }, { "content", Text, nullptr, Stored, 500 },
                { "handlerid", Integer }, { "enddate", Date }, { "jobtypeid", Integer }, { "customerid", Integer },
                { "linkman", Text }, { "phone", Text, nullptr, Searched }, { "adr", Text }, { "timelimit", Amount },
                { "result", Text, nullptr, Stored, 20000 } }),

        // Promotion visits: 0 open, 1 ended. Generated from the customers' visit plans: the plan day (billdate), the
        // rule that planned it (billtype: 0 by interval, 1 by day of the month, 2 by days without a sale), the
        // customer's contact; the visit itself once made: its date (enddate), form, result, content and remark.
        withLimitedRemark(
            withIndexes(billHead("pt_promotion", "promotionid",
                            { { "billtype", Integer, "NOT NULL DEFAULT 0" }, { "customerid", Integer },
                                { "linkman", Text }, { "phone", Text }, { "adr", Text }, { "startdate", Date },
                                { "enddate", Date }, { "promotiontypeid", Integer }, { "promotionresultid", Integer },
                                { "content", Text, nullptr, Stored, 500 } }),
                { { "customerid, billdate" }, { "billstate, billdate" } }),
            500),

        // Commission (billtype 0) and reward or penalty (1) lines of a sale (referbilltype 0), installation (1),
        // repair (2) or delivery (3), or of no bill (20); written by their own save. The staff commission list
        // deletes lines of no bill (the row procedure refuses any other).
        { "ac_dispatchdetail",
            {
                { "dispatchdetailid", Key },
                { "billtype", Integer, "NOT NULL DEFAULT 0" },
                { "referbilltype", Integer, "NOT NULL DEFAULT 0" },
                { "referbillid", Integer, "NOT NULL DEFAULT 0" },
                { "staffid", Integer },
                { "billdate", Date },
                { "roletypeid", Integer },
                { "amt", Amount, "NOT NULL DEFAULT 0" },
                { "remark", Text },
                { "opid", Integer, "NOT NULL DEFAULT 0" },
                { "billstate", Integer, "NOT NULL DEFAULT 0" },
                { "genflag", Flag },
            },
            // SQLite reads the pay totals' sums of a member's effective lines of a period, of each kind, from the last
            // index alone (PostgreSQL sums the period's lines in one pass).
            { { "referbilltype, referbillid" }, { "billdate" }, { "staffid, billdate" },
                { "staffid, billtype, billdate, billstate, amt", false, true } },
            nullptr, { .read = commissionLineReaders(), .remove = Grant::right({ QStringLiteral("2101505") }) } },
        // The effective commission lines (billstate 1) summed by member, kind and date, as the database writes
        // them: the pay totals of a period read these sums instead of every line. Read where the lines are.
        [] {
            static const KeptTotals effectiveLines { "ac_dispatchdetail", "staffid, billtype, billdate", "amt",
                "sumamt", "billstate", 1 };
            Table table { "ac_dispatchtotal",
                {
                    { "staffid", Integer },
                    { "billtype", Integer, "NOT NULL" },
                    { "billdate", Date },
                    { "sumamt", Amount, "NOT NULL DEFAULT 0" },
                    { "linecount", Integer, "NOT NULL DEFAULT 0" },
                },
                { { "staffid, billtype, billdate", true, true }, { "staffid, billtype, billdate", false, false, true },
                    { "billdate" } },
                nullptr, { .read = commissionLineReaders() } };
            table.totalsOf = &effectiveLines;
            return table;
        }(),
        // The lines of audited orders not ended that a sale and a purchase order may still take over, summed from
        // the orders' own counts as the database writes them: what 引用销售订单 opens with is counted from these.
        keptOpenOrderLines("ss_ordersaletotal", openSaleLines),
        keptOpenOrderLines("ss_orderpurchasetotal", openPurchaseLines),
        // The audited sales of each subsidy scheme whose subsidy is still open to claims after what returns took
        // back, counted with their subsidy as the database writes them: what a reconciliation's picker of sales
        // opens with is counted from these.
        [] {
            static const KeptTotals openSubsidy { "ss_sale", "saletype", "subsidyamt", "sumsubsidy", "billstate", 1,
                "%1.billtype = 0 AND %1.saletype IN (1, 2, 3) AND %1.subsidyamt > %1.returnsubsidy + %1.checkamt" };
            Table table { "ss_opensubsidytotal",
                {
                    { "saletype", Integer, "NOT NULL" },
                    { "sumsubsidy", Amount, "NOT NULL DEFAULT 0" },
                    { "linecount", Integer, "NOT NULL DEFAULT 0" },
                },
                { { "saletype", true, true }, { "saletype", false, false, true } }, nullptr,
                { .read = saleReaders() } };
            table.totalsOf = &openSubsidy;
            return table;
        }(),
    };
}

} // namespace SchemaDeclaration
