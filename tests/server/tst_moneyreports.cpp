// The money reports of group 3 through the real server: income and expense per day and month and the bills behind
// them, per settlement item, payment method and account, the accounts' journal with each row's balance, the
// partners' open items by age with one partner's items, the partner statement, the refusals and the browse rights.

#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QVariant moneyAmount(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// The rows as "field|field|…" texts of the named fields.
QStringList moneyRows(const DataSet &rows, const QStringList &fields)
{
    return fieldLines(rows, fields);
}

QStringList moneyRequest(const char *report, const QString &from, const QString &to, const QString &where,
    const QString &where2 = {}, int time = 0)
{
    return { u"3"_s, QString::fromLatin1(report), from, to, where, where2, QString::number(time), u"0"_s };
}

// Clerks who may open 应收应付帐龄表 only, and 收支日报表 only.
constexpr int moneyAgeingClerk = 95;
constexpr int moneyDayClerk = 96;
}

class MoneyReportsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void reportRows_data();
    void reportRows();
    void journalBalances_data();
    void journalBalances();
    void refusedRequests_data();
    void refusedRequests();
    void browseRights_data();
    void browseRights();

private:
    DataSet report(const QStringList &request) { return m_session->callDataSet(u"RE_AllReport"_s, args(request)); }
    void addItem(int id, int company, int side, int kind, const char *date, const char *total, const char *settled);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
};

void MoneyReportsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (951, '财务一部', 'cwyb'), "
            "(952, '财务二部', 'cweb')"_s);
    db.exec(u"INSERT INTO aa_chargeaccount (chargeaccountid, name, typeflag) VALUES (951, 'A现金', 0), "
            "(952, 'B银行', 1)"_s);
    db.exec(u"INSERT INTO aa_chargetype (chargetypeid, name, chargeaccountid, autoflag) VALUES (951, 'A现付', 951, 0), "
            "(952, 'B转账', 952, 0)"_s);
    db.exec(u"INSERT INTO aa_chargeitem (chargeitemid, name, typeflag) VALUES (951, 'A房租', 1), (952, 'B利息', 0), "
            "(953, 'C水电', 1)"_s);
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, customer, provider) VALUES "
            "(9501, 'M9501', '甲公司', 'jgs', 1, 1), (9502, 'M9502', 'O''Neil商行', 'oneil', 1, 1), "
            "(9503, 'M9503', '百分%商行', 'bfsh', 1, 1)"_s);
    // A receipt, a payment, a pending receipt, an income and an expense bill and a transfer.
    db.exec(u"INSERT INTO ac_charge (chargeid, billcode, billtype, billdate, billstate, empdate, chargeaccountid, "
            "chargetypeid, companyid, departmentid, aramt, discamt, factaramt, apamt, factapamt) VALUES "
            "(9501, 'SK9501', 0, '2012-08-03', 1, '2012-08-05 10:00:00', 951, 951, 9501, 951, ?, ?, ?, 0, 0), "
            "(9502, 'FK9502', 1, '2012-08-03', 1, '2012-08-03 12:00:00', 952, 952, 9501, 952, 0, ?, 0, ?, ?), "
            "(9503, 'SK9503', 0, '2012-08-03', 0, NULL, 951, 951, 9501, 951, ?, 0, ?, 0, 0)"_s,
        { moneyAmount("100"), moneyAmount("10"), moneyAmount("90"), moneyAmount("5"), moneyAmount("50"),
            moneyAmount("45"), moneyAmount("1000"), moneyAmount("1000") });
    db.exec(u"INSERT INTO ac_cash (cashid, billcode, billtype, billdate, billstate, empdate, chargeaccountid, "
            "chargetypeid, companyid, departmentid, amt) VALUES "
            "(9511, 'QS9511', 0, '2012-08-10', 1, '2012-08-10 09:00:00', 951, 951, 9501, 951, ?), "
            "(9512, 'FY9512', 1, '2012-08-31', 1, '2012-08-31 09:00:00', 951, NULL, NULL, 952, ?)"_s,
        { moneyAmount("30"), moneyAmount("20") });
    db.exec(u"INSERT INTO ac_cashdetail (cashdetailid, cashid, chargeitemid, amt) VALUES (95111, 9511, 952, ?), "
            "(95121, 9512, 951, ?), (95122, 9512, 953, ?)"_s,
        { moneyAmount("30"), moneyAmount("12"), moneyAmount("8") });
    db.exec(u"INSERT INTO ac_bankmove (bankmoveid, billcode, billdate, billstate, empdate, outchargeaccountid, "
            "inchargeaccountid, departmentid, amt) VALUES (9521, 'ZZ9521', '2012-09-01', 1, '2012-09-01 09:00:00', "
            "951, 952, 951, ?)"_s,
        { moneyAmount("25") });
    // Open items around a cut-off of 2012-12-31.
    addItem(95001, 9501, 0, 2, "2012-12-31", "100", "40");
    addItem(95002, 9501, 0, 2, "2012-12-01", "10", "0");
    addItem(95003, 9501, 0, 2, "2012-11-30", "5", "0");
    addItem(95004, 9501, 1, 101, "2009-12-31", "7", "0");
    addItem(95005, 9501, 1, 101, "2010-01-01", "3", "0");
    addItem(95006, 9501, 0, 2, "2013-01-01", "1000", "0");
    addItem(95007, 9501, 0, 2, "2012-12-20", "50", "50");
    addItem(95008, 9502, 0, 13, "2012-06-01", "8", "0");
    addItem(95009, 9503, 1, 113, "2012-12-15", "4", "0");

    StaffSessions::addStaff(db, moneyAgeingClerk, u"帐龄文员"_s);
    StaffSessions::addStaff(db, moneyDayClerk, u"收支文员"_s);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (95, '帐龄组', 0), (96, '收支组', 0)"_s);
    db.exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (950, ?, 95), (960, ?, 96)"_s,
        { moneyAgeingClerk, moneyDayClerk });
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (950, 95, '2205402'), "
            "(960, 96, '2204802')"_s);
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

