// The session gate and the slowing of password guesses, through a real veltrahub process.

#include "HostileClientSupport.h"
#include "PasswordHash.h"
#include "TestRegistry.h"
#include "WireProtocol.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace HostileClientSupport;

namespace {
const QString gateRefusal = u"未登录或会话无效"_s;

QJsonArray loginArgs(int staffId, const QString &password)
{
    return args({ u"1"_s, u"0"_s, QString::number(staffId), password });
}

QJsonArray pageArgs()
{
    return args({ u"1"_s, u"aa_staff a"_s, u"a.staffid,a.name"_s, u"a.staffid"_s, u"1"_s, u""_s });
}
}

class SessionGateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void refusedBeforeTheGate_data();
    void refusedBeforeTheGate();
    void failedCheckDropsTheSession();
    void loginOperatorsBeforeLogin_data();
    void loginOperatorsBeforeLogin();
    void wrongPasswordsSlowDown();
    void checksOfAnotherPasswordLeaveHisLogins();

private:
    std::unique_ptr<ServerProcess> m_server;
};

void SessionGateTest::initTestCase()
{
    // One worker: a login that waits for its turn must not hold it.
    VELTRA_START_SERVER_WITH(m_server, ServerProcess::defaultProgram(), (QVariantMap { { u"WorkerThreads"_s, 1 } }));
    Database set;
    set.open(m_server->sampleAccountSet());
    for (const int staffId : { 20, 21 })
        set.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, loginpwd, useflag, loginstate) "
                 "VALUES (?, ?, ?, ?, 0, 0)"_s,
            { staffId, QString::number(staffId), u"员工"_s + QString::number(staffId),
                PasswordHash::hash(u"pw"_s + QString::number(staffId)) });
}

void SessionGateTest::cleanupTestCase()
{
    m_server.reset();
}

void SessionGateTest::refusedBeforeTheGate_data()
{
    QTest::addColumn<bool>("passGate");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("params");

    // Before the client password, whether a method exists is nobody's business.
    QTest::newRow("unknown method") << false << "TServerMethods1.NoSuchMethod" << QJsonArray();
    QTest::newRow("published method not built")
        << false << "TServerMethods1.AA_InputData" << QJsonArray { QJsonArray(), QJsonArray(), QJsonArray() };
    QTest::newRow("method of another class") << false << "DSAdmin.GetServerClasses" << QJsonArray();
    QTest::newRow("data method") << false << "TServerMethods1.AA_GetDataSet" << pageArgs();
    QTest::newRow("provider before the client password") << false << "MyDSP" << QJsonArray();
    QTest::newRow("provider before a login") << true << "MyDSP" << QJsonArray();
}

void SessionGateTest::refusedBeforeTheGate()
{
    QFETCH(bool, passGate);
    QFETCH(QString, method);
    QFETCH(QJsonArray, params);

    auto connection = m_server->connect();
    QVERIFY(connection);
    if (passGate)
        QCOMPARE(connection->callArray(u"XT_CheckSrvState"_s, { QString() }).value(1), u"1"_s);
    try {
        connection->call(method, params);
        QFAIL("the call was admitted");
    } catch (const RemoteError &e) {
        QCOMPARE(e.message(), gateRefusal);
    }
    // The connection stays usable for the gate itself.
    QCOMPARE(connection->callArray(u"XT_CheckSrvState"_s, { QString() }).value(1), u"1"_s);
}

void SessionGateTest::failedCheckDropsTheSession()
{
    auto session = m_server->login();
    QVERIFY(session);
    QVERIFY(session->callArray(u"AA_GetPackData"_s, pageArgs()).isEmpty());
    QVERIFY(session->fetchProvider().rowCount() > 0);

    // A wrong client password on a working session: the session loses its account set, its
    // operator and its primed rows, and presenting the right password again gives none of them back.
    QCOMPARE(session->callArray(u"XT_CheckSrvState"_s, { u"wrong"_s }).value(1), u"0"_s);
    QVERIFY_THROWS_EXCEPTION(RemoteError, session->fetchProvider());
    QCOMPARE(session->callArray(u"XT_CheckSrvState"_s, { QString() }).value(1), u"1"_s);
    for (const QString &method : { u"MyDSP"_s, u"AA_GetDataSet"_s, u"XT_LoginUser"_s }) {
        try {
            session->call(method, method == u"XT_LoginUser"_s ? loginArgs(1, u"admin"_s) : QJsonArray());
            QFAIL(qPrintable(method + u" was admitted"_s));
        } catch (const RemoteError &e) {
            QCOMPARE(e.message(), gateRefusal);
        }
    }
    // From the start again, everything works.
    QCOMPARE(session->callArray(u"XT_LoginAccout"_s, { 1 }), QStringList { QString() });
    // Admitted (with the initial password's warning).
    QCOMPARE(session->callArray(u"XT_LoginUser"_s, loginArgs(1, u"admin"_s)).value(0), u"1"_s);
    QVERIFY(session->callArray(u"AA_GetPackData"_s, pageArgs()).isEmpty());
    QVERIFY(session->fetchProvider().rowCount() > 0);
}

