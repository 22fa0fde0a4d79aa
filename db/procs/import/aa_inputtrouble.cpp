/*
 * Adds one fault to aa_trouble after admit has accepted its name, code and category. The category
 * comes from aa_goodstype, the table aa_inputgoods uses too, so faults and goods share one set of
 * categories.
 */
#include "ImportProcedures.h"

#include "ImportedRecords.h"
#include "Pinyin.h"

using namespace Qt::Literals::StringLiterals;
using namespace ImportedRecords;

void Procedures::aa_inputtrouble::body(Context &call)
{
    constexpr int faultCodes = 13;
    Database &db = call.db();
    const Admitted fault = admit(db, call.caller(),
        { .table = u"aa_trouble"_s, .codeKind = faultCodes, .categoryTable = u"aa_goodstype"_s }, call.in<"@strname">(),
        call.in<"@strno">(), call.in<"@strGoodsType">(), call.in<"@iOperatorid">());
    if (!fault.refusal.isEmpty()) {
        call.refuse(fault.refusal);
        return;
    }
    // Seven bindings serve eight columns, as useflag is a literal 0.
    db.exec(u"INSERT INTO aa_trouble (troubleid, tablecode, name, namecode, repairmeasure, goodstypeid, remark, "
            "useflag) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"_s,
        { newKey(db, call.caller(), u"aa_trouble"_s), textOrNull(fault.code), fault.name, GetSpellCode(fault.name),
            call.in<"@strrepairmeasure">(), fault.category, call.in<"@strRemark">() });
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
