/*
 * Grants or withdraws one code of one group, after checking that the group exists.
 */
#include "RightsProcedures.h"

#include "RightsGroups.h"
#include "RightsVocabulary.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_authorityedit::body(Context &call)
{
    Database &db = call.db();
    const int group = call.in<"@iRightid">();
    const QString &code = call.in<"@strRightNo">();
    if (!RightsGroups::groupExists(db, group)) {
        call.setReturn(1);
        return;
    }
    call.setReturn(0);
    // Any flag but 0 withdraws. This comes before the vocabulary check, so a code that the
    // vocabulary does not contain can still be taken away.
    if (call.in<"@iFlag">() != 0) {
        db.exec(u"DELETE FROM xt_authoritydetail WHERE authorityid = ? AND tablecode = ?"_s, { group, code });
        return;
    }
    // A group holds only codes that name something: any other would grant nothing, or something later.
    if (!RightsVocabulary::contains(code)) {
        call.setReturn(1);
        return;
    }
    // Granting twice adds no second row, and still returns 0.
    if (db.scalar(u"SELECT count(1) FROM xt_authoritydetail WHERE authorityid = ? AND tablecode = ?"_s, { group, code })
            .toInt()
        == 0) {
        RightsGroups::addRow(db, call.caller(), u"xt_authoritydetail"_s, u"authoritydetailid"_s,
            u"authorityid, tablecode"_s, { group, code });
    }
}
