#include "RightsProcedures.h"

#include "OperatorRights.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_loadoperator::body(Context &call)
{
    Database &db = call.db();
    const int staffId = call.in<"@iStaffid">();
    // One statement for what every call needs: the staff row in use, whether he is an administrator, and
    // whether the set has any administrator at all.
    const DataSet state
        = db.select(u"SELECT (SELECT count(1) FROM xt_authority a JOIN aa_staffauthority b ON "
                    "a.authorityid = b.authorityid WHERE a.sysflag = 1 AND b.staffid = s.staffid), "
                    "(SELECT count(1) FROM aa_staff c JOIN aa_staffauthority d ON c.staffid = d.staffid "
                    "JOIN xt_authority e ON d.authorityid = e.authorityid WHERE e.sysflag = 1) "
                    "FROM aa_staff s WHERE s.staffid = ? AND s.useflag = 0"_s,
            { staffId });
    if (state.isEmpty()) {
        call.setReturn(1);
        return;
    }
    call.setReturn(0);
    const bool administrator = state.value(0, 0).toInt() > 0 || state.value(0, 1).toInt() == 0;
    call.set<"@iAdmin">(administrator ? 1 : 0);
    if (!administrator)
        call.set<"@strRights">(OperatorRights::codesOf(db, staffId).join(u'-'));
}
