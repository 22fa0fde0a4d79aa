#include "ServiceControl.h"

#include "ServerState.h"

ServiceControl::ServiceControl(const ServerSettings &settings, QObject *parent) : QObject(parent)
{
    m_server.setSettings(settings);
    // The signal was queued from the network thread: the count it carries may be older than the one now.
    connect(&m_server, &RemoteServer::clientCountChanged, this,
        [this] { Q_EMIT clientCountChanged(ServerState::instance().clientCount()); });
}

bool ServiceControl::start(QString *error)
{
    if (m_running)
        return true;
    if (!m_server.start(quint16(m_port), error))
        return false;
    m_running = true;
    Q_EMIT runningChanged(true);
    return true;
}

void ServiceControl::stop()
{
    if (!m_running)
        return;
    m_server.stop();
    m_running = false;
    Q_EMIT runningChanged(false);
    Q_EMIT clientCountChanged(ServerState::instance().clientCount());
}

int ServiceControl::clientCount() const
{
    return ServerState::instance().clientCount();
}
