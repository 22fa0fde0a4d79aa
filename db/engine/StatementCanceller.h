#pragma once

#include <QList>

#include <atomic>
#include <mutex>

class Database;

// Stops the statements of one client's requests from another thread once the client has gone:
// the statement running now is interrupted (sqlite3_interrupt, PQcancel) and every later statement
// on an attached connection fails at once. A PostgreSQL cancel may arrive after its statement has
// ended, so a connection that was attached when cancel() ran must not serve anyone else afterwards.
class StatementCanceller
{
public:
    StatementCanceller() = default;
    StatementCanceller(const StatementCanceller &) = delete;
    StatementCanceller &operator=(const StatementCanceller &) = delete;

    // Any thread. PQcancel waits for the database server's answer: call it off the network thread.
    void cancel();
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }

private:
    friend class Database;
    void attach(Database *db);
    void detach(Database *db);

    std::mutex m_mutex;
    std::atomic<bool> m_cancelled = false;
    QList<Database *> m_attached;
};
