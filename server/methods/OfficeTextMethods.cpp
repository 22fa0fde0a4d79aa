// Long-text records of the office: notes, knowledge items and bulletins, inserted and changed with the client's
// column, value and set lists.

#include "ServerMethods.h"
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
}

void registerOfficeTextMethods()
{
    // The long texts are checked against their rows' rights and owners by the procedure.
    TServerMethods1::addMethod({ u"AA_BigFld"_s, { Kind::Array }, saveLongText, TServerMethods1::Access::Operator, {},
        MethodRights::everyone() });
}
