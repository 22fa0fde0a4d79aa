#pragma once

// Logging an operator in and out of an account set.

#include "Procedure.h"

namespace Procedures {
using namespace Proc;

// The schema version the account set records; 0 when it records none.
struct xt_getversionno : Declaration<"xt_getversionno", Shape<NoReturn, Out<"@iVersion", Int>>>
{
    static void body(Context &call);
};

// Modes 1 (log in), 2 (change operator: the previous operator is logged out first) and 3 (log in again after
// the idle lock) check the password and answer the operator's groups, rights and staff values (one row:
// departmentid, by_department, lowdisc1, shopid, by_shop, chargetypeid, by_chargetype, invoiceid, by_invoice,
// idlemin, workproid, workcityid); any other mode logs the previous operator out.
// Return 0 accepted, 1 accepted with the warning that no administrator exists yet, 2 refused (unknown or
// disabled staff member, or wrong password). @iAdmin is 1 for an administrator.
struct xt_loginuser
    : Declaration<"xt_loginuser",
          Shape<Returns, In<"@iMode", Int>, In<"@iPrevid", Int>, In<"@iStaffid", Int>, In<"@strPwd", Text<0>>,
              InOut<"@strMsg", Text<200>>, Out<"@iAdmin", Int>, Out<"@strGroups", Text<0>>, Out<"@strRights", Text<0>>>>
{
    static void body(Context &call);
};

using LoginProcedures = Family<xt_getversionno, xt_loginuser>;
}
