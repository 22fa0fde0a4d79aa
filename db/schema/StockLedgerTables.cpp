#include "AccountTableParts.h"
#include "HeldStock.h"

// The stock ledger: the movements of goods per store, the stock they keep and the figures derived from it. Written only
// by the posting procedures; the generic row methods read them.

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

namespace {
using enum Kind;

// The ledger is read by the stock reports that list it: 库存汇总表, 入库汇总表, 入库明细表, 出库汇总表, 出库明细表,
// 领用汇总表 and 产品对帐表, and the total stock view's movements of a goods item (总库存).
Grant stockLedgerReaders()
{
    return Grant::right({ u"2204202"_s, u"2204302"_s, u"2204402"_s, u"2204502"_s, u"2204602"_s, u"2204702"_s,
        u"2205802"_s, u"1900102"_s });
}
} // namespace

std::vector<Table> stockLedgerTables()
{
    return {
        // One row per posted movement of one goods item in one store, in posting order. A revaluation has no store
        // and no quantity. The stock bill that posted it is referbilltype (1-7 in/out bills by their source, 8
        // transfer, 9 stock-taking, 10 draw, 11 waste write-off, 12 cost adjustment), referbillid and
        // referdetailid; the goods' cost before and after the row: a reversal values the goods' later rows again from
        // the cost its first row found, in posting order (goodsid, stockflowid).
        { "st_stockflow",
            {
                { "stockflowid", Key },
                { "inoutflag", Integer, "NOT NULL DEFAULT 0" }, // 0 in, 1 out
                { "billtype", Text, "NOT NULL" }, // the movement's name
                { "typeflag1", Integer, "NOT NULL DEFAULT 0" },
                { "storeid", Integer, "REFERENCES aa_store (storeid)" },
                { "goodsid", Integer, "NOT NULL REFERENCES aa_goods (goodsid)" },
                { "qty", Amount, "NOT NULL DEFAULT 0" },
                { "price", Amount, "NOT NULL DEFAULT 0" },
                { "amt", Amount, "NOT NULL DEFAULT 0" },
                { "costbefore", Amount, "NOT NULL DEFAULT 0" },
                { "costafter", Amount, "NOT NULL DEFAULT 0" },
                { "chargeflag", Integer },
                { "billdate", Date },
                { "empdate", DateTime },
                { "departmentid", Integer },
                { "salesmanid", Integer },
                { "opid", Integer },
                { "empid", Integer },
                { "referbilltype", Integer, "NOT NULL" },
                { "referbillid", Integer, "NOT NULL" },
                { "referdetailid", Integer },
                { "billcode", Text },
                { "referbillcode", Text },
            },
            // The stock summary reads a goods item's rows of good or waste stock up to a day from its own index alone,
            // or the rows from a day on by either date.
            { { "goodsid, storeid" }, { "goodsid, stockflowid" }, { "referbilltype, referbillid" }, { "storeid" },
                { "billdate" }, { "empdate" }, { "goodsid, typeflag1, billdate, inoutflag, qty, amt" } },
            nullptr, { .read = stockLedgerReaders() } },
        // The ledger's quantities and amounts summed by goods item, store, property, direction and movement, as the
        // database writes the rows: the stock summary of a late period reads these sums and takes off the rows from
        // its first day on, instead of reading every row before it. Read where the ledger is.
        [] {
            static const KeptTotals ledgerRows { "st_stockflow", "goodsid, storeid, typeflag1, inoutflag, billtype",
                "qty, amt", "sumqty, sumamt" };
            Table table { "st_stockflowtotal",
                {
                    { "goodsid", Integer, "NOT NULL" },
                    { "storeid", Integer },
                    { "typeflag1", Integer, "NOT NULL" },
                    { "inoutflag", Integer, "NOT NULL" },
                    { "billtype", Text, "NOT NULL" },
                    { "sumqty", Amount, "NOT NULL DEFAULT 0" },
                    { "sumamt", Amount, "NOT NULL DEFAULT 0" },
                    { "linecount", Integer, "NOT NULL DEFAULT 0" },
                },
                { { "goodsid, storeid, typeflag1, inoutflag, billtype", true, true },
                    { "goodsid, storeid, typeflag1, inoutflag, billtype", false, false, true } },
                nullptr, { .read = stockLedgerReaders() } };
            table.totalsOf = &ledgerRows;
            return table;
        }(),
        // The ledger's receipts and issues, quantity and amount, summed by goods item, store, property and the
        // quarter of each date (its first day; '' for a row without the date): the stock summary of an early period
        // reads whole quarters here, and only the rest of the quarter from the ledger. Quarters, not months, and
        // not by movement: a goods item moved about once a month would have as many monthly sums as rows.
        [] {
#define VELTRA_QUARTER_OF(date)                                                                                        \
    "coalesce(substr(%1." date ", 1, 5) || CASE WHEN substr(%1." date ", 6, 2) < '04' THEN '01' WHEN "                 \
    "substr(%1." date ", 6, 2) < '07' THEN '04' WHEN substr(%1." date ", 6, 2) < '10' THEN '07' ELSE '10' END || "     \
    "'-01', '')"
            static const KeptTotals ledgerQuarters { .source = "st_stockflow",
                .keys = "goodsid, storeid, typeflag1, billquarter, auditquarter",
                .summed = nullptr,
                .sum = "inqty, inamt, outqty, outamt",
                .keyValues = "%1.goodsid; %1.storeid; %1.typeflag1; " VELTRA_QUARTER_OF(
                    "billdate") "; " VELTRA_QUARTER_OF("empdate"),
                .summedValues = "CASE %1.inoutflag WHEN 0 THEN %1.qty ELSE 0 END; CASE %1.inoutflag WHEN 0 THEN %1.amt "
                                "ELSE 0 END; CASE %1.inoutflag WHEN 0 THEN 0 ELSE %1.qty END; CASE %1.inoutflag WHEN 0 "
                                "THEN 0 ELSE %1.amt END" };
#undef VELTRA_QUARTER_OF
            Table table { "st_stockflowquarter",
                {
                    { "goodsid", Integer, "NOT NULL" },
                    { "storeid", Integer },
                    { "typeflag1", Integer, "NOT NULL" },
                    { "billquarter", Text, "NOT NULL" },
                    { "auditquarter", Text, "NOT NULL" },
                    { "inqty", Amount, "NOT NULL DEFAULT 0" },
                    { "inamt", Amount, "NOT NULL DEFAULT 0" },
                    { "outqty", Amount, "NOT NULL DEFAULT 0" },
                    { "outamt", Amount, "NOT NULL DEFAULT 0" },
                    { "linecount", Integer, "NOT NULL DEFAULT 0" },
                },
                // On PostgreSQL a goods item's few sums are found by the goods and quarters (the whole key would
                // make too long a name).
                { { "goodsid, storeid, typeflag1, billquarter, auditquarter", true, true },
                    { "goodsid, billquarter, auditquarter", false, false, true } },
                nullptr, { .read = stockLedgerReaders() } };
            table.totalsOf = &ledgerQuarters;
            return table;
        }(),
    };
}

