#pragma once

// PostgreSQL's notices (LISTEN/NOTIFY), counted per database and channel for the whole process: a write that
// announces itself on a channel moves the count for every connection of the process at once, without a statement.
// Every listening connection adds the notices that reach it, and those of its own transactions as they commit
// (Database::commit), before the writer's client is answered. Notices of other processes' writes count as soon as
// PostgreSQL has delivered them to a listening connection of this one. Nothing of this applies to SQLite.

#include "Database.h"

#include <QString>

struct pg_conn;

namespace DatabaseNotices {
// The connection listens on `channel` from now on: a statement the first time, nothing after. What was announced
// before it listened is unknown, so listening counts as one notice.
void listen(Database &db, const QString &channel);
// The count of `channel` for the connection's database, after the notices that have reached the connection.
quint64 count(Database &db, const QString &channel);

// For Database: counts the notices that have reached a connection, and forgets a connection that closes.
void take(pg_conn *connection, const ConnectionSettings &settings);
void forget(pg_conn *connection);
}
