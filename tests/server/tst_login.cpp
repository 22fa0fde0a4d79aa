// Account sets, login, the session gate and bill numbers, through a real veltrahub process.

#include "PasswordHash.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QDir>
#include <QSemaphore>
#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

// Runs a real server process, talks to it through remote calls and checks the replies against the
// rows in its account set database. The setup opens that database through a second, direct handle
// and adds the staff, groups and rights that the later tests expect. Tests work on connections of
// their own, so session state does not carry over from one to the next, but the database rows are
// shared. Staff 12, who has no password, serves both the logout and the concurrency test, and
// staff 11 is left with loginstate 1 by the operator test.
class LoginTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void firstStartCreatesSampleSet();
    void login_data();
    void login();
    void logoutResetsLoginState();
    void gateRefusesEarlyCalls_data();
    void gateRefusesEarlyCalls();
    void operatorMustBeTheSessions();
    void concurrentBillNumbersAreDistinct();

private:
    QStringList loginReply(int staffId, const QString &password);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
};

void LoginTest::initTestCase()
{
    // Fills m_server, which everything below depends on: the location of the database is asked of
    // the started server.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());

    // Staff of the fixture: 10 in groups A and B, 11 in no group, 12 without a password,
    // 13 with a quote in the password.
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    db.exec(QStringLiteral("INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (20, 'A', 0), (21, 'B', 0)"));
    // Code 0101102 belongs to both groups. Staff 10 is in both, so three detail rows must come
    // back as two codes, "0101102-0101103", which shows that the rights are merged without
    // repeats.
    db.exec(QStringLiteral("INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES "
                           "(200, 20, '0101102'), (201, 21, '0101103'), (202, 21, '0101102')"));
    db.exec(QStringLiteral("INSERT INTO aa_department (departmentid, name) VALUES (3, '售后部')"));
    // The values stand in the order of the first five placeholders of the insert below. An empty
    // QVariant leaves the column without a value, as for the password of staff 12 and the
    // departments of 11 to 13.
    const QList<QVariantList> staff = {
        { 10, QStringLiteral("0010"), QStringLiteral("张三"), PasswordHash::hash(QStringLiteral("pw10")), 3 },
        { 11, QStringLiteral("0011"), QStringLiteral("李四"), PasswordHash::hash(QStringLiteral("pw11")), QVariant() },
        { 12, QStringLiteral("0012"), QStringLiteral("王五"), QVariant(), QVariant() },
        { 13, QStringLiteral("0013"), QStringLiteral("赵六"), PasswordHash::hash(QStringLiteral("it's")), QVariant() },
    };
    // All four rows get an idlemin of 15, which login() expects back at position 13 of the reply.
    for (const QVariantList &row : staff)
        db.exec(QStringLiteral(
                    "INSERT INTO aa_staff (staffid, tablecode, name, loginpwd, departmentid, useflag, loginstate, "
                    "idlemin) VALUES (?, ?, ?, ?, ?, 0, 0, 15)"),
            row);
    db.exec(
        QStringLiteral("INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (100, 10, 20), "
                       "(101, 10, 21)"));
}

void LoginTest::cleanupTestCase()
{
    // The direct database handle goes before the server, the reverse of the order in initTestCase.
    m_set.reset();
    m_server.reset();
}

// Keeps only the reply and drops the returned connection at once. The reply is filled for a
// refused login too, which the status 2 rows of login_data rely on.
QStringList LoginTest::loginReply(int staffId, const QString &password)
{
    QStringList reply;
    m_server->login(staffId, password, &reply);
    return reply;
}

