/*
 * Passes a staff member whose row has useflag 0 and loginflag 1; an unknown key counts zero rows
 * and fails.
 */
#include "RightsProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_discountauthoriser::body(Context &call)
{
    const QVariant found
        = call.db().scalar(u"SELECT count(*) FROM aa_staff WHERE staffid = ? AND useflag = 0 AND loginflag = 1"_s,
            { call.in<"@iStaffid">() });
    call.set<"@iPass">(found.toInt() > 0 ? 1 : 0);
    call.setReturn(0);
}
