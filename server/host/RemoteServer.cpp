#include "RemoteServer.h"

#include "ClientConnection.h"
#include "ServerState.h"

RemoteServer::RemoteServer(QObject *parent) : QTcpServer(parent), m_maxFrameSize(Wire::defaultMaxFrameSize) { }

RemoteServer::~RemoteServer()
{
    stop();
}

bool RemoteServer::start(quint16 port, QString *error)
{
    if (!listen(QHostAddress::Any, port)) {
        if (error)
            *error = errorString();
        return false;
    }
    ServerState::instance().setServiceRunning(true);
    return true;
}

void RemoteServer::stop()
{
    close();
    ServerState::instance().setServiceRunning(false);
    for (const QPointer<QThread> &thread : std::as_const(m_threads)) {
        if (thread) {
            thread->quit();
            thread->wait();
        }
    }
    m_threads.clear();
}

int RemoteServer::clientCount() const
{
    return ServerState::instance().clientCount();
}

void RemoteServer::incomingConnection(qintptr socketDescriptor)
{
    auto *thread = new QThread;
    auto *connection = new ClientConnection(socketDescriptor, m_maxFrameSize);
    connection->moveToThread(thread);
    connect(thread, &QThread::started, connection, &ClientConnection::start);
    connect(connection, &ClientConnection::opened, this, [this] { Q_EMIT clientCountChanged(clientCount()); });
    connect(connection, &ClientConnection::finished, this, [this] { Q_EMIT clientCountChanged(clientCount()); });
    connect(connection, &ClientConnection::finished, thread, &QThread::quit);
    // A thread stopped by the server's shutdown still closes its connection on its own thread.
    connect(
        thread, &QThread::finished, connection,
        [connection] {
            connection->shutdown();
            delete connection;
        },
        Qt::DirectConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.removeIf([](const QPointer<QThread> &t) { return t.isNull(); });
    m_threads.append(thread);
    thread->start();
}
