#include "BillPostings.h"

#include "ProcedureSupport.h"
#include "SubsidyKinds.h"
#include "TradePostings.h"
#include "postings/MoneyPostings.h"
#include "postings/OpenItems.h"

#include <map>

// Subsidy reconciliations (对帐单). A bill claims from one counterparty the subsidy of audited sales of one scheme;
// its audit adds each line's amount to its sale's claim (checkamt), which never leaves 0 .. the sale's open subsidy,
// books the counterparty's open item of the bill's total and turns the cash taken now into a receipt that settles
// it. The un-audit takes all of it back while nothing settled the item beyond that receipt.

using namespace Qt::Literals::StringLiterals;

// Its own namespace: the other postings of the family may share a build unit with it.
namespace BillPostings::Subsidy {

namespace {

constexpr int issueType = 0; // ss_sale.billtype of a sale that issues goods
constexpr int issueLine = 2; // referbilltype of a return line that quotes an issue line

struct Reconciliation
{
    int id = 0;
    SubsidyKinds::Kind kind;
    QString code;
    QString billDate;
    QString chargeDate;
    int partnerId = 0;
    QVariant departmentId;
    QVariant salesmanId;
    QVariant chargeTypeId;
    QVariant invoiceId;
    QString invoiceNo;
    Money paid;
    Money total;
};

Reconciliation readBill(Database &db, int billId)
{
    const DataSet head = db.select(u"SELECT billtype, billcode, billdate, chargedate, companyid, departmentid, "
                                   "salesmanid, chargetypeid, invoiceid, invoiceno, payamt, totalamt "
                                   "FROM ss_checkaccount WHERE checkaccountid = ?"_s,
        { billId });
    if (head.isEmpty())
        throw PostingRefused(u"单据不存在！"_s);
    const std::optional<SubsidyKinds::Kind> kind = SubsidyKinds::ofBillType(head.value(0, 0).toInt());
    if (!kind)
        throw PostingRefused(u"单据类型不存在！"_s);
    const QVariant chargeDate = head.value(0, 3);
    return { billId, *kind, head.value(0, 1).toString(), head.value(0, 2).toString().left(10),
        (chargeDate.isNull() ? head.value(0, 2) : chargeDate).toString().left(10), head.value(0, 4).toInt(),
        head.value(0, 5), head.value(0, 6), head.value(0, 7), head.value(0, 8), head.value(0, 9).toString(),
        amountAt(head, 0, 10), amountAt(head, 0, 11) };
}

// The claim of each sale of the bill (Σ of its lines' amounts), in key order; a line without a sale counts under 0.
std::map<int, Money> claimsOf(Database &db, int billId)
{
    const DataSet rows = db.select(u"SELECT coalesce(saleid, 0), coalesce(sum(amt), 0) FROM ss_checkaccountdetail "
                                   "WHERE checkaccountid = ? GROUP BY coalesce(saleid, 0)"_s,
        { billId }, { {}, ResultColumn::amount() });
    std::map<int, Money> claims;
    for (int r = 0; r < rows.rowCount(); ++r)
        claims[rows.value(r, 0).toInt()] = amountAt(rows, r, 1);
    return claims;
}

// The first refusal of a saved bill; empty when the bill may be kept (and audited).
QString savedRefusal(Database &db, int billId)
{
    const Reconciliation bill = readBill(db, billId);
    if (bill.partnerId == 0)
        return u"对帐单位不能为空，请重新选择！"_s;
    const DataSet partner
        = db.select(u"SELECT name, %1 FROM aa_company WHERE companyid = ?"_s.arg(QLatin1String(bill.kind.partnerFlag)),
            { bill.partnerId });
    if (partner.isEmpty())
        return u"对帐单位不能为空，请重新选择！"_s;
    if (partner.value(0, 1).toInt() != 1)
        return u"对帐单位【%1】不是%2对帐单位，请重新选择！"_s.arg(
            partner.value(0, 0).toString(), QString::fromUtf8(bill.kind.name));
    const DataSet lines = db.select(u"SELECT d.saleid, s.billcode, s.billstate, s.billtype, s.saletype, "
                                    "(SELECT count(*) FROM ss_checkaccountdetail o WHERE o.checkaccountid = "
                                    "d.checkaccountid AND o.saleid = d.saleid) FROM ss_checkaccountdetail d "
                                    "LEFT JOIN ss_sale s ON s.saleid = d.saleid WHERE d.checkaccountid = ? "
                                    "ORDER BY d.checkaccountdetailid"_s,
        { billId });
    Money total;
    for (const auto &[saleId, claim] : claimsOf(db, billId))
        total += claim;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const QString code = lines.value(r, 1).toString();
        if (lines.value(r, 1).isNull())
            return u"销售单不存在，请重新选择！"_s;
        if (lines.value(r, 2).toInt() != 1)
            return u"销售单【%1】未审核，不能对帐！"_s.arg(code);
        if (lines.value(r, 3).toInt() != issueType || lines.value(r, 4).toInt() != bill.kind.saleType)
            return u"销售单【%1】不是%2销售，不能对帐！"_s.arg(code, QString::fromUtf8(bill.kind.name));
        if (lines.value(r, 5).toInt() > 1)
            return u"销售单【%1】在本单中重复，请删除！"_s.arg(code);
    }
    if (bill.paid > total)
        return u"本次现结金额(%1)大于应结金额(%2)！"_s.arg(bill.paid.toString(), total.toString());
    return {};
}

// "?, ?, ?" for the keys, which are appended to `bindings`.
template<typename Keys> QString keyMarks(const Keys &keys, QVariantList &bindings)
{
    QStringList marks;
    for (const auto &key : keys) {
        marks << u"?"_s;
        bindings << key;
    }
    return marks.join(u',');
}

// The subsidy of each sale that is open to claims besides its own claim: its lines' subsidy less that of the audited
// returns quoting them. The returns are looked up by the keys of the lines they quote: most lines quote nothing
// (referbillid 0), so a lookup by a line of the same table would be planned as a scan of every line.
std::map<int, Money> claimableSubsidies(Database &db, const std::vector<int> &saleIds)
{
    std::map<int, Money> claimable;
    if (saleIds.empty())
        return claimable;
    std::map<int, int> saleOfLine;
    QVariantList sales;
    const DataSet lines = db.select(
        u"SELECT saledetailid, saleid, subsidy FROM ss_saledetail WHERE saleid IN (%1)"_s.arg(keyMarks(saleIds, sales)),
        sales, { {}, {}, ResultColumn::amount() });
    for (const int saleId : saleIds)
        claimable[saleId] = Money();
    for (int r = 0; r < lines.rowCount(); ++r) {
        saleOfLine[lines.value(r, 0).toInt()] = lines.value(r, 1).toInt();
        claimable[lines.value(r, 1).toInt()] += amountAt(lines, r, 2);
    }
    std::vector<int> lineIds;
    for (const auto &[lineId, saleId] : saleOfLine)
        lineIds.push_back(lineId);
    constexpr std::size_t linesPerRead = 500;
    for (std::size_t first = 0; first < lineIds.size(); first += linesPerRead) {
        QVariantList bindings;
        const QString marks = keyMarks(std::vector<int>(lineIds.begin() + qsizetype(first),
                                           lineIds.begin() + qsizetype(std::min(lineIds.size(), first + linesPerRead))),
            bindings);
        bindings << issueLine;
        // PostgreSQL plans the bound keys by their values; SQLite, which knows no more than that the column holds one
        // value, is told to go from the keys (the left side of a CROSS JOIN is its outer loop).
        const QString lookup = db.dialect() == SqlDialect::PostgreSQL
            ? u"SELECT r.referbillid, sum(r.subsidy) FROM ss_saledetail r JOIN ss_sale h ON h.saleid = r.saleid "
              "WHERE r.referbillid IN (%1) AND r.referbilltype = ? AND h.billstate = 1 AND h.billtype = 1 "
              "GROUP BY r.referbillid"_s.arg(marks)
            : u"WITH q (id) AS (VALUES (%1)) SELECT r.referbillid, sum(r.subsidy) FROM q CROSS JOIN ss_saledetail r "
              "JOIN ss_sale h ON h.saleid = r.saleid WHERE r.referbillid = q.id AND r.referbilltype = ? AND "
              "h.billstate = 1 AND h.billtype = 1 GROUP BY r.referbillid"_s.arg(marks.split(u',').join(u"), ("_s));
        const DataSet returned = db.select(lookup, bindings, { {}, ResultColumn::amount() });
        for (int r = 0; r < returned.rowCount(); ++r)
            claimable[saleOfLine.at(returned.value(r, 0).toInt())] -= amountAt(returned, r, 1);
    }
    return claimable;
}

// Moves the claim of every sale of the bill by what the bill claims of it (raised for sign 1, lowered for -1), refused
// when one would leave 0 .. the sale's claimable subsidy. One read locks the sales in key order, one write sets them.
void moveClaims(Database &db, int billId, int sign)
{
    // The sales by their keys, which the lookups of the statements below then use whatever the tables' statistics.
    const std::map<int, Money> claims = claimsOf(db, billId);
    if (claims.empty())
        return;
    std::vector<int> keys;
    for (const auto &[saleId, claimed] : claims)
        keys.push_back(saleId);
    QVariantList saleIds;
    const QString listed = keyMarks(keys, saleIds);
    const DataSet sales = db.select(u"SELECT s.saleid, s.checkamt FROM ss_sale s WHERE s.saleid IN (%1) "
                                    "ORDER BY s.saleid%2"_s.arg(listed, forUpdate(db)),
        saleIds, { {}, ResultColumn::amount() });
    const std::map<int, Money> claimable = claimableSubsidies(db, keys);
    // PostgreSQL types a bound value of a CASE by itself: as text, unless told.
    const QString claimCase
        = db.dialect() == SqlDialect::PostgreSQL ? u" WHEN ? THEN CAST(? AS numeric)"_s : u" WHEN ? THEN ?"_s;
    QString cases;
    QVariantList bindings;
    for (int r = 0; r < sales.rowCount(); ++r) {
        const int saleId = sales.value(r, 0).toInt();
        const Money claimed = claims.at(saleId);
        const Money claim = amountAt(sales, r, 1) + (sign > 0 ? claimed : -claimed);
        if (claim < Money() || claim > claimable.at(saleId))
            throw PostingRefused(OpenItems::beyondAvailableText());
        cases += claimCase;
        bindings << saleId << QVariant::fromValue(claim);
    }
    if (sales.rowCount() != int(claims.size()))
        throw PostingRefused(u"销售单不存在，请重新选择！"_s);
    db.exec(u"UPDATE ss_sale SET checkamt = CASE saleid%1 END WHERE saleid IN (%2)"_s.arg(cases, listed),
        bindings << saleIds);
}

void pass(const Posting &posting)
{
    Database &db = posting.db;
    TradePostings::require(savedRefusal(db, posting.billId));
    const Reconciliation bill = readBill(db, posting.billId);
    // The receipt's code and keys before the sales, items and partners are locked, as every request draws them.
    MoneyPostings::ChargeKeys keys;
    if (bill.paid > Money())
        TradePostings::require(MoneyPostings::reserveCharge(db, posting.caller, 0, true, posting.operatorId, &keys));
    moveClaims(db, bill.id, 1);
    TradePostings::bookMoney(db, posting.caller,
        { bill.partnerId, bill.kind.itemKind, bill.id, bill.code, bill.billDate, bill.departmentId, bill.salesmanId,
            bill.chargeTypeId, bill.invoiceId, bill.invoiceNo, bill.chargeDate, bill.paid, bill.total, 0 },
        keys, posting.operatorId);
}

// The reversal: the receipt, the item (refused while settled beyond the receipt), the claims.
void unpass(const Posting &posting)
{
    Database &db = posting.db;
    const Reconciliation bill = readBill(db, posting.billId);
    TradePostings::require(MoneyPostings::dropCharges(db, bill.kind.itemKind, bill.id));
    TradePostings::require(OpenItems::drop(db, bill.kind.itemKind, bill.id));
    moveClaims(db, bill.id, -1);
}

} // namespace

} // namespace BillPostings::Subsidy

