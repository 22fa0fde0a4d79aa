#pragma once

#include "Database.h"
#include "ServerSettings.h"

#include <QString>

class RemoteServer;

// The start-up of the server. run() is the whole of it for a server without windows: home folder,
// local settings, system database with its 4-second test, account sets, port and client password,
// then the listener. The main window runs the same steps one by one, with its dialogs in between.
namespace ServerStartup {
struct Options
{
    QString homeDir;
    int port = 0; // 0 = the configured port
};

enum class Result { Started, DatabaseUnavailable, StartupFailed, ListenFailed };

// Without a window nobody can choose 同步数据库连接: a server run without one gives the account sets' connection rows
// (xt_sysinfo) its own database server and login at every start, so that a set follows its database when the
// settings are pointed at a new server (a failover to a standby).
void keepAccountSetLogins();
Result run(const Options &options, RemoteServer &server, QString *error);

// The home's file modes, the error-log folder and the settings of config.ini.
ServerSettings prepareHome(const QString &homeDir);
// srvlocal.db (made when missing) and the system database it names; false, with the reason, when
// either cannot be opened.
bool connectSystemDatabase(const QString &homeDir, QString *reason, DatabaseError::Kind *kind = nullptr);
// The message that tells why the system database could not be reached: a full or failing disk by name, else where
// its settings are.
QString systemDatabaseError(
    const QString &homeDir, const QString &reason, DatabaseError::Kind kind = DatabaseError::Kind::Connection);
// Settings and procedures the sessions rely on; once the system database is connected.
void useSettings(const ServerSettings &settings);
// The first account set on a new installation, the schema upgrade of every set, the users' login
// states and the company data; true when it made the first set. Throws DatabaseError when the system database
// fails.
bool prepareAccountSets(const QString &homeDir);
// With the setting SampleBusiness, a month of business in the sample set just made (SampleBusiness), once the client
// password is known (loadConnConfig); says on standard output that it works and what stopped it, if anything.
void fillSampleSet(const ServerSettings &settings);
// The maintenance reminders of the system database as it is now. Throws DatabaseError.
QString reminderText();
// The client password of srvlocal.db goes to the sessions; the result is the configured port.
int loadConnConfig(const QString &homeDir);
}
