#include "SchemaDeclaration.h"

// The stock ledger: the movements of goods per store, the stock they keep and the figures derived from it. Written only
// by the posting procedures; the generic row methods read them.

namespace SchemaDeclaration {

namespace {
using enum Kind;
} // namespace

std::vector<Table> stockLedgerTables()
{
    return {
        // One row per posted movement of one goods item in one store, in posting order. A revaluation has no store
        // and no quantity. The stock bill that posted it is referbilltype (1-7 in/out bills by their source, 8
        // transfer, 9 stock-taking, 10 draw, 11 waste write-off, 12 cost adjustment), referbillid and
        // referdetailid; the goods' cost before and after the row let a reversal restore it.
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
            { { "goodsid, storeid" }, { "referbilltype, referbillid" }, { "storeid" }, { "billdate" } } },
    };
}

namespace {
// The stock of a goods item (alias a) over its good (0) or waste (1) stores.
#define VELTRA_STOCK_OF_KIND(kind)                                                                                     \
    "coalesce((SELECT sum(p.stock) FROM aa_partstore p JOIN aa_store st ON st.storeid = p.storeid "                    \
    "WHERE p.goodsid = a.goodsid AND st.typeflag1 = " #kind "), 0)"

constexpr const char *totalStockColumns
    = "SELECT a.goodsid, a.tablecode, a.providerno, a.name, a.namecode, a.producingarea, a.goodsmodal, a.goodstypeid, "
      "t.levelcode, a.unitid, u.name, u.namecode, a.brandid, b.name, b.namecode, a.barcode, a.remark, a.useflag, "
      "a.goodsflag, a.losestock, a.costprice, " VELTRA_STOCK_OF_KIND(0) ", " VELTRA_STOCK_OF_KIND(1) ", ";
constexpr const char *totalStockSources
    = ", (SELECT d.newprice FROM pp_purchasedetail d JOIN pp_purchase h ON h.purchaseid = d.purchaseid "
      "WHERE d.goodsid = a.goodsid AND h.billstate = 1 AND h.billtype = 0 "
      "ORDER BY h.empdate DESC, d.purchasedetailid DESC LIMIT 1), "
      "coalesce((SELECT sum(d.notqty) FROM pp_orderdetail d JOIN pp_order h ON h.orderid = d.orderid "
      "WHERE d.goodsid = a.goodsid AND h.billstate = 1 AND h.endflag = 0 AND d.useflag = 0), 0) "
      "+ coalesce((SELECT sum(d.qty - d.outinqty) FROM pp_purchasedetail d JOIN pp_purchase h "
      "ON h.purchaseid = d.purchaseid WHERE d.goodsid = a.goodsid AND h.billstate = 1 AND h.billtype = 0 "
      "AND d.pull = 1), 0), "
      "a.tablecode_sortkey, a.name_sortkey "
      "FROM aa_goods a LEFT JOIN aa_goodstype t ON t.goodstypeid = a.goodstypeid "
      "LEFT JOIN aa_unit u ON u.unitid = a.unitid LEFT JOIN aa_brand b ON b.brandid = a.brandid";

// The value of the good stock: good stock times cost, rounded to four decimals.
const std::string totalStockPostgres
    = std::string(totalStockColumns) + "round(" VELTRA_STOCK_OF_KIND(0) " * a.costprice, 4)" + totalStockSources;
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
constexpr const char *partStockSources
    = " FROM aa_partstore p JOIN aa_goods a ON a.goodsid = p.goodsid JOIN aa_store st ON st.storeid = p.storeid "
      "LEFT JOIN aa_goodstype t ON t.goodstypeid = a.goodstypeid LEFT JOIN aa_unit u ON u.unitid = a.unitid "
      "LEFT JOIN aa_brand b ON b.brandid = a.brandid";
const std::string partStockPostgres = std::string(partStockColumns)
    + "CASE WHEN st.typeflag1 = 0 THEN round(p.stock * a.costprice, 4) ELSE 0 END" + partStockSources;
const std::string partStockSqlite = std::string(partStockColumns)
    + "CASE WHEN st.typeflag1 = 0 THEN (p.stock * a.costprice + CASE WHEN p.stock * a.costprice < 0 THEN -5000 "
      "ELSE 5000 END) / 10000 ELSE 0 END"
    + partStockSources;
} // namespace

std::vector<View> stockLedgerViews()
{
    return {
        // Stock of every goods item: good and waste stock over all stores, the value of the good stock, the newest
        // purchase price and the quantity in transit (open purchase-order lines and received lines still to be
        // pulled in).
        { "v_st_totalstock",
            {
                { "goodsid", Integer, "NOT NULL" },
                { "tablecode", Text, nullptr, Ordered },
                { "providerno", Text },
                { "name", Text, "NOT NULL", Ordered },
                { "namecode", Text },
                { "producingarea", Text },
                { "goodsmodal", Text },
                { "goodstypeid", Integer },
                { "levelcode", Text },
                { "unitid", Integer },
                { "by_goodsunit", Text },
                { "by_unitcode", Text },
                { "brandid", Integer },
                { "by_goodsbrand", Text },
                { "by_brandcode", Text },
                { "barcode", Text },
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
            },
            totalStockPostgres.c_str(), Grant::anyone(), totalStockSqlite.c_str() },
        // Stock of a goods item in one store, with its limits and the value of good stock.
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
            },
            partStockPostgres.c_str(), Grant::anyone(), partStockSqlite.c_str() },
        // The stores that keep a goods item (the goods editor's places), with the stock there.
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
            },
            "SELECT p.partstoreid, p.goodsid, p.storeid, st.name, "
            "CASE st.typeflag1 WHEN 1 THEN '废品' ELSE '良品' END, "
            "CASE st.typeflag2 WHEN 1 THEN '员工库' ELSE '公司库' END, p.stock, p.maxstock, p.minstock "
            "FROM aa_partstore p JOIN aa_store st ON st.storeid = p.storeid" },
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
            "LEFT JOIN aa_staff em ON em.staffid = a.empid" },
    };
}

} // namespace SchemaDeclaration
