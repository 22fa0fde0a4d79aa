#pragma once

#include "Database.h"
#include "MessageError.h"

#include <QString>

// Backups of one account set's database. SQLite: the backup is a copy of the set's file made by the database
// itself, holding the set's database name as an identity row; PostgreSQL: a pg_dump archive, whose table of
// contents names its database. A backup is written beside its path under a temporary name and renamed over the
// path only when complete, so a failure leaves an earlier file at that path as it was. Every function needs the
// set's database free of other users (the service stopped). Failures throw BackupError.
namespace SetBackups {
class BackupError : public MessageError
{
public:
    using MessageError::MessageError;
};

// The set's database is present and opens: there is nothing to attach.
class AlreadyPresent : public BackupError
{
public:
    AlreadyPresent() : BackupError(QStringLiteral("数据库已存在")) { }
};

void write(const ConnectionSettings &set, const QString &path);
// The name of the database the backup at `path` was made of.
QString databaseNameOf(const ConnectionSettings &set, const QString &path);
// Replaces the set's data by the backup's, after checking it, as one step: the set keeps its data when the
// backup cannot be used.
void restore(const ConnectionSettings &set, const QString &path);
// SQLite: makes the database file at `dataFile` the set's database, when the set has none that opens; the file is
// checked and copied into place. Throws AlreadyPresent when the set's database opens.
void attach(const ConnectionSettings &set, const QString &dataFile);
// Gives free space back: SQLite's log is emptied and the file rebuilt; PostgreSQL's tables vacuumed.
void compact(const ConnectionSettings &set);
}
