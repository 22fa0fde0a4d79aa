#include "AdminProcedureSupport.h"
#include "AdminProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_deletedb::body(Context &call)
{
    Database &system = call.db();
    const std::optional<AccountSetEntry> entry = AdminProcedureSupport::accountSet(system, call.in<"@iTbid">());
    if (!entry)
        return AdminProcedureSupport::refuse<"@strResult">(call, u"帐套不存在！"_s);
    // The database goes first: when that fails the row still names it, and deleting again finishes the work.
    Database::drop(AdminProcedureSupport::setDatabase(system, *entry));
    system.exec(u"DELETE FROM xt_sysinfo WHERE sysinfoid = ?"_s, { entry->sysinfoid });
    call.set<"@strResult">(QString());
    call.setReturn(0);
}
