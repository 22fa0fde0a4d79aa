#include "ClientConnection.h"

#include "RequestArray.h"
#include "ServerMethods.h"
#include "ServerState.h"

#include <QJsonDocument>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {
// Idle time before the first keep-alive probe and the time between probes, in seconds.
constexpr int keepAliveIdle = 5;
constexpr int keepAliveInterval = 3;

void enableKeepAlive(QTcpSocket *socket)
{
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int fd = int(socket->socketDescriptor());
    if (fd < 0)
        return;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &keepAliveIdle, sizeof keepAliveIdle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &keepAliveInterval, sizeof keepAliveInterval);
}
}

ClientConnection::ClientConnection(qintptr socketDescriptor, qint64 maxFrameSize)
    : m_descriptor(socketDescriptor), m_reader(maxFrameSize)
{
}

ClientConnection::~ClientConnection() = default;

void ClientConnection::start()
{
    m_socket = new QTcpSocket(this);
    if (!m_socket->setSocketDescriptor(m_descriptor)) {
        m_closing = true;
        Q_EMIT finished();
        return;
    }
    enableKeepAlive(m_socket);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    ServerState::instance().updateClientCount(+1);
    Q_EMIT opened();
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientConnection::closeConnection);
    if (m_socket->bytesAvailable() > 0)
        onReadyRead();
}

void ClientConnection::shutdown()
{
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    closeConnection();
}

void ClientConnection::closeConnection()
{
    if (m_closing)
        return;
    m_closing = true;
    // The session and its database connections belong to this thread: free them here.
    m_session.reset();
    if (m_socket && m_socket->socketDescriptor() != -1 && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->disconnectFromHost();
    ServerState::instance().updateClientCount(-1);
    Q_EMIT finished();
}

void ClientConnection::onReadyRead()
{
    if (m_closing)
        return;
    m_reader.append(m_socket->readAll());
    while (!m_closing) {
        std::optional<QByteArray> payload = m_reader.next();
        if (m_reader.tooLarge()) {
            sendAndClose(
                Wire::errorReply(0, QStringLiteral("请求数据超过 %1 字节的上限").arg(m_reader.maxFrameSize())));
            return;
        }
        if (!payload)
            break;
        handleFrame(*payload);
    }
}

void ClientConnection::handleFrame(const QByteArray &payload)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        sendAndClose(Wire::errorReply(0, QStringLiteral("请求不是有效的 JSON：%1").arg(parseError.errorString())));
        return;
    }
    if (!document.isObject()) {
        sendAndClose(Wire::errorReply(0, QStringLiteral("请求格式错误：应为对象")));
        return;
    }
    const QJsonObject request = document.object();
    const QJsonValue idValue = request.value(QLatin1String("id"));
    const QJsonValue methodValue = request.value(QLatin1String("method"));
    const QJsonValue paramsValue = request.value(QLatin1String("params"));
    const qint64 id = idValue.isDouble() ? idValue.toInteger() : 0;
    if (!idValue.isDouble() || !methodValue.isString() || !(paramsValue.isArray() || paramsValue.isUndefined())) {
        sendAndClose(Wire::errorReply(id, QStringLiteral("请求格式错误：缺少 id、method 或 params")));
        return;
    }
    if (!m_session)
        m_session = std::make_unique<TServerMethods1>(ServerState::instance());
    const QString method = methodValue.toString();
    try {
        if (method == QLatin1String(Wire::providerName)) {
            send(Wire::resultReply(id, m_session->providerRows()));
            return;
        }
        const QString prefix = QLatin1String(Wire::methodPrefix);
        if (!method.startsWith(prefix))
            throw RequestError(QStringLiteral("方法 %1 不存在").arg(method.left(100)));
        send(Wire::resultReply(id, m_session->invoke(method.mid(prefix.size()), paramsValue.toArray())));
    } catch (const std::exception &e) {
        // A request that cannot be read, and anything else that escapes a method's own handling,
        // ends this call with the framework's error.
        send(Wire::errorReply(id, QString::fromUtf8(e.what())));
    }
}

void ClientConnection::send(const QJsonObject &reply)
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(Wire::encodeFrame(reply));
}

void ClientConnection::sendAndClose(const QJsonObject &reply)
{
    send(reply);
    if (m_socket)
        m_socket->flush();
    closeConnection();
}
