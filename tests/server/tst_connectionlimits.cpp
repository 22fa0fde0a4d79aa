// The limits a client reaches on the transport, before and after the session gate, through a real
// veltrahub process: connections at once, anonymous connections, frame sizes, idle and stalled
// connections and a process out of descriptors. After every hostile case a new login and query work.

#include "HostileClientSupport.h"
#include "TestRegistry.h"
#include "WireProtocol.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include <sys/resource.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace HostileClientSupport;

namespace {
constexpr int maxConnections = 6;
constexpr int maxAnonymous = 3;
constexpr int maxAwaitingLogin = 4;
constexpr qint64 maxFrameBytes = 256 * 1024;

bool raiseOwnOpenFileLimit(rlim_t wanted)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_max < wanted)
        return false;
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}
}

class ConnectionLimitsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void idleFloodLeavesRoomForALogin();
    void connectionsOverTheLimit_data();
    void connectionsOverTheLimit();
    void burstWaitingForABusyServerIsKept();
    void frameSizes_data();
    void frameSizes();
    void stalledConnections_data();
    void stalledConnections();
    void outOfDescriptors();
    void wrongClientPasswords_data();
    void wrongClientPasswords();
    void clientPasswordGuessesFromOneAddress();
    void requestBytesInFlight();

private:
    std::unique_ptr<ServerProcess> m_server;
};

void ConnectionLimitsTest::initTestCase()
{
    VELTRA_START_SERVER_WITH(m_server, ServerProcess::defaultProgram(),
        (QVariantMap { { u"MaxConnections"_s, maxConnections }, { u"MaxAnonymousConnections"_s, maxAnonymous },
            { u"AnonymousTimeout"_s, 1 }, { u"PartialRequestTimeout"_s, 2 },
            { u"MaxAwaitingLoginConnections"_s, maxAwaitingLogin }, { u"LoginTimeout"_s, 2 },
            { u"MaxRequestBytes"_s, maxFrameBytes } }));
}

void ConnectionLimitsTest::cleanupTestCase()
{
    m_server.reset();
}

void ConnectionLimitsTest::cleanup()
{
    if (!m_server)
        return;
    QString failure;
    QVERIFY2(loginAndQueryWork(*m_server, &failure), qPrintable(failure));
}

void ConnectionLimitsTest::idleFloodLeavesRoomForALogin()
{
    constexpr int flood = 2000;
    if (!raiseOwnOpenFileLimit(flood + 200))
        QSKIP("this process may not open enough descriptors");
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < flood; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(u"127.0.0.1"_s, m_server->port());
        QVERIFY2(socket->waitForConnected(10000), qPrintable(socket->errorString()));
        idle.push_back(std::move(socket));
    }
    QString failure;
    QVERIFY2(loginAndQueryWork(*m_server, &failure), qPrintable(failure));
    // The first idle connections made way for the later ones.
    QTRY_COMPARE(idle.front()->state(), QAbstractSocket::UnconnectedState);
}

void ConnectionLimitsTest::connectionsOverTheLimit_data()
{
    QTest::addColumn<int>("loggedIn");
    QTest::addColumn<int>("gated");
    QTest::addColumn<int>("anonymous");
    // The text the connection that makes way is closed with (the oldest of the last kind opened); empty when the
    // new connection is refused instead.
    QTest::addColumn<QString>("closedWith");

    QTest::newRow("every place taken by logged-in sessions") << maxConnections << 0 << 0 << "";
    QTest::newRow("an anonymous connection makes way when all are taken") << maxConnections - 1 << 0 << 1 << "未验证";
    QTest::newRow("a connection awaiting its login makes way when all are taken")
        << maxConnections - 1 << 1 << 0 << "未登录";
    QTest::newRow("anonymous connections beyond their share") << 0 << 0 << maxAnonymous << "未验证";
    QTest::newRow("connections awaiting their login beyond their share") << 0 << maxAwaitingLogin + 1 << 0 << "未登录";
}

