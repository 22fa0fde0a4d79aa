/*
 * Lists the account sets whose useflag is 0, ordered by sysinfoid.
 */
#include "SystemProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_getaccountsets::body(Context &call)
{
    call.setRows(
        call.db().select(u"SELECT sysinfoid, accountname FROM xt_sysinfo WHERE useflag = 0 ORDER BY sysinfoid"_s));
}
