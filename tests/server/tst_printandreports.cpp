// The data sets of printed layouts, the reports and the welcome page's reminder counts, through the test
// build of veltrahub, whose echo queries (print kind and report number 990 of every module and group,
// purchasing report 0 and sales report 23) answer what reached them.

#include "ServerFixture.h"
#include "TestPaths.h"
#include "TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns one row into text so it can be compared with a plain list. A null value and an empty text
// both come out equal to u""_s, so these comparisons can't tell one from the other.
QStringList rowTexts(const DataSet &rows, int row = 0)
{
    QStringList texts;
    for (const QVariant &value : rows.row(row))
        texts.append(value.toString());
    return texts;
}

// Keeps the order of the columns, so a comparison with the result fails on a moved column as well
// as on a renamed one.
QStringList fieldNames(const DataSet &rows)
{
    QStringList names;
    for (const DataSet::Field &field : rows.fields())
        names.append(field.name);
    return names;
}

// initTestCase() stores a department under exactly this name. The echo query's last column counts
// departments named like the text it received, so 1 proves that the quote arrived single, neither
// doubled nor dropped.
const QString obrien = u"O'Brien 维修组"_s;
// A clerk who prints from the repair dispatch list and sees his own repairs only, and one with no rights.
constexpr int repairClerk = 70;
// Gets no row in aa_staffauthority, which is what leaves this clerk without rights.
constexpr int plainClerk = 71;
constexpr int clerksRepair = 9701;
// Belongs to staff 1, so repairClerk may print the layout but must not see this bill.
constexpr int othersRepairBill = 9702;
constexpr int delivery = 9801;
// Pasted into a quoted SQL text, this would close the literal and delete the departments.
// expectReached() counts that table before and after the request for this reason.
const QString hostile = u"x'); DELETE FROM aa_department; --"_s;
}

// All cases share one server process and its account set. Qt Test runs the slots in the order they
// are declared and calls a slot once for each row of its _data function, so rows a case stores are
// still there for the cases after it.
class PrintAndReportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void printReachesTheModulesQuery_data();
    void printReachesTheModulesQuery();
    void printFailureIsLogged_data();
    void printFailureIsLogged();
    void malformedPrintRequest_data();
    void malformedPrintRequest();
    void printNeedsItsRightAndScope_data();
    void printNeedsItsRightAndScope();

    void reportReachesTheGroupsQuery_data();
    void reportReachesTheGroupsQuery();
    void reportFailureIsLogged_data();
    void reportFailureIsLogged();
    void malformedReportRequest_data();
    void malformedReportRequest();

    void reminderRow();
    void birthdayReminders_data();
    void birthdayReminders();
    void stockReminders();

private:
    QStringList print(const QStringList &elements);
    DataSet reminders();
    void primeKnownRows();
    void expectLogLine(qsizetype linesBefore, const QString &start, const QString &message);
    void expectReached(const std::function<DataSet()> &request, const QStringList &reached);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    // Opens the server's account set directly, beside the server, to store rows and to count what
    // a request left behind.
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_staff;
};

// The server has to run before anything can log in or open its sample account set. A failed
// QVERIFY leaves this function at once, so the pointer to the session is not used when the login
// gave none.
void PrintAndReportTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, TestPaths::testBinary(QStringLiteral("server/veltrahub-testhooks")));
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // The one department that matches obrien. Without it the echo's count would be 0 whether the
    // quote arrived correctly or not.
    m_set->exec(u"INSERT INTO aa_department (departmentid, name, namecode) VALUES (900, ?, 'obrien')"_s, { obrien });
    Database &db = *m_set;
    StaffSessions::addStaff(db, repairClerk, u"维修文员"_s);
    StaffSessions::addStaff(db, plainClerk, u"无权文员"_s);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (70, '维修打印组', 0)"_s);
    // Only repairClerk joins the group, so both codes stored below apply to him and not to
    // plainClerk.
    db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (700, ?, 70)"_s,
        { repairClerk });
    // Detail rows 700 and 701 give the group its two codes. Neither covers deliveries:
    // printNeedsItsRightAndScope() expects this clerk to be refused there.
    for (const auto &[id, code] : { std::pair { 700, u"1500109"_s }, { 701, u"2400102"_s } }) {
        db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, 70, ?)"_s,
            { id, code });
    }
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (970, 'KH-970', '李先生', 1)"_s);
    // The salesman decides whose repair it is: 9701 belongs to clerk 70 and 9702 to staff 1. Both
    // name customer 970, so in a batch only the number of printed names shows whether the second
    // bill was left out.
    for (const auto &[repairId, salesman] : { std::pair { clerksRepair, repairClerk }, { othersRepairBill, 1 } }) {
        db.exec(
            u"INSERT INTO rp_repair (repairid, billcode, billtype, customerid, salesmanid) VALUES (?, ?, 1, 970, ?)"_s,
            { repairId, u"WX%1"_s.arg(repairId), salesman });
    }
    db.exec(
        u"INSERT INTO ex_express (expressid, billcode, billtype, customerid, totalqty) VALUES (?, 'PS1', 0, 970, 2)"_s,
        { delivery });
    m_staff = std::make_unique<StaffSessions>(*m_server);
}

