// Long-text records of the office: notes, knowledge items and bulletins, inserted and changed with the client's
// column, value and set lists.

#include "RequestArray.h"
#include "ServerMethods.h"
#include "office/OfficeProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

QJsonValue saveLongText(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int mode = request.integer(0);
    const int kind = request.integer(1);
    const QString fields = request.text(2);
    const QString values = request.text(3);
    const int key = request.integer(4);

    int savedKey = 0;
    MethodCall call(session, 10020, u"保存失败！"_s);
    call.run([&] {
        savedKey = call.execute<Procedures::oa_savelongtext>({ mode, kind, fields, values, key }).get<"@iKey">();
    });
    return replyArray({ call.replyMessage(), QString::number(call.failed() ? 0 : savedKey) });
}
}

void registerOfficeTextMethods()
{
    // The long texts are checked against their rows' rights and owners by the procedure.
    TServerMethods1::addMethod({ u"AA_BigFld"_s, { Kind::Array }, saveLongText, TServerMethods1::Access::Operator, {},
        MethodRights::everyone() });
}