void LoginTest::firstStartCreatesSampleSet()
{
    auto connection = m_server->connect();
    QVERIFY(connection);
    // This call has to come first on a new connection: without it the list of account sets is
    // refused, as gateRefusesEarlyCalls checks.
    const QStringList state = connection->callArray(QStringLiteral("XT_CheckSrvState"), { QString() });
    QCOMPARE(state, (QStringList { u"1"_s, u"1"_s, u"2012082901"_s, u"1"_s, u"1"_s }));
    const DataSet sets = connection->callDataSet(QStringLiteral("XT_GetAccout"));
    QCOMPARE(sets.rowCount(), 1);
    QCOMPARE(sets.value(0, QStringLiteral("accountname")).toString(), QStringLiteral("试用帐套"));
    QCOMPARE(m_set->scalar(QStringLiteral("select cfgvalues from xt_accountset where cfgkey='versionno'")).toString(),
        QStringLiteral("14"));

    QStringList reply;
    // Status 1 still counts as admitted, so login() has to hand back a connection here as well as
    // the reply.
    QVERIFY(m_server->login(1, QStringLiteral("admin"), &reply));
    QCOMPARE(reply.size(), 16);
    // Admitted with a warning while the password is the one the set was made with.
    QCOMPARE(reply.mid(0, 4),
        (QStringList {
            u"1"_s, u"您的登陆密码还是系统初始密码，为了安全，请马上修改登陆密码！"_s, u"系统管理员"_s, u""_s }));
    // The stored password is a salted hash, never the password itself.
    const QString stored = m_set->scalar(QStringLiteral("select loginpwd from aa_staff where staffid=1")).toString();
    QVERIFY(PasswordHash::looksHashed(stored));
    QVERIFY(!stored.contains(QStringLiteral("admin")));
}

// The last four columns are the first four texts of the reply, in order: status, message, group
// names joined by "/" and rights joined by "-". QTest turns a plain literal in a row into a
// QString, so it fits a QString column.
void LoginTest::login_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("rights");

    QTest::newRow("two groups and their rights") << 10 << "pw10"
                                                 << "0"
                                                 << ""
                                                 << "A/B"
                                                 << "0101102-0101103";
    // Differs from the stored password only in case, so the comparison has to be case-sensitive.
    QTest::newRow("wrong password") << 10 << "PW10"
                                    << "2"
                                    << "该用户姓名或密码错误，请重新输入！"
                                    << ""
                                    << "";
    // Expects the same status and message as a wrong password, so the reply does not tell whether
    // the staff id exists.
    QTest::newRow("unknown staff member") << 99 << "pw10"
                                          << "2"
                                          << "该用户姓名或密码错误，请重新输入！"
                                          << ""
                                          << "";
    QTest::newRow("member of no group gets no rights") << 11 << "pw11"
                                                       << "0"
                                                       << ""
                                                       << ""
                                                       << "";
    QTest::newRow("no password set admits any password") << 12 << "anything"
                                                         << "0"
                                                         << ""
                                                         << ""
                                                         << "";
    QTest::newRow("quote in the password") << 13 << "it's"
                                           << "0"
                                           << ""
                                           << ""
                                           << "";
    // Pasted between quotes in an SQL text, this would read ='x' or '1'='1' and hold for every
    // row. Status 2 shows that it is compared as an ordinary password.
    QTest::newRow("quote that tries to widen the check") << 13 << "x' or '1'='1"
                                                         << "2"
                                                         << "该用户姓名或密码错误，请重新输入！"
                                                         << ""
                                                         << "";
}

void LoginTest::login()
{
    QFETCH(int, staffId);
    QFETCH(QString, password);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(QString, groups);
    QFETCH(QString, rights);

    const QStringList reply = loginReply(staffId, password);
    // Checked before the positions are read, because QStringList::at() needs an index inside the
    // list.
    QCOMPARE(reply.size(), 16);
    QCOMPARE(reply.at(0), status);
    QCOMPARE(reply.at(1), message);
    QCOMPARE(reply.at(2), groups);
    QCOMPARE(reply.at(3), rights);
    // Of the staff added in initTestCase only 10 has a department. The status test leaves out the
    // row where 10 gives a wrong password.
    if (staffId == 10 && status == QLatin1String("0")) {
        QCOMPARE(reply.at(4), QStringLiteral("3"));
        QCOMPARE(reply.at(5), QStringLiteral("售后部"));
        QCOMPARE(reply.at(13), QStringLiteral("15"));
    }
}

