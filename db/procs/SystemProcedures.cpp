/*
 * Creates account-set databases and runs maintenance over the existing ones, working from the
 * system database's table xt_sysinfo. Creation checks the names, builds and fills the new database
 * in one transaction, and only then records its connection details in xt_sysinfo. The two
 * maintenance procedures read those details back through forEachEnabledSet, which opens each
 * enabled set and hands it to a step. The details stored at creation must therefore be the ones
 * the set was opened with.
 */
#include "SystemProcedures.h"

#include "AccountSchema.h"
#include "Database.h"
#include "Formats.h"
#include "PasswordHash.h"
#include "StoredProc.h"

#include <QRegularExpression>

namespace {
// The administrator that every new account set starts with; the password is stated in the README
// and is to be changed at the first login.
constexpr int administratorStaffId = 1;
const QString administratorPassword = QStringLiteral("admin");

// Needs the tables and the seeded group with sysflag 1 to be in place. The staff row is written
// before the membership that refers to it, and the password is stored only as a hash.
void addAdministrator(Database &set)
{
    set.exec(QStringLiteral("INSERT INTO aa_staff (staffid, tablecode, name, namecode, useflag, loginpwd, loginstate) "
                            "VALUES (?, ?, ?, ?, 0, ?, 0)"),
        { administratorStaffId, QStringLiteral("0001"), QStringLiteral("系统管理员"), QStringLiteral("XTGLY"),
            PasswordHash::hash(administratorPassword) });
    const QVariant groupId = set.scalar(QStringLiteral("SELECT authorityid FROM xt_authority WHERE sysflag = 1"));
    set.exec(QStringLiteral("INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (1, ?, ?)"),
        { administratorStaffId, groupId });
}

// xt_createdb: a new account-set database at the current schema version, with its seed rows and
// its row in xt_sysinfo. Success leaves @strResult empty.
void createDatabase(ProcContext &context)
{
    Database &system = context.db();
    const QString setName = context.text(QStringLiteral("@strDBName")).trimmed();
    const QString accountName = context.text(QStringLiteral("@strZTName")).trimmed();
    // The name becomes part of a database name, so spaces, dashes, an empty text or 51 characters
    // are refused before anything is looked up.
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z0-9_]{1,50}$"));
    if (!validName.match(setName).hasMatch()) {
        context.setReturn(1);
        context.setOutput(QStringLiteral("@strResult"), QStringLiteral("帐套数据库名称只能由字母、数字和下划线组成！"));
        return;
    }
    if (accountName.isEmpty()) {
        context.setReturn(1);
        context.setOutput(QStringLiteral("@strResult"), QStringLiteral("帐套名称不能为空！"));
        return;
    }
    const QString databaseName = ConnectionSettings::accountSetDatabaseName(system.settings().database, setName);
    // Database names are compared without regard to case, so "Shop" and "shop" collide; account
    // names must match exactly as the database compares them.
    if (system.scalar(QStringLiteral("SELECT count(*) FROM xt_sysinfo WHERE lower(databasename) = lower(?)"),
                  { databaseName })
                .toInt()
            > 0
        || system.scalar(QStringLiteral("SELECT count(*) FROM xt_sysinfo WHERE accountname = ?"), { accountName })
                .toInt()
            > 0) {
        context.setReturn(1);
        context.setOutput(QStringLiteral("@strResult"), QStringLiteral("帐套已存在！"));
        return;
    }
    const ConnectionSettings systemSettings = system.settings();
    // With SQLite the caller's server, user and password are ignored in favour of fixed values.
    // The same three values build the target and go into xt_sysinfo, so later openings reach the
    // same database.
    const QString srvname = systemSettings.dialect == SqlDialect::SQLite ? QStringLiteral(".")
                                                                         : context.text(QStringLiteral("@strSrvName"));
    const QString srvuser
        = systemSettings.dialect == SqlDialect::SQLite ? QStringLiteral("") : context.text(QStringLiteral("@strUser"));
    const QString srvpwd
        = systemSettings.dialect == SqlDialect::SQLite ? QStringLiteral("") : context.text(QStringLiteral("@strPWD"));
    const ConnectionSettings target
        = ConnectionSettings::forAccountSet(systemSettings, srvname, srvuser, srvpwd, databaseName);
    // This must stay ahead of the try block: its handler drops the target, which would destroy a
    // database that existed before this call.
    if (Database::exists(target)) {
        context.setReturn(1);
        context.setOutput(QStringLiteral("@strResult"), QStringLiteral("数据库%1已存在！").arg(databaseName));
        return;
    }

