#pragma once

#include <QDate>
#include <QString>

// Names of account sets that become part of a file name or a database name. Only what passes these checks
// reaches a path or a statement, so no name can leave its folder or change what a statement does.
namespace AccountSetNames {
// A database name: ASCII letters, digits and underscores, 1 to 63 of them (the longest name PostgreSQL keeps).
bool isDatabaseName(const QString &name);
// A name used in a file name: letters (of any script), digits and underscores, 1 to 50 of them.
bool isFileNamePart(const QString &name);
// The backup file of a set made on `day`: "<account name>_yyyy-mm-dd.bak"; when the account name cannot be part of
// a file name, the database name stands in its place.
QString backupFileName(const QString &accountName, const QString &databaseName, const QDate &day);
}
