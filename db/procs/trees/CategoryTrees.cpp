/*
 * Resolves table names to the declared category trees and places, moves and guards their nodes. A
 * name passes through find() and requested() to openForEdit(), which also locks the table.
 * childLevel() then picks a free level code, and move() writes one over a whole subtree. Refusals
 * travel as texts, and the transaction is the caller's: the lock, the chosen code and its write
 * must share it. RemovalGuard brackets a delete with two counts of orphaned rows.
 */
#include "CategoryTrees.h"

#include "AccountSchema.h"

#include <QHash>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace CategoryTrees {

namespace {
// The largest number that segmentWidth digits hold, so the two constants must change together:
// 1000 would give a four-digit segment that the length test in nextChildLevel() no longer finds.
constexpr int lastSegment = 999;

// The trees and the columns their node editors send beyond name, spell code, code and parent.
const QHash<QString, QStringList> &declaredTrees()
{
    static const QHash<QString, QStringList> trees = {
        { u"aa_goodstype"_s,
            { u"i_timelimite"_s, u"i_performancepoint"_s, u"i_dispatchamt"_s, u"r_timelimite"_s,
                u"r_performancepoint"_s, u"r_dispatchamt"_s } },
        { u"aa_providertype"_s, {} },
        { u"aa_customertype"_s, {} },
        { u"aa_servicetype"_s, {} },
        { u"oa_studytype"_s, {} },
    };
    return trees;
}

QString segment(int number)
{
    // Zero padding makes text order follow number order: 9 and 10 become 009 and 010. Longer
    // numbers are not cut, so callers stay within lastSegment.
    return QString::number(number).rightJustified(segmentWidth, u'0');
}
} // namespace

std::optional<Tree> find(const QString &table)
{
    // The hash lookup is exact and its keys are lower case, hence the folding first.
    const QString name = table.trimmed().toLower();
    const auto it = declaredTrees().constFind(name);
    if (it == declaredTrees().constEnd())
        return std::nullopt;
    // A declared tree also needs a catalog entry with a key column. The Tree keeps a plain pointer
    // to that entry and does not own it.
    const RelationInfo *relation = AccountSchema::catalog().relation(name);
    if (!relation || relation->keyColumn.isEmpty())
        return std::nullopt;
    // aa_inserttree pairs these columns with the client's values by position, so their order is
    // part of the contract.
    return Tree { relation, relation->keyColumn,
        QStringList { u"name"_s, u"namecode"_s, u"tablecode"_s, u"parentid"_s } + it.value() };
}

std::optional<Tree> requested(const QString &table, const QString &keyColumn, QString *refusal)
{
    std::optional<Tree> tree = find(table);
    if (!tree) {
        *refusal = u"“%1”不是分类表！"_s.arg(table.trimmed());
        return std::nullopt;
    }
    // An empty key column skips this test; aa_deletetree passes none.
    if (!keyColumn.isEmpty() && keyColumn.trimmed().compare(tree->keyColumn, Qt::CaseInsensitive) != 0) {
        *refusal = u"分类表 %1 的主键是 %2，不是“%3”！"_s.arg(tree->table(), tree->keyColumn, keyColumn.trimmed());
        return std::nullopt;
    }
    return tree;
}

std::optional<Tree> openForEdit(Database &db, const QString &table, const QString &keyColumn, QString *refusal)
{
    std::optional<Tree> tree = requested(table, keyColumn, refusal);
    // Locking waits until the name is resolved, so the statement holds the catalog's table name
    // rather than the request's text.
    if (tree)
        lock(db, *tree);
    return tree;
}

std::optional<Node> node(Database &db, const Tree &tree, int key)
{
    const DataSet rows = db.select(
        u"SELECT parentid, levelcode, tablecode FROM %1 WHERE %2 = ?"_s.arg(tree.table(), tree.keyColumn), { key });
    if (rows.rowCount() == 0)
        return std::nullopt;
    return Node { key, rows.value(0, 0).toInt(), rows.value(0, 1).toString(), rows.value(0, 2).toString() };
}

void lock(Database &db, const Tree &tree)
{
    // This mode conflicts with itself and with row writes but lets plain reads go on. PostgreSQL
    // accepts it only inside a transaction.
    if (db.dialect() == SqlDialect::PostgreSQL)
        db.exec(u"LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE"_s.arg(tree.table()));
}

namespace {
// The next free code of a level under the code `parentLevel`; empty when the level is full.
QString nextChildLevel(Database &db, const Tree &tree, const QString &parentLevel)
{
    // Direct children have the parent's code as prefix and exactly one more segment. Under 001002
    // these are the nine-character codes whose first six characters are 001002; grandchildren have
    // twelve and drop out.
    const qsizetype length = parentLevel.size();
    const DataSet siblings = db.select(
        u"SELECT levelcode FROM %1 WHERE length(levelcode) = ? AND substr(levelcode, 1, ?) = ?"_s.arg(tree.table()),
        { int(length + segmentWidth), int(length), parentLevel });
    QSet<int> used;
    int highest = 0;
    for (int i = 0; i < siblings.rowCount(); ++i) {
        bool ok = false;
        const int number = siblings.value(i, 0).toString().mid(length).toInt(&ok);
        // Segments that are not numbers, or are below 1, take no place in the numbering.
        if (!ok || number < 1)
            continue;
        used.insert(number);
        highest = std::max(highest, number);
    }
    // Gaps stay unused while there is room above: with 001 and 004 taken the next is 005, not 002.
    // Only once 999 is in use does the loop below look for the lowest gap.
    if (highest < lastSegment)
        return parentLevel + segment(highest + 1);
    for (int number = 1; number <= lastSegment; ++number) {
        if (!used.contains(number))
            return parentLevel + segment(number);
    }
    return QString();
}
} // namespace

