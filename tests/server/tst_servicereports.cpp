// The day and month reports of the deliveries, installation and repair orders (groups 7, 6 and 5, reports 0 and
// 1) through the real server: the closed bills' sums per day or month of the bill or audit date, the client's
// conditions through the fragment translator, the periods read and bound, the browse rights, and the plans that
// read the period by an index.

#include "QueryPlans.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"
#include "reports/ReportQuery.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Wraps an amount as a Money value for binding, so no floating-point number comes in between. The
// text must be a valid amount, because the parse result is dereferenced at once.
QVariant serviceAmount(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// Rows as "key|field" texts of the named field.
QStringList serviceRows(const DataSet &rows, const QString &field)
{
    // Column 0 is the report's key, the day as 2012-08-03 or the month as 201208. The rows stay in
    // the report's order, so sorting is compared as well.
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts << rows.value(row, 0).toString() + u'|' + cellText(rows.value(row, field));
    return texts;
}

// Gives the field names in the order of the answer, so a column that has moved fails the
// comparison just like a missing one.
QStringList serviceFields(const DataSet &rows)
{
    QStringList names;
    for (const DataSet::Field &field : rows.fields())
        names << field.name;
    return names;
}

// A clerk who may open 维修日报表 only, and one who may open no report.
constexpr int dayClerk = 81;
constexpr int noReportClerk = 82;
}

// initTestCase inserts the orders once, and the tests then read them in two ways: through the
// server's RE_AllReport, and in periodsReadAnIndex by building the report's SQL in this process
// and asking the database for its plan. No test may leave changed rows behind, since the expected
// sums share the same bills.
class ServiceReportsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void periodRows_data();
    void periodRows();
    void reportColumns_data();
    void reportColumns();
    void refusedRequests_data();
    void refusedRequests();
    void browseRights();
    void periodsReadAnIndex_data();
    void periodsReadAnIndex();

private:
    DataSet report(const QStringList &request) { return m_session->callDataSet(u"RE_AllReport"_s, args(request)); }
    // outside fills both the service and the total amount of the c_ columns, inside the p_ total.
    // The turnover expected of a bill is outside plus inside.
    void addRepair(int id, const QString &billdate, int state, const QString &empdate, const char *outside,
        const char *inside, const char *profit, int department);

    // The server is declared first and so destroyed last, after the connections and the database
    // handle that use it.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
};

void ServiceReportsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    // A direct handle on the server's account set: it writes the fixture, counts rows for
    // refusedRequests and supplies the plans for periodsReadAnIndex.
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (904, '维修一部', 'wxyb'), "
            "(905, '维修二部', 'wxeb')"_s);
    // Bills in every state; only the closed ones (3) count. Times of day on both ends of a day.
    addRepair(9101, u"2012-08-03 10:00:00"_s, 3, u"2012-08-05 09:00:00"_s, "1.5", "2.25", "1", 904);
    // Billed in August but audited on September 1, so the two time points put its 10 into
    // different months.
    addRepair(9102, u"2012-08-03 16:30:00"_s, 3, u"2012-09-01 08:00:00"_s, "10", "0", "4", 905);
    addRepair(9103, u"2012-08-03 11:00:00"_s, 2, QString(), "100", "0", "0", 904);
    // The last second of August: a period that ended at midnight of its last day would lose this
    // bill.
    addRepair(9104, u"2012-08-31 23:59:59"_s, 3, u"2012-08-31 23:00:00"_s, "5", "0", "2", 905);
    // Billed in December and audited in January, which takes the audit months across the turn of
    // the year.
    addRepair(9105, u"2012-12-15 08:00:00"_s, 3, u"2013-01-02 10:00:00"_s, "7", "0", "3", 904);
    // Billed an hour before August and audited at its very first moment, so it belongs to August
    // by the audit date only.
    addRepair(9106, u"2012-07-31 23:00:00"_s, 3, u"2012-08-01 00:00:00"_s, "9", "0", "0", 904);
    // The first moment of September, which must stay outside an August period.
    addRepair(9107, u"2012-09-01 00:00:00"_s, 3, u"2012-09-01 00:00:00"_s, "11", "0", "0", 904);
    addRepair(9108, u"2012-08-10 09:00:00"_s, 0, QString(), "50", "0", "0", 904);
    // The closed order gives a turnover of 20 + 5 = 25. The other has state 1, and its 99 would
    // show up in the sum if open orders were counted.
    db.exec(u"INSERT INTO is_install (installid, billcode, billdate, billstate, c_totalamt, p_totalamt, profitamt) "
            "VALUES (9201, 'AZ9201', '2012-08-03 09:00:00', 3, ?, ?, ?), "
            "(9202, 'AZ9202', '2012-08-03 09:00:00', 1, ?, 0, 0)"_s,
        { serviceAmount("20"), serviceAmount("5"), serviceAmount("6"), serviceAmount("99") });
    // Bill type 0 feeds the report's s_ columns and type 1 the l_ columns. The open bill 9303 has
    // a quantity of 7, which would make s_totalqty 9 instead of 2.
    db.exec(u"INSERT INTO ex_express (expressid, billcode, billdate, billstate, billtype, totalqty, shopamt, "
            "deliveryamt, replaceamt) VALUES (9301, 'PS9301', '2012-08-03', 3, 0, ?, ?, ?, ?), "
            "(9302, 'PS9302', '2012-08-03', 3, 1, ?, 0, ?, 0), (9303, 'PS9303', '2012-08-03', 0, 0, ?, 0, 0, 0)"_s,
        { serviceAmount("2"), serviceAmount("30"), serviceAmount("15"), serviceAmount("100"), serviceAmount("1"),
            serviceAmount("8"), serviceAmount("7") });

    StaffSessions::addStaff(db, dayClerk, u"日报文员"_s);
    StaffSessions::addStaff(db, noReportClerk, u"无报表文员"_s);
    db.exec(
        u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (81, '维修日报组', 0), (82, '无报表组', 0)"_s);
    db.exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (810, ?, 81), (820, ?, 82)"_s,
        { dayClerk, noReportClerk });
    // Clerk 81's group holds the entry for the repair day report. Clerk 82's group has an entry
    // too, but one that does not open that report.
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (810, 81, '2203402'), "
            "(820, 82, '2202402')"_s);
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

void ServiceReportsTest::cleanupTestCase()
{
    // The staff sessions were made from the server and the database handle is open on its account
    // set, so both go before the server.
    m_staff.reset();
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void ServiceReportsTest::addRepair(int id, const QString &billdate, int state, const QString &empdate,
    const char *outside, const char *inside, const char *profit, int department)
{
    // An empty audit date is stored as NULL and not as empty text, so an unaudited bill has no
    // date to compare.
    m_set->exec(u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, empdate, c_serviceamt, c_totalamt, "
                "p_totalamt, profitamt, departmentid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { id, u"WX%1"_s.arg(id), billdate, state, empdate.isEmpty() ? QVariant() : QVariant(empdate),
            serviceAmount(outside), serviceAmount(outside), serviceAmount(inside), serviceAmount(profit), department });
}

