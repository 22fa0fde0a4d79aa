// Offset bills through a real veltrahub process: what an offset must be to be saved, what its audit settles on both
// sides of one partner (without money), what its un-audit gives back, who may do either, and a random sequence of
// offsets among receipts and payments that keeps every item and partner total equal to the audited lines.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "GroupRights.h"
#include "Money.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTest>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {
// Passed as the bill kind to AA_EditBill, AA_NoPassDelBill and PR_Print. Receipts and payments in
// the random sequence use 0 and 1 in the same place.
constexpr int offsetKind = 7;
// The partners of all cases lie in 9301 to 9305, the range whose totals init() sets back to zero.
// A partner outside it would carry totals from one case into the next.
constexpr int offsetPartner = 9301;
constexpr int otherOffsetPartner = 9302;
const QList<int> randomOffsetPartners = { 9303, 9304, 9305 };
// The account and the payment method share the number 931 but are keys of different tables. Only
// receipts and payments use them; an offset names neither.
constexpr int offsetAccount = 931;
constexpr int offsetMethod = 931;
constexpr int offsetClerk = 93; // in the group whose codes each case sets
constexpr int offsetClerkGroup = 93;
// Items are seeded with keys far above those the key counter gives.
constexpr int firstSeededItem = 9300001;

// One message for several faults: an item of another partner, an item of the wrong side, a
// negative line, more than is open, and an audit of zero.
const QString offsetBeyondAvailable = u"引用数量（金额）超过可用数量（金额）！"_s;

// The amount stays text so that a case can send exactly what it wants to, such as 79.99 or -10.
// Side 0 is receivable, 1 payable, and goes out as the line's typeflag.
struct OffsetLine
{
    int item;
    QString amount;
    int side;
};

// An offset as the entry form sends it: head and the lines of both sides, receivable lines first.
BillSave offsetRequest(int partner, const QString &amount, const QList<OffsetLine> &lines, bool pass = false,
    int staff = administrator, const QString &extraFields = {}, const QString &extraValues = {})
{
    // The third argument is 1 for a new bill, whose id is 0. Further down, 2 goes with a changed
    // head and 0 with requests that carry no head, and both of those name an existing bill.
    BillSave request(3, offsetKind, 1, 0, u"incomeid"_s, 1, staff);
    // Extra fields and values are appended as they are, so each must begin with its own comma, as
    // in ",docno" with ",'999'". The staff member who sends the request is also written as the
    // bill's opid.
    request.head(u"billdate,opid,amt,companyid"_s + extraFields,
        u"'2026-12-10',%1,%2,%3"_s.arg(staff).arg(amount).arg(partner) + extraValues);
    for (const OffsetLine &line : lines) {
        request.insert(
            0, insertRow(u"counteractid,amt,typeflag"_s, u"%1,%2,%3"_s.arg(line.item).arg(line.amount).arg(line.side)));
    }
    // With the pass the save and the audit are one request: if the audit is refused, no pending
    // bill may remain, which badOffsetsAreRefused() checks.
    if (pass)
        request.pass();
    return request;
}
} // namespace

class OffsetPostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init() runs before each test function and before each row of a data-driven one, so no case
    // sees the bills or items of another. The server process, partners, account and clerk are set
    // up once and shared.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void auditSettlesBothSidesWithoutMoney();
    void badOffsetsAreRefused_data();
    void badOffsetsAreRefused();
    void secondPendingOffsetOverOneItemIsRefused();
    void auditedOffsetIsNotEdited();
    void editIsCheckedOnceApplied();
    void printShowsPartnerAndBothSides();
    void everyStepNeedsItsRight_data();
    void everyStepNeedsItsRight();
    void randomSequenceKeepsItemsAndTotals();

private:
    // Takes any BillSave, not just offsets; the random sequence sends its receipts and payments
    // through it as well. The reply is a message, empty on success, followed by the bill's id.
    QStringList save(const BillSave &request, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_EditBill"_s, request.request());
    }
    // An audit is an edit request without head or lines that carries nothing but the pass.
    QStringList audit(int billId, int staff = administrator)
    {
        return save(BillSave(3, offsetKind, 0, billId, u"incomeid"_s, 0, staff).pass(), staff);
    }
    // AA_NoPassDelBill of an offset: action 0 un-audit, 1 delete.
    QStringList noPassDelete(int action, int billId, int staff = administrator)
    {
        return m_sessions->as(staff).callArray(u"AA_NoPassDelBill"_s,
            args({ u"3"_s, QString::number(action), QString::number(offsetKind), QString::number(billId),
                QString::number(staff) }));
    }
    // A side 0 or 1 item of `partner` with total `total`; its key.
    int seedItem(int partner, int side, const QString &total);
    // "total/settled" of an item.
    QString itemOf(int itemId);
    // The partner's ar/ap/balance and every item, to compare before and after.
    QString ledgerOf(int partner);
    // What differs between the partner's totals and the sums of his items; empty when nothing.
    QString totalsMismatch(int partner);
    // Sum of the account's movements in v_ac_accountflow. It is computed from the flow rather than
    // read from a stored balance, so moneyReportsMismatch() can hold the balance against the
    // journal independently.
    Money accountTotal();
    // What the account journal and the ageing report say otherwise than the account's balance and the partners'
    // totals; empty when nothing.
    QString moneyReportsMismatch();
    // Reads the first value of a query as a whole number, which is why it also serves for a plain
    // column such as printqty.
    int count(const QString &sql, const QVariantList &bindings = {}) { return m_set->scalar(sql, bindings).toInt(); }

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
    // Sets the codes of the clerk's group, through an administrator's session, in each case that
    // needs them.
    GroupRights m_rights { offsetClerkGroup };
    // Not reset by init(): keys and the CG codes made from them keep rising through the whole run,
    // so an item of one case cannot be taken for one of an earlier case.
    int m_nextItem = firstSeededItem;
};

void OffsetPostingsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    QList<int> partners = { offsetPartner, otherOffsetPartner };
    partners += randomOffsetPartners;
    for (int partner : partners) {
        // Each partner is customer and provider at once, because an offset needs receivable and
        // payable items of the same partner. The name, such as 对冲9301, is what the view and the
        // print are expected to show.
        m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider, creditdays) "
                    "VALUES (?, ?, ?, 1, 1, 0)"_s,
            { partner, u"D%1"_s.arg(partner), u"对冲%1"_s.arg(partner) });
    }
    m_set->exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '对冲现金', 0)"_s,
        { offsetAccount });
    // Ties the method to the account, so both have to exist before the random sequence books
    // receipts and payments with them.
    m_set->exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '对冲', ?, 0)"_s,
        { offsetMethod, offsetAccount });
    StaffSessions::addStaff(*m_set, offsetClerk, u"对冲员"_s);
    // The clerk gets a group of his own, so changing its codes between cases touches nobody else's
    // rights.
    addRightsGroup(*m_set, offsetClerkGroup, offsetClerk, u"对冲组"_s);
    m_sessions = std::make_unique<StaffSessions>(*m_server);
}

// Each case starts without offsets, receipts or items of the test's partners.
void OffsetPostingsTest::init()
{
    // Bills are cleared without a filter because several cases count all of ac_income or
    // ac_incomedetail and expect 0 or 1. Items are removed only from the seeded range upwards.
    m_set->exec(u"DELETE FROM ac_incomedetail"_s);
    m_set->exec(u"DELETE FROM ac_income"_s);
    m_set->exec(u"DELETE FROM ac_chargedetail"_s);
    m_set->exec(u"DELETE FROM ac_charge"_s);
    m_set->exec(u"DELETE FROM ac_counteract WHERE counteractid >= ?"_s, { firstSeededItem });
    // The totals are stored on the partner, not derived on reading. With the items gone they have
    // to be zeroed by hand, or totalsMismatch() would report a difference no bill has caused.
    m_set->exec(u"UPDATE aa_company SET ar = 0, ap = 0, balance = 0 WHERE companyid >= 9301 AND companyid <= 9305"_s);
    m_set->exec(u"UPDATE aa_chargeaccount SET amount = 0 WHERE chargeaccountid = ?"_s, { offsetAccount });
}

void OffsetPostingsTest::cleanupTestCase()
{
    // Sessions first, then the direct connection, and the server they both depend on last.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

int OffsetPostingsTest::seedItem(int partner, int side, const QString &total)
{
    // The key also serves as referbillid and within billcode, so tests can tell an item from its
    // printed code or its bill number: item 9300003 has the code CG9300003.
    const int item = m_nextItem++;
    // Purchase receipts (101) and returns (1) of the partner, as their audit would book them.
    m_set->exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
                "billdate, opid, totalamt, referamt) VALUES (?, ?, ?, ?, ?, ?, '2026-12-01', 1, ?, 0)"_s,
        { item, partner, side, side == 0 ? 1 : 101, item, u"CG%1"_s.arg(item),
            QVariant::fromValue(*Money::parse(total)) });
    // Both totals are summed anew from the items instead of being raised by the new amount, so
    // seeding in any order ends in the same figures. The partner is bound three times, once for
    // each placeholder.
    m_set->exec(u"UPDATE aa_company SET ar = (SELECT COALESCE(SUM(totalamt - referamt), 0) FROM ac_counteract "
                "WHERE companyid = ? AND billtype = 0), ap = (SELECT COALESCE(SUM(totalamt - referamt), 0) "
                "FROM ac_counteract WHERE companyid = ? AND billtype = 1) WHERE companyid = ?"_s,
        { partner, partner, partner });
    // A statement of its own because in one UPDATE the right-hand sides still see the old ar and
    // ap. Items of 100 and 50 receivable and 80 payable give ar 150, ap 80 and balance 70.
    m_set->exec(u"UPDATE aa_company SET balance = ar - ap WHERE companyid = ?"_s, { partner });
    return item;
}

// An item of 100 with 80 settled reads "100/80". An unknown item gives an empty text, which no
// expected value in the tests equals.
QString OffsetPostingsTest::itemOf(int itemId)
{
    const DataSet row
        = m_set->select(u"SELECT totalamt, referamt FROM ac_counteract WHERE counteractid = ?"_s, { itemId });
    if (row.isEmpty())
        return {};
    return row.value(0, 0).value<Money>().toString() + u'/' + row.value(0, 1).value<Money>().toString();
}

// Ordered by key, which is the order of seeding, so expected texts can be written by hand: "70 0
// 70 100/80 50/0 80/80" is ar, ap and balance, then three items.
QString OffsetPostingsTest::ledgerOf(int partner)
{
    const DataSet totals = m_set->select(u"SELECT ar, ap, balance FROM aa_company WHERE companyid = ?"_s, { partner });
    QStringList text { totals.value(0, 0).value<Money>().toString(), totals.value(0, 1).value<Money>().toString(),
        totals.value(0, 2).value<Money>().toString() };
    const DataSet items = m_set->select(
        u"SELECT counteractid FROM ac_counteract WHERE companyid = ? ORDER BY counteractid"_s, { partner });
    for (int r = 0; r < items.rowCount(); ++r)
        text << itemOf(items.value(r, 0).toInt());
    return text.join(u' ');
}

