#include "PurchasePostings.h"

#include "ProcedureSupport.h"
#include "TradePostings.h"
#include "postings/MoneyPostings.h"
#include "postings/OpenItems.h"
#include "postings/StockPostings.h"

#include <algorithm>

// Purchase bills (采购入库 and 采购退货). The audit is where the goods arrive or go back: the quoted purchase-order
// lines are received (a receipt) or the quoted receipt lines take the goods back (a return), the lines not left for
// a delivery to fetch (需拉货) enter their store at their price or leave it at the cost on one generated in/out bill,
// we owe the manufacturer the bill's total (or he owes it us), and the money paid or refunded now becomes a payment
// (receipt) that settles it. The un-audit takes all of it back in the reverse order, while no later business uses
// the bill.

using namespace Qt::Literals::StringLiterals;

namespace BillPostings::PurchaseBill {

namespace {

enum PurchaseType { Receipt = 0, Return = 1 };

// What a line quotes (referbilltype): a receipt quotes purchase-order lines, a return the lines of an audited receipt.
enum QuotedLine { OrderLine = 1, ReceiptLine = 2 };

struct Purchase
{
    int id = 0;
    PurchaseType type = Receipt;
    QString code;
    QString billDate;
    QString chargeDate;
    int providerId = 0;
    QVariant departmentId;
    QVariant salesmanId;
    QVariant chargeTypeId;
    QVariant invoiceId;
    QString invoiceNo;
    Money paid;
    Money total;

