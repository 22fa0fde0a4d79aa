/*
 * Compares what the postings left behind in a database (totals, counters, generated bills and
 * rows) with the rows they are derived from. Two shapes of check recur: a query that selects only
 * broken rows, so that one returned row is already the fault, and a query that returns the kept
 * and the recomputed value side by side for a C++ loop to compare. Each function stops at its
 * first mismatch and returns a text with the ids and numbers needed to find it. The functions only
 * read and share no changing state, so a test may call them in any order, once the postings it
 * wants judged are done.
 */
#include "PostingInvariants.h"

#include "AccountSchema.h"
#include "Money.h"
#include "SqlFragmentTranslator.h"

using namespace Qt::Literals::StringLiterals;

// Two checks in turn: the places first, where the query itself filters for the faults, then the
// bills, where the loop decides. A fault among the places hides the bills until it is gone.
QString ledgerFaults(Database &set)
{
    // The ledger is summed by direction: 10 in (inoutflag 0) and 3 out give 7, which p.stock must
    // equal. The LEFT JOIN with coalesce makes a place without ledger rows compare with 0 instead
    // of dropping out. The second condition is needed on its own: a stock of -2 with a ledger of
    // -2 agrees, yet is a fault. The quantities are declared as amounts because they are read as
    // Money below.
    const DataSet stock = set.select(
        u"SELECT p.goodsid, p.storeid, p.stock, coalesce(f.qty, 0) FROM aa_partstore p LEFT JOIN "
        "(SELECT goodsid, storeid, sum(CASE WHEN inoutflag = 0 THEN qty ELSE -qty END) AS qty FROM st_stockflow "
        "WHERE storeid IS NOT NULL GROUP BY goodsid, storeid) f ON f.goodsid = p.goodsid AND f.storeid = p.storeid "
        "WHERE p.stock <> coalesce(f.qty, 0) OR p.stock < 0"_s,
        {}, { {}, {}, ResultColumn::amount(), ResultColumn::amount() });
    // Without an ORDER BY it is not fixed which of several bad places comes first; the text names
    // just one of them.
    if (!stock.isEmpty())
        return u"goods %1 in store %2: stock %3, ledger %4"_s.arg(stock.value(0, 0).toString(),
            stock.value(0, 1).toString(), stock.value(0, 2).value<Money>().toString(),
            stock.value(0, 3).value<Money>().toString());
    // The two referbilltype columns count different things: 0 in st_inout selects the hand-made
    // bills, while 1 in st_stockflow marks the ledger rows such a bill posts. Bills generated by a
    // sale carry 2 or 3 in st_inout and are left to salesFaults().
    const DataSet bills = set.select(
        u"SELECT h.inoutid, h.billstate, (SELECT count(*) FROM st_inoutdetail d WHERE d.inoutid = h.inoutid), "
        "(SELECT count(*) FROM st_stockflow f WHERE f.referbilltype = 1 AND f.referbillid = h.inoutid) "
        "FROM st_inout h WHERE h.referbilltype = 0"_s);
    for (int r = 0; r < bills.rowCount(); ++r) {
        // Only state 1 counts as audited. A bill of 3 lines needs 3 ledger rows in state 1 and 0
        // in any other state, so rows left over when an audit is undone are found as well.
        const int expected = bills.value(r, 1).toInt() == 1 ? bills.value(r, 2).toInt() : 0;
        // Tested for equality, not for a minimum: 6 rows for 3 lines, as after posting twice, is
        // as much a fault as 2.
        if (bills.value(r, 3).toInt() != expected)
            return u"bill %1 in state %2 has %3 ledger rows for %4 lines"_s.arg(bills.value(r, 0).toString(),
                bills.value(r, 1).toString(), bills.value(r, 3).toString(), bills.value(r, 2).toString());
    }
    return {};
}

