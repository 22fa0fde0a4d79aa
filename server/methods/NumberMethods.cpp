// Bill numbers and the empty goods-line template of the goods pickers.

#include "ErrorLog.h"
#include "RequestArray.h"
#include "ServerMethods.h"

namespace {
using Kind = TServerMethods1::ParamKind;

QJsonValue createBill(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int kind = request.integer(0);
    const int post = request.integer(1);
    const int operatorId = request.integer(2);
    session.requireOperator(operatorId);

    QString number;
    MethodCall call(session, 10010, QString());
    call.run([&] {
        StoredProc &proc = session.myProc();
        proc.prepare(QStringLiteral("xt_createbillid"));
        proc.addInteger(QStringLiteral("@iBillid"), kind);
        proc.addInteger(QStringLiteral("@iPost"), post);
        proc.addInteger(QStringLiteral("@iOperatorid"), operatorId);
        proc.addText(QStringLiteral("@strBillid"), QString(), 50, ParamDirection::InputOutput);
        proc.execute();
        // Read before the refusal test: a refusal still carries what the procedure put there.
        number = proc.outputText(QStringLiteral("@strBillid"));
        if (proc.returnValue() != 0)
            throw ProcedureFailure();
    });
    return replyArray({ number });
}

QJsonValue primeGoodsDetail(TServerMethods1 &session, const QJsonArray &)
{
    session.closeQuery();
    MethodCall call(session, 10011, QString());
    call.run(
        [&] {
            StoredProc &proc = session.myProc();
            proc.prepare(QStringLiteral("tt_setgoodsdetail"), false);
            proc.execute();
            session.primeQuery(proc.resultSet());
        },
        false);
    return QJsonArray();
}
}

void registerNumberMethods()
{
    TServerMethods1::addMethod({ QStringLiteral("XT_CreateBill"), { Kind::Array }, createBill });
    TServerMethods1::addMethod({ QStringLiteral("TT_Tmp"), { Kind::Array }, primeGoodsDetail });
}
