#pragma once

#include <QSqlDatabase>
#include <QString>

// SQL functions that translated fragments call on SQLite, registered on every connection.
namespace SqlFragmentFunctions {
// ilike(value, pattern): LIKE with "%" and "_", ignoring case and full/half width as SQL Server's
// Chinese collation did (SQLite's own LIKE folds ASCII letters only). Returns false when the
// connection is not an open SQLite connection.
bool installSqlite(const QSqlDatabase &db);

// The matching rule itself, for the function and its tests.
bool likeMatches(const QString &value, const QString &pattern);
}