namespace {
// Every occupying line: kind, bill, kind name, bill code, goods, store, quantity, bill date.
std::string occupiedLines()
{
    std::string select;
    for (const BillLines &o : occupyingLines()) {
        if (!select.empty())
            select += " UNION ALL ";
        select += "SELECT " + std::to_string(o.kind) + " AS kind, " + o.bill() + " AS billid, '" + o.name
            + "' AS kindname, h.billcode AS billcode, d.goodsid AS goodsid, " + o.store + " AS storeid, " + o.quantity
            + " AS qty, " + o.billDate + " AS billdate FROM " + o.sources() + " WHERE " + o.condition;
    }
    return select;
}

// What the open bills hold of the goods.
std::string usedStock(const char *goods, const char *store = nullptr)
{
    return sumOfKinds(occupyingLines(), goods, store);
}

// What is on its way in: open lines of audited purchase orders that are not terminated (kind 1) and received lines
// still to be pulled in (kind 2). The stock views sum them and the detail view lists them, from these definitions.
const BillLines inTransitLines[] = {
    { 1, "采购订单", "pp_orderdetail", "orderdetailid", "pp_order", "orderid",
        "h.billstate = 1 AND h.endflag = 0 AND d.useflag = 0 AND d.notqty <> 0", "d.notqty", "NULL" },
    { 2, "采购入库", "pp_purchasedetail", "purchasedetailid", "pp_purchase", "purchaseid",
        "h.billstate = 1 AND h.billtype = 0 AND d.pull = 1 AND d.qty <> d.outinqty", "d.qty - d.outinqty",
        "d.storeid" },
};

// Every line in transit: kind, bill, kind name, bill code, expected arrival (orders only), goods, quantity.
std::string inTransitDetail()
{
    std::string select;
    for (const BillLines &o : inTransitLines) {
        if (!select.empty())
            select += " UNION ALL ";
        select += "SELECT " + std::to_string(o.kind) + ", " + o.bill() + ", '" + o.name + "', h.billcode, "
            + (o.kind == 1 ? "h.revdate" : "NULL") + ", d.goodsid, g.tablecode, g.name, g.goodsmodal, u.name, "
            + o.quantity + ", h.billdate FROM " + o.sources()
            + " LEFT JOIN aa_goods g ON g.goodsid = d.goodsid LEFT JOIN aa_unit u ON u.unitid = g.unitid WHERE "
            + o.condition;
    }
    return select;
}
const std::string orderQtyDetail = inTransitDetail();

// The columns of a detail view of bill lines: the bill's kind, id, kind name and code, the view's own columns, then
// the goods' code, name, model and unit, the quantity and the bill's date.
std::vector<Column> billLineColumns(std::vector<Column> own)
{
    std::vector<Column> columns { { "by_referbilltype", Kind::Integer, "NOT NULL" },
        { "by_referbillid", Kind::Integer, "NOT NULL" }, { "by_billtype", Kind::Text }, { "billcode", Kind::Text } };
    columns.insert(columns.end(), own.begin(), own.end());
    for (const char *name : { "by_goodsno", "by_goodsname", "by_goodsmodal", "by_goodsunit" })
        columns.push_back({ name, Kind::Text });
    columns.push_back({ "qty", Kind::Amount });
    columns.push_back({ "by_billdate", Kind::Date });
    return columns;
}

const std::string occupiedDetail = "SELECT o.kind, o.billid, o.kindname, o.billcode, o.goodsid, o.storeid, st.name, "
                                   "g.tablecode, g.name, g.goodsmodal, u.name, o.qty, o.billdate FROM ("
    + occupiedLines()
    + ") o LEFT JOIN aa_goods g ON g.goodsid = o.goodsid LEFT JOIN aa_unit u ON u.unitid = g.unitid "
      "LEFT JOIN aa_store st ON st.storeid = o.storeid";

// The stock of a goods item (alias a) over its good (0) or waste (1) stores.
#define VELTRA_STOCK_OF_KIND(kind)                                                                                     \
    "coalesce((SELECT sum(p.stock) FROM aa_partstore p JOIN aa_store st ON st.storeid = p.storeid "                    \
    "WHERE p.goodsid = a.goodsid AND st.typeflag1 = " #kind "), 0)"

constexpr const char *totalStockColumns
    = "SELECT a.goodsid, a.tablecode, a.providerno, a.name, a.namecode, a.producingarea, a.goodsmodal, a.goodstypeid, "
      "t.levelcode, a.unitid, u.name, u.namecode, a.brandid, b.name, b.namecode, a.barcode, a.remark, a.useflag, "
      "a.goodsflag, a.losestock, a.costprice, " VELTRA_STOCK_OF_KIND(0) ", " VELTRA_STOCK_OF_KIND(1) ", ";
const std::string totalStockSources
    = ", (SELECT d.newprice FROM pp_purchasedetail d JOIN pp_purchase h ON h.purchaseid = d.purchaseid "
      "WHERE d.goodsid = a.goodsid AND h.billstate = 1 AND h.billtype = 0 "
      "ORDER BY h.empdate DESC, d.purchasedetailid DESC LIMIT 1), "
    + sumOfKinds(inTransitLines, "a.goodsid") + ", " + usedStock("a.goodsid")
    + ", a.pprice, a.sprice, a.highprice, a.lowprice, a.lprice1, a.lprice2, a.lprice3, a.lprice4, a.lprice5, "
      "a.providerprice, a.expressprice1, a.expressprice2, a.highsubsidy, a.highchange, a.infoamount, a.truckageprice, "
      "a.costprice, a.tablecode_sortkey, a.name_sortkey "
      "FROM aa_goods a LEFT JOIN aa_goodstype t ON t.goodstypeid = a.goodstypeid "
      "LEFT JOIN aa_unit u ON u.unitid = a.unitid LEFT JOIN aa_brand b ON b.brandid = a.brandid";

// The value of the good stock: good stock times cost, rounded to four decimals.
const std::string totalStockPostgres
    = totalStockColumns + std::string("round(" VELTRA_STOCK_OF_KIND(0) " * a.costprice, 4)") + totalStockSources;
// Units of 10^-4 on SQLite: the product counts 10^-8 and is rounded half away from zero.
const std::string totalStockSqlite = std::string(totalStockColumns)
    + "(" VELTRA_STOCK_OF_KIND(0) " * a.costprice + CASE WHEN a.costprice < 0 THEN -5000 ELSE 5000 END * CASE "
                                  "WHEN " VELTRA_STOCK_OF_KIND(0) " < 0 THEN -1 ELSE 1 END) / 10000"
    + totalStockSources;
#undef VELTRA_STOCK_OF_KIND

constexpr const char *partStockColumns
    = "SELECT p.partstoreid, p.goodsid, p.storeid, st.name, st.typeflag1, st.typeflag2, p.stock, p.maxstock, "
      "p.minstock, t.levelcode, a.tablecode, a.providerno, a.name, a.namecode, a.producingarea, a.goodsmodal, "
      "u.name, u.namecode, b.name, b.namecode, a.barcode, a.remark, a.costprice, ";
constexpr const char *partStockFrom
    = " FROM aa_partstore p JOIN aa_goods a ON a.goodsid = p.goodsid JOIN aa_store st ON st.storeid = p.storeid "
      "LEFT JOIN aa_goodstype t ON t.goodstypeid = a.goodstypeid LEFT JOIN aa_unit u ON u.unitid = a.unitid "
      "LEFT JOIN aa_brand b ON b.brandid = a.brandid";
const std::string partStockSources = ", " + heldStockIn("p.goodsid", "p.storeid") + partStockFrom;
// The goods of one store as the store-bound goods picker lists them: the stock there and the goods' cost price.
const std::string partStockPicked = std::string("SELECT p.partstoreid, p.goodsid, p.storeid, p.stock, t.levelcode, "
                                                "a.tablecode, a.name, a.namecode, a.providerno, a.producingarea, "
                                                "a.goodsmodal, u.name, a.barcode, a.costprice")
    + partStockFrom;
const std::string partStockPostgres = std::string(partStockColumns)
    + "CASE WHEN st.typeflag1 = 0 THEN round(p.stock * a.costprice, 4) ELSE 0 END" + partStockSources;
const std::string partStockSqlite = std::string(partStockColumns)
    + "CASE WHEN st.typeflag1 = 0 THEN (p.stock * a.costprice + CASE WHEN p.stock * a.costprice < 0 THEN -5000 "
      "ELSE 5000 END) / 10000 ELSE 0 END"
    + partStockSources;
const std::string partStoreList = "SELECT p.partstoreid, p.goodsid, p.storeid, st.name, "
                                  "CASE st.typeflag1 WHEN 1 THEN '废品' ELSE '良品' END, "
                                  "CASE st.typeflag2 WHEN 1 THEN '员工库' ELSE '公司库' END, p.stock, p.maxstock, "
                                  "p.minstock, "
    + usedStock("p.goodsid", "p.storeid") + " FROM aa_partstore p JOIN aa_store st ON st.storeid = p.storeid";
} // namespace

