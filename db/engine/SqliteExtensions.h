#pragma once

#include <QSqlDatabase>
#include <QString>

// What the SQLite backend adds to every connection: the PINYIN collation for ordering Chinese
// names, the function that computes their stored sort keys (the schema's triggers call it, so every connection that
// writes needs it), the functions translated fragments call, and running a script of several statements (QSqlQuery runs
// only the first).
struct sqlite3;

namespace SqliteExtensions {
// The driver's native SQLite connection; nothing when the connection is not an open SQLite one.
sqlite3 *nativeHandle(const QSqlDatabase &db);
void install(QSqlDatabase &db);
// Throws DatabaseError with SQLite's message when a statement fails.
void execScript(const QSqlDatabase &db, const QString &script);
}
