#include "TreeProcedures.h"

#include "AccountSchema.h"
#include "CategoryTrees.h"
#include "SqlFragmentTranslator.h"
#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_inserttree::body(Context &call)
{
    Database &db = call.db();
    QString refusal;
    const auto tree = CategoryTrees::openForEdit(db, call.in<"@strTbName">(), call.in<"@strTbid">(), &refusal);
    if (!tree) {
        call.refuse(refusal);
        return;
    }
    const int parentId = call.in<"@iParentid">();
    const QString level = CategoryTrees::childLevel(db, *tree, parentId, &refusal);
    if (level.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    const int key = call.run<xt_getnewkey>({ tree->table(), 0 }).get<"@iNewkey">();
    // The client's values fill the editor's columns; the level code and the key are the server's, bound.
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), call.caller());
    const RenderedSql insert = translator.insert(tree->table(),
        (tree->valueColumns + QStringList { u"levelcode"_s, tree->keyColumn }).join(u','), call.in<"@strFldContent">(),
        { level, key });
    const QString duplicate = u"分类编号重复，请重新输入！"_s;
    const QString &condition = call.in<"@strCondition">();
    if (!condition.trimmed().isEmpty()) {
        const RenderedSql check = translator.exists(tree->table(), condition);
        if (db.select(check.text, check.bindings).rowCount() > 0) {
            call.refuse(duplicate);
            return;
        }
    }
    db.exec(insert.text, insert.bindings);
    // Whatever condition the client sent, no two categories share a code, and the parent of the value list is
    // the one the node was placed under.
    const auto added = CategoryTrees::node(db, *tree, key);
    if (added->parentId != parentId) {
        call.refuse(u"上级分类与新增位置不符！"_s);
        return;
    }
    if (CategoryTrees::codeTaken(db, *tree, added->code, key)) {
        call.refuse(duplicate);
        return;
    }
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