void ServiceReportsTest::periodRows_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("rows");

    // Puts the period into the third and fourth elements, the condition into the fifth and the
    // time point into the seventh: "0" for the bill date, "1" for the audit date.
    const auto request = [](const char *group, const char *report, const char *from, const char *to,
                             const QString &where, const char *time) {
        return QStringList { QString::fromLatin1(group), QString::fromLatin1(report), QString::fromLatin1(from),
            QString::fromLatin1(to), where, QString(), QString::fromLatin1(time), u"0"_s };
    };
    // August 3 sums 1.5 + 2.25 from 9101 and 10 from 9102, which gives 13.75; the 100 of 9103 is
    // left out with its state 2. The bill of 23:59:59 still belongs to August 31, and days without
    // bills have no row.
    QTest::newRow("repair days of the bill date: closed bills only, the last day whole")
        << request("5", "0", "2012-08-01", "2012-08-31", {}, "0") << u"by_turnover"_s
        << QStringList { u"2012-08-03|13.75"_s, u"2012-08-31|5"_s };
    QTest::newRow("repair days: out-of-warranty services") << request("5", "0", "2012-08-01", "2012-08-31", {},
        "0") << u"c_serviceamt"_s << QStringList { u"2012-08-03|11.5"_s, u"2012-08-31|5"_s };
    QTest::newRow("repair days: profit") << request("5", "0", "2012-08-01", "2012-08-31", {}, "0") << u"profitamt"_s
                                         << QStringList { u"2012-08-03|5"_s, u"2012-08-31|2"_s };
    // Department 904 keeps 9101 on August 3. August 31 vanishes altogether, because its one bill
    // belongs to 905.
    QTest::newRow("repair days of one department")
        << request("5", "0", "2012-08-01", "2012-08-31", u" and a.departmentid=904"_s, "0") << u"by_turnover"_s
        << QStringList { u"2012-08-03|3.75"_s };
    // The same bills fall on other days: 9106 comes in on August 1, and September 1 adds 9102 and
    // 9107 to 10 + 11 = 21.
    QTest::newRow("repair days of the audit date")
        << request("5", "0", "2012-08-01", "2012-09-01", {}, "1") << u"by_turnover"_s
        << QStringList { u"2012-08-01|9"_s, u"2012-08-05|3.75"_s, u"2012-08-31|5"_s, u"2012-09-01|21"_s };
    QTest::newRow("one day") << request("5", "0", "2012-08-03", "2012-08-03", {}, "0") << u"by_turnover"_s
                             << QStringList { u"2012-08-03|13.75"_s };
    QTest::newRow("a period without bills")
        << request("5", "0", "2011-01-01", "2011-01-31", {}, "0") << u"by_turnover"_s << QStringList {};
    // The condition goes on top of the period and the report's own closed state, so repeating
    // billstate=3 in it changes nothing.
    QTest::newRow("an advanced query on closed bills") << request(
        "5", "0", "2012-08-01", "2012-08-31", u" and 1=1 and (a.billstate=3) and (a.billcode like '%9101%')"_s, "0")
                                                       << u"by_turnover"_s << QStringList { u"2012-08-03|3.75"_s };
    QTest::newRow("a day condition of the drill-down form") << request("5", "0", "2012-08-01", "2012-08-31",
        u" and convert(nvarchar,a.billdate,23)>='2012-08-03' and convert(nvarchar,a.billdate,23)<='2012-08-03'"_s,
        "0") << u"by_turnover"_s << QStringList { u"2012-08-03|13.75"_s };
    // A month key is the year followed by the month without padding, so 20128 is August 2012. The
    // end month is excluded. August sums 13.75 + 5 = 18.75. The keys of the answer are padded to
    // 201208.
    QTest::newRow("repair months: August and September 2012") << request("5", "1", "20128", "201210", {},
        "0") << u"by_turnover"_s << QStringList { u"201208|18.75"_s, u"201209|11"_s };
    // The first four digits are the year, so 20131 is January 2013 and, as the excluded end, lets
    // December in. The 7 of 9105 proves that.
    QTest::newRow("repair months: a year up to the month after December") << request("5", "1", "20121", "20131", {},
        "0") << u"by_turnover"_s << QStringList { u"201207|9"_s, u"201208|18.75"_s, u"201209|11"_s, u"201212|7"_s };
    // Covers December 2012 and January 2013. By the audit date 9105 counts in January, and
    // December has no row.
    QTest::newRow("repair months of the audit date into the next year")
        << request("5", "1", "201212", "20132", {}, "1") << u"by_turnover"_s << QStringList { u"201301|7"_s };
    // A padded key is read like an unpadded one. The 11 of bill 9107 is missing from the answer,
    // which shows that the end month is left out.
    QTest::newRow("a month key with a leading zero")
        << request("5", "1", "201208", "201209", {}, "0") << u"by_turnover"_s << QStringList { u"201208|18.75"_s };
    QTest::newRow("installation days") << request("6", "0", "2012-08-01", "2012-08-31", {}, "0") << u"by_turnover"_s
                                       << QStringList { u"2012-08-03|25"_s };
    QTest::newRow("installation months") << request("6", "1", "20128", "20129", {}, "0") << u"profitamt"_s
                                         << QStringList { u"201208|6"_s };
    QTest::newRow("delivery days: quantity delivered") << request("7", "0", "2012-08-01", "2012-08-31", {}, "0")
                                                       << u"s_totalqty"_s << QStringList { u"2012-08-03|2"_s };
    // The 8 comes from the type 1 bill alone; the 15 of the type 0 bill goes into s_deliveryamt.
    QTest::newRow("delivery days: fetched goods' freight") << request("7", "0", "2012-08-01", "2012-08-31", {}, "0")
                                                           << u"l_deliveryamt"_s << QStringList { u"2012-08-03|8"_s };
    QTest::newRow("delivery months: collected on delivery")
        << request("7", "1", "20128", "20129", {}, "0") << u"s_replaceamt"_s << QStringList { u"201208|100"_s };
}

