// The connected-client count of the listener, with the server running in this process.

#include "RemoteConnection.h"
#include "RemoteServer.h"
#include "ServerState.h"
#include "TestRegistry.h"

#include <QTest>
#include <QThread>

class ClientCountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countFollowsConnections();
};

void ClientCountTest::countFollowsConnections()
{
    // The listener needs an event loop of its own while this thread blocks in its calls.
    QThread serverThread;
    auto *server = new RemoteServer;
    server->moveToThread(&serverThread);
    connect(&serverThread, &QThread::finished, server, &QObject::deleteLater);
    serverThread.start();
    quint16 port = 0;
    QMetaObject::invokeMethod(
        server,
        [server, &port] {
            server->start(0);
            port = server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(port != 0);
    const int before = ServerState::instance().clientCount();

    {
        RemoteConnection first;
        RemoteConnection second;
        QVERIFY(first.connectToServer(QStringLiteral("127.0.0.1"), port));
        QVERIFY(second.connectToServer(QStringLiteral("127.0.0.1"), port));
        QCOMPARE(first.call(QStringLiteral("EchoString"), { QStringLiteral("a") }).toString(), QStringLiteral("a"));
        QCOMPARE(second.call(QStringLiteral("EchoString"), { QStringLiteral("b") }).toString(), QStringLiteral("b"));
        QCOMPARE(ServerState::instance().clientCount(), before + 2);
        first.disconnectFromServer();
        QTRY_COMPARE(ServerState::instance().clientCount(), before + 1);
    }
    QTRY_COMPARE(ServerState::instance().clientCount(), before);
    // Closing more often than opening never drives the count below zero.
    ServerState::instance().updateClientCount(-1 - ServerState::instance().clientCount());
    QCOMPARE(ServerState::instance().clientCount(), 0);

    QMetaObject::invokeMethod(
        server, [server] { server->stop(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
}

VELTRA_TEST_CLASS(ClientCountTest)
#include "tst_clientcount.moc"