// Runs against the order of creation, so that the sessions and the database connection are gone
// before the server goes. It also runs after a failed initTestCase(), where resetting a pointer
// that was never filled does nothing.
void PrintAndReportTest::cleanupTestCase()
{
    m_staff.reset();
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// The elements are module, kind, data set, bill, text and staff id, in this order. The reply
// carries no rows: they wait in the session until fetchProvider() reads them, so the two calls
// belong to the same session.
QStringList PrintAndReportTest::print(const QStringList &elements)
{
    return m_session->callArray(u"PR_Print"_s, args(elements));
}

// Group 100 is the welcome page's row of counts. The periods and conditions stay empty, but the
// two options at the end must still be integers, as malformedReportRequest() shows.
DataSet PrintAndReportTest::reminders()
{
    return m_session->callDataSet(u"RE_AllReport"_s, args({ u"100"_s, u"0"_s, {}, {}, {}, {}, u"0"_s, u"0"_s }));
}

// Rows of a print that later requests must keep or replace.
void PrintAndReportTest::primeKnownRows()
{
    // The echo returns the bill number it was given, so 44 in billid marks these rows. A later 44
    // means that they were kept, and an empty provider that they were dropped.
    QCOMPARE(print({ u"3"_s, u"990"_s, u"4"_s, u"44"_s, {}, u"1"_s }), QStringList { QString() });
    QCOMPARE(m_session->fetchProvider().value(0, u"billid"_s).toInt(), 44);
}

// The caller counts the log lines before its request and passes that number in. Exactly one more
// is expected, so a failure logged twice is caught as well as one not logged at all.
void PrintAndReportTest::expectLogLine(qsizetype linesBefore, const QString &start, const QString &message)
{
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), linesBefore + 1);
    // A matching line is the start, a tab, 错误信息： with its text, a tab, and 时间： with a time such as
    // 2024-06-10 08:30:00, closed by CR and LF. The start is escaped so that it counts as literal
    // text. The group is greedy and takes all up to the last 时间： field, including further fields
    // after a tab, which reportFailureIsLogged() relies on.
    const QRegularExpression layout(QRegularExpression::escape(start) + u"\\t错误信息：(.*)"_s
        + u"\\t时间：\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\r\\n$"_s);
    const QRegularExpressionMatch match = layout.match(lines.last());
    QVERIFY2(match.hasMatch(), qPrintable(lines.last()));
    // Only a part of the logged text has to match, so that callers can name the piece that matters
    // to them.
    QVERIFY2(match.captured(1).contains(message), qPrintable(lines.last()));
}

// The request's rows are the one row of what reached the echo query; nothing changed, nothing was logged.
void PrintAndReportTest::expectReached(const std::function<DataSet()> &request, const QStringList &reached)
{
    // The request comes in as a function because both counts must be taken before it runs.
    const qsizetype logLines = m_server->errorLogLines().size();
    const int departments = m_set->scalar(u"SELECT count(*) FROM aa_department"_s).toInt();
    const DataSet rows = request();
    // Comes before rowTexts(), which reads row 0 and needs it to exist.
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rowTexts(rows), reached);
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM aa_department"_s).toInt(), departments);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void PrintAndReportTest::printReachesTheModulesQuery_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("reached"); // module, kind, data set, bill, text, operator, departments named so

    // The request carries O'Brien's name, yet the echo shows an empty text and therefore 0
    // departments of that name.
    QTest::newRow("purchasing bill: the text is read but not passed") << QStringList { u"0"_s, u"990"_s, u"0"_s,
        u"1201"_s, obrien, u"1"_s } << QStringList { u"0"_s, u"990"_s, u"0"_s, u"1201"_s, u""_s, u"1"_s, u"0"_s };
    QTest::newRow("delivery bill, fifth data set") << QStringList { u"6"_s, u"990"_s, u"4"_s, u"7"_s, u""_s,
        u"1"_s } << QStringList { u"6"_s, u"990"_s, u"4"_s, u"7"_s, u""_s, u"1"_s, u"0"_s };
    // Only the exact name finds the department. Had the quote been doubled on the way, the last
    // column would be 0 instead of 1.
    QTest::newRow("repair batch: a quote in the text arrives single") << QStringList { u"4"_s, u"990"_s, u"1"_s, u"0"_s,
        obrien, u"1"_s } << QStringList { u"4"_s, u"990"_s, u"1"_s, u"0"_s, obrien, u"1"_s, u"1"_s };
    QTest::newRow("installation with an empty text") << QStringList { u"5"_s, u"990"_s, u"2"_s, u"31"_s, u""_s,
        u"1"_s } << QStringList { u"5"_s, u"990"_s, u"2"_s, u"31"_s, u""_s, u"1"_s, u"0"_s };
    // Data set 3 and bill 55 are sent, and 0 and 0 arrive. The text still gets through and finds
    // its department.
    QTest::newRow("basic data: no data set, no bill") << QStringList { u"7"_s, u"990"_s, u"3"_s, u"55"_s, obrien,
        u"1"_s } << QStringList { u"7"_s, u"990"_s, u"0"_s, u"0"_s, obrien, u"1"_s, u"1"_s };
    // The whole text arrives as it was sent and names no department, so the count is 0.
    QTest::newRow("hostile text is only a value") << QStringList { u"4"_s, u"990"_s, u"0"_s, u"9"_s, hostile,
        u"1"_s } << QStringList { u"4"_s, u"990"_s, u"0"_s, u"9"_s, hostile, u"1"_s, u"0"_s };
    // "+2" becomes 2, "0990" becomes 990, and "01" still counts as staff 1. 2147483647 is the
    // largest 32-bit number; the next one is refused in malformedPrintRequest().
    QTest::newRow("numbers with a sign and leading zeros")
        << QStringList { u"+2"_s, u"0990"_s, u"-1"_s, u"2147483647"_s, u""_s, u"01"_s }
        << QStringList { u"2"_s, u"990"_s, u"-1"_s, u"2147483647"_s, u""_s, u"1"_s, u"0"_s };
}