void SessionGateTest::loginOperatorsBeforeLogin_data()
{
    QTest::addColumn<QStringList>("query");
    QTest::addColumn<bool>("admitted");

    const QStringList list
        = { u"0"_s, u"aa_staff"_s, u"staffid,name"_s, u"tablecode asc"_s, u"1"_s, u"loginflag=1 and useflag=0"_s };
    QTest::newRow("the login form's operator list") << list << true;
    QStringList widened = list;
    widened[5] = u"loginflag=1 and useflag=0 or 1=1"_s;
    QTest::newRow("a wider condition") << widened << false;
    QStringList otherFields = list;
    otherFields[2] = u"staffid,name,idlemin"_s;
    QTest::newRow("other fields") << otherFields << false;
    QStringList otherTable = list;
    otherTable[1] = u"aa_department"_s;
    QTest::newRow("another table") << otherTable << false;
}

void SessionGateTest::loginOperatorsBeforeLogin()
{
    QFETCH(QStringList, query);
    QFETCH(bool, admitted);

    auto connection = m_server->connect();
    QVERIFY(connection);
    QCOMPARE(connection->callArray(u"XT_CheckSrvState"_s, { QString() }).value(1), u"1"_s);
    // Not even the operator list before an account set is bound.
    QVERIFY_THROWS_EXCEPTION(RemoteError, connection->callDataSet(u"AA_GetDataSet"_s, args(query)));
    QCOMPARE(connection->callArray(u"XT_LoginAccout"_s, { 1 }), QStringList { QString() });
    try {
        const DataSet rows = connection->callDataSet(u"AA_GetDataSet"_s, args(query));
        QVERIFY(admitted);
        QCOMPARE(rows.fields().size(), 2);
        QVERIFY(rows.rowCount() >= 1);
    } catch (const RemoteError &e) {
        QVERIFY(!admitted);
        QCOMPARE(e.message(), gateRefusal);
    }
    // The provider stays closed to a session without an operator.
    QVERIFY_THROWS_EXCEPTION(RemoteError, connection->fetchProvider());
}

void SessionGateTest::wrongPasswordsSlowDown()
{
    auto guesser = m_server->login();
    auto other = m_server->login();
    QVERIFY(guesser && other);
    // Every guess is answered as wrong; after three in a row the next waits about a second.
    for (int guess = 1; guess <= 4; ++guess) {
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(guesser->callArray(u"XT_LoginUser"_s, loginArgs(20, u"guess"_s)).value(0), u"2"_s);
        if (guess == 4)
            QVERIFY2(timer.elapsed() >= 900, qPrintable(QString::number(timer.elapsed())));
    }

    // The right password is still accepted once its turn comes; it waits without holding the only
    // worker, which meanwhile serves a login of another staff id.
    guesser->sendRaw(Wire::encodeFrame(
        Wire::request(7, QLatin1String(Wire::methodPrefix) + u"XT_LoginUser"_s, loginArgs(20, u"pw20"_s))));
    QCOMPARE(other->callArray(u"XT_LoginUser"_s, loginArgs(21, u"pw21"_s)).value(0), u"0"_s);
    guesser->setTimeout(100);
    QVERIFY_THROWS_EXCEPTION(RemoteError, guesser->readReply());
    guesser->setTimeout(30000);
    const QJsonObject accepted = guesser->readReply();
    QCOMPARE(accepted.value(QLatin1String("id")).toInteger(), 7);
    QCOMPARE(accepted.value(QLatin1String("result")).toArray().at(0).toString(), u"0"_s);
}

void SessionGateTest::checksOfAnotherPasswordLeaveHisLogins()
{
    // A clerk guesses the administrator's password through the discount authorisation's check: his guesses wait
    // their turn, while the administrator's own logins do not.
    auto guesser = m_server->login(20, u"pw20"_s);
    QVERIFY(guesser);
    guesser->setTimeout(30000);
    for (int guess = 1; guess <= 5; ++guess) {
        QCOMPARE(guesser->callArray(u"XT_CheckPWD"_s, args({ u"1"_s, u"guess%1"_s.arg(guess) })),
            (QStringList { QString(), u"0"_s }));
    }
    // The next check of the administrator's password waits 4 s; his login meanwhile is answered at once.
    guesser->sendRaw(Wire::encodeFrame(
        Wire::request(3, QLatin1String(Wire::methodPrefix) + u"XT_CheckPWD"_s, args({ u"1"_s, u"admin"_s }))));
    const QString failure = administratorServed(*m_server, 3000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    guesser->setTimeout(100);
    QVERIFY_THROWS_EXCEPTION(RemoteError, guesser->readReply());
    guesser->setTimeout(30000);
    QCOMPARE(guesser->readReply().value(QLatin1String("result")).toArray(), QJsonArray({ QString(), u"1"_s }));
}

VELTRA_TEST_CLASS(SessionGateTest)
#include "tst_sessiongate.moc"
