// Maintenance of the account set on request: its views, its key counters, the spell codes of its names and the
// promotion visits.

#include "ServerMethods.h"
#include "WireReplies.h"
#include "refresh/RefreshProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

// Holding it hides the whole 工具 menu, with the refresh commands, from an operator who does not administer.
const QString toolsMenuHidden = u"2301202"_s;

class UnknownRefresh : public MessageError
{
public:
    explicit UnknownRefresh(int flag) : MessageError(u"没有刷新类型 %1"_s.arg(flag)) { }
};

// Every client asks for the promotion visits after its login; the other refreshes are commands of the 工具 menu,
// withheld from an operator whose groups hide it.
RightsRequirements refreshRights(const QJsonArray &params)
{
    if (params.at(0).toInt() == 3)
        return {};
    return { RightsRequirement::notRestricted(toolsMenuHidden) };
}

QJsonValue refresh(TServerMethods1 &session, const QJsonArray &params)
{
    const int flag = params.at(0).toInt();
    const int operatorId = params.at(1).toInt();
    session.requireOperator(operatorId);

    MethodCall call(session, 10030, u"刷新失败！"_s);
    call.run([&] {
        switch (flag) {
        case 0:
            call.execute<Procedures::xt_refreshview>({});
            break;
        case 1:
            call.execute<Procedures::xt_refreshtablekey>({});
            break;
        case 2:
            call.execute<Procedures::xt_refreshspllcode>({});
            break;
        case 3:
            call.execute<Procedures::xt_refreshpromotion>({ operatorId });
            break;
        default:
            throw UnknownRefresh(flag);
        }
    });
    // The reply never carries a procedure's text.
    return Reply { call.failed() ? u"刷新失败！"_s : QString() }.toWire();
}
}

void registerRefreshMethods()
{
    TServerMethods1::addMethod({ u"XT_Refresh"_s, { Kind::Integer, Kind::Integer }, refresh,
        TServerMethods1::Access::Operator, {}, refreshRights, MethodRights::messageReply() });
}
