#pragma once

// How a SQLite commit reaches its write-ahead log. SQLite writes every page of a commit to the log as two writes of
// its own, the frame's 24-byte header and then the page, so that a commit of a few hundred pages costs the kernel
// a few hundred times two system calls. A layer under every connection of the process (the default file layer, put
// over the system's) gathers the contiguous writes to a log and hands them to the file as one write:
//
// - a commit's frames are written before SQLite marks them committed in the log's shared index: the writer's write
//   of the commit frame's page writes everything gathered and fails when that fails, so that the commit fails as it
//   would have failed on any one of its writes;
// - anything else done to the log (a read, a sync, a truncation, its size, its closing) and the end of the writer's
//   write lock write what is gathered first, so that the writer and every other connection see the file as SQLite
//   wrote it, and a sync makes durable what SQLite asked to be;
// - what a crash leaves in the log is what it would have left had the process stopped a few writes earlier: the
//   bytes, their offsets and their order are SQLite's own.
//
// A statement journal too large for memory is written to its file in parts the system's layer takes. Other files
// (the database, its shared index) pass straight through.
namespace SqliteLogWrites {
// Puts the layer under every SQLite connection opened from now on; before SQLite's first connection, once.
void install();

// How much of a log one write carries at most: SQLite's file layer for this system writes less than 128 KiB at once.
constexpr int gatheredBytes = 127 * 1024;

// Writes to logs since the process started, as the system got them: for a test that a commit is gathered.
long long fileWrites();
}
