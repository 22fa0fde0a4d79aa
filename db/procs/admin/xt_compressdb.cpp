/*
 * Compacts the database of the account set with the given database name. Having no return value,
 * it reports an unknown set and a failed compaction alike by throwing DatabaseError.
 */
#include "AdminProcedureSupport.h"
#include "AdminProcedures.h"
#include "SetBackups.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_compressdb::body(Context &call)
{
    Database &system = call.db();
    const std::optional<AccountSetEntry> entry
        = AdminProcedureSupport::accountSetOfDatabase(system, call.in<"@strDBName">());
    if (!entry)
        throw DatabaseError(u"帐套数据库不存在：%1"_s.arg(call.in<"@strDBName">()));
    try {
        SetBackups::compact(AdminProcedureSupport::setDatabase(system, *entry));
    } catch (const SetBackups::BackupError &e) {
        // compact wraps database failures in BackupError; this turns them back, keeping the
        // message.
        throw DatabaseError(e.message());
    }
}
