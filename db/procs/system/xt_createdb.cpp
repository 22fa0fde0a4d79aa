/*
 * Creates an account-set database and registers it in the system database. The names are checked
 * first, against the allowed characters, the registered sets and the databases that exist. Schema,
 * seed rows and administrator are then committed together in the new database, and the xt_sysinfo
 * row is added last, so a set is listed only once it is complete. The administrator's initial
 * password is shared state behind a mutex and must be set before a set is created to take effect
 * there.
 */
#include "SystemProcedures.h"

#include "AccountSchema.h"
#include "PasswordHash.h"
#include "SystemStore.h"

#include <QMutex>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int administratorStaffId = 1;

QMutex passwordMutex;
QString initialPassword = u"admin"_s;

// Must run after AccountSchema::seed, whose rows include the authority group looked up here. The
// fixed keys rely on aa_staff and aa_staffauthority having no row 1 yet.
void addAdministrator(Database &set)
{
    QString password;
    {
        // The password is only copied under the lock; hashing and the inserts run after it is
        // released.
        const QMutexLocker locker(&passwordMutex);
        password = initialPassword;
    }
    set.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, namecode, useflag, loginflag, loginpwd, loginstate, "
             "initialpwd) VALUES (?, ?, ?, ?, 0, 1, ?, 0, 1)"_s,
        { administratorStaffId, u"0001"_s, u"系统管理员"_s, u"XTGLY"_s, PasswordHash::hash(password) });
    // The group with sysflag 1 is the one the administrator is put into.
    const QVariant groupId = set.scalar(u"SELECT authorityid FROM xt_authority WHERE sysflag = 1"_s);
    set.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (1, ?, ?)"_s,
        { administratorStaffId, groupId });
}
}

void Procedures::setInitialAdministratorPassword(const QString &password)
{
    const QMutexLocker locker(&passwordMutex);
    initialPassword = password;
}

void Procedures::xt_createdb::body(Context &call)
{
    Database &system = call.db();
    const QString setName = call.in<"@strDBName">().trimmed();
    const QString accountName = call.in<"@strZTName">().trimmed();
    // Refusals go out through @strResult with return 1. The lambda returns nothing, which lets the
    // checks below leave with "return refuse(...)".
    const auto refuse = [&](const QString &reason) {
        call.setReturn(1);
        call.set<"@strResult">(reason);
    };
    // Allows 1 to 50 characters: "set_01" passes, "set-01" and an empty name do not.
    static const QRegularExpression validName(u"^[A-Za-z0-9_]{1,50}$"_s);
    if (!validName.match(setName).hasMatch())
        return refuse(u"帐套数据库名称只能由字母、数字和下划线组成！"_s);
    if (accountName.isEmpty())
        return refuse(u"帐套名称不能为空！"_s);
    const ConnectionSettings systemSettings = system.settings();
    AccountSetEntry entry;
    entry.accountName = accountName;
    entry.databaseName = ConnectionSettings::accountSetDatabaseName(systemSettings.database, setName);
    entry.versionNo = AccountSchema::version;
    if (SystemStore::accountSetNameTaken(system, entry.databaseName, accountName))
        return refuse(u"帐套已存在！"_s);
    const bool sqlite = systemSettings.dialect == SqlDialect::SQLite;
    // SQLite works on a file without a server login, so the caller's server, user and password are
    // used only on the other backend.
    entry.srvname = sqlite ? u"."_s : call.in<"@strSrvName">();
    entry.srvuser = sqlite ? u""_s : call.in<"@strUser">();
    entry.srvpwd = sqlite ? u""_s : call.in<"@strPWD">();
    const ConnectionSettings target = entry.connection(systemSettings);
    // A database can exist without a row in xt_sysinfo, so the name check above is not enough.
    // This must also stay ahead of the try block, whose handler drops the target: a database that
    // was already there must not reach it.
    if (Database::exists(target))
        return refuse(u"数据库%1已存在！"_s.arg(entry.databaseName));

    // The set's database is removed again when anything fails, so that a later attempt starts clean.
    try {
        Database::createIfMissing(target);
        {
            // The inner block destroys the connection before the set is registered and, when
            // something throws, before the handler drops the database.
            Database set;
            set.open(target);
            Transaction transaction(set);
            AccountSchema::create(set);
            AccountSchema::seed(set, accountName);
            addAdministrator(set);
            transaction.commit();
        }
        // This goes to the system database, outside the transaction above. The file paths are
        // recorded for SQLite only, the second being its write-ahead log.
        SystemStore::addAccountSet(system, entry, sqlite ? target.sqliteFilePath() : u""_s,
            sqlite ? target.sqliteFilePath() + u"-wal"_s : u""_s);
    } catch (const DatabaseError &) {
        Database::drop(target);
        throw;
    }
    call.set<"@strResult">(QString());
    call.setReturn(0);
}
