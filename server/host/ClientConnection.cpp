#include "ClientConnection.h"

#include "ConnectionHub.h"
#include "DirectReply.h"
#include "ReadAhead.h"
#include "RequestRunner.h"
#include "ServerMethods.h"
#include "ServerState.h"

#include <QTimer>

#include <utility>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {
// Idle time before the first keep-alive probe and the time between probes, in seconds.
constexpr int keepAliveIdle = 5;
constexpr int keepAliveInterval = 3;
// What the socket reads ahead of the frames; beyond it the client's sending waits for TCP.
constexpr qint64 socketReadBuffer = 64 * 1024;
// The frames read ahead of the running request beyond the first, for a logged-in client that sends its requests
// without waiting for each answer (the rows of an import): at most so many, of at most so many bytes together.
constexpr qsizetype readAheadFrames = 32;
constexpr qint64 readAheadBytes = 64 * 1024;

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

ClientConnection::ClientConnection(QTcpSocket *socket, quint64 id, ConnectionHub &hub)
    : m_socket(socket),
      m_direct(std::make_shared<DirectReply>(int(socket->socketDescriptor()))),
      m_id(id),
      m_hub(hub),
      m_reader(Wire::anonymousMaxFrameSize),
      m_readAhead(std::make_shared<ReadAhead>()),
      m_anonymousSince(Clock::now()),
      m_lastActive(m_anonymousSince),
      m_peerAddress(socket->peerAddress().toString())
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(socketReadBuffer);
    enableKeepAlive(m_socket);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientConnection::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, &ClientConnection::close);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &ClientConnection::close);
    // A reply goes out whole before the next request runs, so a client that does not read its
    // replies holds one reply at most.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_socket->bytesToWrite() == 0) {
            dispatchNext();
            readFrames();
        }
    });
}

ClientConnection::~ClientConnection()
{
    m_direct->close();
}

void ClientConnection::readFrames()
{
    try {
        readAvailableFrames();
    } catch (const std::bad_alloc &) {
        refuseOutOfMemory();
    }
}

void ClientConnection::refuseOutOfMemory()
{
    // The frame's bytes go first: the refusal needs a little memory of its own.
    m_reader = Wire::FrameReader(m_reader.maxFrameSize());
    try {
        closeWithError(QStringLiteral("服务器内存不足，无法接收本次请求，连接已关闭，请稍后再试！"));
    } catch (const std::bad_alloc &) {
        close();
    }
}

void ClientConnection::readAvailableFrames()
{
    while (!m_closed && mayReadAhead()) {
        if (std::optional<QByteArray> frame = m_reader.next()) {
            m_partialSince.reset();
            m_readAhead->push({ std::move(*frame), std::exchange(m_readingBytes, 0) });
            dispatchNext();
            continue;
        }
        if (m_reader.tooLarge()) {
            closeWithError(QStringLiteral("请求数据超过 %1 字节的上限").arg(m_reader.maxFrameSize()));
            return;
        }
        if (!reserveFrame())
            return;
        const QByteArray bytes = m_socket->read(m_reader.bytesWanted());
        if (bytes.isEmpty())
            return;
        if (!m_partialSince)
            m_partialSince = Clock::now();
        m_reader.append(bytes);
    }
}

bool ClientConnection::mayReadAhead() const
{
    if (m_readAhead->empty())
        return true;
    // A frame being read that takes a place in the budget has it already: it is read to its end.
    return m_readingBytes > 0
        || (m_loggedIn && m_readAhead->size() < readAheadFrames && m_readAhead->payloadBytes() < readAheadBytes);
}

bool ClientConnection::reserveFrame()
{
    const std::optional<quint32> length = m_reader.announcedLength();
    // Small requests (every one before the gate, nearly every one after it) never wait behind large ones.
    if (!length || m_readingBytes > 0 || *length <= Wire::anonymousMaxFrameSize)
        return true;
    switch (m_hub.reserve(m_id, *length)) {
    case ConnectionHub::Room::Granted:
        m_readingBytes = *length;
        m_reader.reserveAnnounced();
        return true;
    case ConnectionHub::Room::Wait:
        // The client is not slow: the server is. The partial-request clock starts again with the next bytes.
        m_partialSince.reset();
        return false;
    case ConnectionHub::Room::Never:
        break;
    }
    closeWithError(QStringLiteral("请求数据 %1 字节超过服务器同时处理的请求数据上限（%2 字节）")
                       .arg(*length)
                       .arg(m_hub.maxBytesInFlight()));
    return false;
}

std::optional<ClientConnection::Clock::time_point> ClientConnection::idleSince() const
{
    if (!m_loggedIn || m_running || !m_readAhead->empty() || m_partialSince)
        return std::nullopt;
    return m_lastActive;
}

