#pragma once

#include "Database.h"
#include "LocalSettings.h"

#include <QString>

// The system database (list of account sets, company data). Every thread that needs it opens a
// connection of its own with the settings start-up decided (ServerState::systemDatabase()).
namespace SystemDatabase {
// Reads DBConfig and tests the connection with a 4-second time-out. On a first run the embedded
// SQLite system database (or the configured PostgreSQL database) is created with its tables.
// False, with a message naming what failed, when the settings are missing or the test fails.
bool connect(LocalSettings &local, QString *error, DatabaseError::Kind *kind = nullptr);
// The same test for settings not stored yet: the connection settings they give, or DatabaseError.
ConnectionSettings test(const LocalSettings &local, const LocalSettings::DbConfig &config);
// From now on the connections of every thread go to this system database.
void use(const ConnectionSettings &settings);

// Opens a connection of the calling thread to the system database; throws DatabaseError.
void open(Database &db);

// Copies the system database's server, login and password into every account set's row, so that
// the sets are reached with them. Sets of the embedded database live in its data folder and need
// no login: nothing changes there.
void copyLoginToAccountSets(Database &system);
}
