#include "SettingsProcedures.h"

#include "AccountSchema.h"
#include "SqlFragmentTranslator.h"
#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::xt_toolsbarconfig::body(Context &call)
{
    Database &db = call.db();
    const int staffId = call.in<"@iOperatorid">();
    switch (call.in<"@iFlag">()) {
    case 0:
        db.exec(u"DELETE FROM aa_stafftoolsbarbtn WHERE opid = ?"_s, { staffId });
        break;
    case 1: {
        // The table lets an operator add only buttons of his own (opid).
        const int key = call.run<xt_getnewkey>({ u"aa_stafftoolsbarbtn"_s, 0 }).get<"@iNewkey">();
        const RenderedSql insert
            = SqlFragmentTranslator(AccountSchema::catalog(), db.dialect(), call.caller())
                  .insert(u"aa_stafftoolsbarbtn"_s, call.in<"@strFldName">() + u",stafftoolsbarbtnid"_s,
                      call.in<"@strFldContent">(), { key });
        db.exec(insert.text, insert.bindings);
        break;
    }
    default:
        call.setReturn(1);
        return;
    }
    call.setReturn(0);
}
