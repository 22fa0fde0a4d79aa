/*
 * Looks up an account set in the system database by id or by database name, and derives the
 * connection to its own database. Both lookups end in the same check of the stored name, so a
 * caller gets either a usable entry or nullopt.
 */
#include "AdminProcedureSupport.h"

#include "AccountSetNames.h"

using namespace Qt::Literals::StringLiterals;

std::optional<AccountSetEntry> AdminProcedureSupport::accountSet(Database &system, int sysinfoid)
{
    AccountSetEntry entry;
    if (!SystemStore::accountSet(system, sysinfoid, &entry) || !AccountSetNames::isDatabaseName(entry.databaseName))
        return std::nullopt;
    return entry;
}

std::optional<AccountSetEntry> AdminProcedureSupport::accountSetOfDatabase(
    Database &system, const QString &databaseName)
{
    if (!AccountSetNames::isDatabaseName(databaseName))
        return std::nullopt;
    const QVariant id = system.scalar(u"SELECT sysinfoid FROM xt_sysinfo WHERE databasename = ?"_s, { databaseName });
    // No matching row and a null id both count as no set.
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    // Reading the row again by id fills the whole entry and applies the name check to the stored
    // name too.
    return accountSet(system, id.toInt());
}

ConnectionSettings AdminProcedureSupport::setDatabase(Database &system, const AccountSetEntry &entry)
{
    return entry.connection(system.settings());
}
