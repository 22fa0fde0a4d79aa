/*
 * Adds or removes one membership once staff member and group are known to exist; joining twice
 * adds no second row.
 */
#include "RightsProcedures.h"

#include "OperatorRights.h"
#include "RightsGroups.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_staffauthority::body(Context &call)
{
    Database &db = call.db();
    const int staff = call.in<"@iStaffid">();
    const int group = call.in<"@iRightid">();
    call.set<"@strMsg">(QString());
    if (!RightsGroups::staffExists(db, staff) || !RightsGroups::groupExists(db, group)) {
        call.setReturn(1);
        return;
    }
    call.setReturn(0);
    if (call.in<"@iFlag">() == 0) {
        if (db.scalar(
                  u"SELECT count(1) FROM aa_staffauthority WHERE staffid = ? AND authorityid = ?"_s, { staff, group })
                .toInt()
            == 0) {
            RightsGroups::addRow(db, call.caller(), u"aa_staffauthority"_s, u"staffauthorityid"_s,
                u"staffid, authorityid"_s, { staff, group });
        }
        return;
    }
    // Built before the delete because it records the counts to compare with. Without a caller
    // argument it acts for the server, so only the counts are checked: removing the last enabled
    // administrator takes them from 1 to 0 and is refused.
    const OperatorRights::AdministratorGuard administrators(db, u"aa_staffauthority"_s);
    db.exec(u"DELETE FROM aa_staffauthority WHERE staffid = ? AND authorityid = ?"_s, { staff, group });
    if (const QString violation = administrators.violation(); !violation.isEmpty())
        call.refuse(violation);
}
