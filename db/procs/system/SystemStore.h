#pragma once

// What the server reads and writes in the system database and in the version row of an account
// set, for its start-up, its reminders and the account-set procedures.

#include "Database.h"

#include <QList>
#include <QString>

#include <optional>

struct AccountSetEntry
{
    int sysinfoid = 0;
    QString accountName;
    QString databaseName;
    QString srvname;
    QString srvuser;
    QString srvpwd;
    int versionNo = 0;
    QString jobName;
    QString backupDate;

    // Where the set's database lives, on the system database's backend.
    ConnectionSettings connection(const ConnectionSettings &system) const;
};

struct CompanyInfo
{
    QString name, address, zip, phone, fax;
};

namespace SystemStore {
// Enabled account sets (useflag 0) in the order of their ids.
QList<AccountSetEntry> enabledAccountSets(Database &system);
// Any account set, enabled or not; false when there is none with this id.
bool accountSet(Database &system, int sysinfoid, AccountSetEntry *entry);
int accountSetCount(Database &system);
void setVersionNo(Database &system, int sysinfoid, int versionNo);
void addAccountSet(Database &system, const AccountSetEntry &entry, const QString &dataFile, const QString &logFile);
bool accountSetNameTaken(Database &system, const QString &databaseName, const QString &accountName);
// Every account set for the account-set manager, in the order of their ids: sysinfoid, accountname, databasename,
// createdate, bakpath, bakdate, useflag, datafile, logfile.
DataSet accountSetList(Database &system);
void setAccountSetUseFlag(Database &system, int sysinfoid, int useFlag);
void setAccountSetName(Database &system, int sysinfoid, const QString &accountName);
bool accountNameTaken(Database &system, const QString &accountName);
// The enabled sets with an automatic backup: sysinfoid, bakpath, bakdate, in the order of their ids.
DataSet scheduledBackups(Database &system);
// Gives every account set the server login of the system database.
void setAccountSetLogins(Database &system, const QString &server, const QString &user, const QString &password);
// The newest row of xt_userinfo; empty texts when there is none.
CompanyInfo company(Database &system);

// The schema version an account set records in xt_accountset ('versionno'); nothing when the row is missing
// or does not hold an integer.
std::optional<int> versionNo(Database &set);
void setVersionNo(Database &set, int versionNo);

// Runs `step` on an open connection to every enabled account set that can be reached; a set that cannot
// be reached is skipped.
template<typename Step> void forEachReachableSet(Database &system, Step step)
{
    for (const AccountSetEntry &entry : enabledAccountSets(system)) {
        Database set;
        try {
            set.openExisting(entry.connection(system.settings()));
        } catch (const DatabaseError &e) {
            if (e.kind() == DatabaseError::Kind::Statement)
                throw;
            continue;
        }
        step(entry, set);
    }
}
}
