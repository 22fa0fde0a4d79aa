/*
 * Sends JSON requests as frames over one blocking TCP socket and turns the replies into values,
 * data sets or a RemoteError. send() numbers and writes a request; receive() takes the next frame
 * in line, and the id only checks that it is the expected one. m_reader keeps bytes that arrived
 * beyond the current reply, so requests in flight must be answered for in the order they were
 * sent. Errors that leave the stream unusable or out of step carry connectionLost.
 */
#include "RemoteConnection.h"

#include "DataSetText.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

bool RemoteConnection::connectToServer(const QString &host, quint16 port, int timeoutMs, QString *error)
{
    m_socket.abort();
    // A fresh reader drops any half-received frame of the former connection, which would otherwise
    // be joined to the first bytes of the new one.
    m_reader = Wire::FrameReader();
    m_socket.connectToHost(host, port);
    if (!m_socket.waitForConnected(timeoutMs)) {
        if (error)
            *error = m_socket.errorString();
        return false;
    }
    m_socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

void RemoteConnection::disconnectFromServer()
{
    m_socket.disconnectFromHost();
    // disconnectFromHost() first writes out pending data and may return while still closing, so up
    // to three seconds are allowed for it.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(3000);
}

void RemoteConnection::sendRaw(const QByteArray &bytes)
{
    if (!isConnected())
        throw RemoteError(QStringLiteral("与服务器的连接已断开"), true);
    m_socket.write(bytes);
    // One wait may write only part of the data, so the loop runs until the buffer is empty. The
    // timeout applies to each wait, not to the whole transfer.
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(m_timeoutMs))
            throw RemoteError(QStringLiteral("与服务器的连接已断开：%1").arg(m_socket.errorString()), true);
    }
}

namespace {
// The text of the next reply frame.
QByteArray readPayload(QTcpSocket &socket, Wire::FrameReader &reader, int timeoutMs)
{
    // One deadline covers the whole reply, however many pieces it arrives in.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Asked before the socket, because an earlier read may already have brought this reply in;
        // waiting first could then block for data that never comes.
        if (auto payload = reader.next())
            return std::move(*payload);
        if (reader.tooLarge())
            throw RemoteError(QStringLiteral("服务器的应答过大"), true);
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            const bool timedOut = socket.state() == QAbstractSocket::ConnectedState;
            // A timeout also counts as a lost connection: the late reply would still arrive ahead
            // of the next one and fail that request's id check.
            throw RemoteError(
                timedOut ? QStringLiteral("等待服务器应答超时") : QStringLiteral("与服务器的连接已断开"), true);
        }
        reader.append(socket.readAll());
    }
}

QJsonObject replyObject(QByteArray payload)
{
    QJsonParseError parseError;
    const QJsonDocument document = Wire::parseMessage(std::move(payload), &parseError);
    if (!document.isObject())
        throw RemoteError(QStringLiteral("服务器的应答无法读取"), true);
    return document.object();
}

// The result of the reply to `id` from its object, or the error it carries.
QJsonValue replyResult(const QJsonObject &reply, qint64 id)
{
    // Tested before the id, so an error reply that carries no matching id still reports the
    // server's own text. The connection stays usable after it.
    if (reply.contains(QLatin1String("error")))
        throw RemoteError(reply.value(QLatin1String("error")).toString());
    if (reply.value(QLatin1String("id")).toInteger() != id || !reply.contains(QLatin1String("result")))
        throw RemoteError(QStringLiteral("服务器的应答与请求不符"), true);
    return reply.value(QLatin1String("result"));
}

// The data set of a result reply to `id` written as the server writes one, read from the frame's text; nothing for
// any other reply.
std::optional<DataSet> resultSetOf(const QByteArray &payload, qint64 id)
{
    // Matches the exact bytes of a result reply, sparing large row sets the detour through a JSON
    // document. For id 7 the head is 17 bytes long; the slice drops those and the closing brace.
    // Other spacing or key order simply takes the JSON path.
    const QByteArray head = "{\"id\":" + QByteArray::number(id) + ",\"result\":";
    if (!payload.startsWith(head) || !payload.endsWith('}'))
        return std::nullopt;
    return dataSetFromText(QByteArrayView(payload).sliced(head.size(), payload.size() - head.size() - 1));
}
}

QJsonObject RemoteConnection::readReply()
{
    return replyObject(readPayload(m_socket, m_reader, m_timeoutMs));
}

QJsonValue RemoteConnection::call(const QString &method, const QJsonArray &params, const QString &requestKey)
{
    return receive(send(method, params, requestKey));
}

qint64 RemoteConnection::send(const QString &method, const QJsonArray &params, const QString &requestKey)
{
    const QString fullName = method.contains(u'.') || method == QLatin1String(Wire::providerName)
        ? method
        : QLatin1String(Wire::methodPrefix) + method;
    // The number is used up even if sending fails, and goes on counting after a reconnect.
    const qint64 id = m_nextId++;
    sendRaw(Wire::encodeFrame(Wire::request(id, fullName, params, requestKey)));
    return id;
}

QJsonValue RemoteConnection::receive(qint64 id)
{
    return replyResult(readReply(), id);
}

QStringList RemoteConnection::callArray(const QString &method, const QJsonArray &params)
{
    const QJsonValue result = call(method, params);
    if (!result.isArray())
        throw RemoteError(QStringLiteral("服务器的应答不是数组"));
    QStringList elements;
    // An element that is not a string becomes an empty text, so positions are kept.
    for (const QJsonValue &value : result.toArray())
        elements.append(value.toString());
    return elements;
}

// Doesn't use call(), because the fast path needs the frame's raw text. The payload is moved into
// the JSON parser only after that path has declined it.
DataSet RemoteConnection::callDataSet(const QString &method, const QJsonArray &params)
{
    const qint64 id = send(method, params);
    QByteArray payload = readPayload(m_socket, m_reader, m_timeoutMs);
    if (std::optional<DataSet> rows = resultSetOf(payload, id))
        return std::move(*rows);
    const QJsonValue result = replyResult(replyObject(std::move(payload)), id);
    QString error;
    DataSet dataSet = DataSet::fromJson(result.toObject(), &error);
    if (!error.isEmpty())
        throw RemoteError(error);
    return dataSet;
}

DataSet RemoteConnection::fetchProvider()
{
    return callDataSet(QLatin1String(Wire::providerName));
}
