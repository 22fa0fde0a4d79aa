#pragma once

// The parts accountTables() and accountViews() are assembled from, one per business area, and the helpers the
// areas share.

#include "SchemaDeclaration.h"

// The name of an open item's kind (ac_counteract a), as the open-item views show it.
#define VELTRA_OPEN_ITEM_KIND_NAME                                                                                       \
    "CASE WHEN a.chargetype = 0 THEN '预付款' WHEN a.chargetype = 100 THEN '预收款' "                              \
    "WHEN a.chargetype = 1 THEN '采购退货' WHEN a.chargetype = 101 THEN '采购入库' "                             \
    "WHEN a.chargetype = 2 THEN '销售出库' WHEN a.chargetype = 102 THEN '销售退货' "                             \
    "WHEN a.chargetype = 3 THEN '家电下乡' WHEN a.chargetype = 4 THEN '以旧换新' "                               \
    "WHEN a.chargetype = 22 THEN '节能补贴' WHEN a.chargetype = 5 THEN '商场结算' "                              \
    "WHEN a.chargetype = 6 THEN '物流代收' WHEN a.chargetype = 105 THEN '物流费用' "                             \
    "WHEN a.chargetype = 7 THEN '安装保外' WHEN a.chargetype = 8 THEN '安装保内' "                               \
    "WHEN a.chargetype = 109 THEN '安装信息费' WHEN a.chargetype = 10 THEN '维修保外' "                         \
    "WHEN a.chargetype = 11 THEN '维修保内' WHEN a.chargetype = 112 THEN '维修信息费' "                         \
    "WHEN a.chargetype BETWEEN 13 AND 20 THEN '其它应收' WHEN a.chargetype BETWEEN 113 AND 120 THEN '其它应付' " \
    "WHEN a.chargetype = 21 THEN '废品核销' END"

