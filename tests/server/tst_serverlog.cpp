// What the generic methods write to the error log through a real veltrahub process: no secret, one
// line per failure whatever the request holds, and a day's file that stops at its limit.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the six-item request that the reading methods take, with the condition last. The defaults
// name a column that exists, so a test that passes only a condition gets its refusal from that
// condition alone. An empty condition makes a read that succeeds.
QStringList query(const QString &condition, const QString &fields = u"name"_s, const QString &order = u"name"_s)
{
    return { u"0"_s, u"aa_department"_s, fields, order, u"1"_s, condition };
}

// Matched both as the start of the last line and as a filter over all lines, so it has to stay
// identical to the beginning of the text the server writes.
const QString limitNotice = u"错误日志已达到当日大小上限"_s;

// A read whose fragment the translator refuses, different for each `i` (a refusal that repeats the line before it
// is counted, not written).
QJsonArray refusedFragment(int i)
{
    return args(query(u"no_such_column='%1'"_s.arg(i)));
}

// An upload whose file data is not base64: an error of the request, not a refusal of a fragment.
QJsonArray brokenUpload()
{
    // Percent signs and spaces are outside the base64 alphabet, so decoding fails whatever the
    // first array says.
    return { QJsonArray::fromStringList({ u"2"_s, u"0"_s, u"40"_s, u"0"_s, u"a.jpg"_s, u"1"_s }),
        QJsonArray { u"%%% no base64 %%%"_s } };
}

// A server in a home of its own, with these [Server] settings.
std::unique_ptr<ServerProcess> startedServer(const QVariantMap &settings, QString *error)
{
    // The settings go in before start(), because the process is launched there. When the start
    // fails, the local pointer destroys the server object and the caller gets null, with the
    // reason in `error`.
    auto server = std::make_unique<ServerProcess>();
    server->setServerSettings(settings);
    if (!server->start(ServerProcess::defaultProgram(), error))
        return nullptr;
    return server;
}
}

// The two data-driven tests share one server and one session and go through loggedLine(). The
// other three start servers of their own, since they need a small file limit or the default
// ration, and a log that no other test has written to.
class ServerErrorLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void secretsNeverReachTheLog_data();
    void secretsNeverReachTheLog();
    void requestTextsStayInTheirField_data();
    void requestTextsStayInTheirField();
    void dayFileStopsAtItsLimit();
    void refusalsAreRationedPerOperator();
    void refusalsLeaveRoomForErrors();

private:
    // Calls the method and returns the one log line it added.
    QString loggedLine(const QString &method, const QStringList &request);

    // Declared before the session, so that destruction in reverse order also closes the connection
    // before its server goes.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
};

// loggedLine() expects each call to add one line, and the data tables hold 20 + 4 = 24 refused
// requests for this one login. The default ration, which refusalsAreRationedPerOperator() finds to
// be 20 to 22 lines, could run out before the last row.
void ServerErrorLogTest::initTestCase()
{
    // Every refused fragment of these tests is logged.
    VELTRA_START_SERVER_WITH(
        m_server, ServerProcess::defaultProgram(), (QVariantMap { { u"ErrorLogRefusalBurst"_s, 100000 } }));
    m_session = m_server->login();
    QVERIFY(m_session);
}

void ServerErrorLogTest::cleanupTestCase()
{
    m_session.reset();
    m_server.reset();
}

// Counts the lines before and after the call, so the server must have written its line by the time
// call() returns. A wrong count comes back as text, such as "0 lines added", because QVERIFY
// cannot be used in a function that returns a value; the callers' first check then fails and
// prints it.
QString ServerErrorLogTest::loggedLine(const QString &method, const QStringList &request)
{
    const qsizetype before = m_server->errorLogLines().size();
    m_session->call(method, args(request));
    const QStringList lines = m_server->errorLogLines();
    if (lines.size() != before + 1)
        return u"%1 lines added"_s.arg(lines.size() - before);
    return lines.last();
}

