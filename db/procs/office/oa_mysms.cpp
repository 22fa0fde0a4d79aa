#include "OfficeProcedures.h"

#include "Formats.h"
#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::oa_mysms::body(Context &call)
{
    const QString &number = call.in<"@strNo">();
    if (number.trimmed().isEmpty()) {
        call.refuse(u"目标号码不能为空，请重新输入！"_s);
        return;
    }
    Database &db = call.db();
    const int key = call.run<xt_getnewkey>({ u"oa_sms"_s, 0 }).get<"@iNewkey">();
    // Queued (billstate 0) for whatever delivers the queue; it marks the row when it has sent it.
    db.exec(u"INSERT INTO oa_sms (smsid, mobile, content, linkman, billstate, createdate, opid, remark, billtype, "
            "tbid, flag) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)"_s,
        { key, number, call.in<"@strContent">(), call.in<"@linkman">(), Formats::now(), call.in<"@iOperatorid">(),
            call.in<"@remark">(), call.in<"@billtype">(), call.in<"@iTbid">(), call.in<"@iFlag">() });
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
