// Long-text records of the office: notes, knowledge items and bulletins, inserted and changed with the client's
// column, value and set lists; the views of a bulletin counted.

#include "AccountSchema.h"
#include "ServerMethods.h"
#include "SqlFragmentAccess.h"
#include "WireOfficeRequests.h"
#include "WireReplies.h"
#include "office/OfficeProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

QJsonValue saveLongText(TServerMethods1 &session, const QJsonArray &params)
{
    const LongTextSave request = LongTextSave::fromWire(params.at(0).toArray());

    int savedKey = 0;
    MethodCall call(session, 10020, u"保存失败！"_s);
    call.run([&] {
        savedKey = call.execute<Procedures::oa_savelongtext>(
                           { request.mode, request.kind, request.fields, request.values, request.key })
                       .get<"@iKey">();
    });
    return KeyReply { call.replyMessage(), call.failed() ? 0 : savedKey }.toWire();
}

// [bulletin id] -> [message]: one more view of a bulletin the operator may read, and nothing else; changing a
// bulletin takes its right (AA_Update1), counting a view does not.
QJsonValue countBulletinView(TServerMethods1 &session, const QJsonArray &params)
{
    const int bulletinId = params.at(0).toInt();
    MethodCall call(session, 10006, u"保存失败！"_s);
    call.run([&] {
        SqlFragment::AccessCheck(session.caller()).read(*AccountSchema::catalog().relation(u"oa_callboard"_s));
        if (session.myConn()
                .select(u"UPDATE oa_callboard SET viewcnt = viewcnt + 1 WHERE callboardid = ? RETURNING callboardid"_s,
                    { bulletinId })
                .rowCount()
            == 0) {
            call.message = u"该公告不存在！"_s;
            throw ProcedureFailure();
        }
    });
    return Reply { call.replyMessage() }.toWire();
}
}

void registerOfficeTextMethods()
{
    // The long texts are checked against their rows' rights and owners by the procedure.
    TServerMethods1::addMethod({ u"AA_BigFld"_s, { Kind::Array }, saveLongText, TServerMethods1::Access::Operator, {},
        MethodRights::everyone() });
    // The bulletins are read by every operator (the navigation page shows them to all).
    TServerMethods1::addMethod({ u"OA_CallboardViewed"_s, { Kind::Integer }, countBulletinView,
        TServerMethods1::Access::Operator, {}, MethodRights::everyone() });
}