// Each row has secrets of its own, so the text of a failure shows which request leaked. The
// fragments differ in how the value is written and in where the password column is named relative
// to it.
void ServerErrorLogTest::secretsNeverReachTheLog_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("secrets");

    QTest::newRow("condition of the streamed query")
        << "AA_GetDataSet" << query(u"loginpwd='SECRETPW1'"_s) << QStringList { u"SECRETPW1"_s };
    QTest::newRow("condition of the primed query")
        << "AA_GetPackData" << query(u"loginpwd='SECRETPW2'"_s) << QStringList { u"SECRETPW2"_s };
    QTest::newRow("condition of the counts")
        << "AA_GetRowsPages" << query(u"loginpwd='SECRETPW3'"_s) << QStringList { u"SECRETPW3"_s };
    QTest::newRow("national literal") << "AA_GetDataSet" << query(u"LoginPwd=N'SECRETPW4'"_s)
                                      << QStringList { u"SECRETPW4"_s };
    QTest::newRow("like pattern") << "AA_GetDataSet" << query(u"loginpwd like 'SECRETPW5%'"_s)
                                  << QStringList { u"SECRETPW5"_s };
    QTest::newRow("in list") << "AA_GetDataSet" << query(u"loginpwd in ('SECRETPW6','SECRETPW7')"_s)
                             << QStringList { u"SECRETPW6"_s, u"SECRETPW7"_s };
    QTest::newRow("bracketed name") << "AA_GetDataSet" << query(u"[loginpwd]='SECRETPW8'"_s)
                                    << QStringList { u"SECRETPW8"_s };
    QTest::newRow("literal on the left") << "AA_GetDataSet" << query(u"'SECRETPW9'=aa_staff.loginpwd"_s)
                                         << QStringList { u"SECRETPW9"_s };
    // There is no quote to recognise here: hiding only string literals would let this value
    // through.
    QTest::newRow("number") << "AA_GetDataSet" << query(u"loginpwd=31415926"_s) << QStringList { u"31415926"_s };
    // The first literal is closed and the second is not, so the secret runs to the end of the text
    // and has no closing quote to search for.
    QTest::newRow("unterminated literal")
        << "AA_GetDataSet" << query(u"name='a' or loginpwd='SECRETPWA"_s) << QStringList { u"SECRETPWA"_s };
    // The condition itself names no password column. The value has to be hidden because loginpwd
    // stands in another fragment of the same request; the next row does the same with the order.
    QTest::newRow("password column in the field list, value in the condition")
        << "AA_GetDataSet" << query(u"no_such='SECRETPWB'"_s, u"name,loginpwd"_s) << QStringList { u"SECRETPWB"_s };
    QTest::newRow("password column in the order, value in the condition")
        << "AA_GetRowsPages" << query(u"no_such='SECRETPWC'"_s, u"name"_s, u"loginpwd"_s)
        << QStringList { u"SECRETPWC"_s };
    QTest::newRow("account-set password")
        << "AA_GetDataSet" << query(u"srvpwd='SECRETPWD'"_s) << QStringList { u"SECRETPWD"_s };
    // Column names and values travel as separate fragments, so the text holding the secret does
    // not say that it belongs to loginpwd.
    QTest::newRow("insert: value list") << "AA_Insert1"
                                        << QStringList { u"aa_department"_s, u"name,loginpwd"_s, u"'n1','SECRETPWE'"_s,
                                               u"departmentid<0"_s, u""_s, u"departmentid"_s }
                                        << QStringList { u"SECRETPWE"_s };
    // Two secrets, because either fragment may be the one that is logged: the value goes to the
    // harmless column `name`, and only the duplicate check mentions loginpwd.
    QTest::newRow("insert: duplicate check") << "AA_Insert1"
                                             << QStringList { u"aa_department"_s, u"name"_s, u"'SECRETPWF'"_s,
                                                    u"loginpwd='SECRETPWG'"_s, u""_s, u"departmentid"_s }
                                             << QStringList { u"SECRETPWF"_s, u"SECRETPWG"_s };
    QTest::newRow("update: set list") << "AA_Update1"
                                      << QStringList { u"aa_department"_s, u"loginpwd='SECRETPWH'"_s,
                                             u"departmentid=1"_s, u"departmentid<0"_s, u"departmentid=1"_s }
                                      << QStringList { u"SECRETPWH"_s };
    QTest::newRow("update: duplicate check")
        << "AA_Update1"
        << QStringList { u"aa_department"_s, u"name='SECRETPWI'"_s, u"departmentid=1"_s, u"loginpwd='SECRETPWJ'"_s,
               u"departmentid=1"_s }
        << QStringList { u"SECRETPWI"_s, u"SECRETPWJ"_s };
    QTest::newRow("update: condition") << "AA_Update1"
                                       << QStringList { u"aa_department"_s, u"name='n'"_s, u"departmentid=1"_s,
                                              u"departmentid<0"_s, u"loginpwd='SECRETPWK'"_s }
                                       << QStringList { u"SECRETPWK"_s };
    // loginpwd appears only in the third fragment, with an empty value. The value given to `name`
    // must still be hidden, although the fragment that makes the request sensitive is not the one
    // in the log.
    QTest::newRow("update: password column only in the unlogged own-row check")
        << "AA_Update1"
        << QStringList { u"aa_department"_s, u"name='SECRETPWL'"_s, u"loginpwd=''"_s, u"departmentid<0"_s,
               u"departmentid=1"_s }
        << QStringList { u"SECRETPWL"_s };
    QTest::newRow("delete: condition") << "AA_Delete1"
                                       << QStringList { u"aa_department"_s, u"loginpwd='SECRETPWM' or 1=1"_s }
                                       << QStringList { u"SECRETPWM"_s };
}

