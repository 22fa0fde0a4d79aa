// 员工工资汇总 (report 14 of the account reports) as operators send it: the pay of each member of staff in use with
// his effective lines of the period summed, the staff without lines at their base pay, the conditions as fragments
// that are parsed and bound (one text each, its quotes and all), hostile ones refused or harmless, and its right.

#include "FixtureStaff.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QScopeGuard>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace SalaryTotalTesting {
// Starts one server, asks it for the pay report over remote sessions and compares the answered
// rows, as text, with sums worked out by hand from a small fixture. initTestCase writes the
// departments, staff, lines and rights straight into the account set through m_set, beside the
// sessions the report is asked through. The tests share that fixture, so those that write lines
// put them back with a scope guard. The ids below reappear as text in the expected rows, 711 as
// GZ711, so changing one means changing those rows too.
constexpr int payDepartment = 71;
constexpr int otherPayDepartment = 72;
constexpr int paidStaff = 711; // base pay 3000, allowance 200, lines in the period
constexpr int unpaidStaff = 712; // base pay 2500, no lines
constexpr int formerStaff = 713; // not in use
constexpr int otherStaff = 721; // of the other department
constexpr int payClerk = 730; // 员工工资汇总 only
constexpr int lineClerk = 731; // 员工提成奖惩, not the pay totals

// Half open: the upper bound is the first day after the month, so a line of 2026-11-30 18:30 is in
// and one of 2026-12-01 is out. The alias a means the lines here, but the staff in the staff
// condition.
const QString november = u" and a.billdate>='2026-11-01' and a.billdate<'2026-12-01'"_s;

// The two days and the period condition are independent. The sums follow the condition alone,
// while the days are checked as dates and come back in by_date, so a case may ask for January 2025
// with the November defaults left in place.
QStringList salaryRequest(const QString &staffCondition, const QString &periodCondition,
    const QString &from = u"2026-11-01"_s, const QString &to = u"2026-11-30"_s)
{
    // The server reads these by position: the days third and fourth, the staff condition fifth,
    // the period condition sixth. Two texts swapped would still compile.
    return { u"3"_s, u"14"_s, from, to, staffCondition, periodCondition, u"0"_s, u"0"_s };
}

// Each row as "code|底薪|津贴|提成|奖惩|其它|合计".
QStringList payRows(const DataSet &rows)
{
    return fieldLines(rows,
        { u"tablecode"_s, u"absepay"_s, u"subsidy"_s, u"by_commission"_s, u"by_reward"_s, u"by_other"_s,
            u"by_total"_s });
}

// Amounts are bound as Money made from text, so 50.5 never passes through a floating-point number.
// The text must parse, because the result is dereferenced unchecked.
QVariant money(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// The lines of paidStaff, keys 7101-7106.
void addPaidLines(Database &db)
{
    // Commissions of the month (one of its last day with a time of day), a penalty, a line not yet effective and
    // lines just before and after the month.
    struct Line
    {
        int id;
        // 0 is summed under by_commission and 1 under by_reward; a penalty is a reward with a
        // negative amount.
        int billType;
        const char *date;
        const char *amount;
        // Only lines with 1 count in the report; 0 keeps the line out of every sum.
        int state;
    };
    for (const Line &line : { Line { 1, 0, "2026-11-05", "100", 1 }, Line { 2, 0, "2026-11-30 18:30:00", "50.5", 1 },
             Line { 3, 1, "2026-11-10", "-20", 1 }, Line { 4, 0, "2026-11-12", "999", 0 },
             Line { 5, 0, "2026-10-31 23:59:00", "7", 1 }, Line { 6, 1, "2026-12-01", "8", 1 } }) {
        db.exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, "
                "billdate, amt, billstate) VALUES (?, ?, 20, 0, ?, ?, ?, ?)"_s,
            { 7100 + line.id, line.billType, paidStaff, QString::fromLatin1(line.date), money(line.amount),
                line.state });
    }
}
}

using namespace SalaryTotalTesting;

// The slots run in the order declared and use one server and one account set, so a line left
// behind by one test would change the sums of those after it. Expected rows are compared as whole
// lists, which makes their order part of the check: GZ711 comes before GZ712.
class SalaryTotalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void conditions_data();
    void conditions();
    void linesWrittenLaterCount_data();
    void linesWrittenLaterCount();
    void writersOfOneMembersLinesNeverWait();
    void eachRowHasItsPeriodAndStaffRecord();
    void refusedRequestsAnswerNoRowsAndChangeNothing_data();
    void refusedRequestsAnswerNoRowsAndChangeNothing();
    void onlyTheHoldersOfTheRight_data();
    void onlyTheHoldersOfTheRight();

