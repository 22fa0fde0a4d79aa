/*
 * Restores one account set's database from a backup file; whether the file belongs to that set is
 * checked earlier, in AccountSetAdmin::restore().
 */
#include "AdminProcedureSupport.h"
#include "AdminProcedures.h"
#include "SetBackups.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_restore::body(Context &call)
{
    Database &system = call.db();
    const std::optional<AccountSetEntry> entry = AdminProcedureSupport::accountSet(system, call.in<"@iTbid">());
    const auto refuse = [&](const QString &reason) {
        call.setReturn(1);
        call.set<"@strResult">(reason.left(200));
    };
    if (!entry)
        return refuse(u"帐套不存在！"_s);
    // A BackupError becomes return value 1, its text cut to 200 characters including the prefix.
    try {
        SetBackups::restore(AdminProcedureSupport::setDatabase(system, *entry), call.in<"@strRestoreFile">());
    } catch (const SetBackups::BackupError &e) {
        return refuse(u"恢复失败！"_s + e.message());
    }
    call.set<"@strResult">(QString());
    call.setReturn(0);
}