QString OffsetPostingsTest::totalsMismatch(int partner)
{
    // Both sides are summed in one pass over the items, each CASE counting the other side as 0.
    // COALESCE covers a partner without items, for whom SUM alone would give NULL.
    const DataSet sums = m_set->select(u"SELECT COALESCE(SUM(CASE WHEN billtype = 0 THEN totalamt - referamt ELSE 0 "
                                       "END), 0), COALESCE(SUM(CASE WHEN billtype = 1 THEN totalamt - referamt ELSE 0 "
                                       "END), 0) FROM ac_counteract WHERE companyid = ?"_s,
        { partner }, { ResultColumn::amount(), ResultColumn::amount() });
    const DataSet row = m_set->select(u"SELECT ar, ap, balance FROM aa_company WHERE companyid = ?"_s, { partner });
    const Money ar = row.value(0, 0).value<Money>();
    const Money ap = row.value(0, 1).value<Money>();
    const Money receivable = sums.value(0, 0).value<Money>();
    const Money payable = sums.value(0, 1).value<Money>();
    // The balance is checked too, against ar - ap. If it alone is wrong the returned text is still
    // not empty, although the four figures in it then agree in pairs.
    if (ar == receivable && ap == payable && row.value(0, 2).value<Money>() == ar - ap)
        return {};
    return u"partner %1: ar/ap %2/%3, items %4/%5"_s.arg(partner).arg(
        ar.toString(), ap.toString(), receivable.toString(), payable.toString());
}

Money OffsetPostingsTest::accountTotal()
{
    // Without any movement SUM gives NULL, so COALESCE supplies the 0 that a fresh account is
    // expected to hold.
    return m_set
        ->select(u"SELECT COALESCE(SUM(amount), 0) FROM v_ac_accountflow WHERE chargeaccountid = ?"_s,
            { offsetAccount }, { ResultColumn::amount() })
        .value(0, 0)
        .value<Money>();
}

QString OffsetPostingsTest::moneyReportsMismatch()
{
    RemoteConnection &session = m_sessions->as(administrator);
    const QString account = QString::number(offsetAccount);
    // The account filter is sent twice, once for the alias a and once for aa, and both must name
    // the same account for the running balance to be comparable with the account's own.
    const DataSet journal = session.callDataSet(u"RE_AllReport"_s,
        args({ u"3"_s, u"11"_s, {}, {}, u" and a.chargeaccountid="_s + account, u" and aa.chargeaccountid="_s + account,
            u"0"_s, u"0"_s }));
    const Money balance = m_set
                              ->select(u"SELECT amount FROM v_aa_chargeaccount WHERE chargeaccountid = ?"_s,
                                  { offsetAccount }, { ResultColumn::amount() })
                              .value(0, 0)
                              .value<Money>();
    // The last row's running balance is the closing one. A journal without rows stands for an
    // account that has not moved, hence zero.
    const Money last
        = journal.rowCount() > 0 ? journal.value(journal.rowCount() - 1, u"by_balance"_s).value<Money>() : Money();
    if (last != balance)
        return u"journal %1, account %2"_s.arg(last.toString(), balance.toString());
    // The date lies far beyond every seeded item and bill, so none is left out of the ageing for
    // being too recent.
    const DataSet ageing
        = session.callDataSet(u"RE_AllReport"_s, args({ u"3"_s, u"7"_s, u"2099-12-31"_s, {}, {}, {}, u"0"_s, u"0"_s }));
    // Both amounts start at zero for each partner, so one who is missing from the report passes
    // only if his stored totals are zero as well.
    for (int partner : randomOffsetPartners) {
        Money receivable;
        Money payable;
        for (int row = 0; row < ageing.rowCount(); ++row) {
            if (ageing.value(row, u"by_id"_s).toInt() == partner) {
                receivable = ageing.value(row, u"by_aramt"_s).value<Money>();
                payable = ageing.value(row, u"by_apamt"_s).value<Money>();
            }
        }
        const DataSet totals = m_set->select(u"SELECT ar, ap FROM aa_company WHERE companyid = ?"_s, { partner },
            { ResultColumn::amount(), ResultColumn::amount() });
        if (receivable != totals.value(0, 0).value<Money>() || payable != totals.value(0, 1).value<Money>())
            return u"partner %1: ageing %2/%3"_s.arg(partner).arg(receivable.toString(), payable.toString());
    }
    return {};
}

