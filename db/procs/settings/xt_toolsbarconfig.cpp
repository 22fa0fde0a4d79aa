/*
 * Clears an operator's toolbar buttons or adds one button, as @iFlag says.
 */
#include "SettingsProcedures.h"

#include "rows/NewRows.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_toolsbarconfig::body(Context &call)
{
    Database &db = call.db();
    const int staffId = call.in<"@iOperatorid">();
    switch (call.in<"@iFlag">()) {
    case 0:
        db.exec(u"DELETE FROM aa_stafftoolsbarbtn WHERE opid = ?"_s, { staffId });
        break;
    // @iOperatorid takes part only in the delete. Here the columns and values come from the
    // client, with the key column appended last to the field list.
    case 1:
        // The table lets an operator add only buttons of his own (opid).
        NewRows::insert(db, call.caller(), u"aa_stafftoolsbarbtn"_s,
            call.in<"@strFldName">() + u",stafftoolsbarbtnid"_s, call.in<"@strFldContent">());
        break;
    default:
        call.setReturn(1);
        return;
    }
    call.setReturn(0);
}
