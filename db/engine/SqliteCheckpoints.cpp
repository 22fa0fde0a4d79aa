#include "SqliteCheckpoints.h"

#include "Logging.h"
#include "SqliteWriteQueue.h"

#include <sqlite3.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace {
enum class Mode { Passive, Truncate };

// How long a truncating checkpoint waits for its turn among the writers.
constexpr std::chrono::milliseconds turnWait { 2000 };

// The copy a commit of this thread owes, while an OwedCopy lives on it.
struct Owed
{
    int deferring = 0;
    std::string file;
};
thread_local Owed owed;

// Writes the pages that copies of the log put into the database file through to the disk.
void syncDatabaseFile(sqlite3 *connection)
{
    sqlite3_file *handle = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &handle) == SQLITE_OK && handle
        && handle->pMethods)
        handle->pMethods->xSync(handle, SQLITE_SYNC_NORMAL);
}

// A connection only for one checkpoint, closed right after: it never outlives a file that is replaced or removed.
// `queued`: the truncation takes its turn among the server's writers (the background thread's checkpoints; not the
// ones at the first open of a file and at the end of the process, when the queues may be gone already).
void checkpoint(const std::string &file, Mode mode, std::chrono::milliseconds wait, bool queued = false)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        // A new connection learns that the file keeps a write-ahead log only when it first reads: until then
        // a checkpoint has no log to copy and does nothing.
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        // The bulk is copied without holding anyone back; a truncating checkpoint then has only the rest to copy
        // while it keeps writers waiting.
        int logPages = 0;
        int result = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, nullptr);
        // A log that started over since the commit that asked needs no second start.
        bool truncate = mode == Mode::Truncate && result == SQLITE_OK
            && (!queued || logPages >= SqliteCheckpoints::restartLimitPages);
        if (truncate && queued) {
            // A copy syncs the database file only when it takes the log's last frame, and then writes out every page
            // the copies before it left in the system's cache. Under steady writers only the copy made while they
            // wait takes the last frame (its sync took 20-30 ms on the development machine). So the pages copied so
            // far are synced now, and what writers committed meanwhile is copied and synced too: the rest is what
            // the writer at work adds.
            syncDatabaseFile(db);
            int pagesNow = 0;
            result = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &pagesNow, nullptr);
            syncDatabaseFile(db);
            // Nor does one that a writer started over meanwhile, having found it all copied and unread.
            truncate = pagesNow >= logPages;
        }
        if (truncate && result == SQLITE_OK) {
            // The server's writers wait for the truncation in their queue: it comes right after the writer at work,
            // since every commit it lets pass is more to copy while they all wait. A writer that keeps its turn
            // past the wait leaves the truncation to a later commit.
            const std::unique_ptr<SqliteWriteQueue::Turn> turn = queued
                ? SqliteWriteQueue::wait(
                      QString::fromStdString(file), QDeadlineTimer(turnWait), SqliteWriteQueue::Place::Next)
                : nullptr;
            if (turn || !queued) {
                sqlite3_busy_timeout(db, int(wait.count()));
                // While writers wait the log is only made to start over: the next writer writes it again from its
                // start, over pages the system still holds. Emptying the file here cost the waiting writers 16-25 ms
                // on the 2-core machine (the truncation of a log of 8,000 pages, that writer then growing it anew),
                // against well under a millisecond when the copies before it have left nothing to copy.
                result = sqlite3_wal_checkpoint_v2(db, nullptr,
                    queued ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            }
        }
        if (result != SQLITE_OK && result != SQLITE_BUSY)
            qCWarning(lcDb, "checkpoint of %s failed: %s", file.c_str(), sqlite3_errmsg(db));
    }
    sqlite3_close_v2(db);
}

// The background thread and the files waiting for it: one entry per database file, however many commits asked,
// with the strongest checkpoint any of them asked for. It also knows every file the process opened.
class Checkpointer
{
public:
    static constexpr std::chrono::milliseconds pause { 20 };

    ~Checkpointer() { stop(); }

    // True the first time the process opens this file.
    bool opened(const char *file)
    {
        const std::lock_guard lock(m_mutex);
        return m_files.insert(file).second;
    }

