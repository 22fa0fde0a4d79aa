/*
 * Backs up one account set to the given file: finds the set by id, has SetBackups write its
 * database, and reports a refusal as return value 1 with a text.
 */
#include "AdminProcedureSupport.h"
#include "AdminProcedures.h"
#include "SetBackups.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_handback::body(Context &call)
{
    Database &system = call.db();
    const std::optional<AccountSetEntry> entry = AdminProcedureSupport::accountSet(system, call.in<"@iTbid">());
    const auto refuse = [&](const QString &reason) {
        call.setReturn(1);
        call.set<"@strResult">(reason.left(200));
    };
    if (!entry)
        return refuse(u"帐套不存在！"_s);
    if (call.in<"@strBakFile">().isEmpty())
        return refuse(u"备份路径不能为空！"_s);
    // Only a BackupError becomes a refusal, its text cut to 200 characters; other exceptions leave
    // this body.
    try {
        SetBackups::write(AdminProcedureSupport::setDatabase(system, *entry), call.in<"@strBakFile">());
    } catch (const SetBackups::BackupError &e) {
        return refuse(u"备份失败！"_s + e.message());
    }
    call.set<"@strResult">(QString());
    call.setReturn(0);
}