private:
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
};

void SalaryTotalsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    // A failure here ends initTestCase, and QtTest then runs none of the tests, so they may use
    // m_session without checking it.
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (?, '工资一部', 'gzyb'), "
            "(?, '工资二部', 'gzeb')"_s,
        { payDepartment, otherPayDepartment });
    // The last value is useflag: 0 is a member in use, 1 one who is not. GZ713 belongs to the same
    // department as the two expected members, so he would show up in nearly every case if the
    // report ignored the flag.
    for (const auto &[staff, department, pay, allowance, useflag] :
        { std::tuple { paidStaff, payDepartment, "3000", "200", 0 },
            std::tuple { unpaidStaff, payDepartment, "2500", "0", 0 },
            std::tuple { formerStaff, payDepartment, "1800", "0", 1 },
            std::tuple { otherStaff, otherPayDepartment, "2000", "0", 0 } }) {
        // Code and salary account are both made from the id, 711 giving GZ711 and 6222711, which
        // eachRowHasItsPeriodAndStaffRecord looks for.
        db.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, departmentid, absepay, subsidy, salaryaccount, "
                "useflag) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            { staff, u"GZ%1"_s.arg(staff), u"员工%1"_s.arg(staff), department, money(pay), money(allowance),
                u"6222%1"_s.arg(staff), useflag });
    }
    addPaidLines(db);
    // The key 7200 lies outside the ranges the scope guards delete, so this line stays for the
    // whole run. Its referbilltype is 2 where the lines of paidStaff have 20, which gives the last
    // case of conditions something to filter out.
    db.exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, "
            "billdate, amt, billstate) VALUES (7200, 0, 2, 9, ?, '2026-11-15', ?, 1)"_s,
        { otherStaff, money("30") });
    // Each clerk gets a group of his own with a single code, so being admitted or refused depends
    // on that code alone.
    for (const auto &[staff, group, right] :
        { std::tuple { payClerk, 730, u"2102002"_s }, std::tuple { lineClerk, 731, u"2101502"_s } }) {
        StaffSessions::addStaff(db, staff, u"文员%1"_s.arg(staff));
        addRightsGroup(db, group, staff, u"工资组%1"_s.arg(group));
        grantCodes(db, group, { right });
    }
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

