#pragma once

#include <QString>

// The database backends the server runs on. SQL text that differs between them is
// produced by asking for the dialect, never by testing driver names elsewhere.
enum class SqlDialect { SQLite, PostgreSQL };

inline QString dialectName(SqlDialect dialect)
{
    return dialect == SqlDialect::SQLite ? QStringLiteral("sqlite") : QStringLiteral("pgsql");
}