void ConnectionLimitsTest::connectionsOverTheLimit()
{
    QFETCH(int, loggedIn);
    QFETCH(int, gated);
    QFETCH(int, anonymous);
    QFETCH(QString, closedWith);

    std::vector<std::unique_ptr<RemoteConnection>> open;
    for (int i = 0; i < loggedIn; ++i) {
        open.push_back(m_server->login());
        QVERIFY(open.back());
    }
    for (int i = 0; i < gated + anonymous; ++i) {
        open.push_back(openAdmitted(*m_server, i < gated));
        QVERIFY(open.back());
    }
    auto extra = m_server->connect();
    QVERIFY(extra);
    if (closedWith.isEmpty()) {
        QVERIFY(closingError(*extra, 10000).contains(u"上限"_s));
    } else {
        QCOMPARE(extra->call(u"EchoString"_s, { u"in"_s }).toString(), u"in"_s);
        // The oldest connection of its kind was closed for it.
        const QString error = closingError(*open.at(loggedIn + (anonymous > 0 ? gated : 0)), 10000);
        QVERIFY2(error.contains(closedWith), qPrintable(error));
    }
    for (int i = 0; i < loggedIn; ++i)
        QCOMPARE(open.at(i)->call(u"EchoString"_s, { u"still"_s }).toString(), u"still"_s);
}

void ConnectionLimitsTest::burstWaitingForABusyServerIsKept()
{
    // Clients that arrive while every worker is busy wait for the answer to their first request; the server must
    // not take them for idle anonymous connections beyond their share (it checks that every second), however
    // many they are, and each passes the gate once it is answered. A client the gate refused is owed nothing
    // more: asking again does not keep it.
    constexpr int arriving = 4;
    constexpr int busyForSeconds = 3;
    std::unique_ptr<ServerProcess> busy;
    VELTRA_START_SERVER_WITH(busy, ServerProcess::defaultProgram(),
        (QVariantMap { { u"WorkerThreads"_s, 1 }, { u"MaxAnonymousConnections"_s, 1 }, { u"AnonymousTimeout"_s, 10 },
            { u"StatementTimeout"_s, busyForSeconds } }));
    fillCompanies(*busy);
    auto refused = busy->connect();
    QVERIFY(refused);
    QCOMPARE(refused->callArray(u"XT_CheckSrvState"_s, { u"wrong"_s }).value(1), u"0"_s);
    auto worker = busy->login();
    QVERIFY(worker);
    worker->sendRaw(Wire::encodeFrame(Wire::request(1, u"TServerMethods1.AA_GetRowsPages"_s,
        args({ u"2"_s, endlessJoin, u"a.companyid"_s, u"a.companyid"_s, u"1"_s, neverTrue }))));
    // The client waits for the count's answer, which its time limit ends: a sign the worker took it.
    QTest::qWait(300);

    refused->sendRaw(Wire::encodeFrame(Wire::request(9, u"TServerMethods1.XT_CheckSrvState"_s, { u"wrong"_s })));
    std::vector<std::unique_ptr<RemoteConnection>> burst;
    QElapsedTimer waited;
    waited.start();
    for (int i = 0; i < arriving; ++i) {
        burst.push_back(busy->connect());
        QVERIFY(burst.back());
        burst.back()->setTimeout((busyForSeconds + 10) * 1000);
        burst.back()->sendRaw(
            Wire::encodeFrame(Wire::request(i + 1, u"TServerMethods1.XT_CheckSrvState"_s, { QString() })));
    }
    for (const auto &client : burst) {
        const QJsonObject reply = client->readReply();
        QVERIFY2(!reply.contains(u"error"_s), qPrintable(reply.value(u"error"_s).toString()));
        QCOMPARE(reply.value(u"result"_s).toArray().at(1).toString(), u"1"_s);
    }
    // They waited through sweeps for the busy worker, which closed the refused client.
    QVERIFY(waited.elapsed() >= 1500);
    QVERIFY(closingError(*refused, 5000).contains(u"未验证"_s));
    for (const auto &client : burst)
        QCOMPARE(client->call(u"EchoString"_s, { u"past the gate"_s }).toString(), u"past the gate"_s);
}

void ConnectionLimitsTest::frameSizes_data()
{
    QTest::addColumn<bool>("passGate");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("served");

    QTest::newRow("64 MiB announced before the gate") << false << 64LL * 1024 * 1024 << false;
    QTest::newRow("just over 64 KiB before the gate") << false << qint64(Wire::anonymousMaxFrameSize + 1) << false;
    QTest::newRow("60 KiB before the gate") << false << 60LL * 1024 << true;
    QTest::newRow("200 KiB after the gate") << true << 200LL * 1024 << true;
    QTest::newRow("over the configured limit after the gate") << true << maxFrameBytes + 1 << false;
    QTest::newRow("64 MiB announced after the gate") << true << 64LL * 1024 * 1024 << false;
}

