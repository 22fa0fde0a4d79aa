#include "ImportProcedures.h"

#include "ImportedRecords.h"
#include "Pinyin.h"

using namespace Qt::Literals::StringLiterals;
using namespace ImportedRecords;

void Procedures::aa_inputservice::body(Context &call)
{
    constexpr int serviceCodes = 14;
    Database &db = call.db();
    const Caller &caller = call.caller();
    const QString name = call.in<"@strname">().trimmed();
    if (name.isEmpty()) {
        call.refuse(u"名称不能为空"_s);
        return;
    }
    QString refusal;
    const QString code = codeFor(db, caller, { u"aa_service"_s, serviceCodes, u"name = ?"_s, { name } },
        call.in<"@strno">(), call.in<"@iOperatorid">(), &refusal);
    if (!refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    const QVariant category
        = ImportedRecords::category(db, caller, u"aa_servicetype"_s, call.in<"@typename">().trimmed(), &refusal);
    if (!refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    db.exec(u"INSERT INTO aa_service (serviceid, tablecode, name, namecode, servicetypeid, customeramt, provideramt, "
            "dispatchamt, days, remark, useflag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
        { newKey(db, caller, u"aa_service"_s), textOrNull(code), name, GetSpellCode(name), category,
            QVariant::fromValue(call.in<"@customeramount">()), QVariant::fromValue(call.in<"@provideramount">()),
            QVariant::fromValue(call.in<"@dispatchamount">()), call.in<"@days">(), call.in<"@strRemark">() });
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
