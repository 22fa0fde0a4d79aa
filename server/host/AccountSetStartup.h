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
// Then evolves the sets (EvolveAccountSets).
void UpgradeAccountSets(Database &system, const QString &updateDbPath);
// Brings every enabled set at the current schema version up to this build's declarations (tables, columns,
// indexes, sort keys, views), one transaction per set. A set that differs in a way adding cannot mend is left as
// it was and named in the error log.
void EvolveAccountSets(Database &system);
bool RefreshAllViews(Database &system);
void InitUserStates(Database &system);
void LoadCompanyInfo(Database &system);
// updatedb.db in the home folder, else beside the program; empty when neither exists.
QString findUpdateDatabase(const QString &homeDir, const QString &programDir);
}
