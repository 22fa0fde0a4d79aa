/*
 * Stands in for a phone network by keeping messages in memory, and lets another process steer it
 * over a local socket. send() and collect() serve the server's side, while SmsSimulatorControl
 * turns each command line into a call of sent(), failNextSend() or deliver(). Both sides may run
 * on different threads, so the gateway's lists and its failure flag are touched only under its
 * mutex.
 */
#include "SimulatedSmsGateway.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutexLocker>

#include <utility>

using namespace Qt::Literals::StringLiterals;

QString SimulatedSmsGateway::device() const
{
    return u"sim"_s;
}

bool SimulatedSmsGateway::send(const SmsMessage &message)
{
    const QMutexLocker locker(&m_mutex);
    // Reading the flag also clears it, so one request fails exactly one send; the refused message
    // does not appear in sent().
    if (std::exchange(m_failNext, false))
        return false;
    m_sent.append(message);
    return true;
}

QList<SmsMessage> SimulatedSmsGateway::collect()
{
    const QMutexLocker locker(&m_mutex);
    // Empties the list in the same step, so that a message is handed over once.
    return std::exchange(m_received, {});
}

QList<SmsMessage> SimulatedSmsGateway::sent() const
{
    const QMutexLocker locker(&m_mutex);
    return m_sent;
}

void SimulatedSmsGateway::failNextSend()
{
    const QMutexLocker locker(&m_mutex);
    m_failNext = true;
}

void SimulatedSmsGateway::deliver(const QString &mobile, const QString &content)
{
    const QMutexLocker locker(&m_mutex);
    m_received.append({ mobile, content, QDateTime::currentDateTime() });
}

namespace {
// A line longer than this is no command: the connection is closed.
constexpr qint64 longestCommand = 64 * 1024;
}

SmsSimulatorControl::SmsSimulatorControl(SimulatedSmsGateway &gateway, const QString &socketPath)
    : m_gateway(gateway), m_server(new QLocalServer)
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a process that ended abruptly would make listen() fail on Unix. The
    // access option above has to be set before listen() to take effect.
    QLocalServer::removeServer(socketPath);
    m_server->listen(socketPath);
    QObject::connect(m_server, &QLocalServer::newConnection, m_server, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // An unfinished line stays in the buffer until more data arrives. What remains
                // after this loop is thus a part of one line, and the length check below applies
                // to that alone.
                while (socket->canReadLine())
                    socket->write(answer(socket->readLine().trimmed()) + '\n');
                if (socket->bytesAvailable() > longestCommand)
                    socket->abort();
            });
        }
    });
}

SmsSimulatorControl::~SmsSimulatorControl()
{
    // The accepted sockets are children of the server and go with it, and so do the handlers that
    // use this object.
    delete m_server;
}

bool SmsSimulatorControl::isListening() const
{
    return m_server->isListening();
}

QByteArray SmsSimulatorControl::answer(const QByteArray &line)
{
    // Text that is not a JSON object gives an empty one, whose empty command ends in the
    // {"ok":false} branch.
    const QJsonObject request = QJsonDocument::fromJson(line).object();
    const QString command = request.value(u"command"_s).toString();
    if (command == u"sent"_s) {
        QJsonArray list;
        for (const SmsMessage &message : m_gateway.sent())
            list.append(QJsonObject { { u"mobile"_s, message.mobile }, { u"content"_s, message.content } });
        return QJsonDocument(list).toJson(QJsonDocument::Compact);
    }
    bool ok = true;
    if (command == u"fail"_s)
        m_gateway.failNextSend();
    else if (command == u"receive"_s && request.value(u"mobile"_s).isString() && request.value(u"content"_s).isString())
        m_gateway.deliver(request.value(u"mobile"_s).toString(), request.value(u"content"_s).toString());
    else
        ok = false;
    return QJsonDocument(QJsonObject { { u"ok"_s, ok } }).toJson(QJsonDocument::Compact);
}
