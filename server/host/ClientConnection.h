#pragma once

#include "WireProtocol.h"

#include <QObject>
#include <QTcpSocket>

#include <memory>

class TServerMethods1;

// One client connection, living on its own thread: reads frames, runs each request on the
// session object in order and writes the reply. A frame over the size limit, bad JSON or a
// message of the wrong shape gets an error reply and closes this connection only.
class ClientConnection : public QObject
{
    Q_OBJECT
public:
    ClientConnection(qintptr socketDescriptor, qint64 maxFrameSize);
    ~ClientConnection() override;

public Q_SLOTS:
    void start();
    void shutdown();

Q_SIGNALS:
    void opened();
    void finished();

private:
    void onReadyRead();
    void handleFrame(const QByteArray &payload);
    void sendAndClose(const QJsonObject &reply);
    void send(const QJsonObject &reply);
    void closeConnection();

    qintptr m_descriptor;
    QTcpSocket *m_socket = nullptr;
    Wire::FrameReader m_reader;
    std::unique_ptr<TServerMethods1> m_session;
    bool m_closing = false;
};
