// Generic row edits: insert, update and delete a row of any table with the client's fragments.

#include "RequestArray.h"
#include "ServerMethods.h"
#include "numbers/NumberProcedures.h"
#include "rows/RowProcedures.h"

using namespace Qt::Literals::StringLiterals;

QString drawRowCode(TServerMethods1 &session, MethodCall &call, int kind, int operatorId)
{
    const auto drawn = Proc::run<Procedures::xt_createbillid>(
        session.myConn(), session.caller(), { kind, 1, operatorId, QString() });
    if (drawn.refused()) {
        call.message = u"自动创建编号失败，请手动输入编号！"_s;
        throw ProcedureFailure();
    }
    return drawn.get<"@strBillid">();
}

namespace {
using Kind = TServerMethods1::ParamKind;

QJsonValue insertRow(TServerMethods1 &session, const QJsonArray &params, bool withCode)
{
    const RequestReader request(params.at(0).toArray());
    const QString table = request.text(0);
    const QString fields = request.text(1);
    const QString values = request.text(2);
    const QString condition = request.text(3);
    const QString repeat = request.text(4);
    const QString keyField = request.text(5);
    int codeFlag = 0;
    int kind = 0;
    int operatorId = 0;
    if (withCode) {
        codeFlag = request.integer(6);
        kind = request.integer(7);
        operatorId = request.integer(8);
        if (codeFlag != 0)
            session.requireOperator(operatorId);
    }

    int newKey = 0;
    MethodCall call(session, withCode ? 10005 : 10004, u"保存失败！"_s);
    call.setLogContext({ table, fields, values, condition }, { keyField });
    call.run([&] {
        // The drawn code is the value of the field list's last field; it travels bound, never as SQL text.
        const QString code = codeFlag != 0 ? drawRowCode(session, call, kind, operatorId) : QString();
        newKey = call.execute<Procedures::aa_insert1>(
                         { table, fields, values, condition, repeat, keyField, QString(), code })
                     .get<"@iTbid">();
    });
    return replyArray({ call.replyMessage(), QString::number(call.failed() ? 0 : newKey) });
}

QJsonValue insert1(TServerMethods1 &session, const QJsonArray &params)
{
    return insertRow(session, params, false);
}

QJsonValue insert2(TServerMethods1 &session, const QJsonArray &params)
{
    return insertRow(session, params, true);
}

QJsonValue update1(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const QString table = request.text(0);
    const QString setList = request.text(1);
    const QString ownRow = request.text(2);
    const QString duplicate = request.text(3);
    const QString condition = request.text(4);

    MethodCall call(session, 10006, u"保存失败！"_s);
    call.setLogContext({ table, setList, duplicate, condition }, { ownRow });
    call.run([&] {
        call.execute<Procedures::aa_update1>({ table, setList, ownRow, duplicate, condition, QString(), QString(), 0 });
    });
    return replyArray({ call.replyMessage() });
}

QJsonValue delete1(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const QString table = request.text(0);
    const QString condition = request.text(1);

    MethodCall call(session, 10007, u"删除失败！"_s);
    call.setLogContext({ table, condition });
    call.run([&] { call.execute<Procedures::aa_delete1>({ table, condition, QString(), QString(), 0 }); });
    return replyArray({ call.replyMessage() });
}
}

void registerRowMethods()
{
    using Access = TServerMethods1::Access;
    // Generic row writes: the rights of each table are declared beside it in the schema.
    TServerMethods1::addMethod(
        { u"AA_Insert1"_s, { Kind::Array }, insert1, Access::Operator, {}, MethodRights::everyone() });
    TServerMethods1::addMethod(
        { u"AA_Insert2"_s, { Kind::Array }, insert2, Access::Operator, {}, MethodRights::everyone() });
    TServerMethods1::addMethod(
        { u"AA_Update1"_s, { Kind::Array }, update1, Access::Operator, {}, MethodRights::everyone() });
    TServerMethods1::addMethod(
        { u"AA_Delete1"_s, { Kind::Array }, delete1, Access::Operator, {}, MethodRights::everyone() });
}
