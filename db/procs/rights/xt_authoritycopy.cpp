/*
 * Replaces one group's codes with another's: the source codes are read, the target's deleted, then
 * each code is added under its own new key.
 */
#include "RightsProcedures.h"

#include "RightsGroups.h"
#include "bills/BillProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_authoritycopy::body(Context &call)
{
    Database &db = call.db();
    const int source = call.in<"@iOldRightid">();
    const int target = call.in<"@iNewRightid">();
    if (source == target || !RightsGroups::groupExists(db, source) || !RightsGroups::groupExists(db, target)) {
        call.setReturn(1);
        return;
    }
    const DataSet codes
        = db.select(u"SELECT tablecode FROM xt_authoritydetail WHERE authorityid = ? ORDER BY tablecode"_s, { source });
    db.exec(u"DELETE FROM xt_authoritydetail WHERE authorityid = ?"_s, { target });
    for (int i = 0; i < codes.rowCount(); ++i) {
        RightsGroups::addRow(db, call.caller(), u"xt_authoritydetail"_s, u"authoritydetailid"_s,
            u"authorityid, tablecode"_s, { target, codes.value(i, 0) });
    }
    // The pair 23, 23 must be listed in xt_updatelog, which throws otherwise; it looks up the
    // target group's name as the record's code.
    call.run<xt_updatelog>({ 23, 23, target, call.in<"@iOperatorid">(), u"【复制】权限明细"_s });
    call.setReturn(0);
}
