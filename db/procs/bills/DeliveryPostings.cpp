#include "DeliveryPostings.h"

#include "Formats.h"
#include "ProcedureSupport.h"
#include "postings/Commission.h"
#include "postings/OpenItems.h"
#include "postings/StockPostings.h"

// A delivery's lines quote sales and purchase lines: a 送货 quotes sales-out (1) and purchase-return (4) lines, a
// 拉货 purchase-in (2) and sales-return (3) lines. The quoted quantity counts on the quoted line as soon as the
// delivery is saved, so that no second delivery quotes it again; the lines that move goods (需出入库) leave or enter
// their store at 转入结算 on one generated in/out bill (配送送货出库 / 配送拉货入库) and come back at 返回调度.

using namespace Qt::Literals::StringLiterals;

namespace DeliveryPostings {

namespace {

// A quote that names no line, or a line that the delivery cannot quote.
QString quoteMismatch()
{
    return OpenItems::partyText(u"引用单据"_s);
}

enum BillType { Deliver = 0, Fetch = 1 };

// A kind of quoted line: its table and key, its bill and the bill's billtype, and the delivery type that quotes it.
struct QuotedKind
{
    int kind;
    const char *lines;
    const char *lineKey;
    const char *head;
    const char *headKey;
    int headType;
    int deliveryType;
};
constexpr QuotedKind quotedKinds[] = {
    { 1, "ss_saledetail", "saledetailid", "ss_sale", "saleid", 0, Deliver },
    { 2, "pp_purchasedetail", "purchasedetailid", "pp_purchase", "purchaseid", 0, Fetch },
    { 3, "ss_saledetail", "saledetailid", "ss_sale", "saleid", 1, Fetch },
    { 4, "pp_purchasedetail", "purchasedetailid", "pp_purchase", "purchaseid", 1, Deliver },
};

const QuotedKind *quotedKind(int kind)
{
    for (const QuotedKind &quoted : quotedKinds) {
        if (quoted.kind == kind)
            return &quoted;
    }
    return nullptr;
}

// The quoted line, locked: its quantity, one counter of it, its goods and its bill's type; empty when there is none.
DataSet quotedLine(Database &db, const QuotedKind &quoted, int lineId, const char *counter)
{
    return db.select(
        u"SELECT d.qty, d.%1, d.goodsid, h.billtype FROM %2 d JOIN %3 h ON h.%4 = d.%4 WHERE d.%5 = ?%6"_s.arg(
            QLatin1String(counter), QLatin1String(quoted.lines), QLatin1String(quoted.head),
            QLatin1String(quoted.headKey), QLatin1String(quoted.lineKey), forUpdate(db)),
        { lineId }, { ResultColumn::amount(), ResultColumn::amount() });
}

// Adds `delta` to a counter of a quoted line, which stays within 0 and the line's quantity.
QString moveCounter(Database &db, const QuotedKind &quoted, int lineId, const char *counter, Money delta)
{
    const DataSet line = quotedLine(db, quoted, lineId, counter);
    if (line.isEmpty())
        return quoteMismatch();
    const Money moved = amountAt(line, 0, 1) + delta;
    if (moved > amountAt(line, 0, 0) || moved < Money())
        return OpenItems::beyondAvailableText();
    db.exec(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(
                QLatin1String(quoted.lines), QLatin1String(counter), QLatin1String(quoted.lineKey)),
        { QVariant::fromValue(moved), lineId });
    return {};
}

int billTypeOf(Database &db, int billId)
{
    return db.scalar(u"SELECT billtype FROM ex_express WHERE expressid = ?"_s, { billId }).toInt();
}

// A new quote must name a line of a bill the delivery's type quotes, of the goods of the delivery's lines.
bool quoteFits(Database &db, int billId, const QuotedKind &quoted, int lineId)
{
    if (quoted.deliveryType != billTypeOf(db, billId))
        return false;
    const DataSet line = quotedLine(db, quoted, lineId, "qty");
    if (line.isEmpty() || line.value(0, 3).toInt() != quoted.headType)
        return false;
    return db.scalar(u"SELECT count(*) FROM ex_expressdetail WHERE expressid = ? AND referbilltype = ? AND "
                     "referbillid = ? AND (goodsid IS NULL OR goodsid <> ?)"_s,
                 { billId, quoted.kind, lineId, line.value(0, 2) })
               .toInt()
        == 0;
}

// Turns a posting's refusal into its text.
template<typename Posting> QString refusalOf(Posting &&posting)
{
    try {
        return posting();
    } catch (const PostingRefused &refusal) {
        return refusal.message();
    }
}

// The lines that move goods: key, goods, store, quantity, quoted kind and line.
DataSet movingLines(Database &db, int billId)
{
    return db.select(u"SELECT expressdetailid, goodsid, storeid, qty, referbilltype, referbillid FROM "
                     "ex_expressdetail WHERE expressid = ? AND outinflag <> 0 ORDER BY expressdetailid"_s,
        { billId }, { {}, {}, {}, ResultColumn::amount() });
}

// Moves outinqty of the lines quoted by the delivery's moving lines by their quantity, up or down.
QString moveIssued(Database &db, const DataSet &lines, int sign)
{
    for (int r = 0; r < lines.rowCount(); ++r) {
        const int kind = lines.value(r, 4).toInt();
        if (kind == 0)
            continue;
        const QuotedKind *quoted = quotedKind(kind);
        if (!quoted)
            return quoteMismatch();
        const Money qty = amountAt(lines, r, 3);
        const QString refusal
            = moveCounter(db, *quoted, lines.value(r, 5).toInt(), "outinqty", sign > 0 ? qty : Money() - qty);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

// The price a fetched line enters its store at: the purchase price of a purchase-in line, the cost a sales-return
// line's goods left at; otherwise the goods' cost.
std::optional<Money> fetchPrice(Database &db, int kind, int lineId)
{
    const char *sql = kind == 2 ? "SELECT newprice FROM pp_purchasedetail WHERE purchasedetailid = ?"
        : kind == 3             ? "SELECT costprice FROM ss_saledetail WHERE saledetailid = ?"
                                : nullptr;
    if (!sql)
        return std::nullopt;
    return amountAt(db.select(QString::fromLatin1(sql), { lineId }, { ResultColumn::amount() }), 0, 0);
}

constexpr int deliveredOut = 4; // the in/out bill kinds a delivery generates
constexpr int fetchedIn = 5;

QString post(Database &db, const Caller &caller, int billId, int operatorId)
{
    const DataSet head = db.select(
        u"SELECT billtype, billcode, departmentid, salesmanid FROM ex_express WHERE expressid = ?"_s, { billId });
    if (head.isEmpty())
        return u"单据不存在！"_s;
    const int billType = head.value(0, 0).toInt();
    const DataSet lines = movingLines(db, billId);
    // The quoted lines first, then the goods: the order every request locks them in.
    if (const QString refusal = moveIssued(db, lines, 1); !refusal.isEmpty())
        return refusal;
    StockPostings::GeneratedBill bill { billType == Deliver ? deliveredOut : fetchedIn, billId,
        head.value(0, 1).toString(), billType == Deliver ? 1 : 0,
        billType == Deliver ? u"配送送货出库"_s : u"配送拉货入库"_s, Formats::today(), head.value(0, 2).toInt(),
        head.value(0, 3).toInt(), operatorId, {}, 0 };
    for (int r = 0; r < lines.rowCount(); ++r) {
        const int kind = lines.value(r, 4).toInt();
        if (kind != 0 && quotedKind(kind)->deliveryType != billType)
            return quoteMismatch();
        const Money qty = amountAt(lines, r, 3);
        if (qty < Money())
            return u"数量不能小于零！"_s;
        if (qty == Money())
            continue;
        if (lines.value(r, 2).toInt() == 0)
            return OpenItems::partyText(u"仓库"_s);
        if (lines.value(r, 1).toInt() == 0)
            return u"产品不存在！"_s;
        StockPostings::Movement movement;
        movement.detailId = lines.value(r, 0).toInt();
        movement.goodsId = lines.value(r, 1).toInt();
        movement.storeId = lines.value(r, 2).toInt();
        movement.qty = qty;
        if (billType == Fetch)
            movement.price = fetchPrice(db, kind, lines.value(r, 5).toInt());
        bill.lines.push_back(movement);
    }
    StockPostings::genInout(db, caller, bill);
    return {};
}

// The items of a side: kind, party column, amount column, and the party's name in a refusal.
struct SideItem
{
    int chargeType;
    const char *party;
    const char *amount;
    const char *partyName;
};
const std::vector<SideItem> &itemsOf(Side side)
{
    static const std::vector<SideItem> shop { { 5, "chargeshopid", "shopamt", "结算商场" } };
    static const std::vector<SideItem> carrier { { 105, "deliveryid", "deliveryamt", "物流公司" },
        { 6, "deliveryid", "replaceamt", "物流公司" } };
    return side == Side::Shop ? shop : carrier;
}

Commission::Bill commissionBill(int billId)
{
    return { Commission::BillKind::Delivery, billId };
}

} // namespace

Quotes quotesOf(Database &db, int billId)
{
    const DataSet rows = db.select(u"SELECT referbilltype, referbillid, sum(qty) FROM ex_expressdetail "
                                   "WHERE expressid = ? AND referbilltype <> 0 GROUP BY referbilltype, referbillid"_s,
        { billId }, { {}, {}, ResultColumn::amount() });
    Quotes quotes;
    for (int r = 0; r < rows.rowCount(); ++r)
        quotes[{ rows.value(r, 0).toInt(), rows.value(r, 1).toInt() }] = amountAt(rows, r, 2);
    return quotes;
}

QString requote(Database &db, int billId, const Quotes &before, const Quotes &after)
{
    Quotes deltas = after;
    for (const auto &[line, qty] : before)
        deltas[line] -= qty;
    for (const auto &[line, delta] : deltas) {
        if (delta == Money())
            continue;
        const QuotedKind *quoted = quotedKind(line.first);
        if (!quoted || (delta > Money() && !quoteFits(db, billId, *quoted, line.second)))
            return quoteMismatch();
        if (const QString refusal = moveCounter(db, *quoted, line.second, "expressqty", delta); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

QString toSettlement(Database &db, const Caller &caller, int billId, int operatorId)
{
    return refusalOf([&] { return post(db, caller, billId, operatorId); });
}

QString backToDispatch(Database &db, const Caller &caller, int billId)
{
    return refusalOf([&] {
        if (const QString refusal = moveIssued(db, movingLines(db, billId), -1); !refusal.isEmpty())
            return refusal;
        StockPostings::dropInout(db, caller, { deliveredOut, fetchedIn }, billId);
        return QString();
    });
}

QString settle(Database &db, const Caller &caller, int billId, int operatorId, Side side)
{
    for (const SideItem &item : itemsOf(side)) {
        const DataSet head
            = db.select(u"SELECT %1, %2, billcode, departmentid FROM ex_express WHERE expressid = ?"_s.arg(
                            QLatin1String(item.party), QLatin1String(item.amount)),
                { billId }, { {}, ResultColumn::amount() });
        const Money total = amountAt(head, 0, 1);
        const int party = head.value(0, 0).toInt();
        if (total > Money() && party == 0)
            return OpenItems::partyText(QString::fromUtf8(item.partyName));
        const QString refusal = OpenItems::open(db, caller,
            { party, item.chargeType, billId, head.value(0, 2).toString(), Formats::today(), head.value(0, 3),
                operatorId, total });
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

QString unsettle(Database &db, int billId, Side side)
{
    for (const SideItem &item : itemsOf(side)) {
        if (const QString refusal = OpenItems::drop(db, item.chargeType, billId); !refusal.isEmpty())
            return refusal;
    }
    return {};
}

QString checkParty(Database &db, int billId, Side side)
{
    const bool shop = side == Side::Shop;
    const QVariant party = db.scalar(
        u"SELECT %1 FROM ex_express WHERE expressid = ?"_s.arg(shop ? u"chargeshopid"_s : u"deliveryid"_s), { billId });
    if (party.toInt() == 0)
        return {};
    const bool fits
        = db.scalar(u"SELECT %1 FROM aa_company WHERE companyid = ?"_s.arg(shop ? u"echargeflag1"_s : u"express"_s),
                { party })
              .toInt()
        != 0;
    return fits ? QString() : OpenItems::partyText(shop ? u"结算商场"_s : u"物流公司"_s);
}

QString toAudit(Database &db, const Caller &caller, int billId)
{
    return Commission::GenerateForAudit(db, caller, commissionBill(billId));
}

void setLinesEffective(Database &db, int billId, bool effective)
{
    Commission::SetLineState(db, commissionBill(billId), effective ? 1 : 0);
}

bool usedLater(Database &db, int billId)
{
    if (!installedLines(db, billId).isEmpty())
        return true;
    return !db.select(u"SELECT 1 FROM st_sn s JOIN st_inoutdetail d ON d.inoutdetailid = s.referbillid JOIN st_inout i "
                      "ON i.inoutid = d.inoutid WHERE i.referbilltype IN (?, ?) AND i.referbillid = ? "
                      "AND s.billstate = 1 LIMIT 1"_s,
                  { deliveredOut, fetchedIn, billId })
                .isEmpty();
}

QList<int> installedLines(Database &db, int billId)
{
    constexpr int deliveryLine = 2; // an installation work order's referbilltype for a delivery line
    const DataSet rows = db.select(u"SELECT DISTINCT d.expressdetailid FROM ex_expressdetail d JOIN is_install i ON "
                                   "i.referbillid = d.expressdetailid AND i.referbilltype = ? WHERE d.expressid = ? "
                                   "ORDER BY d.expressdetailid"_s,
        { deliveryLine, billId });
    QList<int> lines;
    for (int r = 0; r < rows.rowCount(); ++r)
        lines << rows.value(r, 0).toInt();
    return lines;
}

QString keepsInstalledLines(Database &db, const QList<int> &lines)
{
    for (int line : lines) {
        if (db.scalar(u"SELECT count(*) FROM ex_expressdetail WHERE expressdetailid = ?"_s, { line }).toInt() == 0)
            return usedLaterDeleteText();
    }
    return {};
}

QString linesHaveStores(Database &db, int billId)
{
    const DataSet lines = db.select(u"SELECT d.outinflag, d.storeid, g.name FROM ex_expressdetail d "
                                    "LEFT JOIN aa_goods g ON g.goodsid = d.goodsid WHERE d.expressid = ? "
                                    "ORDER BY d.expressdetailid"_s,
        { billId });
    for (int r = 0; r < lines.rowCount(); ++r) {
        if (lines.value(r, 0).toInt() != 0 && lines.value(r, 1).toInt() == 0)
            return u"明细中第%1行（%2）仓库不能为空，请添加！"_s.arg(r + 1).arg(lines.value(r, 2).toString());
    }
    return {};
}

QString usedLaterText()
{
    return u"单据已被后续业务引用，不能反审核！"_s;
}

QString usedLaterDeleteText()
{
    return u"单据已被后续业务引用，不能删除！"_s;
}

QString deleted(Database &db, int billId)
{
    const QString refusal = requote(db, billId, quotesOf(db, billId), {});
    if (refusal.isEmpty())
        Commission::Remove(db, commissionBill(billId));
    return refusal;
}

} // namespace DeliveryPostings