void MoneyReportsTest::cleanupTestCase()
{
    m_staff.reset();
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void MoneyReportsTest::addItem(
    int id, int company, int side, int kind, const char *date, const char *total, const char *settled)
{
    m_set->exec(u"INSERT INTO ac_counteract (counteractid, companyid, billtype, chargetype, referbillid, billcode, "
                "billdate, totalamt, referamt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { id, company, side, kind, id - 87000, u"WL%1"_s.arg(id), QString::fromLatin1(date), moneyAmount(total),
            moneyAmount(settled) });
}

void MoneyReportsTest::reportRows_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QStringList>("rows");

    const QString august = u"2012-08-01"_s;
    const QString september = u"2012-09-30"_s;
    const QStringList day { u"by_curdate"_s, u"r_aramt"_s, u"r_discamt"_s, u"r_factamt"_s, u"p_apamt"_s, u"p_discamt"_s,
        u"p_factamt"_s, u"by_netamt"_s };
    QTest::newRow("days: receipts and income on 收, payments and expenses on 支, a transfer on both")
        << moneyRequest("0", august, september, {}) << day << false
        << QStringList { u"2012-08-03|100|10|90|50|5|45|45"_s, u"2012-08-10|30|0|30|0|0|0|30"_s,
               u"2012-08-31|0|0|0|20|0|20|-20"_s, u"2012-09-01|25|0|25|25|0|25|0"_s };
    QTest::newRow("days of one account, then one department")
        << moneyRequest("0", august, september, u" and a.chargeaccountid=951 and a.departmentid=951"_s)
        << QStringList { u"by_curdate"_s, u"by_netamt"_s } << false
        << QStringList { u"2012-08-03|90"_s, u"2012-08-10|30"_s, u"2012-09-01|-25"_s };
    QTest::newRow("days of the audit date")
        << moneyRequest("0", u"2012-08-04"_s, u"2012-08-05"_s, {}, {}, 1)
        << QStringList { u"by_curdate"_s, u"r_factamt"_s } << false << QStringList { u"2012-08-05|90"_s };
    QTest::newRow("months") << moneyRequest("1", u"20128"_s, u"201210"_s, {})
                            << QStringList { u"by_curmonth"_s, u"r_factamt"_s, u"p_factamt"_s, u"by_netamt"_s } << false
                            << QStringList { u"201208|120|65|55"_s, u"201209|25|25|0"_s };
    QTest::newRow("the bills of a day") << moneyRequest(
        "15", {}, {}, u" and convert(nvarchar,a.billdate,23)='2012-08-03' and a.chargeaccountid=951"_s)
                                        << QStringList { u"by_billtyp"_s, u"by_id"_s, u"by_billtypename"_s,
                                               u"r_factamt"_s }
                                        << false << QStringList { u"0|9501|收款单|90"_s };
    QTest::newRow("the bills of a month by the audit date")
        << moneyRequest("15", {}, {},
               u" and convert(nvarchar,a.empdate,23)>='2012-09-01' and convert(nvarchar,a.empdate,23)<'2012-10-01'"_s)
        << QStringList { u"by_billtyp"_s, u"by_id"_s, u"by_chargeaccount"_s, u"by_netamt"_s } << false
        << QStringList { u"2|9521|A现金|-25"_s, u"2|9521|B银行|25"_s };
    QTest::newRow("the bills without a payment method")
        << moneyRequest("15", {}, {}, u" and a.chargetypeid is null and a.billdate<='2012-08-31'"_s)
        << QStringList { u"by_billtyp"_s, u"by_id"_s } << false << QStringList { u"1|9512"_s };
    QTest::newRow("per settlement item") << moneyRequest(
        "2", {}, {}, u" and a.billdate>='2012-08-01' and a.billdate<='2012-08-31'"_s)
                                         << QStringList { u"by_chargeitem"_s, u"by_inamt"_s, u"by_outamt"_s,
                                                u"by_netamt"_s }
                                         << true
                                         << QStringList { u"A房租|0|12|-12"_s, u"B利息|30|0|30"_s, u"C水电|0|8|-8"_s };
    QTest::newRow("the lines of the bills with a partner")
        << moneyRequest("3", {}, {}, u" and (d.name like '%%' or d.namecode like '%%')"_s)
        << QStringList { u"by_id"_s, u"by_chargeitem"_s, u"amt"_s, u"by_company"_s } << false
        << QStringList { u"9511|B利息|30|甲公司"_s };
    QTest::newRow("the lines of the expense bills")
        << moneyRequest("3", {}, {}, u" and a.billtype=1"_s)
        << QStringList { u"by_id"_s, u"by_billtypename"_s, u"by_chargeitem"_s, u"amt"_s } << false
        << QStringList { u"9512|费用开支|A房租|12"_s, u"9512|费用开支|C水电|8"_s };
    QTest::newRow("per payment method, the condition in where2")
        << moneyRequest("12", {}, {}, {}, u" and a.billdate>='2012-08-01' and a.billdate<='2012-08-31'"_s)
        << QStringList { u"by_id"_s, u"by_name"_s, u"r_factamt"_s, u"p_factamt"_s } << true
        << QStringList { u"951|A现付|120|0"_s, u"952|B转账|0|45"_s, u"||0|20"_s };
    QTest::newRow("per account") << moneyRequest("13", {}, {}, {}, {})
                                 << QStringList { u"by_id"_s, u"by_name"_s, u"by_netamt"_s } << true
                                 << QStringList { u"951|A现金|75"_s, u"952|B银行|-20"_s };
    const QStringList ageing { u"by_name"_s, u"by_aramt"_s, u"by_apamt"_s, u"ar_30"_s, u"ar_60"_s, u"ar_360"_s,
        u"ap_30"_s, u"ap_1095"_s, u"ap_1096"_s };
    QTest::newRow("ageing at a cut-off") << moneyRequest("7", u"2012-12-31"_s, {}, {}) << ageing << false
                                         << QStringList { u"甲公司|75|10|70|5|0|0|3|7"_s,
                                                u"O'Neil商行|8|0|0|0|8|0|0|0"_s, u"百分%商行|0|4|0|0|0|4|0|0"_s };
    QTest::newRow("ageing before the items of the cut-off day") << moneyRequest(
        "7", u"2012-12-30"_s, {}, u"甲"_s) << ageing << false << QStringList { u"甲公司|15|10|15|0|0|0|10|0"_s };
    QTest::newRow("ageing of a name with a quote")
        << moneyRequest("7", u"2012-12-31"_s, {}, u"O''Neil"_s) << QStringList { u"by_id"_s, u"by_code"_s } << false
        << QStringList { u"9502|M9502"_s };
    QTest::newRow("ageing of a name with a wildcard") << moneyRequest("7", u"2012-12-31"_s, {},
        u"%"_s) << QStringList { u"by_id"_s } << false << QStringList { u"9503"_s };
    QTest::newRow("a partner's open items up to the cut-off")
        << moneyRequest("16", {}, {}, u" and a.billdate<='2012-12-31' and a.companyid=9501"_s)
        << QStringList { u"chargetype"_s, u"referbillid"_s, u"counteractid"_s, u"by_side"_s, u"by_shouldamt"_s }
        << false
        << QStringList { u"101|8004|95004|应付|7"_s, u"101|8005|95005|应付|3"_s, u"2|8003|95003|应收|5"_s,
               u"2|8002|95002|应收|10"_s, u"2|8001|95001|应收|60"_s };
    const QStringList statement { u"by_id"_s, u"chargetype"_s, u"by_billtype"_s, u"totalamt"_s, u"referamt"_s,
        u"by_shouldamt"_s };
    QTest::newRow("statement of receivables, settled items too")
        << moneyRequest("9", u"2012-11-01"_s, u"2012-12-31"_s, u"9501"_s, u"0"_s) << statement << false
        << QStringList { u"8003|2|销售出库|5|0|5"_s, u"8002|2|销售出库|10|0|10"_s, u"8007|2|销售出库|50|50|0"_s,
               u"8001|2|销售出库|100|40|60"_s };
    QTest::newRow("statement of payables") << moneyRequest("9", u"2009-01-01"_s, u"2010-12-31"_s, u"9501"_s,
        u"1"_s) << statement << false << QStringList { u"8004|101|采购入库|7|0|7"_s, u"8005|101|采购入库|3|0|3"_s };
    QTest::newRow("statement of another partner") << moneyRequest("9", u"2012-01-01"_s, u"2012-12-31"_s, u"9503"_s,
        u"0"_s) << statement << false << QStringList {};
}