// Receivable items 100 and 50 against a payable item 80: the offset of 80 settles 80 of the first receivable and the
// whole payable, takes 80 off both partner totals and moves no money; its un-audit gives all of it back.
void OffsetPostingsTest::auditSettlesBothSidesWithoutMoney()
{
    const int first = seedItem(offsetPartner, 0, u"100"_s);
    const int second = seedItem(offsetPartner, 0, u"50"_s);
    const int payable = seedItem(offsetPartner, 1, u"80"_s);
    // Kept from before the offset. It is compared with the literal start figures below and, after
    // the un-audit, with the ledger as it then stands.
    const QString start = ledgerOf(offsetPartner);
    const Money money = accountTotal();
    // The middle line carries 0: it is saved with the bill and shown among its lines, but settles
    // nothing of the second item.
    const QStringList reply = save(offsetRequest(
        offsetPartner, u"80"_s, { { first, u"80"_s, 0 }, { second, u"0"_s, 0 }, { payable, u"80"_s, 1 } }, true));
    QCOMPARE(reply.value(0), QString());
    const int billId = reply.value(1).toInt();
    const DataSet head = m_set->select(u"SELECT billstate, billcode FROM ac_income WHERE incomeid = ?"_s, { billId });
    QCOMPARE(head.value(0, 0).toInt(), 1);
    QVERIFY(!head.value(0, 1).toString().isEmpty());
    QCOMPARE(itemOf(first), u"100/80"_s);
    QCOMPARE(itemOf(second), u"50/0"_s);
    QCOMPARE(itemOf(payable), u"80/80"_s);
    // ar falls from 150 to 70 and ap from 80 to 0. The balance stays 70, because the same 80
    // leaves both sides.
    QCOMPARE(ledgerOf(offsetPartner), u"70 0 70 100/80 50/0 80/80"_s);
    QCOMPARE(start, u"150 80 70 100/0 50/0 80/0"_s);
    QCOMPARE(accountTotal(), money);
    // The lines show what is open of their items now.
    const DataSet lines = m_set->select(u"SELECT by_shouldamt, by_referchargetype, by_referbillid FROM "
                                        "v_ac_incomedetail WHERE incomeid = ? ORDER BY incomedetailid"_s,
        { billId }, { ResultColumn::amount() });
    QCOMPARE(lines.rowCount(), 3);
    // 100 less the 80 just settled leaves 20 open on the first item.
    QCOMPARE(lines.value(0, 0).value<Money>().toString(), u"20"_s);
    // The third line is the payable one. 101 is the charge type seedItem() gives payable items,
    // and the referred bill number equals the item's key because it was seeded that way.
    QCOMPARE(lines.value(2, 1).toInt(), 101);
    QCOMPARE(lines.value(2, 2).toInt(), payable);
    QCOMPARE(m_set->scalar(u"SELECT by_company FROM v_ac_income WHERE incomeid = ?"_s, { billId }).toString(),
        u"对冲9301"_s);

    // The order matters here: an audited offset cannot be deleted, the un-audit restores the
    // ledger, and only then does the same delete succeed and take the lines with it.
    QCOMPARE(noPassDelete(1, billId).value(0).isEmpty(), false);
    QCOMPARE(noPassDelete(0, billId).value(0), QString());
    QCOMPARE(ledgerOf(offsetPartner), start);
    QCOMPARE(noPassDelete(1, billId).value(0), QString());
    QCOMPARE(count(u"SELECT count(*) FROM ac_incomedetail"_s), 0);
}

void OffsetPostingsTest::badOffsetsAreRefused_data()
{
    QTest::addColumn<int>("partner");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("lines"); // item:amount:side, items r1 (100), r2 (50), p (80), o (other partner's)
    QTest::addColumn<QString>("extraFields");
    QTest::addColumn<QString>("extraValues");
    QTest::addColumn<bool>("pass");
    QTest::addColumn<QString>("refusal");
    // Valid lines for an amount of 80, so rows that use them are refused for their head alone.
    const QString whole = u"r1:80:0 p:80:1"_s;
    QTest::newRow("no partner") << 0 << u"80"_s << whole << QString() << QString() << false
                                << u"往来单位不能为空，请重新选择！"_s;
    // 51 characters for the voucher number and 101 for the remark below are refused as too long.
    // Both texts are built by repetition, so the count can be read off the code.
    QTest::newRow("voucher of 51") << offsetPartner << u"80"_s << whole << u",docno"_s
                                   << u",'%1'"_s.arg(QString(51, u'9')) << false << u"凭证号码太长！"_s;
    QTest::newRow("remark of 101") << offsetPartner << u"80"_s << whole << u",remark"_s
                                   << u",'%1'"_s.arg(QString(101, u'注')) << false << u"备注内容太长！"_s;
    // With neither side present the message names the receivable lines: that side is checked
    // before the payable one, as the next rows also show.
    QTest::newRow("no line at all") << offsetPartner << u"80"_s << QString() << QString() << QString() << false
                                    << u"应收明细不能为空，请新增！"_s;
    QTest::newRow("no receivable line") << offsetPartner << u"80"_s << u"p:80:1"_s << QString() << QString() << false
                                        << u"应收明细不能为空，请新增！"_s;
    QTest::newRow("receivable side short") << offsetPartner << u"80"_s << u"r1:70:0 p:80:1"_s << QString() << QString()
                                           << false << u"对冲金额与单据明细不符，请修改应收明细中的本次结算！"_s;
    QTest::newRow("no payable line") << offsetPartner << u"80"_s << u"r1:80:0"_s << QString() << QString() << false
                                     << u"应付明细不能为空，请新增！"_s;
    // The receivable side matches at 80, so the check gets as far as the payable side, where 79.99
    // is not enough. There is no tolerance for a cent.
    QTest::newRow("payable side off by a cent")
        << offsetPartner << u"80"_s << u"r1:80:0 p:79.99:1"_s << QString() << QString() << false
        << u"对冲金额与单据明细不符，请修改应付明细中的本次结算！"_s;
    QTest::newRow("another partner's item")
        << offsetPartner << u"80"_s << u"o:80:0 p:80:1"_s << QString() << QString() << false << offsetBeyondAvailable;
    // r2 is a receivable item placed on side 1. Both sides add up to 80, so only the mismatch
    // between the item's side and the line's can refuse it.
    QTest::newRow("payable item on a receivable line")
        << offsetPartner << u"80"_s << u"r1:80:0 r2:80:1"_s << QString() << QString() << false << offsetBeyondAvailable;
    // 10 and -10 add up to the head's 0, and so does the payable line. The totals agree, and the
    // refusal has to come from the negative amount itself.
    QTest::newRow("negative line") << offsetPartner << u"0"_s << u"r1:10:0 r2:-10:0 p:0:1"_s << QString() << QString()
                                   << false << offsetBeyondAvailable;
    // r2 has 50 open and the line asks for 80, while p covers its 80 fully. One short item is
    // enough to stop the whole audit.
    QTest::newRow("audit beyond the outstanding amount")
        << offsetPartner << u"80"_s << u"r2:80:0 p:80:1"_s << QString() << QString() << true << offsetBeyondAvailable;
    // Head and lines agree at 0, so the bill is consistent; what is refused is an audit that would
    // settle nothing.
    QTest::newRow("audit of nothing") << offsetPartner << u"0"_s << u"r1:0:0 p:0:1"_s << QString() << QString() << true
                                      << offsetBeyondAvailable;
}

