#pragma once

#include "Database.h"

#include <QString>

// The database backend a test runs on: VELTRA_TEST_BACKEND=sqlite|pgsql (CTest sets it).
// PostgreSQL is reached through VELTRA_TEST_PG_SERVER (host:port), VELTRA_TEST_PG_USER and
// VELTRA_TEST_PG_PASSWORD, which scripts/test sets after starting its own server.
namespace TestBackend {
SqlDialect dialect();
bool available(QString *reason);
// Settings of a database with this name on the test backend (SQLite: in the given folder).
ConnectionSettings settings(const QString &databaseName, const QString &sqliteFolder);
// A copy of the database `source`, whose connections are closed, under the settings `copy` (PostgreSQL: CREATE
// DATABASE … TEMPLATE, on the same server; SQLite: its file copied).
void copyDatabase(const ConnectionSettings &source, const ConnectionSettings &copy);
// Whether the database of `settings` exists; drops the PostgreSQL databases whose names start with `prefix`.
// On PostgreSQL both ask the backend's server on one connection that the test program keeps (on its main thread):
// each new connection costs the server some 15 ms of processor time, and every server a test starts asked for five.
bool exists(const ConnectionSettings &settings);
void dropDatabases(const QString &prefix);
// Creates the database of `settings` holding the account schema as AccountSchema::create makes it, unseeded: a copy
// of one the test program created at its first call, since creating the schema costs PostgreSQL seconds.
void createAccountSchema(const ConnectionSettings &settings);
}
