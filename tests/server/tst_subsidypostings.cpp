// Subsidy reconciliations posted through a real veltrahub process: the sales the picker's view offers, the checks of a
// save, the audit's claims, item and receipt for each subsidy kind, refusals that leave every table as it was, the
// un-audit that takes it all back, and random sequences of reconciliations, sales audits and returns after which the
// claims, items and partner totals still agree with the bills.

#include "BillSaveRequest.h"
#include "FixtureStaff.h"
#include "Money.h"
#include "PostingInvariants.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The ids are fixed and far apart so that assertions can name rows directly. 971 serves three
// tables at once: it is the store's id here, and through subsidyCash both a settlement method's id
// and the id of the cash account.
constexpr int subsidyShop = 971;
constexpr int subsidyTv = 9701;
constexpr int subsidyCustomer = 9711;
constexpr int countrysideOffice = 9721; // claims 家电下乡
constexpr int tradeInOffice = 9722; // claims 以旧换新 and 节能补贴
constexpr int subsidyPlainPartner = 9723; // claims nothing
constexpr int subsidyCash = 971; // audits its receipts at once
constexpr int subsidyTransfer = 972; // leaves them for the cashier
constexpr int subsidyCheque = 973; // has no default account

// One message answers both ends of the range: a claim above the subsidy still open and a claim
// that would take the sale's claimed figure below zero.
const QString subsidyBeyondAvailable = u"引用数量（金额）超过可用数量（金额）！"_s;

// Everything a reconciliation's audit or un-audit may post, as text.
const QStringList subsidyPostedQueries {
    u"SELECT saleid, billstate, checkamt FROM ss_sale ORDER BY saleid"_s,
    u"SELECT checkaccountid, billstate, totalamt FROM ss_checkaccount ORDER BY checkaccountid"_s,
    u"SELECT counteractid, chargetype, companyid, referbillid, totalamt, referamt FROM ac_counteract "
    "ORDER BY counteractid"_s,
    u"SELECT companyid, ar, ap, balance FROM aa_company ORDER BY companyid"_s,
    u"SELECT chargeid, billstate, srcbilltype, srcbillid, companyid, aramt, chargeaccountid FROM ac_charge "
    "ORDER BY chargeid"_s,
    u"SELECT chargedetailid, chargeid, counteractid, amt FROM ac_chargedetail ORDER BY chargedetailid"_s,
};

// A new reconciliation of `billType` for `partner`: its lines claim (sale, amount); `extra` adds head fields.
BillSave reconciliation(int billType, int partner, const QList<std::pair<int, QString>> &lines,
    const QString &extraFields = {}, const QString &extraValues = {})
{
    // A new bill has key 0 as the fourth argument; audit() passes the existing key there instead.
    // The second argument, 2, is the kind that audit() and unaudit() also use for reconciliations.
    BillSave save(1, 2, 1, 0, u"checkaccountid"_s);
    // The head sends a total of 0 on purpose. Tests later read 240 for lines of 150 and 90, so the
    // stored total has to come from the lines and not from this field.
    QString fields = u"billtype,billdate,opid,companyid,totalamt"_s;
    QString values = u"%1,'2026-12-12',%2,%3,0"_s.arg(billType).arg(administrator).arg(partner);
    // Extra fields and values are pasted in as matching comma lists, so both need the same number
    // of entries in the same order. With no extra fields the values are dropped, which
    // saveRefusals relies on when it always builds a value list.
    if (!extraFields.isEmpty()) {
        fields += u","_s + extraFields;
        values += u","_s + extraValues;
    }
    save.head(fields, values);
    // Amounts go in as unquoted text, so a case can send 80.0001 or -20.0001 exactly as written,
    // without rounding on the way.
    for (const auto &[sale, amount] : lines)
        save.insert(0, insertRow(u"saleid,amt,idcard"_s, u"%1,%2,'110101'"_s.arg(sale).arg(amount)));
    return save;
}
} // namespace

// All tests share one server and one account set, and nothing is cleaned up between them. Each
// test therefore makes its own sales and compares with figures taken just before the step it
// checks, while faults() looks at every sale and reconciliation gathered so far. Writes go through
// the server's calls; the results are read straight from the database.
class SubsidyPostingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void pickerViewOffersOpenSubsidy();
    void saveRefusals_data();
    void saveRefusals();
    void auditPostsClaimsItemAndReceipt_data();
    void auditPostsClaimsItemAndReceipt();
    void auditRefusalsLeaveEverythingAsItWas_data();
    void auditRefusalsLeaveEverythingAsItWas();
    void unauditTakesBackWhatTheAuditWrote();
    void randomSequencesKeepClaimsWithinSubsidy();

