#pragma once

#include "Database.h"
#include "system/SystemStore.h"

#include <optional>

// What the administration procedures share: finding a set and reaching its database.
namespace AdminProcedureSupport {
// The set of this id, when its row exists and its database name can be used.
std::optional<AccountSetEntry> accountSet(Database &system, int sysinfoid);
// The set whose database has this name.
std::optional<AccountSetEntry> accountSetOfDatabase(Database &system, const QString &databaseName);
ConnectionSettings setDatabase(Database &system, const AccountSetEntry &entry);
}
