// Methods and procedures that exist only in the test build of the server, to drive the common
// method frame through every outcome: success, a refusal with and without a message, a database
// error in the middle of a transaction, and requests that cannot be read.

#include "ErrorLog.h"
#include "RequestArray.h"
#include "ServerMethods.h"

namespace {
constexpr int frameCheckLogCode = 19001;

void bindToScratchDatabase(TServerMethods1 &session)
{
    if (session.hasConnection())
        return;
    session.bindConnection(session.host().systemDatabase());
    session.myConn().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tt_framecheck (note TEXT)"));
}

// @iMode 1 fails with a database error; otherwise a non-zero @iCode is a refusal with @strText.
struct tt_framecheck : Proc::Declaration<"tt_framecheck",
                           Proc::Shape<Proc::Returns, Proc::In<"@iMode", Proc::Int>, Proc::In<"@iCode", Proc::Int>,
                               Proc::In<"@strText", Proc::Text<200>>, Proc::InOut<"@strMsg", Proc::Text<200>>>>
{
    static void body(Context &call)
    {
        if (call.in<"@iMode">() == 1) {
            call.db().exec(QStringLiteral("SELECT * FROM tt_no_such_table"));
            return;
        }
        if (const int code = call.in<"@iCode">(); code != 0)
            call.refuse(call.in<"@strText">(), code);
    }
};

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
        call.execute<tt_framecheck>({ mode, code, text, QString() });
    });
    return replyArray({ call.replyMessage() });
}

QJsonValue frameRows(TServerMethods1 &session, const QJsonArray &)
{
    bindToScratchDatabase(session);
    return replyArray({ session.myConn().scalar(QStringLiteral("SELECT count(*) FROM tt_framecheck")).toString() });
}

const bool registered = [] {
    using Kind = TServerMethods1::ParamKind;
    using Access = TServerMethods1::Access;
    TServerMethods1::addMethod({ QStringLiteral("TT_FrameCheck"), { Kind::Array }, frameCheck, Access::Open });
    TServerMethods1::addMethod({ QStringLiteral("TT_FrameRows"), {}, frameRows, Access::Open });
    Proc::Registry::global().add<tt_framecheck>();
    return true;
}();
}