    // A receipt is owed to the manufacturer (payable), a return owed by him.
    int itemKind() const { return type == Receipt ? 1 + OpenItems::payableOffset : 1; }
    int generatedKind() const { return type == Receipt ? 1 : 21; } // the in/out bill's referbilltype
    QuotedLine quotes() const { return type == Receipt ? OrderLine : ReceiptLine; }
};

struct Line
{
    int goodsId = 0;
    int storeId = 0;
    Money qty;
    Money price;
    bool pulled = false; // 需拉货: a delivery fetches the goods
    int quotedType = 0;
    int quotedId = 0;
};

Purchase readPurchase(Database &db, int purchaseId)
{
    const DataSet head = db.select(u"SELECT billtype, billcode, billdate, chargedate, providerid, departmentid, "
                                   "salesmanid, chargetypeid, invoiceid, invoiceno, payamt, totalamt "
                                   "FROM pp_purchase WHERE purchaseid = ?"_s,
        { purchaseId });
    if (head.isEmpty())
        throw PostingRefused(u"单据不存在！"_s);
    const int type = head.value(0, 0).toInt();
    if (type != Receipt && type != Return)
        throw PostingRefused(u"单据类型不存在！"_s);
    const QVariant chargeDate = head.value(0, 3);
    return { purchaseId, PurchaseType(type), head.value(0, 1).toString(), head.value(0, 2).toString().left(10),
        (chargeDate.isNull() ? head.value(0, 2) : chargeDate).toString().left(10), head.value(0, 4).toInt(),
        head.value(0, 5), head.value(0, 6), head.value(0, 7), head.value(0, 8), head.value(0, 9).toString(),
        amountAt(head, 0, 10), amountAt(head, 0, 11) };
}

std::vector<Line> readLines(Database &db, int purchaseId)
{
    const DataSet rows = db.select(u"SELECT goodsid, storeid, qty, newprice, pull, referbilltype, referbillid "
                                   "FROM pp_purchasedetail WHERE purchaseid = ? ORDER BY purchasedetailid"_s,
        { purchaseId });
    std::vector<Line> lines;
    for (int r = 0; r < rows.rowCount(); ++r) {
        lines.push_back({ rows.value(r, 0).toInt(), rows.value(r, 1).toInt(), amountAt(rows, r, 2),
            amountAt(rows, r, 3), rows.value(r, 4).toInt() != 0, rows.value(r, 5).toInt(), rows.value(r, 6).toInt() });
    }
    return lines;
}

// The quoted line's table and its bill: an order line keeps what is still open (notqty); a receipt line must be on
// a receipt; both of the bill's manufacturer.
const TradePostings::QuotedTable &quotedTable(QuotedLine kind)
{
    static const TradePostings::QuotedTable order { "pp_orderdetail", "orderdetailid", "pp_order", "orderid", "0", true,
        "providerid", "厂商" };
    static const TradePostings::QuotedTable receipt { "pp_purchasedetail", "purchasedetailid", "pp_purchase",
        "purchaseid", "h.billtype", false, "providerid", "厂商" };
    return kind == OrderLine ? order : receipt;
}

void moveQuotes(Database &db, const Purchase &purchase, const std::vector<Line> &lines, int sign)
{
    std::vector<TradePostings::QuotingLine> quoting;
    for (const Line &line : lines)
        quoting.push_back({ line.quotedType, line.quotedId, line.goodsId, line.qty });
    TradePostings::moveQuotes(
        db, quotedTable(purchase.quotes()), purchase.quotes(), purchase.providerId, quoting, sign);
}

// The in/out bill of the lines that move goods at the audit: in at each line's price, or out at the cost.
StockPostings::GeneratedBill stockBill(const Purchase &purchase, const std::vector<Line> &lines, int operatorId)
{
    const bool out = purchase.type == Return;
    StockPostings::GeneratedBill bill { purchase.generatedKind(), purchase.id, purchase.code, out ? 1 : 0,
        out ? u"采购退货"_s : u"采购入库"_s, purchase.billDate, purchase.departmentId.toInt(),
        purchase.salesmanId.toInt(), operatorId, {}, 0 };
    for (const Line &line : lines) {
        if (line.pulled || line.qty == Money())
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
            movement.price = line.price;
        bill.lines.push_back(movement);
    }
    return bill;
}

using TradePostings::require;

// The manufacturer's item of the bill's total and the money paid (refunded) now, which settles it.
void bookMoney(
    Database &db, const Caller &caller, const Purchase &purchase, const MoneyPostings::ChargeKeys &keys, int operatorId)
{
    TradePostings::bookMoney(db, caller,
        { purchase.providerId, purchase.itemKind(), purchase.id, purchase.code, purchase.billDate,
            purchase.departmentId, purchase.salesmanId, purchase.chargeTypeId, purchase.invoiceId, purchase.invoiceNo,
            purchase.chargeDate, purchase.paid, purchase.total, OpenItems::sideOf(purchase.itemKind()) },
        keys, operatorId);
}

void pass(const Posting &posting)
{
    Database &db = posting.db;
    const Purchase purchase = readPurchase(db, posting.billId);
    const std::vector<Line> lines = readLines(db, purchase.id);
    moveQuotes(db, purchase, lines, 1);
    // The money bill's code and keys before the goods, items and partners are locked, as every request draws them.
    MoneyPostings::ChargeKeys keys;
    if (purchase.paid > Money()) {
        require(MoneyPostings::reserveCharge(
            db, posting.caller, OpenItems::sideOf(purchase.itemKind()), true, posting.operatorId, &keys));
    }
    StockPostings::GeneratedBill bill = stockBill(purchase, lines, posting.operatorId);
    StockPostings::genInout(db, posting.caller, bill);
    // Nothing quotes a pending bill's lines: the counters the audit keeps start from what it posts.
    db.exec(u"UPDATE pp_purchasedetail SET referqty = 0, outinqty = CASE WHEN pull = 0 THEN qty ELSE 0 END "
            "WHERE purchaseid = ?"_s,
        { purchase.id });
    bookMoney(db, posting.caller, purchase, keys, posting.operatorId);
}

// Later business that uses the bill's lines: a return, a delivery (quoting a line or having fetched it), a
// serial-number bill on a line of its in/out bill.
bool usedLater(Database &db, const Purchase &purchase)
{
    return db.scalar(u"SELECT count(*) FROM pp_purchasedetail WHERE purchaseid = ? AND (referqty <> 0 OR "
                     "expressqty <> 0 OR (pull <> 0 AND outinqty <> 0))"_s,
                 { purchase.id })
               .toInt()
        > 0
        || TradePostings::serialBillsOnGenerated(db, purchase.generatedKind(), purchase.id);
}

// The reversal, in the order the pass's postings depend on each other: the money, the item, the goods, the
// counters.
void unpass(const Posting &posting)
{
    Database &db = posting.db;
    const Purchase purchase = readPurchase(db, posting.billId);
    if (usedLater(db, purchase))
        throw PostingRefused(u"单据已被后续业务引用，不能反审核！"_s);
    require(MoneyPostings::dropCharges(db, purchase.itemKind(), purchase.id));
    require(OpenItems::drop(db, purchase.itemKind(), purchase.id));
    StockPostings::dropInout(db, posting.caller, { purchase.generatedKind() }, purchase.id);
    db.exec(u"UPDATE pp_purchasedetail SET outinqty = 0 WHERE purchaseid = ?"_s, { purchase.id });
    moveQuotes(db, purchase, readLines(db, purchase.id), -1);
}

// The first quoted line of the saved bill that another manufacturer's bill holds or that is not of the kind the
// bill quotes; empty when there is none.
QString quoteRefusal(Database &db, const Purchase &purchase, const std::vector<Line> &lines)
{
    for (const Line &line : lines) {
        if (line.quotedType == 0)
            continue;
        if (line.quotedType != purchase.quotes())
            return OpenItems::partyText(u"引用单据"_s);
        const DataSet quoted = TradePostings::quotedLine(db, quotedTable(purchase.quotes()), line.quotedId, false);
        if (quoted.isEmpty())
            return OpenItems::partyText(u"引用单据"_s);
        if (quoted.value(0, 5).toInt() != purchase.providerId)
            return OpenItems::partyText(u"厂商"_s);
    }
    return {};
}

} // namespace

} // namespace BillPostings::PurchaseBill

namespace BillPostings {

void purchaseBill(const Posting &posting, bool reverse)
{
    if (reverse)
        PurchaseBill::unpass(posting);
    else
        PurchaseBill::pass(posting);
}

QString purchaseBillSaveRefusal(Database &db, int purchaseId)
{
    using namespace PurchaseBill;
    try {
        const Purchase purchase = readPurchase(db, purchaseId);
        const std::vector<Line> lines = readLines(db, purchaseId);
        if (std::any_of(lines.begin(), lines.end(), [](const Line &line) { return line.storeId == 0; }))
            return u"明细中仓库不能为空，请添加！"_s;
        if (purchase.paid > purchase.total)
            return u"本次现结金额(%1)大于总金额(%2)！"_s.arg(purchase.paid.toString(), purchase.total.toString());
        return quoteRefusal(db, purchase, lines);
    } catch (const PostingRefused &refusal) {
        return refusal.message();
    }
}

} // namespace BillPostings
