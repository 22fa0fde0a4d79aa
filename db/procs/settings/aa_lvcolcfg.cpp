#include "SettingsProcedures.h"

#include "AccountSchema.h"
#include "SqlFragmentTranslator.h"
#include "numbers/NumberProcedures.h"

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
    case 1: {
        const int key = call.run<xt_getnewkey>({ u"aa_stafflvcfg"_s, 0 }).get<"@iNewkey">();
        const RenderedSql insert = SqlFragmentTranslator(AccountSchema::catalog(), db.dialect(), call.caller())
                                       .insert(u"aa_stafflvcfg"_s,
                                           u"defaultcaption,colcaption,colwidth,colname,alignment,colno,"
                                           "stafflvcfgid,staffid,gridname"_s,
                                           call.in<"@strRow">(), { key, staffId, grid });
        db.exec(insert.text, insert.bindings);
        break;
    }
    default:
        call.setReturn(1);
        return;
    }
    call.setReturn(0);
}
