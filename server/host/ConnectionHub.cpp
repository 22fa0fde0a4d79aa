#include "ConnectionHub.h"

#include "ClientConnection.h"
#include "DirectReply.h"
#include "ErrorLog.h"
#include "Logging.h"
#include "ReadAhead.h"
#include "RequestRunner.h"
#include "ServerMethods.h"
#include "ServerState.h"
#include "WireProtocol.h"
#include "WorkerPool.h"

#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// A reply from this size on gives the heap's free pages back to the system once it is sent (see post()).
constexpr qsizetype largeReplyBytes = 4 * 1024 * 1024;

QString tooManyAnonymous()
{
    return u"未验证的连接过多，本连接已关闭"_s;
}

QString tooManyAwaitingLogin()
{
    return u"未登录的连接过多，本连接已关闭"_s;
}

QString connectionsFull(int most)
{
    return u"服务器连接数已达上限（%1），请稍后再试"_s.arg(most);
}

// How long accepting pauses when the process is out of descriptors, unless a connection closes first.
constexpr int acceptPauseMs = 100;
}

ConnectionHub::ConnectionHub(const ServerSettings &settings, WorkerPool &workers)
    : m_settings(settings),
      m_workers(workers),
      m_cancels(std::make_unique<WorkerPool>(1, 0, QStringLiteral("veltra-cancel"))),
      m_listener(this)
{
}

ConnectionHub::~ConnectionHub() = default;

bool ConnectionHub::start(quint16 port)
{
    // Desks that connect at the same moment (the morning's logins, a restart) wait in the system's queue until
    // accepted; Qt's default queue of 50 drops the rest, and each dropped client tries again only a second later.
    m_listener.setListenBacklogSize(std::max(m_settings.maxConnections, 128));
    if (!m_listener.listen(QHostAddress::Any, port))
        return false;
    // QTcpServer keeps the first error its socket ever had (usually "try again" at the end of a
    // burst) and reports every later failure as that one, so it goes on trying to accept when the
    // process is out of descriptors. Accepting is done here, with the system's error at hand.
    m_listener.pauseAccepting();
    m_acceptNotifier = new QSocketNotifier(m_listener.socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &ConnectionHub::acceptPending);
    m_resumeAccepting = new QTimer(this);
    m_resumeAccepting->setSingleShot(true);
    connect(m_resumeAccepting, &QTimer::timeout, m_acceptNotifier, [this] { m_acceptNotifier->setEnabled(true); });
    // Time-outs are checked a few times within the shortest of them.
    const int shortestMs = 1000
        * std::min({ m_settings.anonymousTimeoutSeconds, m_settings.partialFrameTimeoutSeconds,
            m_settings.loginTimeoutSeconds, m_settings.idleTimeoutSeconds });
    m_sweep = new QTimer(this);
    connect(m_sweep, &QTimer::timeout, this, &ConnectionHub::closeExpired);
    m_sweep->start(std::clamp(shortestMs / 10, 50, 1000));
    return true;
}

void ConnectionHub::closeAll()
{
    if (m_resumeAccepting)
        m_resumeAccepting->stop();
    delete m_acceptNotifier;
    m_acceptNotifier = nullptr;
    m_listener.close();
    const QList<ClientConnection *> connections = m_connections.values();
    for (ClientConnection *connection : connections)
        connection->close();
}