void ServiceReportsTest::periodRows()
{
    QFETCH(QStringList, request);
    QFETCH(QString, field);
    QFETCH(QStringList, rows);
    // A failing report is answered with an empty data set and one line in the error log. Counting
    // the lines before and after is what tells "a period without bills" from an error.
    const qsizetype logLines = m_server->errorLogLines().size();
    const DataSet result = report(request);
    QCOMPARE(serviceRows(result, field), rows);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void ServiceReportsTest::reportColumns_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("fields");

    // The column order is part of what is checked: the c_ amounts, then the p_ amounts, then the
    // costs. Repairs and installations share this list.
    const QStringList workOrder { u"c_serviceamt"_s, u"c_goodsamt"_s, u"c_otheramt"_s, u"c_discamt"_s, u"c_totalamt"_s,
        u"p_serviceamt"_s, u"p_goodsamt"_s, u"p_otheramt"_s, u"p_roadsubsidyamt"_s, u"p_carfareamt"_s, u"p_discamt"_s,
        u"p_totalamt"_s, u"goodscostamt"_s, u"othercostamt"_s, u"i_totalamt"_s };
    const QStringList tail { u"by_turnover"_s, u"profitamt"_s };
    const QStringList delivery { u"s_totalqty"_s, u"s_shopamt"_s, u"s_deliveryamt"_s, u"s_replaceamt"_s,
        u"l_totalqty"_s, u"l_shopamt"_s, u"l_deliveryamt"_s, u"l_replaceamt"_s };
    // Repairs have backamt between the shared amounts and the turnover; the installation report
    // below goes straight on to the turnover.
    QTest::newRow("repair days") << u"5"_s << u"0"_s
                                 << QStringList { u"by_curdate"_s } + workOrder + QStringList { u"backamt"_s } + tail;
    QTest::newRow("repair months") << u"5"_s << u"1"_s
                                   << QStringList { u"by_curmonth"_s } + workOrder + QStringList { u"backamt"_s }
            + tail;
    QTest::newRow("installation days") << u"6"_s << u"0"_s << QStringList { u"by_curdate"_s } + workOrder + tail;
    QTest::newRow("delivery months") << u"7"_s << u"1"_s << QStringList { u"by_curmonth"_s } + delivery;
}

void ServiceReportsTest::reportColumns()
{
    QFETCH(QString, group);
    QFETCH(QString, report);
    QFETCH(QStringList, fields);
    const bool months = report == u"1";
    // this-> is needed because the fetched local named report hides the method. The period lies
    // where no bills are expected, so the test also shows that an answer without rows still
    // carries its full set of columns.
    const DataSet rows = this->report({ group, report, months ? u"20001"_s : u"2000-01-01"_s,
        months ? u"20002"_s : u"2000-01-31"_s, {}, {}, u"0"_s, u"0"_s });
    QCOMPARE(rows.rowCount(), 0);
    QCOMPARE(serviceFields(rows), fields);
}