bool ClientConnection::awaitsFirstAnswer() const
{
    return m_running && !m_answered && !(m_retry && m_retry->isActive());
}

void ClientConnection::dispatchNext()
{
    if (m_closed || m_running || m_socket->bytesToWrite() > 0)
        return;
    std::optional<ReadAhead::Frame> next = m_readAhead->take();
    if (!next)
        return;
    m_running = QByteArray();
    m_runningBytes = next->reservedBytes;
    m_lastActive = Clock::now();
    if (!m_session) {
        m_session = std::make_shared<TServerMethods1>(ServerState::instance());
        m_session->clientPasswordGuesses().setAddress(m_peerAddress);
    }
    m_hub.post(*this, m_session, std::move(next->payload));
}

void ClientConnection::finishRequest(RequestOutcome outcome)
{
    if (m_closed || !m_running)
        return;
    if (outcome.retryAt) {
        // The request waits for its time on this thread's timer, not on a worker.
        m_running = std::move(outcome.retryPayload);
        if (!m_retry) {
            m_retry = new QTimer(this);
            m_retry->setSingleShot(true);
            connect(m_retry, &QTimer::timeout, this, [this] {
                if (!m_closed && m_running)
                    m_hub.post(*this, m_session, std::exchange(*m_running, QByteArray()));
            });
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*outcome.retryAt - Clock::now());
        m_retry->start(std::max(wait, std::chrono::milliseconds(0)));
        return;
    }
    m_running.reset();
    m_lastActive = Clock::now();
    m_hub.releaseBytes(std::exchange(m_runningBytes, 0));
    m_answered = true;
    if (outcome.closeConnection) {
        sendLast(outcome.replyFrame);
        return;
    }
    setState(!outcome.passwordAccepted, outcome.loggedIn);
    // A login over the limits is answered with its refusal instead of its reply.
    if (const QString refusal = takeOperator(); !refusal.isEmpty()) {
        closeWithError(refusal);
        return;
    }
    // What the worker could not send itself (all of it, when the reply changes how this connection reads).
    if (!outcome.replyFrame.isEmpty()) {
        m_socket->write(outcome.replyFrame);
        m_socket->flush();
    }
    // The frame read ahead runs now; the one after it may be read.
    dispatchNext();
    readFrames();
}

void ClientConnection::setState(bool anonymous, bool loggedIn)
{
    if (anonymous == m_anonymous && loggedIn == m_loggedIn)
        return;
    m_anonymous = anonymous;
    m_loggedIn = loggedIn;
    m_anonymousSince = Clock::now();
    m_reader.setMaxFrameSize(anonymous ? Wire::anonymousMaxFrameSize : m_hub.maxFrameBytes());
    m_hub.anonymityChanged(*this);
}

QString ClientConnection::takeOperator()
{
    // No worker runs a request of this session now: its operator is read as the last request left it.
    const QString key = m_loggedIn ? m_session->operatorKey() : QString();
    const bool administrator = m_loggedIn && m_session->isAdministrator();
    if (key == m_operatorKey && administrator == m_administrator)
        return {};
    // Not counted while the hub counts the others.
    m_operatorKey.clear();
    m_administrator = false;
    const QString refusal = key.isEmpty() ? QString() : m_hub.loginRefusal(*this, key, administrator);
    if (refusal.isEmpty()) {
        m_operatorKey = key;
        m_administrator = administrator;
    }
    return refusal;
}

void ClientConnection::closeWithError(const QString &message)
{
    sendLast(Wire::encodeFrame(Wire::errorReply(0, message)));
}

void ClientConnection::sendLast(const QByteArray &frame)
{
    if (m_closed)
        return;
    // Closed from here on: writing the reply must not start anything else, and no worker writes after it.
    m_closed = true;
    m_direct->close();
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write(frame);
        m_socket->flush();
        // Unread input would make closing reset the connection, and the reply could be lost.
        m_socket->readAll();
        const int fd = int(m_socket->socketDescriptor());
        char discard[16384];
        for (int i = 0; fd >= 0 && i < 64 && ::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) { }
    }
    release();
}

void ClientConnection::close()
{
    if (m_closed)
        return;
    m_closed = true;
    release();
}

void ClientConnection::release()
{
    // The client has gone: whatever its request still runs is of no use to anyone.
    if (m_running && m_session)
        m_hub.cancel(m_session);
    if (m_retry)
        m_retry->stop();
    m_direct->close();
    m_socket->abort();
    m_hub.releaseBytes(m_readingBytes + m_readAhead->clear() + m_runningBytes);
    m_readingBytes = m_runningBytes = 0;
    m_hub.forget(*this);
}
