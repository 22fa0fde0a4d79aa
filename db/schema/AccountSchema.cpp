#include "AccountSchema.h"

#include "Database.h"
#include "SchemaDdl.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

static_assert(AccountSchema::version == VELTRA_SCHEMA_VERSION);

namespace {
using namespace SchemaDeclaration;
using enum Kind;

ColumnType catalogType(Kind kind)
{
    switch (kind) {
    case Key:
    case Integer:
    case Flag:
        return ColumnType::Integer;
    case Amount:
        return ColumnType::Numeric;
    case Float:
        return ColumnType::Float;
    case Text:
        return ColumnType::Text;
    case Date:
        return ColumnType::Date;
    case DateTime:
        return ColumnType::DateTime;
    case Blob:
        return ColumnType::Blob;
    }
    return ColumnType::Text;
}

RelationInfo relationOf(const char *name, const std::vector<Column> &columns, bool isView, RelationAccess access,
    const std::function<bool(const Column &)> &notNull)
{
    RelationInfo relation;
    relation.name = QLatin1String(name);
    relation.isView = isView;
    relation.access = std::move(access);
    for (const Column &column : columns) {
        ColumnInfo info { QLatin1String(column.name), catalogType(column.kind), column.kind == Flag };
        info.notNull = notNull(column);
        if (column.kind == Text)
            info.length = column.length == longText ? 0 : column.length == 0 ? textLength : column.length;
        if (column.use & Ordered)
            info.sortKey = SchemaDdl::sortKeyColumn(column);
        info.searched = (column.use & Searched) != 0;
        info.gramsOnly = (column.use & GramsOnly) != 0;
        info.posted = (column.use & Posted) != 0;
        relation.columns.append(info);
    }
    if (!isView && !columns.empty() && columns.front().kind == Key)
        relation.keyColumn = QLatin1String(columns.front().name);
    if (!relation.keyColumn.isEmpty())
        relation.postingsTable = relation.name;
    return relation;
}

// Calls `at` with each position of `text` from `start` on that stands outside parentheses and quotes, until it
// answers false.
void atTopLevel(const QString &text, qsizetype start, const std::function<bool(qsizetype)> &at)
{
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && !at(i))
            return;
    }
}

// The items of a select's column list up to its FROM, split at the commas outside parentheses and quotes, and the
// text from that FROM on.
std::pair<QStringList, QString> selectItems(const QString &select)
{
    QStringList items;
    qsizetype start = select.indexOf(u' ') + 1; // after SELECT
    std::pair<QStringList, QString> found;
    atTopLevel(select, start, [&](qsizetype i) {
        if (select.at(i) == u',') {
            items << select.mid(start, i - start).trimmed();
            start = i + 1;
        } else if (select.mid(i, 6).compare(u" FROM ", Qt::CaseInsensitive) == 0) {
            items << select.mid(start, i - start).trimmed();
            found = { items, select.mid(i + 1) };
            return false;
        }
        return true;
    });
    return found;
}

// Whether a view's FROM text reads every row of its first relation once, as far as its text shows: left joins alone,
// no condition, grouping or union outside parentheses.
bool readsEveryRow(const QString &from)
{
    QString outside;
    int depth = 0;
    for (const QChar c : from) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0)
            outside += c.toUpper();
    }
    static const QRegularExpression narrowing(uR"(\b(WHERE|GROUP|UNION|INTERSECT|EXCEPT|INNER|CROSS|RIGHT|FULL)\b)"_s);
    return !narrowing.match(outside).hasMatch() && outside.count(u" JOIN "_s) == outside.count(u" LEFT JOIN "_s);
}

// The columns of a view of every row of `table` that its select (on each backend) takes unchanged from the table's
// column of the same name and type, the table being read first under the alias "a".
void markTableColumns(RelationInfo &relation, const View &view, const RelationInfo &table)
{
    QList<bool> passed(relation.columns.size(), true);
    for (const char *select : { view.select, view.sqliteSelect }) {
        if (!select)
            continue;
        const auto [items, from] = selectItems(QString::fromUtf8(select).simplified());
        const QString readFirst = QStringLiteral("FROM %1 a").arg(table.name);
        const bool fromTable = from.startsWith(readFirst, Qt::CaseInsensitive)
            && (from.size() == readFirst.size() || from.at(readFirst.size()) == u' ') && readsEveryRow(from);
        for (qsizetype i = 0; i < relation.columns.size(); ++i) {
            const ColumnInfo &column = relation.columns.at(i);
            const ColumnInfo *there = table.column(column.name);
            passed[i] = passed[i] && fromTable && i < items.size()
                && items.at(i).compare(QStringLiteral("a.") + column.name, Qt::CaseInsensitive) == 0 && there
                && there->type == column.type && there->flag == column.flag;
        }
    }
    for (qsizetype i = 0; i < relation.columns.size(); ++i)
        relation.columns[i].tableColumn = passed.at(i);
}

