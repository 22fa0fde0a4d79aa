#pragma once

#include <QString>

class Database;

// The start-up steps that concern the account sets, run on the main thread before the listener
// starts, on the main thread's own connection to the system database.
namespace AccountSetStartup {
// A new installation (no account set listed) gets the sample set "试用帐套".
void CreateFirstAccountSet(Database &system);
// Brings every enabled set below the current schema version up to it with the scripts of
// updatedb.db; a set whose scripts fail stays exactly at its old version. Empty path: no scripts.
void UpgradeAccountSets(Database &system, const QString &updateDbPath);
bool RefreshAllViews(Database &system);
void InitUserStates(Database &system);
void LoadCompanyInfo(Database &system);
// updatedb.db in the home folder, else beside the program; empty when neither exists.
QString findUpdateDatabase(const QString &homeDir, const QString &programDir);
}
