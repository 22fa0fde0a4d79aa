// The connected-client count of the listener, with the server running in this process.

#include "RemoteConnection.h"
#include "RemoteServer.h"
#include "ServerState.h"
#include "TestRegistry.h"

#include <QTest>
#include <QtEndian>

class ClientCountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countFollowsConnections();
};

void ClientCountTest::countFollowsConnections()
{
    // The listener runs on a network thread of its own while this thread blocks in its calls.
    RemoteServer server;
    QVERIFY(server.start(0));
    const quint16 port = server.serverPort();
    QVERIFY(port != 0);
    const int before = ServerState::instance().clientCount();

    {
        RemoteConnection first;
        RemoteConnection second;
        RemoteConnection silent;
        QVERIFY(first.connectToServer(QStringLiteral("127.0.0.1"), port));
        QVERIFY(second.connectToServer(QStringLiteral("127.0.0.1"), port));
        QCOMPARE(first.call(QStringLiteral("EchoString"), { QStringLiteral("a") }).toString(), QStringLiteral("a"));
        QCOMPARE(second.call(QStringLiteral("EchoString"), { QStringLiteral("b") }).toString(), QStringLiteral("b"));
        QCOMPARE(ServerState::instance().clientCount(), before + 2);
        // A connection counts from its opening, before its first request.
        QVERIFY(silent.connectToServer(QStringLiteral("127.0.0.1"), port));
        QTRY_COMPARE(ServerState::instance().clientCount(), before + 3);
        first.disconnectFromServer();
        QTRY_COMPARE(ServerState::instance().clientCount(), before + 2);
        // A connection the server closes (a frame over the limit) stops counting too.
        QByteArray oversized(4, Qt::Uninitialized);
        qToBigEndian<quint32>(quint32(Wire::defaultMaxFrameSize + 1), oversized.data());
        second.sendRaw(oversized);
        QVERIFY(second.readReply().contains(QLatin1String("error")));
        QTRY_COMPARE(ServerState::instance().clientCount(), before + 1);
    }
    QTRY_COMPARE(ServerState::instance().clientCount(), before);
    // Closing more often than opening never drives the count below zero.
    ServerState::instance().updateClientCount(-1 - ServerState::instance().clientCount());
    QCOMPARE(ServerState::instance().clientCount(), 0);

    // Stopping the server closes what is still open.
    RemoteConnection open;
    QVERIFY(open.connectToServer(QStringLiteral("127.0.0.1"), port));
    QTRY_COMPARE(ServerState::instance().clientCount(), 1);
    server.stop();
    QCOMPARE(ServerState::instance().clientCount(), 0);
}

VELTRA_TEST_CLASS(ClientCountTest)
#include "tst_clientcount.moc"
