// Generic row edits: insert, update and delete a row of any table with the client's fragments.

#include "ServerMethods.h"
#include "WireReplies.h"
#include "WireRowRequests.h"
#include "numbers/NumberProcedures.h"
#include "rows/RowProcedures.h"

using namespace Qt::Literals::StringLiterals;

// Draws a bill number from xt_createbillid on the session's own connection. Call it only from
// inside call.run: a refusal sets the message and throws ProcedureFailure, which run catches,
// rolling back and leaving that message as it stands.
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

// Shared by both inserts; withCode selects how the request is read and the log code, 10005 instead
// of 10004.
QJsonValue insertRow(TServerMethods1 &session, const QJsonArray &params, bool withCode)
{
    const RowInsertRequest request = RowInsertRequest::fromWire(params.at(0).toArray(), withCode);
    const InsertTexts &row = request.row;
    const RowNumbering numbering = request.numbering.value_or(RowNumbering());
    // The drawing names its operator in the request, so it must match the session's. A mismatch
    // throws here, before run has begun a transaction.
    if (numbering.draws())
        session.requireOperator(numbering.operatorId);

    int newKey = 0;
    MethodCall call(session, withCode ? 10005 : 10004, u"保存失败！"_s);
    call.setLogContext({ request.table, row.fields, row.values, row.duplicate }, { row.keyField });
    call.run([&] {
        // The drawn code is the value of the field list's last field; it travels bound, never as SQL text.
        const QString code
            = numbering.draws() ? drawRowCode(session, call, numbering.kind, numbering.operatorId) : QString();
        newKey = call.execute<Procedures::aa_insert1>({ request.table, row.fields, row.values, row.duplicate,
                                                          row.duplicateCaption, row.keyField, QString(), code })
                     .get<"@iTbid">();
        // Stays inside the body after the insert: a throw from here undoes the new row and
        // whatever the number drawing wrote in this transaction.
        limitOperatorRows(session, call, request.table, session.operatorId());
    });
    // newKey may already be set when a later step or the commit fails. If the insert returned 57
    // and the commit then failed, the client gets 0, not the key of a row that was rolled back.
    return KeyReply { call.replyMessage(), call.failed() ? 0 : newKey }.toWire();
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
    // invoke has already checked that there is exactly one parameter and that it is an array.
    const RowUpdateRequest request = RowUpdateRequest::fromWire(params.at(0).toArray());
    const UpdateTexts &row = request.row;

    MethodCall call(session, 10006, u"保存失败！"_s);
    call.setLogContext({ request.table, row.setList, row.duplicate, row.condition }, { row.ownRow });
    // The result of run is not needed, since the reply takes its text from call. In a row group
    // run leaves the commit to the group.
    call.run([&] {
        call.execute<Procedures::aa_update1>(
            { request.table, row.setList, row.ownRow, row.duplicate, row.condition, QString(), QString(), 0 });
    });
    return Reply { call.replyMessage() }.toWire();
}

QJsonValue delete1(TServerMethods1 &session, const QJsonArray &params)
{
    const RowDeleteRequest request = RowDeleteRequest::fromWire(params.at(0).toArray());

    MethodCall call(session, 10007, u"删除失败！"_s);
    call.setLogContext({ request.table, request.condition });
    // Errors thrown by the procedure end in run, which undoes the delete and logs them under 10007
    // where their kind calls for a line.
    call.run([&] {
        call.execute<Procedures::aa_delete1>({ request.table, request.condition, QString(), QString(), 0 });
    });
    return Reply { call.replyMessage() }.toWire();
}
}

// Runs once per process, from registerAll. The names carry no wire prefix because dispatch strips
// it before the lookup. everyone() adds no rights requirement, but Access::Operator still demands
// a logged-in operator, whose state is checked before each call.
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
