#include "RightsProcedures.h"

#include "StaffPassword.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_checkpwd::body(Context &call)
{
    // A disabled staff member is refused like an unknown one, as at the login.
    const DataSet member = call.db().select(
        u"SELECT loginpwd FROM aa_staff WHERE staffid = ? AND useflag = 0"_s, { call.in<"@iStaffid">() });
    const bool passes = !member.isEmpty() && StaffPassword::opens(member.value(0, 0), call.in<"@strPwd">());
    call.set<"@iPass">(passes ? 1 : 0);
    call.setReturn(0);
}