void ConnectionHub::acceptPending()
{
    // A few at a time, so that a flood of new connections does not starve the open ones.
    for (int i = 0; i < 64; ++i) {
        const int fd = ::accept4(int(m_listener.socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            m_acceptFailing = false;
            admit(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        // Out of descriptors or memory: wait for a connection to close, or a short while, instead of
        // trying again at once.
        if (!m_acceptFailing)
            qCWarning(lcServer).noquote() << u"暂停接受新连接：%1"_s.arg(QString::fromLocal8Bit(strerror(errno)));
        m_acceptFailing = true;
        m_acceptNotifier->setEnabled(false);
        m_resumeAccepting->start(acceptPauseMs);
        return;
    }
}

void ConnectionHub::admit(int socketDescriptor)
{
    // An idle flood must not keep real users out: when every place is taken, the oldest anonymous
    // connection makes way.
    if (m_connections.size() >= m_settings.maxConnections && !m_anonymous.isEmpty())
        m_anonymous.first()->closeWithError(tooManyAnonymous());
    else if (m_connections.size() >= m_settings.maxConnections && !m_awaitingLogin.isEmpty())
        m_awaitingLogin.first()->closeWithError(tooManyAwaitingLogin());
    if (m_connections.size() >= m_settings.maxConnections) {
        refuse(socketDescriptor, connectionsFull(m_settings.maxConnections));
        return;
    }
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        ::close(socketDescriptor);
        return;
    }
    auto *connection = new ClientConnection(socket, ++m_lastId, *this);
    connection->setParent(this);
    m_connections.insert(connection->id(), connection);
    m_anonymous.append(connection);
    Q_EMIT clientCountChanged(ServerState::instance().updateClientCount(+1));
}

void ConnectionHub::refuse(int fd, const QString &message)
{
    const QByteArray frame = Wire::encodeFrame(Wire::errorReply(0, message));
    // A new socket has room for a short reply; a client that cannot take it loses only the reply.
    if (::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL | MSG_DONTWAIT) < 0)
        qCDebug(lcServer, "could not send the refusal of a connection");
    ::close(fd);
}

void ConnectionHub::closeIdle(const QList<ClientConnection *> &list, std::chrono::seconds limit, qsizetype most,
    const QString &timeout, const QString &excessMessage)
{
    const auto now = ClientConnection::Clock::now();
    while (!list.isEmpty() && now - list.first()->anonymousSince() >= limit)
        list.first()->closeWithError(timeout);
    // Beyond their number the oldest go, but not those whose first request still waits for a worker: they belong
    // to clients of a busy server (the morning's logins), not idle ones, and pass the gate once they are answered.
    qsizetype excess = list.size() - most;
    QList<ClientConnection *> closing;
    for (ClientConnection *connection : list) {
        if (excess <= 0)
            break;
        if (connection->awaitsFirstAnswer())
            continue;
        closing.append(connection);
        --excess;
    }
    for (ClientConnection *connection : std::as_const(closing))
        connection->closeWithError(excessMessage);
}

void ConnectionHub::closeExpired()
{
    const auto now = ClientConnection::Clock::now();
    closeIdle(m_anonymous, std::chrono::seconds(m_settings.anonymousTimeoutSeconds), m_settings.maxAnonymousConnections,
        u"连接超时：%1 秒内未完成验证"_s.arg(m_settings.anonymousTimeoutSeconds), tooManyAnonymous());
    closeIdle(m_awaitingLogin, std::chrono::seconds(m_settings.loginTimeoutSeconds),
        m_settings.maxAwaitingLoginConnections, u"连接超时：%1 秒内未登录"_s.arg(m_settings.loginTimeoutSeconds),
        tooManyAwaitingLogin());

    const std::chrono::seconds partialLimit(m_settings.partialFrameTimeoutSeconds);
    const std::chrono::seconds idleLimit(m_settings.idleTimeoutSeconds);
    QList<ClientConnection *> stalled;
    QList<ClientConnection *> idle;
    for (ClientConnection *connection : std::as_const(m_connections)) {
        const auto since = connection->partialFrameSince();
        if (since && now - *since >= partialLimit)
            stalled.append(connection);
        const auto idleSince = connection->idleSince();
        if (idleSince && now - *idleSince >= idleLimit)
            idle.append(connection);
    }
    for (ClientConnection *connection : std::as_const(stalled))
        connection->closeWithError(u"请求数据 %1 秒内未收全"_s.arg(m_settings.partialFrameTimeoutSeconds));
    for (ClientConnection *connection : std::as_const(idle))
        connection->closeWithError(u"连接超时：%1 秒内没有请求"_s.arg(m_settings.idleTimeoutSeconds));
}

QString ConnectionHub::loginRefusal(
    const ClientConnection &connection, const QString &operatorKey, bool administrator) const
{
    if (administrator)
        return {};
    qsizetype ofOperator = 0;
    qsizetype ofAddress = 0;
    qsizetype others = 0;
    for (const ClientConnection *other : m_connections) {
        if (other == &connection || other->operatorKey().isEmpty() || other->administratorSession())
            continue;
        ++others;
        ofOperator += other->operatorKey() == operatorKey;
        ofAddress += other->peerAddress() == connection.peerAddress();
    }
    if (ofOperator >= m_settings.maxSessionsPerOperator)
        return u"该操作员同时登录的连接数已达上限（%1），请先退出其他连接"_s.arg(m_settings.maxSessionsPerOperator);
    if (ofAddress >= m_settings.maxSessionsPerAddress)
        return u"本机地址同时登录的连接数已达上限（%1），请稍后再试"_s.arg(m_settings.maxSessionsPerAddress);
    // At least one place stays open to everyone.
    const int kept = std::clamp(m_settings.administratorConnections, 0, m_settings.maxConnections - 1);
    if (others >= m_settings.maxConnections - kept)
        return connectionsFull(m_settings.maxConnections);
    return {};
}

void ConnectionHub::post(
    const ClientConnection &connection, std::shared_ptr<TServerMethods1> session, QByteArray payload)
{
    const bool anonymous = connection.isAnonymous();
    const bool loggedIn = connection.loggedIn();
    // Whom the error log counts the request's lines for: an operator but an administrator, or the address before a
    // login.
    std::optional<std::pair<QString, QString>> author;
    if (!loggedIn)
        author.emplace(u"@"_s + connection.peerAddress(), u"地址 %1 "_s.arg(connection.peerAddress()));
    else if (!connection.administratorSession())
        author.emplace(connection.operatorKey(), u"操作员（编号 %1）"_s.arg(session->operatorId()));
    m_workers.post(
        [this, connectionId = connection.id(), session = std::move(session), direct = connection.direct(),
            following = connection.readAhead(), payload = std::move(payload), anonymous, loggedIn,
            operatorKey = connection.operatorKey(), author = std::move(author)]() mutable {
            // A client that left before its request's turn gets nothing run.
            if (session->cancelled())
                return;
            std::optional<ErrorLog::Author> lines;
            if (author)
                lines.emplace(author->first, author->second);
            RequestOutcome outcome = runRequest(*session, std::move(payload), following.get());
            lines.reset();
            const bool large = outcome.replyFrame.size() >= largeReplyBytes;
            // A reply after which the connection reads as before goes out from here; one that closes the
            // connection, waits for a retry, passes the gate or logs in is written by the network thread, after
            // it has changed what the connection accepts next and which limits it counts under.
            if (!outcome.closeConnection && !outcome.retryAt && outcome.passwordAccepted == !anonymous
                && outcome.loggedIn == loggedIn && session->operatorKey() == operatorKey) {
                outcome.replyFrame.remove(0, direct->send(outcome.replyFrame));
                if (outcome.replyFrame.isEmpty())
                    outcome.replyFrame = QByteArray();
            }
            // The rows and the text of a large reply are freed by now (all but what is left to send): the heap
            // gives their pages back to the system, which would otherwise keep them in the worker thread's arena
            // for good, as much again for each worker that built one.
            if (large)
                malloc_trim(0);
            QMetaObject::invokeMethod(
                this,
                [this, connectionId, outcome = std::move(outcome)]() mutable {
                    if (ClientConnection *connection = m_connections.value(connectionId))
                        connection->finishRequest(std::move(outcome));
                },
                Qt::QueuedConnection);
        },
        loggedIn ? WorkerPool::Priority::Normal : WorkerPool::Priority::Urgent,
        loggedIn && !connection.administratorSession() ? connection.operatorKey() : QString());
}

void ConnectionHub::cancel(std::shared_ptr<TServerMethods1> session)
{
    m_cancels->post([session = std::move(session)] { session->cancel(); }, WorkerPool::Priority::Urgent);
}

void ConnectionHub::anonymityChanged(ClientConnection &connection)
{
    m_anonymous.removeOne(&connection);
    m_awaitingLogin.removeOne(&connection);
    if (connection.isAnonymous())
        m_anonymous.append(&connection);
    else if (connection.awaitsLogin())
        m_awaitingLogin.append(&connection);
}

ConnectionHub::Room ConnectionHub::reserve(quint64 connectionId, qint64 bytes)
{
    if (bytes > m_settings.maxRequestBytesInFlight)
        return Room::Never;
    if (m_bytesInFlight + bytes > m_settings.maxRequestBytesInFlight) {
        if (!m_waitingForRoom.contains(connectionId))
            m_waitingForRoom.append(connectionId);
        return Room::Wait;
    }
    m_bytesInFlight += bytes;
    return Room::Granted;
}

void ConnectionHub::releaseBytes(qint64 bytes)
{
    if (bytes <= 0)
        return;
    m_bytesInFlight -= bytes;
    // Every waiting connection tries again, in the order they came; those that still find no room wait again.
    const QList<quint64> waiting = std::exchange(m_waitingForRoom, {});
    for (quint64 id : waiting) {
        if (ClientConnection *connection = m_connections.value(id))
            QMetaObject::invokeMethod(connection, &ClientConnection::resumeReading, Qt::QueuedConnection);
    }
}

void ConnectionHub::forget(ClientConnection &connection)
{
    m_connections.remove(connection.id());
    m_anonymous.removeOne(&connection);
    m_awaitingLogin.removeOne(&connection);
    connection.deleteLater();
    Q_EMIT clientCountChanged(ServerState::instance().updateClientCount(-1));
    // A descriptor is free again.
    if (m_resumeAccepting && m_resumeAccepting->isActive()) {
        m_resumeAccepting->stop();
        m_acceptNotifier->setEnabled(true);
    }
}
