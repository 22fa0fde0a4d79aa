// Account sets and login: from a bare connection to a session with an operator.

#include "ErrorLog.h"
#include "LoginThrottle.h"
#include "RequestArray.h"
#include "ServerMethods.h"
#include "WireAdminRequests.h"
#include "login/LoginProcedures.h"
#include "system/SystemProcedures.h"
#include "system/SystemStore.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;
using Access = TServerMethods1::Access;

// The turn is taken before the password is compared. While a wait runs, awaitTurn() raises
// RetryLater, so a guess that comes too early is neither judged nor counted.
QJsonValue checkServerState(TServerMethods1 &session, const QJsonArray &params)
{
    const SessionHost &host = session.host();
    GuessCounter &guesses = session.clientPasswordGuesses();
    ThrottledAttempt turn = guesses.awaitTurn();
    const bool accepted = params.at(0).toString() == host.clientPassword();
    session.setPasswordAccepted(accepted);
    // count() hands the turn back with its outcome and is true from the fifth wrong guess in a row
    // on this connection. The connection closes only after the reply, so that guess is still
    // answered with 0 for the password.
    if (guesses.count(accepted, turn))
        session.closeAfterReply();
    return ServerStateReply { host.serviceRunning() ? 1 : 0, accepted ? 1 : 0, host.buildStamp() }.toWire();
}

// The database's server is down or its disk is full: nothing wrong with the request or the account set.
bool unreachable(const DatabaseError &error)
{
    // A refused database login is left out on purpose: loginAccountSet gives it a text of its own.
    return error.kind() == DatabaseError::Kind::Connection || error.kind() == DatabaseError::Kind::DiskFull;
}

QJsonValue getAccountSets(TServerMethods1 &session, const QJsonArray &)
{
    // A database that cannot be reached is a failure, not an empty list: the client would offer no account set.
    try {
        session.probeSystemConnection();
        return Proc::run<Procedures::xt_getaccountsets>(session.shareConn(), Caller::server(), {}).rows().toJson();
    } catch (const DatabaseError &e) {
        WriteErrorLog(ErrorLogLine::plain(10024, e.message()));
        throw RequestError(unreachable(e) ? databaseUnreachableText(e) : u"读取帐套列表失败！"_s);
    }
}

// The set's connection settings come from the system database; then the session is bound to them,
// the set's database is opened and its schema version compared. Each step that fails leaves a text
// in the message, so an empty message is the answer for success.
QJsonValue loginAccountSet(TServerMethods1 &session, const QJsonArray &params)
{
    const int accountId = params.at(0).toInt();
    QString message;
    bool connected = false;
    // Cleared before anything can fail: an early return or an exception then leaves no set
    // admitted, even if an earlier call had loaded one.
    session.setAccountSetBound(false);
    try {
        session.probeSystemConnection();
        const auto set = Proc::run<Procedures::xt_getaccountset>(session.shareConn(), Caller::server(), { accountId });
        // A refusal returns before bindConnection(), so this call has not touched the session's
        // connection settings.
        if (set.refused())
            return Reply { u"加载帐套失败！"_s }.toWire();

        const ConnectionSettings settings = ConnectionSettings::forAccountSet(session.host().systemDatabase(),
            set.get<"@strSrvName">(), set.get<"@strSrvUser">(), set.get<"@strSrvPwd">(), set.get<"@strDatabaseName">());
        session.bindConnection(settings);
        // A separate try, because a failure of the set's own database needs other texts than a
        // failure of the system database, which the outer handler answers.
        try {
            // Called only to make a failure to connect show here; the connection itself is used
            // further down.
            session.myConn();
            connected = true;
        } catch (const DatabaseError &e) {
            if (e.kind() == DatabaseError::Kind::Login)
                message = u"加载帐套失败！请在服务器【系统】菜单下的【数据库配置】中修改【数据库登陆密码】！"_s;
            else if (unreachable(e))
                message = u"加载帐套失败！"_s + databaseUnreachableText(e);
            else
                message = u"加载帐套失败！"_s;
            // The driver's own text (English, naming hosts) is for the log only.
            WriteErrorLog(ErrorLogLine::plain(10025, e.message()));
        }
        if (connected) {
            try {
                const int version
                    = Proc::run<Procedures::xt_getversionno>(session.myConn(), Caller::server(), {}).get<"@iVersion">();
                // Only an older database is turned away. If the server expects 12, a set at 11
                // gets the upgrade text, while 12 and 13 pass.
                if (version < session.host().schemaVersion())
                    message = u"帐套数据库版本过低，请升级后再使用！"_s;
            } catch (const DatabaseError &e) {
                message = e.kind() == DatabaseError::Kind::Connection
                    ? u"加载帐套失败！请在服务器【系统】菜单下的【数据库配置】中重新【确定】连接数据库！"_s
                    : u"加载帐套失败！请退出客户端程序，重新登录！"_s;
            }
        }
    } catch (const DatabaseError &e) {
        WriteErrorLog(ErrorLogLine::plain(10025, e.message()));
        if (message.isEmpty())
            message = unreachable(e) ? u"加载帐套失败！"_s + databaseUnreachableText(e) : u"加载帐套失败！"_s;
    }
    // Only a set at the current schema admits a login; the session stays bound to the set either way.
    session.setAccountSetBound(message.isEmpty() && connected);
    return Reply { message }.toWire();
}

