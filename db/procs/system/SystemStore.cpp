/*
 * Holds the SQL for the account-set list in xt_sysinfo, the company row in xt_userinfo and the
 * version row inside a single account set. The functions keep no state: each runs its statement on
 * the connection it is given, so the caller decides which database is touched. Account sets are
 * read through one shared column list and one row reader, which have to change together.
 */
#include "SystemStore.h"

#include "Formats.h"
#include "RequestArray.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// entryAt reads these columns by position, so a column added or moved here needs the same change
// there.
const QString accountSetColumns
    = u"sysinfoid, accountname, databasename, srvname, srvuser, srvpwd, versionno, jobname, bakdate"_s;

// Null columns become 0 or an empty text, so an entry does not tell a null from such a value.
AccountSetEntry entryAt(const DataSet &rows, int row)
{
    AccountSetEntry entry;
    entry.sysinfoid = rows.value(row, 0).toInt();
    entry.accountName = rows.value(row, 1).toString();
    entry.databaseName = rows.value(row, 2).toString();
    entry.srvname = rows.value(row, 3).toString();
    entry.srvuser = rows.value(row, 4).toString();
    entry.srvpwd = rows.value(row, 5).toString();
    entry.versionNo = rows.value(row, 6).toInt();
    entry.jobName = rows.value(row, 7).toString();
    entry.backupDate = rows.value(row, 8).toString();
    return entry;
}
}

ConnectionSettings AccountSetEntry::connection(const ConnectionSettings &system) const
{
    return ConnectionSettings::forAccountSet(system, srvname, srvuser, srvpwd, databaseName);
}

QList<AccountSetEntry> SystemStore::enabledAccountSets(Database &system)
{
    const DataSet rows
        = system.select(u"SELECT %1 FROM xt_sysinfo WHERE useflag = 0 ORDER BY sysinfoid"_s.arg(accountSetColumns));
    QList<AccountSetEntry> entries;
    for (int i = 0; i < rows.rowCount(); ++i)
        entries.append(entryAt(rows, i));
    return entries;
}

// On false *entry is left as the caller passed it. useflag is not tested, so a disabled set is
// found as well.
bool SystemStore::accountSet(Database &system, int sysinfoid, AccountSetEntry *entry)
{
    const DataSet rows
        = system.select(u"SELECT %1 FROM xt_sysinfo WHERE sysinfoid = ?"_s.arg(accountSetColumns), { sysinfoid });
    if (rows.isEmpty())
        return false;
    *entry = entryAt(rows, 0);
    return true;
}

int SystemStore::accountSetCount(Database &system)
{
    return system.scalar(u"SELECT count(1) FROM xt_sysinfo"_s).toInt();
}

// Changes only the number listed in the system database; the overload without an id writes the one
// inside the set itself.
void SystemStore::setVersionNo(Database &system, int sysinfoid, int versionNo)
{
    system.exec(u"UPDATE xt_sysinfo SET versionno = ? WHERE sysinfoid = ?"_s, { versionNo, sysinfoid });
}

// The set is enabled from the start (useflag 0). sysinfoid is not in the column list, so the
// database has to assign it, and the entry's own sysinfoid, jobName and backupDate are not stored.
void SystemStore::addAccountSet(
    Database &system, const AccountSetEntry &entry, const QString &dataFile, const QString &logFile)
{
    system.exec(u"INSERT INTO xt_sysinfo (accountname, databasename, srvname, srvuser, srvpwd, versionno, "
                "useflag, createdate, datafile, logfile) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"_s,
        { entry.accountName, entry.databaseName, entry.srvname, entry.srvuser, entry.srvpwd, entry.versionNo,
            Formats::now(), dataFile, logFile });
}

// One match is enough, and disabled sets count too. Database names are compared without regard to
// case, so "Set_A" clashes with "set_a", while the account name is compared as written.
bool SystemStore::accountSetNameTaken(Database &system, const QString &databaseName, const QString &accountName)
{
    return system
               .scalar(u"SELECT count(*) FROM xt_sysinfo WHERE lower(databasename) = lower(?) OR accountname = ?"_s,
                   { databaseName, accountName })
               .toInt()
        > 0;
}

DataSet SystemStore::accountSetList(Database &system)
{
    return system.select(u"SELECT sysinfoid, accountname, databasename, createdate, bakpath, bakdate, "
                         "useflag, datafile, logfile FROM xt_sysinfo ORDER BY sysinfoid"_s);
}

// A value other than 0 takes the set out of enabledAccountSets and scheduledBackups, but
// accountSetList still shows it.
void SystemStore::setAccountSetUseFlag(Database &system, int sysinfoid, int useFlag)
{
    system.exec(u"UPDATE xt_sysinfo SET useflag = ? WHERE sysinfoid = ?"_s, { useFlag, sysinfoid });
}

void SystemStore::setAccountSetName(Database &system, int sysinfoid, const QString &accountName)
{
    system.exec(u"UPDATE xt_sysinfo SET accountname = ? WHERE sysinfoid = ?"_s, { accountName, sysinfoid });
}

// The set being renamed is not left out of the count, so its own current name is reported as
// taken.
bool SystemStore::accountNameTaken(Database &system, const QString &accountName)
{
    return system.scalar(u"SELECT count(1) FROM xt_sysinfo WHERE accountname = ?"_s, { accountName }).toInt() != 0;
}

// A set counts as scheduled only with both a job name and a backup path; null and empty texts are
// ruled out alike.
DataSet SystemStore::scheduledBackups(Database &system)
{
    return system.select(
        u"SELECT sysinfoid, bakpath, bakdate FROM xt_sysinfo WHERE useflag = 0 AND jobname IS NOT NULL "
        "AND jobname <> '' AND bakpath IS NOT NULL AND bakpath <> '' ORDER BY sysinfoid"_s);
}

// There is no WHERE clause: disabled sets get the new login too.
void SystemStore::setAccountSetLogins(
    Database &system, const QString &server, const QString &user, const QString &password)
{
    system.exec(u"update xt_sysinfo set srvname=?, srvuser=?, srvpwd=?"_s, { server, user, password });
}

CompanyInfo SystemStore::company(Database &system)
{
    const DataSet rows
        = system.select(u"SELECT username, adr, zip, phone, fax FROM xt_userinfo ORDER BY userinfoid DESC"_s);
    CompanyInfo company;
    if (!rows.isEmpty()) {
        company.name = rows.value(0, 0).toString();
        company.address = rows.value(0, 1).toString();
        company.zip = rows.value(0, 2).toString();
        company.phone = rows.value(0, 3).toString();
        company.fax = rows.value(0, 4).toString();
    }
    return company;
}

// The version is kept as text, so it is trimmed and parsed: " 12 " gives 12.
std::optional<int> SystemStore::versionNo(Database &set)
{
    const DataSet rows = set.select(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'versionno'"_s);
    int number = 0;
    if (rows.isEmpty() || !RequestReader::parseInteger(rows.value(0, 0).toString().trimmed(), &number))
        return std::nullopt;
    return number;
}

// Only updates: a set without a 'versionno' row gets none, and versionNo keeps returning nothing
// for it.
void SystemStore::setVersionNo(Database &set, int versionNo)
{
    set.exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'versionno'"_s, { QString::number(versionNo) });
}
