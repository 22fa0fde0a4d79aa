/*
 * Opens a batch charge for the calling operator, stored as unsettled, and answers its key.
 */
#include "WorkOrderProcedures.h"

#include "Formats.h"
#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_createbatchcharge::body(Context &call)
{
    const int key = call.run<xt_getnewkey>({ u"ir_batchcharge"_s, 0 }).get<"@iNewkey">();
    // The key is drawn first because both this row and @iTbid need it.
    call.db().exec(u"INSERT INTO ir_batchcharge (batchchargeid, billdate, opid, settled) VALUES (?, ?, ?, 0)"_s,
        { key, Formats::now(), call.caller().operatorId });
    call.set<"@iTbid">(key);
    call.setReturn(0);
}