void ConnectionLimitsTest::frameSizes()
{
    QFETCH(bool, passGate);
    QFETCH(qint64, size);
    QFETCH(bool, served);

    auto connection = openAdmitted(*m_server, passGate);
    QVERIFY(connection);
    if (served) {
        // An echo whose request frame is about this size.
        const QString text(size - 100, u'x');
        QCOMPARE(connection->call(u"EchoString"_s, { text }).toString(), text);
        return;
    }
    // The refusal comes with the header, before the body it announces has arrived.
    connection->sendRaw(frameHeader(quint32(size)) + QByteArray(4096, '{'));
    QVERIFY(closingError(*connection, 10000).contains(u"上限"_s));
}

void ConnectionLimitsTest::stalledConnections_data()
{
    QTest::addColumn<int>("stage"); // 0 anonymous, 1 past the gate, 2 logged in
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("closedWith");

    const QByteArray echo = Wire::encodeFrame(Wire::request(1, u"TServerMethods1.EchoString"_s, { u"slow"_s }));
    QTest::newRow("idle before the gate") << 0 << QByteArray() << "验证";
    QTest::newRow("request sent slowly before the gate") << 0 << echo.left(echo.size() / 2) << "验证";
    QTest::newRow("partial request after the gate") << 2 << echo.left(echo.size() / 2) << "未收全";
    QTest::newRow("partial header after the gate") << 2 << echo.left(2) << "未收全";
    QTest::newRow("idle after the gate without a login") << 1 << QByteArray() << "未登录";
    QTest::newRow("idle after a login stays open") << 2 << QByteArray() << "";
}

void ConnectionLimitsTest::stalledConnections()
{
    QFETCH(int, stage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, closedWith);

    auto connection = stage == 2 ? m_server->login() : openAdmitted(*m_server, stage == 1);
    QVERIFY(connection);
    if (!bytes.isEmpty())
        connection->sendRaw(bytes);
    if (closedWith.isEmpty()) {
        // Longer than every time-out.
        QTest::qWait(3000);
        QCOMPARE(connection->call(u"EchoString"_s, { u"awake"_s }).toString(), u"awake"_s);
        return;
    }
    const QString error = closingError(*connection, 15000);
    QVERIFY2(error.contains(closedWith), qPrintable(error));
}

void ConnectionLimitsTest::outOfDescriptors()
{
    // A server that runs out of descriptors neither dies nor spins; it accepts again once some
    // are free.
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    ServerProcess starved;
    starved.setServerSettings(
        { { u"WorkerThreads"_s, 1 }, { u"MaxAnonymousConnections"_s, 1000 }, { u"AnonymousTimeout"_s, 600 } });
    starved.setOpenFileLimit(64);
    QString error;
    QVERIFY2(starved.start(ServerProcess::defaultProgram(), &error), qPrintable(error));

    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 100; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(u"127.0.0.1"_s, starved.port());
        // Once the server stops accepting and its listen queue is full, the system lets no more in.
        if (!socket->waitForConnected(3000))
            break;
        idle.push_back(std::move(socket));
    }
    // The server says once that it stopped accepting.
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += starved.process().readAllStandardError()).contains("暂停接受新连接"), 10000);
    const double cpuBefore = starved.cpuTimeMs();
    QTest::qWait(2000);
    const double cpuUsed = starved.cpuTimeMs() - cpuBefore;
    QVERIFY(cpuBefore >= 0);
    QVERIFY2(
        cpuUsed < 1000, qPrintable(QStringLiteral("%1 ms of CPU time while waiting for descriptors").arg(cpuUsed)));
    QVERIFY2(starved.process().state() == QProcess::Running,
        qPrintable(QStringLiteral("the server ended (exit code %1): %2")
                       .arg(starved.process().exitCode())
                       .arg(QString::fromUtf8(said + starved.process().readAllStandardError()).right(2000))));

    idle.clear();
    QString failure;
    QVERIFY2(loginAndQueryWork(starved, &failure), qPrintable(failure));
}

void ConnectionLimitsTest::wrongClientPasswords_data()
{
    QTest::addColumn<int>("wrong");
    QTest::addColumn<bool>("thenRight");
    QTest::addColumn<bool>("closed");

    QTest::newRow("four wrong guesses, then the right password") << 4 << true << false;
    QTest::newRow("five wrong guesses close the connection") << 5 << false << true;
}

