#pragma once

#include "WireProtocol.h"

#include <QObject>
#include <QTcpSocket>

#include <chrono>
#include <memory>
#include <optional>

class ConnectionHub;
class DirectReply;
class ReadAhead;
class QTimer;
class TServerMethods1;
struct RequestOutcome;

// One client connection on the network thread: reads its frames and hands each request to a
// worker, one at a time in arrival order; while one runs it reads one frame more, and once an
// operator is logged in a few more small ones (readAheadFrames, readAheadBytes), which the running
// request may take into its group (RequestRunner). A frame
// over the size limit, bad JSON or a message of the wrong shape gets an error reply and closes this
// connection only. When the client goes while a request runs, the request's statements are
// cancelled.
class ClientConnection : public QObject
{
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    ClientConnection(QTcpSocket *socket, quint64 id, ConnectionHub &hub);
    ~ClientConnection() override;

    quint64 id() const { return m_id; }
    // Not yet past XT_CheckSrvState; since when.
    bool isAnonymous() const { return m_anonymous; }
    // Past XT_CheckSrvState and no operator logged in.
    bool awaitsLogin() const { return !m_anonymous && !m_loggedIn; }
    bool loggedIn() const { return m_loggedIn; }
    // Where a worker writes a reply itself, and the frames read behind the running request.
    const std::shared_ptr<DirectReply> &direct() const { return m_direct; }
    const std::shared_ptr<ReadAhead> &readAhead() const { return m_readAhead; }
    // Since when the connection is in its present state (anonymous, awaiting a login, logged in).
    Clock::time_point anonymousSince() const { return m_anonymousSince; }
    // Whether the connection's first request is queued for a worker or running: the server owes it its first
    // answer. A client answered once and still anonymous was refused the gate and is owed nothing more.
    bool awaitsFirstAnswer() const;
    // Since when part of a frame has waited for the rest.
    std::optional<Clock::time_point> partialFrameSince() const { return m_partialSince; }
    // Since when a logged-in connection has had nothing to run, read or answer; none while it has.
    std::optional<Clock::time_point> idleSince() const;
    // The client's address, and the operator logged in on this connection as the hub counts him (empty for none).
    const QString &peerAddress() const { return m_peerAddress; }
    const QString &operatorKey() const { return m_operatorKey; }
    bool administratorSession() const { return m_administrator; }

    // The worker's answer to this connection's request.
    void finishRequest(RequestOutcome outcome);
    // Sends a last error reply and closes.
    void closeWithError(const QString &message);
    // Closes at once; a running request is cancelled.
    void close();
    // Reads on after waiting for room in the server's budget of request bytes.
    void resumeReading() { readFrames(); }

private:
    // Reads what has arrived. Running out of memory for a frame refuses this connection only: it is closed with a
    // last reply, and the server and every other connection go on.
    void readFrames();
    void readAvailableFrames();
    void refuseOutOfMemory();
    // Whether another frame may be read before the ones read ahead have run.
    bool mayReadAhead() const;
    void dispatchNext();
    void setState(bool anonymous, bool loggedIn);
    // Counts the session's operator, when he changed, under the hub's limits of logged-in connections; the refusal
    // of a login over them, or nothing.
    QString takeOperator();
    // Whether the frame being read may be read on: a large one first takes its place in the server's budget of
    // request bytes (ConnectionHub::reserve), waiting for it or, when it can never fit, closing the connection.
    bool reserveFrame();
    void sendLast(const QByteArray &frame);
    // Cancels a running request, closes the socket and leaves the hub.
    void release();

    QTcpSocket *m_socket;
    // Where a worker writes the reply to this connection's request itself.
    std::shared_ptr<DirectReply> m_direct;
    quint64 m_id;
    ConnectionHub &m_hub;
    std::shared_ptr<TServerMethods1> m_session;
    Wire::FrameReader m_reader;
    // The request a worker runs (its frame handed on: empty) or that waits for its retry, and the frames read
    // ahead.
    std::optional<QByteArray> m_running;
    std::shared_ptr<ReadAhead> m_readAhead;
    QTimer *m_retry = nullptr;
    bool m_anonymous = true;
    bool m_loggedIn = false;
    Clock::time_point m_anonymousSince;
    Clock::time_point m_lastActive;
    QString m_peerAddress;
    QString m_operatorKey;
    bool m_administrator = false;
    std::optional<Clock::time_point> m_partialSince;
    // What this connection holds of the server's budget of request bytes: for the frame being read and the one
    // running (the frames read ahead hold theirs themselves).
    qint64 m_readingBytes = 0;
    qint64 m_runningBytes = 0;
    bool m_answered = false;
    bool m_closed = false;
};
