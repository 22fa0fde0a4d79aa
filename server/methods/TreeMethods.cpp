// Category tree edits: add a node, change or move a node, delete the whole tree of a table.

#include "RequestArray.h"
#include "ServerMethods.h"
#include "trees/TreeProcedures.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = TServerMethods1::ParamKind;

constexpr int treeLogCode = 10009;

QJsonValue tree1(TServerMethods1 &session, const QJsonArray &params)
{
    const int flag = params.at(0).toInt();
    const RequestReader request(params.at(1).toArray());
    if (flag == 0) {
        const QString table = request.text(0);
        const QString values = request.text(1);
        const QString duplicate = request.text(2);
        const QString keyField = request.text(3);
        const int parentId = request.integer(4);
        MethodCall call(session, treeLogCode, u"新增失败！"_s);
        call.run([&] { call.execute<Procedures::aa_inserttree>({ table, values, duplicate, keyField, parentId }); });
        return replyArray({ call.replyMessage() });
    }
    if (flag == 1) {
        const int updateFlag = request.integer(0);
        const QString table = request.text(1);
        const QString setList = request.text(2);
        const QString checkCode = request.text(3);
        const QString keyField = request.text(4);
        const int nodeId = request.integer(5);
        const int parentId = request.integer(6);
        MethodCall call(session, treeLogCode, u"更新失败！"_s);
        call.run([&] {
            call.execute<Procedures::aa_updatetree>(
                { updateFlag, table, setList, checkCode, keyField, nodeId, parentId });
        });
        return replyArray({ call.replyMessage() });
    }
    const QString table = request.text(0);
    MethodCall call(session, treeLogCode, u"删除失败！"_s);
    call.run([&] { call.execute<Procedures::aa_deletetree>({ table, QString() }); });
    return replyArray({ call.replyMessage() });
}
}

void registerTreeMethods()
{
    // The category tables' rights are declared beside them in the schema.
    TServerMethods1::addMethod({ u"AA_Tree1"_s, { Kind::Integer, Kind::Array }, tree1,
        TServerMethods1::Access::Operator, {}, MethodRights::everyone() });
}