// Four kinds of bill are brought into one shape of seven columns: kind, id, state, expected ledger
// rows, expected items, actual ledger rows, actual items. One loop can then judge them all; a
// further kind needs just another UNION ALL branch with the same columns.
QString stockBillFaults(Database &set)
{
    // The first column repeats the referbilltype that the kind's ledger rows carry, 8 to 11. Kinds
    // 8 and 10 double their line count: 3 lines make 6 rows. Kind 9 counts only lines with plqty
    // other than 0. Kind 11 alone has items, and an item is counted only if its totalamt equals
    // the bill's, so one with another amount shows up as missing. The other kinds put 0 in both
    // item columns to keep the test neutral.
    const DataSet bills = set.select(
        u"SELECT 8, h.allotid, h.billstate, 2 * (SELECT count(*) FROM st_allotdetail d WHERE d.allotid = h.allotid), "
        "0, (SELECT count(*) FROM st_stockflow f WHERE f.referbilltype = 8 AND f.referbillid = h.allotid), 0 FROM "
        "st_allot h "
        "UNION ALL SELECT 9, h.balid, h.billstate, (SELECT count(*) FROM st_baldetail d WHERE d.balid = h.balid AND "
        "d.plqty <> 0), 0, (SELECT count(*) FROM st_stockflow f WHERE f.referbilltype = 9 AND f.referbillid = "
        "h.balid), 0 FROM st_bal h "
        "UNION ALL SELECT 10, h.drawid, h.billstate, 2 * (SELECT count(*) FROM st_drawdetail d WHERE d.drawid = "
        "h.drawid), 0, "
        "(SELECT count(*) FROM st_stockflow f WHERE f.referbilltype = 10 AND f.referbillid = h.drawid), 0 FROM st_draw "
        "h "
        "UNION ALL SELECT 11, h.wastemanageid, h.billstate, (SELECT count(*) FROM st_wastemanagedetail d "
        "WHERE d.wastemanageid = h.wastemanageid), CASE WHEN h.totalamt > 0 THEN 1 ELSE 0 END, "
        "(SELECT count(*) FROM st_stockflow f WHERE f.referbilltype = 11 AND f.referbillid = h.wastemanageid), "
        "(SELECT count(*) FROM ac_counteract i WHERE i.chargetype = 21 AND i.referbillid = h.wastemanageid "
        "AND i.totalamt = h.totalamt) FROM st_wastemanage h"_s);
    for (int r = 0; r < bills.rowCount(); ++r) {
        const bool audited = bills.value(r, 2).toInt() == 1;
        // Columns 3 and 4 are counted from the lines whatever the state, so they are expectations
        // for an audited bill only; for any other state both drop to 0.
        const int rows = audited ? bills.value(r, 3).toInt() : 0;
        const int items = audited ? bills.value(r, 4).toInt() : 0;
        // The message gives kind and id together, since ids of different kinds come from different
        // tables and may coincide.
        if (bills.value(r, 5).toInt() != rows || bills.value(r, 6).toInt() != items)
            return u"stock bill %1/%2 in state %3 has %4 ledger rows and %5 items, expected %6 and %7"_s.arg(
                bills.value(r, 0).toString(), bills.value(r, 1).toString(), bills.value(r, 2).toString(),
                bills.value(r, 5).toString(), bills.value(r, 6).toString(), QString::number(rows),
                QString::number(items));
    }
    return {};
}

// The open amount of an item is totalamt - referamt, added to the receivable for billtype 0 and to
// the payable for billtype 1. An item of 100 with 30 settled and a payable item of 20 give ar 70,
// ap 20 and balance 50.
QString partnerTotalFaults(Database &set)
{
    // Columns 1 to 3 are the kept totals, 4 and 5 the recomputed ones. Starting from aa_company
    // with a LEFT JOIN keeps partners without items in the result; their three totals must then be
    // 0.
    const DataSet partners = set.select(
        u"SELECT c.companyid, c.ar, c.ap, c.balance, coalesce(i.ar, 0), coalesce(i.ap, 0) FROM aa_company c LEFT JOIN "
        "(SELECT companyid, sum(CASE WHEN billtype = 0 THEN totalamt - referamt ELSE 0 END) AS ar, "
        "sum(CASE WHEN billtype = 1 THEN totalamt - referamt ELSE 0 END) AS ap FROM ac_counteract GROUP BY companyid) "
        "i ON i.companyid = c.companyid"_s,
        {},
        { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount(),
            ResultColumn::amount() });
    for (int r = 0; r < partners.rowCount(); ++r) {
        const auto amount = [&](int column) { return partners.value(r, column).value<Money>(); };
        // The balance is measured against the items, not against the kept ar and ap, so all three
        // totals are tied to the same source.
        if (amount(1) != amount(4) || amount(2) != amount(5) || amount(3) != amount(4) - amount(5))
            return u"partner %1: ar/ap/balance %2/%3/%4, items %5/%6"_s.arg(partners.value(r, 0).toString(),
                amount(1).toString(), amount(2).toString(), amount(3).toString(), amount(4).toString(),
                amount(5).toString());
    }
    return {};
}