private:
    // The reply's first entry is the refusal text, empty when the bill was accepted; its second is
    // the key of the saved bill.
    QStringList save(const BillSave &request)
    {
        return m_sessions->as(administrator).callArray(u"AA_EditBill"_s, request.request());
    }
    // A new bill saved (and audited when `pass`); its key, 0 when refused.
    int saved(BillSave request, bool pass = false)
    {
        // The request is a copy, so asking for the audit here does not change the caller's bill.
        // Save and audit then travel in one request.
        if (pass)
            request.pass();
        const QStringList reply = save(request);
        // Callers see only 0, so the refusal is logged here; otherwise a failed QVERIFY on the key
        // would not tell why.
        if (!reply.value(0).isEmpty())
            qWarning() << reply;
        return reply.value(0).isEmpty() ? reply.value(1).toInt() : 0;
    }
    // Audits a bill that is already saved by sending its key with no head and no lines. Returns
    // the refusal, empty on success.
    QString audit(int billId, int kind = 2, const QString &key = u"checkaccountid"_s)
    {
        return save(BillSave(1, kind, 0, billId, key).pass()).value(0);
    }
    // Kind 2 is a reconciliation and kind 1 a sale or a return. Receipts need a different first
    // argument, so the test that takes one back makes the call in full.
    QString unaudit(int billId, int kind = 2)
    {
        return m_sessions->as(administrator)
            .callArray(u"AA_NoPassDelBill"_s,
                args(
                    { u"1"_s, u"0"_s, QString::number(kind), QString::number(billId), QString::number(administrator) }))
            .value(0);
    }
    // An issue of `saleType` whose lines carry the subsidies given, audited unless `pass` is false; its key.
    int sale(int saleType, const QStringList &subsidies, bool pass = true)
    {
        // Each subsidy becomes one line of the sale, so { 120, 80 } gives a sale of two lines with
        // 200 of subsidy. The lines quote no other bill, hence the two zeros.
        BillSave save(1, 1, 1, 0, u"saleid"_s, 2);
        save.head(u"billtype,saletype,billdate,typeflag,opid,customerid"_s,
            u"0,%1,'2026-12-10',0,%2,%3"_s.arg(saleType).arg(administrator).arg(subsidyCustomer));
        for (const QString &subsidy : subsidies)
            save.insert(0, saleLine(subsidy, 0, 0));
        return saved(save, pass);
    }
    QString auditSale(int saleId) { return save(BillSave(1, 1, 0, saleId, u"saleid"_s, 0).pass()).value(0); }
    // A return of the issue line `line` giving back `subsidy`; saved and audited when `pass`.
    QStringList returnOf(int line, const QString &subsidy, bool pass = true)
    {
        // A return is a sale bill with billtype 1. Its single line points at the issue line
        // through referbilltype 2 and referbillid, and that link is what faults() follows back to
        // the original sale.
        BillSave save(1, 1, 1, 0, u"saleid"_s, 2);
        save.head(u"billtype,saletype,billdate,typeflag,opid,customerid"_s,
            u"1,0,'2026-12-11',0,%1,%2"_s.arg(administrator).arg(subsidyCustomer));
        save.insert(0, saleLine(subsidy, 2, line));
        if (pass)
            save.pass();
        // The local bill hides the method of the same name, so the call needs this->. The whole
        // reply is handed back because the tests compare the refusal text.
        return this->save(save);
    }
    // Quantity and prices are the same on every line, which leaves the subsidy and the quoted line
    // as the only things that vary between cases.
    static QStringList saleLine(const QString &subsidy, int quotedType, int quoted)
    {
        return insertRow(u"storeid,goodsid,qty,oldprice,disc,newprice,amt,deliver,subsidy,referbilltype,referbillid"_s,
            u"%1,%2,1,1000,1,1000,1000,1,%3,%4,%5"_s.arg(subsidyShop)
                .arg(subsidyTv)
                .arg(subsidy)
                .arg(quotedType)
                .arg(quoted));
    }
    int firstLine(int saleId)
    {
        return m_set->scalar(u"SELECT min(saledetailid) FROM ss_saledetail WHERE saleid = ?"_s, { saleId }).toInt();
    }
    // The column is declared as an amount so that it arrives as Money, and comparisons are made on
    // values rather than on how a number happens to be printed.
    Money amount(const QString &sql, const QVariantList &bindings = {})
    {
        return m_set->select(sql, bindings, { ResultColumn::amount() }).value(0, 0).value<Money>();
    }
    Money claimOf(int saleId) { return amount(u"SELECT checkamt FROM ss_sale WHERE saleid = ?"_s, { saleId }); }
    QString posted() { return rowsText(*m_set, subsidyPostedQueries); }
    QString faults();
    QString pickerCountFaults();
    // The view's (shown, returned and claimed) subsidy of a sale the picker lists for `saleType`, "" when unlisted.
    QString offered(int saleType, int saleId)
    {
        // The condition is the one pickerCountFaults() sends to the server. An empty result has
        // several causes: the sale is not in the view, it belongs to another scheme, or its
        // claimed and returned subsidy has reached the full figure.
        const DataSet rows = m_set->select(
            u"SELECT by_shouldsubsidy, by_baksubsidy FROM v_ss_sale_select2 a WHERE by_shouldsubsidy>by_baksubsidy "
            "and saletype=%1 AND saleid = ?"_s.arg(saleType),
            { saleId }, { ResultColumn::amount(), ResultColumn::amount() });
        return rows.isEmpty()
            ? QString()
            : rows.value(0, 0).value<Money>().toString() + u'|' + rows.value(0, 1).value<Money>().toString();
    }
    QString randomStep(QRandomGenerator &random, QList<int> &bills, QString *name);

    // Declared in the order they are set up, so that even without cleanupTestCase the members are
    // destroyed in reverse: sessions, database, then the server they depend on.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void SubsidyPostingsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0)"_s, { subsidyShop });
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (?, 'X1', '电视')"_s, { subsidyTv });
    // The two flag columns decide who may be a counterparty. Only the first office has countryside
    // set and only the second has oldchangenew, which also admits it for 节能补贴. The customer and
    // the plain partner have neither.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, countryside, oldchangenew) VALUES "
            "(?, 'KH9711', '王五', 1, 0, 0), (?, 'DW9721', '县商务局', 0, 1, 0), (?, 'DW9722', '市财政局', 0, 0, 1), "
            "(?, 'DW9723', '某公司', 0, 0, 0)"_s,
        { subsidyCustomer, countrysideOffice, tradeInOffice, subsidyPlainPartner });
    db.exec(
        u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (?, '现金箱', 0)"_s, { subsidyCash });
    // Cash and transfer lead to the same account and differ only in autoflag, so a difference in
    // the receipt's state can only come from that flag. The cheque has a NULL account for the case
    // in which an audit must refuse a cash part.
    db.exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (?, '现金', ?, 1), "
            "(?, '转账', ?, 0), (?, '支票', NULL, 0)"_s,
        { subsidyCash, subsidyCash, subsidyTransfer, subsidyCash, subsidyCheque });
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    // The account set has to be consistent before any bill is posted; otherwise a later fault
    // could not be blamed on the step before it. A failure here keeps Qt Test from running the
    // test functions.
    QCOMPARE(faults(), QString());
}

