/*
 * Queues a log entry with a null record code; the row is written at commit.
 */
#include "RightsProcedures.h"

#include "OperationLog.h"

void Procedures::xt_insertlog::body(Context &call)
{
    OperationLog::add(call.db(), call.caller(), call.in<"@iFlag">(), call.in<"@iTbid">(), QVariant(),
        call.in<"@iOperatorid">(), call.in<"@strContent">());
    call.setReturn(0);
}
