#pragma once

#include <QByteArray>

#include <mutex>

// A connection's socket as a worker sees it: a reply goes out from the worker that made it, without waiting for the
// network thread to wake up and write it. The worker holds a descriptor of its own for the socket, so the network
// thread closing its QTcpSocket can never leave the worker writing to a descriptor reused for something else; the
// network thread closes this one, too, before it closes the connection or writes a last reply itself.
class DirectReply
{
public:
    explicit DirectReply(int socketDescriptor);
    ~DirectReply();
    DirectReply(const DirectReply &) = delete;
    DirectReply &operator=(const DirectReply &) = delete;

    // Sends what the socket takes now, without waiting: the number of bytes sent from the start of `frame` (0 once
    // closed, or when the socket takes nothing now). The rest is left to the network thread.
    qsizetype send(const QByteArray &frame);
    // From here on nothing is sent; waits for a send that is under way.
    void close();

private:
    std::mutex m_mutex;
    int m_fd = -1;
};