// Each refused save or audit leaves no bill and every item and total as it was.
void OffsetPostingsTest::badOffsetsAreRefused()
{
    QFETCH(int, partner);
    QFETCH(QString, amount);
    QFETCH(QString, lines);
    QFETCH(QString, extraFields);
    QFETCH(QString, extraValues);
    QFETCH(bool, pass);
    QFETCH(QString, refusal);
    // All four items are seeded for every row, whether its lines name them or not, so the ledgers
    // compared below always have the same shape. at() throws on a name that is not in this map.
    const std::map<QString, int> items { { u"r1"_s, seedItem(offsetPartner, 0, u"100"_s) },
        { u"r2"_s, seedItem(offsetPartner, 0, u"50"_s) }, { u"p"_s, seedItem(offsetPartner, 1, u"80"_s) },
        { u"o"_s, seedItem(otherOffsetPartner, 0, u"100"_s) } };
    QList<OffsetLine> offsetLines;
    // "r1:80:0" becomes item r1, amount 80, side 0. Skipping empty parts turns the empty text of
    // "no line at all" into no lines instead of one broken line.
    for (const QString &line : lines.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u':');
        offsetLines.append({ items.at(parts.at(0)), parts.at(1), parts.at(2).toInt() });
    }
    // Both partners are recorded, since the row with another partner's item could otherwise settle
    // something where nobody looks.
    const QString before = ledgerOf(offsetPartner) + ledgerOf(otherOffsetPartner);
    QCOMPARE(save(offsetRequest(partner, amount, offsetLines, pass, administrator, extraFields, extraValues)).value(0),
        refusal);
    // init() emptied the table, so 0 means that the refused bill itself was not kept, not even as
    // a pending one.
    QCOMPARE(count(u"SELECT count(*) FROM ac_income"_s), 0);
    QCOMPARE(ledgerOf(offsetPartner) + ledgerOf(otherOffsetPartner), before);
}

// Pending offsets settle nothing: two over the same item are both saved, and the audit of the second finds the item
// settled by the first.
void OffsetPostingsTest::secondPendingOffsetOverOneItemIsRefused()
{
    const int receivable = seedItem(offsetPartner, 0, u"100"_s);
    // 200 is enough for both offsets of 80, which leaves the receivable of 100 as the only item
    // that can run short.
    const int payable = seedItem(offsetPartner, 1, u"200"_s);
    const QList<OffsetLine> lines { { receivable, u"80"_s, 0 }, { payable, u"80"_s, 1 } };
    const QStringList first = save(offsetRequest(offsetPartner, u"80"_s, lines));
    const QStringList second = save(offsetRequest(offsetPartner, u"80"_s, lines));
    QCOMPARE(first.value(0), QString());
    QCOMPARE(second.value(0), QString());
    QCOMPARE(itemOf(receivable), u"100/0"_s);
    QCOMPARE(audit(first.value(1).toInt()).value(0), QString());
    // After the first audit 20 of the receivable is still open, less than the 80 the second offset
    // wants.
    QCOMPARE(audit(second.value(1).toInt()).value(0), offsetBeyondAvailable);
    QCOMPARE(itemOf(receivable), u"100/80"_s);
    QCOMPARE(itemOf(payable), u"200/80"_s);
    // The refused audit leaves its bill in place as a pending one, unlike a refused save with a
    // pass, which leaves none.
    QCOMPARE(count(u"SELECT count(*) FROM ac_income WHERE billstate = 0"_s), 1);
    QCOMPARE(totalsMismatch(offsetPartner), QString());
}

void OffsetPostingsTest::auditedOffsetIsNotEdited()
{
    const int receivable = seedItem(offsetPartner, 0, u"100"_s);
    const int payable = seedItem(offsetPartner, 1, u"80"_s);
    const QStringList reply
        = save(offsetRequest(offsetPartner, u"50"_s, { { receivable, u"50"_s, 0 }, { payable, u"50"_s, 1 } }, true));
    QCOMPARE(reply.value(0), QString());
    const int billId = reply.value(1).toInt();
    const QString before = ledgerOf(offsetPartner);
    // Two ways to touch an audited bill are tried: first a head edit that changes only the remark,
    // then a request without head that changes the lines. Both must be stopped by the bill's
    // state.
    BillSave head(3, offsetKind, 2, billId, u"incomeid"_s, 0);
    QCOMPARE(save(head.head(QString(), u"remark='改'"_s)).value(0), u"单据已审核，不能修改！"_s);
    BillSave lines(3, offsetKind, 0, billId, u"incomeid"_s, 1);
    // The condition names the bill rather than one line, so it would set both sides to 40
    // together; a mismatch between the sides cannot be the reason for the refusal.
    lines.update(0, updateRow(u"amt=40"_s, u"incomeid=%1"_s.arg(billId)));
    QCOMPARE(save(lines).value(0), u"单据已审核，不能修改！"_s);
    QCOMPARE(ledgerOf(offsetPartner), before);
    // The ledger does not show the remark, so the head edit needs this check of its own.
    QCOMPARE(m_set->scalar(u"SELECT remark FROM ac_income WHERE incomeid = ?"_s, { billId }).toString(), QString());
}

