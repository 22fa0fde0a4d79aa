#include "RightsProcedures.h"

#include "OperatorRights.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_loadoperator::body(Context &call)
{
    Database &db = call.db();
    const int staffId = call.in<"@iStaffid">();
    call.setReturn(0);
    if (db.select(u"SELECT 1 FROM aa_staff WHERE staffid = ? AND useflag = 0"_s, { staffId }).isEmpty()) {
        call.setReturn(1);
        return;
    }
    const bool administrator
        = OperatorRights::isAdministrator(db, staffId) || OperatorRights::administratorCount(db) == 0;
    call.set<"@iAdmin">(administrator ? 1 : 0);
    if (!administrator)
        call.set<"@strRights">(OperatorRights::codesOf(db, staffId).join(u'-'));
}
