// Generic row edits: insert, update and delete a row of any table with the client's fragments.

#include "ErrorLog.h"
#include "RequestArray.h"
#include "ServerMethods.h"

namespace {
using Kind = TServerMethods1::ParamKind;

// A value list that sets a password column never reaches the log.
QString loggedValues(const QString &fields, const QString &values)
{
    return fields.contains(QLatin1String("pwd"), Qt::CaseInsensitive) ? QStringLiteral("***") : values;
}

QJsonValue insertRow(TServerMethods1 &session, const QJsonArray &params, bool withCode)
{
    const RequestReader request(params.at(0).toArray());
    const QString table = request.text(0);
    const QString fields = request.text(1);
    QString values = request.text(2);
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
    MethodCall call(session, withCode ? 10005 : 10004, QStringLiteral("保存失败！"));
    call.setLogContext({ table, fields, loggedValues(fields, values), condition });
    call.run([&] {
        StoredProc &proc = session.myProc();
        if (codeFlag != 0) {
            proc.prepare(QStringLiteral("xt_createbillid"));
            proc.addText(QStringLiteral("@iBillid"), QString::number(kind), 4);
            proc.addText(QStringLiteral("@iPost"), QStringLiteral("1"), 4);
            proc.addInteger(QStringLiteral("@iOperatorid"), operatorId);
            proc.addText(QStringLiteral("@strBillid"), QString(), 50, ParamDirection::Output);
            proc.execute();
            if (proc.returnValue() != 0) {
                call.message = QStringLiteral("自动创建编号失败，请手动输入编号！");
                throw ProcedureFailure();
            }
            values += QStringLiteral(",'") + proc.outputText(QStringLiteral("@strBillid")) + u'\'';
            call.setLogContext({ table, fields, loggedValues(fields, values), condition });
        }
        proc.prepare(QStringLiteral("aa_insert1"));
        proc.addText(QStringLiteral("@strTbName"), table, 50);
        proc.addText(QStringLiteral("@strFldName"), fields, 500);
        proc.addText(QStringLiteral("@strFldContent"), values, 4000);
        proc.addText(QStringLiteral("@strCondition"), condition, 500);
        proc.addText(QStringLiteral("@strRepeat"), repeat, 50);
        proc.addText(QStringLiteral("@strTbid"), keyField, 50);
        proc.addText(QStringLiteral("@strMsg"), QString(), 200, ParamDirection::InputOutput);
        proc.addInteger(QStringLiteral("@iTbid"), 0, ParamDirection::Output);
        call.execute(proc);
        newKey = proc.outputInteger(QStringLiteral("@iTbid"));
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

    MethodCall call(session, 10006, QStringLiteral("保存失败！"));
    call.setLogContext({ table, loggedValues(setList, setList), duplicate, condition });
    call.run([&] {
        StoredProc &proc = session.myProc();
        proc.prepare(QStringLiteral("aa_update1"));
        proc.addText(QStringLiteral("@strTbName"), table, 50);
        proc.addText(QStringLiteral("@strFldContent"), setList, 4000);
        proc.addText(QStringLiteral("@strCheckid"), ownRow, 100);
        proc.addText(QStringLiteral("@strCheckFld"), duplicate, 100);
        proc.addText(QStringLiteral("@strCondition"), condition, 1000);
        proc.addText(QStringLiteral("@strMsg"), QString(), 200, ParamDirection::InputOutput);
        call.execute(proc);
    });
    return replyArray({ call.replyMessage() });
}

QJsonValue delete1(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const QString table = request.text(0);
    const QString condition = request.text(1);

    MethodCall call(session, 10007, QStringLiteral("删除失败！"));
    call.setLogContext({ table, condition });
    call.run([&] {
        StoredProc &proc = session.myProc();
        proc.prepare(QStringLiteral("aa_delete1"));
        proc.addText(QStringLiteral("@strTbName"), table, 50);
        proc.addText(QStringLiteral("@strCondition"), condition, 1000);
        proc.addText(QStringLiteral("@strMsg"), QString(), 200, ParamDirection::InputOutput);
        call.execute(proc);
    });
    return replyArray({ call.replyMessage() });
}
}

void registerRowMethods()
{
    TServerMethods1::addMethod({ QStringLiteral("AA_Insert1"), { Kind::Array }, insert1 });
    TServerMethods1::addMethod({ QStringLiteral("AA_Insert2"), { Kind::Array }, insert2 });
    TServerMethods1::addMethod({ QStringLiteral("AA_Update1"), { Kind::Array }, update1 });
    TServerMethods1::addMethod({ QStringLiteral("AA_Delete1"), { Kind::Array }, delete1 });
}
