#include "RowProcedures.h"

#include "AccountSchema.h"
#include "rights/OperatorRights.h"
#include "trees/CategoryTrees.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::aa_delete1::body(Context &call)
{
    Database &db = call.db();
    const QString &condition = call.in<"@strCondition">();
    // An empty condition would delete the whole table: it is refused and nothing is deleted.
    if (condition.trimmed().isEmpty()) {
        call.refuse(u"删除条件不能为空，未删除任何数据！"_s);
        return;
    }
    const QString table = call.in<"@strTbName">().trimmed();
    const RenderedSql remove = SqlFragmentTranslator(AccountSchema::catalog(), db.dialect(), call.caller())
                                   .remove(table, condition, rowScope(call));
    const OperatorRights::AdministratorGuard administrators(db, table, call.caller());
    const CategoryTrees::RemovalGuard categories(db, table);
    // A store place that holds stock stays: only the stock postings move stock, and they need the place.
    const bool places = table.compare(u"aa_partstore"_s, Qt::CaseInsensitive) == 0;
    const auto stockedPlaces
        = [&db] { return db.scalar(u"SELECT count(*) FROM aa_partstore WHERE stock <> 0"_s).toLongLong(); };
    const qint64 stockedBefore = places ? stockedPlaces() : 0;
    try {
        db.exec(remove.text, remove.bindings);
    } catch (const DatabaseError &e) {
        // A row that other rows still refer to cannot go.
        if (e.kind() == DatabaseError::Kind::ForeignKey) {
            call.refuse(u"该数据已被使用，不能删除！"_s);
            return;
        }
        throw;
    }
    if (places && stockedPlaces() != stockedBefore) {
        call.refuse(u"只有当库存为零时才能删除！"_s);
        return;
    }
    if (const QString violation = administrators.violation(); !violation.isEmpty()) {
        call.refuse(violation);
        return;
    }
    if (const QString violation = categories.violation(); !violation.isEmpty()) {
        call.refuse(violation);
        return;
    }
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
