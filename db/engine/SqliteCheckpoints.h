#pragma once

// When a SQLite connection's writes move its write-ahead log back into the database file. SQLite's default makes
// the committing writer do it once the log holds 1000 pages: that commit then waits for the copy and its disk
// syncs, a stall of many milliseconds in the middle of a stream of short writes. Here the writer only hands the
// file to one background thread, which copies what it can without blocking anyone (a passive checkpoint) on a
// connection of its own.
//
// A copy alone never makes the log file smaller: the log starts over only once all of it is copied and no reader
// still reads from it, which steady writers and readers rarely allow. So a log past restartLimitPages gets a
// restarting checkpoint from the background thread: it copies and syncs what it can first, then takes its turn among
// the server's writers of the file (SqliteWriteQueue) right behind the writer at work, so that they wait in order
// instead of sleeping in SQLite's busy handler, copies the rest, and makes the log start over (the next writer writes
// it from its start) when the readers still reading from it finish within readerWait; else it tries again at a later
// commit.
// Past the hard limit the writer also copies what it can itself (the background thread fell behind), and a log
// that starts over is cut back to the hard limit (journal_size_limit). Every file is truncated when this process
// first opens it and when it ends (stopAll()).

#include <chrono>

struct sqlite3;

namespace SqliteCheckpoints {
// SQLite's own threshold: the background checkpoint is asked for from this size of the log on.
constexpr int softLimitPages = 1000;
// From this size on the background thread also makes the log start over, halfway to the hard limit: with 8 writers
// and their readers the log grew to the hard limit again and again, and each commit past it copied the log itself
// (25-100 ms before its answer).
constexpr int restartLimitPages = 4 * softLimitPages;
constexpr int hardLimitPages = 8 * softLimitPages;
// How long a truncating checkpoint waits for readers (and writers) before it gives up for now.
constexpr std::chrono::milliseconds readerWait { 50 };

// Replaces the connection's automatic checkpoints by the policy above; the first connection of the process to a
// file truncates its log.
void install(sqlite3 *connection);
// Truncates the log of every file this process opened; the server calls it when it stops.
void stopAll();

// While one lives on a thread, a commit of that thread that finds the log past the hard limit leaves the copy it
// owes to the end of its life instead of making it inside the commit: a writer that holds the other writers' turn
// ends its commit, lets the turn go, and copies then, on a connection of its own: the one that committed may be
// serving the next writer by then.
class OwedCopy
{
public:
    OwedCopy();
    ~OwedCopy();
    OwedCopy(const OwedCopy &) = delete;
    OwedCopy &operator=(const OwedCopy &) = delete;
};
}
