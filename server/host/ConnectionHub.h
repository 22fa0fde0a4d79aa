#pragma once

#include "ServerSettings.h"

#include <QHash>
#include <QList>
#include <QSocketNotifier>
#include <QTcpServer>

#include <chrono>
#include <memory>

class ClientConnection;
class DirectReply;
class ReadAhead;
class QTimer;
class TServerMethods1;
class WorkerPool;

// The listener and every client connection, on the network thread, which does the framing only:
// requests run on the worker pool and their replies come back here to be written. It holds the
// limits a client can reach before and after the session gate: connections at once, anonymous
// connections (the oldest gives way to a new one), the time an anonymous connection, an idle logged-in one and a
// partial frame may wait, the logged-in connections of an operator and of an address, the places kept for
// administrators, and it pauses accepting while the process is out of descriptors.
class ConnectionHub : public QObject
{
    Q_OBJECT
public:
    ConnectionHub(const ServerSettings &settings, WorkerPool &workers);
    ~ConnectionHub() override;

    // On the network thread: starts listening and watching the time-outs.
    bool start(quint16 port);
    quint16 serverPort() const { return m_listener.serverPort(); }
    QString errorString() const { return m_listener.errorString(); }
    // Closes every connection, cancelling the requests that run.
    void closeAll();
    qint64 maxFrameBytes() const { return m_settings.maxFrameBytes; }

    // Called by the connections.
    // A request of a connection not yet past the gate goes first: it is cheap, and the sooner it
    // passes, the less a burst of new clients pushes each other out as anonymous connections.
    // So does a request of a connection no operator is logged in on (the login's), with a worker kept for it; the
    // requests of one operator other than an administrator take no more than his share of the workers.
    // The worker sends the reply itself through the connection's direct reply when it leaves the connection's state
    // (and operator) as it was. The payload is the request's only copy: the worker releases it once it has read it.
    // The connection's frames read behind it are the ones a request of a grouping method may take into its group.
    void post(const ClientConnection &connection, std::shared_ptr<TServerMethods1> session, QByteArray payload);
    void cancel(std::shared_ptr<TServerMethods1> session);
    void anonymityChanged(ClientConnection &connection);
    // Why an operator may not log in on `connection` now (his own logged-in connections, those of its address, or
    // every place but the administrators' taken); nothing when he may. Administrators are always let in.
    QString loginRefusal(const ClientConnection &connection, const QString &operatorKey, bool administrator) const;
    // The budget of bytes that requests in flight hold across connections (read in part, waiting or running): a
    // connection takes a large request's place before reading it and gives it back with the answer. One that has to
    // wait is read on (ClientConnection::resumeReading) when bytes are given back.
    enum class Room { Granted, Wait, Never };
    Room reserve(quint64 connectionId, qint64 bytes);
    void releaseBytes(qint64 bytes);
    qint64 maxBytesInFlight() const { return m_settings.maxRequestBytesInFlight; }
    void forget(ClientConnection &connection);

Q_SIGNALS:
    void clientCountChanged(int count);

private:
    void acceptPending();
    void admit(int socketDescriptor);
    void closeExpired();
    // Closes the connections of `list` (oldest first) that have waited `limit`, then the oldest beyond `most`
    // whose first request does not still wait for a worker.
    void closeIdle(const QList<ClientConnection *> &list, std::chrono::seconds limit, qsizetype most,
        const QString &timeout, const QString &excess);
    static void refuse(int fd, const QString &message);

    const ServerSettings m_settings;
    WorkerPool &m_workers;
    // Cancels the requests of closed connections (PQcancel waits for the database server: never on the network
    // thread). A thread of its own, started with the hub: a thread started later may find no descriptor free.
    std::unique_ptr<WorkerPool> m_cancels;
    // Listens only; the connections are accepted by acceptPending() (see there).
    QTcpServer m_listener;
    QSocketNotifier *m_acceptNotifier = nullptr;
    QHash<quint64, ClientConnection *> m_connections;
    // Oldest first: connections not yet past the gate, and those past it that no operator has logged in on.
    QList<ClientConnection *> m_anonymous;
    QList<ClientConnection *> m_awaitingLogin;
    quint64 m_lastId = 0;
    qint64 m_bytesInFlight = 0;
    QList<quint64> m_waitingForRoom;
    QTimer *m_sweep = nullptr;
    QTimer *m_resumeAccepting = nullptr;
    bool m_acceptFailing = false;
};
