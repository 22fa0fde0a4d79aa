/*
 * Changes one node in a fixed order: lock the tree, read the node, apply the client's set list,
 * read it again and compare, then move it if another parent is asked for. Several refusals come
 * after the write and count on the request being rolled back.
 */
#include "TreeProcedures.h"

#include "AccountSchema.h"
#include "CategoryTrees.h"
#include "SqlFragmentTranslator.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_updatetree::body(Context &call)
{
    Database &db = call.db();
    QString refusal;
    const auto tree = CategoryTrees::openForEdit(db, call.in<"@strTbName">(), call.in<"@strTbid">(), &refusal);
    if (!tree) {
        call.refuse(refusal);
        return;
    }
    const int key = call.in<"@iTbid">();
    const auto before = CategoryTrees::node(db, *tree, key);
    if (!before) {
        call.refuse(u"该类别不存在，可能已被删除！"_s);
        return;
    }
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), call.caller());
    // Limits the client's set list to this node; it is built from the catalog's key name and an
    // integer.
    const QString ownRow = u"%1=%2"_s.arg(tree->keyColumn).arg(key);
    const RenderedSql update = translator.update(tree->table(), call.in<"@strFldContent">(), ownRow);
    const QString duplicate = u"分类编号重复，请重新输入！"_s;
    // The editors send the new code quoted, or a quoted text that matches no code when the code is unchanged.
    const QString &checkCode = call.in<"@strCheckFld">();
    if (!checkCode.trimmed().isEmpty()) {
        // The own row is excluded, so sending the node's present code again is no duplicate.
        const RenderedSql check = translator.exists(tree->table(),
            u"tablecode=(%1) and not (%2)"_s.arg(checkCode, ownRow), FragmentLimits::updateCheck * 2 + 32);
        if (db.select(check.text, check.bindings).rowCount() > 0) {
            call.refuse(duplicate);
            return;
        }
    }
    db.exec(update.text, update.bindings);
    const auto after = CategoryTrees::node(db, *tree, key);
    // The set list is client text, so the stored row is compared to see whether it touched the
    // placement.
    if (!after || after->parentId != before->parentId || after->levelCode != before->levelCode) {
        call.refuse(u"分类的上级和层级编码由系统维护，不能直接修改！"_s);
        return;
    }
    // An unchanged code is not checked, so a duplicate stored earlier does not block other edits.
    if (after->code != before->code && CategoryTrees::codeTaken(db, *tree, after->code, key)) {
        call.refuse(duplicate);
        return;
    }
    const int parentId = call.in<"@iParentid">();
    // move() draws a new segment even under the same parent, so it runs only when the parent
    // differs.
    if (parentId != before->parentId) {
        if (const QString moveRefusal = CategoryTrees::move(db, *tree, *after, parentId); !moveRefusal.isEmpty()) {
            call.refuse(moveRefusal);
            return;
        }
    }
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