void ServerErrorLogTest::secretsNeverReachTheLog()
{
    QFETCH(QString, method);
    QFETCH(QStringList, request);
    QFETCH(QStringList, secrets);
    const QString line = loggedLine(method, request);
    QVERIFY2(line.startsWith(u"错误代码："_s), qPrintable(line));
    // Asks for the mask as well as for the missing secret; a line that dropped the whole fragment
    // would pass the check below and tell the reader of the log nothing.
    QVERIFY2(line.contains(u"***"_s), qPrintable(line));
    for (const QString &secret : secrets)
        QVERIFY2(!line.contains(secret), qPrintable(line));
    // The session goes on as before.
    QVERIFY(m_session->callDataSet(u"AA_GetDataSet"_s, args(query(QString()))).fieldIndex(u"name"_s) >= 0);
}

void ServerErrorLogTest::requestTextsStayInTheirField_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("logged");

    // Unescaped, the break would begin a second line that looks genuine, and the two tabs would
    // add fields. The expected text has backslash escapes in their place and each single quote
    // doubled.
    QTest::newRow("line break and tabs forging a line") << u"name='a'\r\n错误代码：10001\t\t错误类型：forged"_s
                                                        << u"name=''a''\\r\\n错误代码：10001\\t\\t错误类型：forged"_s;
    QTest::newRow("this file's line mark and a line separator")
        << u"name='a'\ufeff\u2028"_s << u"name=''a''\\ufeff\\u2028"_s;
    // The client's own backslashes are doubled, so a reader can tell them from the escapes that
    // the log puts in for real control characters.
    QTest::newRow("a backslash escape written by the client") << u"no_such='a\\r\\n'"_s << u"no_such=''a\\\\r\\\\n''"_s;
    QTest::newRow("a long fragment is cut") << QString(5000, u'x') << QString(2000, u'x');
}

void ServerErrorLogTest::requestTextsStayInTheirField()
{
    QFETCH(QString, condition);
    QFETCH(QString, logged);
    const QString line = loggedLine(u"AA_GetDataSet"_s, query(condition));
    // indexOf() finds the first occurrence, so the only carriage return and the only line feed are
    // the final pair: in "ab\r\n", size 4, they stand at 2 and 3.
    QVERIFY2(
        line.endsWith(u"\r\n"_s) && line.indexOf(u'\r') == line.size() - 2 && line.indexOf(u'\n') == line.size() - 1,
        qPrintable(line));
    const QStringList fields = line.split(u'\t');
    // Checked before the at() calls, which need these indexes to exist. The forged row's two raw
    // tabs would give 8 fields instead of 6.
    QCOMPARE(fields.size(), 6);
    QCOMPARE(fields.at(0), u"错误代码：10002"_s);
    QCOMPARE(fields.at(2), u"错误类型：aa_department"_s);
    QCOMPARE(fields.at(3), logged);
    QVERIFY(fields.at(4).startsWith(u"错误信息："_s));
    QVERIFY(fields.at(5).startsWith(u"时间："_s));
}

void ServerErrorLogTest::dayFileStopsAtItsLimit()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    constexpr qint64 limit = 4096;
    auto server = std::make_unique<ServerProcess>();
    {
        // The block closes the file, and so flushes it, before the server starts and reads its
        // settings.
        QFile config(server->home() + u"/config.ini"_s);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[Server]\nErrorLogDayBytes=" + QByteArray::number(limit) + '\n');
    }
    QVERIFY2(server->start(ServerProcess::defaultProgram(), &reason), qPrintable(reason));
    auto session = server->login();
    QVERIFY(session);
    // Starts below any real size, so the loop runs even while the log does not exist and counts as
    // 0 bytes. Each round notes the size and then causes one more error; the loop ends when a call
    // has left the file unchanged, and `size` is then the final size.
    qint64 size = -1;
    for (int call = 0; QFileInfo(server->errorLogFile()).size() > size; ++call) {
        QVERIFY2(call < 200, "the log keeps growing");
        size = QFileInfo(server->errorLogFile()).size();
        session->call(u"AA_SndFile"_s, brokenUpload());
    }
    QVERIFY(size > limit);
    const QStringList lines = server->errorLogLines();
    QVERIFY2(lines.last().startsWith(limitNotice), qPrintable(lines.last()));
    QCOMPARE(lines.filter(limitNotice).size(), 1);
    // The notice itself may go past the limit, but nothing else may. Its length counts UTF-16
    // units of two bytes each, and two further bytes are allowed: with a notice of 30 units, 62
    // bytes come off and the rest must fit in 4096.
    QVERIFY(size - 2 - 2 * lines.last().size() <= limit);

    // The server keeps answering; the file stays as it is, also after a restart.
    QVERIFY(session->callDataSet(u"AA_GetDataSet"_s, args(query(QString()))).fieldIndex(u"name"_s) >= 0);
    session.reset();
    // The same server object keeps its home, so the restarted process finds the full file. If it
    // counted only the bytes it had written itself, it would start again from zero and the size
    // would grow.
    server->stop();
    QVERIFY2(server->start(ServerProcess::defaultProgram(), &reason), qPrintable(reason));
    session = server->login();
    QVERIFY(session);
    session->call(u"AA_SndFile"_s, brokenUpload());
    QCOMPARE(QFileInfo(server->errorLogFile()).size(), size);
}

