#include "SqliteWriteQueue.h"

#include <QHash>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// The writers of one file: the first of `waiting` holds the turn.
struct Queue
{
    std::mutex mutex;
    std::condition_variable turnChanged;
    std::deque<quint64> waiting;
    quint64 nextTicket = 0;
};

std::shared_ptr<Queue> queueOf(const QString &file)
{
    // One queue per file for the whole process; a server serves a bounded number of account sets. Never destroyed:
    // the checkpoint thread may still ask for a turn while the process ends.
    static auto *mutex = new std::mutex;
    static auto *queues = new QHash<QString, std::shared_ptr<Queue>>;
    const std::lock_guard lock(*mutex);
    std::shared_ptr<Queue> &queue = (*queues)[file];
    if (!queue)
        queue = std::make_shared<Queue>();
    return queue;
}

void leave(Queue &queue, quint64 ticket)
{
    {
        const std::lock_guard lock(queue.mutex);
        std::erase(queue.waiting, ticket);
    }
    queue.turnChanged.notify_all();
}

class QueuedTurn : public SqliteWriteQueue::Turn
{
public:
    QueuedTurn(std::shared_ptr<Queue> queue, quint64 ticket) : m_queue(std::move(queue)), m_ticket(ticket) { }
    ~QueuedTurn() override { leave(*m_queue, m_ticket); }

private:
    std::shared_ptr<Queue> m_queue;
    quint64 m_ticket;
};

} // namespace

std::unique_ptr<SqliteWriteQueue::Turn> SqliteWriteQueue::wait(const QString &file, QDeadlineTimer deadline,
    Place place)
{
    std::shared_ptr<Queue> queue = queueOf(file);
    std::unique_lock lock(queue->mutex);
    const quint64 ticket = queue->nextTicket++;
    if (place == Place::Next && !queue->waiting.empty())
        queue->waiting.insert(queue->waiting.begin() + 1, ticket);
    else
        queue->waiting.push_back(ticket);
    const auto myTurn = [&] { return queue->waiting.front() == ticket; };
    const bool turn = deadline.isForever()
        ? (queue->turnChanged.wait(lock, myTurn), true)
        : queue->turnChanged.wait_until(lock, deadline.deadline<std::chrono::steady_clock>(), myTurn);
    if (!turn) {
        lock.unlock();
        leave(*queue, ticket);
        return nullptr;
    }
    return std::make_unique<QueuedTurn>(std::move(queue), ticket);
}
