// The turnover and sales order report queries as operators send them: the browse rights of the windows that send
// each report, the work orders an operator limited to a department reads in them, and the time points a report
// takes.

#include "QueryPlans.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "reports/ReportQuery.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace TurnoverReportTesting {
// Staff ids of the two test clerks. Each is given one right in initTestCase, and the department
// limit comes from the single aa_staffdepartment row added there.
constexpr int turnoverDayClerk = 80; // 日营业额汇总表, limited to department 961
constexpr int turnoverOrderClerk = 81; // 销售订单明细表

// The parse result is dereferenced without a check, so the text has to be a well-formed amount
// such as "30".
QVariant turnoverMoney(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// Keeps the order of the rows, so comparisons against the result also check the order of the
// report. An answer without rows gives an empty list.
QStringList turnoverColumn(const DataSet &rows, const QString &field)
{
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts << rows.value(row, field).toString();
    return texts;
}
}

using namespace TurnoverReportTesting;

class TurnoverReportQueriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void rightsAndScopes_data();
    void rightsAndScopes();
    void timePointOutOfRangeIsRefused();
    void everyBranchOfTheBillsReadsAnIndex_data();
    void everyBranchOfTheBillsReadsAnIndex();

private:
    // Members are destroyed in reverse order of declaration, so sessions and the database
    // connection go before the server they depend on. cleanupTestCase releases them in that same
    // order.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
};

void TurnoverReportQueriesTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    // A direct connection to the set the server is serving: the test writes its rows here and
    // reads them back through the server's reports.
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(
        u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (961, '一部', 'yb'), (962, '二部', 'eb')"_s);
    // The group number serves as the key of the authority, of its detail row and of the staff
    // link, so one number ties a clerk to exactly one right.
    for (const auto &[staff, group, right] :
        { std::tuple { turnoverDayClerk, 80, u"2200102"_s }, std::tuple { turnoverOrderClerk, 81, u"2201502"_s } }) {
        StaffSessions::addStaff(db, staff, u"文员%1"_s.arg(staff));
        db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (?, ?, 0)"_s, { group, right });
        db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, ?, ?)"_s,
            { group, group, right });
        db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, ?)"_s,
            { group, staff, group });
    }
    // Limits the day clerk to 961. The order clerk gets no such row.
    db.exec(u"INSERT INTO aa_staffdepartment (staffdepartmentid, staffid, departmentid) VALUES (80, ?, 961)"_s,
        { turnoverDayClerk });
    // Closed repairs of both departments and a sale of the second, all of 2012-08-30.
    for (const auto &[id, department, amount] : { std::tuple { 9611, 961, "30" }, std::tuple { 9621, 962, "70" } }) {
        db.exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, empdate, c_totalamt, departmentid) "
                "VALUES (?, ?, '2012-08-30 10:00:00', 3, '2012-08-30 11:00:00', ?, ?)"_s,
            { id, u"WX%1"_s.arg(id), turnoverMoney(amount), department });
    }
    // The sale belongs to 962, yet the day clerk is expected to see it: the department limit takes
    // the other department's repair out of his report but leaves this sale in.
    db.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype, totalamt, departmentid) VALUES "
            "(9631, 'XS9631', '2012-08-30', 1, 0, ?, 962)"_s,
        { turnoverMoney("200") });
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