std::vector<View> stockLedgerViews()
{
    return {
        // Stock of every goods item: good and waste stock over all stores, the value of the good stock, the newest
        // purchase price, the quantity in transit (open purchase-order lines and received lines still to be
        // pulled in) and the stock open bills hold back. One row per goods item: a search of its goods fields finds
        // them through the goods' search postings.
        { "v_st_totalstock",
            {
                { "goodsid", Integer, "NOT NULL" },
                { "tablecode", Text, nullptr, Ordered | Searched },
                { "providerno", Text, nullptr, Searched },
                { "name", Text, "NOT NULL", Ordered | Searched },
                { "namecode", Text, nullptr, Searched },
                { "producingarea", Text, nullptr, Searched },
                { "goodsmodal", Text, nullptr, Searched },
                { "goodstypeid", Integer },
                { "levelcode", Text },
                { "unitid", Integer },
                { "by_goodsunit", Text },
                { "by_unitcode", Text },
                { "brandid", Integer },
                { "by_goodsbrand", Text },
                { "by_brandcode", Text },
                { "barcode", Text, nullptr, Searched },
                { "remark", Text },
                { "useflag", Flag },
                { "goodsflag", Integer },
                { "losestock", Flag },
                { "by_costprice", Amount },
                { "goodstock", Amount },
                { "wastestock", Amount },
                { "by_stockamt", Amount },
                { "by_newprice", Amount },
                { "by_orderstock", Amount },
                { "by_usedstock", Amount },
                // The named prices, for the price lookup of the bill lines.
                { "pprice", Amount },
                { "sprice", Amount },
                { "highprice", Amount },
                { "lowprice", Amount },
                { "lprice1", Amount },
                { "lprice2", Amount },
                { "lprice3", Amount },
                { "lprice4", Amount },
                { "lprice5", Amount },
                { "providerprice", Amount },
                { "expressprice1", Amount },
                { "expressprice2", Amount },
                { "highsubsidy", Amount },
                { "highchange", Amount },
                { "infoamount", Amount },
                { "truckageprice", Amount },
                { "costprice", Amount },
            },
            totalStockPostgres.c_str(), lookupReaders(), totalStockSqlite.c_str(), {}, {}, "aa_goods" },
        // Stock of a goods item in one store, with its limits, the value of good stock and what open bills hold
        // back there.
        { "v_st_partstock",
            {
                { "partstoreid", Integer, "NOT NULL" },
                { "goodsid", Integer, "NOT NULL" },
                { "storeid", Integer, "NOT NULL" },
                { "by_store", Text },
                { "by_typeflag1", Integer },
                { "by_typeflag2", Integer },
                { "stock", Amount },
                { "maxstock", Amount },
                { "minstock", Amount },
                { "levelcode", Text },
                { "by_goodsno", Text },
                { "providerno", Text },
                { "by_goodsname", Text },
                { "by_namecode", Text },
                { "producingarea", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "by_unitcode", Text },
                { "by_goodsbrand", Text },
                { "by_brandcode", Text },
                { "barcode", Text },
                { "remark", Text },
                { "by_costprice", Amount },
                { "by_stockamt", Amount },
                { "by_usedstock", Amount },
            },
            partStockPostgres.c_str(), lookupReaders(), partStockSqlite.c_str() },
        // The rows of v_st_partstock (each place names a goods item and a store that exist) with their stock and
        // limits alone: the stock reminders count them from the limits' indexes.
        { "v_st_partstore_limits",
            {
                { "partstoreid", Integer, "NOT NULL" },
                { "goodsid", Integer, "NOT NULL" },
                { "storeid", Integer, "NOT NULL" },
                { "stock", Amount },
                { "maxstock", Amount },
                { "minstock", Amount },
            },
            "SELECT p.partstoreid, p.goodsid, p.storeid, p.stock, p.maxstock, p.minstock FROM aa_partstore p",
            lookupReaders() },
        { "v_aa_partstore_stock1",
            {
                { "partstoreid", Integer, "NOT NULL" },
                { "goodsid", Integer, "NOT NULL" },
                { "storeid", Integer, "NOT NULL" },
                { "stock", Amount },
                { "levelcode", Text },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_namecode", Text },
                { "by_providerno", Text },
                { "producingarea", Text },
                { "by_goodsmodal", Text },
                { "by_goodsunit", Text },
                { "barcode", Text },
                { "by_costprice", Amount },
            },
            partStockPicked.c_str(), lookupReaders() },
        // The stores that keep a goods item (the goods editor's places), with the stock there and what open bills
        // hold back of it.
        { "v_aa_partstorelist",
            {
                { "partstoreid", Integer, "NOT NULL" },
                { "goodsid", Integer, "NOT NULL" },
                { "storeid", Integer, "NOT NULL" },
                { "by_store", Text },
                { "by_typeflag1", Text },
                { "by_typeflag2", Text },
                { "stock", Amount },
                { "maxstock", Amount },
                { "minstock", Amount },
                { "by_usedstock", Amount },
            },
            partStoreList.c_str(), lookupReaders() },
        // The open bills and work orders that hold stock back, one row per line: the kind of bill (1 purchase
        // return, 2 sales order, 3 sales issue, 4 out bill, 5 transfer, 6 stock-taking, 7 waste write-off, 8 draw,
        // 9 installation, 10 repair, 11 delivery), the bill, the goods, the store and the quantity held. 总库存 and
        // 分仓库存 show it; the figures alone (by_usedstock) are every operator's.
        { "v_st_usestockdetail2",
            billLineColumns({ { "goodsid", Integer }, { "storeid", Integer }, { "by_store", Text } }),
            occupiedDetail.c_str(), stockBillReaders({ u"1900102"_s, u"1900202"_s }) },
        // The lines in transit, one row per line: the kind (1 purchase order, 2 purchase receipt to be pulled in),
        // the bill, its expected arrival, the goods and the quantity still to come in.
        { "v_st_orderqtydetail", billLineColumns({ { "by_revdate", Date }, { "goodsid", Integer } }),
            orderQtyDetail.c_str(), purchaseOrderReaders() },
        // The ledger with the names its reports show.
        { "v_re_stockflow",
            {
                { "stockflowid", Integer, "NOT NULL" },
                { "inoutflag", Integer },
                { "by_inoutflag", Text },
                { "billtype", Text },
                { "typeflag1", Integer },
                { "storeid", Integer },
                { "by_store", Text },
                { "goodsid", Integer, "NOT NULL" },
                { "by_goodsno", Text },
                { "by_goodsname", Text },
                { "by_goodsmodal", Text },
                { "qty", Amount },
                { "price", Amount },
                { "amt", Amount },
                { "costafter", Amount },
                { "chargeflag", Integer },
                { "billdate", Date },
                { "empdate", DateTime },
                { "departmentid", Integer },
                { "by_department", Text },
                { "salesmanid", Integer },
                { "by_salesman", Text },
                { "opid", Integer },
                { "by_op", Text },
                { "empid", Integer },
                { "by_emp", Text },
                { "referbilltype", Integer },
                { "referbillid", Integer },
                { "referdetailid", Integer },
                { "by_referbilltype", Integer },
                { "by_referbillid", Integer },
                { "billcode", Text },
                { "referbillcode", Text },
            },
            "SELECT a.stockflowid, a.inoutflag, CASE a.inoutflag WHEN 0 THEN '入库' ELSE '出库' END, a.billtype, "
            "a.typeflag1, a.storeid, st.name, a.goodsid, g.tablecode, g.name, g.goodsmodal, a.qty, a.price, a.amt, "
            "a.costafter, a.chargeflag, a.billdate, a.empdate, a.departmentid, d.name, a.salesmanid, sm.name, a.opid, "
            "op.name, a.empid, em.name, a.referbilltype, a.referbillid, a.referdetailid, a.referbilltype, "
            "a.referbillid, a.billcode, a.referbillcode "
            "FROM st_stockflow a JOIN aa_goods g ON g.goodsid = a.goodsid "
            "LEFT JOIN aa_store st ON st.storeid = a.storeid "
            "LEFT JOIN aa_department d ON d.departmentid = a.departmentid "
            "LEFT JOIN aa_staff sm ON sm.staffid = a.salesmanid LEFT JOIN aa_staff op ON op.staffid = a.opid "
            "LEFT JOIN aa_staff em ON em.staffid = a.empid",
            stockLedgerReaders() },
    };
}

} // namespace SchemaDeclaration
