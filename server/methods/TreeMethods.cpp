// Category tree edits: add a node, change or move a node, delete the whole tree of a table.

#include "ServerMethods.h"
#include "WireAdminRequests.h"
#include "WireReplies.h"
#include "trees/TreeProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

// One code serves the three operations; they differ in the failure text each gives its MethodCall.
constexpr int treeLogCode = 10009;

// The flag picks both the operation and the layout by which the request array is read, so the
// array is parsed inside each branch. Every branch then follows one path: a MethodCall runs a
// single procedure, and the reply is read from the call only after run() has returned.
QJsonValue tree1(TServerMethods1 &session, const QJsonArray &params)
{
    const int flag = params.at(0).toInt();
    const QJsonArray request = params.at(1).toArray();
    if (flag == TreeNodeInsert::flag) {
        const TreeNodeInsert node = TreeNodeInsert::fromWire(request);
        MethodCall call(session, treeLogCode, u"新增失败！"_s);
        call.run([&] {
            call.execute<Procedures::aa_inserttree>(
                { node.table, node.values, node.duplicate, node.keyField, node.parentId });
        });
        return Reply { call.replyMessage() }.toWire();
    }
    if (flag == TreeNodeUpdate::flag) {
        const TreeNodeUpdate node = TreeNodeUpdate::fromWire(request);
        MethodCall call(session, treeLogCode, u"更新失败！"_s);
        call.run([&] {
            // This one procedure serves both changing and moving a node: the update flag goes
            // along with the set list and the parent id.
            call.execute<Procedures::aa_updatetree>({ node.updateFlag, node.table, node.setList, node.checkCode,
                node.keyField, node.nodeId, node.parentId });
        });
        return Reply { call.replyMessage() }.toWire();
    }
    const TreeDeletion deletion = TreeDeletion::fromWire(request);
    MethodCall call(session, treeLogCode, u"删除失败！"_s);
    call.run([&] { call.execute<Procedures::aa_deletetree>({ deletion.table, QString() }); });
    return Reply { call.replyMessage() }.toWire();
}
}

void registerTreeMethods()
{
    // The category tables' rights are declared beside them in the schema.
    TServerMethods1::addMethod({ u"AA_Tree1"_s, { Kind::Integer, Kind::Array }, tree1,
        TServerMethods1::Access::Operator, {}, MethodRights::everyone() });
}
