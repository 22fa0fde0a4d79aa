#include "BillPostings.h"

#include "ProcedureSupport.h"
#include "TradePostings.h"
#include "postings/Commission.h"
#include "postings/MoneyPostings.h"
#include "postings/OpenItems.h"
#include "postings/Points.h"
#include "postings/StockPostings.h"

#include <algorithm>

// Sales bills (销售出库 and 销售退货). The audit is where the sale happens: the quoted order lines are fulfilled (an
// issue) or the quoted issue lines take the goods back (a return), the lines that are not delivered leave or enter
// their store on one generated in/out bill, the customer owes the payable amount (or is owed it), the cash taken
// now becomes a receipt (payment) that settles it, and points and commission lines are earned. The un-audit takes
// all of it back in the reverse order, while no later business uses the bill.

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the other postings of the family may share a build unit with it.
namespace BillPostings::SalesBill {

namespace {

enum SaleType { Issue = 0, Return = 1 };

// What a line quotes (referbilltype): an issue quotes sales-order lines, a return the lines of an audited issue.
enum QuotedLine { OrderLine = 1, IssueLine = 2 };

// The sale as its audit reads it.
struct Sale
{
    int id = 0;
    SaleType type = Issue;
    QString code;
    QString billDate;
    QString chargeDate;
    int customerId = 0;
    QVariant departmentId;
    QVariant salesmanId;
    QVariant chargeTypeId;
    QVariant invoiceId;
    QString invoiceNo;
    Money paid;
    Money payable;
    Money promotions;

    int itemKind() const { return type == Issue ? 2 : 2 + OpenItems::payableOffset; }
    int generatedKind() const { return type == Issue ? 2 : 3; } // the in/out bill's referbilltype
    QuotedLine quotes() const { return type == Issue ? OrderLine : IssueLine; }
};

struct Line
{
    int id = 0;
    int goodsId = 0;
    int storeId = 0;
    Money qty;
    Money amount;
    Money points;
    bool delivered = false; // 需配送: the goods move when a delivery takes them
    int quotedType = 0;
    int quotedId = 0;
    Money cost; // costprice, as the audit set it
};

Sale readSale(Database &db, int saleId)
{
    const DataSet head = db.select(u"SELECT billtype, billcode, billdate, chargedate, customerid, departmentid, "
                                   "salesmanid, chargetypeid, invoiceid, invoiceno, payamt, factamt, discamt "
                                   "FROM ss_sale WHERE saleid = ?"_s,
        { saleId });
    if (head.isEmpty())
        throw PostingRefused(u"单据不存在！"_s);
    const int type = head.value(0, 0).toInt();
    if (type != Issue && type != Return)
        throw PostingRefused(u"单据类型不存在！"_s);
    const QVariant chargeDate = head.value(0, 3);
    return { saleId, SaleType(type), head.value(0, 1).toString(), head.value(0, 2).toString().left(10),
        (chargeDate.isNull() ? head.value(0, 2) : chargeDate).toString().left(10), head.value(0, 4).toInt(),
        head.value(0, 5), head.value(0, 6), head.value(0, 7), head.value(0, 8), head.value(0, 9).toString(),
        amountAt(head, 0, 10), amountAt(head, 0, 11), amountAt(head, 0, 12) };
}

std::vector<Line> readLines(Database &db, int saleId)
{
    const DataSet rows = db.select(u"SELECT saledetailid, goodsid, storeid, qty, amt, integral, deliver, "
                                   "referbilltype, referbillid, costprice FROM ss_saledetail WHERE saleid = ? "
                                   "ORDER BY saledetailid"_s,
        { saleId });
    std::vector<Line> lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        lines.push_back({ rows.value(r, 0).toInt(), rows.value(r, 1).toInt(), rows.value(r, 2).toInt(),
            amountAt(rows, r, 3), amountAt(rows, r, 4), amountAt(rows, r, 5), rows.value(r, 6).toInt() != 0,
            rows.value(r, 7).toInt(), rows.value(r, 8).toInt(), amountAt(rows, r, 9) });
    }
    return lines;
}

// The quoted lines' counters: an issue quotes order lines, which keep what is still open, a return issue lines.
void moveQuotes(Database &db, const Sale &sale, const std::vector<Line> &lines, int sign)
{
    static const TradePostings::QuotedTable order { "ss_orderdetail", "orderdetailid", "ss_order", "orderid", "0",
        true };
    static const TradePostings::QuotedTable issue { "ss_saledetail", "saledetailid", "ss_sale", "saleid", "h.billtype",
        false };
    std::vector<TradePostings::QuotingLine> quoting;
    for (const Line &line : lines)
        quoting.push_back({ line.quotedType, line.quotedId, line.goodsId, line.qty });
    TradePostings::moveQuotes(
        db, sale.quotes() == OrderLine ? order : issue, sale.quotes(), sale.customerId, quoting, sign);
}

// Each line's cost: the goods' cost it leaves at (an issue), or the cost the quoted issue line left at (a return;
// the goods' cost for a line that quotes none).
void setLineCosts(Database &db, const Sale &sale)
{
    const QString goodsCost = u"(SELECT g.costprice FROM aa_goods g WHERE g.goodsid = ss_saledetail.goodsid)"_s;
    const QString cost = sale.type == Issue
        ? goodsCost
        : u"coalesce((SELECT q.costprice FROM ss_saledetail q WHERE ss_saledetail.referbilltype = %1 AND "
          "q.saledetailid = ss_saledetail.referbillid), %2)"_s.arg(int(IssueLine))
              .arg(goodsCost);
    db.exec(u"UPDATE ss_saledetail SET costprice = coalesce(%1, 0) WHERE saleid = ?"_s.arg(cost), { sale.id });
}

// Each line's share of the promotions, spread by amount with the remainder on the last line, in one statement.
void setPromotionShares(Database &db, const Sale &sale, const std::vector<Line> &lines)
{
    Money total;
    for (const Line &line : lines)
        total += line.amount;
    // PostgreSQL types a bound value of a CASE by itself: as text, unless told.
    const QString amountCase
        = db.dialect() == SqlDialect::PostgreSQL ? u" WHEN ? THEN CAST(? AS numeric)"_s : u" WHEN ? THEN ?"_s;
    QString cases;
    QVariantList bindings;
    Money spread;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        Money share;
        if (i + 1 == lines.size())
            share = sale.promotions - spread;
        else if (total != Money())
            share = (sale.promotions * line.amount).dividedBy(total).value_or(Money()).rounded(Money::decimals);
        spread += share;
        cases += amountCase;
        bindings << line.id << QVariant::fromValue(share);
    }
    if (lines.empty())
        return;
    db.exec(u"UPDATE ss_saledetail SET discamt = CASE saledetailid%1 END WHERE saleid = ?"_s.arg(cases),
        bindings << sale.id);
}

