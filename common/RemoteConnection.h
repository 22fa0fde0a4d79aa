#pragma once

#include "DataSet.h"
#include "MessageError.h"
#include "WireProtocol.h"

#include <QJsonArray>
#include <QStringList>
#include <QTcpSocket>

// An error the server answered (the framework's error text) or a broken connection.
class RemoteError : public MessageError
{
public:
    explicit RemoteError(QString message, bool connectionLost = false)
        : MessageError(std::move(message)), m_connectionLost(connectionLost)
    {
    }
    bool connectionLost() const { return m_connectionLost; }

private:
    bool m_connectionLost;
};

// The client side of the transport: one TCP connection to the server, blocking calls in order.
// A method name without a dot is sent as "TServerMethods1.<name>".
class RemoteConnection
{
public:
    RemoteConnection() = default;
    RemoteConnection(const RemoteConnection &) = delete;
    RemoteConnection &operator=(const RemoteConnection &) = delete;

    bool connectToServer(const QString &host, quint16 port, int timeoutMs = 10000, QString *error = nullptr);
    void disconnectFromServer();
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // What the socket last failed with (a refused connection, a closed or reset one, ...).
    QAbstractSocket::SocketError socketError() const { return m_socket.error(); }

    // `requestKey`: the key of a save, by which the client may ask later whether it was stored (XT_SaveOutcome).
    QJsonValue call(const QString &method, const QJsonArray &params = {}, const QString &requestKey = {});
    // A call in two halves, for a caller that keeps several requests in flight: send() gives the request's id,
    // receive() waits for the answer to it. The server answers in the order it was sent: answers are received in
    // that order too.
    qint64 send(const QString &method, const QJsonArray &params = {}, const QString &requestKey = {});
    QJsonValue receive(qint64 id);
    QStringList callArray(const QString &method, const QJsonArray &params = {});
    DataSet callDataSet(const QString &method, const QJsonArray &params = {});
    // Rows of the session's primed query, through the provider "MyDSP".
    DataSet fetchProvider();

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // Sends raw bytes; for tests of the server's handling of broken input.
    void sendRaw(const QByteArray &bytes);
    // Waits for one reply frame; for tests that sent raw bytes.
    QJsonObject readReply();

private:
    QTcpSocket m_socket;
    Wire::FrameReader m_reader;
    qint64 m_nextId = 1;
    int m_timeoutMs = 600000;
};