// A reply other than one empty text is turned into an empty data set, so that it fails at the row
// count in expectReached().
void PrintAndReportTest::printReachesTheModulesQuery()
{
    QFETCH(QStringList, request);
    QFETCH(QStringList, reached);
    // The rows come from the provider; the reply must be one empty text.
    expectReached(
        [&] { return print(request) == QStringList { QString() } ? m_session->fetchProvider() : DataSet(); }, reached);
}

// These requests are well formed, with six elements, readable integers and the session's own staff
// id. They fail later, for want of a query or because the text is too long, and that is why they
// are logged rather than refused.
void PrintAndReportTest::printFailureIsLogged_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("message");

    QTest::newRow("kind the module has no query for") << QStringList { u"4"_s, u"991"_s, u"0"_s, u"1"_s,
        u"repairid=1"_s, u"1"_s } << u"pr_rp_print 没有打印类型 991"_s;
    QTest::newRow("basic data kind unknown")
        << QStringList { u"7"_s, u"1"_s, u"0"_s, u"0"_s, u""_s, u"1"_s } << u"pr_aa_print 没有打印类型 1"_s;
    QTest::newRow("module 8") << QStringList { u"8"_s, u"990"_s, u"0"_s, u"1"_s, u""_s, u"1"_s } << u"没有打印模块 8"_s;
    QTest::newRow("negative module") << QStringList { u"-1"_s, u"990"_s, u"0"_s, u"1"_s, u""_s, u"1"_s }
                                     << u"没有打印模块 -1"_s;
    // One character over the limit of 2000.
    QTest::newRow("text longer than a condition")
        << QStringList { u"5"_s, u"990"_s, u"0"_s, u"1"_s, QString(2001, u'a'), u"1"_s } << u"超过 2000 个字符"_s;
}

// A failed print gives the same reply as a good one, a single empty text. Only the emptied
// provider and the new log line tell them apart, so both are checked.
void PrintAndReportTest::printFailureIsLogged()
{
    QFETCH(QStringList, request);
    QFETCH(QString, message);
    primeKnownRows();
    // Taken after the priming print, so that only the request under test can account for a new
    // line.
    const qsizetype logLines = m_server->errorLogLines().size();

    QCOMPARE(print(request), QStringList { QString() });
    // The earlier rows are gone: the provider answers nothing.
    QCOMPARE(m_session->fetchProvider().rowCount(), 0);
    expectLogLine(logLines, u"错误代码：10033"_s, message);
}

