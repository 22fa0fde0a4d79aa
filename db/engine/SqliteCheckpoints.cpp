#include "SqliteCheckpoints.h"

#include "Logging.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {
// The background thread and the files waiting for it: one entry per database file, however many commits asked.
class Checkpointer
{
public:
    static constexpr std::chrono::milliseconds pause { 20 };

    ~Checkpointer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_stop.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    void request(const char *file)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            // A file already waiting needs no second call: a commit of a busy writer asks on every commit.
            if (!m_pending.insert(file).second)
                return;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_one();
    }

    // Held while the background thread copies: a writer that must copy the log itself waits for it, since its
    // own copy would find the checkpoint taken and leave the log to grow.
    std::mutex &copying() { return m_copying; }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_stopping)
                return;
            const std::string file = *m_pending.begin();
            m_pending.erase(m_pending.begin());
            lock.unlock();
            {
                const std::lock_guard copying(m_copying);
                checkpoint(file);
            }
            lock.lock();
            // A log that readers keep from starting over asks again on every commit: not more often than this.
            // Requests do not cut the pause short: only stopping does.
            m_stop.wait_for(lock, pause, [this] { return m_stopping; });
        }
    }

    // A connection only for the copy, closed right after: it never outlives a file that is replaced or removed.
    static void checkpoint(const std::string &file)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
            // A new connection learns that the file keeps a write-ahead log only when it first reads: until then
            // a checkpoint has no log to copy and does nothing.
            sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            const int result = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            if (result != SQLITE_OK && result != SQLITE_BUSY)
                qCWarning(lcDb, "checkpoint of %s failed: %s", file.c_str(), sqlite3_errmsg(db));
        }
        sqlite3_close_v2(db);
    }

    std::mutex m_mutex;
    std::mutex m_copying;
    std::condition_variable m_wake;
    std::condition_variable m_stop;
    std::set<std::string> m_pending;
    bool m_stopping = false;
    std::thread m_thread;
};

Checkpointer &checkpointer()
{
    static Checkpointer instance;
    return instance;
}

// Called by SQLite after each commit, with the pages the log now holds.
int committed(void *, sqlite3 *connection, const char *schema, int pages)
{
    if (pages >= SqliteCheckpoints::hardLimitPages) {
        const std::lock_guard copying(checkpointer().copying());
        sqlite3_wal_checkpoint_v2(connection, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    if (pages >= SqliteCheckpoints::softLimitPages) {
        if (const char *file = sqlite3_db_filename(connection, schema); file && *file)
            checkpointer().request(file);
    }
    return SQLITE_OK;
}
}

void SqliteCheckpoints::install(sqlite3 *connection)
{
    if (connection)
        sqlite3_wal_hook(connection, &committed, nullptr);
}
