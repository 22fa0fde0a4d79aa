// Methods and procedures that exist only in the test build of the server, to drive the common
// method frame through every outcome: success, a refusal with and without a message, a database
// error in the middle of a transaction, and requests that cannot be read.

#include "ErrorLog.h"
#include "RequestArray.h"
#include "ServerMethods.h"
#include "SystemDatabase.h"

namespace {
constexpr int frameCheckLogCode = 19001;

void bindToScratchDatabase(TServerMethods1 &session)
{
    if (session.myConn().isOpen())
        return;
    session.myConn().open(SystemDatabase::settings());
    session.myConn().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tt_framecheck (note TEXT)"));
}

// [0] return code, [1] message, [2] mode: 0 = the procedure answers the code, 1 = a database error.
QJsonValue frameCheck(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int code = request.integer(0);
    const QString text = request.text(1);
    const int mode = request.integer(2);

    bindToScratchDatabase(session);
    MethodCall call(session, frameCheckLogCode, QStringLiteral("保存失败！"));
    call.run([&] {
        session.myConn().exec(QStringLiteral("INSERT INTO tt_framecheck (note) VALUES (?)"), { text });
        StoredProc &proc = session.myProc();
        proc.prepare(QStringLiteral("tt_framecheck"));
        proc.addInteger(QStringLiteral("@iMode"), mode);
        proc.addInteger(QStringLiteral("@iCode"), code);
        proc.addText(QStringLiteral("@strText"), text, 200);
        proc.addText(QStringLiteral("@strMsg"), QString(), 200, ParamDirection::InputOutput);
        call.execute(proc);
    });
    return replyArray({ call.replyMessage() });
}

QJsonValue frameRows(TServerMethods1 &session, const QJsonArray &)
{
    bindToScratchDatabase(session);
    return replyArray({ session.myConn().scalar(QStringLiteral("SELECT count(*) FROM tt_framecheck")).toString() });
}

void frameCheckProcedure(ProcContext &context)
{
    if (context.integer(QStringLiteral("@iMode")) == 1) {
        context.db().exec(QStringLiteral("SELECT * FROM tt_no_such_table"));
        return;
    }
    if (const int code = context.integer(QStringLiteral("@iCode")); code != 0)
        context.refuse(context.text(QStringLiteral("@strText")), code);
}

const bool registered = [] {
    using Kind = TServerMethods1::ParamKind;
    using Access = TServerMethods1::Access;
    TServerMethods1::addMethod({ QStringLiteral("TT_FrameCheck"), { Kind::Array }, frameCheck, Access::Open });
    TServerMethods1::addMethod({ QStringLiteral("TT_FrameRows"), {}, frameRows, Access::Open });
    ProcedureRegistry::global().add({ QStringLiteral("tt_framecheck"),
        { QStringLiteral("@Return"), QStringLiteral("@iMode"), QStringLiteral("@iCode"), QStringLiteral("@strText"),
            QStringLiteral("@strMsg") },
        frameCheckProcedure });
    return true;
}();
}
