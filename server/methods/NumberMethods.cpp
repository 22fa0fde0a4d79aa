// Bill numbers and the empty goods-line template of the goods pickers.

#include "ErrorLog.h"
#include "ServerMethods.h"
#include "WireReplies.h"
#include "WireRequests.h"
#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

QJsonValue createBill(TServerMethods1 &session, const QJsonArray &params)
{
    const BillNumberRequest request = BillNumberRequest::fromWire(params.at(0).toArray());
    session.requireOperator(request.operatorId);

    QString number;
    MethodCall call(session, 10010, QString());
    call.run([&] {
        const auto outcome = Proc::run<Procedures::xt_createbillid>(
            session.myConn(), session.caller(), { request.kind, request.post, request.operatorId, QString() });
        // Read before the refusal test: a refusal still carries what the procedure put there.
        number = outcome.get<"@strBillid">();
        if (outcome.refused())
            throw ProcedureFailure();
    });
    return TextReply { number }.toWire();
}

QJsonValue primeGoodsDetail(TServerMethods1 &session, const QJsonArray &)
{
    session.closeQuery();
    MethodCall call(session, 10011, QString());
    call.run([&] { session.primeQuery(call.execute<Procedures::tt_setgoodsdetail>({}).takeRows()); }, false);
    return QJsonArray();
}
}

void registerNumberMethods()
{
    // A bill number preview and the goods lines a bill form reads: every entry form asks for them.
    TServerMethods1::addMethod({ u"XT_CreateBill"_s, { Kind::Array }, createBill, TServerMethods1::Access::Operator, {},
        MethodRights::everyone() });
    TServerMethods1::addMethod({ u"TT_Tmp"_s, { Kind::Array }, primeGoodsDetail, TServerMethods1::Access::Operator, {},
        MethodRights::everyone() });
}