// An edit is checked on the bill it leaves: the amount changed alone no longer matches the lines; the amount and the
// lines changed together (a line removed, another item added) are saved.
void OffsetPostingsTest::editIsCheckedOnceApplied()
{
    const int first = seedItem(offsetPartner, 0, u"100"_s);
    const int second = seedItem(offsetPartner, 0, u"50"_s);
    const int payable = seedItem(offsetPartner, 1, u"80"_s);
    const QStringList reply
        = save(offsetRequest(offsetPartner, u"80"_s, { { first, u"80"_s, 0 }, { payable, u"80"_s, 1 } }));
    QCOMPARE(reply.value(0), QString());
    const int billId = reply.value(1).toInt();
    // The head would say 60 while the lines still add up to 80. The receivable side is checked
    // first and therefore names the message.
    BillSave amountAlone(3, offsetKind, 2, billId, u"incomeid"_s, 1);
    QCOMPARE(save(amountAlone.head(QString(), u"amt=60"_s)).value(0),
        u"对冲金额与单据明细不符，请修改应收明细中的本次结算！"_s);
    // The bill has one line per side at this point, so the side alone identifies the line, here
    // and in the next query.
    const int firstLine = m_set
                              ->scalar(u"SELECT incomedetailid FROM ac_incomedetail WHERE incomeid = ? AND "
                                       "typeflag = 0"_s,
                                  { billId })
                              .toInt();
    const int payableLine = m_set
                                ->scalar(u"SELECT incomedetailid FROM ac_incomedetail WHERE incomeid = ? AND "
                                         "typeflag = 1"_s,
                                    { billId })
                                .toInt();
    // Applied one at a time these changes pass through mismatched states. The check has to wait
    // for the result: second with 50 against the payable with 50, and a head of 50.
    BillSave changed(3, offsetKind, 2, billId, u"incomeid"_s, 1);
    changed.head(QString(), u"amt=50.00"_s);
    changed.insert(0, insertRow(u"counteractid,amt,typeflag"_s, u"%1,50,0"_s.arg(second)));
    changed.update(0, updateRow(u"amt=50"_s, u"incomedetailid=%1"_s.arg(payableLine)));
    changed.remove(0, u"incomedetailid=%1"_s.arg(firstLine));
    QCOMPARE(save(changed).value(0), QString());
    // Compared as Money, so the sent text 50.00 and the whole number 50 count as equal.
    QCOMPARE(m_set->select(u"SELECT amt FROM ac_income WHERE incomeid = ?"_s, { billId }).value(0, 0).value<Money>(),
        Money::fromInt(50));
    QCOMPARE(audit(billId).value(0), QString());
    // 50 of the second item and 50 of the payable are settled: ar 150 - 50 = 100, ap 80 - 50 = 30,
    // balance still 70. The first item, whose line was removed, stays at 0.
    QCOMPARE(ledgerOf(offsetPartner), u"100 30 70 100/0 50/50 80/50"_s);
}

// Layout 407: the head with its partner and amount, the lines receivable first with their items; printing the head
// counts one print.
void OffsetPostingsTest::printShowsPartnerAndBothSides()
{
    const int receivable = seedItem(offsetPartner, 0, u"100"_s);
    const int payable = seedItem(offsetPartner, 1, u"80"_s);
    // The payable line is deliberately saved first, so receivable lines in front on the print come
    // from the layout's order and not from the order of entry.
    const QStringList saved
        = save(offsetRequest(offsetPartner, u"30"_s, { { payable, u"30"_s, 1 }, { receivable, u"30"_s, 0 } }));
    QCOMPARE(saved.value(0), QString());
    const int billId = saved.value(1).toInt();
    // Printing takes two calls on the same session: PR_Print prepares the data set and answers
    // with an empty message, then fetchProvider() collects the rows. Data set 0 is the head, 1 the
    // lines.
    const auto print = [&](int dataSet) {
        const QStringList reply = m_sessions->as(administrator)
                                      .callArray(u"PR_Print"_s,
                                          args({ u"3"_s, QString::number(offsetKind), QString::number(dataSet),
                                              QString::number(billId), QString(), QString::number(administrator) }));
        // QCOMPARE leaves the enclosing function with a bare return, which a lambda returning a
        // DataSet cannot compile. The inner lambda returns nothing and takes that return; a
        // failure is recorded, and the outer one goes on to fetch.
        [&] { QCOMPARE(reply, QStringList { QString() }); }();
        return m_sessions->as(administrator).fetchProvider();
    };
    const DataSet head = print(0);
    QCOMPARE(head.rowCount(), 1);
    QCOMPARE(head.value(0, u"companyname"_s).toString(), u"对冲9301"_s);
    const DataSet lines = print(1);
    QCOMPARE(lines.rowCount(), 2);
    QCOMPARE((QStringList { lines.value(0, u"sidename"_s).toString(), lines.value(1, u"sidename"_s).toString() }),
        (QStringList { u"应收"_s, u"应付"_s }));
    QCOMPARE(lines.value(1, u"itemcode"_s).toString(), u"CG%1"_s.arg(payable));
    // Two data sets were printed but the count is 1: fetching the lines does not count as another
    // print.
    QCOMPARE(count(u"SELECT printqty FROM ac_income WHERE incomeid = ?"_s, { billId }), 1);
}

void OffsetPostingsTest::everyStepNeedsItsRight_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("allowed");
    // The refused rows start from this full set and take codes away, the allowed rows hold a
    // single code. Together they show that the named right is both needed and enough.
    const QStringList all { u"2001103"_s, u"2001104"_s, u"2001107"_s, u"2001207"_s, u"2001208"_s };
    const auto without = [&all](const QStringList &codes) {
        QStringList left = all;
        for (const QString &code : codes)
            left.removeAll(code);
        return left;
    };
    QTest::newRow("save without 新增") << u"save"_s << without({ u"2001103"_s }) << false;
    QTest::newRow("save with 新增 alone") << u"save"_s << QStringList { u"2001103"_s } << true;
    // Either of the two audit rights is sufficient, as the last two rows show, so both have to be
    // missing for a refusal.
    QTest::newRow("audit without either audit right") << u"audit"_s << without({ u"2001107"_s, u"2001207"_s }) << false;
    QTest::newRow("audit with the entry form's audit right") << u"audit"_s << QStringList { u"2001107"_s } << true;
    QTest::newRow("audit with the list's audit right") << u"audit"_s << QStringList { u"2001207"_s } << true;
}