// The view's amounts are added as they stand, so the direction of a movement has to be in their
// sign already.
QString accountBalanceFaults(Database &set)
{
    // An account with no journal rows is compared with 0 and must hold nothing. The ORDER BY makes
    // the reported account the one with the lowest id, so repeated runs over the same data give
    // the same text.
    const DataSet accounts = set.select(u"SELECT a.chargeaccountid, a.amount, coalesce(f.amount, 0) FROM "
                                        "aa_chargeaccount a LEFT JOIN (SELECT chargeaccountid, sum(amount) AS amount "
                                        "FROM v_ac_accountflow GROUP BY chargeaccountid) f "
                                        "ON f.chargeaccountid = a.chargeaccountid ORDER BY a.chargeaccountid"_s,
        {}, { {}, ResultColumn::amount(), ResultColumn::amount() });
    for (int r = 0; r < accounts.rowCount(); ++r) {
        const Money kept = accounts.value(r, 1).value<Money>();
        const Money summed = accounts.value(r, 2).value<Money>();
        if (kept != summed)
            return u"account %1: holds %2, its journal sums %3"_s.arg(
                accounts.value(r, 0).toString(), kept.toString(), summed.toString());
    }
    return {};
}

namespace {
// What must hold between the sales bills and what their audits posted; each query lists the sales (or lines) where
// it does not.
const std::pair<const char *, const char *> salesInvariants[] = {
    { "generated in/out bills of the sale",
        "SELECT h.saleid FROM ss_sale h WHERE (SELECT count(*) FROM st_inout i WHERE i.referbilltype IN (2, 3) AND "
        "i.referbillid = h.saleid AND i.billstate = 1 AND i.billtype = 1 - h.billtype AND i.referbilltype = 2 + "
        "h.billtype AND i.referbillcode = h.billcode) <> CASE WHEN h.billstate = 1 AND EXISTS (SELECT 1 FROM "
        "ss_saledetail l WHERE l.saleid = h.saleid AND l.deliver = 0 AND l.qty <> 0) THEN 1 ELSE 0 END OR (SELECT "
        "count(*) FROM st_inout i WHERE i.referbilltype IN (2, 3) AND i.referbillid = h.saleid) > 1" },
    { "lines of the generated in/out bill",
        "SELECT l.saleid FROM ss_saledetail l JOIN ss_sale h ON h.saleid = l.saleid WHERE h.billstate = 1 AND "
        "l.deliver = 0 GROUP BY l.saleid, l.goodsid, l.storeid HAVING sum(l.qty) <> coalesce((SELECT sum(d.qty) FROM "
        "st_inoutdetail d JOIN st_inout i ON i.inoutid = d.inoutid WHERE i.referbilltype IN (2, 3) AND "
        "i.referbillid = l.saleid AND d.goodsid = l.goodsid AND d.storeid = l.storeid), 0)" },
    { "issued quantity of lines not delivered",
        "SELECT l.saledetailid FROM ss_saledetail l JOIN ss_sale h ON h.saleid = l.saleid WHERE l.deliver = 0 AND "
        "l.outinqty <> CASE WHEN h.billstate = 1 THEN l.qty ELSE 0 END" },
    { "order line sold",
        "SELECT o.orderdetailid FROM ss_orderdetail o WHERE o.referqty <> coalesce((SELECT sum(l.qty) FROM "
        "ss_saledetail l JOIN ss_sale h ON h.saleid = l.saleid WHERE h.billstate = 1 AND h.billtype = 0 AND "
        "l.referbilltype = 1 AND l.referbillid = o.orderdetailid), 0) OR o.notqty <> o.qty - o.referqty" },
    { "issue line returned",
        "SELECT s.saledetailid FROM ss_saledetail s WHERE s.referqty <> coalesce((SELECT sum(l.qty) FROM "
        "ss_saledetail l JOIN ss_sale h ON h.saleid = l.saleid WHERE h.billstate = 1 AND h.billtype = 1 AND "
        "l.referbilltype = 2 AND l.referbillid = s.saledetailid), 0)" },
    { "customer's item",
        "SELECT h.saleid FROM ss_sale h WHERE (SELECT count(*) FROM ac_counteract c WHERE c.chargetype = 2 + 100 * "
        "h.billtype AND c.referbillid = h.saleid AND c.companyid = h.customerid AND c.totalamt = h.factamt) <> CASE "
        "WHEN h.billstate = 1 AND h.factamt > 0 THEN 1 ELSE 0 END OR (SELECT count(*) FROM ac_counteract c WHERE "
        "c.chargetype IN (2, 102) AND c.referbillid = h.saleid) > CASE WHEN h.billstate = 1 THEN 1 ELSE 0 END" },
    { "cash taken at once",
        "SELECT h.saleid FROM ss_sale h WHERE (SELECT count(*) FROM ac_charge c WHERE c.srcbilltype = 2 + 100 * "
        "h.billtype AND c.srcbillid = h.saleid AND c.billtype = h.billtype AND c.aramt + c.apamt = h.payamt) <> "
        "CASE WHEN h.billstate = 1 AND h.payamt > 0 THEN 1 ELSE 0 END OR (SELECT count(*) FROM ac_charge c WHERE "
        "c.srcbilltype IN (2, 102) AND c.srcbillid = h.saleid) > CASE WHEN h.billstate = 1 THEN 1 ELSE 0 END" },
    { "points of a sale not audited",
        "SELECT p.referbillid FROM ss_integraldetail p WHERE p.referbilltype IN (2, 3) AND NOT EXISTS (SELECT 1 FROM "
        "ss_sale h WHERE h.saleid = p.referbillid AND h.billstate = 1)" },
    { "commission lines of a sale",
        "SELECT x.dispatchdetailid FROM ac_dispatchdetail x JOIN ss_sale h ON h.saleid = x.referbillid WHERE "
        "x.referbilltype = 0 AND (x.billstate <> h.billstate OR (x.genflag = 1 AND h.billstate <> 1))" },
};
} // namespace

