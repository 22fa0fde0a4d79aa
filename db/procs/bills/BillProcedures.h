#pragma once

// Bills of the trade, money, delivery and office families: their change log.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// One operation-log entry of a change to a record: the kind of entry follows from the pair @iFlag1, @iFlag2 (the
// module and bill kind of a bill, 23, 23 a rights group), @iTbid is the record's key, whose code the entry keeps.
struct xt_updatelog : Declaration<"xt_updatelog",
                          Shape<Returns, In<"@iFlag1", Int>, In<"@iFlag2", Int>, In<"@iTbid", Int>,
                              In<"@iOperatorid", Int>, In<"@strContent", Text<200>>>>
{
    static void body(Context &call);
};

using BillProcedures = Family<xt_updatelog>;
}