// Each request spoils one element and keeps the others valid, so a refusal can have only that one
// cause.
void PrintAndReportTest::malformedPrintRequest_data()
{
    QTest::addColumn<QStringList>("request");

    QTest::newRow("module no integer") << QStringList { u"a"_s, u"990"_s, u"0"_s, u"1"_s, u""_s, u"1"_s };
    QTest::newRow("kind with a fraction") << QStringList { u"4"_s, u"1.5"_s, u"0"_s, u"1"_s, u""_s, u"1"_s };
    // Module 7 passes no bill on to its query, but the element is still parsed, and an empty text
    // is no integer.
    QTest::newRow("basic data still reads the bill") << QStringList { u"7"_s, u"990"_s, u"0"_s, u""_s, u""_s, u"1"_s };
    QTest::newRow("data set number with a blank") << QStringList { u"0"_s, u"990"_s, u" 1"_s, u"1"_s, u""_s, u"1"_s };
    // One more than the largest 32-bit number, 2147483647, which printReachesTheModulesQuery()
    // sees accepted.
    QTest::newRow("bill id beyond 32 bits") << QStringList { u"0"_s, u"990"_s, u"0"_s, u"2147483648"_s, u""_s, u"1"_s };
    QTest::newRow("staff id missing") << QStringList { u"0"_s, u"990"_s, u"0"_s, u"1"_s, u""_s };
    // The session belongs to staff 1, and a request in the name of staff 2 is refused although the
    // number itself is valid.
    QTest::newRow("another operator's staff id") << QStringList { u"0"_s, u"990"_s, u"0"_s, u"1"_s, u""_s, u"2"_s };
}

