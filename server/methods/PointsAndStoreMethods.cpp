// Manual adjustments of customers' points and the store places of goods items.

#include "ServerMethods.h"
#include "WireOfficeRequests.h"
#include "WireReplies.h"
#include "goods/GoodsProcedures.h"
#include "points/PointsProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

QJsonValue insert3(TServerMethods1 &session, const QJsonArray &params)
{
    const PointsAdjustment request = PointsAdjustment::fromWire(params.at(0).toArray());
    session.requireOperator(request.operatorId);

    // The procedure answers no message: every refusal is the method's own text.
    MethodCall call(session, 10038, u"调整积分失败！"_s);
    call.run([&] {
        call.execute<Procedures::aa_createintegraldetail>({ request.kind, request.customerId, request.referBillType,
            request.referBillId, request.points, request.billCode, request.billDate, request.operatorId });
    });
    return Reply { call.replyMessage() }.toWire();
}

QJsonValue insertStore(TServerMethods1 &session, const QJsonArray &params)
{
    const StorePlaceChange request = StorePlaceChange::fromWire(params.at(0).toArray());
    session.requireOperator(request.operatorId);

    MethodCall call(session, 10032, request.operation == 0 ? u"添加失败！"_s : u"删除失败！"_s);
    call.run([&] {
        call.execute<Procedures::aa_insertstore>(
            { request.operation, request.goodsId, request.storeId, request.operatorId, QString() });
    });
    return Reply { call.replyMessage() }.toWire();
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