// The in/out bill of the lines that move goods at the audit: out at the cost, or in at each line's cost.
StockPostings::GeneratedBill stockBill(const Sale &sale, const std::vector<Line> &lines, int operatorId)
{
    const bool out = sale.type == Issue;
    StockPostings::GeneratedBill bill { sale.generatedKind(), sale.id, sale.code, out ? 1 : 0,
        out ? u"销售出库"_s : u"销售退货"_s, sale.billDate, sale.departmentId.toInt(), sale.salesmanId.toInt(),
        operatorId, {}, 0 };
    for (const Line &line : lines) {
        if (line.delivered || line.qty == Money())
            continue;
        if (line.storeId == 0)
            throw PostingRefused(OpenItems::partyText(u"仓库"_s));
        if (line.goodsId == 0)
            throw PostingRefused(u"产品不存在！"_s);
        StockPostings::Movement movement;
        movement.goodsId = line.goodsId;
        movement.storeId = line.storeId;
        movement.qty = line.qty;
        if (!out)
            movement.price = line.cost;
        bill.lines.push_back(movement);
    }
    return bill;
}

using TradePostings::require;

// The customer's item of the payable amount and the cash taken now, which settles it.
void bookMoney(
    Database &db, const Caller &caller, const Sale &sale, const MoneyPostings::ChargeKeys &keys, int operatorId)
{
    TradePostings::bookMoney(db, caller,
        { sale.customerId, sale.itemKind(), sale.id, sale.code, sale.billDate, sale.departmentId, sale.salesmanId,
            sale.chargeTypeId, sale.invoiceId, sale.invoiceNo, sale.chargeDate, sale.paid, sale.payable,
            sale.type == Issue ? 0 : 1 },
        keys, operatorId);
}