// Modes 1, 2 and 3 check a password; the other modes end the operator's session. The procedure's
// status 0 or 1 means accepted and 2 a wrong password; status 3 is also set here when the database
// fails. The session's operator is changed only after the outcome is known.
QJsonValue loginUser(TServerMethods1 &session, const QJsonArray &params)
{
    const LoginRequest request = LoginRequest::fromWire(params.at(0).toArray());
    const int mode = request.mode;
    const int previousStaffId = request.previousStaffId;
    const int staffId = request.staffId;
    // The previous operator of a change, and the operator who logs out, must be this session's.
    if (mode != 1 && mode != 3)
        session.requireOperator(previousStaffId);
    // Mode 3 checks the password of the operator who is already logged in, so it may name nobody
    // else. Mode 1 has no operator to compare with yet.
    if (mode == 3)
        session.requireOperator(staffId);

    const bool logsIn = mode == 1 || mode == 2 || mode == 3;
    int status = 0;
    QString message;
    QString groups;
    QString rights;
    bool administrator = false;
    DataSet staff;
    try {
        Database &db = session.myConn();
        // Password checks for one staff id of a set wait their turn (see LoginThrottle).
        std::optional<ThrottledAttempt> attempt;
        // Logging out takes no turn. If the procedure throws, the attempt's destructor gives the
        // turn back undecided, so a database failure never counts as a wrong password.
        if (logsIn)
            attempt.emplace(db, staffId);
        auto outcome = Proc::run<Procedures::xt_loginuser>(
            db, Caller::server(), { mode, previousStaffId, staffId, request.password, QString() });
        status = outcome.returnValue();
        // Only status 2 lengthens the wait and only 0 or 1 clears it; another status leaves the
        // failures as they were.
        if (attempt)
            attempt->finish(status == 2          ? LoginThrottle::Outcome::Refused
                    : status == 0 || status == 1 ? LoginThrottle::Outcome::Accepted
                                                 : LoginThrottle::Outcome::Undecided);
        message = outcome.message();
        // For any other status the rights, groups and staff row stay empty, and the reply carries
        // just the status and the message.
        if (status == 0 || status == 1) {
            administrator = outcome.get<"@iAdmin">() != 0;
            groups = outcome.get<"@strGroups">();
            rights = outcome.get<"@strRights">();
            staff = outcome.takeRows();
        }
    } catch (const DatabaseError &e) {
        WriteErrorLog(ErrorLogLine::plain(10026, e.message()));
        status = 3;
        message = mode == 1 ? u"登陆错误！"_s : mode == -1 ? u"退出错误！"_s : u"注销错误！"_s;
    }

    // A failed login or change of operator (modes 1 and 2) leaves the session without an operator,
    // also when the database failed. A failed mode 3 keeps the current one. A logout clears the
    // operator only at status 0, so after an error he is still logged in.
    if (logsIn) {
        if (status == 0 || status == 1)
            session.setOperator(staffId, administrator);
        else if (mode != 3)
            session.clearOperator();
    } else if (status == 0) {
        session.clearOperator();
    }

    // Numbers as whole numbers (a null as 0), names as text; all empty when nothing was read.
    auto number = [&](int column) { return staff.isEmpty() ? 0 : staff.value(0, column).toInt(); };
    auto text = [&](int column) { return staff.isEmpty() ? QString() : staff.value(0, column).toString(); };
    // Read apart from the whole numbers, which would lose the fraction of a value such as 0.85.
    const double discount = staff.isEmpty() ? 0 : staff.value(0, 2).toDouble();
    // The values follow the row's columns 0 to 11 in order, so a change to the procedure's column
    // list must be matched here.
    return LoginReply { status, message, groups, rights, number(0), text(1), discount, number(3), text(4), number(5),
        text(6), number(7), text(8), number(9), number(10), number(11) }
        .toWire();
}

QJsonValue getUserInfo(TServerMethods1 &session, const QJsonArray &)
{
    const CompanyInfo company = session.host().company();
    return CompanyReply { company.name, company.phone, company.fax, company.address, company.zip }.toWire();
}
}

// The access levels follow the order of a client's calls: the state check brings the client
// password and so is open, the account sets need a connected client, and a login needs an account
// set.
void registerLoginMethods()
{
    TServerMethods1::addMethod(
        { u"XT_CheckSrvState"_s, { Kind::Text }, checkServerState, Access::Open, {}, MethodRights::everyone() });
    TServerMethods1::addMethod(
        { u"XT_GetAccout"_s, {}, getAccountSets, Access::Connected, {}, MethodRights::everyone() });
    TServerMethods1::addMethod(
        { u"XT_LoginAccout"_s, { Kind::Integer }, loginAccountSet, Access::Connected, {}, MethodRights::everyone() });
    TServerMethods1::addMethod(
        { u"XT_LoginUser"_s, { Kind::Array }, loginUser, Access::AccountSet, {}, MethodRights::everyone() });
    TServerMethods1::addMethod(
        { u"XT_GetUserInfo"_s, {}, getUserInfo, Access::Connected, {}, MethodRights::everyone() });
}