// Where item `item` of a view of every row of `table` takes its value from, read from the view's FROM text `from`:
// the table's column under another name, or a column of a table left-joined by its key to one of the table's columns.
// The view's columns named there must be the table's own (markTableColumns first).
std::optional<ColumnInfo::Origin> itemOrigin(const QString &item, const QString &from, const RelationInfo &relation,
    const ColumnInfo &column, const RelationInfo &table, const SchemaCatalog &catalog)
{
    static const QRegularExpression qualified(uR"(^(\w+)\.(\w+)$)"_s);
    const QRegularExpressionMatch named = qualified.match(item.toLower());
    if (!named.hasMatch())
        return std::nullopt;
    const QString alias = named.captured(1);
    const QString name = named.captured(2);
    const auto ownColumn = [&relation](const QString &viewColumn) {
        const ColumnInfo *own = relation.column(viewColumn);
        return own && own->tableColumn ? own : nullptr;
    };
    if (alias == u"a") {
        const ColumnInfo *own = ownColumn(name);
        if (name == column.name || !own || own->type != column.type)
            return std::nullopt;
        return ColumnInfo::Origin { name };
    }
    // "LEFT JOIN <table> <alias> ON a.<via> = <alias>.<key>" (either way round), the whole of the join's condition.
    const QString joinedAs = QRegularExpression::escape(alias);
    const QRegularExpression join(
        uR"(\bLEFT JOIN (\w+) %1 ON (?:a\.(\w+) = %1\.(\w+)|%1\.(\w+) = a\.(\w+))(?= LEFT JOIN |$))"_s.arg(joinedAs),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch joined = join.match(from);
    if (!joined.hasMatch() || join.match(from, joined.capturedEnd()).hasMatch())
        return std::nullopt;
    const QString lookup = joined.captured(1).toLower();
    const QString via = (joined.captured(2).isEmpty() ? joined.captured(5) : joined.captured(2)).toLower();
    const QString key = (joined.captured(3).isEmpty() ? joined.captured(4) : joined.captured(3)).toLower();
    const RelationInfo *looked = catalog.relation(lookup);
    const ColumnInfo *value = looked ? looked->column(name) : nullptr;
    const ColumnInfo *holder = ownColumn(via);
    if (!looked || looked->isView || looked->keyColumn != key || !value || value->type != column.type || !holder
        || holder->type != ColumnType::Integer || !table.column(via))
        return std::nullopt;
    return ColumnInfo::Origin { via, lookup, key, name };
}

// The origins of a view's columns, where every select of it (on each backend) gives the same.
void markOrigins(RelationInfo &relation, const View &view, const RelationInfo &table, const SchemaCatalog &catalog)
{
    for (qsizetype i = 0; i < relation.columns.size(); ++i) {
        ColumnInfo &column = relation.columns[i];
        if (column.tableColumn)
            continue;
        std::optional<ColumnInfo::Origin> agreed;
        bool first = true;
        for (const char *select : { view.select, view.sqliteSelect }) {
            if (!select)
                continue;
            const auto [items, from] = selectItems(QString::fromUtf8(select).simplified());
            const std::optional<ColumnInfo::Origin> origin
                = i < items.size() ? itemOrigin(items.at(i), from, relation, column, table, catalog) : std::nullopt;
            const bool same = origin && agreed && origin->via == agreed->via && origin->table == agreed->table
                && origin->key == agreed->key && origin->column == agreed->column;
            agreed = first || same ? origin : std::nullopt;
            first = false;
        }
        column.origin = agreed;
    }
}

// The parts of a view's FROM text `from` at its top level, outside parentheses and quotes: the first relation and
// each join after it ("LEFT JOIN t x ON ..." or "JOIN t x ON ..."), up to its WHERE or GROUP.
QStringList fromParts(const QString &from)
{
    QStringList parts;
    qsizetype start = 0;
    const auto startsAt = [&from](qsizetype at, QStringView word) {
        return from.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
    };
    bool ended = false;
    atTopLevel(from, 0, [&](qsizetype i) {
        if (from.at(i) != u' ')
            return true;
        if (startsAt(i, u" WHERE ") || startsAt(i, u" GROUP ")) {
            parts << from.mid(start, i - start);
            ended = true;
            return false;
        }
        if (startsAt(i, u" LEFT JOIN ") || (startsAt(i, u" JOIN ") && !startsAt(i - 5, u" LEFT JOIN "))) {
            parts << from.mid(start, i - start);
            start = i + 1;
        }
        return true;
    });
    if (!ended)
        parts << from.mid(start);
    return parts;
}

// Of a view of some rows of `table` read first under the alias "a" (View::someRowsOf), the rows each alias names by
// its key: the table and the expression ("h.customerid") its key equals. A left join names its row by that alone; a
// join may test more, as its row is there on every row of the view. `leftJoined` receives the aliases of left joins.
QHash<QString, std::pair<QString, QString>> keyedJoins(
    const QString &from, const RelationInfo &table, const SchemaCatalog &catalog, QSet<QString> *leftJoined)
{
    QHash<QString, std::pair<QString, QString>> joins;
    const QStringList parts = fromParts(from);
    if (parts.isEmpty() || parts.front().compare(QStringLiteral("FROM %1 a").arg(table.name), Qt::CaseInsensitive) != 0)
        return joins;
    joins.insert(u"a"_s, { table.name, u"a."_s + table.keyColumn });
    static const QRegularExpression joined(
        uR"(^(LEFT )?JOIN (\w+) (\w+) ON (.+)$)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression equal(uR"(^(\w+\.\w+) = (\w+\.\w+)$)"_s);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QRegularExpressionMatch join = joined.match(parts.at(i));
        if (!join.hasMatch())
            continue;
        const bool left = !join.captured(1).isEmpty();
        const QString alias = join.captured(3).toLower();
        const RelationInfo *looked = catalog.relation(join.captured(2));
        const QStringList terms = join.captured(4).split(u" AND "_s, Qt::KeepEmptyParts, Qt::CaseInsensitive);
        if (!looked || looked->isView || looked->keyColumn.isEmpty() || (left && terms.size() != 1)
            || terms.join(QString()).contains(u'('))
            continue;
        const QString key = alias + u'.' + looked->keyColumn;
        for (const QString &term : terms) {
            const QRegularExpressionMatch sides = equal.match(term.trimmed().toLower());
            if (!sides.hasMatch())
                continue;
            const QString other = sides.captured(1) == key ? sides.captured(2)
                : sides.captured(2) == key                 ? sides.captured(1)
                                                           : QString();
            if (!other.isEmpty() && !other.startsWith(alias + u'.')) {
                joins.insert(alias, { looked->name, other });
                if (left)
                    leftJoined->insert(alias);
                break;
            }
        }
    }
    return joins;
}

// Of a view's item that names one of a few texts by an integer the view shows ("CASE a.saletype WHEN 1 THEN '家电下乡'
// ... END", no ELSE), that integer's column and the texts.
std::optional<ColumnInfo::Origin> kindOrigin(
    const QString &item, const QStringList &items, const RelationInfo &relation)
{
    static const QRegularExpression whole(
        uR"(^CASE (\w+\.\w+)((?: WHEN \d+ THEN '[^']*')+) END$)"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression branch(
        uR"( WHEN (\d+) THEN '([^']*)')"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch named = whole.match(item);
    const qsizetype via = named.hasMatch() ? items.indexOf(named.captured(1).toLower()) : -1;
    if (via < 0 || via >= relation.columns.size() || relation.columns.at(via).type != ColumnType::Integer)
        return std::nullopt;
    ColumnInfo::Origin origin { relation.columns.at(via).name };
    for (const QRegularExpressionMatch &each : branch.globalMatch(named.captured(2)))
        origin.values.append({ each.captured(1).toLongLong(), each.captured(2) });
    return origin;
}

// The keyed origins of the columns of a view of some rows of `table` (ColumnInfo::keyedOrigin), where every select
// of it gives the same.
void markKeyedOrigins(RelationInfo &relation, const View &view, const RelationInfo &table, const SchemaCatalog &catalog)
{
    static const QRegularExpression qualified(uR"(^(\w+)\.(\w+)$)"_s);
    std::vector<std::optional<ColumnInfo::Origin>> agreed(relation.columns.size());
    bool first = true;
    for (const char *select : { view.select, view.sqliteSelect }) {
        if (!select)
            continue;
        const auto [shownItems, from] = selectItems(QString::fromUtf8(select).simplified());
        QStringList items;
        for (const QString &item : shownItems)
            items << item.toLower();
        QSet<QString> leftJoined;
        const QHash<QString, std::pair<QString, QString>> joins = keyedJoins(from, table, catalog, &leftJoined);
        for (qsizetype i = 0; i < relation.columns.size(); ++i) {
            std::optional<ColumnInfo::Origin> origin;
            const QRegularExpressionMatch named
                = i < items.size() ? qualified.match(items.at(i)) : QRegularExpressionMatch();
            const auto row = named.hasMatch() ? joins.constFind(named.captured(1)) : joins.constEnd();
            if (row != joins.constEnd()) {
                const RelationInfo *looked = catalog.relation(row->first);
                const ColumnInfo *shown = looked->column(named.captured(2));
                // The row is named by a column the view shows, or by a column of a row named so.
                const auto shownAt = [&](const QString &expression) -> qsizetype {
                    const qsizetype at = items.indexOf(expression);
                    return at >= 0 && at < relation.columns.size()
                            && relation.columns.at(at).type == ColumnType::Integer
                        ? at
                        : -1;
                };
                qsizetype viaAt = shownAt(row->second);
                const QString through = row->second.section(u'.', 0, 0);
                const auto named = viaAt < 0 ? joins.constFind(through) : joins.constEnd();
                if (named != joins.constEnd())
                    viaAt = shownAt(named->second);
                if (shown && shown->type == relation.columns.at(i).type && viaAt >= 0) {
                    origin = ColumnInfo::Origin { relation.columns.at(viaAt).name, looked->name, looked->keyColumn,
                        shown->name };
                    origin->lookedUp
                        = leftJoined.contains(row.key()) && (named == joins.constEnd() || leftJoined.contains(through));
                    if (named == joins.constEnd() && through == u"a"_s)
                        origin->viaOwn = row->second.section(u'.', 1);
                    if (named != joins.constEnd()) {
                        const RelationInfo *step = catalog.relation(named->first);
                        origin->throughTable = step->name;
                        origin->throughKey = step->keyColumn;
                        origin->throughColumn = row->second.section(u'.', 1);
                    }
                }
            }
            if (!origin && i < items.size() && relation.columns.at(i).type == ColumnType::Text)
                origin = kindOrigin(shownItems.at(i), items, relation);
            const std::optional<ColumnInfo::Origin> &before = agreed[i];
            const bool same = origin && before && origin->via == before->via && origin->table == before->table
                && origin->column == before->column && origin->throughTable == before->throughTable
                && origin->throughColumn == before->throughColumn && origin->values == before->values
                && origin->lookedUp == before->lookedUp && origin->viaOwn == before->viaOwn;
            agreed[i] = first || same ? origin : std::nullopt;
        }
        first = false;
    }
    for (qsizetype i = 0; i < relation.columns.size(); ++i)
        relation.columns[i].keyedOrigin = agreed[i];
}

// A view of every row of one table (View::rowsOf) is keyed as the table is, and its searched and posted columns are the
// table's.
RelationInfo viewRelation(const View &view, const SchemaCatalog &catalog)
{
    RelationInfo relation = relationOf(view.name, view.columns, true,
        { .read = view.read, .columnReads = view.columnReads, .rows = view.rows }, SchemaDdl::statesNotNull);
    if (view.countedIn)
        relation.countedIn = QLatin1String(view.countedIn);
    for (const char *part : view.unionOf)
        relation.unionOf.append(QLatin1String(part));
    if (view.unionKeys) {
        for (const QString &key : QString::fromLatin1(view.unionKeys).split(u','))
            relation.unionKeys.append(key.trimmed());
    }
    for (const View::KeptCount &kept : view.keptCounts) {
        relation.keptCounts.append(
            { QString::fromUtf8(kept.condition), kept.column ? QString::fromUtf8(kept.column) : QString(),
                QString::fromUtf8(kept.count), kept.keyTable ? QString::fromUtf8(kept.keyTable) : QString(),
                kept.perKey ? QString::fromUtf8(kept.perKey) : QString(),
                kept.newestPerKey ? QString::fromUtf8(kept.newestPerKey) : QString() });
        if (!kept.lines)
            continue;
        const KeptLineCount *counted = nullptr;
        for (std::size_t i = 0; view.linesKept && i < view.linesKept->counts.size(); ++i) {
            if (std::strcmp(view.linesKept->counts[i].name, kept.lines) == 0)
                counted = &view.linesKept->counts[i];
        }
        // A fault of the declarations, met on the first start.
        if (!counted || QLatin1String(view.linesKept->lineKey) != relation.columns.front().name)
            qFatal("view %s keeps no count of its lines %s", view.name, kept.lines);
        relation.keptCounts.back().rows = SchemaDdl::keptLinesSelect(*view.linesKept, *counted, SqlDialect::PostgreSQL);
        relation.keptCounts.back().sqliteRows
            = SchemaDdl::keptLinesSelect(*view.linesKept, *counted, SqlDialect::SQLite);
    }
    if (view.someRowsOf) {
        const RelationInfo *table = catalog.relation(QLatin1String(view.someRowsOf));
        // A fault of the declarations, met on the first start.
        if (!table || table->keyColumn.isEmpty() || table->keyColumn != relation.columns.front().name)
            qFatal("view %s does not list rows of %s under its key", view.name, view.someRowsOf);
        relation.someRowsTable = table->name;
        markKeyedOrigins(relation, view, *table, catalog);
    }
    if (!view.rowsOf)
        return relation;
    const RelationInfo *table = catalog.relation(QLatin1String(view.rowsOf));
    const auto searchedThere = [table](const ColumnInfo &column) {
        const ColumnInfo *there = table->column(column.name);
        return (!column.searched || (there && there->searched)) && (!column.posted || (there && there->posted));
    };
    // A fault of the declarations, met on the first start.
    if (!table || table->keyColumn.isEmpty() || table->keyColumn != relation.columns.front().name
        || !std::all_of(relation.columns.cbegin(), relation.columns.cend(), searchedThere))
        qFatal("view %s does not list the rows of %s by its key, searched and posted columns", view.name, view.rowsOf);
    for (ColumnInfo &column : relation.columns) {
        if (column.searched)
            column.gramsOnly = table->column(column.name)->gramsOnly;
    }
    relation.keyColumn = table->keyColumn;
    relation.postingsTable = table->name;
    relation.rowsTable = table->name;
    markTableColumns(relation, view, *table);
    markOrigins(relation, view, *table, catalog);
    return relation;
}

// Everything derived from the declarations, built once.
struct Derived
{
    Schema declaration { accountTables(), accountViews(), storedReferences() };
    SchemaCatalog catalog;
    QHash<QString, const std::vector<Column> *> columnsByName;

    Derived()
    {
        for (const Table &table : declaration.tables) {
            RelationInfo relation = relationOf(table.name, table.columns, false, table.access,
                [&table](const Column &column) { return SchemaDdl::isNotNull(table, column); });
            if (table.countedBy)
                relation.countedBy = QLatin1String(table.countedBy);
            for (const Index &index : table.indexes) {
                if (!index.where && !index.sqliteOnly && !index.postgresOnly && !index.byDay && !index.byMonth)
                    relation.indexLeads << QString::fromLatin1(index.columns).section(u',', 0, 0).trimmed().toLower();
                const QStringList columns = QString::fromLatin1(index.columns).split(u',');
                if (!index.where && !index.byDay && !index.byMonth && !index.sqliteOnly && columns.size() == 2
                    && columns.back().trimmed() == relation.keyColumn)
                    relation.keyOrderedColumns.append(columns.front().trimmed());
            }
            catalog.addRelation(std::move(relation));
            columnsByName.insert(QLatin1String(table.name), &table.columns);
        }
        for (const View &view : declaration.views) {
            catalog.addRelation(viewRelation(view, catalog));
            columnsByName.insert(QLatin1String(view.name), &view.columns);
        }
    }
};

const Derived &derived()
{
    static const Derived instance;
    return instance;
}

} // namespace

const Schema &AccountSchema::declaration()
{
    return derived().declaration;
}

void AccountSchema::create(Database &db, const Schema &schema)
{
    evolve(db, schema);
}

// A view may read an earlier one: all are dropped, the last first, before any is made again.
void AccountSchema::refreshViews(Database &db)
{
    const std::vector<View> &views = derived().declaration.views;
    for (auto view = views.rbegin(); view != views.rend(); ++view)
        db.exec(SchemaDdl::dropView(*view));
    for (const View &view : views)
        db.exec(SchemaDdl::createView(view, db.dialect()));
}

const SchemaCatalog &AccountSchema::catalog()
{
    return derived().catalog;
}

QString AccountSchema::keyColumn(const QString &table)
{
    const auto it = derived().columnsByName.constFind(table.toLower());
    if (it == derived().columnsByName.constEnd() || derived().catalog.relation(table)->isView)
        return {};
    const std::vector<Column> &columns = *it.value();
    return !columns.empty() && columns.front().kind == Key ? QLatin1String(columns.front().name) : QString();
}

bool AccountSchema::isFlag(const QString &relation, const QString &column)
{
    const auto it = derived().columnsByName.constFind(relation.toLower());
    if (it == derived().columnsByName.constEnd())
        return false;
    const QString name = column.toLower();
    for (const Column &candidate : *it.value()) {
        if (name == QLatin1String(candidate.name))
            return candidate.kind == Flag;
    }
    return false;
}
