/*
 * Opens a partner's item and books the money that settles it, looks for serial-number bills on
 * generated in/out bills, and keeps the counters of quoted lines in step with the bills that quote
 * them. Refusal texts returned by the posting helpers become PostingRefused exceptions through
 * require, so bookMoney and moveQuotes hand back no status. moveQuotes sums the quoting lines per
 * quoted line, locks and reads those lines, checks each and then writes the new counters. The lock
 * has to come before the check, or two requests could both use up the same open quantity.
 */
#include "TradePostings.h"

#include "ProcedureSupport.h"
#include "postings/OpenItems.h"
#include "postings/PostingRefused.h"
#include "postings/RowSets.h"

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace TradePostings {

void require(const QString &refusal)
{
    if (!refusal.isEmpty())
        throw PostingRefused(refusal);
}

void bookMoney(
    Database &db, const Caller &caller, const BillMoney &money, const MoneyPostings::ChargeKeys &keys, int operatorId)
{
    int itemId = 0;
    require(OpenItems::open(db, caller,
        { money.partnerId, money.itemKind, money.billId, money.billCode, money.billDate, money.departmentId, operatorId,
            money.due },
        &itemId));
    // With nothing paid now the bill keeps just its open item, and no receipt or payment is
    // generated.
    if (money.paid == Money())
        return;
    if (money.paid < Money())
        throw PostingRefused(OpenItems::negativeText());
    // A charge settles an item, so money paid while open left itemId at 0 has nothing to be booked
    // against.
    if (itemId == 0)
        throw PostingRefused(OpenItems::beyondAvailableText());
    require(MoneyPostings::genCharge(db, caller,
        { money.itemKind, money.billId, money.side, money.partnerId, itemId, money.paid, money.chargeTypeId,
            money.invoiceId, money.invoiceNo, money.departmentId, money.salesmanId, money.chargeDate, operatorId,
            keys }));
}

bool serialBillsOnGenerated(Database &db, int generatedKind, int sourceId)
{
    // The s.referbillid column holds a line key (inoutdetailid), so the path to the source runs
    // from serial bill to line to in/out head. A source that generated nothing counts 0 and gives
    // false.
    return db.scalar(u"SELECT count(*) FROM st_sn s JOIN st_inoutdetail d ON d.inoutdetailid = s.referbillid "
                     "JOIN st_inout i ON i.inoutid = d.inoutid WHERE i.referbilltype = ? AND i.referbillid = ? AND "
                     "s.billstate = 1"_s,
                 { generatedKind, sourceId })
               .toInt()
        > 0;
}

DataSet quotedLine(Database &db, const QuotedTable &table, int lineId, bool lock)
{
    // The literal 0 keeps the partner column in the result, so column positions are the same for
    // tables without a partner.
    const QString partner = table.partner ? u"h."_s + QLatin1String(table.partner) : u"0"_s;
    return db.select(u"SELECT d.qty, d.%8, d.goodsid, h.billstate, %1, %2 FROM %3 d JOIN %4 h ON h.%5 = d.%5 "
                     "WHERE d.%6 = ?%7"_s.arg(QLatin1String(table.headType), partner, QLatin1String(table.lines),
                         QLatin1String(table.head), QLatin1String(table.headKey), QLatin1String(table.lineKey),
                         lock ? forUpdate(db) : QString(), QLatin1String(table.counter)),
        { lineId });
}

namespace {
constexpr qsizetype quotesPerRead = 256;

// The quoted lines `lineIds` (in key order) with their bills' state, kind and partner, locked: key, qty, counter,
// goods, state, kind, partner.
std::map<int, std::vector<QVariant>> lockedQuotedLines(
    Database &db, const QuotedTable &table, const QList<int> &lineIds)
{
    const QString partner = table.partner ? u"h."_s + QLatin1String(table.partner) : u"0"_s;
    std::map<int, std::vector<QVariant>> found;
    // Reads in chunks to bound the number of placeholders: 600 ids take three reads of 256, 256
    // and 88. An empty list runs no query.
    for (qsizetype first = 0; first < lineIds.size(); first += quotesPerRead) {
        QVariantList bindings;
        QStringList marks;
        for (int lineId : lineIds.mid(first, quotesPerRead)) {
            bindings << lineId;
            marks << u"?"_s;
        }
        // The ids arrive ascending and each chunk is ordered by key, so requests that overlap take
        // their row locks in the same order instead of waiting on each other crosswise.
        const DataSet rows = db.select(
            u"SELECT d.%6, d.qty, d.%8, d.goodsid, h.billstate, %1, %2 FROM %3 d JOIN %4 h "
            "ON h.%5 = d.%5 WHERE d.%6 IN (%7) ORDER BY d.%6%9"_s.arg(QLatin1String(table.headType), partner,
                QLatin1String(table.lines), QLatin1String(table.head), QLatin1String(table.headKey),
                QLatin1String(table.lineKey), marks.join(u", "_s), QLatin1String(table.counter), forUpdate(db)),
            bindings);
        for (int r = 0; r < rows.rowCount(); ++r) {
            std::vector<QVariant> &row = found[rows.value(r, 0).toInt()];
            for (int column = 0; column < 7; ++column)
                row.push_back(rows.value(r, column));
        }
    }
    return found;
}
} // namespace

void moveQuotes(Database &db, const QuotedTable &table, int quotedType, int partnerId,
    const std::vector<QuotingLine> &lines, int sign)
{
    std::map<int, std::pair<int, Money>> quotes; // quoted line → goods, quantity
    for (const QuotingLine &line : lines) {
        if (line.quotedType == 0)
            continue;
        if (line.quotedType != quotedType)
            throw PostingRefused(OpenItems::partyText(u"引用单据"_s));
        auto &quote = quotes[line.quotedId];
        quote.first = line.goodsId;
        quote.second += line.qty;
    }
    QList<int> lineIds;
    for (const auto &[lineId, quote] : quotes)
        lineIds << lineId;
    const std::map<int, std::vector<QVariant>> quoted = lockedQuotedLines(db, table, lineIds);
    // Each line checked in key order, then all set by one statement.
    std::vector<QVariantList> counters;
    for (const auto &[lineId, quote] : quotes) {
        const auto line = quoted.find(lineId);
        // An id the locked read did not return has no quoted line or no head, and is refused for
        // either sign.
        if (line == quoted.end())
            throw PostingRefused(OpenItems::partyText(u"引用单据"_s));
        const std::vector<QVariant> &row = line->second;
        const Money delta = sign > 0 ? quote.second : -quote.second;
        // Only a raise has to prove that the quote is valid; lowering skips these tests, so a
        // quote can still be released after the quoted bill has changed state.
        if (delta > Money()) {
            if (row[3].toInt() != quote.first || row[4].toInt() != 1 || row[5].toInt() != 0)
                throw PostingRefused(OpenItems::partyText(u"引用单据"_s));
            if (table.partner && row[6].toInt() != partnerId)
                throw PostingRefused(OpenItems::partyText(QString::fromUtf8(table.partnerName)));
        }
        const Money qty = amountOf(row[1]);
        // For a quantity of 10 with 4 counted, a delta of 5 gives 9 and leaves notqty 1; a delta
        // of 7 gives 11 and is refused. Undoing the 5 returns to 4 and 6.
        const Money counted = amountOf(row[2]) + delta;
        if (counted > qty || counted < Money())
            throw PostingRefused(OpenItems::beyondAvailableText());
        counters.push_back({ lineId, QVariant::fromValue(counted) });
        if (table.keepsOpen)
            counters.back() << QVariant::fromValue(qty - counted);
    }
    // The columns must follow the order of the values in counters after the key: counter first,
    // then notqty.
    QList<RowSets::Column> columns { { QLatin1String(table.counter), u"NUMERIC"_s } };
    if (table.keepsOpen)
        columns.append({ u"notqty"_s, u"NUMERIC"_s });
    RowSets::update(
        db, QLatin1String(table.lines), { { QLatin1String(table.lineKey), u"INTEGER"_s } }, columns, counters);
}

} // namespace TradePostings
