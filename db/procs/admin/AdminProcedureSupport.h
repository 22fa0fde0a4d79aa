#pragma once

#include "Database.h"
#include "Procedure.h"
#include "SetBackups.h"
#include "system/SystemStore.h"

#include <optional>

// What the administration procedures share: finding a set and reaching its database.
namespace AdminProcedureSupport {
// The set of this id, when its row exists and its database name can be used.
std::optional<AccountSetEntry> accountSet(Database &system, int sysinfoid);
// The set whose database has this name.
std::optional<AccountSetEntry> accountSetOfDatabase(Database &system, const QString &databaseName);
ConnectionSettings setDatabase(Database &system, const AccountSetEntry &entry);

// A refusal: return 1 with the reason in the message parameter N.
template<Proc::Name N, typename Context> void refuse(Context &call, const QString &reason)
{
    call.setReturn(1);
    call.template set<N>(reason.left(200));
}

// A backup or restore of the set of @iTbid: `step` gets the set's database; a BackupError it throws is a refusal
// whose message is `failure` followed by the reason.
template<typename Context, typename Step> void fileStep(Context &call, const QString &failure, Step step)
{
    Database &system = call.db();
    const std::optional<AccountSetEntry> entry = accountSet(system, call.template in<"@iTbid">());
    if (!entry)
        return refuse<"@strResult">(call, QStringLiteral("帐套不存在！"));
    try {
        step(setDatabase(system, *entry));
    } catch (const SetBackups::BackupError &e) {
        return refuse<"@strResult">(call, failure + e.message());
    }
    call.template set<"@strResult">(QString());
    call.setReturn(0);
}
}
