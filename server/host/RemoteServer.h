#pragma once

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QThread>

// The listener of the remote methods. Every accepted connection gets a thread of its own, on
// which all its calls run in order against its own session object.
class RemoteServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit RemoteServer(QObject *parent = nullptr);
    ~RemoteServer() override;

    bool start(quint16 port, QString *error = nullptr);
    // Stops listening and closes every connection; waits for their threads.
    void stop();
    void setMaxFrameSize(qint64 bytes) { m_maxFrameSize = bytes; }
    int clientCount() const;

Q_SIGNALS:
    void clientCountChanged(int count);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    qint64 m_maxFrameSize;
    QList<QPointer<QThread>> m_threads;
};