// Runs the queries of salesInvariants in their order. Several of them derive the kind of the
// posted record from the sale's billtype: a sale (0) needs an st_inout of billtype 1 and
// referbilltype 2, a return (1) one of billtype 0 and referbilltype 3, and the item and the cash
// bill use 2 or 102. They also count the records of both kinds together, so that an extra one of
// the other kind is caught beside a correct one.
QString salesFaults(Database &set)
{
    // A new rule needs only an entry in the table: a query without parameters that selects nothing
    // while the rule holds and whose first column identifies the culprit.
    for (const auto &[name, query] : salesInvariants) {
        const DataSet rows = set.select(QString::fromUtf8(query));
        // What the id refers to depends on the query: a sale, a sale line, an order line or a
        // commission line. The name in front of it tells which.
        if (!rows.isEmpty())
            return u"%1: %2"_s.arg(QString::fromUtf8(name), rows.value(0, 0).toString());
    }
    return {};
}

// Five checks follow one another: receipts per order, receipts without an order, the counters of
// open lines, the line picker's count, and the stock held.
QString salesOrderFaults(Database &set)
{
    // A receipt is counted only if its aramt equals the order's payamt. An audited order with an
    // advance of 200 and a receipt of 150 therefore has 0 matching receipts where 1 is expected.
    const DataSet receipts = set.select(
        u"SELECT o.orderid, o.billstate, o.payamt, (SELECT count(*) FROM ac_charge c WHERE c.srcbilltype = 100 AND "
        "c.srcbillid = o.orderid AND c.chargetype = 1 AND c.aramt = o.payamt) FROM ss_order o"_s,
        {}, { {}, {}, ResultColumn::amount(), {} });
    for (int r = 0; r < receipts.rowCount(); ++r) {
        const bool expected = receipts.value(r, 1).toInt() == 1 && receipts.value(r, 2).value<Money>() > Money();
        if (receipts.value(r, 3).toInt() != (expected ? 1 : 0))
            return u"order %1 in state %2 with advance %3 has %4 receipts"_s.arg(receipts.value(r, 0).toString(),
                receipts.value(r, 1).toString(), receipts.value(r, 2).value<Money>().toString(),
                receipts.value(r, 3).toString());
    }
    // The query above starts from the orders and cannot see a receipt whose order does not exist,
    // so these are counted from the receipts' side.
    const int strays = set.scalar(u"SELECT count(*) FROM ac_charge c WHERE c.srcbilltype = 100 AND NOT EXISTS "
                                  "(SELECT 1 FROM ss_order o WHERE o.orderid = c.srcbillid)"_s)
                           .toInt();
    if (strays != 0)
        return u"%1 advance receipts of no order"_s.arg(strays);
    // Each order keeps the count of its lines a sale and a purchase order may still take over, and the line picker
    // counts the lines it offers in either mode as it lists them.
    const int miscounted = set.scalar(u"SELECT count(*) FROM ss_order o WHERE o.saleopenlines <> (SELECT count(*) FROM "
                                      "ss_orderdetail d WHERE d.orderid = o.orderid AND d.useflag = 0 AND d.qty > "
                                      "d.referqty) OR o.purchaseopenlines <> (SELECT count(*) FROM ss_orderdetail d "
                                      "WHERE d.orderid = o.orderid AND d.useflag = 0 AND d.qty > d.purchaseqty)"_s)
                               .toInt();
    if (miscounted != 0)
        return u"%1 orders keep other counts of open lines than their lines"_s.arg(miscounted);
    // The count is taken the way the translator renders it for this set's dialect, to be compared
    // with a plain count over the same view and condition.
    const SqlFragmentTranslator translator(AccountSchema::catalog(), set.dialect(), Caller::server());
    // The first condition is the sale mode, the second the purchase mode; they match the two
    // counters checked above.
    for (const QString &open : { u"qty>referqty"_s, u"qty>purchaseqty"_s }) {
        // The rendered text may carry bindings and a plan of its own, and all three are passed on
        // together to run it.
        const RenderedSql count = translator.count(u"v_ss_order_select1 a"_s, open);
        const int counted = set.scalar(count.text, count.bindings, count.plan).toInt();
        const int listed = set.scalar(u"SELECT count(*) FROM v_ss_order_select1 WHERE "_s + open).toInt();
        if (counted != listed)
            return u"%1: %2 order lines counted, %3 listed"_s.arg(open).arg(counted).arg(listed);
    }
    // Uses the kept notqty of each line, which salesFaults() ties to qty - referqty. A line of 10
    // with 4 already sold leaves 6, and the view must hold 6 for that goods. Ended orders and
    // lines with useflag other than 0 count for nothing on the order side.
    const DataSet held = set.select(
        u"SELECT d.goodsid, coalesce(sum(d.notqty), 0), coalesce((SELECT sum(u.qty) FROM v_st_usestockdetail2 u "
        "WHERE u.by_referbilltype = 2 AND u.goodsid = d.goodsid), 0) FROM ss_orderdetail d JOIN ss_order h ON "
        "h.orderid = d.orderid AND h.billstate = 1 AND h.endflag = 0 AND d.useflag = 0 GROUP BY d.goodsid"_s,
        {}, { {}, ResultColumn::amount(), ResultColumn::amount() });
    for (int r = 0; r < held.rowCount(); ++r) {
        if (held.value(r, 1).value<Money>() != held.value(r, 2).value<Money>())
            return u"goods %1: open order lines %2, held %3"_s.arg(held.value(r, 0).toString(),
                held.value(r, 1).value<Money>().toString(), held.value(r, 2).value<Money>().toString());
    }
    return {};
}