    void request(const char *file, Mode mode)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            // A file already waiting needs no second call: a commit of a busy writer asks on every commit.
            const auto [entry, added] = m_pending.try_emplace(file, mode);
            if (!added) {
                if (mode == Mode::Truncate)
                    entry->second = mode;
                return;
            }
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_one();
    }

    // Held while the background thread copies: a writer that must copy the log itself waits for it, since its
    // own copy would find the checkpoint taken and leave the log to grow.
    std::mutex &copying() { return m_copying; }

    // Ends the background thread and empties the log of every file opened, once.
    void stop()
    {
        std::set<std::string> files;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_stopping = true;
            files.swap(m_files);
        }
        m_wake.notify_one();
        m_stop.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        for (const std::string &file : files)
            checkpoint(file, Mode::Truncate, stopWait);
    }

private:
    // At the end of the process no request waits for the checkpoint: readers that are still running get longer.
    static constexpr std::chrono::milliseconds stopWait { 2000 };

    void run()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_stopping)
                return;
            const auto [file, mode] = *m_pending.begin();
            m_pending.erase(m_pending.begin());
            lock.unlock();
            {
                const std::lock_guard copying(m_copying);
                checkpoint(file, mode, SqliteCheckpoints::readerWait, true);
            }
            lock.lock();
            // A log that readers keep from starting over asks again on every commit: not more often than this.
            // Requests do not cut the pause short: only stopping does.
            m_stop.wait_for(lock, pause, [this] { return m_stopping; });
        }
    }

    std::mutex m_mutex;
    std::mutex m_copying;
    std::condition_variable m_wake;
    std::condition_variable m_stop;
    std::map<std::string, Mode> m_pending;
    std::set<std::string> m_files;
    bool m_stopping = false;
    std::thread m_thread;
};

Checkpointer &checkpointer()
{
    static Checkpointer instance;
    return instance;
}

// Copies what the log holds without holding anyone back, after the background thread's copy if it is at one: its own
// copy would find the checkpoint taken and leave the log to grow.
void copyPassively(sqlite3 *connection, const char *schema)
{
    const std::lock_guard copying(checkpointer().copying());
    sqlite3_wal_checkpoint_v2(connection, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// Called by SQLite after each commit, with the pages the log now holds.
int committed(void *, sqlite3 *connection, const char *schema, int pages)
{
    if (pages < SqliteCheckpoints::softLimitPages)
        return SQLITE_OK;
    const char *file = sqlite3_db_filename(connection, schema);
    if (file && *file)
        checkpointer().request(file, pages >= SqliteCheckpoints::restartLimitPages ? Mode::Truncate : Mode::Passive);
    if (pages >= SqliteCheckpoints::hardLimitPages) {
        // The background thread fell behind: the writer copies what it can, so that the log can start over.
        if (owed.deferring > 0 && file && *file) {
            owed.file = file;
        } else {
            copyPassively(connection, schema);
        }
    }
    return SQLITE_OK;
}
}

SqliteCheckpoints::OwedCopy::OwedCopy()
{
    ++owed.deferring;
}

SqliteCheckpoints::OwedCopy::~OwedCopy()
{
    if (--owed.deferring > 0 || owed.file.empty())
        return;
    const std::string file = std::exchange(owed.file, {});
    const std::lock_guard copying(checkpointer().copying());
    checkpoint(file, Mode::Passive, readerWait);
}

void SqliteCheckpoints::install(sqlite3 *connection)
{
    if (!connection)
        return;
    sqlite3_wal_hook(connection, &committed, nullptr);
    // A log that starts over is cut back to the hard limit's size (SQLite's default page size).
    constexpr long long pageBytes = 4096;
    sqlite3_exec(connection, ("PRAGMA journal_size_limit=" + std::to_string(hardLimitPages * pageBytes)).c_str(),
        nullptr, nullptr, nullptr);
    // A log left by an earlier run (or one that ended without stopping) is emptied before this one writes to it.
    if (const char *file = sqlite3_db_filename(connection, "main"); file && *file && checkpointer().opened(file))
        checkpoint(file, Mode::Truncate, readerWait);
}

void SqliteCheckpoints::stopAll()
{
    checkpointer().stop();
}
