#pragma once

#include <QByteArray>

#include <deque>
#include <mutex>
#include <optional>

// The request frames a connection has read and not yet handed to a worker, in arrival order. The network thread
// appends them; the front one goes to a worker when the connection's running request is answered. While a request
// runs, its worker may take the frames at the front itself (the rows of a group, RequestRunner), so the queue is
// shared and locked; the network thread never takes a frame while a request of its connection runs.
class ReadAhead
{
public:
    struct Frame
    {
        QByteArray payload;
        qint64 reservedBytes = 0; // what the frame holds of the server's budget of request bytes
    };

    void push(Frame frame)
    {
        const std::lock_guard lock(m_mutex);
        m_payloadBytes += frame.payload.size();
        m_frames.push_back(std::move(frame));
    }
    std::optional<Frame> take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_frames.empty())
            return std::nullopt;
        Frame frame = std::move(m_frames.front());
        m_frames.pop_front();
        m_payloadBytes -= frame.payload.size();
        return frame;
    }
    // The front frame when it holds nothing of the budget (what a worker may take into its group).
    std::optional<Frame> takeUnreserved()
    {
        const std::lock_guard lock(m_mutex);
        if (m_frames.empty() || m_frames.front().reservedBytes > 0)
            return std::nullopt;
        Frame frame = std::move(m_frames.front());
        m_frames.pop_front();
        m_payloadBytes -= frame.payload.size();
        return frame;
    }
    // A frame taken by a worker that it does not run after all goes back to the front.
    void putBack(Frame frame)
    {
        const std::lock_guard lock(m_mutex);
        m_payloadBytes += frame.payload.size();
        m_frames.push_front(std::move(frame));
    }
    // Empties the queue: what its frames held of the budget.
    qint64 clear()
    {
        const std::lock_guard lock(m_mutex);
        qint64 reserved = 0;
        for (const Frame &frame : m_frames)
            reserved += frame.reservedBytes;
        m_frames.clear();
        m_payloadBytes = 0;
        return reserved;
    }
    bool empty() const
    {
        const std::lock_guard lock(m_mutex);
        return m_frames.empty();
    }
    qsizetype size() const
    {
        const std::lock_guard lock(m_mutex);
        return qsizetype(m_frames.size());
    }
    qint64 payloadBytes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_payloadBytes;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<Frame> m_frames;
    qint64 m_payloadBytes = 0;
};
