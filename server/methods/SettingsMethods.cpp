// Per-user screen settings: the search field last chosen per list form, grid column layouts (saved, and copied
// to other users) and toolbar buttons.

#include "AccountSchema.h"
#include "ServerMethods.h"
#include "WireAdminRequests.h"
#include "WireReplies.h"
#include "settings/SettingsProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

const QString saveFailed = u"保存失败！"_s;
const QString layouts = u"aa_stafflvcfg"_s;
const QString toolbars = u"aa_stafftoolsbarbtn"_s;

QJsonValue rememberQuery(TServerMethods1 &session, const QJsonArray &params)
{
    const RememberedQuery request = RememberedQuery::fromWire(params.at(0).toArray());
    session.requireOperator(request.staffId);

    int result = 0;
    MethodCall call(session, 10014, QString());
    call.run([&] {
        result
            = call.execute<Procedures::aa_opcustomquery>({ request.mode, request.staffId, request.form, request.index })
                  .get<"@iIndex">();
        if (request.mode == 1)
            limitOperatorRows(session, call, u"aa_customquery"_s, request.staffId);
    });
    return NumberReply { call.failed() ? 0 : result }.toWire();
}

QJsonValue copyColumns(TServerMethods1 &session, const QJsonArray &params)
{
    const ColumnLayoutCopy request = ColumnLayoutCopy::fromWire(params.at(0).toArray());
    session.requireOperator(request.sourceStaffId);

    MethodCall call(session, 10015, u"复制失败！"_s);
    call.run([&] {
        call.execute<Procedures::aa_lvcolcopy>(
            { request.sourceStaffId, request.targetStaffId, request.grid, QString() });
        limitOperatorRows(session, call, layouts, request.targetStaffId);
    });
    return Reply { call.replyMessage() }.toWire();
}

// Replaces the operator's layout of one grid: each row text is the value list of one column's six settings; the
// key, the staff id and the grid name are bound. A row that fails leaves the saved layout as it was.
QJsonValue saveColumns(TServerMethods1 &session, const QJsonArray &params)
{
    const ColumnLayoutSave request = ColumnLayoutSave::fromWire(params.at(0).toArray());
    const int staffId = request.staffId;
    const QString &grid = request.grid;
    session.requireOperator(staffId);
    // A layout without columns is no layout: the client never sends one, and the saved layout stays.
    if (request.rows.isEmpty())
        return Reply { saveFailed }.toWire();

    MethodCall call(session, 10016, saveFailed);
    call.run([&] {
        call.execute<Procedures::aa_lvcolcfg>({ 0, staffId, grid, QString() });
        limitOperatorRows(session, call, layouts, staffId, request.rows.size());
        for (const QString &row : request.rows)
            call.execute<Procedures::aa_lvcolcfg>({ 1, staffId, grid, row });
    });
    return Reply { call.replyMessage() }.toWire();
}

// Replaces the operator's toolbar: the old buttons go, then one button per value list of the detail array.
QJsonValue saveToolbar(TServerMethods1 &session, const QJsonArray &params)
{
    const ToolbarSave request = ToolbarSave::fromWire(params);
    const int staffId = request.staffId;
    session.requireOperator(staffId);

    MethodCall call(session, 10029, saveFailed);
    call.run([&] {
        call.execute<Procedures::xt_toolsbarconfig>({ 0, staffId, QString(), QString() });
        limitOperatorRows(session, call, toolbars, staffId, request.buttons.size());
        for (const QString &button : request.buttons)
            call.execute<Procedures::xt_toolsbarconfig>({ 1, staffId, request.fields, button });
    });
    return Reply { call.replyMessage() }.toWire();
}
}

void limitOperatorRows(TServerMethods1 &session, MethodCall &call, const QString &table, int staffId, qsizetype adding)
{
    const RelationInfo *relation = AccountSchema::catalog().relation(table.trimmed());
    if (!relation || relation->access.quota.kind == OperatorQuota::Kind::None)
        return;
    const OperatorQuota &quota = relation->access.quota;
    const bool settings = quota.kind == OperatorQuota::Kind::Settings;
    const int most = settings ? session.host().maxSettingsRows() : session.host().maxCallRows();
    // A request that alone passes the limit is refused before anything is counted.
    qsizetype held = adding;
    if (held <= most) {
        held += session.myConn()
                    .scalar(
                        u"SELECT count(*) FROM %1 WHERE %2 = ?"_s.arg(relation->name, quota.ownerColumn), { staffId })
                    .toLongLong();
    }
    if (held > most) {
        call.message = settings ? u"个人设置已达上限（每人%1行），请先删除不用的列配置或工具栏按钮！"_s.arg(most)
                                : u"来电记录已达上限（每人%1行），请先删除不用的来电记录！"_s.arg(most);
        throw ProcedureFailure();
    }
}

void registerSettingsMethods()
{
    using Access = TServerMethods1::Access;
    // Each operator keeps his own settings (the methods take the session's operator); the column layouts, his
    // own and those he copies to other operators, are withheld by the restriction 表格列配置.
    const RightsRule columnLayouts = MethodRights::always({ RightsRequirement::notRestricted(u"2400402"_s) });
    TServerMethods1::addMethod(
        { u"XT_RemeberQuery"_s, { Kind::Array }, rememberQuery, Access::Operator, {}, MethodRights::everyone() });
    TServerMethods1::addMethod({ u"XT_ColCopy"_s, { Kind::Array }, copyColumns, Access::Operator, {}, columnLayouts,
        MethodRights::messageReply() });
    TServerMethods1::addMethod({ u"XT_ColCfg"_s, { Kind::Array }, saveColumns, Access::Operator, {}, columnLayouts,
        MethodRights::messageReply() });
    TServerMethods1::addMethod({ u"XT_Toolbarcfg"_s, { Kind::Array, Kind::Array }, saveToolbar, Access::Operator, {},
        MethodRights::everyone() });
}