void ServiceReportsTest::refusedRequests_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("message");

    // The period must be a date as a whole: a text that merely starts with one is refused. The
    // messages call the start sA and the end sB, which shows which of the two was read as wrong.
    QTest::newRow("a start that is no date") << QStringList { u"5"_s, u"0"_s, u"2012-08-01' or 1=1"_s, u"2012-08-31"_s,
        {}, {}, u"0"_s, u"0"_s } << u"报表期间 sA 不是日期"_s;
    // The text has the right form, but February 2012 has 29 days, so the calendar is checked and
    // not just the pattern.
    QTest::newRow("a day that does not exist") << QStringList { u"5"_s, u"0"_s, u"2012-08-01"_s, u"2012-02-30"_s, {},
        {}, u"0"_s, u"0"_s } << u"报表期间 sB 不是日期"_s;
    // 201213 reads as year 2012 and month 13, which is out of range.
    QTest::newRow("a month 13") << QStringList { u"5"_s, u"1"_s, u"201213"_s, u"20131"_s, {}, {}, u"0"_s, u"0"_s }
                                << u"报表期间 sA 不是月份"_s;
    QTest::newRow("a month key with a text")
        << QStringList { u"6"_s, u"1"_s, u"20121"_s, u"2013 1"_s, {}, {}, u"0"_s, u"0"_s } << u"报表期间 sB 不是月份"_s;
    // The time points used in these tests are 0 and 1. An unknown one is refused rather than
    // replaced by the bill date.
    QTest::newRow("a time point the report has not") << QStringList { u"7"_s, u"0"_s, u"2012-08-01"_s, u"2012-08-31"_s,
        {}, {}, u"2"_s, u"0"_s } << u"统计时间点 2"_s;
    QTest::newRow("a condition naming an unknown column") << QStringList { u"5"_s, u"0"_s, u"2012-08-01"_s,
        u"2012-08-31"_s, u" and a.nosuchcolumn=1"_s, {}, u"0"_s, u"0"_s }
                                                          << u"nosuchcolumn"_s;
    // The expected message is empty, and each text contains the empty text, so this row relies on
    // the error code, the report number and the unchanged count of repairs.
    QTest::newRow("a second statement in the condition") << QStringList { u"5"_s, u"0"_s, u"2012-08-01"_s,
        u"2012-08-31"_s, u" and 1=1; delete from rp_repair"_s, {}, u"0"_s, u"0"_s }
                                                         << QString();
    QTest::newRow("group 10") << QStringList { u"10"_s, u"0"_s, {}, {}, {}, {}, u"0"_s, u"0"_s } << u"没有报表组 10"_s;
}

void ServiceReportsTest::refusedRequests()
{
    QFETCH(QStringList, request);
    QFETCH(QString, message);
    // Both counts are taken before the call, because the log and the table already have contents
    // from the setup and from earlier rows.
    const int repairs = m_set->scalar(u"SELECT count(*) FROM rp_repair"_s).toInt();
    const qsizetype logLines = m_server->errorLogLines().size();
    // Such a request raises no exception for the client: the answer is an empty data set and the
    // reason goes to the server's log. A missing right, in browseRights, does throw.
    const DataSet rows = report(request);
    QCOMPARE(rows.rowCount(), 0);
    const QStringList lines = m_server->errorLogLines();
    // Exactly one new line, so an error is neither swallowed nor logged twice, and last() below is
    // sure to be the line of this request.
    QCOMPARE(lines.size(), logLines + 1);
    QVERIFY2(lines.last().contains(u"错误代码：10034"_s), qPrintable(lines.last()));
    QVERIFY2(lines.last().contains(u"标准信息：%1-%2"_s.arg(request.at(0), request.at(1))), qPrintable(lines.last()));
    QVERIFY2(lines.last().contains(message), qPrintable(lines.last()));
    // The same number of repairs as before shows that nothing in the condition was carried out as
    // a statement of its own.
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM rp_repair"_s).toInt(), repairs);
}

