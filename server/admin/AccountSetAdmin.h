#pragma once

#include <QList>
#include <QString>
#include <QTime>

// The actions of the account-set manager on the system database and the sets' own databases. Each runs on a
// connection of the calling thread and is refused while the service runs, so that no session works on a set
// while it is changed. An action's procedure runs in the administration frame: in a transaction where the
// action asks for one, a failure rolled back and, where the action has an error code, logged; a refusal shows
// the procedure's message, any other failure the action's default text.
namespace AccountSetAdmin {
inline constexpr int maxPathLength = 200;

QString runningRefusal();

// One row of xt_sysinfo as the manager lists it.
struct Row
{
    int sysinfoid = 0;
    QString accountName;
    QString databaseName;
    QString createDate;
    QString bakPath;
    QString bakDate; // "yyyy-mm-dd hh:mm:ss", empty when none was set
    bool disabled = false;
    QString dataFile;
    QString logFile;

    // The time of day of bakDate ("hh:mm:ss"), empty when none was set.
    QString byBakDate() const;
};

// What an action left: whether it succeeded, and the text to show.
struct Outcome
{
    bool succeeded = false;
    QString message;
};

bool serviceRunning();

// The rows of xt_sysinfo in the order of their ids. Throws DatabaseError.
QList<Row> list();
// Disable, enable and rename write the row as it is given; refused while the service runs.
Outcome setDisabled(int sysinfoid, bool disabled);
Outcome rename(int sysinfoid, const QString &accountName);

// New account set: whether another set has this account name already (the name compared trimmed), and whether
// the login and password reach the system database's server. Throws DatabaseError.
bool accountNameTaken(const QString &accountName);
bool loginWorks(const QString &user, const QString &password);
// Creates the set; the outcome's message is empty on success. The login and password are stored with the set.
Outcome createAccountSet(
    const QString &databaseName, const QString &accountName, const QString &user, const QString &password);

Outcome deleteAccountSet(int sysinfoid);
// flag 2: business data; 1: all data.
Outcome clearData(int sysinfoid, int flag);
Outcome copyBaseData(int sourceId, int targetId);
Outcome setAutomaticBackup(int sysinfoid, const QString &databaseName, const QTime &time, const QString &folder);

Outcome backup(int sysinfoid, const QString &path);
// Checks that the backup holds the row's database, then restores it.
Outcome restore(const Row &row, const QString &path);
Outcome compress(const QString &databaseName);
// The outcome's message is the text to show, also on success.
Outcome attach(const Row &row);
}
