#include "AccountSchema.h"

#include "Database.h"
#include "SchemaDdl.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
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
        info.posted = (column.use & Posted) != 0;
        relation.columns.append(info);
    }
    if (!isView && !columns.empty() && columns.front().kind == Key)
        relation.keyColumn = QLatin1String(columns.front().name);
    if (!relation.keyColumn.isEmpty())
        relation.postingsTable = relation.name;
    return relation;
}

// The items of a select's column list up to its FROM, split at the commas outside parentheses and quotes, and the
// text from that FROM on.
std::pair<QStringList, QString> selectItems(const QString &select)
{
    QStringList items;
    int depth = 0;
    bool quoted = false;
    qsizetype start = select.indexOf(u' ') + 1; // after SELECT
    for (qsizetype i = start; i < select.size(); ++i) {
        const QChar c = select.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && c == u',') {
            items << select.mid(start, i - start).trimmed();
            start = i + 1;
        } else if (depth == 0 && select.mid(i, 6).compare(u" FROM ", Qt::CaseInsensitive) == 0) {
            items << select.mid(start, i - start).trimmed();
            return { items, select.mid(i + 1) };
        }
    }
    return {};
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

// A view of every row of one table (View::rowsOf) is keyed as the table is, and its searched and posted columns are the
// table's.
RelationInfo viewRelation(const View &view, const SchemaCatalog &catalog)
{
    RelationInfo relation = relationOf(view.name, view.columns, true,
        { .read = view.read, .columnReads = view.columnReads, .rows = view.rows }, SchemaDdl::statesNotNull);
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