// The cost is kept per goods, not per store, so the stock of all good stores is added up before it
// is multiplied.
QString stockValueFaults(Database &set, int fromGoods, int toGoods)
{
    // Both sides are limited to typeflag1 = 0, the stock by its store and the ledger by its row;
    // widening one alone would break the equation. The bounds are inclusive and bound in the order
    // of the two placeholders. Goods without stock or rows give 0 on both sides.
    const DataSet goods = set.select(
        u"SELECT g.goodsid, g.costprice, (SELECT coalesce(sum(p.stock), 0) FROM aa_partstore p JOIN aa_store s ON "
        "s.storeid = p.storeid WHERE p.goodsid = g.goodsid AND s.typeflag1 = 0), (SELECT coalesce(sum(CASE WHEN "
        "f.inoutflag = 0 THEN f.amt ELSE -f.amt END), 0) FROM st_stockflow f WHERE f.goodsid = g.goodsid AND "
        "f.typeflag1 = 0) FROM aa_goods g WHERE g.goodsid BETWEEN ? AND ?"_s,
        { fromGoods, toGoods }, { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount() });
    for (int r = 0; r < goods.rowCount(); ++r) {
        const Money cost = goods.value(r, 1).value<Money>();
        const Money stock = goods.value(r, 2).value<Money>();
        const Money value = goods.value(r, 3).value<Money>();
        // Example: 10 units received for 50 cost 5 each, and issuing 4 takes 20 out, so 6 * 5 = 50
        // - 20. There is no tolerance: 3 units for 10 have no exact decimal cost, and the id range
        // lets a test leave such goods out.
        if (stock * cost != value)
            return u"goods %1: stock %2 at cost %3, ledger value %4"_s.arg(
                goods.value(r, 0).toString(), stock.toString(), cost.toString(), value.toString());
    }
    return {};
}