// A malformed request raises an error at the caller, where a well-formed one that fails gives an
// empty reply and a log line. The priming print makes it visible that the rows from before
// survive.
void PrintAndReportTest::malformedPrintRequest()
{
    QFETCH(QStringList, request);
    primeKnownRows();
    const qsizetype logLines = m_server->errorLogLines().size();

    QVERIFY_THROWS_EXCEPTION(RemoteError, print(request));
    // Refused before the query was touched: the earlier rows stay, and nothing is logged.
    QCOMPARE(m_session->fetchProvider().value(0, u"billid"_s).toInt(), 44);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

// The customers column has three meanings: an empty list is a refusal, a list with one empty text
// is an accepted print without rows, and otherwise it holds one name for each printed row.
void PrintAndReportTest::printNeedsItsRightAndScope_data()
{
    QTest::addColumn<int>("staff");
    QTest::addColumn<QStringList>("request"); // the staff id follows
    QTest::addColumn<QStringList>("customers"); // of the rows printed; none: refused
    const QString own = QString::number(clerksRepair);
    const QString others = QString::number(othersRepairBill);
    QTest::newRow("repair without the print right")
        << plainClerk << QStringList { u"4"_s, u"0"_s, u"0"_s, own, QString() } << QStringList();
    QTest::newRow("delivery with the repairs' print right")
        << repairClerk << QStringList { u"6"_s, u"0"_s, u"0"_s, QString::number(delivery), QString() } << QStringList();
    QTest::newRow("his own repair") << repairClerk << QStringList { u"4"_s, u"0"_s, u"0"_s, own, QString() }
                                    << QStringList { u"李先生"_s };
    // The print itself is allowed, since the clerk has the right for this layout. The bill is
    // outside what he may read, so no rows come back.
    QTest::newRow("another's repair") << repairClerk << QStringList { u"4"_s, u"0"_s, u"0"_s, others, QString() }
                                      << QStringList { QString() };
    // The condition fits both 9701 and 9702. One name, not two, shows that the operator's scope
    // narrows the batch further.
    QTest::newRow("batch of every repair")
        << repairClerk << QStringList { u"4"_s, u"1"_s, u"0"_s, u"0"_s, u"repairid>0"_s }
        << QStringList { u"李先生"_s };
    QTest::newRow("delivery by the administrator")
        << 1 << QStringList { u"6"_s, u"0"_s, u"0"_s, QString::number(delivery), QString() }
        << QStringList { u"李先生"_s };
}

// A print needs the print right of its layout's forms, and prints only the bills the operator reads in the lists:
// another's bill prints as no rows ("" stands for none).
void PrintAndReportTest::printNeedsItsRightAndScope()
{
    QFETCH(int, staff);
    QFETCH(QStringList, request);
    QFETCH(QStringList, customers);
    // Staff 1 is the operator of m_session; the clerks have sessions of their own. The rows must
    // be fetched from the session that printed them.
    RemoteConnection &session = staff == 1 ? *m_session : m_staff->as(staff);
    const qsizetype logLines = m_server->errorLogLines().size();
    // The staff id is added as the sixth element and always fits the session, so a refusal here
    // comes from the missing right and not from a foreign id.
    const QStringList reply = session.callArray(u"PR_Print"_s, args(request << QString::number(staff)));
    // A refusal is a reply whose first element holds a text. value(0) gives an empty text for an
    // empty reply, so a missing reply fails the check instead of reading past the list.
    if (customers.isEmpty()) {
        QVERIFY(!reply.value(0).isEmpty());
        return;
    }
    QCOMPARE(reply, QStringList { QString() });
    const DataSet rows = session.fetchProvider();
    QStringList printed;
    for (int row = 0; row < rows.rowCount(); ++row)
        printed << rows.value(row, u"customername"_s).toString();
    // No rows become a list with one empty text, because an empty list already stands for a
    // refusal in the data.
    QCOMPARE(printed.isEmpty() ? QStringList { QString() } : printed, customers);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

// The request and the echo differ in order: the request has the periods and conditions before the
// two options, the echo has the options first. Options 2 and 1 at the end of a request are thus
// expected in third and fourth place.
void PrintAndReportTest::reportReachesTheGroupsQuery_data()
{
    QTest::addColumn<QStringList>("request");
    // group, report, options, periods, conditions, the numbers of sales report 23
    QTest::addColumn<QStringList>("reached");

    const QString period = u"2012-08-01"_s;
    // The form has already doubled the quote, as the condition is SQL text. It has to arrive still
    // doubled, unlike the text of a print, which is a plain value with a single quote.
    const QString condition = u" and a.name='O''Brien 维修组'"_s;
    QTest::newRow("accounts report with an empty condition")
        << QStringList { u"3"_s, u"990"_s, period, u"2012-08-31"_s, u" and a.departmentid=2"_s, u""_s, u"0"_s, u"0"_s }
        << QStringList { u"3"_s, u"990"_s, u"0"_s, u"0"_s, period, u"2012-08-31"_s, u" and a.departmentid=2"_s, u""_s,
               u""_s };
    QTest::newRow("conditions arrive as the form wrote them")
        << QStringList { u"1"_s, u"990"_s, period, period, condition, condition, u"2"_s, u"1"_s }
        << QStringList { u"1"_s, u"990"_s, u"2"_s, u"1"_s, period, period, condition, condition, u""_s };
    QTest::newRow("a quote in a period arrives unchanged")
        << QStringList { u"2"_s, u"990"_s, u"12'08"_s, u""_s, u""_s, u""_s, u"0"_s, u"0"_s }
        << QStringList { u"2"_s, u"990"_s, u"0"_s, u"0"_s, u"12'08"_s, u""_s, u""_s, u""_s, u""_s };
    QTest::newRow("hostile condition is only a value") << QStringList { u"9"_s, u"990"_s, u""_s, u""_s, hostile, u""_s,
        u"0"_s, u"0"_s } << QStringList { u"9"_s, u"990"_s, u"0"_s, u"0"_s, u""_s, u""_s, hostile, u""_s, u""_s };
    QTest::newRow("purchasing report 0") << QStringList { u"0"_s, u"0"_s, period, period, u""_s, u""_s, u"5"_s,
        u"6"_s } << QStringList { u"0"_s, u"0"_s, u"5"_s, u"6"_s, period, period, u""_s, u""_s, u""_s };
    QTest::newRow("another purchasing report") << QStringList { u"0"_s, u"990"_s, u""_s, u""_s, u""_s, u""_s, u"0"_s,
        u"0"_s } << QStringList { u"0"_s, u"990"_s, u"0"_s, u"0"_s, u""_s, u""_s, u""_s, u""_s, u""_s };
    // The third to sixth elements, which are texts for the other reports, are read as integers
    // here: 3, -4, 5 and 06 arrive as "3,-4,5,6". The options 7 and 8 are dropped and show as 0,
    // the periods and conditions as empty texts.
    QTest::newRow("sales report 23 takes four integers and no options")
        << QStringList { u"1"_s, u"23"_s, u"3"_s, u"-4"_s, u"5"_s, u"06"_s, u"7"_s, u"8"_s }
        << QStringList { u"1"_s, u"23"_s, u"0"_s, u"0"_s, u""_s, u""_s, u""_s, u""_s, u"3,-4,5,6"_s };
    // Groups 0 to 3 and 9 have rows above; these are the ones between. Four different letters
    // would show up any two texts that changed places.
    for (const int group : { 4, 5, 6, 7, 8 }) {
        QTest::addRow("group %d", group) << QStringList {
            QString::number(group), u"990"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"-1"_s, u"0"_s
        } << QStringList { QString::number(group), u"990"_s, u"-1"_s, u"0"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u""_s };
    }
}

// A report returns its rows as the answer to the call itself, so no provider is read here as it is
// for a print.
void PrintAndReportTest::reportReachesTheGroupsQuery()
{
    QFETCH(QStringList, request);
    QFETCH(QStringList, reached);
    expectReached([&] { return m_session->callDataSet(u"RE_AllReport"_s, args(request)); }, reached);
}

// The report code is the group and the report joined by a dash. A negative group keeps its sign,
// so group -3 with report 2 gives "-3-2".
void PrintAndReportTest::reportFailureIsLogged_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("reportCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("group 10") << QStringList { u"10"_s, u"0"_s, u""_s, u""_s, u""_s, u""_s, u"0"_s, u"0"_s }
                              << u"10-0"_s << u"没有报表组 10"_s;
    QTest::newRow("negative group") << QStringList { u"-3"_s, u"2"_s, u""_s, u""_s, u""_s, u""_s, u"0"_s, u"0"_s }
                                    << u"-3-2"_s << u"没有报表组 -3"_s;
    QTest::newRow("report the group has no query for") << QStringList { u"5"_s, u"991"_s, u""_s, u""_s, u""_s, u""_s,
        u"0"_s, u"0"_s } << u"5-991"_s << u"re_rp_report1 没有报表 991"_s;
    QTest::newRow("condition longer than the query's")
        << QStringList { u"3"_s, u"990"_s, u""_s, u""_s, QString(2001, u'x'), u""_s, u"0"_s, u"0"_s } << u"3-990"_s
        << u"超过 2000 个字符"_s;
}

// A failed report gives neither rows nor columns, and it also clears the rows the session still
// held from the earlier print.
void PrintAndReportTest::reportFailureIsLogged()
{
    QFETCH(QStringList, request);
    QFETCH(QString, reportCode);
    QFETCH(QString, message);
    primeKnownRows();
    const qsizetype logLines = m_server->errorLogLines().size();

    const DataSet rows = m_session->callDataSet(u"RE_AllReport"_s, args(request));
    QCOMPARE(rows.rowCount(), 0);
    QCOMPARE(rows.fields().size(), 0);
    QCOMPARE(m_session->fetchProvider().rowCount(), 0);
    // The report code has its own field right behind the message. Joining both with the tab makes
    // the check cover that order, and that the message ends where expected.
    expectLogLine(logLines, u"错误代码：10034"_s, message + u"\t标准信息："_s + reportCode);
}

void PrintAndReportTest::malformedReportRequest_data()
{
    QTest::addColumn<QStringList>("request");

    QTest::newRow("group no integer") << QStringList { u"x"_s, u"0"_s, u""_s, u""_s, u""_s, u""_s, u"0"_s, u"0"_s };
    QTest::newRow("empty report number") << QStringList { u"3"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"0"_s, u"0"_s };
    QTest::newRow("option with a fraction")
        << QStringList { u"3"_s, u"990"_s, u""_s, u""_s, u""_s, u""_s, u"0.5"_s, u"0"_s };
    // "a.x=1" would do as a condition for another report, but report 23 needs an integer in this
    // place.
    QTest::newRow("sales report 23 with a text")
        << QStringList { u"1"_s, u"23"_s, u"1"_s, u"2"_s, u"a.x=1"_s, u"4"_s, u"0"_s, u"0"_s };
    // The reminder counts don't depend on the options, as reminderRow() shows, yet an option that
    // is no integer is still refused.
    QTest::newRow("reminders with a second option no integer")
        << QStringList { u"100"_s, u"0"_s, u""_s, u""_s, u""_s, u""_s, u"0"_s, u"n"_s };
    QTest::newRow("seven elements") << QStringList { u"3"_s, u"990"_s, u""_s, u""_s, u""_s, u""_s, u"0"_s };
}

// As with prints, a malformed report raises an error and leaves the session's earlier rows alone,
// while one that fails in its query clears them.
void PrintAndReportTest::malformedReportRequest()
{
    QFETCH(QStringList, request);
    primeKnownRows();
    const qsizetype logLines = m_server->errorLogLines().size();

    QVERIFY_THROWS_EXCEPTION(RemoteError, m_session->callDataSet(u"RE_AllReport"_s, args(request)));
    QCOMPARE(m_session->fetchProvider().value(0, u"billid"_s).toInt(), 44);
    QCOMPARE(m_server->errorLogLines().size(), logLines);
}

void PrintAndReportTest::reminderRow()
{
    // The names are compared in this order, so a new or moved column has to be entered here in its
    // place.
    const QStringList fields = { u"PurOrdersDue"_s, u"SalesOrdersDue"_s, u"SaleOrderIn"_s, u"QJSQ"_s,
        u"TodayBookingExp"_s, u"CQYYPS"_s, u"TodayBookingInstall"_s, u"CQYYAZ"_s, u"ExtendInstall"_s,
        u"TodayBookingMaint"_s, u"CQYYWX"_s, u"ExtendMaint"_s, u"LessStore"_s, u"MoreStore"_s, u"ReceivDue"_s,
        u"PayDue"_s, u"StaffBirthday"_s, u"CustomerBirthday"_s, u"Promotion"_s };
    const DataSet welcome = reminders();
    QCOMPARE(fieldNames(welcome), fields);
    QCOMPARE(welcome.rowCount(), 1);
    // Whatever the other elements hold, as long as the integers are integers.
    const DataSet other = m_session->callDataSet(
        u"RE_AllReport"_s, args({ u"100"_s, u"7"_s, u"a'b"_s, hostile, u"c"_s, u"d"_s, u"1"_s, u"-2"_s }));
    QCOMPARE(fieldNames(other), fields);
    // The whole row has to agree, so neither the report number 7 nor any of the texts may
    // influence a count.
    QCOMPARE(rowTexts(other), rowTexts(welcome));
}

// The window runs from today to today plus the days ahead, both ends included, and the year of
// birth plays no part. Unless a row is about the partner, it uses partner 500 with the customer
// flag set, so staff and customer counts agree.
void PrintAndReportTest::birthdayReminders_data()
{
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("daysAhead"); // the setting's text
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<int>("useflag");
    QTest::addColumn<int>("customerFlag");
    QTest::addColumn<int>("companyId");
    QTest::addColumn<int>("staffCounted");
    QTest::addColumn<int>("customerCounted");

    QTest::newRow("today, no days ahead") << "2024-06-10"
                                          << "0"
                                          << "1990-06-10" << 0 << 1 << 500 << 1 << 1;
    QTest::newRow("tomorrow, no days ahead") << "2024-06-10"
                                             << "0"
                                             << "1990-06-11" << 0 << 1 << 500 << 0 << 0;
    // 10 June plus 7 days is 17 June, the last day that counts; the next row takes the 18th.
    QTest::newRow("last day of seven") << "2024-06-10"
                                       << "7"
                                       << "1985-06-17" << 0 << 1 << 500 << 1 << 1;
    QTest::newRow("a day past seven") << "2024-06-10"
                                      << "7"
                                      << "1985-06-18" << 0 << 1 << 500 << 0 << 0;
    QTest::newRow("yesterday") << "2024-06-10"
                               << "7"
                               << "1985-06-09" << 0 << 1 << 500 << 0 << 0;
    // 28 December plus 7 days is 4 January. Comparing month and day alone would put that birthday
    // before today and miss it.
    QTest::newRow("early January across the year's end") << "2023-12-28"
                                                         << "7"
                                                         << "2001-01-04" << 0 << 1 << 500 << 1 << 1;
    QTest::newRow("past the window across the year's end") << "2023-12-28"
                                                           << "7"
                                                           << "2001-01-05" << 0 << 1 << 500 << 0 << 0;
    QTest::newRow("before today across the year's end") << "2023-12-28"
                                                        << "7"
                                                        << "1999-12-27" << 0 << 1 << 500 << 0 << 0;
    // 2023 has no 29 February, so the birthday falls on the 28th. In the leap year of the next row
    // it is a day off, and no days ahead are allowed.
    QTest::newRow("29 February on 28 February of a common year") << "2023-02-28"
                                                                 << "0"
                                                                 << "1996-02-29" << 0 << 1 << 500 << 1 << 1;
    QTest::newRow("29 February waits for its day in a leap year") << "2024-02-28"
                                                                  << "0"
                                                                  << "1996-02-29" << 0 << 1 << 500 << 0 << 0;
    // In 2023 three days after 28 February is 3 March, so the window must not reckon with a 29
    // February.
    QTest::newRow("window from 28 February into March of a common year") << "2023-02-28"
                                                                         << "3"
                                                                         << "2000-03-03" << 0 << 1 << 500 << 1 << 1;
    // 7.9 counts as 7. Rounded up to 8, the window would reach 18 June and count this birthday.
    QTest::newRow("decimal days cut to whole days") << "2024-06-10"
                                                    << "7.9"
                                                    << "1985-06-18" << 0 << 1 << 500 << 0 << 0;
    QTest::newRow("days that are no number: today only") << "2024-06-10"
                                                         << "abc"
                                                         << "1990-06-10" << 0 << 1 << 500 << 1 << 1;
    QTest::newRow("days that are no number: not tomorrow") << "2024-06-10"
                                                           << "abc"
                                                           << "1990-06-11" << 0 << 1 << 500 << 0 << 0;
    QTest::newRow("out of use") << "2024-06-10"
                                << "7"
                                << "1990-06-12" << 1 << 1 << 500 << 0 << 0;
    QTest::newRow("a partner that is no customer") << "2024-06-10"
                                                   << "7"
                                                   << "1990-06-12" << 0 << 0 << 500 << 1 << 0;
    // Partner 1 is left out of the customer count even with the customer flag set; the staff
    // member of the same row still counts.
    QTest::newRow("the walk-in customer") << "2024-06-10"
                                          << "7"
                                          << "1990-06-12" << 0 << 1 << 1 << 1 << 0;
}

// Every case first clears what the one before it stored, then sets the window and the date, and
// only then adds its own people. The counts cover the whole account set, so a leftover birthday
// would spoil them.
void PrintAndReportTest::birthdayReminders()
{
    QFETCH(QString, today);
    QFETCH(QString, daysAhead);
    QFETCH(QString, birthday);
    QFETCH(int, useflag);
    QFETCH(int, customerFlag);
    QFETCH(int, companyId);
    QFETCH(int, staffCounted);
    QFETCH(int, customerCounted);

    // The clerks have the ids 70 and 71 and are not touched.
    m_set->exec(u"DELETE FROM aa_staff WHERE staffid >= 500"_s);
    // The partners other cases' bills name stay, without a birthday: only the row's own partner can be counted.
    m_set->exec(u"DELETE FROM aa_company WHERE companyid IN (?, 501) OR tablecode IN ('K1', 'K2')"_s, { companyId });
    // The partners that stay could otherwise have a birthday inside the window and raise the
    // customer count.
    m_set->exec(u"UPDATE aa_company SET birthday = NULL"_s);
    m_set->exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'birthdayahead'"_s, { daysAhead });
    // Gives the session the row's date as its day. This has to come before reminders(), or the
    // window would start from another date.
    m_session->call(u"TT_WarningDate"_s, args({ today }));
    // Beside the member of the row: one without a birthday, which is never counted.
    m_set->exec(u"INSERT INTO aa_staff (staffid, tablecode, name, birthday, useflag) VALUES (500, 'T500', ?, ?, ?)"_s,
        { u"寿星"_s, birthday, useflag });
    m_set->exec(
        u"INSERT INTO aa_staff (staffid, tablecode, name, useflag) VALUES (501, 'T501', ?, 0)"_s, { u"无生日"_s });
    m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, birthday, useflag, customer) "
                u"VALUES (?, 'K1', ?, ?, ?, ?)"_s,
        { companyId, u"寿星客户"_s, birthday, useflag, customerFlag });
    m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, useflag, customer) VALUES (501, 'K2', ?, 0, 1)"_s,
        { u"无生日客户"_s });

    const DataSet counts = reminders();
    QCOMPARE(counts.value(0, u"StaffBirthday"_s).toInt(), staffCounted);
    QCOMPARE(counts.value(0, u"CustomerBirthday"_s).toInt(), customerCounted);
}