void ServiceReportsTest::browseRights()
{
    const QStringList day { u"5"_s, u"0"_s, u"2012-08-01"_s, u"2012-08-31"_s, {}, {}, u"0"_s, u"0"_s };
    const QStringList month { u"5"_s, u"1"_s, u"20128"_s, u"20129"_s, {}, {}, u"0"_s, u"0"_s };
    // Two rows are expected, August 3 and August 31, so the clerk gets the real answer and not the
    // empty one of a failed report.
    QCOMPARE(m_staff->as(dayClerk).callDataSet(u"RE_AllReport"_s, args(day)).rowCount(), 2);
    // Day and month reports need separate rights although they share a group: the refusal names
    // 维修月报表, the window the clerk lacks.
    const QString refusal
        = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->统计报表->维修月报表中"
          "添加【浏览】权限！"_s;
    try {
        m_staff->as(dayClerk).callDataSet(u"RE_AllReport"_s, args(month));
        QFAIL("the month report was answered without its right");
    } catch (const RemoteError &error) {
        QCOMPARE(error.message(), refusal);
    }
    QVERIFY_THROWS_EXCEPTION(RemoteError, m_staff->as(noReportClerk).callDataSet(u"RE_AllReport"_s, args(day)));
    // The reminders of the welcome page are every operator's.
    QCOMPARE(m_staff->as(noReportClerk)
                 .callDataSet(u"RE_AllReport"_s, args({ u"100"_s, u"0"_s, {}, {}, {}, {}, u"0"_s, u"0"_s }))
                 .rowCount(),
        1);
}

void ServiceReportsTest::periodsReadAnIndex_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("timePoint");
    QTest::addColumn<QString>("condition");

    // The rows are made from the reports' own declarations, so a newly declared report with a
    // period is checked without a change here.
    const QList<Reports::DeclaredReport> reports = Reports::declaredReports();
    for (int i = 0; i < reports.size(); ++i) {
        const Reports::DeclaredReport &declared = reports.at(i);
        // The summaries read their periods in their conditions: their own tests show their plans.
        if (declared.query.period == Reports::Period::None)
            continue;
        // One row per time column, since each column needs an index of its own. qMax keeps one row
        // for a report that declares no time columns.
        for (int time = 0; time < qMax(1, int(declared.query.timeColumns.size())); ++time) {
            QTest::addRow("%d-%d by time point %d", int(declared.group), declared.number, time)
                << i << time << QString();
        }
    }
    // The 4 is a position in declaredReports() and not a report number, so a change in that list's
    // order makes this row check another report. The added condition must not lead the database
    // away from the period's index.
    QTest::newRow("repair days under a department") << 4 << 0 << u" and a.departmentid=904"_s;
}

void ServiceReportsTest::periodsReadAnIndex()
{
    QFETCH(int, report);
    QFETCH(int, timePoint);
    QFETCH(QString, condition);
    // The data function passed a position, which holds because both functions read the same list
    // in the same order.
    const Reports::DeclaredReport declared = Reports::declaredReports().at(report);
    const bool months = declared.query.period == Reports::Period::Months;
    Reports::ReportRequest typed;
    typed.report = declared.number;
    typed.option1 = timePoint;
    typed.period1 = months ? u"20128"_s : u"2012-08-01"_s;
    typed.period2 = months ? u"20129"_s : u"2012-08-31"_s;
    typed.condition1 = condition;
    Database &db = *m_set;
    // Builds the statement from the declaration and the typed request without going through the
    // server, so text and bindings are at hand for the plan.
    const RenderedSql statement = Reports::reportStatement(declared.query, db.dialect(), Caller::server(), typed);
    // Drops the table alias, as "a.billdate" becomes "billdate": the plan names the bare column.
    const QString column = declared.query.timeColumns.value(timePoint).section(u'.', 1);
    const QString plan = queryPlan(db, statement.text, statement.bindings);
    if (db.dialect() == SqlDialect::SQLite) {
        // SQLite lists the index columns it uses in parentheses. The text asks for equality on the
        // state followed by both bounds of the date, so an index used for the state alone does not
        // pass. SQLite prints > and < there for inclusive bounds too.
        QVERIFY2(plan.contains(u"USING INDEX"_s) && plan.contains(u"(billstate=? AND %1>? AND %1<?)"_s.arg(column)),
            qPrintable(statement.text + u'\n' + plan));
    } else {
        // This dialect words its plans differently, so the check is looser: an index must appear,
        // and the lower bound must stand on the period's column. The failure text shows the
        // statement together with its plan.
        QVERIFY2(plan.contains(u"Index"_s) && plan.contains(u"%1 >="_s.arg(column)),
            qPrintable(statement.text + u'\n' + plan));
    }
}

VELTRA_TEST_CLASS(ServiceReportsTest)
#include "tst_servicereports.moc"
