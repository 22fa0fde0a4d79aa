#include "RowProcedures.h"

#include "AccountSchema.h"
#include "rights/OperatorRights.h"
#include "trees/CategoryTrees.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Rows that lines of other tables name by key without a foreign key (the lines came before the dictionary had
// one): a delete that leaves such a line naming no row is refused.
struct KeptWhileNamed
{
    QString table;
    QString key;
    QStringList namedBy; // the tables whose column of the same name holds the key
};

const QList<KeptWhileNamed> &keptWhileNamed()
{
    static const QList<KeptWhileNamed> rows = { { u"aa_service"_s, u"serviceid"_s, { u"ir_servicedetail"_s } } };
    return rows;
}

// Counts the lines that name a missing row of the table, before and after the delete.
class NamedRowsGuard
{
public:
    NamedRowsGuard(Database &db, const QString &table) : m_db(db)
    {
        for (const KeptWhileNamed &rows : keptWhileNamed()) {
            if (rows.table.compare(table, Qt::CaseInsensitive) == 0)
                m_rows = &rows;
        }
        m_before = orphans();
    }

    bool violated() const { return orphans() > m_before; }

private:
    qint64 orphans() const
    {
        if (!m_rows)
            return 0;
        qint64 count = 0;
        for (const QString &lines : m_rows->namedBy) {
            count += m_db.scalar(u"SELECT count(*) FROM %1 l WHERE l.%2 IS NOT NULL AND NOT EXISTS "
                                 "(SELECT 1 FROM %3 r WHERE r.%2 = l.%2)"_s.arg(lines, m_rows->key, m_rows->table))
                         .toLongLong();
        }
        return count;
    }

    Database &m_db;
    const KeptWhileNamed *m_rows = nullptr;
    qint64 m_before = 0;
};

// Counts the system's own rows of a table that declares them, before and after the delete.
class SystemRowsGuard
{
public:
    SystemRowsGuard(Database &db, const QString &table) : m_db(db)
    {
        const RelationInfo *relation = AccountSchema::catalog().relation(table);
        if (relation && !relation->access.systemRowsFlag.isEmpty())
            m_count = u"SELECT count(*) FROM %1 WHERE %2 <> 0"_s.arg(relation->name, relation->access.systemRowsFlag);
        m_before = count();
    }

    bool violated() const { return count() < m_before; }

private:
    qint64 count() const { return m_count.isEmpty() ? 0 : m_db.scalar(m_count).toLongLong(); }

    Database &m_db;
    QString m_count;
    qint64 m_before = 0;
};

// The commission and reward lines of a bill are its own save's: of ac_dispatchdetail a delete takes only the lines
// entered by hand (referbilltype 20).
class BillLinesGuard
{
public:
    BillLinesGuard(Database &db, const QString &table)
        : m_db(db), m_watched(table.compare(u"ac_dispatchdetail"_s, Qt::CaseInsensitive) == 0), m_before(count())
    {
    }

    bool violated() const { return count() < m_before; }

private:
    qint64 count() const
    {
        return m_watched
            ? m_db.scalar(u"SELECT count(*) FROM ac_dispatchdetail WHERE referbilltype <> 20"_s).toLongLong()
            : 0;
    }

    Database &m_db;
    bool m_watched;
    qint64 m_before;
};
} // namespace

void Procedures::aa_delete1::body(Context &call)
{
    Database &db = call.db();
    QString condition = call.in<"@strCondition">();
    const QString table = call.in<"@strTbName">().trimmed();
    // An empty condition would delete the whole table: it is refused and nothing is deleted, but for the tables
    // whose lists have a 全部删除.
    if (condition.trimmed().isEmpty()) {
        const RelationInfo *relation = AccountSchema::catalog().relation(table);
        if (!relation || !relation->access.deleteAllAllowed) {
            call.refuse(u"删除条件不能为空，未删除任何数据！"_s);
            return;
        }
        condition = u"1=1"_s;
    }
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), call.caller());
    const RenderedSql remove = translator.remove(table, condition, rowScope(call));
    if (reachesUnreadRows(call, translator, table, condition)) {
        call.refuse(SqlFragment::readableRowsOnly(SqlFragment::Write::Delete));
        return;
    }
    const OperatorRights::AdministratorGuard administrators(db, table, call.caller());
    const CategoryTrees::RemovalGuard categories(db, table);
    const NamedRowsGuard named(db, table);
    const SystemRowsGuard systemRows(db, table);
    const BillLinesGuard billLines(db, table);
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
    if (systemRows.violated()) {
        call.refuse(u"系统默认数据，不能删除！"_s);
        return;
    }
    if (billLines.violated()) {
        call.refuse(u"只能删除手工录入的奖惩明细！"_s);
        return;
    }
    if (named.violated()) {
        call.refuse(u"该数据已被使用，不能删除！"_s);
        return;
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