void TurnoverReportQueriesTest::cleanupTestCase()
{
    m_staff.reset();
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void TurnoverReportQueriesTest::rightsAndScopes_data()
{
    QTest::addColumn<int>("staff"); // 1 the administrator
    QTest::addColumn<QStringList>("request");
    // The test branches on this column. An empty name means the call must throw; a named field
    // with an empty value list means the call succeeds and returns no rows.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("values"); // none: refused

    // The second value picks the report: 0 the day, 1 the month, 2 the bills. The last one is the
    // time point, which timePointOutOfRangeIsRefused sets to 2.
    const QStringList day { u"4"_s, u"0"_s, u"2012-08-30"_s, u"2012-08-30"_s, {}, {}, u"0"_s, u"0"_s };
    // The bills take no date range here; the day is given as SQL condition text that starts with
    // "and" and names columns of alias a.
    const QStringList bills { u"4"_s, u"2"_s, {}, {}, u" and a.by_billdate='2012-08-30'"_s, {}, u"0"_s, u"0"_s };
    // 30 + 70 for the repairs and 200 for the sale make 300.
    QTest::newRow("the administrator's day") << 1 << day << u"by_totalamt"_s << QStringList { u"300"_s };
    // Without the 70 of the repair in 962 the total is 30 + 200 = 230.
    QTest::newRow("a day without the other department's repair")
        << turnoverDayClerk << day << u"by_totalamt"_s << QStringList { u"230"_s };
    // WX9621 is missing for the same reason that 70 is missing from the day's total.
    QTest::newRow("its bills likewise") << turnoverDayClerk << bills << u"billcode"_s
                                        << QStringList { u"WX9611"_s, u"XS9631"_s };
    QTest::newRow("the month report needs its own right")
        << turnoverDayClerk << QStringList { u"4"_s, u"1"_s, u"20128"_s, u"20129"_s, {}, {}, u"0"_s, u"0"_s }
        << QString() << QStringList();
    // No order is added by this fixture, so an empty answer is the expected one. The point is that
    // the call is not refused.
    QTest::newRow("the order lines with their window's right")
        << turnoverOrderClerk << QStringList { u"1"_s, u"3"_s, {}, {}, {}, {}, u"0"_s, u"0"_s } << u"billcode"_s
        << QStringList {};
    QTest::newRow("the order summary is not his")
        << turnoverOrderClerk << QStringList { u"1"_s, u"2"_s, {}, {}, {}, {}, u"0"_s, u"0"_s } << QString()
        << QStringList();
    QTest::newRow("nor the promotions") << turnoverOrderClerk
                                        << QStringList { u"1"_s, u"32"_s, {}, {}, {}, {}, u"0"_s, u"0"_s } << QString()
                                        << QStringList();
}

void TurnoverReportQueriesTest::rightsAndScopes()
{
    QFETCH(int, staff);
    QFETCH(QStringList, request);
    QFETCH(QString, field);
    QFETCH(QStringList, values);
    // Staff 1 uses the session opened in initTestCase; the clerks get theirs from StaffSessions.
    RemoteConnection &session = staff == 1 ? *m_session : m_staff->as(staff);
    if (field.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(RemoteError, session.callDataSet(u"RE_AllReport"_s, args(request)));
        return;
    }
    const DataSet rows = session.callDataSet(u"RE_AllReport"_s, args(request));
    QCOMPARE(turnoverColumn(rows, field), values);
}

// A failed report answers no rows and logs its reason.
void TurnoverReportQueriesTest::timePointOutOfRangeIsRefused()
{
    const qsizetype logLines = m_server->errorLogLines().size();
    // The same request as the administrator's day, which finds 300, except for the last value. The
    // missing rows therefore come from the time point and not from missing bills.
    const DataSet rows = m_session->callDataSet(
        u"RE_AllReport"_s, args({ u"4"_s, u"0"_s, u"2012-08-30"_s, u"2012-08-30"_s, {}, {}, u"0"_s, u"2"_s }));
    QCOMPARE(rows.rowCount(), 0);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logLines + 1);
    QVERIFY2(lines.last().contains(u"报表的统计时间点 2 不在 0 到 1 之间"_s), qPrintable(lines.last()));
}

void TurnoverReportQueriesTest::everyBranchOfTheBillsReadsAnIndex_data()
{
    QTest::addColumn<QString>("condition");

    // The two branches split the bills by whether the type contains 销售: charindex is above 0 for
    // sales and 0 for the rest.
    QTest::newRow("a day by bill dates") << u" and ((a.by_billdate='2012-08-30' and charindex('销售',a.by_billtype)>0) "
                                            "or (a.by_billdate='2012-08-30' and charindex('销售',a.by_billtype)=0))"_s;
    // Style 23 turns the audit time into yyyy-mm-dd text, so 2012-08-30 11:00:00 matches the day.
    // The date column sits inside a conversion here, unlike in the row above.
    QTest::newRow("a day by audit dates")
        << u" and ((convert(nvarchar,a.by_empdate,23)='2012-08-30' and charindex('销售',a.by_billtype)>0) or "
           "(convert(nvarchar,a.by_empdate,23)='2012-08-30' and charindex('销售',a.by_billtype)=0))"_s;
    // The month is half open: 2012-08-31 is in, 2012-09-01 is out. Sales go by audit date and
    // other bills by bill date, with the department condition applied to both.
    QTest::newRow("a month, sales by audit date, under a department")
        << u" and ((convert(nvarchar,a.by_empdate,23)>='2012-08-01' and convert(nvarchar,a.by_empdate,23)<'2012-09-01' "
           "and charindex('销售',a.by_billtype)>0) or (a.by_billdate>='2012-08-01' and a.by_billdate<'2012-09-01' and "
           "charindex('销售',a.by_billtype)=0)) and a.departmentid=961"_s;
}

// 营业额明细 of a day or a month: each business's bills are read by an index of their dates, none by a scan.
void TurnoverReportQueriesTest::everyBranchOfTheBillsReadsAnIndex()
{
    QFETCH(QString, condition);
    Reports::ReportRequest request;
    request.report = 2;
    request.condition1 = condition;
    Database &db = *m_set;
    // The statement is built in the test process and only its plan is examined, so no report call
    // to the server is involved.
    const RenderedSql statement = Reports::turnoverBillsStatement(db.dialect(), Caller::server(), request);
    const QString plan = queryPlan(db, statement.text, statement.bindings);
    QStringList scans;
    for (const QString &step : plan.split(u'\n', Qt::SkipEmptyParts)) {
        const bool sqlite = db.dialect() == SqlDialect::SQLite;
        // SQLite reports a full read as "SCAN name" and an index lookup as "SEARCH"; PostgreSQL
        // writes "Seq Scan". The one step let through is exactly "SCAN t"; a longer step that
        // begins with those words would still be listed.
        if (sqlite ? step.startsWith(u"SCAN "_s) && step != u"SCAN t"_s : step.contains(u"Seq Scan"_s))
            scans << step;
    }
    QVERIFY2(scans.isEmpty(), qPrintable(statement.text + u'\n' + plan));
}

VELTRA_TEST_CLASS(TurnoverReportQueriesTest)
#include "tst_turnoverreports.moc"