// Hand-built requests of an operator holding the listed codes: a refused step leaves the ledger as it was.
void OffsetPostingsTest::everyStepNeedsItsRight()
{
    QFETCH(QString, step);
    QFETCH(QStringList, codes);
    QFETCH(bool, allowed);
    const int receivable = seedItem(offsetPartner, 0, u"100"_s);
    const int payable = seedItem(offsetPartner, 1, u"80"_s);
    const QList<OffsetLine> lines { { receivable, u"30"_s, 0 }, { payable, u"30"_s, 1 } };
    // The bill to audit is saved by the administrator, so the clerk needs no right to add one and
    // the audit right is tested alone. For the save step there is no bill yet.
    const int billId = step == u"audit"_s ? save(offsetRequest(offsetPartner, u"30"_s, lines)).value(1).toInt() : 0;
    // Set after the preparation and before the clerk's request, through the administrator's
    // session. The clerk's rights must follow the group as it stands when he asks.
    QCOMPARE(m_rights.set(m_sessions->as(administrator), codes), QStringList { QString() });
    const QString before = ledgerOf(offsetPartner);
    const QStringList reply = step == u"save"_s
        ? save(offsetRequest(offsetPartner, u"30"_s, lines, false, offsetClerk), offsetClerk)
        : audit(billId, offsetClerk);
    QCOMPARE(reply.value(0).isEmpty(), allowed);
    if (!allowed) {
        // The beginning is enough to tell a refusal for missing rights from a complaint about the
        // bill's contents; the rest of the text names the right.
        QVERIFY2(reply.value(0).startsWith(u"操作被阻止！"_s), qPrintable(reply.value(0)));
        QCOMPARE(ledgerOf(offsetPartner), before);
        // A refused save leaves no bill; a refused audit leaves the one the administrator saved.
        QCOMPARE(count(u"SELECT count(*) FROM ac_income"_s), step == u"save"_s ? 0 : 1);
    }
}

