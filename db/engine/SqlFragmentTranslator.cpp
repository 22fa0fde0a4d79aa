/*
 * Turns client SQL fragments into finished statements in a fixed order: a client's text is
 * measured against its slot's limit, parsed into a tree, and handed to a Renderer made for this
 * catalog, dialect and caller. Plain selects, pages from the end and counts first consult one
 * process-wide store of earlier translations, which drops the least recently used; its key must
 * therefore carry everything the result depends on. The other translations are worked out on each
 * call. Updates and deletes insist on a condition and can have a row scope joined to it by AND. A
 * fragment that does not fit leaves as a FragmentRefused exception.
 */
#include "SqlFragmentTranslator.h"

#include "DatabaseClock.h"
#include "SqlFragmentCache.h"
#include "SqlFragmentRenderer.h"
#include "SqlFragmentSyntax.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>

#include <functional>
#include <initializer_list>
#include <list>
#include <numeric>

using namespace SqlFragment;

namespace {
// The limit of each text of a list limited to `listLength`: a long-text record's texts have none of their own.
int maxFieldText(int listLength)
{
    // The argument is the limit the list was given, not its actual length. An ordinary list of
    // 65536 gives 4000 for each text; longTextList, 1000000, gives 0, which stands for no limit.
    return listLength >= FragmentLimits::longTextList ? 0 : FragmentLimits::fieldText;
}

// Runs before the text is parsed or copied into a cache key, so an oversized fragment costs
// nothing further. A text of exactly `limit` characters passes; surrounding blanks count, and
// size() counts UTF-16 units.
void checkLength(const QString &fragment, int limit, const char *slot)
{
    if (fragment.size() > limit) {
        throw FragmentRefused(QStringLiteral("%1: %2 characters, more than the %3 allowed")
                                  .arg(QLatin1String(slot))
                                  .arg(fragment.size())
                                  .arg(limit));
    }
}

// Whitespace alone counts as blank, so "  " is treated as a condition that was not given.
bool isBlank(const QString &fragment)
{
    return fragment.trimmed().isEmpty();
}

// Null is the answer for a blank condition and means no filter. Callers either hand the null on to
// the Renderer through where.get() or test it before they dereference it.
NodePtr parseCondition(const QString &condition)
{
    if (isBlank(condition))
        return nullptr;
    return Parser(condition, QStringLiteral("condition")).condition();
}

// Never takes the blank-means-everything path of parseCondition, so the callers that write can
// dereference the result.
NodePtr parseRequiredCondition(const QString &condition)
{
    // An update or delete without a condition would touch every row.
    if (isBlank(condition))
        throw FragmentRefused(QStringLiteral("condition: a write needs a condition that names its rows"));
    return Parser(condition, QStringLiteral("condition")).condition();
}
// The parsed condition and "<column> = <value>" as one more top-level conjunct: no text of the condition can
// escape it.
NodePtr scoped(NodePtr where, const std::optional<SqlFragmentTranslator::RowScope> &scope)
{
    // Without a scope the tree passes through untouched. With one, `where` must not be null, as
    // its kind is read below; the callers get it from parseRequiredCondition.
    if (!scope)
        return where;
    auto column = std::make_unique<Node>(NodeKind::Column);
    column->text = scope->column.toLower();
    auto value = std::make_unique<Node>(NodeKind::Number);
    value->text = QString::number(scope->value);
    auto equals = std::make_unique<Node>(NodeKind::Comparison);
    equals->text = QStringLiteral("=");
    // Set by hand because this node does not come from the parser: its two leaves have depth 1, so
    // the comparison has 2.
    equals->depth = 2;
    equals->children.push_back(std::move(column));
    equals->children.push_back(std::move(value));
    NodePtr both;
    // A top-level AND takes the scope as one more child. Any other root is wrapped first: "a = 1
    // or b = 2" with scope c = 7 becomes And(Or(a = 1, b = 2), c = 7), so the OR cannot reach past
    // the scope.
    if (where->kind == NodeKind::And) {
        both = std::move(where);
    } else {
        both = std::make_unique<Node>(NodeKind::And);
        both->children.push_back(std::move(where));
    }
    both->children.push_back(std::move(equals));
    // The depth is recounted from the children, since either branch may have changed it. An OR of
    // depth 3 beside the comparison of depth 2 gives the new AND depth 4.
    both->depth = 0;
    for (const NodePtr &child : both->children)
        both->depth = std::max(both->depth, child->depth + 1);
    return both;
}

// What a kept translation holds in memory, roughly: its key, its text, its bindings and its result columns.
qint64 heldBytes(const QByteArray &key, const RenderedSql &sql)
{
    constexpr qint64 perEntry = 160;
    constexpr qint64 perValue = 32;
    // Text counts two bytes a character, as QString stores UTF-16. The key counts once although
    // map and list both hold it, because QByteArray copies share their data. A key of 200 bytes, a
    // text of 100 characters, two columns and one bound string of 10 characters come to 160 + 200
    // + 200 + 64 + 32 + 20 = 676.
    qint64 bytes = perEntry + key.size() + 2 * sql.text.size() + perValue * sql.columns.size();
    for (const QVariant &value : sql.bindings) {
        bytes += perValue;
        if (value.metaType().id() == QMetaType::QString)
            bytes += 2 * value.toString().size();
        else if (value.metaType().id() == QMetaType::QByteArray)
            bytes += value.toByteArray().size();
    }
    return bytes;
}

// A least-recently-used store made of a hash for lookup and a list for order. Both hold the same
// keys at all times, and m_bytes is the sum of the entries' `bytes`; each method takes the mutex
// for as long as it touches them.
class KeptTranslations
{
public:
    // Returns a copy, so the caller's statement stays valid when another thread evicts the entry
    // after the lock is released.
    std::optional<RenderedSql> find(const QByteArray &key)
    {
        const QMutexLocker locker(&m_mutex);
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return std::nullopt;
        // Moves the entry's list node to the end, marking it as the latest used. splice relinks
        // the node without copying it, so the iterator stored in the entry stays valid.
        m_order.splice(m_order.end(), m_order, found->order);
        return found->sql;
    }

