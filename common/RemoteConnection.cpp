#include "RemoteConnection.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

bool RemoteConnection::connectToServer(const QString &host, quint16 port, int timeoutMs, QString *error)
{
    m_socket.abort();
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
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.waitForDisconnected(3000);
}

void RemoteConnection::sendRaw(const QByteArray &bytes)
{
    if (!isConnected())
        throw RemoteError(QStringLiteral("与服务器的连接已断开"), true);
    m_socket.write(bytes);
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(m_timeoutMs))
            throw RemoteError(QStringLiteral("与服务器的连接已断开：%1").arg(m_socket.errorString()), true);
    }
}

QJsonObject RemoteConnection::readReply()
{
    QDeadlineTimer deadline(m_timeoutMs);
    for (;;) {
        if (auto payload = m_reader.next()) {
            QJsonParseError parseError;
            const QJsonDocument document = Wire::parseMessage(std::move(*payload), &parseError);
            if (!document.isObject())
                throw RemoteError(QStringLiteral("服务器的应答无法读取"), true);
            return document.object();
        }
        if (m_reader.tooLarge())
            throw RemoteError(QStringLiteral("服务器的应答过大"), true);
        if (m_socket.bytesAvailable() == 0
            && !m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            const bool timedOut = m_socket.state() == QAbstractSocket::ConnectedState;
            throw RemoteError(
                timedOut ? QStringLiteral("等待服务器应答超时") : QStringLiteral("与服务器的连接已断开"), true);
        }
        m_reader.append(m_socket.readAll());
    }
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
    const qint64 id = m_nextId++;
    sendRaw(Wire::encodeFrame(Wire::request(id, fullName, params, requestKey)));
    return id;
}

QJsonValue RemoteConnection::receive(qint64 id)
{
    const QJsonObject reply = readReply();
    if (reply.contains(QLatin1String("error")))
        throw RemoteError(reply.value(QLatin1String("error")).toString());
    if (reply.value(QLatin1String("id")).toInteger() != id || !reply.contains(QLatin1String("result")))
        throw RemoteError(QStringLiteral("服务器的应答与请求不符"), true);
    return reply.value(QLatin1String("result"));
}

QStringList RemoteConnection::callArray(const QString &method, const QJsonArray &params)
{
    const QJsonValue result = call(method, params);
    if (!result.isArray())
        throw RemoteError(QStringLiteral("服务器的应答不是数组"));
    QStringList elements;
    for (const QJsonValue &value : result.toArray())
        elements.append(value.toString());
    return elements;
}

DataSet RemoteConnection::callDataSet(const QString &method, const QJsonArray &params)
{
    const QJsonValue result = call(method, params);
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