void MoneyReportsTest::reportRows()
{
    QFETCH(QStringList, request);
    QFETCH(QStringList, fields);
    QFETCH(bool, sorted);
    QFETCH(QStringList, rows);
    const qsizetype logLines = m_server->errorLogLines().size();
    QStringList result = moneyRows(report(request), fields);
    if (sorted) {
        std::sort(result.begin(), result.end());
        std::sort(rows.begin(), rows.end());
    }
    QCOMPARE(result, rows);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void MoneyReportsTest::journalBalances_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("where2");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("one account from a day on: the balance before it as the opening")
        << u" and a.billdate>='2012-08-04' and a.billdate<='2012-09-30' and a.chargeaccountid=951"_s
        << u" and aa.billdate<='2012-09-30' and aa.chargeaccountid=951"_s
        << QStringList { u"1|9511|30|120"_s, u"1|9512|-20|100"_s, u"2|9521|-25|75"_s };
    QTest::newRow("every account") << QString() << u" and aa.billdate<='2012-12-31'"_s
                                   << QStringList { u"0|9501|90|90"_s, u"0|9502|-45|-45"_s, u"1|9511|30|120"_s,
                                          u"1|9512|-20|100"_s, u"2|9521|-25|75"_s, u"2|9521|25|-20"_s };
    QTest::newRow("the balance up to an audit date")
        << u" and a.billdate<='2012-08-31'"_s << u" and convert(nvarchar,aa.empdate,23)<='2012-08-04'"_s
        << QStringList { u"0|9501|90|0"_s, u"0|9502|-45|-45"_s, u"1|9511|30|0"_s, u"1|9512|-20|0"_s };
    QTest::newRow("no rows") << u" and a.billdate<'2000-01-01'"_s << QString() << QStringList {};
}