// Four places are counted against their limits. Stock 4 is below its minimum of 5, stock 11 is
// above its maximum of 10, and stock 5 with a minimum of 5 sits on the limit and doesn't count. A
// limit of 0 means none: stock -3 is not too low, and stock 4 with a maximum of 0 is not too high.
void PrintAndReportTest::stockReminders()
{
    const auto amount = [](int whole) { return QVariant::fromValue(Money::fromInt(whole)); };
    m_set->exec(u"INSERT INTO aa_store (storeid, name) VALUES (800, '一号库'), (801, '二号库')"_s);
    m_set->exec(
        u"INSERT INTO aa_goods (goodsid, tablecode, name) VALUES (800, 'G800', '冰箱'), (801, 'G801', '洗衣机')"_s);
    struct Limits
    {
        int goods, store, stock, minimum, maximum;
    };
    // Below the minimum once (goods 800 in store 800), above the maximum once (goods 801 in store 800); the
    // others sit on a limit or have none.
    const QList<Limits> places
        = { { 800, 800, 4, 5, 0 }, { 800, 801, 5, 5, 10 }, { 801, 800, 11, 0, 10 }, { 801, 801, -3, 0, 0 } };
    // The places get the ids 800 to 803 in the order of the list. The update further down relies
    // on 801 being goods 800 in store 801.
    int id = 800;
    for (const Limits &place : places) {
        m_set->exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock, minstock, maxstock) "
                    u"VALUES (?, ?, ?, ?, ?, ?)"_s,
            { id++, place.goods, place.store, amount(place.stock), amount(place.minimum), amount(place.maximum) });
    }
    DataSet counts = reminders();
    // The count covers every stored place, so 1 holds only while no other row of the account set
    // breaks a limit.
    QCOMPARE(counts.value(0, u"LessStore"_s).toInt(), 1);
    QCOMPARE(counts.value(0, u"MoreStore"_s).toInt(), 1);

    // A goods item below its minimum in both stores counts once per store.
    m_set->exec(u"UPDATE aa_partstore SET stock = ? WHERE partstoreid = 801"_s, { amount(4) });
    counts = reminders();
    // With stock 4 against a minimum of 5, the second store now counts as well. Its maximum of 10
    // is not affected, so the other count stays at 1.
    QCOMPARE(counts.value(0, u"LessStore"_s).toInt(), 2);
    QCOMPARE(counts.value(0, u"MoreStore"_s).toInt(), 1);
}

// The .moc file is included below because a class with Q_OBJECT is declared in this source file
// and not in a header.
VELTRA_TEST_CLASS(PrintAndReportTest)
#include "tst_printandreports.moc"
