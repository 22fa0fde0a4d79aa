/*
 * Audits and un-audits a purchase order by moving counts on the sales-order and shortage-request
 * lines that its own lines quote. The audit checks lines, provider and quoted sources first and
 * moves the counts last; the un-audit runs the same move with the opposite sign. The check after a
 * save resets the counters on the order's own lines, and the un-audit later reads one of them,
 * referqty, to see whether the order is in use. Refusals found here leave as PostingRefused.
 */
#include "PurchaseOrderPostings.h"

#include "ProcedureSupport.h"
#include "TradePostings.h"
#include "postings/OpenItems.h"

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
// What an order line quotes (referbilltype): a sales-order line or a shortage-request line.
enum QuotedLine { SalesOrderLine = 1, ShortageLine = 2 };

// A sales-order line is open while its order is not ended and the line not suspended; the counter of a purchase is
// its own, beside what sales take over.
const TradePostings::QuotedTable &quotedTable(QuotedLine kind)
{
    static const TradePostings::QuotedTable salesOrder { "ss_orderdetail", "orderdetailid", "ss_order", "orderid",
        "h.endflag + d.useflag", false, nullptr, nullptr, "purchaseqty" };
    static const TradePostings::QuotedTable shortage { "st_shortstockdetail", "shortstockdetailid", "st_shortstock",
        "shortstockid", "0", false };
    // Both tables are static, so the returned reference outlives the call.
    return kind == SalesOrderLine ? salesOrder : shortage;
}

std::vector<TradePostings::QuotingLine> quotingLines(Database &db, int orderId, QuotedLine kind)
{
    const DataSet rows = db.select(u"SELECT referbillid, goodsid, qty FROM pp_orderdetail WHERE orderid = ? AND "
                                   "referbilltype = ? ORDER BY orderdetailid"_s,
        { orderId, int(kind) });
    std::vector<TradePostings::QuotingLine> lines;
    for (int r = 0; r < rows.rowCount(); ++r)
        lines.push_back({ kind, rows.value(r, 0).toInt(), rows.value(r, 1).toInt(), amountAt(rows, r, 2) });
    return lines;
}

// The condition is pasted in after an AND, so it must be fixed SQL text using the alias p, and one
// with an OR at its top level needs its own parentheses, or it would count lines of other orders.
int linesWhere(Database &db, int orderId, const QString &condition)
{
    return db.scalar(u"SELECT count(*) FROM pp_orderdetail p WHERE p.orderid = ? AND "_s + condition, { orderId })
        .toInt();
}

// A line that quotes a source no longer open has nothing left to quote.
void requireOpenSources(Database &db, int orderId)
{
    // NOT EXISTS also catches a quoted line that is gone. Lines with referbilltype 0 match neither
    // branch and pass.
    const int closed = linesWhere(db, orderId,
        u"((p.referbilltype = 1 AND NOT EXISTS (SELECT 1 FROM ss_orderdetail d JOIN ss_order h ON "
        "h.orderid = d.orderid WHERE d.orderdetailid = p.referbillid AND h.billstate = 1 AND h.endflag = 0 AND "
        "d.useflag = 0)) OR (p.referbilltype = 2 AND NOT EXISTS (SELECT 1 FROM st_shortstockdetail d JOIN "
        "st_shortstock h ON h.shortstockid = d.shortstockid WHERE d.shortstockdetailid = p.referbillid AND "
        "h.billstate = 1)))"_s);
    if (closed > 0)
        throw PostingRefused(OpenItems::beyondAvailableText());
}

// Each kind has its own table and so its own pass; lines that quote nothing are in neither. The
// partner is 0 because neither table names a partner column.
void moveQuotes(Database &db, int orderId, int sign)
{
    for (const QuotedLine kind : { SalesOrderLine, ShortageLine })
        TradePostings::moveQuotes(db, quotedTable(kind), kind, 0, quotingLines(db, orderId, kind), sign);
}

void requireProvider(Database &db, int orderId)
{
    if (db.scalar(u"SELECT coalesce(providerid, 0) FROM pp_order WHERE orderid = ?"_s, { orderId }).toInt() == 0)
        throw PostingRefused(u"厂商名称不能为空，请重新选择！"_s);
}
} // namespace

void purchaseOrder(const Posting &posting, bool reverse)
{
    Database &db = posting.db;
    if (reverse) {
        // Checked before any count is taken back.
        if (linesWhere(db, posting.billId, u"p.referqty <> 0"_s) > 0)
            throw PostingRefused(u"单据已被后续业务引用，不能反审核！"_s);
        return moveQuotes(db, posting.billId, -1);
    }
    if (linesWhere(db, posting.billId, u"1 = 1"_s) == 0)
        throw PostingRefused(u"明细不能为空，请新增！"_s);
    requireProvider(db, posting.billId);
    requireOpenSources(db, posting.billId);
    moveQuotes(db, posting.billId, 1);
}

void checkPurchaseOrderSaved(Database &db, int orderId)
{
    requireProvider(db, orderId);
    if (linesWhere(db, orderId,
            u"(p.referbilltype NOT IN (0, 1, 2) OR (p.referbilltype <> 0 AND coalesce(p.referbillid, 0) = 0))"_s)
        > 0)
        throw PostingRefused(OpenItems::partyText(u"引用单据"_s));
    // A line of 10 starts with referqty 0 and notqty 10, whatever the save wrote there.
    db.exec(u"UPDATE pp_orderdetail SET referqty = 0, notqty = qty, useflag = 0 WHERE orderid = ?"_s, { orderId });
}

} // namespace BillPostings