void MoneyReportsTest::journalBalances()
{
    QFETCH(QString, where);
    QFETCH(QString, where2);
    QFETCH(QStringList, rows);
    const DataSet result = report(moneyRequest("11", {}, {}, where, where2));
    QCOMPARE(moneyRows(result, { u"by_billtyp"_s, u"by_id"_s, u"amount"_s, u"by_balance"_s }), rows);
    for (const char *field : { "billcode", "by_billtypename", "by_chargeaccount", "billdate", "by_department",
             "by_salesman", "by_op", "by_emp", "empdate", "docno" })
        QVERIFY2(result.fieldIndex(QString::fromLatin1(field)) >= 0, field);
}

void MoneyReportsTest::refusedRequests_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("message");

    QTest::newRow("a statement's partner that is no number")
        << moneyRequest("9", u"2012-01-01"_s, u"2012-12-31"_s, u"9501 or 1=1"_s, u"0"_s) << u"不是整数"_s;
    QTest::newRow("a statement's side 2")
        << moneyRequest("9", u"2012-01-01"_s, u"2012-12-31"_s, u"9501"_s, u"2"_s) << u"统计类型"_s;
    QTest::newRow("an ageing cut-off that is no date")
        << moneyRequest("7", u"2012-12-31' or 1=1"_s, {}, {}) << u"报表期间 sA 不是日期"_s;
    QTest::newRow("a journal's where2 on an unknown column")
        << moneyRequest("11", {}, {}, {}, u" and aa.nosuchcolumn=1"_s) << u"nosuchcolumn"_s;
    QTest::newRow("a month key that is no month")
        << moneyRequest("1", u"201213"_s, u"20131"_s, {}) << u"报表期间 sA 不是月份"_s;
    QTest::newRow("report 4") << moneyRequest("4", {}, {}, {}) << u"没有报表 4"_s;
}

