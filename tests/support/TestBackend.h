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
}
