/*
 * Answers the stored schema version, with 0 standing in for a missing one.
 */
#include "LoginProcedures.h"

#include "system/SystemStore.h"

void Procedures::xt_getversionno::body(Context &call)
{
    call.set<"@iVersion">(SystemStore::versionNo(call.db()).value_or(0));
}
