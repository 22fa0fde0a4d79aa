// Rights groups, their codes and their members, and login passwords. Only these methods change them, and only
// for an administrator; an operator changes his own password. The generic row methods cannot reach them.

#include "LoginThrottle.h"
#include "RequestArray.h"
#include "ServerMethods.h"
#include "SqlFragmentTranslator.h"
#include "bills/BillProcedures.h"
#include "rights/RightsProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

// What XT_Authority1 does with a group (element 3; a copy when the request has no element 3).
enum GroupAction { CopyRights = 0, AddGroup = 1, RenameGroup = 2, DeleteGroup = 3 };
// What XT_Authority2 changes (element 4; the codes of a group when the request has no element 4).
enum DetailKind { GroupCodes = 0, StaffGroups = 1 };

int optionalInteger(const RequestReader &request, int index, int absent)
{
    return request.size() > index ? request.integer(index) : absent;
}

bool passwordReset(int action)
{
    return action == 0 || action == 1;
}

// Another member's password is the administrators'; an operator changes or empties his own by giving the old one
// (the method tests it).
RightsRequirements passwordRights(const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    if (request.integer(4) != request.integer(3))
        return { RightsRequirement::administrator() };
    return {};
}

QJsonValue authority1(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int group = request.integer(0);
    const int target = request.integer(1);
    const int operatorId = request.integer(2);
    const int action = optionalInteger(request, 3, CopyRights);
    if (action < CopyRights || action > DeleteGroup)
        throw RequestError(u"请求数据无效：第4项不是权限组的操作"_s);
    QString name;
    QString spell;
    if (action == AddGroup || action == RenameGroup) {
        name = request.text(4);
        spell = request.text(5);
    }
    session.requireOperator(operatorId);

    const QString failure = action == CopyRights ? u"复制失败！"_s
        : action == DeleteGroup                  ? u"删除失败！"_s
                                                 : u"保存失败！"_s;
    MethodCall call(session, 10036, failure);
    int newGroup = 0;
    call.run([&] {
        if (action == CopyRights) {
            call.execute<Procedures::xt_authoritycopy>({ group, target, operatorId });
            return;
        }
        const int flag = action == AddGroup ? 0 : action == RenameGroup ? 1 : 2;
        newGroup
            = call.execute<Procedures::xt_authoritygroup>({ flag, group, name, spell, QString() }).get<"@iRightid">();
    });
    if (action == AddGroup)
        return replyArray({ call.replyMessage(), QString::number(call.failed() ? 0 : newGroup) });
    return replyArray({ call.replyMessage() });
}

QJsonValue authority2(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int owner = request.integer(0); // the group, or the staff member whose groups change
    const int adding = request.integer(1);
    const int removing = request.integer(2);
    const int operatorId = request.integer(3);
    const int kind = optionalInteger(request, 4, GroupCodes);
    if (kind != GroupCodes && kind != StaffGroups)
        throw RequestError(u"请求数据无效：第5项不是权限明细的种类"_s);
    session.requireOperator(operatorId);
    const RequestReader inserts(params.at(1).toArray());
    const RequestReader deletes(params.at(2).toArray());

    MethodCall call(session, 10037, u"保存失败！"_s);
    call.run([&] {
        // Grants before withdrawals; a missing element fails the whole call here, inside the transaction.
        for (int flag : { 0, 1 }) {
            const RequestReader &elements = flag == 0 ? inserts : deletes;
            for (int i = 0; i < (flag == 0 ? adding : removing); ++i) {
                if (kind == GroupCodes)
                    call.execute<Procedures::xt_authorityedit>({ flag, owner, elements.text(i) });
                else
                    call.execute<Procedures::xt_staffauthority>({ flag, owner, elements.integer(i), QString() });
            }
        }
        if (kind != GroupCodes)
            return;
        QString log;
        if (adding > 0)
            log += u"【新增】权限明细、"_s;
        if (removing > 0)
            log += u"【删除】权限明细、"_s;
        if (!log.isEmpty()) {
            log.chop(1);
            call.execute<Procedures::xt_updatelog>({ 23, 23, owner, operatorId, log });
        }
    });
    return replyArray({ call.replyMessage() });
}

QJsonValue loginPassword(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int action = request.integer(0);
    const QString oldPassword = request.text(1);
    const QString newPassword = request.text(2);
    const int operatorId = request.integer(3);
    const int staffId = request.integer(4);
    // Element 5 names the member for the log, as the client knows him; the log takes the stored name.
    request.text(5);
    session.requireOperator(operatorId);
    const bool change = !passwordReset(action);
    // Only an administrator empties a password without the old one.
    const bool testsOld = change || !session.isAdministrator();

    // A test of the old password takes its turn with the logins of that staff member.
    std::optional<ThrottledAttempt> attempt;
    if (testsOld)
        attempt.emplace(session.myConn(), staffId);
    MethodCall call(session, 10031, action == 0 ? u"重置密码失败！"_s : u"修改密码失败！"_s);
    call.run([&] {
        const auto outcome = Proc::run<Procedures::xt_loginpwd>(session.myConn(), session.caller(),
            { testsOld ? 1 : 0, staffId, oldPassword, change ? newPassword : QString(), QString() });
        if (attempt)
            attempt->finish(outcome.refused() ? LoginThrottle::Outcome::Refused : LoginThrottle::Outcome::Accepted);
        if (outcome.refused()) {
            call.message = outcome.message();
            throw ProcedureFailure();
        }
        const QString name = outcome.get<"@strName">();
        call.execute<Procedures::xt_insertlog>(
            { 25, operatorId, 0, u"【"_s + name + (change ? u"】修改了登陆密码"_s : u"】登陆密码置为空"_s) });
    });
    return replyArray({ call.replyMessage() });
}

QJsonValue checkPassword(TServerMethods1 &session, const QJsonArray &params)
{
    const RequestReader request(params.at(0).toArray());
    const int staffId = request.integer(0);
    const QString password = request.text(1);

    ThrottledAttempt attempt(session.myConn(), staffId);
    bool passes = false;
    MethodCall call(session, 10039, u"校验密码失败！"_s);
    call.run(
        [&] {
            passes = call.execute<Procedures::xt_checkpwd>({ staffId, password }).get<"@iPass">() != 0;
            attempt.finish(passes ? LoginThrottle::Outcome::Accepted : LoginThrottle::Outcome::Refused);
            if (passes)
                session.confirmAuthoriser(staffId);
        },
        false);
    return replyArray({ call.replyMessage(), passes ? u"1"_s : u"0"_s });
}
}

void registerRightsMethods()
{
    using Access = TServerMethods1::Access;
    const RightsRule administrators = MethodRights::always({ RightsRequirement::administrator() });
    TServerMethods1::addMethod({ u"XT_Authority1"_s, { Kind::Array }, authority1, Access::Operator, {}, administrators,
        MethodRights::messageReply() });
    TServerMethods1::addMethod({ u"XT_Authority2"_s, { Kind::Array, Kind::Array, Kind::Array }, authority2,
        Access::Operator, {}, administrators, MethodRights::messageReply() });
    TServerMethods1::addMethod({ u"XT_LoginPWD"_s, { Kind::Array }, loginPassword, Access::Operator, {}, passwordRights,
        MethodRights::messageReply() });
    // The discount authorisation asks whether an authoriser's password is right, throttled like a login.
    TServerMethods1::addMethod(
        { u"XT_CheckPWD"_s, { Kind::Array }, checkPassword, Access::Operator, {}, MethodRights::everyone() });
}
