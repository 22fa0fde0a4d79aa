/*
 * Looks up where an account set's database lives, for disabled sets too; with an unknown id it
 * returns 1 before setting any output.
 */
#include "SystemProcedures.h"

#include "SystemStore.h"

void Procedures::xt_getaccountset::body(Context &call)
{
    AccountSetEntry entry;
    if (!SystemStore::accountSet(call.db(), call.in<"@iAccountid">(), &entry)) {
        call.setReturn(1);
        return;
    }
    call.set<"@strSrvName">(entry.srvname);
    call.set<"@strSrvUser">(entry.srvuser);
    call.set<"@strSrvPwd">(entry.srvpwd);
    call.set<"@strDatabaseName">(entry.databaseName);
    call.set<"@strAccountName">(entry.accountName);
    call.setReturn(0);
}