QString childLevel(Database &db, const Tree &tree, int parentId, QString *refusal, const Node *moved)
{
    QString parentLevel;
    if (parentId != topLevel) {
        const std::optional<Node> parent = node(db, tree, parentId);
        if (!parent) {
            *refusal = u"上级分类不存在，可能已被删除！"_s;
            return QString();
        }
        parentLevel = parent->levelCode;
    }
    // A node without a level code (written past the tree procedures) cannot place children or move.
    if ((parentId != topLevel && parentLevel.isEmpty()) || (moved && moved->levelCode.isEmpty())) {
        *refusal = u"分类的层级编码无效，请先整理分类！"_s;
        return QString();
    }
    // Codes are prefixes of their descendants, so 001 cannot go under 001002. The check above must
    // come first, because every text starts with an empty code.
    if (moved && (parentId == moved->key || parentLevel.startsWith(moved->levelCode))) {
        *refusal = u"不能把分类移到它自己或它的下级分类之下！"_s;
        return QString();
    }
    const QString level = nextChildLevel(db, tree, parentLevel);
    if (level.isEmpty())
        *refusal = u"该级分类已满，不能再增加！"_s;
    return level;
}

QString move(Database &db, const Tree &tree, const Node &moved, int parentId)
{
    QString refusal;
    // The target is settled before anything is written, so a refusal from here leaves the tree as
    // it was.
    const QString level = childLevel(db, tree, parentId, &refusal, &moved);
    if (level.isEmpty())
        return refusal;
    const int oldLength = int(moved.levelCode.size());
    // One statement replaces the prefix for the node and all its descendants. Moving 001002 to
    // 003001 turns 001002005 into 003001005: the tail is taken from position 7, oldLength + 1. For
    // the node itself the tail is empty.
    db.exec(
        u"UPDATE %1 SET levelcode = CAST(? AS TEXT) || substr(levelcode, ?) WHERE substr(levelcode, 1, ?) = ?"_s.arg(
            tree.table()),
        { level, oldLength + 1, oldLength, moved.levelCode });
    // Descendants keep their parentid, since the keys they point to do not change.
    db.exec(u"UPDATE %1 SET parentid = ? WHERE %2 = ?"_s.arg(tree.table(), tree.keyColumn), { parentId, moved.key });
    return QString();
}

bool codeTaken(Database &db, const Tree &tree, const QString &code, int key)
{
    // Leaving out the row `key` lets callers ask after that row has been written.
    return db.select(u"SELECT 1 FROM %1 WHERE tablecode = ? AND %2 <> ? LIMIT 1"_s.arg(tree.table(), tree.keyColumn),
                 { code, key })
               .rowCount()
        > 0;
}

RemovalGuard::RemovalGuard(Database &db, const QString &table) : m_db(db), m_tree(find(table))
{
    if (!m_tree)
        return;
    // The lock precedes the first count, so no other writer of the tree can shift the figures
    // between the two counts.
    lock(db, *m_tree);
    m_before = count();
}

RemovalGuard::Orphans RemovalGuard::count() const
{
    // Rows whose category is gone, counted before and after the delete: rows that were orphans already (a
    // category id of 0, data imported long ago) do not hold the delete up.
    const QString &table = m_tree->table();
    const QString &key = m_tree->keyColumn;
    // A correlated test on row r: the tree has no row whose key equals the given column of r.
    const QString missing = u"NOT EXISTS (SELECT 1 FROM %1 p WHERE p.%2 = r.%3)"_s;
    Orphans orphans;
    // Top-level rows name -1, which stands for no parent, and would otherwise count as orphans.
    orphans.children = m_db.scalar(u"SELECT count(*) FROM %1 r WHERE r.parentid <> %2 AND "_s.arg(table).arg(topLevel)
                               + missing.arg(table, key, u"parentid"_s))
                           .toInt();
    // Whatever table keeps a category's key refers to it: goods, partners and service items as they exist.
    const SchemaCatalog &catalog = AccountSchema::catalog();
    for (const QString &name : catalog.relationNames()) {
        const RelationInfo *relation = catalog.relation(name);
        // Views only show rows stored elsewhere, and the tree's own rows carry the key as their
        // identity, not as a reference.
        if (relation->isView || relation->name == table || !relation->column(key))
            continue;
        // A null matches no key and would pass the missing test, so it is excluded explicitly.
        orphans.references
            += m_db.scalar(u"SELECT count(*) FROM %1 r WHERE r.%2 IS NOT NULL AND "_s.arg(relation->name, key)
                       + missing.arg(table, key, key))
                   .toInt();
    }
    return orphans;
}

QString RemovalGuard::violation() const
{
    if (!m_tree)
        return QString();
    // Only an increase refuses: 2 orphans before and 2 after pass, 3 after do not. Sub-categories
    // are tested first, so their text wins when both figures rise.
    const Orphans after = count();
    if (after.children > m_before.children)
        return u"该类别包含下级分类，请先删除下级分类！"_s;
    if (after.references > m_before.references)
        return u"该类别已被使用，不能删除！"_s;
    return QString();
}

} // namespace CategoryTrees
