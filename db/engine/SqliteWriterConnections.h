#pragma once

#include <QString>

class Database;
struct ConnectionSettings;

// The one connection on which this process's write transactions on a SQLite file run, whichever thread begins them.
// In WAL mode a connection drops its whole page cache when it finds that another connection has written to the file
// since its last transaction: with every worker thread writing on a connection of its own, each write transaction
// read its pages afresh. On one connection per file they stay in its cache from one writer to the next.
//
// Only the holder of the file's write turn (SqliteWriteQueue) lends its connection, so one thread at a time uses it.
// It lives as long as other connections of the process to its file are open: closed with the last of them, so that
// the file is left as one connection alone would leave it (its log emptied and removed).
namespace SqliteWriterConnections {

// The writer connection of `file` (its path as the connection names it), opened with `settings` when there is none,
// and opened anew when it broke or when the file at the path is no longer the one it has open (a set restored or
// made again). Throws DatabaseError when the file cannot be opened.
Database &lend(const QString &file, const ConnectionSettings &settings);
// Ends the loan of lend(); the connection must be outside a transaction.
void giveBack(Database &connection);

// Every SQLite connection of the process reports its file when it opens and when it closes.
void opened(const QString &file);
void closed(const QString &file);

}
