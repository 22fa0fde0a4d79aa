/*
 * Adapts one SQL script to the connection's dialect and runs it to set up the system database.
 */
#include "SystemSchema.h"

#include "Database.h"
#include "SchemaDialect.h"

namespace {
// IF NOT EXISTS lets the script run again on a filled database, but a column added here does not
// reach a table that already exists. The unique index refuses a second xt_sysinfo row with the
// same databasename.
const char *const systemTables = R"(
CREATE TABLE IF NOT EXISTS xt_sysinfo (
    sysinfoid KEY_IDENTITY,
    accountname TEXT NOT NULL,
    databasename TEXT NOT NULL,
    srvname TEXT NOT NULL DEFAULT '',
    srvuser TEXT NOT NULL DEFAULT '',
    srvpwd TEXT NOT NULL DEFAULT '',
    versionno INTEGER NOT NULL DEFAULT 0,
    useflag SMALLINT NOT NULL DEFAULT 0,
    createdate TEXT,
    bakpath TEXT,
    bakdate TEXT,
    jobname TEXT,
    datafile TEXT,
    logfile TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS xt_sysinfo_databasename ON xt_sysinfo (databasename);
CREATE TABLE IF NOT EXISTS xt_userinfo (
    userinfoid KEY_IDENTITY,
    username TEXT,
    adr TEXT,
    zip TEXT,
    phone TEXT,
    fax TEXT
);
)";
}

void SystemSchema::ensure(Database &db)
{
    db.execScript(SchemaDialect::adapt(QString::fromUtf8(systemTables), db.dialect()));
}
