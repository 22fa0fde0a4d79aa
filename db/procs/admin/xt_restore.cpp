/*
 * Restores an account set from a backup file; fileStep turns a BackupError into a refusal.
 */
#include "AdminProcedureSupport.h"
#include "AdminProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_restore::body(Context &call)
{
    AdminProcedureSupport::fileStep(call, u"恢复失败！"_s,
        [&](const ConnectionSettings &set) { SetBackups::restore(set, call.in<"@strRestoreFile">()); });
}