void LoginTest::logoutResetsLoginState()
{
    // Staff 12 has no stored password, so any text is admitted.
    auto connection = m_server->login(12, QStringLiteral("x"));
    QVERIFY(connection);
    QCOMPARE(m_set->scalar(QStringLiteral("select loginstate from aa_staff where staffid=12")).toInt(), 1);
    // Logout is the login method with -1 as its first text and the staff id as its second. The
    // outer array is the parameter list and the inner one its single parameter; the QJsonValue
    // keeps the braces from being read as a copy of the inner array.
    const QStringList reply = connection->callArray(
        QStringLiteral("XT_LoginUser"), QJsonArray { QJsonValue(QJsonArray { u"-1"_s, u"12"_s, u"0"_s, u""_s }) });
    QCOMPARE(reply.mid(0, 2), (QStringList { u"0"_s, u""_s }));
    QCOMPARE(m_set->scalar(QStringLiteral("select loginstate from aa_staff where staffid=12")).toInt(), 0);
    // Logged out: data methods are refused again.
    QVERIFY_THROWS_EXCEPTION(RemoteError, connection->call(QStringLiteral("TT_Tmp"), { QJsonArray() }));
}

void LoginTest::gateRefusesEarlyCalls_data()
{
    // The values are not a plain scale: 3 means the right password followed by a wrong one, with
    // no account set bound.
    QTest::addColumn<int>("stepsDone"); // 0 nothing, 1 client password, 2 account set bound, 3 wrong client password
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("params");

    // The third text is the operator, staff 1 here. No row has logged in, so each call has to be
    // refused whoever it names.
    const QJsonArray bill { QJsonValue(QJsonArray { u"1"_s, u"0"_s, u"1"_s }) };
    QTest::newRow("account sets before the client password") << 0 << "XT_GetAccout" << QJsonArray();
    QTest::newRow("account sets with a wrong client password") << 3 << "XT_GetAccout" << QJsonArray();
    QTest::newRow("login before an account set is bound")
        << 1 << "XT_LoginUser" << QJsonArray { QJsonValue(QJsonArray { u"1"_s, u"0"_s, u"1"_s, u"admin"_s }) };
    QTest::newRow("bill number before the client password") << 0 << "XT_CreateBill" << bill;
    QTest::newRow("bill number before an account set is bound") << 1 << "XT_CreateBill" << bill;
    QTest::newRow("bill number before a login") << 2 << "XT_CreateBill" << bill;
    QTest::newRow("goods template before a login") << 2 << "TT_Tmp" << QJsonArray { QJsonArray() };
}

void LoginTest::gateRefusesEarlyCalls()
{
    QFETCH(int, stepsDone);
    QFETCH(QString, method);
    QFETCH(QJsonArray, params);

    auto connection = m_server->connect();
    QVERIFY(connection);
    // Also runs for 3, so that row shows a wrong password taking back an admission already given.
    if (stepsDone >= 1)
        connection->call(QStringLiteral("XT_CheckSrvState"), { QString() });
    if (stepsDone == 3)
        QCOMPARE(connection->callArray(QStringLiteral("XT_CheckSrvState"), { QStringLiteral("x") }).value(1),
            QStringLiteral("0"));
    if (stepsDone == 2)
        QCOMPARE(connection->callArray(QStringLiteral("XT_LoginAccout"), { 1 }), QStringList { QString() });
    // Caught by hand because the message matters too: every row has to end in the same text,
    // whichever step was left out.
    try {
        connection->call(method, params);
        QFAIL("the call was admitted");
    } catch (const RemoteError &e) {
        QCOMPARE(e.message(), QStringLiteral("未登录或会话无效"));
    }
}

