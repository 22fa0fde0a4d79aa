#include "RightsProcedures.h"

#include "OperationLog.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// The kind of entry (logflag) of each record family that logs its changes here, by (@iFlag1, @iFlag2).
struct LogKind
{
    int flag1;
    int flag2;
    int kind;
    const char16_t *codeQuery; // the record's code by its key
};
constexpr LogKind logKinds[] = {
    { 23, 23, 23, u"SELECT name FROM xt_authority WHERE authorityid = ?" },
};
}

void Procedures::xt_updatelog::body(Context &call)
{
    const int flag1 = call.in<"@iFlag1">();
    const int flag2 = call.in<"@iFlag2">();
    const auto logKind = std::find_if(std::begin(logKinds), std::end(logKinds),
        [&](const LogKind &f) { return f.flag1 == flag1 && f.flag2 == flag2; });
    // An entry of unknown kind would be lost to every reader of the log: the change fails instead.
    if (logKind == std::end(logKinds))
        throw DatabaseError(u"过程 xt_updatelog 不认识日志种类 %1, %2"_s.arg(flag1).arg(flag2));
    Database &db = call.db();
    const int record = call.in<"@iTbid">();
    OperationLog::add(db, call.caller(), logKind->kind, record,
        db.scalar(QString::fromUtf16(logKind->codeQuery), { record }), call.in<"@iOperatorid">(),
        call.in<"@strContent">());
    call.setReturn(0);
}