// An outgoing row names the incoming row it takes: its referbillid is the sndetailid of that row.
// Both queries follow this link, from opposite ends.
QString serialFaults(Database &set)
{
    // A number in stock twice for its goods, or an audited 出库 row that takes a number no audited 入库 row of its
    // goods and list holds.
    const DataSet twice = set.select(
        u"SELECT h.goodsid, d.snkey FROM st_sndetail d JOIN st_sn h ON h.snid = d.snid WHERE h.billtype = 0 AND "
        "h.billstate = 1 AND NOT EXISTS (SELECT 1 FROM st_sndetail o JOIN st_sn p ON p.snid = o.snid WHERE "
        "p.billtype = 1 AND p.billstate = 1 AND o.referbillid = d.sndetailid) GROUP BY h.goodsid, d.snkey "
        "HAVING count(*) > 1"_s);
    // An incoming row counts as in stock while no audited outgoing row names it. A number
    // received, issued and received again leaves one such row and passes; two receipts without an
    // issue leave two and fail.
    if (!twice.isEmpty())
        return u"goods %1: number %2 in stock twice"_s.arg(twice.value(0, 0).toString(), twice.value(0, 1).toString());
    // The row taken must agree in goods, typeflag and snkey, and its own bill must still be
    // audited. Undoing the audit of a receipt whose numbers were already issued therefore shows up
    // here.
    const DataSet strays = set.select(
        u"SELECT d.sndetailid FROM st_sndetail d JOIN st_sn h ON h.snid = d.snid WHERE h.billtype = 1 AND "
        "h.billstate = 1 AND NOT EXISTS (SELECT 1 FROM st_sndetail r JOIN st_sn q ON q.snid = r.snid WHERE "
        "r.sndetailid = d.referbillid AND q.billtype = 0 AND q.billstate = 1 AND q.goodsid = h.goodsid AND "
        "r.typeflag = d.typeflag AND r.snkey = d.snkey)"_s);
    if (!strays.isEmpty())
        return u"serial row %1 takes no number in stock"_s.arg(strays.value(0, 0).toString());
    return {};
}