void ServerErrorLogTest::refusalsAreRationedPerOperator()
{
    // A clerk with no rights sends refused fragments as fast as he can, on one connection and then on a second:
    // the log takes a burst of his lines and no more, while another operator's refusals are still logged.
    constexpr int clerk = 20;
    constexpr int other = 21;
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    // No settings, so the default ration applies, unlike on the shared server.
    const auto server = startedServer({}, &reason);
    QVERIFY2(server, qPrintable(reason));
    Database set;
    set.open(server->sampleAccountSet());
    StaffSessions::addStaff(set, clerk, u"刷屏文员"_s);
    StaffSessions::addStaff(set, other, u"另一文员"_s);
    StaffSessions sessions(*server);
    const qsizetype before = server->errorLogLines().size();
    for (int i = 0; i < 60; ++i)
        sessions.as(clerk).call(u"AA_GetDataSet"_s, refusedFragment(i));
    const qsizetype firstConnection = server->errorLogLines().size() - before;
    // Of 60 different refusals at least 20 must be logged, and two lines more are tolerated.
    QVERIFY2(firstConnection >= 20 && firstConnection <= 22, qPrintable(QString::number(firstConnection)));
    // The same operator on a new connection. A ration kept per connection would give him about 20
    // more lines here; the check below allows two.
    auto second = server->login(clerk, StaffSessions::passwordOf(clerk));
    QVERIFY(second);
    // Numbers 60 to 119 continue the first loop, so no text is sent twice and a missing line
    // cannot be put down to repetition.
    for (int i = 0; i < 60; ++i)
        second->call(u"AA_GetDataSet"_s, refusedFragment(60 + i));
    const qsizetype bothConnections = server->errorLogLines().size() - before;
    QVERIFY2(bothConnections <= firstConnection + 2, qPrintable(QString::number(bothConnections)));
    sessions.as(other).call(u"AA_GetDataSet"_s, refusedFragment(0));
    QCOMPARE(server->errorLogLines().size() - before, bothConnections + 1);
}

void ServerErrorLogTest::refusalsLeaveRoomForErrors()
{
    // Refusals fill no more than three quarters of the day's file; the rest still takes the other errors.
    constexpr qint64 limit = 4096;
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    const auto server = startedServer({ { u"ErrorLogDayBytes"_s, limit } }, &reason);
    QVERIFY2(server, qPrintable(reason));
    const QJsonArray refused = args(query(u"no_such_column='a'"_s));
    auto refusing = server->login();
    QVERIFY(refusing);
    // More than a quarter of the file's worth, within one burst.
    for (int i = 0; i < 20; ++i)
        refusing->call(u"AA_GetDataSet"_s, refused);
    const qint64 refusals = QFileInfo(server->errorLogFile()).size();
    // With the limit of 4096 this is 4096 - 1024 = 3072 bytes.
    QVERIFY2(refusals <= limit - limit / 4, qPrintable(QString::number(refusals)));
    auto session = server->login();
    QVERIFY(session);
    const qsizetype before = server->errorLogLines().size();
    session->call(u"AA_SndFile"_s, brokenUpload());
    QCOMPARE(server->errorLogLines().size(), before + 1);
    // Refused fragments carry code 10002, so this code shows that the added line is the upload's
    // error and not one more refusal.
    QVERIFY(server->errorLogLines().last().contains(u"10022"_s));
}

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output must be included below
// it, where the full definition is known.
VELTRA_TEST_CLASS(ServerErrorLogTest)
#include "tst_serverlog.moc"
