/*
 * Adds one service item to aa_service once admit has accepted its name, code and category, the
 * category being looked up in aa_servicetype. A refusal is passed on and nothing is inserted here.
 */
#include "ImportProcedures.h"

#include "ImportedRecords.h"
#include "Pinyin.h"

using namespace Qt::Literals::StringLiterals;
using namespace ImportedRecords;

void Procedures::aa_inputservice::body(Context &call)
{
    constexpr int serviceCodes = 14;
    Database &db = call.db();
    const Admitted item = admit(db, call.caller(),
        { .table = u"aa_service"_s, .codeKind = serviceCodes, .categoryTable = u"aa_servicetype"_s },
        call.in<"@strname">(), call.in<"@strno">(), call.in<"@typename">(), call.in<"@iOperatorid">());
    if (!item.refusal.isEmpty()) {
        call.refuse(item.refusal);
        return;
    }
    // The key is drawn while the bindings are built, so a refused item never gets this far and
    // uses none. useflag is a literal 0, which leaves ten bindings for eleven columns.
    db.exec(u"INSERT INTO aa_service (serviceid, tablecode, name, namecode, servicetypeid, customeramt, provideramt, "
            "dispatchamt, days, remark, useflag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
        { newKey(db, call.caller(), u"aa_service"_s), textOrNull(item.code), item.name, GetSpellCode(item.name),
            item.category, QVariant::fromValue(call.in<"@customeramount">()),
            QVariant::fromValue(call.in<"@provideramount">()), QVariant::fromValue(call.in<"@dispatchamount">()),
            call.in<"@days">(), call.in<"@strRemark">() });
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