    // The set's database is removed again when anything fails, so that a later attempt starts clean.
    try {
        Database::createIfMissing(target);
        {
            // The inner block ends the connection object's life before the set is recorded. When
            // something throws, unwinding likewise destroys it before the handler drops the
            // database.
            Database set;
            set.open(target);
            Transaction transaction(set);
            // Tables come first, then the seed rows, then the administrator, who joins a seeded
            // group. One commit covers all three.
            AccountSchema::create(set);
            AccountSchema::seed(set, accountName);
            addAdministrator(set);
            transaction.commit();
        }
        const bool sqlite = target.dialect == SqlDialect::SQLite;
        // Recorded last, so xt_sysinfo never lists a set whose contents were not committed. The
        // useflag of 0 makes forEachEnabledSet visit it. For SQLite the log file is the data
        // file's path plus "-wal", the name SQLite gives its write-ahead log.
        system.exec(
            QStringLiteral("INSERT INTO xt_sysinfo (accountname, databasename, srvname, srvuser, srvpwd, versionno, "
                           "useflag, createdate, datafile, logfile) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
            { accountName, databaseName, srvname, srvuser, srvpwd, AccountSchema::version, Formats::now(),
                sqlite ? target.sqliteFilePath() : QStringLiteral(""),
                sqlite ? target.sqliteFilePath() + QStringLiteral("-wal") : QStringLiteral("") });
    } catch (const DatabaseError &) {
        Database::drop(target);
        throw;
    }
    context.setOutput(QStringLiteral("@strResult"), QString());
}

// Visits the sets in sysinfoid order, with a fresh connection object for each.
template<typename Step> void forEachEnabledSet(Database &system, Step step)
{
    const DataSet sets = system.select(QStringLiteral(
        "SELECT srvname, srvuser, srvpwd, databasename FROM xt_sysinfo WHERE useflag = 0 ORDER BY sysinfoid"));
    for (int i = 0; i < sets.rowCount(); ++i) {
        Database set;
        // Only the opening is guarded. An error thrown by the step leaves the loop, and the sets
        // after it are not visited.
        try {
            set.openExisting(ConnectionSettings::forAccountSet(system.settings(), sets.value(i, 0).toString(),
                sets.value(i, 1).toString(), sets.value(i, 2).toString(), sets.value(i, 3).toString()));
        } catch (const DatabaseError &e) {
            // A set that cannot be reached has nothing to reset or refresh; the others still are.
            if (e.kind() == DatabaseError::Kind::Statement)
                throw;
            continue;
        }
        step(set);
    }
}

// xt_inituser: nobody is logged in when the server starts.
void initUsers(ProcContext &context)
{
    // The condition limits the write to rows whose state really changes.
    forEachEnabledSet(context.db(),
        [](Database &set) { set.exec(QStringLiteral("UPDATE aa_staff SET loginstate = 0 WHERE loginstate <> 0")); });
}

// xt_refreshallview: views are rebuilt from the schema so that they see columns that upgrade
// scripts added to their tables.
void refreshAllViews(ProcContext &context)
{
    // Each set has its own transaction, so a failure in one leaves the sets refreshed before it
    // committed.
    forEachEnabledSet(context.db(), [](Database &set) {
        Transaction transaction(set);
        AccountSchema::refreshViews(set);
        transaction.commit();
    });
}
}

void registerSystemProcedures(ProcedureRegistry &registry)
{
    registry.add({ QStringLiteral("xt_createdb"),
        { QStringLiteral("@Return"), QStringLiteral("@strFilePath"), QStringLiteral("@strDBName"),
            QStringLiteral("@strZTName"), QStringLiteral("@strSrvName"), QStringLiteral("@strUser"),
            QStringLiteral("@strPWD"), QStringLiteral("@strResult") },
        createDatabase });
    registry.add({ QStringLiteral("xt_inituser"), {}, initUsers });
    registry.add({ QStringLiteral("xt_refreshallview"), {}, refreshAllViews });
}