void MoneyReportsTest::refusedRequests()
{
    QFETCH(QStringList, request);
    QFETCH(QString, message);
    const qsizetype logLines = m_server->errorLogLines().size();
    QCOMPARE(report(request).rowCount(), 0);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logLines + 1);
    QVERIFY2(lines.last().contains(message), qPrintable(lines.last()));
}

void MoneyReportsTest::browseRights_data()
{
    QTest::addColumn<int>("staff");
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("refusedAs");

    const QString refusal
        = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->%1中添加【浏览】权限！"_s;
    QTest::newRow("ageing with its right")
        << moneyAgeingClerk << moneyRequest("7", u"2012-12-31"_s, {}, {}) << QString();
    QTest::newRow("its open items") << moneyAgeingClerk << moneyRequest("16", {}, {}, u" and a.companyid=9501"_s)
                                    << QString();
    QTest::newRow("the statement without its right")
        << moneyAgeingClerk << moneyRequest("9", u"2012-01-01"_s, u"2012-12-31"_s, u"9501"_s, u"0"_s)
        << refusal.arg(u"应收应付对帐表"_s);
    QTest::newRow("days with the right") << moneyDayClerk << moneyRequest("0", u"2012-08-01"_s, u"2012-08-31"_s, {})
                                         << QString();
    QTest::newRow("the bills of a day") << moneyDayClerk << moneyRequest("15", {}, {}, {}) << QString();
    QTest::newRow("the journal without its right")
        << moneyDayClerk << moneyRequest("11", {}, {}, {}) << refusal.arg(u"账户流水表"_s);
    QTest::newRow("months without the right")
        << moneyDayClerk << moneyRequest("1", u"20128"_s, u"20129"_s, {}) << refusal.arg(u"收支月报表"_s);
    // The bills behind 收支明细表's rows open for the day report's clerk.
    QTest::newRow("a transfer behind a row")
        << moneyDayClerk << QStringList { u"view"_s, u"v_ac_bankmove"_s, u"bankmoveid=9521"_s } << QString();
    QTest::newRow("an income bill behind a row")
        << moneyDayClerk << QStringList { u"view"_s, u"v_ac_cash"_s, u"cashid=9511"_s } << QString();
}

void MoneyReportsTest::browseRights()
{
    QFETCH(int, staff);
    QFETCH(QStringList, request);
    QFETCH(QString, refusedAs);
    try {
        const DataSet rows = request.constFirst() == u"view"_s
            ? m_staff->as(staff).callDataSet(
                u"AA_GetDataSet"_s, args({ u"0"_s, request.at(1), u"*"_s, QString(), u"1"_s, request.at(2) }))
            : m_staff->as(staff).callDataSet(u"RE_AllReport"_s, args(request));
        QVERIFY2(refusedAs.isEmpty(), "answered without its right");
        QVERIFY(rows.rowCount() > 0);
    } catch (const RemoteError &error) {
        QCOMPARE(error.message(), refusedAs);
    }
}

VELTRA_TEST_CLASS(MoneyReportsTest)
#include "tst_moneyreports.moc"