void SubsidyPostingsTest::cleanupTestCase()
{
    // The sessions go first because they talk to the server, which must still be running while
    // they close.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

// Each sale's claim is the sum of its audited reconciliation lines and stays within the subsidy its returns left;
// every audited reconciliation has its item (of its kind's number and total) and pending ones none.
QString SubsidyPostingsTest::faults()
{
    // The initializer list runs all three checks before the loop starts; the loop then reports the
    // first one that found something.
    for (const QString &fault : { ledgerFaults(*m_set), partnerTotalFaults(*m_set), pickerCountFaults() }) {
        if (!fault.isEmpty())
            return fault;
    }
    // Reads three figures for each sale: the stored claim, the sum of its lines in audited
    // reconciliations, and the ceiling, which is its subsidy less what audited returns gave back.
    // Without coalesce a sale with no such lines would yield NULL instead of 0. For a sale of 200
    // with 50 returned and claims of 100 and 50, the figures are 150, 150 and 150, which still
    // passes.
    const DataSet claims = m_set->select(
        u"SELECT s.saleid, s.checkamt, coalesce((SELECT sum(d.amt) FROM ss_checkaccountdetail d JOIN ss_checkaccount "
        "c ON c.checkaccountid = d.checkaccountid WHERE c.billstate = 1 AND d.saleid = s.saleid), 0), "
        "s.subsidyamt - coalesce((SELECT sum(r.subsidy) FROM ss_saledetail r JOIN ss_sale h ON h.saleid = r.saleid "
        "JOIN ss_saledetail q ON q.saledetailid = r.referbillid WHERE h.billstate = 1 AND h.billtype = 1 AND "
        "r.referbilltype = 2 AND q.saleid = s.saleid), 0) FROM ss_sale s"_s,
        {}, { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount() });
    for (int r = 0; r < claims.rowCount(); ++r) {
        const Money claim = claims.value(r, 1).value<Money>();
        if (claim != claims.value(r, 2).value<Money>() || claim < Money() || claim > claims.value(r, 3).value<Money>())
            return u"sale %1 claims %2 of lines %3 within %4"_s.arg(claims.value(r, 0).toString(), claim.toString(),
                claims.value(r, 2).value<Money>().toString(), claims.value(r, 3).value<Money>().toString());
    }
    // The subquery counts only items that match in kind, partner and total, so an item with a
    // wrong total counts as missing. Bill types 0, 1 and 2 map to item kinds 3, 4 and 22.
    const DataSet items = m_set->select(
        u"SELECT c.checkaccountid, c.billstate, c.totalamt, (SELECT count(*) FROM ac_counteract i WHERE i.referbillid "
        "= c.checkaccountid AND i.chargetype = CASE c.billtype WHEN 0 THEN 3 WHEN 1 THEN 4 ELSE 22 END AND "
        "i.companyid = c.companyid AND i.totalamt = c.totalamt) FROM ss_checkaccount c"_s,
        {}, { {}, {}, ResultColumn::amount(), {} });
    for (int r = 0; r < items.rowCount(); ++r) {
        // An audited reconciliation whose total is zero or less is expected to have no item. The
        // random test can produce such totals, since its line amounts start at -10. Exactly one is
        // demanded otherwise, so a duplicate is a fault too.
        const bool expected = items.value(r, 1).toInt() == 1 && items.value(r, 2).value<Money>() > Money();
        if (items.value(r, 3).toInt() != (expected ? 1 : 0))
            return u"reconciliation %1 in state %2 has %3 items"_s.arg(
                items.value(r, 0).toString(), items.value(r, 1).toString(), items.value(r, 3).toString());
    }
    return {};
}

// Each sale keeps what its audited returns took back; the picker's count of each scheme's open sales, as it opens
// and searched with an empty keyword, is the number of sales the view lists open.
QString SubsidyPostingsTest::pickerCountFaults()
{
    // The returned subsidy is stored on the sale and also follows from the return lines, so it is
    // worked out again here from audited returns and compared with the stored figure.
    const DataSet returned = m_set->select(
        u"SELECT s.saleid, s.returnsubsidy, coalesce((SELECT sum(r.subsidy) FROM ss_saledetail r JOIN ss_sale h ON "
        "h.saleid = r.saleid JOIN ss_saledetail q ON q.saledetailid = r.referbillid WHERE h.billstate = 1 AND "
        "h.billtype = 1 AND r.referbilltype = 2 AND q.saleid = s.saleid), 0) FROM ss_sale s"_s,
        {}, { {}, ResultColumn::amount(), ResultColumn::amount() });
    for (int r = 0; r < returned.rowCount(); ++r) {
        if (returned.value(r, 1).value<Money>() != returned.value(r, 2).value<Money>())
            return u"sale %1 keeps %2 returned of %3"_s.arg(returned.value(r, 0).toString(),
                returned.value(r, 1).value<Money>().toString(), returned.value(r, 2).value<Money>().toString());
    }
    // Type 0 is a sale without a scheme and 1 to 3 are the schemes. No sale made by this class has
    // type 4.
    for (int saleType = 0; saleType <= 4; ++saleType) {
        const QString open = u"by_shouldsubsidy>by_baksubsidy and saletype=%1"_s.arg(saleType);
        const int listed = m_set
                               ->scalar(u"SELECT count(*) FROM v_ss_sale_select2 WHERE by_shouldsubsidy > "
                                        "by_baksubsidy AND saletype = ?"_s,
                                   { saleType })
                               .toInt();
        // The second condition adds a search with an empty keyword. LIKE '%%' matches any text
        // that is not NULL, so the search may not narrow the list, and both conditions must give
        // the same count.
        for (const QString &condition :
            { open, open + u" and (a.billcode like '%%' or a.linkman like '%%' or a.by_saletype like '%%')"_s }) {
            // The second entry of this reply is the row count as text, which is why the directly
            // counted number is turned into text for the comparison.
            const QString counted
                = m_sessions->as(administrator)
                      .callArray(u"AA_GetRowsPages"_s,
                          args({ u"2"_s, u"v_ss_sale_select2 a"_s, u"*"_s, u"saleid asc"_s, u"1"_s, condition }))
                      .value(1);
            if (counted != QString::number(listed))
                return u"%1 counted %2 of %3 sales listed"_s.arg(condition, counted).arg(listed);
        }
    }
    return {};
}

// Audited issues of a subsidy kind with subsidy left after returns and claims; a claim folds into the returned
// figure, so a fully claimed sale is gone.
void SubsidyPostingsTest::pickerViewOffersOpenSubsidy()
{
    // Covers three situations: a sale of 120 + 80 = 200 in scheme 1, one of 50 in scheme 2, and an
    // audited sale with no subsidy. The last is never open, because 0 > 0 is false.
    const int sold = sale(1, { u"120"_s, u"80"_s });
    const int other = sale(2, { u"50"_s });
    const int none = sale(1, { u"0"_s });
    QVERIFY(sold > 0 && other > 0 && none > 0);
    QCOMPARE(returnOf(firstLine(sold), u"50"_s).value(0), QString());
    QCOMPARE(offered(1, sold), u"200|50"_s);
    QCOMPARE(offered(2, sold), QString());
    QCOMPARE(offered(2, other), u"50|0"_s);
    QCOMPARE(offered(1, none), QString());

    // The claim of 100 joins the 50 already returned, so the picker shows 150 of 200 and still
    // lists the sale.
    const int bill = saved(reconciliation(0, countrysideOffice, { { sold, u"100"_s } }), true);
    QVERIFY(bill > 0);
    QCOMPARE(offered(1, sold), u"200|150"_s);
    // The reconciliation's own line view shows 50 as taken back, not 150: there the figure holds
    // only the return, while the claim stands apart in amt. The picker's view adds the two
    // together.
    const DataSet line = m_set->select(
        u"SELECT by_billcode, by_shouldsubsidy, by_baksubsidy, amt FROM v_ss_checkaccountdetail WHERE checkaccountid = ?"_s,
        { bill }, { {}, ResultColumn::amount(), ResultColumn::amount(), ResultColumn::amount() });
    QCOMPARE(line.value(0, 0).toString(),
        m_set->scalar(u"SELECT billcode FROM ss_sale WHERE saleid = ?"_s, { sold }).toString());
    QCOMPARE((QStringList { line.value(0, 1).value<Money>().toString(), line.value(0, 2).value<Money>().toString(),
                 line.value(0, 3).value<Money>().toString() }),
        (QStringList { u"200"_s, u"50"_s, u"100"_s }));
    // Claiming the last 50 brings the figure to 200 of 200. The list asks for strictly more
    // subsidy than was taken back, so the sale drops out at equality.
    const int rest = saved(reconciliation(0, countrysideOffice, { { sold, u"50"_s } }), true);
    QVERIFY(rest > 0);
    QCOMPARE(offered(1, sold), QString());
    QCOMPARE(rowLines(*m_set,
                 u"SELECT billtype, by_billtype, by_company, totalamt FROM v_ss_checkaccount WHERE "
                 "checkaccountid = ?"_s,
                 { rest }),
        QStringList { u"0|家电下乡|县商务局|50"_s });
    QCOMPARE(faults(), QString());
}

void SubsidyPostingsTest::saveRefusals_data()
{
    QTest::addColumn<int>("billType");
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("saleType"); // of the claimed sale, audited unless 0 (a pending one)
    QTest::addColumn<bool>("twice");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("refusal"); // "%1": the sale's code

    QTest::newRow("no counterparty") << 0 << 0 << 1 << false << u"0"_s << u"对帐单位不能为空，请重新选择！"_s;
    QTest::newRow("counterparty without the flag")
        << 0 << tradeInOffice << 1 << false << u"0"_s << u"对帐单位【市财政局】不是家电下乡对帐单位，请重新选择！"_s;
    QTest::newRow("plain partner for 节能补贴") << 2 << subsidyPlainPartner << 3 << false << u"0"_s
                                                << u"对帐单位【某公司】不是节能补贴对帐单位，请重新选择！"_s;
    // A reconciliation of type n takes sales of type n + 1. Type 1 therefore needs sales of type
    // 2, and the sale of type 3 offered here belongs to type 2 reconciliations.
    QTest::newRow("sale of another kind")
        << 1 << tradeInOffice << 3 << false << u"0"_s << u"销售单【%1】不是以旧换新销售，不能对帐！"_s;
    QTest::newRow("pending sale") << 0 << countrysideOffice << 0 << false << u"0"_s
                                  << u"销售单【%1】未审核，不能对帐！"_s;
    QTest::newRow("sale twice") << 0 << countrysideOffice << 1 << true << u"0"_s
                                << u"销售单【%1】在本单中重复，请删除！"_s;
    // The claim is 60 and the cash 60.0001, so the check has to hold to the fourth decimal. The
    // next row pays exactly 60, which is allowed.
    QTest::newRow("cash a cent above the total")
        << 0 << countrysideOffice << 1 << false << u"60.0001"_s << u"本次现结金额(60.0001)大于应结金额(60)！"_s;
    QTest::newRow("cash equal to the total") << 0 << countrysideOffice << 1 << false << u"60"_s << QString();
}

// A save that its bill's rules refuse leaves nothing; the same checks run again at the audit.
void SubsidyPostingsTest::saveRefusals()
{
    QFETCH(int, billType);
    QFETCH(int, partner);
    QFETCH(int, saleType);
    QFETCH(bool, twice);
    QFETCH(QString, paid);
    QFETCH(QString, refusal);
    // For the pending case a sale of type 1 is made and audited, then un-audited. Its kind is
    // right for the reconciliation, so its state is the only thing left to refuse.
    int saleId = sale(saleType == 0 ? 1 : saleType, { u"100"_s });
    QVERIFY(saleId > 0);
    if (saleType == 0)
        QCOMPARE(unaudit(saleId, 1), QString());
    // The server gives the sale its code, so the data rows can hold only a %1 for it, filled in
    // once the sale exists.
    const QString code = m_set->scalar(u"SELECT billcode FROM ss_sale WHERE saleid = ?"_s, { saleId }).toString();
    const QList<std::pair<int, QString>> lines = twice
        ? QList<std::pair<int, QString>> { { saleId, u"30"_s }, { saleId, u"30"_s } }
        : QList<std::pair<int, QString>> { { saleId, u"60"_s } };
    const QString before = posted();
    const QString extraFields = paid == u"0"_s ? QString() : u"payamt,chargetypeid,chargedate"_s;
    const QString extraValues = u"%1,%2,'2026-12-12'"_s.arg(paid).arg(subsidyTransfer);
    // save() is used rather than saved(), because a refusal is the expected result and its text is
    // what is compared.
    const QStringList reply = save(reconciliation(billType, partner, lines, extraFields, extraValues));
    QCOMPARE(reply.value(0), refusal.contains(u"%1"_s) ? refusal.arg(code) : refusal);
    // An accepted save adds a pending row to ss_checkaccount, which is part of the posted text, so
    // only refused saves can be compared with the earlier state.
    if (!refusal.isEmpty())
        QCOMPARE(posted(), before);
    QCOMPARE(faults(), QString());
}

void SubsidyPostingsTest::auditPostsClaimsItemAndReceipt_data()
{
    QTest::addColumn<int>("billType");
    QTest::addColumn<int>("partner");
    QTest::addColumn<int>("itemKind");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("receiptState");

    QTest::newRow("家电下乡, cash audited at once") << 0 << countrysideOffice << 3 << subsidyCash << 1;
    QTest::newRow("以旧换新, transfer left pending") << 1 << tradeInOffice << 4 << subsidyTransfer << 0;
    QTest::newRow("节能补贴, cash") << 2 << tradeInOffice << 22 << subsidyCash << 1;
}

// The claims of two sales, the counterparty's item of the kind and the receipt that settles the cash part of it.
void SubsidyPostingsTest::auditPostsClaimsItemAndReceipt()
{
    QFETCH(int, billType);
    QFETCH(int, partner);
    QFETCH(int, itemKind);
    QFETCH(int, method);
    QFETCH(int, receiptState);
    // The sale type is the bill type plus one, so that the sales belong to the scheme being
    // reconciled.
    const int first = sale(billType + 1, { u"200"_s });
    const int second = sale(billType + 1, { u"90"_s });
    // The same counterparties appear in several rows and tests, so their balance is already in
    // use. Only the change from this figure can be checked.
    const Money arBefore = amount(u"SELECT ar FROM aa_company WHERE companyid = ?"_s, { partner });
    // Claims 150 of 200 and all of 90, for a total of 240 with 12.50 paid in cash. The payment
    // date is a day after the bill date, so the receipt check below can tell which of the two was
    // used.
    const int bill = saved(reconciliation(billType, partner, { { first, u"150"_s }, { second, u"90"_s } },
                               u"payamt,chargetypeid,chargedate"_s, u"12.50,%1,'2026-12-13'"_s.arg(method)),
        true);
    QVERIFY(bill > 0);
    QCOMPARE(claimOf(first), Money::fromInt(150));
    QCOMPARE(claimOf(second), Money::fromInt(90));
    const int item = m_set
                         ->scalar(u"SELECT counteractid FROM ac_counteract WHERE chargetype = ? AND referbillid = ?"_s,
                             { itemKind, bill })
                         .toInt();
    // A pending receipt settles nothing yet: the item shows 12.5 settled when the receipt was
    // audited at once and 0 when it waits.
    QCOMPARE(
        rowLines(*m_set, u"SELECT companyid, billtype, totalamt, referamt FROM ac_counteract WHERE counteractid = ?"_s,
            { item }),
        QStringList { u"%1|0|240|%2"_s.arg(partner).arg(receiptState == 1 ? u"12.5"_s : u"0"_s) });
    // The receipt finds its origin through srcbilltype, which holds the item's kind, and
    // srcbillid, the reconciliation's key. Both methods must lead to the same cash account.
    QCOMPARE(
        rowLines(*m_set,
            u"SELECT c.billstate, c.billtype, c.chargetype, c.billdate, c.aramt, c.chargeaccountid, d.counteractid, "
            "d.amt FROM ac_charge c JOIN ac_chargedetail d ON d.chargeid = c.chargeid WHERE c.srcbilltype = ? "
            "AND c.srcbillid = ?"_s,
            { itemKind, bill }),
        QStringList { u"%1|0|0|2026-12-13|12.5|%2|%3|12.5"_s.arg(receiptState).arg(subsidyCash).arg(item) });
    // The counterparty owes the claims less what was really received: 240 - 12.5 = 227.5 with an
    // audited receipt, the full 240 while it is pending.
    QCOMPARE(amount(u"SELECT ar FROM aa_company WHERE companyid = ?"_s, { partner }) - arBefore,
        receiptState == 1 ? *Money::parse(u"227.5"_s) : Money::fromInt(240));
    QCOMPARE(faults(), QString());
}

void SubsidyPostingsTest::auditRefusalsLeaveEverythingAsItWas_data()
{
    QTest::addColumn<QString>("claim"); // on a sale of subsidy 100 of which 20 is claimed, beside 30 on another
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("refusal");

    // With 20 already claimed, 80.0001 would bring the sale to 100.0001 of 100. The next row goes
    // the other way: 20 - 20.0001 = -0.0001.
    QTest::newRow("beyond the open subsidy") << u"80.0001"_s << 0 << subsidyBeyondAvailable;
    QTest::newRow("a claim below nothing") << u"-20.0001"_s << 0 << subsidyBeyondAvailable;
    // Here the claim fits exactly, 20 + 80 = 100, so the missing account is the only reason left
    // for a refusal.
    QTest::newRow("method without account")
        << u"80"_s << subsidyCheque << u"结算方式【支票】未设置默认结算账户，不能现结！"_s;
}

void SubsidyPostingsTest::auditRefusalsLeaveEverythingAsItWas()
{
    QFETCH(QString, claim);
    QFETCH(int, method);
    QFETCH(QString, refusal);
    const int saleId = sale(1, { u"100"_s });
    QVERIFY(saved(reconciliation(0, countrysideOffice, { { saleId, u"20"_s } }), true) > 0);
    // The second line claims all of a fresh sale and is valid by itself. It shows that a refused
    // audit also leaves the good lines of the bill unposted.
    const QList<std::pair<int, QString>> lines { { saleId, claim }, { sale(1, { u"30"_s }), u"30"_s } };
    const int bill = method == 0
        ? saved(reconciliation(0, countrysideOffice, lines))
        : saved(reconciliation(0, countrysideOffice, lines, u"payamt,chargetypeid"_s, u"10,%1"_s.arg(method)));
    // The save must succeed even with the excessive claim: the open subsidy is checked at the
    // audit, not when a pending bill is stored.
    QVERIFY(bill > 0);
    const QString before = posted();
    QCOMPARE(audit(bill), refusal);
    QCOMPARE(posted(), before);
    QCOMPARE(faults(), QString());
}

// The un-audit removes the receipt and the item and gives the claims back; it is refused while the item is settled
// beyond its own receipt, and a claimed sale cannot be un-audited nor returned beyond what is left.
void SubsidyPostingsTest::unauditTakesBackWhatTheAuditWrote()
{
    // The sale carries 100 + 60 = 160 of subsidy. Claiming 120 leaves 40 that may still be
    // returned, and the 20 in cash gives the item an audited receipt of its own.
    const int saleId = sale(1, { u"100"_s, u"60"_s });
    const int bill = saved(reconciliation(0, countrysideOffice, { { saleId, u"120"_s } }, u"payamt,chargetypeid"_s,
                               u"20,%1"_s.arg(subsidyCash)),
        true);
    QVERIFY(bill > 0);
    QCOMPARE(unaudit(saleId, 1), u"单据已被后续业务引用，不能反审核！"_s);
    const int lastLine
        = m_set->scalar(u"SELECT max(saledetailid) FROM ss_saledetail WHERE saleid = ?"_s, { saleId }).toInt();
    const QString claimed = posted();
    // The quoted line does carry 60, yet the return is refused: the limit is what the whole sale
    // has left after its claim, 160 - 120 = 40. Returning exactly 40 is then accepted.
    QCOMPARE(returnOf(lastLine, u"60"_s).value(0),
        u"销售单【%1】的补贴已对帐，不能退货！"_s.arg(
            m_set->scalar(u"SELECT billcode FROM ss_sale WHERE saleid = ?"_s, { saleId }).toString()));
    QCOMPARE(posted(), claimed);
    QCOMPARE(returnOf(lastLine, u"40"_s).value(0), QString());

    // Another receipt settles part of the item: the un-audit is refused until it goes.
    const int item
        = m_set->scalar(u"SELECT counteractid FROM ac_counteract WHERE chargetype = 3 AND referbillid = ?"_s, { bill })
              .toInt();
    // A receipt entered by hand against the same item brings its settled amount to 20 + 30 = 50 of
    // 120. The un-audit could take back its own 20 but not these 30.
    BillSave receipt(3, 0, 1, 0, u"chargeid"_s);
    receipt.head(u"billtype,chargetype,billdate,opid,companyid,aramt,discamt,factaramt,chargeaccountid"_s,
        u"0,0,'2026-12-14',%1,%2,30,0,30,%3"_s.arg(administrator).arg(countrysideOffice).arg(subsidyCash));
    receipt.insert(0, insertRow(u"counteractid,amt"_s, u"%1,30"_s.arg(item)));
    const int receiptId = saved(receipt, true);
    QVERIFY(receiptId > 0);
    const QString settled = posted();
    QCOMPARE(unaudit(bill), u"往来账款已结算，不能反审核！"_s);
    QCOMPARE(posted(), settled);
    // The first argument is 3 here, as in the receipt's own save, while unaudit() always sends 1.
    QCOMPARE(m_sessions->as(administrator)
                 .callArray(u"AA_NoPassDelBill"_s,
                     args({ u"3"_s, u"0"_s, u"0"_s, QString::number(receiptId), QString::number(administrator) }))
                 .value(0),
        QString());
    // With the other receipt un-audited, only the reconciliation's own 20 is left on the item, so
    // the un-audit goes through and removes that receipt together with the item.
    QCOMPARE(unaudit(bill), QString());
    QCOMPARE(claimOf(saleId), Money());
    QCOMPARE(
        m_set->scalar(u"SELECT count(*) FROM ac_charge WHERE srcbilltype = 3 AND srcbillid = ?"_s, { bill }).toInt(),
        0);
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM ac_counteract WHERE chargetype = 3 AND referbillid = ?"_s, { bill })
                 .toInt(),
        0);
    QCOMPARE(faults(), QString());
}

