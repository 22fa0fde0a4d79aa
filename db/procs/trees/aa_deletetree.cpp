/*
 * Empties a whole category tree with one delete, which the guard judges afterwards.
 */
#include "TreeProcedures.h"

#include "CategoryTrees.h"
#include "SqlFragmentAccess.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_deletetree::body(Context &call)
{
    Database &db = call.db();
    QString refusal;
    const auto tree = CategoryTrees::requested(call.in<"@strTbName">(), QString(), &refusal);
    if (!tree) {
        call.refuse(refusal);
        return;
    }
    // Deleting every row is a delete like any other: the table's declared access decides who may.
    SqlFragment::AccessCheck(call.caller()).write(*tree->relation, SqlFragment::Write::Delete, {}, nullptr);
    // Must be built before the delete, as it locks and takes the first count. With no rows left
    // there are no child orphans, so only references from other tables can refuse.
    const CategoryTrees::RemovalGuard guard(db, tree->table());
    db.exec(u"DELETE FROM %1"_s.arg(tree->table()));
    if (const QString violation = guard.violation(); !violation.isEmpty()) {
        call.refuse(violation);
        return;
    }
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
