/*
 * Starts and stops the service as a unit: a worker pool, and a hub that lives on the network
 * thread and uses it. Once the hub has moved there, calls into it are posted to its thread and
 * waited for. start() first stops a service that is still running.
 */
#include "RemoteServer.h"

#include "ConnectionHub.h"
#include "ServerState.h"
#include "WorkerPool.h"

RemoteServer::RemoteServer(QObject *parent) : QObject(parent)
{
    m_networkThread.setObjectName(QStringLiteral("veltra-network"));
}

RemoteServer::~RemoteServer()
{
    stop();
}

bool RemoteServer::start(quint16 port, QString *error)
{
    stop();
    m_workers = std::make_unique<WorkerPool>(m_settings.workerThreads, m_settings.workersPerOperator);
    m_hub = new ConnectionHub(m_settings, *m_workers);
    connect(m_hub, &ConnectionHub::clientCountChanged, this, &RemoteServer::clientCountChanged);
    m_hub->moveToThread(&m_networkThread);
    m_networkThread.start();
    bool listening = false;
    // The call has to block: the lambda writes to a local flag and to the caller's string.
    QMetaObject::invokeMethod(
        m_hub,
        [this, port, &listening, error] {
            listening = m_hub->start(port);
            m_port = m_hub->serverPort();
            if (!listening && error)
                *error = m_hub->errorString();
        },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        stop();
        return false;
    }
    ServerState::instance().setServiceRunning(true);
    return true;
}

void RemoteServer::stop()
{
    if (!m_hub)
        return;
    ServerState::instance().setServiceRunning(false);
    QMetaObject::invokeMethod(
        m_hub, [this] { m_hub->closeAll(); }, Qt::BlockingQueuedConnection);
    // The workers end before the hub goes: none of them posts a reply to it afterwards.
    m_workers->stop();
    // The hub is deleted on its own thread while that event loop still runs; after quit() this
    // call would wait forever.
    QMetaObject::invokeMethod(
        m_hub, [this] { delete m_hub; }, Qt::BlockingQueuedConnection);
    m_hub = nullptr;
    m_workers.reset();
    m_networkThread.quit();
    m_networkThread.wait();
    m_port = 0;
}

int RemoteServer::clientCount() const
{
    return ServerState::instance().clientCount();
}