void LoginTest::operatorMustBeTheSessions()
{
    auto connection = m_server->login(10, QStringLiteral("pw10"));
    QVERIFY(connection);
    // Staff 10 asking for a number in the name of staff 1.
    QVERIFY_THROWS_EXCEPTION(RemoteError,
        connection->call(
            QStringLiteral("XT_CreateBill"), QJsonArray { QJsonValue(QJsonArray { u"1"_s, u"0"_s, u"1"_s }) }));
    // Logging out someone else is refused too, and their state stays.
    m_set->exec(QStringLiteral("update aa_staff set loginstate=1 where staffid=11"));
    // The state was set to 1 directly in the database, without a login of staff 11, so a logout
    // that went through would show as 0 below.
    QVERIFY_THROWS_EXCEPTION(RemoteError,
        connection->call(
            QStringLiteral("XT_LoginUser"), QJsonArray { QJsonValue(QJsonArray { u"-1"_s, u"11"_s, u"0"_s, u""_s }) }));
    QCOMPARE(m_set->scalar(QStringLiteral("select loginstate from aa_staff where staffid=11")).toInt(), 1);
}

void LoginTest::concurrentBillNumbersAreDistinct()
{
    constexpr int callers = 50;
    // Sized before the threads start, so each one writes only its own element and nothing is
    // appended. The list must not be copied while they run, since writing to a shared QList makes
    // it detach.
    QStringList numbers(callers);
    // The two semaphores form a starting line: loggedIn counts the callers that are ready, and go
    // holds them back until all 50 are.
    QSemaphore loggedIn;
    QSemaphore go;
    QList<QThread *> threads;
    for (int i = 0; i < callers; ++i) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference, so this function must not return before every thread has ended.
        threads.append(QThread::create([&, i] {
            // Every caller logs in on its own thread (sockets belong to their thread), then all
            // ask for a number at once.
            auto connection = m_server->login(12, QStringLiteral("x"));
            // Released even when the login gave no connection; otherwise the acquire of all 50
            // below would wait forever. Such a caller leaves its number empty.
            loggedIn.release();
            go.acquire();
            try {
                if (connection)
                    numbers[i] = connection
                                     ->callArray(QStringLiteral("XT_CreateBill"),
                                         QJsonArray { QJsonValue(QJsonArray { u"15"_s, u"1"_s, u"12"_s }) })
                                     .value(0);
            } catch (const RemoteError &) {
                numbers[i].clear();
            }
        }));
        threads.last()->start();
    }
    loggedIn.acquire(callers);
    go.release(callers);
    // Once every thread has been waited for, the numbers can be read without a lock.
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    QStringList sorted = numbers;
    sorted.sort();
    // Two or more failed callers leave equal empty texts, which collapse into one and make the
    // count too small. A single failure still gives 50 different texts, so the check for an empty
    // first entry, where an empty text sorts, has to catch it.
    sorted.removeDuplicates();
    QCOMPARE(sorted.size(), callers);
    QVERIFY2(!sorted.first().isEmpty(), qPrintable(numbers.join(u',')));
    // Consecutive: the serials at the end of the numbers run without a gap.
    auto serial = [](const QString &number) {
        // Counts the digits from the right end: "AB-0012" gives 4, and right(4) is "0012", so the
        // serial is 12. A number without digits at its end gives 0.
        qsizetype digits = 0;
        while (digits < number.size() && number.at(number.size() - 1 - digits).isDigit())
            ++digits;
        return number.right(digits).toInt();
    };
    // The list is sorted as text, so neighbours are consecutive only while the numbers share one
    // prefix and their serials are padded to one width.
    for (int i = 1; i < sorted.size(); ++i)
        QCOMPARE(serial(sorted.at(i)), serial(sorted.at(i - 1)) + 1);
}

// The moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
VELTRA_TEST_CLASS(LoginTest)
#include "tst_login.moc"
