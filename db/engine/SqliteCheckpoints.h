#pragma once

// When a SQLite connection's writes move its write-ahead log back into the database file. SQLite's default makes
// the committing writer do it once the log holds 1000 pages: that commit then waits for the copy and its disk
// syncs, a stall of many milliseconds in the middle of a stream of short writes. Here the writer only hands the
// file to one background thread, which copies what it can without blocking anyone (a passive checkpoint) on a
// connection of its own. A log that still grows to hardLimitPages (the background thread falls behind, or
// readers keep it from finishing) is checkpointed by the writer as before, so the log stays bounded.

struct sqlite3;

namespace SqliteCheckpoints {
// SQLite's own threshold: the background checkpoint is asked for from this size of the log on.
constexpr int softLimitPages = 1000;
constexpr int hardLimitPages = 8 * softLimitPages;

// Replaces the connection's automatic checkpoints by the policy above.
void install(sqlite3 *connection);
}