// One step of a random sequence: a new sale (audited or pending, of a scheme or none), a return of an audited sale's
// line (audited or pending), an audit or un-audit of a sale or return, a new reconciliation (audited or pending), an
// audit or un-audit of a known reconciliation.
QString SubsidyPostingsTest::randomStep(QRandomGenerator &random, QList<int> &bills, QString *name)
{
    // Returns the refusal, or an empty text when the step was accepted or found nothing to work
    // on; in the latter case the name may stay empty. Upper bounds are exclusive, so kind is 0, 1
    // or 2. A cash part of 1 to 39 is drawn one time in three.
    const int kind = random.bounded(3);
    const QString paid = random.bounded(3) == 0 ? QString::number(random.bounded(1, 40)) : u"0"_s;
    // Of the nine draws, one makes a sale, one a return, two a reconciliation and two audit or
    // un-audit a sale or return. The remaining three, 4, 5 and 8, fall to the end and act on a
    // known reconciliation.
    switch (random.bounded(9)) {
    case 0: {
        const bool pass = random.bounded(4) != 0;
        const int saleType = random.bounded(5) == 0 ? 0 : kind + 1;
        *name = u"new sale of scheme %1%2"_s.arg(saleType).arg(pass ? u", audited"_s : QString());
        sale(saleType, { QString::number(random.bounded(0, 150)), QString::number(random.bounded(0, 100)) }, pass);
        return {};
    }
    case 6:
    case 7: {
        const bool audited = random.bounded(2) == 0;
        // Issues and returns share this table and neither is filtered out, so un-auditing a
        // return, which reopens subsidy on the original sale, is tried as well.
        const DataSet sales
            = m_set->select(u"SELECT saleid FROM ss_sale WHERE billstate = ? ORDER BY saleid"_s, { audited ? 1 : 0 });
        if (sales.isEmpty())
            return {};
        const int saleId = sales.value(random.bounded(sales.rowCount()), 0).toInt();
        *name = (audited ? u"un-audit of sale %1"_s : u"audit of sale %1"_s).arg(saleId);
        return audited ? unaudit(saleId, 1) : auditSale(saleId);
    }
    case 1: {
        const DataSet lines = m_set->select(u"SELECT d.saledetailid FROM ss_saledetail d JOIN ss_sale h ON "
                                            "h.saleid = d.saleid WHERE h.billtype = 0 AND h.billstate = 1 "
                                            "ORDER BY d.saledetailid"_s);
        if (lines.isEmpty())
            return {};
        const bool pass = random.bounded(3) != 0;
        *name = pass ? u"audited return"_s : u"return"_s;
        // Up to 59 is given back without looking at what the line or the sale has left, so refused
        // returns are part of the mix.
        return returnOf(
            lines.value(random.bounded(lines.rowCount()), 0).toInt(), QString::number(random.bounded(0, 60)), pass)
            .value(0);
    }
    case 2:
    case 3: {
        // The open-subsidy condition is left out on purpose of this query, so fully claimed sales
        // can be drawn too and lead to claims beyond what is available.
        const DataSet sales
            = m_set->select(u"SELECT saleid FROM v_ss_sale_select2 WHERE saletype = ? ORDER BY saleid"_s, { kind + 1 });
        if (sales.isEmpty())
            return {};
        QList<std::pair<int, QString>> lines;
        // One or two lines, with amounts from -10 to 119. Both may hit the same sale, which a save
        // refuses as a duplicate.
        for (int n = random.bounded(1, 3); n > 0; --n)
            lines << std::pair { sales.value(random.bounded(sales.rowCount()), 0).toInt(),
                QString::number(random.bounded(-10, 120)) };
        const bool pass = random.bounded(2) == 0;
        *name = pass ? u"new audited reconciliation"_s : u"new reconciliation"_s;
        BillSave request = reconciliation(kind, kind == 0 ? countrysideOffice : tradeInOffice, lines,
            u"payamt,chargetypeid"_s, u"%1,%2"_s.arg(paid).arg(random.bounded(2) == 0 ? subsidyCash : subsidyTransfer));
        if (pass)
            request.pass();
        // saved() would log each refusal as a warning, and refusals are ordinary here. An accepted
        // bill's key is kept whether it was audited or not, so later steps can turn it either way.
        const QStringList reply = save(request);
        if (reply.value(0).isEmpty())
            bills << reply.value(1).toInt();
        return reply.value(0);
    }
    default:
        break;
    }
    if (bills.isEmpty())
        return {};
    // Only reconciliations made in this sequence are drawn, and their state is not looked at, so
    // audits of audited bills and un-audits of pending ones occur as well.
    const int bill = bills.value(random.bounded(int(bills.size())));
    if (random.bounded(2) == 0) {
        *name = u"audit %1"_s.arg(bill);
        return audit(bill);
    }
    *name = u"un-audit %1"_s.arg(bill);
    return unaudit(bill);
}

void SubsidyPostingsTest::randomSequencesKeepClaimsWithinSubsidy()
{
    QCOMPARE(faults(), QString());
    // The seed is new on each run and is printed with a failure. Repeating a run takes the same
    // seed and also the same rows in the database, since the steps choose among the sales that
    // earlier tests left.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    QList<int> bills;
    for (int s = 0; s < 120; ++s) {
        const QString before = posted();
        QString name;
        const QString reply = randomStep(random, bills, &name);
        const QString context = u"seed %1, step %2: %3 answered \"%4\""_s.arg(seed).arg(s).arg(name, reply);
        // The invariants are checked after every step, accepted or refused, so a failure names the
        // step that broke them and not some later one.
        const QString found = faults();
        QVERIFY2(found.isEmpty(), qPrintable(context + u": "_s + found));
        // A refusal must leave the posted tables exactly as they were, even when the invariants
        // would still hold after a partial write.
        if (!reply.isEmpty())
            QVERIFY2(posted() == before, qPrintable(context));
    }
}

VELTRA_TEST_CLASS(SubsidyPostingsTest)
#include "tst_subsidypostings.moc"
