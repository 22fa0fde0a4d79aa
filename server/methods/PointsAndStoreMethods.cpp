// Manual adjustments of customers' points and the store places of goods items.

#include "RequestArray.h"
#include "ServerMethods.h"
#include "goods/GoodsProcedures.h"
#include "points/PointsProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

QJsonValue insert3(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int kind = request.integer(0);
    const int customerId = request.integer(1);
    const int referBillType = request.integer(2);
    const int referBillId = request.integer(3);
    const Money points = request.decimal(4);
    const QString billCode = request.text(5);
    const QString billDate = request.text(6);
    const int operatorId = request.integer(7);
    session.requireOperator(operatorId);

    // The procedure answers no message: every refusal is the method's own text.
    MethodCall call(session, 10038, u"调整积分失败！"_s);
    call.run([&] {
        call.execute<Procedures::aa_createintegraldetail>(
            { kind, customerId, referBillType, referBillId, points, billCode, billDate, operatorId });
    });
    return replyArray({ call.replyMessage() });
}

QJsonValue insertStore(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int operation = request.integer(0);
    const int goodsId = request.integer(1);
    const int storeId = request.integer(2);
    const int operatorId = request.integer(3);
    session.requireOperator(operatorId);

    MethodCall call(session, 10032, operation == 0 ? u"添加失败！"_s : u"删除失败！"_s);
    call.run([&] { call.execute<Procedures::aa_insertstore>({ operation, goodsId, storeId, operatorId, QString() }); });
    return replyArray({ call.replyMessage() });
}
}

void registerPointsAndStoreMethods()
{
    // The points procedure checks the points rights; store places are written by the tables' declared rights.
    TServerMethods1::addMethod(
        { u"AA_Insert3"_s, { Kind::Array }, insert3, TServerMethods1::Access::Operator, {}, MethodRights::everyone() });
    TServerMethods1::addMethod({ u"AA_InsertStore"_s, { Kind::Array }, insertStore, TServerMethods1::Access::Operator,
        {}, MethodRights::everyone() });
}
