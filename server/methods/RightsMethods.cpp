// Rights groups, their codes and their members, and login passwords. Only these methods change them, and only
// for an administrator; an operator changes his own password. The generic row methods cannot reach them.

#include "LoginThrottle.h"
#include "ServerMethods.h"
#include "SqlFragmentTranslator.h"
#include "WireAdminRequests.h"
#include "WireReplies.h"
#include "bills/BillProcedures.h"
#include "rights/RightsProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

bool passwordReset(int action)
{
    return action == 0 || action == 1;
}

// Another member's password is the administrators'; an operator changes or empties his own by giving the old one
// (the method tests it).
RightsRequirements passwordRights(const QJsonArray &params)
{
    const PasswordRequest request = PasswordRequest::fromWire(params.at(0).toArray());
    if (request.staffId != request.operatorId)
        return { RightsRequirement::administrator() };
    return {};
}

QJsonValue authority1(TServerMethods1 &session, const QJsonArray &params)
{
    const RightsGroupRequest request = RightsGroupRequest::fromWire(params.at(0).toArray());
    using Action = RightsGroupRequest::Action;
    const Action action = request.action;
    session.requireOperator(request.operatorId);

    const QString failure = action == Action::CopyRights ? u"复制失败！"_s
        : action == Action::DeleteGroup                  ? u"删除失败！"_s
                                                         : u"保存失败！"_s;
    MethodCall call(session, 10036, failure);
    int newGroup = 0;
    call.run([&] {
        if (action == Action::CopyRights) {
            call.execute<Procedures::xt_authoritycopy>({ request.group, request.target, request.operatorId });
            return;
        }
        const int flag = action == Action::AddGroup ? 0 : action == Action::RenameGroup ? 1 : 2;
        newGroup = call.execute<Procedures::xt_authoritygroup>(
                           { flag, request.group, request.name, request.spell, QString() })
                       .get<"@iRightid">();
    });
    if (action == Action::AddGroup)
        return KeyReply { call.replyMessage(), call.failed() ? 0 : newGroup }.toWire();
    return Reply { call.replyMessage() }.toWire();
}

QJsonValue authority2(TServerMethods1 &session, const QJsonArray &params)
{
    const RightsDetailRequest request = RightsDetailRequest::fromWire(params);
    session.requireOperator(request.operatorId);
    const bool codes = request.kind == RightsDetailRequest::GroupCodes;
    const int owner = request.owner;

    MethodCall call(session, 10037, u"保存失败！"_s);
    call.run([&] {
        // Grants before withdrawals.
        for (int flag : { 0, 1 }) {
            for (const QString &element : flag == 0 ? request.granted : request.withdrawn) {
                if (codes)
                    call.execute<Procedures::xt_authorityedit>({ flag, owner, element });
                else
                    call.execute<Procedures::xt_staffauthority>({ flag, owner, element.toInt(), QString() });
            }
        }
        if (!codes)
            return;
        QString log;
        if (!request.granted.isEmpty())
            log += u"【新增】权限明细、"_s;
        if (!request.withdrawn.isEmpty())
            log += u"【删除】权限明细、"_s;
        if (!log.isEmpty()) {
            log.chop(1);
            call.execute<Procedures::xt_updatelog>({ 23, 23, owner, request.operatorId, log });
        }
    });
    return Reply { call.replyMessage() }.toWire();
}

QJsonValue loginPassword(TServerMethods1 &session, const QJsonArray &params)
{
    // The member's name as the client knows him is not used: the log takes the stored name.
    const PasswordRequest request = PasswordRequest::fromWire(params.at(0).toArray());
    const int action = request.action;
    const int staffId = request.staffId;
    session.requireOperator(request.operatorId);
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
            { testsOld ? 1 : 0, staffId, request.oldPassword, change ? request.newPassword : QString(), QString() });
        if (attempt)
            attempt->finish(outcome.refused() ? LoginThrottle::Outcome::Refused : LoginThrottle::Outcome::Accepted);
        if (outcome.refused()) {
            call.message = outcome.message();
            throw ProcedureFailure();
        }
        const QString name = outcome.get<"@strName">();
        call.execute<Procedures::xt_insertlog>(
            { 25, request.operatorId, 0, u"【"_s + name + (change ? u"】修改了登陆密码"_s : u"】登陆密码置为空"_s) });
    });
    return Reply { call.replyMessage() }.toWire();
}

QJsonValue checkPassword(TServerMethods1 &session, const QJsonArray &params)
{
    const PasswordCheck request = PasswordCheck::fromWire(params.at(0).toArray());
    const int staffId = request.staffId;

    ThrottledAttempt attempt(session.myConn(), staffId, ThrottledAttempt::Use::Authorisation);
    bool passes = false;
    MethodCall call(session, 10039, u"校验密码失败！"_s);
    call.run(
        [&] {
            passes = call.execute<Procedures::xt_checkpwd>({ staffId, request.password }).get<"@iPass">() != 0;
            attempt.finish(passes ? LoginThrottle::Outcome::Accepted : LoginThrottle::Outcome::Refused);
            if (passes)
                session.confirmAuthoriser(staffId);
        },
        false);
    return PasswordCheckReply { call.replyMessage(), passes }.toWire();
}

// A discount authorisation: the authoriser's password, checked here and slowed after wrong guesses like a login,
// answers his two lowest discounts; the session remembers him for its sales saves.
QJsonValue authoriseDiscount(TServerMethods1 &session, const QJsonArray &params)
{
    const PasswordCheck request = PasswordCheck::fromWire(params.at(0).toArray());
    const int staffId = request.staffId;

    ThrottledAttempt attempt(session.myConn(), staffId, ThrottledAttempt::Use::Authorisation);
    DiscountReply reply;
    MethodCall call(session, 10039, u"该授权人不存在或者登陆密码错误！"_s);
    call.run(
        [&] {
            const auto outcome = Proc::run<Procedures::xt_discaccredit>(
                session.myConn(), session.caller(), { staffId, request.password, QString() });
            attempt.finish(outcome.refused() ? LoginThrottle::Outcome::Refused : LoginThrottle::Outcome::Accepted);
            if (outcome.refused()) {
                call.message = outcome.message();
                throw ProcedureFailure();
            }
            session.confirmAuthoriser(staffId);
            reply.lowestDiscount1 = outcome.get<"@fLowdisc1">();
            reply.lowestDiscount2 = outcome.get<"@fLowdisc2">();
        },
        false);
    reply.message = call.replyMessage();
    return reply.toWire();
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
    // Asked by the entry and edit forms of sales orders and sales bills (折扣授权).
    TServerMethods1::addMethod({ u"AA_DiscAccredit"_s, { Kind::Array }, authoriseDiscount, Access::Operator, {},
        MethodRights::always({ RightsRequirement::anyOf({ u"0300103"_s, u"0300104"_s, u"0300303"_s, u"0300304"_s }) }),
        MethodRights::messageReply<DiscountReply>() });
}