void ConnectionLimitsTest::wrongClientPasswords()
{
    QFETCH(int, wrong);
    QFETCH(bool, thenRight);
    QFETCH(bool, closed);

    // A server whose anonymous connections wait long enough for every guess.
    std::unique_ptr<ServerProcess> guarded;
    VELTRA_START_SERVER_WITH(guarded, ServerProcess::defaultProgram(), (QVariantMap { { u"AnonymousTimeout"_s, 30 } }));
    auto guesser = guarded->connect();
    QVERIFY(guesser);
    guesser->setTimeout(20000);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < wrong; ++i)
        QCOMPARE(guesser->callArray(u"XT_CheckSrvState"_s, { u"guess%1"_s.arg(i) }).value(1), u"0"_s);
    // Each wrong guess made the next one wait: 250 ms, then twice as long each time.
    const qint64 waited = timer.elapsed();
    QVERIFY2(waited >= 250 + 500 + 1000, qPrintable(QString::number(waited)));
    if (thenRight) {
        QCOMPARE(guesser->callArray(u"XT_CheckSrvState"_s, { QString() }).value(1), u"1"_s);
        QVERIFY(timer.elapsed() >= 250 + 500 + 1000 + 2000);
    }
    bool lost = false;
    try {
        guesser->call(u"EchoString"_s, { u"after"_s });
    } catch (const RemoteError &e) {
        lost = e.connectionLost();
    }
    QCOMPARE(lost, closed);
    // Another client is not slowed by the guesser.
    QString failure;
    QVERIFY2(loginAndQueryWork(*guarded, &failure), qPrintable(failure));
}

void ConnectionLimitsTest::clientPasswordGuessesFromOneAddress()
{
    // A guesser who opens a new connection for every guess is slowed down all the same: beyond as many wrong guesses
    // as close one connection, each wrong guess from his address makes the next wait 250 ms, then twice as long
    // each time. The administrator at the same address still gets in.
    std::unique_ptr<ServerProcess> guarded;
    VELTRA_START_SERVER_WITH(guarded, ServerProcess::defaultProgram(), (QVariantMap { { u"AnonymousTimeout"_s, 30 } }));
    QElapsedTimer timer;
    timer.start();
    // Five wrong guesses close a connection; four more follow, the last three of them after their waits.
    for (int i = 0; i < 5 + 4; ++i) {
        auto guesser = guarded->connect();
        QVERIFY(guesser);
        guesser->setTimeout(20000);
        QCOMPARE(guesser->callArray(u"XT_CheckSrvState"_s, { u"guess%1"_s.arg(i) }).value(1), u"0"_s);
    }
    const qint64 waited = timer.elapsed();
    QVERIFY2(waited >= 250 + 500 + 1000, qPrintable(QString::number(waited)));
    const QString failure = administratorServed(*guarded, 10000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void ConnectionLimitsTest::requestBytesInFlight()
{
    constexpr qint64 budget = 600 * 1024;
    std::unique_ptr<ServerProcess> bounded;
    VELTRA_START_SERVER_WITH(bounded, ServerProcess::defaultProgram(),
        (QVariantMap { { u"MaxRequestBytes"_s, 1024 * 1024 }, { u"MaxRequestBytesInFlight"_s, budget } }));

    // A request larger than the whole budget is refused at its header.
    auto large = openAdmitted(*bounded, true);
    QVERIFY(large);
    large->sendRaw(frameHeader(800 * 1024) + QByteArray(4096, '{'));
    const QString refusal = closingError(*large, 10000);
    QVERIFY2(refusal.contains(u"同时处理"_s), qPrintable(refusal));

    // Two requests that do not fit together: the second waits, unread, until the first is answered.
    const QString text(400 * 1024, u'y');
    const QByteArray frame = Wire::encodeFrame(Wire::request(1, u"TServerMethods1.EchoString"_s, { text }));
    auto first = openAdmitted(*bounded, true);
    auto second = openAdmitted(*bounded, true);
    QVERIFY(first && second);
    first->sendRaw(frame.left(100 * 1024));
    QTest::qWait(300);
    second->sendRaw(frame);
    second->setTimeout(1000);
    QVERIFY_THROWS_EXCEPTION(RemoteError, second->readReply());
    first->sendRaw(frame.mid(100 * 1024));
    QCOMPARE(first->readReply().value(u"result"_s).toString(), text);
    second->setTimeout(10000);
    QCOMPARE(second->readReply().value(u"result"_s).toString(), text);
}

VELTRA_TEST_CLASS(ConnectionLimitsTest)
#include "tst_connectionlimits.moc"
