/*
 * Deletes a staff member's column layout of one grid or adds a single column to it, as @iFlag
 * says.
 */
#include "SettingsProcedures.h"

#include "rows/NewRows.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_lvcolcfg::body(Context &call)
{
    Database &db = call.db();
    const int staffId = call.in<"@iOperatorid">();
    const QString &grid = call.in<"@gridname">();
    switch (call.in<"@iFlag">()) {
    case 0:
        db.exec(u"DELETE FROM aa_stafflvcfg WHERE staffid = ? AND gridname = ?"_s, { staffId, grid });
        break;
    case 1:
        // The client's row fills the six settings at the front of the column list; the staff id
        // and grid passed here fill the last two columns, after the key.
        NewRows::insert(db, call.caller(), u"aa_stafflvcfg"_s,
            u"defaultcaption,colcaption,colwidth,colname,alignment,colno,stafflvcfgid,staffid,gridname"_s,
            call.in<"@strRow">(), { staffId, grid });
        break;
    default:
        call.setReturn(1);
        return;
    }
    call.setReturn(0);
}