    void keep(const QByteArray &key, const RenderedSql &sql)
    {
        const qint64 bytes = heldBytes(key, sql);
        // Besides sparing the other entries, this guarantees that the eviction loop below can
        // always make enough room by bytes.
        if (bytes > SqlFragmentCache::maxBytes / 16)
            return; // one statement never takes a large share
        const QMutexLocker locker(&m_mutex);
        // Two threads may have translated the same key at once, as translation runs outside the
        // lock. The first result stays; a second insert would leave a duplicate key in the list
        // and count its bytes twice.
        if (m_entries.contains(key))
            return;
        // Evicts from the front until both the entry count and the byte total have room for the
        // new entry. The empty test comes first because front() on an empty list is undefined.
        while (!m_order.empty()
            && (m_entries.size() >= SqlFragmentCache::maxEntries || m_bytes + bytes > SqlFragmentCache::maxBytes)) {
            const auto oldest = m_entries.find(m_order.front());
            // The size has to be read before the erase, which ends the entry's life.
            m_bytes -= oldest->bytes;
            m_entries.erase(oldest);
            m_order.pop_front();
        }
        m_order.push_back(key);
        // The key was just pushed to the back, so the iterator before end() is its node. List
        // iterators survive changes to other nodes, and a rehash of m_entries moves the entries
        // but not the list's nodes.
        m_entries.insert(key, { sql, bytes, std::prev(m_order.end()) });
        m_bytes += bytes;
    }

