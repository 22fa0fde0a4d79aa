#pragma once

#include "RemoteServer.h"

#include <QObject>

// The remote-method service as the main window drives it: started on the port last set and
// stopped again, its state and the number of connected clients. The signals arrive on the thread
// that owns this object, whatever thread the connections come and go on.
class ServiceControl : public QObject
{
    Q_OBJECT
public:
    explicit ServiceControl(const ServerSettings &settings, QObject *parent = nullptr);

    int port() const { return m_port; }
    // Taken by the next start.
    void setPort(int port) { m_port = port; }
    bool isRunning() const { return m_running; }
    // False, with the reason, when the port cannot be listened on; the service stays stopped.
    bool start(QString *error);
    // Closes every connection.
    void stop();
    int clientCount() const;

Q_SIGNALS:
    void runningChanged(bool running);
    void clientCountChanged(int count);

private:
    RemoteServer m_server;
    int m_port = 8003;
    bool m_running = false;
};