namespace BillPostings {

void subsidyReconciliation(const Posting &posting, bool reverse)
{
    if (reverse)
        Subsidy::unpass(posting);
    else
        Subsidy::pass(posting);
}

void checkReconciliationSaved(Database &db, int billId)
{
    TradePostings::require(Subsidy::savedRefusal(db, billId));
}

void checkReturnedSubsidy(Database &db, int returnId)
{
    // The return is not audited yet: what it takes back comes on top of the audited returns.
    const DataSet sales = db.select(u"SELECT q.saleid, s.billcode, s.checkamt, sum(r.subsidy) FROM ss_saledetail r "
                                    "JOIN ss_saledetail q ON q.saledetailid = r.referbillid JOIN ss_sale s ON "
                                    "s.saleid = q.saleid WHERE r.saleid = ? AND r.referbilltype = ? "
                                    "GROUP BY q.saleid, s.billcode, s.checkamt ORDER BY q.saleid"_s,
        { returnId, Subsidy::issueLine }, { {}, {}, ResultColumn::amount(), ResultColumn::amount() });
    std::vector<int> saleIds;
    for (int r = 0; r < sales.rowCount(); ++r)
        saleIds.push_back(sales.value(r, 0).toInt());
    const std::map<int, Money> claimable = Subsidy::claimableSubsidies(db, saleIds);
    for (int r = 0; r < sales.rowCount(); ++r) {
        const Money left = claimable.at(sales.value(r, 0).toInt()) - amountAt(sales, r, 3);
        if (amountAt(sales, r, 2) > left)
            throw PostingRefused(u"销售单【%1】的补贴已对帐，不能退货！"_s.arg(sales.value(r, 1).toString()));
    }
}

} // namespace BillPostings