Commission::Bill commissionBill(int saleId)
{
    return { Commission::BillKind::Sale, saleId };
}

void pass(const Posting &posting)
{
    Database &db = posting.db;
    const Sale sale = readSale(db, posting.billId);
    const std::vector<Line> lines = readLines(db, sale.id);
    moveQuotes(db, sale, lines, 1);
    if (sale.type == Return)
        checkReturnedSubsidy(db, sale.id);
    setLineCosts(db, sale);
    setPromotionShares(db, sale, lines);
    // The receipt's code and keys before the goods, items and partners are locked, as every request draws them.
    MoneyPostings::ChargeKeys keys;
    if (sale.paid > Money())
        require(MoneyPostings::reserveCharge(
            db, posting.caller, sale.type == Issue ? 0 : 1, true, posting.operatorId, &keys));
    StockPostings::GeneratedBill bill = stockBill(sale, readLines(db, sale.id), posting.operatorId);
    StockPostings::genInout(db, posting.caller, bill);
    // Nothing quotes a pending bill's lines: the counters the audit keeps start from what it posts.
    db.exec(u"UPDATE ss_saledetail SET referqty = 0, outinqty = CASE WHEN deliver = 0 THEN qty ELSE outinqty END "
            "WHERE saleid = ?"_s,
        { sale.id });
    bookMoney(db, posting.caller, sale, keys, posting.operatorId);
    Money usedPoints;
    for (const Line &line : lines)
        usedPoints += line.points;
    require(PointsPostings::post(db, posting.caller,
        { sale.customerId, sale.id, sale.type == Return, sale.code, sale.billDate, sale.payable, usedPoints,
            posting.operatorId }));
    require(Commission::Generate(db, posting.caller, commissionBill(sale.id)));
    Commission::SetLineState(db, commissionBill(sale.id), 1);
}

// Later business that uses the sale's lines: a return, a delivery (quoting a line or having moved it), an
// installation work order made from a line, a subsidy reconciliation, a serial-number bill on a line of its in/out
// bill.
bool usedLater(Database &db, const Sale &sale)
{
    const QVariantList own { sale.id };
    const std::pair<QString, QVariantList> uses[] = {
        { u"SELECT count(*) FROM ss_saledetail WHERE saleid = ? AND (referqty <> 0 OR expressqty <> 0 OR "
          "(deliver <> 0 AND outinqty <> 0))"_s,
            own },
        { u"SELECT count(*) FROM ss_sale WHERE saleid = ? AND checkamt <> 0"_s, own },
        { u"SELECT count(*) FROM is_install i JOIN ss_saledetail d ON d.saledetailid = i.referbillid "
          "WHERE i.referbilltype = 1 AND d.saleid = ?"_s,
            own },
    };
    return std::any_of(std::begin(uses), std::end(uses), [&db](const auto &use) {
        return db.scalar(use.first, use.second).toInt() > 0;
    }) || TradePostings::serialBillsOnGenerated(db, sale.generatedKind(), sale.id);
}

// The reversal, in the order the pass's postings depend on each other: the cash, the item, the goods, the counters,
// the points and the commission lines.
void unpass(const Posting &posting)
{
    Database &db = posting.db;
    const Sale sale = readSale(db, posting.billId);
    if (usedLater(db, sale))
        throw PostingRefused(u"单据已被后续业务引用，不能反审核！"_s);
    require(MoneyPostings::dropCharges(db, sale.itemKind(), sale.id));
    require(OpenItems::drop(db, sale.itemKind(), sale.id));
    StockPostings::dropInout(db, posting.caller, { sale.generatedKind() }, sale.id);
    db.exec(u"UPDATE ss_saledetail SET outinqty = 0 WHERE saleid = ? AND deliver = 0"_s, { sale.id });
    moveQuotes(db, sale, readLines(db, sale.id), -1);
    PointsPostings::remove(db, sale.id);
    Commission::RemoveGenerated(db, commissionBill(sale.id));
    Commission::SetLineState(db, commissionBill(sale.id), 0);
}

} // namespace

} // namespace BillPostings::SalesBill

namespace BillPostings {

void salesBill(const Posting &posting, bool reverse)
{
    if (reverse)
        SalesBill::unpass(posting);
    else
        SalesBill::pass(posting);
}

} // namespace BillPostings