// Offsets, receipts and payments over seeded purchase items, saved, audited and un-audited at random, refusals
// included: every item's settled amount is the sum of the audited lines naming it and never beyond its total, the
// partners' totals are the sums of their items, the account holds what the receipts and payments moved, and undoing
// everything gives back the start.
void OffsetPostingsTest::randomSequenceKeepsItemsAndTotals()
{
    // Without the variable each run takes its seed from the clock and so tries another sequence.
    // The seed is printed first and repeated in most failure messages, so that a failing run can
    // be repeated exactly.
    const quint32 seed = qEnvironmentVariableIsSet("VELTRA_TEST_SEED")
        ? quint32(qEnvironmentVariableIntValue("VELTRA_TEST_SEED"))
        : quint32(QDateTime::currentMSecsSinceEpoch());
    qInfo("random offsets: seed %u", seed);
    QRandomGenerator random(seed);
    const QString replay = u"replay with VELTRA_TEST_SEED=%1"_s.arg(seed);
    std::map<int, QList<int>> itemsOf[2]; // per side, by partner
    // Four items on each side for three partners, 24 in all. Totals run from 10000 × 20 to 10000 ×
    // 219 units, since bounded(200) gives 0 to 199.
    for (int partner : randomOffsetPartners) {
        for (int n = 0; n < 4; ++n) {
            for (int side : { 0, 1 })
                itemsOf[side][partner] << seedItem(
                    partner, side, Money::fromUnits(10000 * (20 + random.bounded(200))).toString());
        }
    }
    QString start;
    for (int partner : randomOffsetPartners)
        start += ledgerOf(partner);
    const Money startMoney = accountTotal();
    // What is needed to undo a bill and to predict the account. The amount is signed: positive for
    // a receipt, negative for a payment, zero for an offset.
    struct Posted
    {
        int kind; // 0 receipt, 1 payment, 7 offset
        int billId;
        Money money; // what a receipt brings in, a payment takes out
    };
    // Holds exactly the bills that are audited at the moment: each successful audit adds one, each
    // un-audit takes one out. The expected money is summed from this list after the steps.
    QList<Posted> audited;
    // Read from the database each time, because earlier steps may have settled part of the item or
    // given it back.
    const auto open = [this](int item) {
        const DataSet row = m_set->select(u"SELECT totalamt - referamt FROM ac_counteract WHERE counteractid = ?"_s,
            { item }, { ResultColumn::amount() });
        return row.value(0, 0).value<Money>();
    };
    const auto pick = [&random](const QList<int> &items) { return items.at(int(random.bounded(int(items.size())))); };
    for (int step = 0; step < 40; ++step) {
        const int partner = randomOffsetPartners.at(int(random.bounded(int(randomOffsetPartners.size()))));
        const int choice = int(random.bounded(4));
        // Choice 3 un-audits, but with nothing audited yet it falls through to an offset, so the
        // step is not lost.
        if (choice == 3 && !audited.isEmpty()) {
            // Any audited bill may be taken, not just the latest, so bills are undone while later
            // ones over the same items still stand.
            const Posted bill = audited.takeAt(int(random.bounded(int(audited.size()))));
            const QStringList reply = m_sessions->as(administrator)
                                          .callArray(u"AA_NoPassDelBill"_s,
                                              args({ u"3"_s, u"0"_s, QString::number(bill.kind),
                                                  QString::number(bill.billId), QString::number(administrator) }));
            QVERIFY2(reply.value(0).isEmpty(), qPrintable(reply.value(0) + u' ' + replay));
        } else if (choice == 0 || choice == 3) {
            // An offset of up to two lines a side; now and then more than is open, which its audit refuses.
            const int receivable = pick(itemsOf[0][partner]);
            const int payable = pick(itemsOf[1][partner]);
            // An offset takes the same amount from both items, so the smaller open amount is the
            // limit.
            const Money room = std::min(open(receivable), open(payable));
            const bool beyond = random.bounded(5) == 0;
            // In about one case of five the amount is one above the limit and must be refused.
            // Otherwise it is a multiple of 100 units from 0 up to the limit: with 250000 units
            // open, bounded(2501) gives 0 to 2500 and so at most 250000.
            const Money amount = beyond
                ? room + Money::fromInt(1)
                : Money::fromUnits(qint64(random.bounded(quint32(room.units() / 100 + 1))) * 100);
            const QStringList reply = save(offsetRequest(partner, amount.toString(),
                { { receivable, amount.toString(), 0 }, { payable, amount.toString(), 1 } }, true));
            // Zero is drawn now and then, and always when one of the items is fully settled,
            // unless the draw goes beyond. Its audit is refused with the same message as too large
            // an amount.
            const bool refused = beyond || amount == Money();
            QCOMPARE(reply.value(0), refused ? offsetBeyondAvailable : QString());
            // A refused offset is not recorded, so the checks below also prove that it settled
            // nothing.
            if (!refused)
                audited.append({ offsetKind, reply.value(1).toInt(), Money() });
        } else {
            // A receipt of a receivable item (choice 1) or a payment of a payable one (2).
            const int side = choice - 1;
            const int item = pick(itemsOf[side][partner]);
            // Drawn as for the offset, from 0 up to all that is open, but never beyond it:
            // refusals are left to the offsets, and each bill sent here must succeed.
            const Money amount = Money::fromUnits(qint64(random.bounded(quint32(open(item).units() / 100 + 1))) * 100);
            // Nothing has been sent in this step, so the checks at its end can be skipped as well.
            if (amount == Money())
                continue;
            // Receipts and payments keep their amounts in different columns of the same table. The
            // discount between them is sent as 0, so the amount due and the amount actually paid
            // are both %6.
            const QString amountColumns = side == 0 ? u"aramt,discamt,factaramt"_s : u"apamt,discamt,factapamt"_s;
            // The side doubles as the bill kind: 0 is a receipt, 1 a payment.
            BillSave charge(3, side, 1, 0, u"chargeid"_s, 1);
            charge.head(u"billtype,chargetype,billdate,companyid,chargetypeid,chargeaccountid,"_s + amountColumns,
                u"%1,%2,'2026-12-10',%3,%4,%5,%6,0,%6"_s.arg(side)
                    .arg(side == 0 ? 0 : 2)
                    .arg(partner)
                    .arg(offsetMethod)
                    .arg(offsetAccount)
                    .arg(amount.toString()));
            charge.insert(0, insertRow(u"counteractid,amt"_s, u"%1,%2"_s.arg(item).arg(amount.toString())));
            const QStringList reply = save(charge.pass());
            QVERIFY2(reply.value(0).isEmpty(), qPrintable(reply.value(0) + u' ' + replay));
            // A payment is stored as zero minus its amount, so that adding up the list gives the
            // account's change directly.
            audited.append({ side, reply.value(1).toInt(), side == 0 ? amount : Money() - amount });
        }
        // Settled = Σ audited lines naming the item, within its total.
        const int wrong
            = count(u"SELECT count(*) FROM ac_counteract c WHERE c.counteractid >= ? AND (c.referamt > c.totalamt OR "
                    "c.referamt <> (SELECT COALESCE(SUM(l.amt), 0) FROM ac_chargedetail l JOIN ac_charge h ON "
                    "h.chargeid = l.chargeid WHERE h.billstate = 1 AND l.counteractid = c.counteractid) + (SELECT "
                    "COALESCE(SUM(l.amt), 0) FROM ac_incomedetail l JOIN ac_income h ON h.incomeid = l.incomeid WHERE "
                    "h.billstate = 1 AND l.counteractid = c.counteractid))"_s,
                { firstSeededItem });
        // The count covers every seeded item, not just those of this step, so a bill that settled
        // the wrong item is noticed at once.
        QVERIFY2(wrong == 0, qPrintable(replay));
        for (int partner : randomOffsetPartners)
            QVERIFY2(totalsMismatch(partner).isEmpty(), qPrintable(totalsMismatch(partner) + u' ' + replay));
        // Built up from the start each time instead of being carried along, so an un-audited bill
        // drops out of the sum simply by having left the list.
        Money money = startMoney;
        for (const Posted &bill : std::as_const(audited))
            money += bill.money;
        QVERIFY2(accountTotal() == money, qPrintable(replay));
        // The journal and the ageing report must agree after the step too, not just the stored
        // figures behind them.
        QVERIFY2(moneyReportsMismatch().isEmpty(), qPrintable(moneyReportsMismatch() + u' ' + replay));
    }
    // What is left is undone newest first, which empties the list and with it every settlement.
    while (!audited.isEmpty()) {
        const Posted bill = audited.takeLast();
        const QStringList reply = m_sessions->as(administrator)
                                      .callArray(u"AA_NoPassDelBill"_s,
                                          args({ u"3"_s, u"0"_s, QString::number(bill.kind),
                                              QString::number(bill.billId), QString::number(administrator) }));
        QVERIFY2(reply.value(0).isEmpty(), qPrintable(reply.value(0) + u' ' + replay));
    }
    QString end;
    for (int partner : randomOffsetPartners)
        end += ledgerOf(partner);
    // The texts hold each partner's three totals and the total and settled amount of each item, so
    // a remainder left on a single item would show even if the sums came out right.
    QCOMPARE(end, start);
    QCOMPARE(accountTotal(), startMoney);
}

// As the class is declared in this .cpp file with Q_OBJECT, its moc code is included below, once
// the class is complete.
VELTRA_TEST_CLASS(OffsetPostingsTest)
#include "tst_offsetpostings.moc"
