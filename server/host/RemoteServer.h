#pragma once

#include "ServerSettings.h"

#include <QObject>
#include <QThread>

#include <memory>

class ConnectionHub;
class WorkerPool;

// The remote-method service: a network thread that owns the listener and every client socket and
// does the framing only, and a fixed pool of worker threads that run the requests. A session's
// requests run one at a time in arrival order, not necessarily on the same worker.
class RemoteServer : public QObject
{
    Q_OBJECT
public:
    explicit RemoteServer(QObject *parent = nullptr);
    ~RemoteServer() override;

    // Limits, time-outs and worker threads; taken by the next start().
    void setSettings(const ServerSettings &settings) { m_settings = settings; }
    bool start(quint16 port, QString *error = nullptr);
    // Stops listening and closes every connection, cancelling running requests; waits for the workers.
    void stop();
    quint16 serverPort() const { return m_port; }
    int clientCount() const;

Q_SIGNALS:
    void clientCountChanged(int count);

private:
    ServerSettings m_settings;
    QThread m_networkThread;
    std::unique_ptr<WorkerPool> m_workers;
    ConnectionHub *m_hub = nullptr; // lives on the network thread
    quint16 m_port = 0;
};