    // Entry count and byte total are read under one lock, so they belong to the same moment. The
    // bytes are the estimate of heldBytes, not measured memory.
    SqlFragmentCache::Usage usage()
    {
        const QMutexLocker locker(&m_mutex);
        return { int(m_entries.size()), m_bytes };
    }

private:
    struct Entry
    {
        RenderedSql sql;
        qint64 bytes = 0;
        // The entry's own node in m_order, which lets find() move it without searching the list.
        std::list<QByteArray>::iterator order;
    };
    QMutex m_mutex;
    QHash<QByteArray, Entry> m_entries;
    std::list<QByteArray> m_order; // least recently used first
    qint64 m_bytes = 0;
};

KeptTranslations &keptTranslations()
{
    // Created on first use, which C++ makes thread-safe, and shared by all translators. Catalog,
    // dialect and caller are therefore part of the key instead of each translator having a store.
    static KeptTranslations instance;
    return instance;
}

// Translates with `translate` unless the same key was translated before; refusals are never kept.
RenderedSql kept(const QByteArray &key, const std::function<RenderedSql()> &translate)
{
    if (std::optional<RenderedSql> found = keptTranslations().find(key))
        return *std::move(found);
    // Runs without the store's lock, so a slow translation does not hold up other threads. An
    // exception from here skips keep(), and the same fragment is examined again next time.
    RenderedSql sql = translate();
    keptTranslations().keep(key, sql);
    return sql;
}

// The key of a kept translation: the kind of statement, the catalog, the backend, the caller and the texts.
QByteArray cacheKey(const SchemaCatalog &catalog, SqlDialect dialect, const Caller &caller, char kind,
    std::initializer_list<QStringView> texts, int limit = 0, int offset = 0)
{
    QByteArray key;
    // Each text takes 4 bytes for its length and 2 for each character, which is 2 * (size + 2): 24
    // bytes for 10 characters. The 64 is room for the fixed fields; a longer key merely grows.
    key.reserve(
        64 + 2 * std::accumulate(texts.begin(), texts.end(), qsizetype(0), [](qsizetype total, QStringView text) {
            return total + text.size() + 2;
        }));
    // Appends the raw bytes of a value, which suits plain numbers, enums, flags and pointers only.
    // An object that owns memory would add its internal pointers rather than its content.
    const auto append = [&key](const auto &value) { key.append(reinterpret_cast<const char *>(&value), sizeof value); };
    // Keeps statements of different kinds apart when their texts agree. Without it, a page from
    // the end could be answered with the ordinary select of the same texts, limit and offset.
    key.append(kind);
    // The catalog enters by address, so a key is good only while the catalog at that address keeps
    // its content.
    append(&catalog);
    append(dialect);
    append(limit);
    append(offset);
    // The caller as far as the access rules tell callers apart: who he is, whether he administers, his rights.
    append(caller.kind);
    append(caller.operatorId);
    append(caller.administrator);
    // An administrator's rights are left out, so administrators who differ only in them produce
    // the same key part here. For others the rights are sorted, so the same set gives the same
    // hash in whatever order it is iterated, and hashing keeps the key short however many there
    // are.
    if (!caller.administrator && !caller.rights.isEmpty()) {
        QStringList rights(caller.rights.begin(), caller.rights.end());
        rights.sort();
        key.append(QCryptographicHash::hash(rights.join(u',').toUtf8(), QCryptographicHash::Sha256));
    }
    // A time a test server set for the database's clock is bound into the statements that read the clock.
    if (const std::optional<QDateTime> set = DatabaseClock::setTime())
        append(set->toSecsSinceEpoch());
    for (const QStringView text : texts) {
        // The length in front marks where each text ends. Without it, "ab" followed by "c" and "a"
        // followed by "bc" would produce the same key and be given each other's statement.
        append(qint32(text.size()));
        key.append(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    }
    return key;
}
} // namespace

SqlFragmentCache::Usage SqlFragmentCache::usage()
{
    return keptTranslations().usage();
}

// The catalog is kept by reference and must outlive the translator; the caller is stored as the
// translator's own object.
SqlFragmentTranslator::SqlFragmentTranslator(const SchemaCatalog &catalog, SqlDialect dialect, Caller caller)
    : m_catalog(catalog), m_dialect(dialect), m_caller(std::move(caller))
{
}

RenderedSql SqlFragmentTranslator::select(const QString &tableExpression, const QString &fieldList,
    const QString &condition, const QString &orderBy, int limit, int offset) const
{
    // The limits are checked outside kept(), so they hold on every call, including those the store
    // could answer.
    checkLength(tableExpression, FragmentLimits::tableExpression, "table expression");
    checkLength(fieldList, FragmentLimits::fieldList, "field list");
    checkLength(condition, FragmentLimits::queryCondition, "condition");
    checkLength(orderBy, FragmentLimits::orderBy, "order by");
    return kept(cacheKey(m_catalog, m_dialect, m_caller, 's', { tableExpression, fieldList, condition, orderBy }, limit,
                    offset),
        [&] {
            const FromClause from = Parser(tableExpression, QStringLiteral("table expression")).tableExpression();
            const SelectList list = Parser(fieldList, QStringLiteral("field list")).fieldList();
            const NodePtr where = parseCondition(condition);
            const std::vector<OrderItem> order = Parser(orderBy, QStringLiteral("order by")).orderBy();
            return Renderer(m_catalog, m_dialect, m_caller).select(from, list, where.get(), order, limit, offset);
        });
}

RenderedSql SqlFragmentTranslator::selectOfServerTables(
    const QString &serverTableExpression, const QString &fieldList, const QString &condition) const
{
    checkLength(fieldList, FragmentLimits::fieldList, "field list");
    checkLength(condition, FragmentLimits::queryCondition, "condition");
    // The kind 'S' matters for access: setServerTables() changes which rights are asked, so a
    // statement made here must never answer an ordinary select of the same texts. The fourth text
    // is the empty order-by, and -1 with 0 asks for all rows from the start.
    return kept(
        cacheKey(m_catalog, m_dialect, m_caller, 'S', { serverTableExpression, fieldList, condition, {} }, -1, 0), [&] {
            const FromClause from = Parser(serverTableExpression, QStringLiteral("table expression")).tableExpression();
            const SelectList list = Parser(fieldList, QStringLiteral("field list")).fieldList();
            const NodePtr where = parseCondition(condition);
            Renderer renderer(m_catalog, m_dialect, m_caller);
            renderer.setServerTables();
            return renderer.select(from, list, where.get(), {}, -1, 0);
        });
}

// Follows the same steps as select(), but passes the offset as 0 and gives the Renderer the seek,
// which sets where the page starts.
RenderedSql SqlFragmentTranslator::page(const QString &tableExpression, const QString &fieldList,
    const QString &condition, const QString &orderBy, int limit, const PageSeek &seek) const
{
    checkLength(tableExpression, FragmentLimits::tableExpression, "table expression");
    checkLength(fieldList, FragmentLimits::fieldList, "field list");
    checkLength(condition, FragmentLimits::queryCondition, "condition");
    checkLength(orderBy, FragmentLimits::orderBy, "order by");
    checkLength(seek.keyColumn, FragmentLimits::tableName, "key");
    const FromClause from = Parser(tableExpression, QStringLiteral("table expression")).tableExpression();
    const SelectList list = Parser(fieldList, QStringLiteral("field list")).fieldList();
    const NodePtr where = parseCondition(condition);
    const std::vector<OrderItem> order = Parser(orderBy, QStringLiteral("order by")).orderBy();
    return Renderer(m_catalog, m_dialect, m_caller).select(from, list, where.get(), order, limit, 0, &seek);
}

bool SqlFragmentTranslator::readsFromEnd(const QString &tableExpression) const
{
    checkLength(tableExpression, FragmentLimits::tableExpression, "table expression");
    const FromClause from = Parser(tableExpression, QStringLiteral("table expression")).tableExpression();
    // A join rules it out at once, and a name the catalog does not know gives a null relation and
    // so false. A table expression that breaks the grammar is refused by exception instead.
    const RelationInfo *relation = from.joins.empty() ? m_catalog.relation(from.first.name) : nullptr;
    return relation && !relation->unionOf.isEmpty() && !relation->unionKeys.isEmpty();
}

std::optional<RenderedSql> SqlFragmentTranslator::pageFromEnd(const QString &tableExpression, const QString &fieldList,
    const QString &condition, const QString &orderBy, int limit, int offsetFromEnd) const
{
    checkLength(tableExpression, FragmentLimits::tableExpression, "table expression");
    checkLength(fieldList, FragmentLimits::fieldList, "field list");
    checkLength(condition, FragmentLimits::queryCondition, "condition");
    checkLength(orderBy, FragmentLimits::orderBy, "order by");
    RenderedSql page = kept(cacheKey(m_catalog, m_dialect, m_caller, 'e',
                                { tableExpression, fieldList, condition, orderBy }, limit, offsetFromEnd),
        [&] {
            const FromClause from = Parser(tableExpression, QStringLiteral("table expression")).tableExpression();
            const SelectList list = Parser(fieldList, QStringLiteral("field list")).fieldList();
            const NodePtr where = parseCondition(condition);
            const std::vector<OrderItem> order = Parser(orderBy, QStringLiteral("order by")).orderBy();
            Renderer renderer(m_catalog, m_dialect, m_caller);
            renderer.setFromEnd();
            return renderer.select(from, list, where.get(), order, limit, offsetFromEnd);
        });
    // An empty text is how the Renderer says that the query has no page from the end. That answer
    // passes through kept() like a statement, so asking again need not parse again; only here does
    // it become nullopt.
    if (page.text.isEmpty())
        return std::nullopt;
    return page;
}

RenderedSql SqlFragmentTranslator::count(const QString &tableExpression, const QString &condition) const
{
    checkLength(tableExpression, FragmentLimits::tableExpression, "table expression");
    checkLength(condition, FragmentLimits::queryCondition, "condition");
    return kept(cacheKey(m_catalog, m_dialect, m_caller, 'c', { tableExpression, condition }), [&] {
        const FromClause from = Parser(tableExpression, QStringLiteral("table expression")).tableExpression();
        const NodePtr where = parseCondition(condition);
        return Renderer(m_catalog, m_dialect, m_caller).count(from, where.get());
    });
}

RenderedSql SqlFragmentTranslator::exists(const QString &table, const QString &condition, int maxConditionLength) const
{
    checkLength(table, FragmentLimits::tableName, "table");
    checkLength(condition, maxConditionLength, "condition");
    // The table slot is read as a single name, so the clause has no joins. A blank condition
    // leaves `where` null, and the question becomes whether the table has any row.
    FromClause from;
    from.first = Parser(table, QStringLiteral("table")).tableName();
    const NodePtr where = parseCondition(condition);
    return Renderer(m_catalog, m_dialect, m_caller).exists(from, where.get());
}

RenderedSql SqlFragmentTranslator::insert(const QString &table, const QString &fieldList, const QString &valueList,
    const QVariantList &trailingValues, int maxValueListLength) const
{
    return insert(table, fieldList, valueList, trailingValues, maxValueListLength, nullptr);
}

RenderedSql SqlFragmentTranslator::insert(const QString &table, const QString &fieldList, const QString &valueList,
    const QVariantList &trailingValues, int maxValueListLength, CheckedWrite *checked) const
{
    checkLength(table, FragmentLimits::tableName, "table");
    checkLength(fieldList, FragmentLimits::insertFieldList, "field list");
    checkLength(valueList, maxValueListLength, "value list");
    const TableRef target = Parser(table, QStringLiteral("table")).tableName();
    const std::vector<ColumnName> columns = Parser(fieldList, QStringLiteral("field list")).columnList();
    const std::vector<NodePtr> values = Parser(valueList, QStringLiteral("value list")).valueList();
    // The names are noted in the order of the field list, which is the order the stored values are
    // given in.
    if (checked) {
        for (const ColumnName &column : columns)
            checked->columns << column.name;
    }
    Renderer renderer(m_catalog, m_dialect, m_caller);
    // Uses the limit the caller set for the list, so a record saved under longTextList has its
    // single texts unlimited while other saves stay at 4000 for each.
    renderer.setMaxFieldText(maxFieldText(maxValueListLength));
    // Null pointers tell the Renderer that only the statement is wanted; with `checked` it also
    // fills in the stored rows and the value of each column during the same rendering.
    return renderer.insert(target, columns, values, trailingValues, checked ? &checked->storedRows : nullptr,
        checked ? &checked->values : nullptr);
}

SqlFragmentTranslator::CheckedWrite SqlFragmentTranslator::checkedInsert(
    const QString &table, const QString &fieldList, const QString &valueList, const QVariantList &trailingValues) const
{
    CheckedWrite checked;
    // `checked` is filled from two sides: columns, stored rows and values through the pointer, the
    // statement through the return value. A refusal throws, so a half-filled result never reaches
    // the caller.
    checked.statement = insert(table, fieldList, valueList, trailingValues, FragmentLimits::valueList, &checked);
    return checked;
}

RenderedSql SqlFragmentTranslator::update(const QString &table, const QString &setList, const QString &condition,
    const std::optional<RowScope> &scope, int maxSetListLength) const
{
    return update(table, setList, condition, scope, maxSetListLength, nullptr);
}

RenderedSql SqlFragmentTranslator::update(const QString &table, const QString &setList, const QString &condition,
    const std::optional<RowScope> &scope, int maxSetListLength, CheckedWrite *checked) const
{
    checkLength(table, FragmentLimits::tableName, "table");
    checkLength(setList, maxSetListLength, "set list");
    checkLength(condition, FragmentLimits::updateCondition, "condition");
    const TableRef target = Parser(table, QStringLiteral("table")).tableName();
    const std::vector<Assignment> assignments = Parser(setList, QStringLiteral("set list")).setList();
    // The scope is joined on after parsing, as nodes and not as text. `where` cannot be null here,
    // which the dereference in the update call relies on.
    const NodePtr where = scoped(parseRequiredCondition(condition), scope);
    if (checked) {
        for (const Assignment &assignment : assignments)
            checked->columns << assignment.column;
    }
    Renderer renderer(m_catalog, m_dialect, m_caller);
    renderer.setMaxFieldText(maxFieldText(maxSetListLength));
    return renderer.update(
        target, assignments, *where, checked ? &checked->storedRows : nullptr, checked ? &checked->values : nullptr);
}

SqlFragmentTranslator::CheckedWrite SqlFragmentTranslator::checkedUpdate(
    const QString &table, const QString &setList, const QString &condition, const std::optional<RowScope> &scope) const
{
    CheckedWrite checked;
    checked.statement = update(table, setList, condition, scope, FragmentLimits::setList, &checked);
    return checked;
}

RenderedSql SqlFragmentTranslator::remove(
    const QString &table, const QString &condition, const std::optional<RowScope> &scope) const
{
    checkLength(table, FragmentLimits::tableName, "table");
    checkLength(condition, FragmentLimits::deleteCondition, "condition");
    const TableRef target = Parser(table, QStringLiteral("table")).tableName();
    // Built in the same way as in update() and unreadRows(), so the same condition and scope name
    // the same rows in all three.
    const NodePtr where = scoped(parseRequiredCondition(condition), scope);
    return Renderer(m_catalog, m_dialect, m_caller).remove(target, *where);
}

std::optional<RenderedSql> SqlFragmentTranslator::unreadRows(
    const QString &table, const QString &condition, const std::optional<RowScope> &scope) const
{
    checkLength(table, FragmentLimits::tableName, "table");
    // Serves conditions of updates as well as deletes. Both limits are 1000; if updateCondition
    // were raised alone, a condition that update() accepts would be refused here.
    checkLength(condition, FragmentLimits::deleteCondition, "condition");
    const TableRef target = Parser(table, QStringLiteral("table")).tableName();
    const NodePtr where = scoped(parseRequiredCondition(condition), scope);
    return Renderer(m_catalog, m_dialect, m_caller).unreadRows(target, *where);
}

RenderedSql SqlFragmentTranslator::condition(
    const QString &serverTableExpression, const QString &condition, int maxConditionLength) const
{
    checkLength(condition, maxConditionLength, "condition");
    const FromClause from = Parser(serverTableExpression, QStringLiteral("table expression")).tableExpression();
    const NodePtr where = parseCondition(condition);
    // A blank condition gives a RenderedSql with empty text, so a statement that embeds the result
    // has to leave out its "where" in that case.
    if (!where)
        return {};
    return Renderer(m_catalog, m_dialect, m_caller).condition(from, *where);
}

namespace {
// Client conditions parsed, the blank ones left out.
struct ParsedConditions
{
    explicit ParsedConditions(const QStringList &conditions)
    {
        for (const QString &condition : conditions) {
            if (NodePtr where = parseCondition(condition)) {
                // The raw pointer has to be taken before the move, which leaves `where` null.
                // Moving a unique_ptr does not move the node itself, so the pointer stays right
                // even when `owned` grows.
                nodes.push_back(where.get());
                owned.push_back(std::move(where));
            }
        }
    }
    std::vector<NodePtr> owned;
    // Points into `owned`, so it may be used only while this object lives; the callers keep theirs
    // in a local variable throughout the rendering.
    std::vector<const Node *> nodes;
};
} // namespace

SqlFragmentTranslator::ScopedSource SqlFragmentTranslator::scopedSource(
    const QString &serverTableExpression, const QStringList &conditions, int maxConditionLength) const
{
    for (const QString &condition : conditions)
        checkLength(condition, maxConditionLength, "condition");
    const FromClause from = Parser(serverTableExpression, QStringLiteral("table expression")).tableExpression();
    const ParsedConditions parsed(conditions);
    // The parts are moved out below because names from a structured binding would otherwise be
    // copied into the result.
    auto [source, where] = Renderer(m_catalog, m_dialect, m_caller).scopedSource(from, parsed.nodes);
    return { std::move(source), std::move(where) };
}

bool SqlFragmentTranslator::holdsTests(
    const QString &serverTableExpression, const QStringList &conditions, const QString &declared) const
{
    const FromClause from = Parser(serverTableExpression, QStringLiteral("table expression")).tableExpression();
    const ParsedConditions parsed(conditions);
    const NodePtr tests = Parser(declared, QStringLiteral("declared condition")).condition();
    // A declared condition without a tree gives false before it could be dereferenced. A fragment
    // that does not parse throws instead of counting as a missing test.
    return tests && Renderer(m_catalog, m_dialect, m_caller).holdsTests(from, parsed.nodes, *tests);
}
