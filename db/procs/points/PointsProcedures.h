#pragma once

// Customers' points booked by hand.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// Books a manual adjustment of a customer's points: kind @iFlag 0 adds |@qty|, 1 subtracts it (two decimals).
// @referbilltype repeats the kind and @referbillid is 0: a manual entry has no source bill. A refusal has no
// message (the caller answers its own text); booking takes the customer directory's edit right.
struct aa_createintegraldetail
    : Declaration<"aa_createintegraldetail",
          Shape<Returns, In<"@iFlag", Int>, In<"@icompanyid", Int>, In<"@referbilltype", Int>, In<"@referbillid", Int>,
              In<"@qty", Decimal>, In<"@billcode", Text<50>>, In<"@billdate", Text<50>>, In<"@iOperatorid", Int>>>
{
    static void body(Context &call);
};

using PointsProcedures = Family<aa_createintegraldetail>;
}
