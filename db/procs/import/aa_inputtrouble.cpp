#include "ImportProcedures.h"

#include "ImportedRecords.h"
#include "Pinyin.h"

using namespace Qt::Literals::StringLiterals;
using namespace ImportedRecords;

void Procedures::aa_inputtrouble::body(Context &call)
{
    constexpr int faultCodes = 13;
    Database &db = call.db();
    const Caller &caller = call.caller();
    const QString name = call.in<"@strname">().trimmed();
    if (name.isEmpty()) {
        call.refuse(u"名称不能为空"_s);
        return;
    }
    QString refusal;
    const QString code = codeFor(db, caller, { u"aa_trouble"_s, faultCodes, u"name = ?"_s, { name } },
        call.in<"@strno">(), call.in<"@iOperatorid">(), &refusal);
    if (!refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    const QVariant category
        = ImportedRecords::category(db, caller, u"aa_goodstype"_s, call.in<"@strGoodsType">().trimmed(), &refusal);
    if (!refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    db.exec(u"INSERT INTO aa_trouble (troubleid, tablecode, name, namecode, repairmeasure, goodstypeid, remark, "
            "useflag) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"_s,
        { newKey(db, caller, u"aa_trouble"_s), textOrNull(code), name, GetSpellCode(name),
            call.in<"@strrepairmeasure">(), category, call.in<"@strRemark">() });
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