namespace SchemaDeclaration {

// A list kept under rows of the rights vocabulary (AccountTables.cpp).
RelationAccess keptUnder(const QStringList &rows);
// Lookup lists whose rows are a name with a spell code and a use flag.
Table dictionary(const char *name, const char *key, RelationAccess access, std::vector<Column> more = {});
// Category trees kept flat.
Table category(const char *name, const char *key, RelationAccess access, std::vector<Column> more = {});

// Who reads the tables and views of each business through the generic reads (ReadGrants.cpp).
// Every logged-in operator: the directories and dictionaries that the pickers of every form read.
Grant lookupReaders();
Grant purchaseOrderReaders();
Grant purchaseReaders();
Grant salesOrderReaders();
Grant saleReaders();
Grant reconciliationReaders();
Grant deliveryReaders();
Grant installReaders();
Grant repairReaders();
// The goods, service, technician and work-log lines of deliveries, installations and repairs.
Grant workOrderLineReaders();
Grant visitReaders();
Grant commissionLineReaders();
// A stock bill's: the 浏览 rights of its entry and query forms.
Grant stockBillReaders(const QStringList &forms);
Grant cashReaders();
Grant offsetReaders();
Grant transferReaders();
Grant chargeReaders();
Grant rebateReaders();
Grant taskReaders();
Grant turnoverReaders();

// What the audited returns of the sale `sale` names took back of its subsidy, by the lines they quote.
#define VELTRA_RETURNED_SUBSIDY(sale)                                                                                  \
    "COALESCE((SELECT sum(r.subsidy) FROM ss_saledetail q JOIN ss_saledetail r ON r.referbilltype = 2 AND "            \
    "r.referbillid = q.saledetailid JOIN ss_sale h ON h.saleid = r.saleid WHERE q.saleid = " sale " AND "              \
    "h.billstate = 1 AND h.billtype = 1), 0)"

// The triggers that keep each sale's subsidy taken back by audited returns (ss_sale.returnsubsidy) as sales and their
// lines are written (SubsidyViews.cpp).
QStringList returnedSubsidyTriggers(SqlDialect dialect);

// The installation bills that quote the sales line `line` names, and its goods' flag: what each sales line keeps of
// them (ss_saledetail.installbills, goodsflag).
#define VELTRA_LINE_INSTALL_BILLS(line)                                                                                \
    "(SELECT count(*) FROM is_install aa WHERE aa.referbilltype = 1 AND aa.referbillid = " line ")"
#define VELTRA_LINE_GOODS_FLAG(goods) "(SELECT g.goodsflag FROM aa_goods g WHERE g.goodsid = " goods ")"

// The triggers that keep them as sales lines, installation bills and goods are written (SalesViews.cpp).
QStringList soldLineTriggers(SqlDialect dialect);

// The lines in use of the order `order` names whose quantity is more than their column `taken` (what sales or
// purchase orders took over): a count over them.
#define VELTRA_OPEN_ORDER_LINES(order, taken)                                                                          \
    "(SELECT count(*) FROM ss_orderdetail d WHERE d.orderid = " order " AND d.useflag = 0 AND d.qty > d." taken ")"

// The triggers that keep each order's counts of open lines (ss_order.saleopenlines, purchaseopenlines) as its lines
// are written (SalesViews.cpp).
QStringList openOrderLineTriggers(SqlDialect dialect);

// The lines in use (of the order lines table `lines`) of the order `order` names not yet all arrived: a count over
// them.
#define VELTRA_LINES_NOT_ARRIVED(lines, order)                                                                         \
    "(SELECT count(*) FROM " lines " d WHERE d.orderid = " order " AND d.useflag = 0 AND d.notqty > 0)"
// The key of the newest of them (0: none), which each purchase order keeps too (pp_order.newestnotarrivedline).
#define VELTRA_NEWEST_LINE_NOT_ARRIVED(lines, order)                                                                   \
    "(SELECT COALESCE(max(d.orderdetailid), 0) FROM " lines " d WHERE d.orderid = " order                              \
    " AND d.useflag = 0 AND d.notqty > 0)"

// What each head keeps of some of its lines in columns of its own: of each column, a select over the lines of the
// head whose key "%1" stands for (a count of them, say). Written again for the heads of the lines written (of their
// columns `lineColumns`, which the selects read) and for a head made again over the lines it left
// (keptHeadLinesTriggers, triggers named after `purpose`); a head is written only where a column changed.
struct KeptHeadLines
{
    const char *heads;
    const char *key; // the heads' key, which the lines name under the same name
    const char *lines;
    const char *lineColumns; // comma-separated
    std::vector<std::pair<const char *, const char *>> columns; // each column and its select
    const char *purpose;
};
QStringList keptHeadLinesTriggers(const KeptHeadLines &kept, SqlDialect dialect);

// The triggers that keep each purchase or sales order's count of them (pp_order.notarrivedlines,
// ss_order.notarrivedlines), and each purchase order's newest of them, as its lines are written (PurchaseViews.cpp).
QStringList purchaseLinesNotArrivedTriggers(SqlDialect dialect);
QStringList salesLinesNotArrivedTriggers(SqlDialect dialect);

// The lines of the in/out bill `bill` names: a count over them, which each bill keeps (st_inout.linecount), and the
// triggers that keep it and the newest line as the lines are written (DrawViews.cpp).
#define VELTRA_INOUT_LINES(bill) "(SELECT count(*) FROM st_inoutdetail d WHERE d.inoutid = " bill ")"
// The key of its newest line (0: none), which each bill keeps too (st_inout.newestline).
#define VELTRA_NEWEST_INOUT_LINE(bill)                                                                                 \
    "(SELECT COALESCE(max(d.inoutdetailid), 0) FROM st_inoutdetail d WHERE d.inoutid = " bill ")"
QStringList inoutLineTriggers(SqlDialect dialect);

// The lines of the shortage request `request` names not yet all quoted: a count over them, which each request keeps
// (st_shortstock.openlines), and the triggers that keep it and the newest such line as the lines are written
// (ShortageViews.cpp).
#define VELTRA_OPEN_SHORTAGE_LINES(request)                                                                            \
    "(SELECT count(*) FROM st_shortstockdetail d WHERE d.shortstockid = " request " AND d.qty > d.referqty)"
// The key of its newest such line (0: none), which each request keeps too (st_shortstock.newestopenline).
#define VELTRA_NEWEST_OPEN_SHORTAGE_LINE(request)                                                                      \
    "(SELECT COALESCE(max(d.shortstockdetailid), 0) FROM st_shortstockdetail d WHERE d.shortstockid = " request        \
    " AND d.qty > d.referqty)"
QStringList shortageOpenLineTriggers(SqlDialect dialect);

// SystemTables.cpp
std::vector<Table> settingTables();
std::vector<Table> rightsTables();
std::vector<Table> userSettingTables();
std::vector<View> systemViews();

// BaseDataTables.cpp
std::vector<Table> staffAndPartnerTables();
std::vector<Table> dictionaryTables();
std::vector<Table> goodsTables();
std::vector<View> baseDataViews();

// OfficeTables.cpp
std::vector<Table> storedFileTables();
std::vector<Table> officeTables();
std::vector<View> sharedDocumentViews();
std::vector<View> messageViews();

// TelephoneTables.cpp
std::vector<Table> telephoneTables();
std::vector<View> telephoneViews();

// WorkOrderTables.cpp
std::vector<Table> workOrderTables();
// The installations or repairs (key `installid` or `repairid`) an operator reads.
RowScope workOrderScope(const char *key);

// CustomerViews.cpp
std::vector<View> customerViews();

// GoodsViews.cpp
std::vector<View> goodsViews();
// PartnerTables.cpp
std::vector<Table> partnerTables();
std::vector<View> partnerViews();
// RoadSubsidyTables.cpp
std::vector<Table> roadSubsidyTables();
std::vector<View> roadSubsidyViews();

// CommissionViews.cpp
std::vector<View> commissionViews();

// PromotionViews.cpp
std::vector<View> promotionViews();

// StaffViews.cpp
std::vector<View> staffViews();

// WorkOrderViews.cpp
std::vector<View> workOrderViews();
// WorkBillViews.cpp
std::vector<View> workBillViews();
// WorkBillCounts.cpp
std::vector<Table> workBillCountTables();
// WorkOrderTrigramCounts.cpp
std::vector<Table> workOrderTrigramCountTables();

// DeliveryViews.cpp
std::vector<View> deliveryViews();

// SalesViews.cpp
std::vector<View> salesViews();

// SubsidyViews.cpp
std::vector<View> subsidyViews();
// The turnover reports' bills of the four businesses (TurnoverViews.cpp).
std::vector<View> turnoverViews();

// StockViews.cpp
std::vector<View> stockViews();

// DrawViews.cpp
std::vector<View> drawViews();
// A stock bill head's own columns followed by the names and codes of its department, salesman, maker and auditor.
std::vector<Column> stockBillHeadColumns(std::vector<Column> own);

// AdjustViews.cpp
std::vector<View> adjustViews();

// ShortageViews.cpp
std::vector<View> shortageViews();

// ReminderViews.cpp
std::vector<View> reminderViews();

// SerialViews.cpp
std::vector<View> serialViews();

// PurchaseViews.cpp
std::vector<View> purchaseViews();

// MoneyViews.cpp
std::vector<View> moneyViews();

// TransferMoneyViews.cpp
std::vector<View> transferMoneyViews();

// OffsetViews.cpp
std::vector<View> offsetViews();
// RebateViews.cpp
std::vector<View> rebateViews();
// CashViews.cpp
std::vector<View> cashViews();
// MoneyReportViews.cpp
std::vector<View> moneyReportViews();

} // namespace SchemaDeclaration
