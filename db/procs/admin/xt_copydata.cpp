/*
 * Copies base data from one account set into another, using three connections: the system database
 * to find both sets, then one for each set. The refusals all come before the transaction starts,
 * so a refused call leaves the target's data as it was.
 */
#include "AccountSetData.h"
#include "AdminProcedureSupport.h"
#include "AdminProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_copydata::body(Context &call)
{
    Database &system = call.db();
    const std::optional<AccountSetEntry> from = AdminProcedureSupport::accountSet(system, call.in<"@iDB1">());
    const std::optional<AccountSetEntry> to = AdminProcedureSupport::accountSet(system, call.in<"@iDB2">());
    if (!from || !to)
        return AdminProcedureSupport::refuse<"@strMsg">(call, u"帐套不存在！"_s);
    // Ids are compared after both lookups, so an unknown id given twice is reported as a missing
    // set.
    if (from->sysinfoid == to->sysinfoid)
        return AdminProcedureSupport::refuse<"@strMsg">(call, u"源帐套和目标帐套不能相同，请重新选择！"_s);
    Database source;
    source.openExisting(AdminProcedureSupport::setDatabase(system, *from));
    Database target;
    target.openExisting(AdminProcedureSupport::setDatabase(system, *to));
    // Rows only fit a set of the same schema.
    if (SystemStore::versionNo(source) != SystemStore::versionNo(target))
        return AdminProcedureSupport::refuse<"@strMsg">(call, u"源帐套和目标帐套的数据库版本不一致，不能复制！"_s);
    // The transaction covers the target alone, the database that receives the rows; the commit
    // comes after the whole copy.
    Transaction transaction(target);
    AccountSetData::copyBaseData(source, target);
    transaction.commit();
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
