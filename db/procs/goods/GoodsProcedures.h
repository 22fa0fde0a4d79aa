#pragma once

// The store places of a goods item (aa_partstore rows) added and removed from the goods list.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// @iFlag 0 adds store @storeid to the places of goods @goodsid (stock and limits 0; a place it has already stays as
// it is); any other value removes the place, only while its stock is 0 (a place it does not have is no error). A
// goods item or store that does not exist is refused without a message. The declared access of aa_partstore decides
// who may.
struct aa_insertstore : Declaration<"aa_insertstore",
                            Shape<Returns, In<"@iFlag", Int>, In<"@goodsid", Int>, In<"@storeid", Int>,
                                In<"@opid", Int>, InOut<"@strMsg", Text<200>>>>
{
    static void body(Context &call);
};

using GoodsProcedures = Family<aa_insertstore>;
}