void SalaryTotalsTest::cleanupTestCase()
{
    // The sessions and the database connection go before the server they belong to.
    m_staff.reset();
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void SalaryTotalsTest::conditions_data()
{
    QTest::addColumn<QString>("staffCondition");
    QTest::addColumn<QString>("periodCondition");
    QTest::addColumn<QStringList>("rows");

    const QString department = u" and a.departmentid=%1"_s.arg(payDepartment);
    QTest::newRow("the month, the last day's timed line in, the line not in effect out")
        << department << november
        << QStringList { u"GZ711|3000|200|150.5|-20|0|3330.5"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    // Only the penalty of 11-10 lies between the bounds: 3200 - 20 = 3180. Losing the lower bound
    // would let in the 100 of 11-05, losing the upper one the 50.5 of 11-30.
    QTest::newRow("the period as one text: its quotes and both bounds reach the lines")
        << department << u" and a.billdate>='2026-11-06' and a.billdate<'2026-11-11'"_s
        << QStringList { u"GZ711|3000|200|0|-20|0|3180"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    QTest::newRow("a period without lines: the base pay alone")
        << department << u" and a.billdate>='2025-01-01' and a.billdate<'2025-02-01'"_s
        << QStringList { u"GZ711|3000|200|0|0|0|3200"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    // The doubled quotes keep the whole text one literal, which equals no date. Were they taken as
    // the end of the literal, the or would be true for every line and the sums would not be 0.
    QTest::newRow("a quote inside a literal is data: no line has that date")
        << department << u" and a.billdate='2026-11-05'' or ''1''=''1'"_s
        << QStringList { u"GZ711|3000|200|0|0|0|3200"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    // Both fragments leave out the alias, so each name has to be resolved against its own table;
    // the result must equal the first case.
    QTest::newRow("fields without their alias are the staff's and the lines' own")
        << u" and departmentid=%1"_s.arg(payDepartment) << u" and billdate>='2026-11-01' and billdate<'2026-12-01'"_s
        << QStringList { u"GZ711|3000|200|150.5|-20|0|3330.5"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    QTest::newRow("the other department") << u" and a.departmentid=%1"_s.arg(otherPayDepartment) << november
                                          << QStringList { u"GZ721|2000|0|30|0|0|2030"_s };
    // The 100 falls out, while 50.5 and -20 are both below 60: 3200 + 50.5 - 20 = 3230.5.
    QTest::newRow("a condition on the lines' own amounts")
        << department << november + u" and a.amt<60"_s
        << QStringList { u"GZ711|3000|200|50.5|-20|0|3230.5"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    // The only line of GZ721 has referbilltype 2 and drops out with its 30. He keeps his row at
    // 2000, since the period condition limits the lines and not the staff.
    QTest::newRow("a condition on what only the lines hold")
        << u" and a.departmentid=%1"_s.arg(otherPayDepartment) << november + u" and a.referbilltype=20"_s
        << QStringList { u"GZ721|2000|0|0|0|0|2000"_s };
}

void SalaryTotalsTest::conditions()
{
    QFETCH(QString, staffCondition);
    QFETCH(QString, periodCondition);
    QFETCH(QStringList, rows);
    const DataSet report
        = m_session->callDataSet(u"RE_AllReport"_s, args(salaryRequest(staffCondition, periodCondition)));
    QCOMPARE(payRows(report), rows);
}

void SalaryTotalsTest::linesWrittenLaterCount_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("a line put in effect")
        << u"UPDATE ac_dispatchdetail SET billstate = 1 WHERE dispatchdetailid = 7104"_s
        << QStringList { u"GZ711|3000|200|1149.5|-20|0|4329.5"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    QTest::newRow("a line taken out of effect")
        << u"UPDATE ac_dispatchdetail SET billstate = 0 WHERE dispatchdetailid = 7101"_s
        << QStringList { u"GZ711|3000|200|50.5|-20|0|3230.5"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    // The 100 changes columns, leaving 50.5 as commission and -20 + 100 = 80 as reward, so the
    // total stays 3330.5.
    QTest::newRow("a commission made a reward")
        << u"UPDATE ac_dispatchdetail SET billtype = 1 WHERE dispatchdetailid = 7101"_s
        << QStringList { u"GZ711|3000|200|50.5|80|0|3330.5"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    QTest::newRow("a line moved out of the month")
        << u"UPDATE ac_dispatchdetail SET billdate = '2026-12-02' WHERE dispatchdetailid = 7102"_s
        << QStringList { u"GZ711|3000|200|100|-20|0|3280"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    QTest::newRow("a line moved into the month")
        << u"UPDATE ac_dispatchdetail SET billdate = '2026-11-01' WHERE dispatchdetailid = 7105"_s
        << QStringList { u"GZ711|3000|200|157.5|-20|0|3337.5"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    // Both members change at once: the 100 leaves GZ711 and lifts GZ712 to 2600.
    QTest::newRow("a line given to another member")
        << u"UPDATE ac_dispatchdetail SET staffid = %1 WHERE dispatchdetailid = 7101"_s.arg(unpaidStaff)
        << QStringList { u"GZ711|3000|200|50.5|-20|0|3230.5"_s, u"GZ712|2500|0|100|0|0|2600"_s };
    QTest::newRow("a line deleted") << u"DELETE FROM ac_dispatchdetail WHERE dispatchdetailid = 7103"_s
                                    << QStringList { u"GZ711|3000|200|150.5|0|0|3350.5"_s,
                                           u"GZ712|2500|0|0|0|0|2500"_s };
    QTest::newRow("every line of a member in one statement")
        << u"UPDATE ac_dispatchdetail SET billstate = 1 - billstate WHERE staffid = %1"_s.arg(paidStaff)
        << QStringList { u"GZ711|3000|200|999|0|0|4199"_s, u"GZ712|2500|0|0|0|0|2500"_s };
    // Two statements: the first copies the 100 of 7101 into 7107 with staffid and billdate left
    // out, the second fills them in. The commission becomes 150.5 + 100 = 250.5.
    QTest::newRow("a line without a member nor a date, then given them")
        << u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, amt, billstate) "
           "SELECT 7107, 0, 20, 0, amt, 1 FROM ac_dispatchdetail WHERE dispatchdetailid = 7101; "
           "UPDATE ac_dispatchdetail SET staffid = %1, billdate = '2026-11-20' WHERE dispatchdetailid = 7107"_s.arg(
               paidStaff)
        << QStringList { u"GZ711|3000|200|250.5|-20|0|3430.5"_s, u"GZ712|2500|0|0|0|0|2500"_s };
}

// However a line is written after the others, the report sums the lines as they then are.
void SalaryTotalsTest::linesWrittenLaterCount()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, rows);
    Database &db = *m_set;
    // Runs on a failed comparison as well, since QCOMPARE returns from the function. All the lines
    // are deleted and written anew, whatever the statement did to them; the range reaches 7107 for
    // the line one case adds.
    const auto restore = qScopeGuard([&db] {
        db.exec(u"DELETE FROM ac_dispatchdetail WHERE dispatchdetailid BETWEEN 7101 AND 7107"_s);
        addPaidLines(db);
    });
    // Each part is executed as a statement of its own, so a case separates its statements with
    // exactly a semicolon and a space.
    for (const QString &part : statement.split(u"; "_s))
        db.exec(part);
    const DataSet report = m_session->callDataSet(
        u"RE_AllReport"_s, args(salaryRequest(u" and a.departmentid=%1"_s.arg(payDepartment), november)));
    QCOMPARE(payRows(report), rows);
}

// Two sessions write lines of the same member and day at once: neither waits for the other's commit, and the report
// sums what both committed.
void SalaryTotalsTest::writersOfOneMembersLinesNeverWait()
{
    // There the second insert could not go through while the first transaction is open, so the
    // interleaving below is impossible.
    if (m_set->dialect() == SqlDialect::SQLite)
        QSKIP("SQLite has one writer at a time");
    Database first;
    Database second;
    first.open(m_server->sampleAccountSet());
    second.open(m_server->sampleAccountSet());
    // Both connections are used from this one thread, so a writer waiting for the other's commit
    // would wait for good. The timeout turns such a wait into a failed statement after five
    // seconds.
    first.exec(u"SET lock_timeout = '5s'"_s);
    second.exec(u"SET lock_timeout = '5s'"_s);
    const auto restore = qScopeGuard([this] {
        m_set->exec(u"DELETE FROM ac_dispatchdetail WHERE dispatchdetailid BETWEEN 7101 AND 7199"_s);
        addPaidLines(*m_set);
    });
    const QString insert = u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, "
                           "staffid, billdate, amt, billstate) VALUES (?, 0, 20, 0, ?, '2026-11-05', ?, 1)"_s;
    // Each side writes while the other has uncommitted lines of the same member and day: the
    // second after 7111, the first again after 7112. No line is touched by both, so any wait would
    // come from something shared between lines, such as a sum kept per member and day.
    Transaction one(first);
    first.exec(insert, { 7111, paidStaff, money("1") });
    Transaction other(second);
    second.exec(insert, { 7112, paidStaff, money("2") });
    second.exec(u"UPDATE ac_dispatchdetail SET billstate = 0 WHERE dispatchdetailid = 7101"_s);
    first.exec(insert, { 7113, paidStaff, money("4") });
    other.commit();
    first.exec(u"DELETE FROM ac_dispatchdetail WHERE dispatchdetailid = 7102"_s);
    one.commit();
    const DataSet report = m_session->callDataSet(
        u"RE_AllReport"_s, args(salaryRequest(u" and a.departmentid=%1"_s.arg(payDepartment), november)));
    // 7101 is out of effect and 7102 deleted, which leaves the commissions 1 + 2 + 4 = 7 and the
    // penalty: 3200 + 7 - 20 = 3187.
    QCOMPARE(payRows(report), (QStringList { u"GZ711|3000|200|7|-20|0|3187"_s, u"GZ712|2500|0|0|0|0|2500"_s }));
}

// Without a department every member of staff in use has his row; each row names its period and carries the staff
// record's account, the key the detail list is opened with.
void SalaryTotalsTest::eachRowHasItsPeriodAndStaffRecord()
{
    const DataSet report = m_session->callDataSet(u"RE_AllReport"_s, args(salaryRequest({}, november)));
    QStringList codes;
    for (int row = 0; row < report.rowCount(); ++row)
        codes << report.value(row, u"tablecode"_s).toString();
    // Also makes sure that the indexOf further down finds its row; the message lists the codes
    // that did come.
    QVERIFY2(codes.contains(u"GZ711"_s) && codes.contains(u"GZ721"_s), qPrintable(codes.join(u',')));
    QVERIFY(!codes.contains(u"GZ713"_s));
    // Counted in the database rather than written as a number, because the account set holds more
    // staff than this fixture's four, the two clerks among them.
    const DataSet staff = m_set->select(u"SELECT count(*) FROM aa_staff WHERE useflag = 0"_s);
    QCOMPARE(report.rowCount(), staff.value(0, 0).toInt());
    // One code was appended per row, so the position in codes is the row number in the report.
    const int row = int(codes.indexOf(u"GZ711"_s));
    QCOMPARE(report.value(row, u"by_date"_s).toString(), u"2026-11-01至2026-11-30"_s);
    QCOMPARE(report.value(row, u"staffid"_s).toInt(), paidStaff);
    QCOMPARE(report.value(row, u"by_department"_s).toString(), u"工资一部"_s);
    QCOMPARE(report.value(row, u"salaryaccount"_s).toString(), u"6222711"_s);
}

void SalaryTotalsTest::refusedRequestsAnswerNoRowsAndChangeNothing_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("reason");

    // Were the second statement run, the staff count compared at the end of the test would drop.
    QTest::newRow("a second statement after the period")
        << salaryRequest({}, u" and a.billdate>='2026-11-01'; DELETE FROM aa_staff"_s) << u"second statement"_s;
    // Two dashes would comment out whatever SQL follows the fragment on its line.
    QTest::newRow("a comment cutting the condition")
        << salaryRequest({}, u" and a.billdate>='2026-11-01' --"_s) << u"comments are not allowed"_s;
    QTest::newRow("the staff's passwords")
        << salaryRequest(u" and a.loginpwd is not null"_s, november) << u"loginpwd"_s;
    QTest::newRow("a column the lines do not have")
        << salaryRequest({}, november + u" and a.linecount>0"_s) << u"linecount"_s;
    // November has 30 days. The conditions are valid here, so the refusal can come only from the
    // day.
    QTest::newRow("a day that is none") << salaryRequest({}, november, u"2026-11-31"_s) << u"报表期间 sA 不是日期"_s;
}

// A refused condition or day reaches the client as an empty report without an error, so the reason
// can be checked only in the server's error log. A missing right is different: there the call
// throws.
void SalaryTotalsTest::refusedRequestsAnswerNoRowsAndChangeNothing()
{
    QFETCH(QStringList, request);
    QFETCH(QString, reason);
    const int staff = m_set->select(u"SELECT count(*) FROM aa_staff"_s).value(0, 0).toInt();
    const qsizetype logLines = m_server->errorLogLines().size();
    const DataSet report = m_session->callDataSet(u"RE_AllReport"_s, args(request));
    QCOMPARE(report.rowCount(), 0);
    // Logged with the reason.
    const QStringList lines = m_server->errorLogLines();
    // Exactly one new line, which also makes the last line the one belonging to this request.
    QCOMPARE(lines.size(), logLines + 1);
    QVERIFY2(lines.last().contains(reason), qPrintable(lines.last()));
    QCOMPARE(m_set->select(u"SELECT count(*) FROM aa_staff"_s).value(0, 0).toInt(), staff);
}

void SalaryTotalsTest::onlyTheHoldersOfTheRight_data()
{
    QTest::addColumn<int>("staff");
    QTest::addColumn<bool>("admitted");

    QTest::newRow("员工工资汇总's right") << payClerk << true;
    QTest::newRow("the commission list's right is not it") << lineClerk << false;
}

void SalaryTotalsTest::onlyTheHoldersOfTheRight()
{
    QFETCH(int, staff);
    QFETCH(bool, admitted);
    // The same valid request for both clerks, so nothing but the right can make the difference.
    const QStringList request = salaryRequest(u" and a.departmentid=%1"_s.arg(payDepartment), november);
    RemoteConnection &session = m_staff->as(staff);
    if (!admitted) {
        QVERIFY_THROWS_EXCEPTION(RemoteError, session.callDataSet(u"RE_AllReport"_s, args(request)));
        return;
    }
    // The holder of the right gets the same figures as the session used by the other tests.
    QCOMPARE(payRows(session.callDataSet(u"RE_AllReport"_s, args(request))),
        (QStringList { u"GZ711|3000|200|150.5|-20|0|3330.5"_s, u"GZ712|2500|0|0|0|0|2500"_s }));
}

VELTRA_TEST_CLASS(SalaryTotalsTest)
#include "tst_salarytotals.moc"