// The same two queries run for each kind of bill, with the table and key names written into the
// text because SQL cannot bind identifiers.
QString visitFaults(Database &set)
{
    // Every visit names a bill of its kind that is marked visited, and a bill is marked exactly when it has one.
    static const char *const sources[][3]
        = { { "0", "ex_express", "expressid" }, { "1", "is_install", "installid" }, { "2", "rp_repair", "repairid" } };
    for (const auto &[kind, table, key] : sources) {
        // The CASE yields 1 or 0, so the mark is tested both ways: a bill marked without a visit
        // and a visited bill without the mark.
        const QString bad
            = set.scalar(u"SELECT count(*) FROM %1 b WHERE b.visited <> CASE WHEN EXISTS (SELECT 1 FROM vi_visit "
                         "v WHERE v.billtype = %3 AND v.referbillid = b.%2) THEN 1 ELSE 0 END"_s.arg(
                             QLatin1String(table), QLatin1String(key), QLatin1String(kind)))
                  .toString();
        if (bad != u"0")
            return u"%1 bills of %2 marked visited otherwise than their visits"_s.arg(bad, QLatin1String(table));
        // The other direction: a visit pointing to a bill that does not exist has no row in the
        // bill table for the first query to find.
        const QString strays = set.scalar(u"SELECT count(*) FROM vi_visit v WHERE v.billtype = %3 AND NOT EXISTS "
                                          "(SELECT 1 FROM %1 b WHERE b.%2 = v.referbillid)"_s.arg(
                                              QLatin1String(table), QLatin1String(key), QLatin1String(kind)))
                                   .toString();
        if (strays != u"0")
            return u"%1 visits of no bill of %2"_s.arg(strays, QLatin1String(table));
    }
    return {};
}

// Works like salesFaults(), with its own table of rules: each query selects the ids that break its
// rule.
QString moneyBillFaults(Database &set)
{
    // The first two rules hold in every state, pending bills included; a bill without lines must
    // amount to 0. The third adds up audited lines only: an item of 100 with 30 on an audited
    // receipt, 20 on an audited offset and 10 on a pending receipt must have a referamt of 50. It
    // also forbids settling more than totalamt.
    const std::pair<const char *, const char *> checks[] = {
        { "income or expense bill whose lines do not add up to it or whose item is of the other kind",
            "SELECT h.cashid FROM ac_cash h WHERE h.amt <> (SELECT coalesce(sum(d.amt), 0) FROM ac_cashdetail d WHERE "
            "d.cashid = h.cashid) OR EXISTS (SELECT 1 FROM ac_cashdetail d JOIN aa_chargeitem i ON i.chargeitemid = "
            "d.chargeitemid WHERE d.cashid = h.cashid AND i.typeflag <> h.billtype)" },
        { "offset whose sides differ from it",
            "SELECT h.incomeid FROM ac_income h WHERE h.amt <> (SELECT coalesce(sum(d.amt), 0) FROM ac_incomedetail d "
            "WHERE d.incomeid = h.incomeid AND d.typeflag = 0) OR h.amt <> (SELECT coalesce(sum(d.amt), 0) FROM "
            "ac_incomedetail d WHERE d.incomeid = h.incomeid AND d.typeflag = 1)" },
        { "open item settled otherwise than by the audited lines naming it",
            "SELECT i.counteractid FROM ac_counteract i WHERE i.referamt <> (SELECT coalesce(sum(d.amt), 0) FROM "
            "ac_chargedetail d JOIN ac_charge c ON c.chargeid = d.chargeid WHERE c.billstate = 1 AND d.counteractid = "
            "i.counteractid) + (SELECT coalesce(sum(d.amt), 0) FROM ac_incomedetail d JOIN ac_income o ON o.incomeid "
            "= d.incomeid WHERE o.billstate = 1 AND d.counteractid = i.counteractid) OR i.referamt > i.totalamt" },
    };
    for (const auto &[name, query] : checks) {
        const DataSet rows = set.select(QString::fromUtf8(query));
        if (!rows.isEmpty())
            return u"%1: %2"_s.arg(QString::fromUtf8(name), rows.value(0, 0).toString());
    }
    return {};
}
