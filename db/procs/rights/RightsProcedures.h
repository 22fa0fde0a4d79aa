#pragma once

// The rights of the operator of a session.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// The operator as the account set has him now, read for every call of a logged-in session so that a revoked
// right or membership counts at once: @iAdmin 1 for an administrator (also while the set has no administrator
// yet, as at the login), else the rights codes of his groups joined by "-", as the login answers them.
// Return 1 when the staff member no longer exists or is disabled.
struct xt_loadoperator : Declaration<"xt_loadoperator",
                             Shape<Returns, In<"@iStaffid", Int>, Out<"@iAdmin", Int>, Out<"@strRights", Text<0>>>>
{
    static void body(Context &call);
};

using RightsProcedures = Family<xt_loadoperator>;
}
