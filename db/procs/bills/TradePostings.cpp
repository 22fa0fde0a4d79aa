#include "TradePostings.h"

#include "ProcedureSupport.h"
#include "postings/OpenItems.h"
#include "postings/PostingRefused.h"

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
    if (money.paid == Money())
        return;
    if (money.paid < Money())
        throw PostingRefused(OpenItems::negativeText());
    if (itemId == 0)
        throw PostingRefused(OpenItems::beyondAvailableText());
    require(MoneyPostings::genCharge(db, caller,
        { money.itemKind, money.billId, money.side, money.partnerId, itemId, money.paid, money.chargeTypeId,
            money.invoiceId, money.invoiceNo, money.departmentId, money.salesmanId, money.chargeDate, operatorId,
            keys }));
}

bool serialBillsOnGenerated(Database &db, int generatedKind, int sourceId)
{
    return db.scalar(u"SELECT count(*) FROM st_sn s JOIN st_inoutdetail d ON d.inoutdetailid = s.referbillid "
                     "JOIN st_inout i ON i.inoutid = d.inoutid WHERE i.referbilltype = ? AND i.referbillid = ? AND "
                     "s.billstate = 1"_s,
                 { generatedKind, sourceId })
               .toInt()
        > 0;
}

DataSet quotedLine(Database &db, const QuotedTable &table, int lineId, bool lock)
{
    const QString partner = table.partner ? u"h."_s + QLatin1String(table.partner) : u"0"_s;
    return db.select(u"SELECT d.qty, d.%8, d.goodsid, h.billstate, %1, %2 FROM %3 d JOIN %4 h ON h.%5 = d.%5 "
                     "WHERE d.%6 = ?%7"_s.arg(QLatin1String(table.headType), partner, QLatin1String(table.lines),
                         QLatin1String(table.head), QLatin1String(table.headKey), QLatin1String(table.lineKey),
                         lock ? forUpdate(db) : QString(), QLatin1String(table.counter)),
        { lineId });
}

namespace {
void moveQuote(Database &db, const QuotedTable &table, int partnerId, int lineId, int goodsId, Money delta)
{
    const DataSet line = quotedLine(db, table, lineId, true);
    if (line.isEmpty())
        throw PostingRefused(OpenItems::partyText(u"引用单据"_s));
    if (delta > Money()) {
        if (line.value(0, 2).toInt() != goodsId || line.value(0, 3).toInt() != 1 || line.value(0, 4).toInt() != 0)
            throw PostingRefused(OpenItems::partyText(u"引用单据"_s));
        if (table.partner && line.value(0, 5).toInt() != partnerId)
            throw PostingRefused(OpenItems::partyText(QString::fromUtf8(table.partnerName)));
    }
    const Money quoted = amountAt(line, 0, 1) + delta;
    const Money qty = amountAt(line, 0, 0);
    if (quoted > qty || quoted < Money())
        throw PostingRefused(OpenItems::beyondAvailableText());
    QString sets = QLatin1String(table.counter) + u" = ?"_s;
    QVariantList bindings { QVariant::fromValue(quoted) };
    if (table.keepsOpen) {
        sets += u", notqty = ?"_s;
        bindings << QVariant::fromValue(qty - quoted);
    }
    db.exec(u"UPDATE %1 SET %2 WHERE %3 = ?"_s.arg(QLatin1String(table.lines), sets, QLatin1String(table.lineKey)),
        bindings << lineId);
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
    for (const auto &[lineId, quote] : quotes)
        moveQuote(db, table, partnerId, lineId, quote.first, sign > 0 ? quote.second : -quote.second);
}

} // namespace TradePostings
