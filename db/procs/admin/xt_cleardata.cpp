/*
 * Clears the data of one account set, found through the system database, over a separate
 * connection to the set's own database. The set is opened only after the id and the flag have been
 * accepted.
 */
#include "AccountSetData.h"
#include "AdminProcedureSupport.h"
#include "AdminProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_cleardata::body(Context &call)
{
    Database &system = call.db();
    const int flag = call.in<"@iFlag">();
    const std::optional<AccountSetEntry> entry = AdminProcedureSupport::accountSet(system, call.in<"@iDB">());
    if (!entry)
        return AdminProcedureSupport::refuse<"@strMsg">(call, u"帐套不存在！"_s);
    // The flag is a plain integer from the caller; checking it here means the cast to Clearing
    // below yields one of these two values.
    if (flag != int(AccountSetData::Clearing::AllData) && flag != int(AccountSetData::Clearing::BusinessData))
        return AdminProcedureSupport::refuse<"@strMsg">(call, u"清空方式无效！"_s);
    Database set;
    set.openExisting(AdminProcedureSupport::setDatabase(system, *entry));
    Transaction transaction(set);
    AccountSetData::clear(set, AccountSetData::Clearing(flag));
    // Success is reported only after the commit, so a failure in clear never returns 0.
    transaction.commit();
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
