#include "SqlFragmentRenderer.h"

#include "Database.h"
#include "DatabaseClock.h"
#include "LineSearches.h"
#include "RequestArray.h"

#include "DateParts.h"
#include "SqlFragmentFunctions.h"
#include "TextOrder.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace SqlFragment {

namespace {
constexpr int kMaxRenderDepth = 400;

bool isNumber(ValueType type)
{
    return type == ValueType::Integer || type == ValueType::Numeric || type == ValueType::Float;
}

bool isDate(ValueType type)
{
    return type == ValueType::Date || type == ValueType::DateTime;
}

// Dates and times are stored as text, so they compare and concatenate as text.
bool isTextual(ValueType type)
{
    return type == ValueType::Text || isDate(type);
}

ValueType valueType(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
        return ValueType::Integer;
    case ColumnType::Numeric:
        return ValueType::Numeric;
    case ColumnType::Float:
        return ValueType::Float;
    case ColumnType::Text:
        return ValueType::Text;
    case ColumnType::Date:
        return ValueType::Date;
    case ColumnType::DateTime:
        return ValueType::DateTime;
    case ColumnType::Blob:
        return ValueType::Blob;
    }
    return ValueType::Text;
}

ValueType widerNumber(ValueType a, ValueType b)
{
    if (a == ValueType::Float || b == ValueType::Float)
        return ValueType::Float;
    if (a == ValueType::Numeric || b == ValueType::Numeric)
        return ValueType::Numeric;
    if (a == ValueType::Null)
        return b;
    return a;
}

QString typeLabel(ValueType type)
{
    switch (type) {
    case ValueType::Integer:
    case ValueType::Numeric:
    case ValueType::Float:
        return QStringLiteral("a number");
    case ValueType::Text:
        return QStringLiteral("a text");
    case ValueType::Date:
        return QStringLiteral("a date");
    case ValueType::DateTime:
        return QStringLiteral("a date and time");
    case ValueType::Blob:
        return QStringLiteral("binary data");
    case ValueType::Null:
        return QStringLiteral("null");
    case ValueType::Boolean:
        return QStringLiteral("a condition");
    }
    return QString();
}

bool isSecretColumn(const QString &name)
{
    return name == u"loginpwd" || name == u"srvpwd";
}

// Words that SQLite or PostgreSQL reserve: such names are written in double quotes.
const QSet<QString> &outputReservedWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        const char *const list[] = { "abort", "action", "add", "after", "all", "alter", "analyse", "analyze", "and",
            "any", "array", "as", "asc", "asymmetric", "attach", "autoincrement", "before", "begin", "between", "both",
            "by", "cascade", "case", "cast", "check", "collate", "column", "commit", "conflict", "constraint", "create",
            "cross", "current_date", "current_role", "current_time", "current_timestamp", "current_user", "database",
            "default", "deferrable", "deferred", "delete", "desc", "detach", "distinct", "do", "drop", "each", "else",
            "end", "escape", "except", "exclusive", "exists", "explain", "fail", "false", "fetch", "for", "foreign",
            "from", "full", "glob", "grant", "group", "having", "if", "ignore", "ilike", "immediate", "in", "index",
            "indexed", "initially", "inner", "insert", "instead", "intersect", "into", "is", "isnull", "join", "key",
            "lateral", "leading", "left", "like", "limit", "localtime", "localtimestamp", "match", "natural", "no",
            "not", "notnull", "null", "of", "offset", "on", "only", "or", "order", "outer", "placing", "plan", "pragma",
            "primary", "query", "raise", "recursive", "references", "regexp", "reindex", "release", "rename", "replace",
            "restrict", "returning", "right", "rollback", "row", "savepoint", "select", "session_user", "set",
            "similar", "some", "symmetric", "table", "temp", "temporary", "then", "to", "trailing", "transaction",
            "trigger", "true", "union", "unique", "update", "user", "using", "vacuum", "values", "variadic", "verbose",
            "view", "virtual", "when", "where", "window", "with" };
        for (const char *word : list)
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

// Joins pieces into a pattern: "{0}".."{9}" stand for the parts, whose text and bindings are
// taken in the order they appear, so a part used twice binds its values twice. An exact result
// keeps the most decimals of its exact parts.
Piece compose(const QString &pattern, std::initializer_list<const Piece *> parts, ValueType type, bool compound = false)
{
    Piece result;
    result.type = type;
    result.compound = compound;
    const std::vector<const Piece *> list(parts);
    int scale = -1;
    for (const Piece *part : list) {
        if (part->type == ValueType::Numeric)
            scale = qMax(scale, part->scale);
    }
    if (scale >= 0)
        result.scale = scale;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c == u'{' && i + 2 < n && pattern.at(i + 1).isDigit() && pattern.at(i + 2) == u'}') {
            const size_t index = size_t(pattern.at(i + 1).digitValue());
            Q_ASSERT(index < list.size());
            result.sql += list[index]->sql;
            result.bindings += list[index]->bindings;
            i += 2;
            continue;
        }
        result.sql += c;
    }
    return result;
}

// The text of a piece as an operand of an operator.
Piece operand(const Piece &piece)
{
    if (!piece.compound)
        return piece;
    Piece wrapped = piece;
    wrapped.sql = QLatin1Char('(') + piece.sql + QLatin1Char(')');
    wrapped.compound = false;
    return wrapped;
}

Piece join(const std::vector<Piece> &pieces, const QString &separator)
{
    Piece result;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            result.sql += separator;
        result.sql += pieces[i].sql;
        result.bindings += pieces[i].bindings;
    }
    return result;
}

class DepthCounter
{
public:
    explicit DepthCounter(int &depth) : m_depth(depth) { ++m_depth; }
    ~DepthCounter() { --m_depth; }
    DepthCounter(const DepthCounter &) = delete;
    DepthCounter &operator=(const DepthCounter &) = delete;
    int value() const { return m_depth; }

private:
    int &m_depth;
};

// Decimals a number's text shows, as far as an amount keeps them.
int decimalsOf(const QString &number)
{
    const qsizetype point = number.indexOf(u'.');
    return point < 0 ? 0 : int(qMin<qsizetype>(number.size() - point - 1, Money::decimals));
}

const QString unitsPerWhole = QString::number(Money::scale);

enum class DateUnit { Day, Month, Year };

bool dateUnit(const QString &name, DateUnit *unit)
{
    if (name == u"day" || name == u"dd" || name == u"d")
        *unit = DateUnit::Day;
    else if (name == u"month" || name == u"mm" || name == u"m")
        *unit = DateUnit::Month;
    else if (name == u"year" || name == u"yy" || name == u"yyyy")
        *unit = DateUnit::Year;
    else
        return false;
    return true;
}
// Whether an expression calls an aggregate: such a select is one row, which no page of keys can stand for.
bool callsAggregate(const Node &node)
{
    if (node.kind == NodeKind::Function && node.qualifier.isEmpty()
        && (node.text == u"count" || node.text == u"sum" || node.text == u"avg" || node.text == u"min"
            || node.text == u"max"))
        return true;
    return std::any_of(
        node.children.begin(), node.children.end(), [](const NodePtr &child) { return callsAggregate(*child); });
}

bool selectsAggregate(const SelectList &list)
{
    return std::any_of(
        list.items.begin(), list.items.end(), [](const SelectItem &item) { return callsAggregate(*item.expression); });
}
} // namespace

Renderer::Renderer(const SchemaCatalog &catalog, SqlDialect dialect, Caller caller)
    : m_catalog(catalog), m_dialect(dialect), m_access(std::move(caller))
{
}

void Renderer::refuse(const QString &what) const
{
    throw FragmentRefused(QStringLiteral("%1: %2").arg(m_slot, what));
}

QString Renderer::identifier(const QString &name) const
{
    // Catalog names are plain lower-case words; reserved ones are quoted for the backend.
    if (outputReservedWords().contains(name))
        return QLatin1Char('"') + name + QLatin1Char('"');
    return name;
}

// Texts order by the pinyin readings of common/Pinyin on both backends: through the column's stored sort key where
// it has one (its index serves a page), else through the PINYIN collation (SQLite) or the sort-key function
// (PostgreSQL). Nulls come first in ascending order, as on SQL Server and SQLite; PostgreSQL is told so only where a
// null can occur, because a NULLS clause keeps it from reading an index in order.
Piece Renderer::orderValue(const Piece &value) const
{
    Piece term = operand(value);
    if (value.type == ValueType::Text) {
        if (!value.sortKey.isEmpty())
            term.sql = value.sortKey;
        else if (m_dialect == SqlDialect::SQLite)
            term.sql += QStringLiteral(" COLLATE PINYIN");
        else
            term.sql = TextOrder::sortKeyFunction() + u'(' + value.sql + u')';
    }
    return term;
}

Piece Renderer::orderTerm(const Piece &value, bool descending, bool explicitDirection) const
{
    Piece term = orderValue(value);
    if (explicitDirection)
        term.sql += descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // Nulls come first in an ascending order, as on SQLite.
    if (m_dialect == SqlDialect::PostgreSQL && !value.notNull)
        term.sql += descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    return term;
}

QString Renderer::pageKeyColumn(const FromClause &from, const Scope &scope, const PageSeek *seek)
{
    const RelationInfo &relation = *scope.entries.front().relation;
    // A view of some rows of one table, each once, is keyed as that table is.
    if (relation.keyColumn.isEmpty() && !seek && from.joins.empty() && !relation.someRowsTable.isEmpty())
        return relation.columns.front().name;
    if (!relation.keyColumn.isEmpty() || !seek || !from.joins.empty())
        return relation.keyColumn;
    Node named(NodeKind::Column);
    named.text = seek->keyColumn.trimmed().toLower();
    m_slot = QStringLiteral("key");
    if (named.text.isEmpty() || column(named, { &scope, false, false }).type != ValueType::Integer || !relation.isView)
        refuse(QStringLiteral("\"%1\" is no integer key of \"%2\"").arg(seek->keyColumn.left(50), relation.name));
    m_slot = QStringLiteral("order by");
    return named.text;
}

// Rows that order after the bound row: after it in the first term, or level with it there and after it in the
// next, and so on to the key, which no two rows share. Nulls order before every value. The bound's values are
// read from its row by its key, so they compare exactly as the rows' own do; with no such row nothing follows.
Piece Renderer::boundCondition(
    const std::vector<BoundTerm> &terms, const Piece &from, const QString &key, int boundKey) const
{
    Piece keyValue;
    keyValue.sql = QStringLiteral("?");
    keyValue.bindings = { boundKey };
    std::vector<Piece> alternatives;
    std::vector<Piece> levels; // the terms before the current one, level with the bound
    Piece leading;
    for (const BoundTerm &term : terms) {
        const Piece bound = compose(QStringLiteral("(SELECT {0} FROM {1} WHERE %1 = {2})").arg(key),
            { &term.value, &from, &keyValue }, ValueType::Null);
        const QChar after = term.descending ? u'<' : u'>';
        Piece beyond = compose(QStringLiteral("{0} %1 {1}").arg(after), { &term.value, &bound }, ValueType::Boolean);
        Piece level = compose(QStringLiteral("{0} = {1}"), { &term.value, &bound }, ValueType::Boolean);
        if (alternatives.empty() && term.notNull) // lets an index start at the bound
            leading = compose(QStringLiteral("{0} %1= {1}").arg(after), { &term.value, &bound }, ValueType::Boolean);
        if (!term.notNull) {
            beyond = compose(QStringLiteral("({0} OR ({1} IS NULL AND {2} IS NOT NULL))"),
                { &beyond, term.descending ? &term.value : &bound, term.descending ? &bound : &term.value },
                ValueType::Boolean);
            level = compose(m_dialect == SqlDialect::SQLite ? QStringLiteral("{0} IS {1}")
                                                            : QStringLiteral("{0} IS NOT DISTINCT FROM {1}"),
                { &term.value, &bound }, ValueType::Boolean);
        }
        std::vector<Piece> conjuncts = levels;
        conjuncts.push_back(beyond);
        Piece alternative = join(conjuncts, QStringLiteral(" AND "));
        alternative.sql = u'(' + alternative.sql + u')';
        alternatives.push_back(alternative);
        levels.push_back(level);
        if (term.isKey)
            break;
    }
    Piece condition = join(alternatives, QStringLiteral(" OR "));
    condition.sql = u'(' + condition.sql + u')';
    if (!leading.sql.isEmpty())
        condition = compose(QStringLiteral("{0} AND {1}"), { &leading, &condition }, ValueType::Boolean);
    condition.type = ValueType::Boolean;
    return condition;
}

// A distinct result is ordered by what it selects: the name under which the field list returns the ordered column.
QString Renderer::distinctOutputName(const Node &column, const std::vector<SelectedItem> &items, const Scope &scope)
{
    const ResolvedColumn ordered = resolveColumn(column, { &scope, false, false });
    const auto outputName
        = [](const SelectedItem &selected) { return selected.alias.isEmpty() ? selected.outputName : selected.alias; };
    const auto covers = [](const SelectedItem &selected, const Scope::Entry &entry) {
        return selected.star && (selected.starQualifier.isEmpty() || selected.starQualifier == entry.qualifier);
    };
    QString name;
    for (const SelectedItem &selected : items) {
        if (selected.source.info == ordered.info && selected.source.entry == ordered.entry) {
            name = outputName(selected);
            break;
        }
        if (covers(selected, *ordered.entry)) {
            name = ordered.info->name;
            break;
        }
    }
    if (name.isEmpty())
        refuse(QStringLiteral("with \"distinct\", order by a column of the field list (\"%1\" is not one)")
                   .arg(column.text));
    qsizetype uses = 0;
    for (const SelectedItem &selected : items) {
        for (const Scope::Entry &entry : scope.entries)
            uses += covers(selected, entry) && entry.relation->column(name) ? 1 : 0;
        uses += !selected.star && outputName(selected) == name ? 1 : 0;
    }
    if (uses > 1)
        refuse(QStringLiteral("with \"distinct\", \"%1\" names more than one column of the field list").arg(name));
    return name;
}

QString Renderer::sqlType(const char *sqlite, const char *postgres) const
{
    return QString::fromLatin1(m_dialect == SqlDialect::SQLite ? sqlite : postgres);
}

RenderedSql Renderer::finish(const Piece &piece, const QList<ResultColumn> &columns) const
{
    // Every word of the text comes from the renderer; this only guards against a renderer fault.
    const QString checked = LineSearches::unmarked(piece.sql);
    if (checked.contains(QLatin1String("--")) || checked.contains(QLatin1String("/*"))
        || checked.contains(QLatin1Char(';'))) {
        throw FragmentRefused(QStringLiteral("%1: the rendered statement failed its final check").arg(m_slot));
    }
    return { piece.sql, piece.bindings, columns };
}

// ---- statements ----

std::optional<Piece> Renderer::unionPage(const FromClause &from, const SelectList &list, const Node *condition,
    const Piece *where, const std::vector<const OrderItem *> &order, const Piece &items, const Piece &orderPiece,
    int limit, int offset, const PageSeek *seek)
{
    const RelationInfo *view = from.joins.empty() ? m_catalog.relation(from.first.name) : nullptr;
    // Each order term a column the field list selects under its name, for the merge to order the views' rows by.
    const auto selected = [&list](const OrderItem *item) {
        return item->ordinal == 0
            && std::any_of(list.items.begin(), list.items.end(), [item](const SelectItem &selectItem) {
                   const Node &node = *selectItem.expression;
                   return (node.kind == NodeKind::Star && node.qualifier.isEmpty())
                       || (node.kind == NodeKind::Column && selectItem.alias.isEmpty()
                           && node.text == item->column->text);
               });
    };
    if (!view || view->unionOf.isEmpty() || seek || limit < 0 || list.distinct || list.top >= 0
        || selectsAggregate(list) || order.empty() || !std::all_of(order.begin(), order.end(), selected)
        || (m_fromEnd && view->unionKeys.isEmpty()))
        return std::nullopt;
    const QString qualifier = from.first.alias.isEmpty() ? from.first.name : from.first.alias;
    // The keys the order lacks end it, each the way the page reads.
    Piece totalOrder = orderPiece;
    for (const QString &key : view->unionKeys) {
        if (std::none_of(order.begin(), order.end(),
                [&key](const OrderItem *item) { return item->column->text.compare(key, Qt::CaseInsensitive) == 0; }))
            totalOrder.sql += u", "_s + identifier(key) + (m_fromEnd ? u" DESC"_s : u" ASC"_s);
    }
    const long long end = (long long)(limit) + std::max(0, offset);
    const QString rows = QString::number(std::min<long long>(end, std::numeric_limits<int>::max()));
    std::vector<Piece> parts;
    std::vector<Piece> probes; // whether each view finds few rows, tested once
    for (const QString &part : view->unionOf) {
        FromClause there;
        there.first = from.first;
        there.first.name = part;
        there.first.alias = qualifier;
        Scope scope;
        m_slot = QStringLiteral("table expression");
        const Piece source = serverTablesFrom(there, scope, m_serverTables);
        Piece page = compose(QStringLiteral("SELECT {0} FROM {1}"), { &items, &source }, ValueType::Null);
        if (!where) {
            page = compose(
                QStringLiteral("{0} ORDER BY {1} LIMIT %1").arg(rows), { &page, &totalOrder }, ValueType::Null);
        } else {
            // Neither backend tells how many rows a range of dates finds (PostgreSQL not of today's date, SQLite of
            // none): where they are few, they are read through the condition's index and ordered; otherwise the
            // order's index is walked, each row tested, until the page's end. PostgreSQL would walk the index for a
            // few rows at its end; SQLite would order every row found.
            constexpr int few = 2000;
            // A count the database keeps tells it at once.
            std::optional<Piece> kept;
            if (const std::optional<RenderedSql> counted = condition ? viewKeptCount(there, condition) : std::nullopt) {
                kept = Piece();
                kept->sql = counted->text;
                kept->bindings = counted->bindings;
            }
            const Piece probe = kept
                ? compose(QStringLiteral("probe%2 (few) AS (SELECT ({0}) < %1)").arg(few).arg(parts.size()), { &*kept },
                    ValueType::Null)
                : compose(QStringLiteral("probe%2 (few) AS (SELECT count(*) < %1 FROM (SELECT 1 FROM {0} WHERE {1} "
                                         "LIMIT %1) found)")
                              .arg(few)
                              .arg(parts.size()),
                    { &source, where }, ValueType::Null);
            probes.push_back(probe);
            const QString isFew = QStringLiteral("(SELECT few FROM probe%1)").arg(parts.size());
            const bool postgres = m_dialect == SqlDialect::PostgreSQL;
            const QString fewRows = postgres
                ? QStringLiteral("SELECT * FROM ({0} WHERE {1} OFFSET 0) %2 ORDER BY {2}").arg(identifier(qualifier))
                : QStringLiteral("{0} WHERE {1} ORDER BY {2}");
            const QString manyRows = postgres ? QStringLiteral("{0} WHERE {1} ORDER BY {2}")
                                              : QStringLiteral("{0} WHERE +({1}) ORDER BY {2}");
            page = compose(QStringLiteral("SELECT * FROM (%2 LIMIT CASE WHEN %4 THEN %1 ELSE 0 END) few UNION ALL "
                                          "SELECT * FROM (%3 LIMIT CASE WHEN %4 THEN 0 ELSE %1 END) many")
                               .arg(rows, fewRows, manyRows, isFew),
                { &page, where, &totalOrder }, ValueType::Null);
        }
        page.sql = QStringLiteral("SELECT * FROM (%1) part%2").arg(page.sql).arg(parts.size());
        parts.push_back(page);
    }
    Piece statement = join(parts, QStringLiteral(" UNION ALL "));
    statement.sql = QStringLiteral("SELECT * FROM (%1) %2").arg(statement.sql, identifier(qualifier));
    if (!probes.empty()) {
        Piece with = join(probes, QStringLiteral(", "));
        with.sql.prepend(QStringLiteral("WITH "));
        statement = compose(QStringLiteral("{0} {1}"), { &with, &statement }, ValueType::Null);
    }
    statement = compose(QStringLiteral("{0} ORDER BY {1}"), { &statement, &totalOrder }, ValueType::Null);
    statement.sql += limitClause(limit, std::max(0, offset));
    return statement;
}

RenderedSql Renderer::select(const FromClause &from, const SelectList &list, const Node *where,
    const std::vector<OrderItem> &order, int limit, int offset, const PageSeek *seek)
{
    notePositiveLikes(where);
    Scope scope;
    m_slot = QStringLiteral("table expression");
    const Piece fromPiece = serverTablesFrom(from, scope, m_serverTables);

    m_slot = QStringLiteral("field list");
    int columnCount = 0;
    QList<ResultColumn> columns;
    std::vector<SelectedItem> items = selectItems(list, scope, { &scope, false, true }, &columnCount, &columns);

    Piece wherePiece;
    std::optional<Piece> probedWhere;
    if (where) {
        m_slot = QStringLiteral("condition");
        m_fewCandidates.reset();
        wherePiece = predicate(*where, { &scope, true, false });
        if (m_fewCandidates) {
            m_searchCandidates = SearchCandidates::Probed;
            probedWhere = predicate(*where, { &scope, true, false });
            m_searchCandidates = SearchCandidates::Driven;
        }
    }

    m_slot = QStringLiteral("order by");
    struct Ordered
    {
        const OrderItem *item;
        Piece value;
        QString outputName; // of a distinct result
        bool byAlias = false;
    };
    std::vector<Ordered> ordered;
    const ExpressionRules orderRules { &scope, false, false };
    for (const OrderItem &item : order) {
        if (item.ordinal > 0) {
            if (item.ordinal > columnCount)
                refuse(QStringLiteral("position %1 is beyond the %2 columns of the field list")
                           .arg(item.ordinal)
                           .arg(columnCount));
            Piece position;
            position.sql = QString::number(item.ordinal);
            position.type = ValueType::Null;
            ordered.push_back({ &item, position, {}, false });
            continue;
        }
        const Node &name = *item.column;
        const SelectedItem *aliased = nullptr;
        if (name.qualifier.isEmpty()) {
            for (const SelectedItem &selected : items) {
                if (!selected.alias.isEmpty() && selected.alias == name.text) {
                    aliased = &selected;
                    break;
                }
            }
        }
        if (aliased) {
            ordered.push_back({ &item, aliased->piece, aliased->alias, true });
            continue;
        }
        const QString output = list.distinct ? distinctOutputName(name, items, scope) : QString();
        ordered.push_back({ &item, column(name, orderRules), output, false });
    }

    // PostgreSQL orders a distinct result only by expressions it selects, and a pinyin order is by a text's sort
    // key: the distinct rows are selected first and ordered outside, by their output names.
    const bool orderOutside = list.distinct && m_dialect == SqlDialect::PostgreSQL
        && std::any_of(
            ordered.begin(), ordered.end(), [](const Ordered &entry) { return entry.value.type == ValueType::Text; });
    const QString outside = QStringLiteral("distinct_rows");
    std::vector<Piece> orderPieces;
    bool byOutput = false; // a term names an output column or position, which only the full select has
    const bool reversed = (seek && seek->backward) || m_fromEnd;
    const auto descending = [reversed](const OrderItem &item) { return item.descending != reversed; };
    for (const Ordered &entry : ordered) {
        Piece value = entry.value;
        // Outside a distinct result, and for an alias of anything but a text, the term names the output column.
        const bool byName = orderOutside ? entry.item->ordinal == 0 : entry.byAlias && value.type != ValueType::Text;
        if (byName) {
            Piece named;
            named.sql = (orderOutside ? outside + u'.' : QString()) + identifier(entry.outputName);
            named.type = value.type;
            named.notNull = value.notNull;
            value = named;
        }
        byOutput = byOutput || byName || entry.item->ordinal > 0;
        orderPieces.push_back(orderTerm(value, descending(*entry.item), entry.item->explicitDirection || reversed));
    }

    // Rows of one table that order alike are ordered by the table's key, so that their pages neither repeat nor
    // skip rows; the sort-key indexes hold the key after the sort key for it.
    const QString keyColumn = pageKeyColumn(from, scope, seek);
    const Scope::Entry *onlyTable = from.joins.empty() && !keyColumn.isEmpty() ? &scope.entries.front() : nullptr;
    QString key;
    std::vector<BoundTerm> boundTerms;
    if (onlyTable && !list.distinct && (!orderPieces.empty() || seek)) {
        key = identifier(onlyTable->qualifier) + u'.' + identifier(keyColumn);
        const auto isKey = [&](const Ordered &entry) {
            return entry.item->ordinal == 0 && (entry.value.sql == key || entry.value.sql == identifier(keyColumn));
        };
        for (const Ordered &entry : ordered)
            boundTerms.push_back(
                { orderValue(entry.value), descending(*entry.item), entry.value.notNull, isKey(entry) });
        if (std::none_of(ordered.begin(), ordered.end(), isKey)) {
            const bool keyDescending = ordered.empty() ? reversed : descending(*ordered.front().item);
            Piece last;
            last.sql = key + (keyDescending ? QStringLiteral(" DESC") : QString());
            orderPieces.push_back(last);
            Piece keyValue;
            keyValue.sql = key;
            boundTerms.push_back({ keyValue, keyDescending, true, true });
        }
    }

    std::vector<Piece> itemPieces;
    for (const SelectedItem &selected : items) {
        Piece piece = selected.piece;
        if (!selected.alias.isEmpty())
            piece.sql += QStringLiteral(" AS ") + identifier(selected.alias);
        itemPieces.push_back(piece);
    }

    if (std::optional<Piece> merged = unionPage(
            from, list, where, where ? &wherePiece : nullptr,
            [&] {
                std::vector<const OrderItem *> items;
                for (const Ordered &entry : ordered) {
                    if (entry.byAlias || !entry.value.sortKey.isEmpty())
                        return std::vector<const OrderItem *>();
                    items.push_back(entry.item);
                }
                return items;
            }(),
            join(itemPieces, QStringLiteral(", ")), join(orderPieces, QStringLiteral(", ")), limit, offset, seek))
        return finish(*merged, columns);
    if (m_fromEnd)
        return {};

    long long effectiveLimit = limit < 0 ? -1 : limit;
    const long long effectiveOffset = std::max(0, offset);
    if (list.top >= 0) {
        // "top N" bounds the whole result; a page of it starts at the offset.
        const long long remaining = std::max(0LL, list.top - effectiveOffset);
        effectiveLimit = effectiveLimit < 0 ? remaining : std::min(effectiveLimit, remaining);
    }

    Piece head = join(itemPieces, QStringLiteral(", "));
    head.sql.prepend(list.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT "));
    head = compose(QStringLiteral("{0} FROM {1}"), { &head, &fromPiece }, ValueType::Null);
    const Piece orderPiece = join(orderPieces, QStringLiteral(", "));
    // On PostgreSQL the keys of a keyword's page in the key's order (likes or-ed over several columns) are read
    // through the likes' indexes and only then ordered: unable to tell how few rows a keyword finds, the planner
    // would walk the key's index and test every row of the table for a keyword that finds one.
    Piece keysOrder = orderPiece;
    // Where every like is a name of a joined row, the keys found are written into the statement before it runs
    // (LineSearches) and tell the planner how many rows they hold: it orders by the key's index again.
    if (m_dialect == SqlDialect::PostgreSQL && boundTerms.size() == 1 && boundTerms.front().isKey && orLikes(where)) {
        const bool keysTell = likesOfOrigins(*where, { &scope, true, false });
        keysOrder.sql = QStringLiteral("(%1%3 + 0)%2")
                            .arg(key, boundTerms.front().descending ? QStringLiteral(" DESC") : QString(),
                                keysTell ? QString(LineSearches::keyOrder) : QString());
    }
    // The keys of a view of every row of one table come from the table where its condition and order allow.
    std::optional<Piece> keysSource;
    if (onlyTable && std::none_of(ordered.begin(), ordered.end(), [](const Ordered &entry) {
            return entry.item->ordinal > 0 || entry.byAlias;
        })) {
        std::vector<const Node *> read { where };
        for (const Ordered &entry : ordered)
            read.push_back(entry.item->column.get());
        keysSource = rowsTableSource(*onlyTable, read, { &scope, true, false });
    }
    // `few`: the test that chooses between the two selects of a search (eitherSearch), `whenFew` which this is.
    const auto keysWhere = [&](const Piece &condition, const Piece *few, bool whenFew) {
        Piece keys = compose(
            QStringLiteral("SELECT %1 FROM {0}").arg(key), { keysSource ? &*keysSource : &fromPiece }, ValueType::Null);
        if (where)
            keys = compose(QStringLiteral("{0} WHERE {1}"), { &keys, &condition }, ValueType::Null);
        keys = compose(QStringLiteral("{0} ORDER BY {1}"), { &keys, &keysOrder }, ValueType::Null);
        if (!few) {
            keys.sql += limitClause(effectiveLimit, effectiveOffset);
            return keys;
        }
        // A limit of 0 ends a select before it reads anything, where a constant condition is tested row by row.
        const QString rows = QString::number(effectiveLimit < 0 ? -1 : effectiveLimit);
        keys = compose(QStringLiteral("{0} LIMIT CASE WHEN {1} THEN %1 ELSE %2 END")
                           .arg(whenFew ? rows : QStringLiteral("0"), whenFew ? QStringLiteral("0") : rows),
            { &keys, few }, ValueType::Null);
        if (effectiveOffset > 0)
            keys.sql += QStringLiteral(" OFFSET %1").arg(effectiveOffset);
        return keys;
    };
    // A text looked for in several columns, in the key's order: the first keys of each column's rows (beyond the
    // bound of a page next to a row), merged; none where the condition is no such search.
    const auto eitherPage
        = [&](bool descending, long long offset, std::optional<int> after) -> std::optional<RenderedSql> {
        const ExpressionRules rules { &scope, true, false };
        const std::optional<std::vector<EitherLike>> likes = eitherLikes(where, *onlyTable, rules);
        if (!likes)
            return std::nullopt;
        const Piece keys
            = eitherKeys(*likes, *onlyTable, rules, fromPiece, key, descending, effectiveLimit, offset, after);
        RenderedSql page = finish(
            compose(keysOfPage(key) + QStringLiteral(" ORDER BY {2}"), { &head, &keys, &orderPiece }, ValueType::Null),
            columns);
        page.plan = Database::Plan::Generic;
        return page;
    };
    // On SQLite the keys of a keyword's page over a view of every row of one table that some lists show some rows of
    // (the work orders), `found` as the postings and indexes find them: first looked for among the rows next to the
    // page's start, each tested as it is read (walkedKeys); a keyword that most rows hold fills its page there, where
    // the postings of every row holding it would be gathered and ordered.
    const auto walkedFirst
        = [&](const Piece &found, bool descending, long long offset, std::optional<int> after) -> Piece {
        const long long first = effectiveLimit + offset;
        if (m_dialect != SqlDialect::SQLite || !keysSource || !onlyTable || boundTerms.size() != 1
            || !boundTerms.front().isKey || ordered.size() != 1 || effectiveLimit < 0 || first > walkedRows
            || onlyTable->relation->someRowsTable.isEmpty() || onlyTable->relation->rowsTable.isEmpty()
            || keyColumn != onlyTable->relation->columns.front().name)
            return found;
        const ExpressionRules rules { &scope, true, false };
        if (!keywordSearch(where, *onlyTable, rules, true))
            return found;
        const Piece walked = walkedKeys(*where, rules, *keysSource, key, descending, after);
        // A limit of 0 ends the select of the keys found before it reads anything.
        return compose(
            QStringLiteral("WITH walk AS ({0}) SELECT id FROM (SELECT id FROM walk ORDER BY id%2%3) walked "
                           "WHERE (SELECT count(*) FROM walk) >= %1 UNION ALL SELECT * FROM (SELECT * FROM ({1}) found "
                           "LIMIT CASE WHEN (SELECT count(*) FROM walk) < %1 THEN -1 ELSE 0 END) gated")
                .arg(QString::number(first), descending ? QStringLiteral(" DESC") : QString(),
                    limitClause(effectiveLimit, offset)),
            { &walked, &found }, ValueType::Null);
    };
    // A keyword looked for in several columns of a view of some rows of one table, in the key's order: the page's
    // keys are the first of each column's rows, found through the keys of the rows that show the keyword.
    const auto keywordPage
        = [&](bool descending, long long offset, std::optional<int> after) -> std::optional<RenderedSql> {
        if (!onlyTable || boundTerms.size() != 1 || !boundTerms.front().isKey || list.distinct || list.top >= 0
            || byOutput || selectsAggregate(list) || onlyTable->relation->someRowsTable.isEmpty()
            || keyColumn != onlyTable->relation->columns.front().name)
            return std::nullopt;
        const ExpressionRules rules { &scope, true, false };
        const std::optional<KeywordSearch> search = keywordSearch(where, *onlyTable, rules);
        if (!search)
            return std::nullopt;
        // The keys of a view of every row of one table come from the table where the condition allows.
        const long long first = effectiveLimit < 0 ? -1 : effectiveLimit + offset;
        // A keyword whose rows' bills keep their newest rows: the first rows are those of the bills with the newest.
        const std::optional<Piece> newest = descending && !after && !keysSource
            ? newestKeywordKeys(*search, *onlyTable, rules, fromPiece, key, first)
            : std::nullopt;
        Piece keys = newest
            ? *newest
            : keywordKeys(*search, rules, keysSource ? *keysSource : fromPiece, key, descending, after, first);
        // A keyword that most rows hold fills the page among the rows next to its start, each tested as it is read:
        // the keys of every row holding it are gathered only where the walk falls short.
        if (keysSource && first >= 0 && first <= walkedRows) {
            const Piece walked = walkedKeys(*where, rules, *keysSource, key, descending, after);
            keys = compose(QStringLiteral("WITH walk AS ({0}) SELECT id FROM walk WHERE (SELECT count(*) FROM walk) "
                                          ">= %1 UNION ALL SELECT id FROM ({1}) found WHERE (SELECT count(*) FROM "
                                          "walk) < %1")
                               .arg(first),
                { &walked, &keys }, ValueType::Null);
        } else if (m_dialect == SqlDialect::SQLite && first >= 0 && first <= walkedRows) {
            // So too on SQLite over the view's rows (the lines of the newest orders), where the keys found would
            // be read through every row the keyword's postings name; a limit of 0 ends the select of those keys
            // before it reads anything.
            const Piece walked = walkedKeys(*where, rules, fromPiece, key, descending, after);
            keys = compose(QStringLiteral("WITH walk AS ({0}) SELECT id FROM walk WHERE (SELECT count(*) FROM walk) "
                                          ">= %1 UNION ALL SELECT * FROM (SELECT id FROM ({1}) found LIMIT CASE WHEN "
                                          "(SELECT count(*) FROM walk) < %1 THEN -1 ELSE 0 END) gated")
                               .arg(first),
                { &walked, &keys }, ValueType::Null);
        }
        keys.sql += QStringLiteral(" ORDER BY 1") + (descending ? QStringLiteral(" DESC") : QString())
            + limitClause(effectiveLimit, offset);
        RenderedSql page = finish(
            compose(keysOfPage(key) + QStringLiteral(" ORDER BY {2}"), { &head, &keys, &orderPiece }, ValueType::Null),
            columns);
        if (!keysSource)
            page.plan = keywordPlan(*search);
        return page;
    };
    // A page in the key's order of the rows a kept count of lines counts: their keys are read from the line and head
    // tables by what the count holds (their kept columns), in the key's index, instead of through the view's joins.
    const auto keptPage = [&](long long offset, std::optional<int> after) -> std::optional<RenderedSql> {
        if (!where || !onlyTable || !onlyTable->relation->isView || boundTerms.size() != 1 || !boundTerms.front().isKey
            || ordered.size() > 1 || list.distinct || list.top >= 0 || byOutput || selectsAggregate(list)
            || effectiveLimit < 0 || keyColumn != onlyTable->relation->columns.front().name)
            return std::nullopt;
        const std::optional<QString> rows = keptRows(from, where);
        if (!rows)
            return std::nullopt;
        Piece keys;
        keys.sql = QStringLiteral("SELECT %1 FROM (%2) %3").arg(key, *rows, identifier(onlyTable->qualifier));
        if (after) {
            const Piece bound = boundCondition(boundTerms, fromPiece, key, *after);
            keys = compose(QStringLiteral("{0} WHERE {1}"), { &keys, &bound }, ValueType::Null);
        }
        keys.sql += QStringLiteral(" ORDER BY ") + key
            + (boundTerms.front().descending ? QStringLiteral(" DESC") : QString())
            + limitClause(effectiveLimit, offset);
        // Read the same way whatever the bound: planned once, as the view's joins take longer to plan than it runs.
        RenderedSql page = finish(
            compose(keysOfPage(key) + QStringLiteral(" ORDER BY {2}"), { &head, &keys, &orderPiece }, ValueType::Null),
            columns);
        page.plan = Database::Plan::Generic;
        return page;
    };
    if (std::optional<RenderedSql> page
        = keptPage(seek ? 0 : effectiveOffset, seek ? seek->boundKey : std::optional<int>()))
        return *page;
    if (seek && !boundTerms.empty()) {
        if (std::optional<RenderedSql> page = keywordPage(boundTerms.front().descending, 0, seek->boundKey))
            return *page;
    }
    if (!seek && ordered.size() == 1 && !boundTerms.empty()) {
        if (std::optional<RenderedSql> page = keywordPage(boundTerms.front().descending, effectiveOffset, std::nullopt))
            return *page;
    }
    if (seek) {
        if (!onlyTable || list.distinct || list.top >= 0 || byOutput || selectsAggregate(list))
            refuse(QStringLiteral("a page that starts at a row needs one table or view, its key and an order by its "
                                  "columns"));
        if (boundTerms.size() == 1 && boundTerms.front().isKey && effectiveLimit >= 0) {
            if (std::optional<RenderedSql> page = eitherPage(boundTerms.front().descending, 0, seek->boundKey))
                return *page;
        }
        std::vector<Piece> conditions;
        if (where)
            conditions.push_back(compose(QStringLiteral("({0})"), { &wherePiece }, ValueType::Boolean));
        if (seek->boundKey)
            conditions.push_back(boundCondition(boundTerms, fromPiece, key, *seek->boundKey));
        // Of some rows of a view, the page's keys alone are found and ordered first (from its table where it may),
        // then only the page's rows are read with their lookups.
        const bool keysFirst = where && onlyTable->relation->isView && effectiveLimit >= 0;
        const auto seekStatement = [&](const std::vector<Piece> &terms) {
            Piece statement = keysFirst ? compose(QStringLiteral("SELECT %1 FROM {0}").arg(key),
                                  { keysSource ? &*keysSource : &fromPiece }, ValueType::Null)
                                        : head;
            if (!terms.empty()) {
                const Piece condition = join(terms, QStringLiteral(" AND "));
                statement = compose(QStringLiteral("{0} WHERE {1}"), { &statement, &condition }, ValueType::Null);
            }
            return compose(QStringLiteral("{0} ORDER BY {1}"), { &statement, keysFirst ? &keysOrder : &orderPiece },
                ValueType::Null);
        };
        Piece statement = seekStatement(conditions);
        const std::optional<Piece> ranged = keysFirst && probedWhere
            ? fewRowsInRange(*onlyTable, where, { &scope, true, false }, keysSource ? *keysSource : fromPiece)
            : std::nullopt;
        if (ranged) {
            // The keys of few rows within a range, each probed, or else as any other search's.
            std::vector<Piece> probedTerms = conditions;
            probedTerms.front() = compose(QStringLiteral("({0})"), { &*probedWhere }, ValueType::Boolean);
            const QString rows = QString::number(effectiveLimit);
            Piece probed = seekStatement(probedTerms);
            probed = compose(QStringLiteral("{0} LIMIT CASE WHEN {1} THEN %1 ELSE 0 END").arg(rows),
                { &probed, &*ranged }, ValueType::Null);
            statement = compose(QStringLiteral("{0} LIMIT CASE WHEN {1} THEN 0 ELSE %1 END").arg(rows),
                { &statement, &*ranged }, ValueType::Null);
            statement = compose(QStringLiteral("SELECT * FROM ({0}) UNION ALL SELECT * FROM ({1})"),
                { &probed, &statement }, ValueType::Null);
        } else {
            statement.sql += limitClause(effectiveLimit, 0);
        }
        if (keysFirst)
            statement = walkedFirst(statement, !boundTerms.empty() && boundTerms.front().descending, 0, seek->boundKey);
        if (keysFirst)
            statement = compose((keysOfPage(key) + QStringLiteral(" ORDER BY {2}")), { &head, &statement, &orderPiece },
                ValueType::Null);
        return finish(statement, columns);
    }
    // A page deep in a list of one table: its keys are found first, in the order's index where one serves it, and
    // only the page's rows are read, instead of every row before it. So are the keys of a search on SQLite, the one
    // way or the other (eitherSearch).
    const bool keysFirst = !key.isEmpty() && list.top < 0 && !byOutput && !selectsAggregate(list);
    // A search in the order of the key or of the name the postings hold: the page's keys come from the postings of
    // one gram, read in that order, each re-checked against the whole condition until the page is full.
    if (keysFirst && ordered.size() == 1) {
        const ExpressionRules rules { &scope, true, false };
        const QString postingsOrder = searchOrder(*onlyTable, ordered.front().value, key);
        if (postingsOrder == u"search.id") {
            if (std::optional<RenderedSql> page
                = eitherPage(ordered.front().item->descending, effectiveOffset, std::nullopt))
                return *page;
        }
        // PostgreSQL reads the keys of a view's page from its table, as it would join the view's lookups to every
        // posting otherwise.
        const bool tableKeys = m_dialect == SqlDialect::PostgreSQL && keysSource;
        const std::optional<DrivingSearch> search
            = postingsOrder.isEmpty() ? std::nullopt : drivingSearch(where, *onlyTable, rules, tableKeys);
        if (search) {
            const QString direction = ordered.front().item->descending ? QStringLiteral(" DESC") : QString();
            const QString postingsKeysOrder = postingsOrder.split(u',').join(direction + u',') + direction;
            // On PostgreSQL the page's keys of a search its postings answer alone, over a table or a view of its
            // every row: no row is read to test a flag.
            std::optional<Piece> posted
                = m_dialect == SqlDialect::PostgreSQL ? postedRows(*where, rules, *onlyTable, *search) : std::nullopt;
            Piece keys;
            if (posted) {
                const QString alias = identifier(onlyTable->qualifier);
                keys = *posted;
                keys.sql = QStringLiteral("SELECT %1.id AS id %2 ORDER BY %3")
                               .arg(alias, keys.sql,
                                   QString(postingsKeysOrder).replace(QStringLiteral("search."), alias + u'.'));
            } else {
                const Piece plain = plainCondition(*where, rules, *search);
                keys = drivenFrom(*search, tableKeys ? *keysSource : fromPiece, key, plain);
                keys.sql = QStringLiteral("SELECT search.id FROM %1 ORDER BY %2").arg(keys.sql, postingsKeysOrder);
            }
            keys.sql += limitClause(effectiveLimit, effectiveOffset);
            const Piece statement = compose(QStringLiteral("{0} WHERE %1 IN ({1}) ORDER BY {2}").arg(key),
                { &head, &keys, &orderPiece }, ValueType::Null);
            return finish(statement, columns);
        }
    }
    // So is the first page of some rows of a view: SQLite and PostgreSQL order their keys alone, without the
    // lookups of every row.
    const bool joinedRows = where && onlyTable && onlyTable->relation->isView && effectiveLimit >= 0;
    if (keysFirst && (effectiveOffset > 0 || probedWhere || joinedRows)) {
        // Few rows within a range are probed whatever the postings of the search's gram.
        if (probedWhere && onlyTable) {
            if (const std::optional<Piece> ranged
                = fewRowsInRange(*onlyTable, where, { &scope, true, false }, keysSource ? *keysSource : fromPiece))
                m_fewCandidates
                    = compose(QStringLiteral("NOT ({0}) AND {1}"), { &*ranged, &*m_fewCandidates }, ValueType::Boolean);
        }
        Piece keys
            = probedWhere ? eitherSearch(wherePiece, *probedWhere, keysWhere) : keysWhere(wherePiece, nullptr, false);
        if (ordered.size() == 1)
            keys = walkedFirst(keys, ordered.front().item->descending, effectiveOffset, std::nullopt);
        const Piece statement = compose(
            keysOfPage(key) + QStringLiteral(" ORDER BY {2}"), { &head, &keys, &orderPiece }, ValueType::Null);
        return finish(statement, columns);
    }
    Piece statement = head;
    if (where)
        statement = compose(QStringLiteral("{0} WHERE {1}"), { &statement, &wherePiece }, ValueType::Null);
    if (orderOutside)
        statement.sql = QStringLiteral("SELECT * FROM (%1) %2").arg(statement.sql, outside);
    if (!orderPieces.empty())
        statement = compose(QStringLiteral("{0} ORDER BY {1}"), { &statement, &orderPiece }, ValueType::Null);
    statement.sql += limitClause(effectiveLimit, effectiveOffset);
    return finish(statement, columns);
}

namespace {
// Whether the condition names, of the relation read as `qualifier`, only columns that `relation` has, and reads no
// other relation.
bool namesColumnsOf(const Node &node, const RelationInfo &relation, const QString &qualifier)
{
    if (node.select || node.kind == NodeKind::Star)
        return false;
    if (node.kind == NodeKind::Column
        && ((!node.qualifier.isEmpty() && node.qualifier.compare(qualifier, Qt::CaseInsensitive) != 0)
            || !relation.column(node.text)))
        return false;
    return std::all_of(node.children.begin(), node.children.end(),
        [&](const NodePtr &child) { return namesColumnsOf(*child, relation, qualifier); });
}
}

namespace {
// The terms of a condition's top-level "and", or the condition as its one term; none for no condition.
std::vector<const Node *> andTerms(const Node *where)
{
    std::vector<const Node *> terms;
    if (where && where->kind == NodeKind::And) {
        for (const NodePtr &child : where->children)
            terms.push_back(child.get());
    } else if (where) {
        terms.push_back(where);
    }
    return terms;
}
} // namespace

RenderedSql Renderer::count(const FromClause &from, const Node *where)
{
    RenderedSql counted = countRows(from, where);
    // A count that chooses between its own form and the one made so far, where it serves.
    const auto around = [&](const std::function<std::optional<Piece>(const Piece &)> &choice) {
        Piece rows;
        rows.sql = counted.text;
        rows.bindings = counted.bindings;
        if (const std::optional<Piece> chosen = choice(rows)) {
            const Database::Plan plan = counted.plan;
            counted = finish(*chosen);
            counted.plan = plan;
        }
    };
    if (from.joins.empty())
        around([&](const Piece &rows) { return partnerCount(from, where, rows); });
    around([&](const Piece &rows) { return rangeProbedCount(from, where, rows); });
    return counted;
}

std::optional<QString> Renderer::partnerColumn(const Node &term, const ExpressionRules &rules)
{
    if (term.kind == NodeKind::Like) {
        const std::optional<LikeOrigin> found = likeOrigin(term, rules);
        if (!found || !found->joined || !found->origin->values.isEmpty() || !found->origin->throughTable.isEmpty())
            return std::nullopt;
        return found->origin->via;
    }
    if (term.kind != NodeKind::Or || term.children.empty())
        return std::nullopt;
    std::optional<QString> column;
    for (const NodePtr &child : term.children) {
        const std::optional<QString> each = partnerColumn(*child, rules);
        if (!each || (column && *column != *each))
            return std::nullopt;
        column = each;
    }
    return column;
}

std::optional<Piece> Renderer::partnerCount(const FromClause &from, const Node *where, const Piece &counted)
{
    if (!where)
        return std::nullopt;
    Scope scope;
    fromClause(from, scope);
    const ExpressionRules rules { &scope, true, false };
    const Scope::Entry &entry = scope.entries.front();
    const RelationInfo &relation = *entry.relation;
    const RelationInfo *table = relation.isView ? m_catalog.relation(relation.rowsTable) : &relation;
    if (!table || table->keyColumn.isEmpty())
        return std::nullopt;
    const std::vector<const Node *> terms = andTerms(where);
    const Node *search = nullptr;
    QString partner;
    for (const Node *term : terms) {
        const std::optional<QString> column = partnerColumn(*term, rules);
        if (!column)
            continue;
        if (search)
            return std::nullopt;
        search = term;
        partner = *column;
    }
    // Each partner's first row is read through the column's index.
    if (!search || !table->indexLeads.contains(partner))
        return std::nullopt;
    const std::optional<Piece> kept = keptCount(entry, where, rules, search);
    if (!kept)
        return std::nullopt;
    // The partners of the rows one by one through the index, up to one more than the few that every search of a
    // name reads before it counts (rows of more partners are counted as they are); a row of each, and one without a
    // partner, is tested: the test reads the row's partner alone.
    m_slot = QStringLiteral("condition");
    const Piece found = predicate(*search, rules);
    const QString rows = identifier(table->name);
    const QString column = identifier(partner);
    const QString key = identifier(table->keyColumn);
    constexpr int most = 64;
    const QString partners
        = QStringLiteral("WITH RECURSIVE partners (id, n) AS (SELECT min(%2), 1 FROM %1 UNION ALL SELECT (SELECT "
                         "min(p.%2) FROM %1 p WHERE p.%2 > partners.id), partners.n + 1 FROM partners WHERE "
                         "partners.id IS NOT NULL AND partners.n <= %3) ")
              .arg(rows, column)
              .arg(most);
    const QString firstRows = QStringLiteral("SELECT (SELECT r.%3 FROM %1 r WHERE r.%2 = partners.id LIMIT 1) FROM "
                                             "partners WHERE partners.id IS NOT NULL UNION ALL SELECT (SELECT r.%3 "
                                             "FROM %1 r WHERE r.%2 IS NULL LIMIT 1)")
                                  .arg(rows, column, key);
    const QString qualifier = identifier(entry.qualifier);
    const Piece everyRow = compose(
        QStringLiteral("(%1SELECT CASE WHEN max(partners.n) > %2 THEN 0 WHEN EXISTS (SELECT 1 FROM %3 %4 WHERE "
                       "%4.%5 IN (%6) AND ({0}) IS NOT TRUE) THEN 0 ELSE 1 END FROM partners) = 1")
            .arg(partners)
            .arg(most)
            .arg(rows, qualifier, key, firstRows),
        { &found }, ValueType::Boolean);
    return compose(QStringLiteral("SELECT CASE WHEN {0} THEN ({1}) ELSE ({2}) END"), { &everyRow, &*kept, &counted },
        ValueType::Null);
}

RenderedSql Renderer::countRows(const FromClause &from, const Node *where)
{
    // A union of views counted as the sum of their counts, each through its own indexes.
    if (const RelationInfo *view = from.joins.empty() ? m_catalog.relation(from.first.name) : nullptr;
        view && !view->unionOf.isEmpty()) {
        const QString qualifier = from.first.alias.isEmpty() ? from.first.name : from.first.alias;
        QStringList parts;
        Piece sum;
        for (const QString &part : view->unionOf) {
            FromClause there;
            there.first = from.first;
            there.first.name = part;
            there.first.alias = qualifier;
            const RenderedSql counted = count(there, where);
            parts.append(u'(' + counted.text + u')');
            sum.bindings += counted.bindings;
        }
        sum.sql = QStringLiteral("SELECT ") + parts.join(QStringLiteral(" + "));
        return finish(sum);
    }
    if (std::optional<RenderedSql> kept = viewKeptCount(from, where))
        return *kept;
    // A view counted in a view of its rows by fewer joins (RelationInfo::countedIn), under the same name, where both
    // are read whole by whoever reads them.
    if (const RelationInfo *view = from.joins.empty() ? m_catalog.relation(from.first.name) : nullptr;
        view && !view->countedIn.isEmpty()) {
        const RelationInfo *rows = m_catalog.relation(view->countedIn);
        const QString qualifier = from.first.alias.isEmpty() ? from.first.name : from.first.alias;
        const auto whole = [this](const RelationInfo &relation) {
            return relation.access.columnReads.isEmpty() && !m_access.readableRows(relation);
        };
        if (rows && rows->countedIn.isEmpty() && whole(*view) && whole(*rows)
            && (!where || namesColumnsOf(*where, *rows, qualifier))) {
            FromClause there;
            there.first = from.first;
            there.first.name = rows->name;
            there.first.alias = qualifier;
            return count(there, where);
        }
    }
    notePositiveLikes(where);
    Scope scope;
    m_slot = QStringLiteral("table expression");
    const Piece fromPiece = fromClause(from, scope);
    // A search counts the rows of the postings of one gram that meet the whole condition.
    const ExpressionRules rules { &scope, true, false };
    const Scope::Entry &table = scope.entries.front();
    if (from.joins.empty()) {
        if (const std::optional<Piece> kept = keptCount(table, where, rules))
            return finish(*kept);
        if (const std::optional<Piece> lines = linesCount(table, where, rules)) {
            m_slot = QStringLiteral("condition");
            return finish(*lines);
        }
        if (const std::optional<KeywordSearch> keyword = keywordSearch(where, table, rules)) {
            m_slot = QStringLiteral("condition");
            const QString key
                = identifier(table.qualifier) + QLatin1Char('.') + identifier(table.relation->columns.front().name);
            const std::optional<Piece> tableRows = rowsTableSource(table, { where }, rules);
            if (!tableRows) {
                if (std::optional<Piece> kept = keptKeywordCount(*keyword, table, rules, fromPiece, key)) {
                    RenderedSql count = finish(*kept);
                    count.plan = keywordPlan(*keyword);
                    return count;
                }
            }
            const Piece keys
                = keywordKeys(*keyword, rules, tableRows ? *tableRows : fromPiece, key, false, std::nullopt, -1);
            Piece counted = compose(QStringLiteral("SELECT count(*) FROM ({0}) found"), { &keys }, ValueType::Null);
            // A keyword that many of the newest rows hold is counted by reading each row once: the keys of every
            // row holding it, gathered and merged, cost more than the rows.
            if (tableRows) {
                const Piece walked = walkedKeys(*where, rules, *tableRows, key, true, std::nullopt);
                const Piece held = heldByRow(*where, rules);
                counted = compose(QStringLiteral("SELECT CASE WHEN (SELECT count(*) FROM ({0}) walk) >= %1 THEN "
                                                 "(SELECT count(*) FROM {1} WHERE {2}) ELSE ({3}) END")
                                      .arg(walkedRows / 20),
                    { &walked, &*tableRows, &held, &counted }, ValueType::Null);
                // A keyword every row holds is counted by the kept counts of the other terms.
                if (const std::optional<std::pair<Piece, Piece>> every = heldByEveryRow(table, where, rules)) {
                    counted = compose(QStringLiteral("SELECT CASE WHEN {0} THEN ({1}) ELSE ({2}) END"),
                        { &every->first, &every->second, &counted }, ValueType::Null);
                }
                return finish(counted);
            }
            // Planned once for every keyword where its plan is the same for all (keywordPlan).
            RenderedSql count = finish(counted);
            count.plan = keywordPlan(*keyword);
            return count;
        }
        if (const std::optional<std::vector<EitherLike>> likes = eitherLikes(where, table, rules)) {
            m_slot = QStringLiteral("condition");
            RenderedSql count = finish(eitherCount(*likes, table, rules, fromPiece));
            count.plan = Database::Plan::Generic;
            return count;
        }
    }
    const std::optional<DrivingSearch> search
        = from.joins.empty() ? drivingSearch(where, table, rules, true) : std::nullopt;
    if (search) {
        m_slot = QStringLiteral("condition");
        if (std::optional<Piece> posted = postedRows(*where, rules, table, *search)) {
            posted->sql.prepend(QStringLiteral("SELECT count(*) "));
            return finish(*posted);
        }
    }
    // On PostgreSQL a view's searches read its table's postings only to count alone, and postings that do not
    // answer the like exactly are left to the grams' index, which names fewer rows.
    if (search && (m_dialect == SqlDialect::SQLite || (!table.relation->isView && search->impliedLike))) {
        const QString key = identifier(table.qualifier) + QLatin1Char('.') + identifier(table.relation->keyColumn);
        const Piece plain = plainCondition(*where, rules, *search);
        const Piece keys = sharedPostings(*search);
        return finish(compose(QStringLiteral("SELECT count(*) FROM ({0}) search %2 {1} ON %1 = search.id "
                                             "WHERE {2}")
                                  .arg(key, crossJoin()),
            { &keys, &fromPiece, &plain }, ValueType::Null));
    }
    m_slot = QStringLiteral("condition");
    const std::optional<Piece> tableRows
        = from.joins.empty() ? rowsTableSource(table, { where }, rules) : std::optional<Piece>();
    // SQLite leaves out the lookups of a view or join that nothing reads only when it selects rows, never when it
    // counts them: such rows are counted from a select of them, which its limit keeps apart.
    const bool countSelected
        = !tableRows && m_dialect == SqlDialect::SQLite && (table.relation->isView || !from.joins.empty());
    Piece statement
        = compose(countSelected ? QStringLiteral("SELECT 1 FROM {0}") : QStringLiteral("SELECT count(*) FROM {0}"),
            { tableRows ? &*tableRows : &fromPiece }, ValueType::Null);
    if (where) {
        const Piece wherePiece = predicate(*where, rules);
        statement = compose(QStringLiteral("{0} WHERE {1}"), { &statement, &wherePiece }, ValueType::Null);
    }
    if (countSelected)
        statement.sql = QStringLiteral("SELECT count(*) FROM (%1 LIMIT -1) counted").arg(statement.sql);
    if (from.joins.empty()) {
        if (const std::optional<std::pair<Piece, Piece>> every = heldByEveryRow(table, where, rules)) {
            statement = compose(QStringLiteral("SELECT CASE WHEN {0} THEN ({1}) ELSE ({2}) END"),
                { &every->first, &every->second, &statement }, ValueType::Null);
        }
    }
    return finish(statement);
}

RenderedSql Renderer::exists(const FromClause &from, const Node *where)
{
    notePositiveLikes(where);
    Scope scope;
    m_slot = QStringLiteral("table");
    const Piece fromPiece = fromClause(from, scope);
    Piece statement = compose(QStringLiteral("SELECT 1 FROM {0}"), { &fromPiece }, ValueType::Null);
    if (where) {
        m_slot = QStringLiteral("condition");
        const Piece wherePiece = predicate(*where, { &scope, true, false });
        statement = compose(QStringLiteral("{0} WHERE {1}"), { &statement, &wherePiece }, ValueType::Null);
    }
    statement.sql += QStringLiteral(" LIMIT 1");
    return finish(statement);
}

std::pair<RenderedSql, RenderedSql> Renderer::scopedSource(
    const FromClause &from, const std::vector<const Node *> &conditions)
{
    Scope scope;
    m_slot = QStringLiteral("table expression");
    const Piece source = serverTablesFrom(from, scope, true);
    m_slot = QStringLiteral("condition");
    std::vector<Piece> parts;
    for (const Node *condition : conditions) {
        Piece part = predicate(*condition, { &scope, true, false });
        part.sql = QLatin1Char('(') + part.sql + QLatin1Char(')');
        parts.push_back(part);
    }
    return { finish(source), finish(join(parts, QStringLiteral(" AND "))) };
}

RenderedSql Renderer::condition(const FromClause &from, const Node &where)
{
    Scope scope;
    m_slot = QStringLiteral("table expression");
    serverTablesFrom(from, scope, true);
    m_slot = QStringLiteral("condition");
    return finish(predicate(where, { &scope, true, false }));
}

const RelationInfo *Renderer::writableTable(
    const TableRef &table, Write write, const QStringList &columns, const Node *where)
{
    m_slot = QStringLiteral("table");
    const RelationInfo *relation = m_catalog.relation(table.name);
    if (!relation)
        refuse(QStringLiteral("unknown table \"%1\"").arg(table.name));
    if (relation->isView)
        refuse(QStringLiteral("\"%1\" is a view; only tables are written").arg(table.name));
    m_access.write(*relation, write, columns, where);
    return relation;
}

// A value as its column stores it. A ticked box arrives as -1 or 1 (or as text); a flag column stores every
// non-zero value as 1. An amount is stored exactly (a client's string parsed here), and an exact value written
// to a column of another type is converted as SQL Server converted it.
namespace {
// A date as a client writes it: year, month and day, then perhaps a time of day; each part a real one.
bool isDateText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    const auto part = [&match](int i) { return match.captured(i).toInt(); };
    const QDate date(part(1), part(2), part(3));
    return date.isValid() && date.year() >= 1
        && (match.captured(4).isEmpty() || QTime(part(4), part(5), part(6)).isValid());
}

// Why a client's text cannot be stored in a column of `type`, the same on both backends (one of them would store
// what the other refuses); nothing when it can. An empty text is left to the column as before.
std::optional<QString> textRefusal(ColumnType type, const QString &text)
{
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("含有空字符");
    if (text.isEmpty())
        return std::nullopt;
    switch (type) {
    case ColumnType::Date:
    case ColumnType::DateTime:
        if (!isDateText(text))
            return QStringLiteral("不是有效的日期");
        break;
    case ColumnType::Integer: {
        int number = 0;
        if (!RequestReader::parseInteger(text, &number))
            return QStringLiteral("不是有效的整数（-2147483648 至 2147483647）");
        break;
    }
    case ColumnType::Numeric:
        if (!Money::parse(text))
            return QStringLiteral("不是有效的金额");
        break;
    case ColumnType::Float: {
        bool ok = false;
        if (!std::isfinite(text.toDouble(&ok)) || !ok)
            return QStringLiteral("不是有效的数字");
        break;
    }
    case ColumnType::Text:
    case ColumnType::Blob:
        break;
    }
    return std::nullopt;
}

// A whole number written into an integer column: within the column's range on both backends.
std::optional<QString> numberRefusal(ColumnType type, const Piece &value)
{
    int number = 0;
    if (type == ColumnType::Integer && value.numberLiteral && value.type == ValueType::Integer
        && !RequestReader::parseInteger(value.literal, &number))
        return QStringLiteral("超出整数范围（-2147483648 至 2147483647）");
    return std::nullopt;
}

[[noreturn]] void refuseStored(const ColumnInfo &column, const QString &shown, const QString &why)
{
    throw DatabaseError(
        QStringLiteral("字段 %1 的值“%2”%3").arg(column.name, shown.left(40), why), DatabaseError::Kind::Refused);
}
}

Piece Renderer::storedValue(const ColumnInfo &column, Piece value) const
{
    if (value.stringLiteral) {
        const QString text = value.bindings.value(0).toString();
        if (const std::optional<QString> why = textRefusal(column.type, text))
            refuseStored(column, QString(text).replace(QChar(u'\0'), QStringLiteral("\\0")), *why);
        if (m_maxFieldText > 0 && text.size() > m_maxFieldText)
            refuseStored(column, text, QStringLiteral("…超过 %1 个字符").arg(m_maxFieldText));
    }
    if (const std::optional<QString> why = numberRefusal(column.type, value))
        refuseStored(column, value.literal, *why);
    if (column.flag)
        return compose(QStringLiteral("CAST(CAST({0} AS INTEGER) <> 0 AS INTEGER)"), { &value }, ValueType::Integer);
    const ValueType target = valueType(column.type);
    if (target == ValueType::Numeric || (value.type == ValueType::Numeric && target != ValueType::Blob))
        return converted(value, isTextual(target) ? ValueType::Text : target);
    return value;
}

namespace {
// The most characters a value of a client's write carries as text: its literals, joined with "+".
qsizetype literalLength(const Node &value)
{
    if (value.kind == NodeKind::String)
        return value.text.size();
    if (value.kind != NodeKind::Arithmetic || value.text != QLatin1String("+"))
        return 0;
    qsizetype length = 0;
    for (const NodePtr &child : value.children)
        length += literalLength(*child);
    return length;
}
}

// A text longer than its column stores is refused, never cut.
void Renderer::checkLength(const ColumnInfo &column, qsizetype length)
{
    if (column.length > 0 && length > column.length)
        throw OperatorRefusal(
            QStringLiteral("字段【%1】的内容太长，不能超过%2个字符！").arg(column.name).arg(column.length));
}

// A stored value under its column's name, as a check reads it: an integer column's value read as an integer (a
// client's string or a bound value is converted on the way into the table, too).
Piece Renderer::storedColumn(const ColumnInfo &column, const Piece &value) const
{
    const bool cast = column.type == ColumnType::Integer && value.type != ValueType::Integer;
    const QString pattern = cast ? QStringLiteral("CAST({0} AS INTEGER) AS %1") : QStringLiteral("{0} AS %1");
    return compose(pattern.arg(identifier(column.name)), { &value }, ValueType::Null);
}

RenderedSql Renderer::insert(const TableRef &table, const std::vector<ColumnName> &columns,
    const std::vector<NodePtr> &values, const QVariantList &trailingValues, RenderedSql *storedRows,
    std::vector<RenderedSql> *storedValues)
{
    QStringList written;
    for (const ColumnName &column : columns)
        written.append(column.name);
    const RelationInfo *relation = writableTable(table, Write::Insert, written, nullptr);
    m_slot = QStringLiteral("field list");
    QStringList names;
    QSet<QString> seen;
    for (const ColumnName &column : columns) {
        if (!relation->column(column.name))
            refuse(QStringLiteral("unknown column \"%1\" in table \"%2\"").arg(column.name, relation->name));
        if (seen.contains(column.name))
            refuse(QStringLiteral("column \"%1\" is listed twice").arg(column.name));
        seen.insert(column.name);
        names << identifier(column.name);
    }
    m_slot = QStringLiteral("value list");
    if (values.size() + std::size_t(trailingValues.size()) != columns.size())
        refuse(
            QStringLiteral("%1 values for %2 fields").arg(values.size()).arg(columns.size() - trailingValues.size()));
    // The owner a row gets: a number in the value list, or one of the values the server binds after it.
    std::optional<qint64> owner;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name != relation->access.ownRows.ownerColumn)
            continue;
        bool ok = false;
        qint64 number = 0;
        if (i < values.size()) {
            if (values[i]->kind == NodeKind::Number)
                number = values[i]->text.toLongLong(&ok);
        } else {
            const QVariant &bound = trailingValues.at(qsizetype(i - values.size()));
            if (bound.typeId() == QMetaType::Int || bound.typeId() == QMetaType::LongLong)
                number = bound.toLongLong(&ok);
        }
        if (ok)
            owner = number;
    }
    m_access.insertedOwner(*relation, owner);
    std::vector<Piece> valuePieces;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ColumnInfo &column = *relation->column(columns[i].name);
        checkLength(column, literalLength(*values[i]));
        valuePieces.push_back(storedValue(column, value(*values[i], { nullptr, false, false })));
    }
    for (const QVariant &bound : trailingValues) {
        if (bound.typeId() == QMetaType::QString)
            checkLength(*relation->column(columns[valuePieces.size()].name), bound.toString().size());
        Piece piece;
        piece.sql = QStringLiteral("?");
        piece.bindings << bound;
        valuePieces.push_back(piece);
    }
    const Piece valuePiece = join(valuePieces, QStringLiteral(", "));
    if (storedValues) {
        for (const Piece &piece : valuePieces)
            storedValues->push_back(finish(piece));
    }
    if (storedRows) {
        std::vector<Piece> rowPieces;
        for (std::size_t i = 0; i < columns.size(); ++i)
            rowPieces.push_back(storedColumn(*relation->column(columns[i].name), valuePieces[i]));
        const Piece rowPiece = join(rowPieces, QStringLiteral(", "));
        *storedRows = finish(compose(QStringLiteral("SELECT {0}"), { &rowPiece }, ValueType::Null));
    }
    Piece statement = compose(QStringLiteral("INSERT INTO %1 (%2) VALUES ({0})")
                                  .arg(identifier(relation->name), names.join(QStringLiteral(", "))),
        { &valuePiece }, ValueType::Null);
    return finish(statement);
}

RenderedSql Renderer::update(const TableRef &table, const std::vector<Assignment> &assignments, const Node &where,
    RenderedSql *storedRows, std::vector<RenderedSql> *storedValues)
{
    QStringList written;
    for (const Assignment &assignment : assignments)
        written.append(assignment.column);
    const RelationInfo *relation = writableTable(table, Write::Update, written, &where);
    Scope scope;
    scope.entries.push_back({ relation->name, relation });
    m_slot = QStringLiteral("set list");
    std::vector<Piece> setPieces;
    std::vector<Piece> rowPieces;
    QSet<QString> seen;
    for (const Assignment &assignment : assignments) {
        if (!relation->column(assignment.column))
            refuse(QStringLiteral("unknown column \"%1\" in table \"%2\"").arg(assignment.column, relation->name));
        if (seen.contains(assignment.column))
            refuse(QStringLiteral("column \"%1\" is set twice").arg(assignment.column));
        seen.insert(assignment.column);
        const ColumnInfo &column = *relation->column(assignment.column);
        checkLength(column, literalLength(*assignment.value));
        const Piece valuePiece = storedValue(column, value(*assignment.value, { &scope, false, false }));
        if (storedValues)
            storedValues->push_back(finish(valuePiece));
        setPieces.push_back(
            compose(identifier(assignment.column) + QStringLiteral(" = {0}"), { &valuePiece }, ValueType::Null));
        rowPieces.push_back(storedColumn(column, valuePiece));
    }
    const Piece setPiece = join(setPieces, QStringLiteral(", "));
    m_slot = QStringLiteral("condition");
    const Piece wherePiece = predicate(where, { &scope, true, false });
    if (storedRows) {
        const Piece rowPiece = join(rowPieces, QStringLiteral(", "));
        *storedRows = finish(compose(QStringLiteral("SELECT {0} FROM %1 WHERE {1}").arg(identifier(relation->name)),
            { &rowPiece, &wherePiece }, ValueType::Null));
    }
    return finish(compose(QStringLiteral("UPDATE %1 SET {0} WHERE {1}").arg(identifier(relation->name)),
        { &setPiece, &wherePiece }, ValueType::Null));
}

RenderedSql Renderer::remove(const TableRef &table, const Node &where)
{
    const RelationInfo *relation = writableTable(table, Write::Delete, {}, &where);
    Scope scope;
    scope.entries.push_back({ relation->name, relation });
    m_slot = QStringLiteral("condition");
    const Piece wherePiece = predicate(where, { &scope, true, false });
    return finish(compose(
        QStringLiteral("DELETE FROM %1 WHERE {0}").arg(identifier(relation->name)), { &wherePiece }, ValueType::Null));
}

std::optional<RenderedSql> Renderer::unreadRows(const TableRef &table, const Node &where)
{
    const RelationInfo *relation = m_catalog.relation(table.name);
    if (!relation || relation->isView || !m_access.readableRows(*relation))
        return std::nullopt;
    Scope scope;
    scope.entries.push_back({ relation->name, relation });
    m_slot = QStringLiteral("condition");
    const Piece wherePiece = predicate(where, { &scope, true, false });
    TableRef own;
    own.name = relation->name;
    const Piece readable = relationSource(own, *relation);
    const QString name = identifier(relation->name);
    return finish(compose(
        QStringLiteral("SELECT (SELECT count(*) FROM %1 WHERE {0}) - (SELECT count(*) FROM {1} WHERE {0})").arg(name),
        { &wherePiece, &readable }, ValueType::Null));
}

QString Renderer::keysOfPage(const QString &key) const
{
    // PostgreSQL reads the keys once and then each row by its key; of "IN" it may make a join of every row.
    return m_dialect == SqlDialect::PostgreSQL ? QStringLiteral("{0} WHERE %1 = ANY (ARRAY({1}))").arg(key)
                                               : QStringLiteral("{0} WHERE %1 IN ({1})").arg(key);
}

QString Renderer::limitClause(long long limit, long long offset) const
{
    if (limit >= 0) {
        QString clause = QStringLiteral(" LIMIT %1").arg(limit);
        if (offset > 0)
            clause += QStringLiteral(" OFFSET %1").arg(offset);
        return clause;
    }
    if (offset > 0) {
        // SQLite takes an offset only after a limit; -1 means none.
        return m_dialect == SqlDialect::SQLite ? QStringLiteral(" LIMIT -1 OFFSET %1").arg(offset)
                                               : QStringLiteral(" OFFSET %1").arg(offset);
    }
    return QString();
}

// ---- tables and field lists ----

Piece Renderer::serverTablesFrom(const FromClause &from, Scope &scope, bool servers)
{
    m_inServerTables = servers;
    Piece piece;
    try {
        piece = fromClause(from, scope);
    } catch (...) {
        m_inServerTables = false;
        throw;
    }
    m_inServerTables = false;
    return piece;
}

const RelationInfo *Renderer::addRelation(const TableRef &table, Scope &scope, bool allowView)
{
    const RelationInfo *relation = m_catalog.relation(table.name);
    if (!relation)
        refuse(QStringLiteral("unknown table or view \"%1\"").arg(table.name));
    if (!allowView && relation->isView)
        refuse(QStringLiteral("\"%1\" is a view").arg(table.name));
    if (!m_inServerTables)
        m_access.read(*relation);
    const QString qualifier = table.alias.isEmpty() ? relation->name : table.alias;
    for (const Scope::Entry &entry : scope.entries) {
        if (entry.qualifier == qualifier)
            refuse(QStringLiteral("the name \"%1\" is used twice in the table expression").arg(qualifier));
    }
    scope.entries.push_back({ qualifier, relation });
    return relation;
}

std::optional<Piece> Renderer::rowsTableSource(
    const Scope::Entry &entry, const std::vector<const Node *> &read, const ExpressionRules &rules)
{
    const RelationInfo &view = *entry.relation;
    if (view.rowsTable.isEmpty())
        return std::nullopt;
    for (const Node *node : read) {
        if (node && !namesOnly(*node, rules, entry, &ColumnInfo::tableColumn))
            return std::nullopt;
    }
    if (const std::optional<RowFilter> rows = m_access.readableRows(view)) {
        QStringList choosing = rows->ownerColumns;
        for (const QString &column : { rows->sharedFlag, rows->kindColumn }) {
            if (!column.isEmpty())
                choosing << column;
        }
        for (const RowLimit &limit : rows->limits)
            choosing << limit.column;
        for (const QString &name : std::as_const(choosing)) {
            const ColumnInfo *info = view.column(name);
            if (!info || !info->tableColumn)
                return std::nullopt;
        }
    }
    const RelationInfo *table = m_catalog.relation(view.rowsTable);
    if (!table)
        return std::nullopt;
    TableRef source;
    source.name = view.rowsTable;
    source.alias = entry.qualifier;
    return relationSource(source, *table, &view);
}

namespace {
// "<column> <op> <whole number>" with the column on the left, the comparison turned round where the number stood
// first; none for another term.
struct WholeBound
{
    const Node *column;
    QString op;
    qlonglong value;
};

std::optional<WholeBound> wholeBound(const Node &term)
{
    static const QHash<QString, QString> turned { { QStringLiteral("="), QStringLiteral("=") },
        { QStringLiteral("<"), QStringLiteral(">") }, { QStringLiteral("<="), QStringLiteral(">=") },
        { QStringLiteral(">"), QStringLiteral("<") }, { QStringLiteral(">="), QStringLiteral("<=") } };
    if (term.kind != NodeKind::Comparison || term.children.size() != 2 || !turned.contains(term.text))
        return std::nullopt;
    const Node *column = term.children[0].get();
    const Node *value = term.children[1].get();
    QString op = term.text;
    if (column->kind != NodeKind::Column) {
        std::swap(column, value);
        op = turned.value(op);
    }
    bool whole = false;
    const qlonglong number = value->kind == NodeKind::Number ? value->text.toLongLong(&whole) : 0;
    if (column->kind != NodeKind::Column || !whole)
        return std::nullopt;
    return WholeBound { column, op, number };
}

// "1=1": a term that holds for every row, which a client writes to start a condition it adds to.
bool alwaysTrue(const Node &term)
{
    return term.kind == NodeKind::Comparison && term.text == QLatin1String("=") && term.children.size() == 2
        && term.children[0]->kind == NodeKind::Number && term.children[1]->kind == NodeKind::Number
        && term.children[0]->text == term.children[1]->text;
}
}

std::optional<Piece> Renderer::keptCount(
    const Scope::Entry &entry, const Node *where, const ExpressionRules &rules, const Node *besides)
{
    const RelationInfo &relation = *entry.relation;
    const RelationInfo *table = relation.isView ? m_catalog.relation(relation.rowsTable) : &relation;
    if (!table || table->countedBy.isEmpty() || m_access.readableRows(relation))
        return std::nullopt;
    const std::vector<const Node *> terms = andTerms(where);
    // The terms of the top-level "and": the flag compared with whole numbers, the key from a whole number up (the
    // rows below it, few, are counted and taken off), and terms that hold for every row.
    QStringList flagTests; // the comparisons, "%1" standing for the flag
    QVariantList flagValues;
    std::optional<WholeBound> keyFrom;
    for (const Node *term : terms) {
        if (alwaysTrue(*term) || term == besides)
            continue;
        const std::optional<WholeBound> bound = wholeBound(*term);
        if (!bound)
            return std::nullopt;
        const ResolvedColumn resolved = resolveColumn(*bound->column, rules);
        if (resolved.entry != &entry || (relation.isView && !resolved.info->tableColumn))
            return std::nullopt;
        if (resolved.info->name == table->countedBy) {
            flagTests << QStringLiteral(" AND %1 ") + bound->op + QStringLiteral(" ?");
            flagValues << bound->value;
        } else if (resolved.info->name == table->keyColumn && !keyFrom && (bound->op == u'>' || bound->op == u">=")) {
            keyFrom = bound;
        } else {
            return std::nullopt;
        }
    }
    const auto flagIs = [&flagTests](const QString &flag) {
        return flagTests.isEmpty() ? QString() : flagTests.join(QString()).arg(flag);
    };
    Piece count;
    count.sql = QStringLiteral("SELECT COALESCE(sum(rowcount), 0) FROM %1 WHERE tablename = ?").arg(rowCountTable())
        + flagIs(QStringLiteral("flag"));
    count.bindings << table->name << flagValues;
    if (!keyFrom)
        return count;
    const QString below = keyFrom->op == u'>' ? QStringLiteral("<=") : QStringLiteral("<");
    count.sql = QStringLiteral("SELECT (%1) - (SELECT count(*) FROM %2 WHERE %3 %4 ?%5)")
                    .arg(count.sql, identifier(table->name), identifier(table->keyColumn), below,
                        flagIs(identifier(table->countedBy)));
    count.bindings << keyFrom->value << flagValues;
    return count;
}

Piece Renderer::relationSource(const TableRef &table, const RelationInfo &relation, const RelationInfo *rowsOf) const
{
    Piece piece;
    const std::optional<RowFilter> rows = m_access.readableRows(rowsOf ? *rowsOf : relation);
    if (!rows) {
        piece.sql = identifier(table.name);
        if (!table.alias.isEmpty())
            piece.sql += QLatin1Char(' ') + identifier(table.alias);
        return piece;
    }
    // Only the caller's rows: the relation becomes a sub-select of them under the name the fragment uses.
    QStringList terms;
    for (const QString &owner : rows->ownerColumns) {
        terms << identifier(owner) + QStringLiteral(" = ?");
        piece.bindings << rows->ownerId;
    }
    if (!rows->sharedFlag.isEmpty())
        terms << identifier(rows->sharedFlag) + QStringLiteral(" <> 0");
    if (!rows->kindColumn.isEmpty() && !rows->kinds.isEmpty()) {
        terms << identifier(rows->kindColumn)
                + QStringLiteral(" IN (%1)")
                      .arg(QStringList(rows->kinds.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        for (int kind : rows->kinds)
            piece.bindings << kind;
    }
    const bool scoped = !rows->ownerColumns.isEmpty() || !rows->kindColumn.isEmpty();
    if (scoped && terms.isEmpty())
        terms << QStringLiteral("1 = 0");
    QStringList conditions;
    if (!terms.isEmpty())
        conditions << QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    for (const RowLimit &limit : rows->limits)
        conditions << limitCondition(limit, relation.name, rows->ownerId, piece.bindings);
    piece.sql = QStringLiteral("(SELECT * FROM %1 WHERE %2) %3")
                    .arg(identifier(table.name), conditions.join(QStringLiteral(" AND ")),
                        identifier(table.alias.isEmpty() ? relation.name : table.alias));
    return piece;
}

// One limit of the rows an operator reads, on the relation read under its own name.
QString Renderer::limitCondition(
    const RowLimit &limit, const QString &relation, qint64 staffId, QVariantList &bindings) const
{
    const QString column = identifier(relation) + QLatin1Char('.') + identifier(limit.column);
    if (limit.list.isEmpty()) {
        bindings << staffId;
        return column + QStringLiteral(" = ?");
    }
    const QString list = identifier(limit.list);
    const QString staff = QStringLiteral("l.") + identifier(limit.listStaff);
    const QString linked = QStringLiteral("EXISTS (SELECT 1 FROM %1 l WHERE %2 = ? AND l.%3 = %4)")
                               .arg(list, staff, identifier(limit.listColumn), column);
    if (!limit.right.isEmpty()) {
        bindings << staffId;
        return linked;
    }
    // Limited only while the list holds a row of his.
    bindings << staffId << staffId;
    return QStringLiteral("(NOT EXISTS (SELECT 1 FROM %1 l WHERE %2 = ?) OR %3)").arg(list, staff, linked);
}

// ---- line searches ----

namespace {
QString qualifierOf(const TableRef &table)
{
    return table.alias.isEmpty() ? table.name : table.alias;
}

bool columnOf(const Node &node, const QString &qualifier)
{
    return node.kind == NodeKind::Column && node.qualifier == qualifier;
}

bool literal(const Node &node)
{
    return node.kind == NodeKind::String || node.kind == NodeKind::Number;
}

// A test that names only `qualifier`'s columns, each as the subject of a comparison with literals: it holds for no
// row whose columns there are all null (the line of a left join without its directory row).
bool directoryTest(const Node &node, const QString &qualifier)
{
    switch (node.kind) {
    case NodeKind::And:
    case NodeKind::Or:
        return !node.children.empty()
            && std::all_of(node.children.begin(), node.children.end(),
                [&](const NodePtr &child) { return directoryTest(*child, qualifier); });
    case NodeKind::Like:
    case NodeKind::Between:
    case NodeKind::InList:
        return node.children.size() >= 2 && columnOf(*node.children.front(), qualifier)
            && std::all_of(
                node.children.begin() + 1, node.children.end(), [](const NodePtr &child) { return literal(*child); });
    case NodeKind::Comparison:
        return node.children.size() == 2
            && ((columnOf(*node.children[0], qualifier) && literal(*node.children[1]))
                || (literal(*node.children[0]) && columnOf(*node.children[1], qualifier)));
    default:
        return false;
    }
}
} // namespace

std::optional<Renderer::LineSearch> Renderer::lineSearch(const Node &node)
{
    if (node.kind != NodeKind::Exists || node.negated || !node.select || !node.select->where
        || node.select->from.joins.size() != 1 || node.select->list.top >= 0)
        return std::nullopt;
    const Select &select = *node.select;
    const Join &join = select.from.joins.front();
    const QString lines = qualifierOf(select.from.first);
    const QString directory = qualifierOf(join.table);
    if (lines == directory || !join.condition || join.condition->kind != NodeKind::Comparison
        || join.condition->text != QLatin1String("=") || join.condition->children.size() != 2)
        return std::nullopt;
    LineSearch search;
    search.lines = &select.from.first;
    search.directory = &join.table;
    const Node *left = join.condition->children[0].get();
    const Node *right = join.condition->children[1].get();
    if (columnOf(*left, directory))
        std::swap(left, right);
    if (!columnOf(*left, lines) || !columnOf(*right, directory))
        return std::nullopt;
    search.reference = left;
    search.directoryKey = right;
    std::vector<const Node *> terms;
    if (select.where->kind == NodeKind::And) {
        for (const NodePtr &child : select.where->children)
            terms.push_back(child.get());
    } else {
        terms.push_back(select.where.get());
    }
    // The bill outside (a qualified column of neither x nor y) equal to the line's bill column.
    for (const Node *term : terms) {
        if (!search.bill && term->kind == NodeKind::Comparison && term->text == QLatin1String("=")
            && term->children.size() == 2) {
            const Node *outer = term->children[0].get();
            const Node *line = term->children[1].get();
            if (columnOf(*outer, lines))
                std::swap(outer, line);
            if (columnOf(*line, lines) && outer->kind == NodeKind::Column && !outer->qualifier.isEmpty()
                && outer->qualifier != lines && outer->qualifier != directory) {
                search.bill = outer;
                search.lineBill = line;
                continue;
            }
        }
        if (!directoryTest(*term, directory))
            return std::nullopt;
        search.tests.push_back(term);
    }
    if (!search.bill || search.tests.empty())
        return std::nullopt;
    return search;
}

Renderer::LinePieces Renderer::linePieces(const LineSearch &search, const ExpressionRules &rules)
{
    LinePieces pieces;
    Scope lines;
    lines.outer = rules.scope;
    FromClause linesFrom;
    linesFrom.first = *search.lines;
    pieces.from = fromClause(linesFrom, lines);
    const ExpressionRules lineRules { &lines, true, false };
    pieces.lineBill = value(*search.lineBill, lineRules);
    pieces.reference = value(*search.reference, lineRules);
    Scope directory;
    directory.outer = rules.scope;
    FromClause directoryFrom;
    directoryFrom.first = *search.directory;
    const Piece source = fromClause(directoryFrom, directory);
    const ExpressionRules directoryRules { &directory, true, false };
    Piece key = value(*search.directoryKey, directoryRules);
    unify({ &pieces.reference, &key });
    std::vector<Piece> tests;
    for (const Node *test : search.tests) {
        notePositiveLikes(test);
        tests.push_back(operand(predicate(*test, directoryRules)));
    }
    const Piece tested = join(tests, QStringLiteral(" AND "));
    // Only whole-number keys are written into the statement as they are read.
    const bool marked = key.type == ValueType::Integer && pieces.reference.type == ValueType::Integer;
    pieces.keys = compose(QStringLiteral("%1SELECT {0} FROM {1} WHERE {2}%2")
                              .arg(marked ? QString(LineSearches::keysBegin) : QString(),
                                  marked ? QString(LineSearches::regionEnd) : QString()),
        { &key, &source, &tested }, key.type);
    return pieces;
}

Piece Renderer::lineSearchPredicate(const LineSearch &search, const ExpressionRules &rules)
{
    Piece bill = operand(value(*search.bill, rules));
    LinePieces lines = linePieces(search, rules);
    unify({ &bill, &lines.lineBill });
    // The test of each line's bill, which SQLite makes where it reads the bills in their order, is written as a
    // comment: of columns alone, without placeholders.
    const QString byBill = bill.bindings.isEmpty() && lines.lineBill.bindings.isEmpty()
        ? QStringLiteral("%1{1} = {0} AND %2").arg(LineSearches::byBillBegin, LineSearches::byBillEnd)
        : QString();
    return compose(QStringLiteral("%1{0} IN (%2SELECT {1} FROM {2} WHERE %4{3} IN ({4})%3)")
                       .arg(LineSearches::drive, LineSearches::linesBegin, LineSearches::regionEnd, byBill),
        { &bill, &lines.lineBill, &lines.from, &lines.reference, &lines.keys }, ValueType::Boolean, true);
}

std::optional<Piece> Renderer::linesCount(const Scope::Entry &table, const Node *where, const ExpressionRules &rules)
{
    const RelationInfo &relation = *table.relation;
    const bool everyRowOnce = !relation.isView || !relation.rowsTable.isEmpty();
    if (!where || !everyRowOnce || relation.keyColumn.isEmpty() || m_access.readableRows(relation))
        return std::nullopt;
    const std::vector<const Node *> terms = andTerms(where);
    const auto isKey = [&](const Node &column) {
        const ResolvedColumn resolved = resolveColumn(column, rules);
        return resolved.entry == &table && resolved.info->name == relation.keyColumn;
    };
    std::optional<LineSearch> search;
    std::vector<WholeBound> bounds;
    for (const Node *term : terms) {
        if (alwaysTrue(*term))
            continue;
        if (std::optional<LineSearch> found = lineSearch(*term); found && !search && isKey(*found->bill)) {
            search = std::move(found);
            continue;
        }
        const std::optional<WholeBound> bound = wholeBound(*term);
        if (!bound || !isKey(*bound->column))
            return std::nullopt;
        bounds.push_back(*bound);
    }
    if (!search)
        return std::nullopt;
    const LinePieces lines = linePieces(*search, rules);
    Piece bounded;
    for (const WholeBound &bound : bounds) {
        bounded.sql += QStringLiteral(" AND %1 %2 ?").arg(lines.lineBill.sql, bound.op);
        bounded.bindings.append(bound.value);
    }
    const Piece counted = compose(QStringLiteral("SELECT count(DISTINCT {0}) FROM {1} WHERE {2} IN ({3}){4}"),
        { &lines.lineBill, &lines.from, &lines.reference, &lines.keys, &bounded }, ValueType::Null);
    const QLatin1StringView keysMark = LineSearches::keysBegin;
    if (m_dialect != SqlDialect::PostgreSQL || !lines.keys.sql.startsWith(keysMark))
        return counted;
    // PostgreSQL sorts the lines it counts distinct. The lines of one key are read from the index of key and bill in
    // the order of their bills, and repeats passed over as they come; with the directory keys written into the
    // statement, the test of their number is decided as the statement is planned.
    Piece keyArray = lines.keys;
    keyArray.sql.replace(0, keysMark.size(), LineSearches::arrayBegin);
    const Piece ofOneKey
        = compose(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT {0} FROM {1} WHERE {2} IN ({3}){4}) bills"),
            { &lines.lineBill, &lines.from, &lines.reference, &lines.keys, &bounded }, ValueType::Null);
    return compose(QStringLiteral("SELECT CASE WHEN cardinality(ARRAY({0})) = 1 THEN ({1}) ELSE ({2}) END"),
        { &keyArray, &ofOneKey, &counted }, ValueType::Null);
}

Piece Renderer::fromClause(const FromClause &from, Scope &scope)
{
    Piece result = relationSource(from.first, *addRelation(from.first, scope, true));
    for (const Join &joined : from.joins) {
        const Piece source = relationSource(joined.table, *addRelation(joined.table, scope, true));
        scope.entries.back().nullable = joined.left;
        const Piece on = predicate(*joined.condition, { &scope, true, false });
        result = compose(QStringLiteral("{0} %1 {1} ON {2}")
                             .arg(joined.left ? QStringLiteral("LEFT JOIN") : QStringLiteral("INNER JOIN")),
            { &result, &source, &on }, ValueType::Null);
    }
    return result;
}

Piece Renderer::starItem(const Node &star, const Scope &scope, int *columnCount, QList<ResultColumn> *columns)
{
    std::vector<const Scope::Entry *> entries;
    for (const Scope::Entry &entry : scope.entries) {
        if (star.qualifier.isEmpty() || entry.qualifier == star.qualifier)
            entries.push_back(&entry);
    }
    if (entries.empty())
        refuse(QStringLiteral("unknown table or alias \"%1\"").arg(star.qualifier));
    // "*" is always written out: it never returns a password column nor a stored sort key, and the reader's
    // column types follow the catalog's order, which an evolved table's physical order may not.
    QStringList expanded;
    for (const Scope::Entry *entry : entries) {
        for (const ColumnInfo &info : entry->relation->columns) {
            if (isSecretColumn(info.name))
                continue;
            // A column the caller does not read keeps its place, empty.
            if (m_access.readsColumn(*entry->relation, info.name))
                expanded << identifier(entry->qualifier) + QLatin1Char('.') + identifier(info.name);
            else
                expanded << QStringLiteral("NULL AS ") + identifier(info.name);
            if (columns)
                columns->append({ info.type == ColumnType::Numeric, Money::decimals });
        }
    }
    *columnCount += int(expanded.size());
    Piece piece;
    piece.type = ValueType::Null;
    piece.sql = expanded.join(QStringLiteral(", "));
    return piece;
}

std::vector<Renderer::SelectedItem> Renderer::selectItems(const SelectList &list, const Scope &scope,
    const ExpressionRules &rules, int *columnCount, QList<ResultColumn> *columns)
{
    std::vector<SelectedItem> items;
    for (const SelectItem &item : list.items) {
        SelectedItem selected;
        if (item.expression->kind == NodeKind::Star) {
            selected.star = true;
            selected.starQualifier = item.expression->qualifier;
            selected.piece = starItem(*item.expression, scope, columnCount, columns);
        } else {
            selected.piece = value(*item.expression, rules);
            if (selected.piece.stringLiteral || selected.piece.type == ValueType::Null)
                selected.piece = textArgument(selected.piece);
            selected.alias = item.alias;
            if (item.expression->kind == NodeKind::Column) {
                selected.outputName = item.expression->text;
                selected.source = resolveColumn(*item.expression, rules);
            }
            *columnCount += 1;
            if (columns)
                columns->append({ selected.piece.type == ValueType::Numeric, selected.piece.scale });
        }
        items.push_back(std::move(selected));
    }
    return items;
}

Piece Renderer::subSelect(
    const Select &select, const ExpressionRules &outerRules, bool singleColumn, ValueType itemType)
{
    if (!outerRules.subqueries)
        refuse(QStringLiteral("sub-selects are allowed only in conditions"));
    notePositiveLikes(select.where.get());
    Scope scope;
    scope.outer = outerRules.scope;
    const Piece fromPiece = fromClause(select.from, scope);
    int columnCount = 0;
    const std::vector<SelectedItem> items = selectItems(select.list, scope, { &scope, false, true }, &columnCount);
    if (singleColumn && (items.size() != 1 || items.front().star))
        refuse(QStringLiteral("this sub-select must return exactly one column"));
    std::vector<Piece> itemPieces;
    for (const SelectedItem &selected : items)
        itemPieces.push_back(itemType == ValueType::Null ? selected.piece : converted(selected.piece, itemType));
    Piece statement = join(itemPieces, QStringLiteral(", "));
    statement.sql.prepend(select.list.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT "));
    statement = compose(QStringLiteral("{0} FROM {1}"), { &statement, &fromPiece }, ValueType::Null);
    if (select.where) {
        const Piece wherePiece = predicate(*select.where, { &scope, true, false });
        statement = compose(QStringLiteral("{0} WHERE {1}"), { &statement, &wherePiece }, ValueType::Null);
    }
    statement.type = items.front().star ? ValueType::Null : itemPieces.front().type;
    statement.scale = itemPieces.front().scale;
    return statement;
}

// ---- expressions ----

Piece Renderer::value(const Node &node, const ExpressionRules &rules)
{
    Piece piece = expression(node, rules);
    if (piece.type == ValueType::Boolean)
        refuse(QStringLiteral("a condition stands where a value is expected (position %1)").arg(node.position + 1));
    return piece;
}

Piece Renderer::predicate(const Node &node, const ExpressionRules &rules)
{
    Piece piece = expression(node, rules);
    if (piece.type != ValueType::Boolean)
        refuse(QStringLiteral("%1 stands where a condition is expected (position %2)")
                   .arg(typeLabel(piece.type))
                   .arg(node.position + 1));
    return piece;
}

Piece Renderer::stringLiteral(const QString &text) const
{
    Piece piece;
    piece.sql = QStringLiteral("?");
    piece.bindings << text;
    piece.type = ValueType::Text;
    piece.stringLiteral = true;
    return piece;
}

Piece Renderer::numberLiteral(const Node &node) const
{
    Piece piece;
    piece.sql = node.text;
    piece.literal = node.text;
    piece.numberLiteral = true;
    piece.type = ValueType::Integer;
    if (node.text.contains(QLatin1Char('.'))) {
        // A number with a point is exact, kept to the four decimals of an amount on both backends.
        const std::optional<Money> money = Money::parse(node.text);
        if (!money)
            refuse(QStringLiteral("the number %1 is out of range (position %2)").arg(node.text).arg(node.position + 1));
        piece.type = ValueType::Numeric;
        piece.scale = decimalsOf(node.text);
        piece.sql = m_dialect == SqlDialect::SQLite ? QString::number(money->units()) : money->toString(piece.scale);
    }
    return piece;
}

// A value in the representation of another number type, or text; on SQLite the units of an exact value are
// the point. PostgreSQL converts numbers by itself, but for truncating as SQL Server did. Literals are
// converted here, alike on both backends.
Piece Renderer::converted(Piece piece, ValueType target) const
{
    if (piece.stringLiteral && target == ValueType::Numeric)
        return boundAmount(piece);
    if (piece.type == target || piece.type == ValueType::Null)
        return piece;
    if (target == ValueType::Text)
        return textArgument(piece);
    Piece result;
    result.type = target;
    if (piece.numberLiteral && (target == ValueType::Numeric || piece.type == ValueType::Numeric)) {
        const std::optional<Money> money = Money::parse(piece.literal);
        if (!money)
            refuse(QStringLiteral("the number %1 is out of range for an amount").arg(piece.literal));
        result.numberLiteral = true;
        result.literal = piece.literal;
        if (target == ValueType::Numeric) {
            result.sql = m_dialect == SqlDialect::SQLite ? QString::number(money->units()) : piece.literal;
            result.scale = 0;
        } else if (target == ValueType::Float) {
            result.sql = piece.literal;
        } else {
            result.sql = QString::number(money->units() / Money::scale);
            result.literal = result.sql;
        }
        return result;
    }
    if (m_dialect == SqlDialect::PostgreSQL) {
        // SQL Server truncates a fraction when converting to int; PostgreSQL would round.
        if (target == ValueType::Integer && piece.type == ValueType::Numeric)
            return compose(QStringLiteral("CAST(trunc({0}) AS integer)"), { &piece }, target);
        if (target == ValueType::Numeric && !isNumber(piece.type))
            return compose(QStringLiteral("CAST({0} AS numeric)"), { &piece }, target);
        return piece;
    }
    if (target == ValueType::Numeric) {
        if (piece.type == ValueType::Integer) {
            const Piece whole = operand(piece);
            result = compose(QStringLiteral("{0} * ") + unitsPerWhole, { &whole }, target, true);
            result.scale = 0;
            return result;
        }
        return compose(QStringLiteral("to_money({0})"), { &piece }, target);
    }
    if (piece.type != ValueType::Numeric)
        return piece;
    const Piece units = operand(piece);
    // SQLite's integer division truncates, as SQL Server's conversion to int does.
    if (target == ValueType::Float)
        return compose(QStringLiteral("{0} / %1.0").arg(unitsPerWhole), { &units }, target, true);
    return compose(QStringLiteral("CAST({0} / %1 AS INTEGER)").arg(unitsPerWhole), { &units }, target);
}

// A client's string where an amount belongs: parsed here and bound as Money, so the backend never guesses.
Piece Renderer::boundAmount(const Piece &stringPiece) const
{
    const QString text = stringPiece.bindings.value(0).toString();
    const std::optional<Money> money = Money::parse(text);
    if (!money)
        refuse(QStringLiteral("\"%1\" is not a number").arg(text.left(40)));
    Piece piece;
    piece.sql = m_dialect == SqlDialect::SQLite ? QStringLiteral("?") : QStringLiteral("CAST(? AS numeric)");
    piece.bindings << QVariant::fromValue(*money);
    piece.type = ValueType::Numeric;
    piece.scale = decimalsOf(text.trimmed());
    return piece;
}

Piece Renderer::expression(const Node &node, const ExpressionRules &rules)
{
    const DepthCounter depth(m_depth);
    if (depth.value() > kMaxRenderDepth)
        refuse(QStringLiteral("expression nested too deeply"));
    switch (node.kind) {
    case NodeKind::Column:
        return column(node, rules);
    case NodeKind::Star:
        refuse(QStringLiteral("\"*\" stands only in a field list or count(*)"));
    case NodeKind::String:
        return stringLiteral(node.text);
    case NodeKind::Number:
        return numberLiteral(node);
    case NodeKind::Null: {
        Piece piece;
        piece.sql = QStringLiteral("NULL");
        piece.type = ValueType::Null;
        return piece;
    }
    case NodeKind::Negate: {
        const Piece inner = value(*node.children[0], rules);
        requireNumber(inner, QStringLiteral("\"-\""));
        return compose(QStringLiteral("-({0})"), { &inner }, inner.type);
    }
    case NodeKind::Arithmetic:
        return arithmetic(node, rules);
    case NodeKind::Comparison:
        return comparison(node, rules);
    case NodeKind::And:
    case NodeKind::Or:
        return logical(node, rules);
    case NodeKind::Not: {
        const Piece inner = predicate(*node.children[0], rules);
        return compose(QStringLiteral("NOT ({0})"), { &inner }, ValueType::Boolean);
    }
    case NodeKind::Like:
        return like(node, rules);
    case NodeKind::InList:
    case NodeKind::InSelect:
        return inPredicate(node, rules);
    case NodeKind::Between: {
        Piece subject = operand(value(*node.children[0], rules));
        Piece low = operand(value(*node.children[1], rules));
        Piece high = operand(value(*node.children[2], rules));
        unify({ &subject, &low, &high });
        return compose(
            node.negated ? QStringLiteral("{0} NOT BETWEEN {1} AND {2}") : QStringLiteral("{0} BETWEEN {1} AND {2}"),
            { &subject, &low, &high }, ValueType::Boolean, true);
    }
    case NodeKind::IsNull: {
        Piece subject = value(*node.children[0], rules);
        if (subject.stringLiteral)
            subject = textArgument(subject);
        subject = operand(subject);
        return compose(node.negated ? QStringLiteral("{0} IS NOT NULL") : QStringLiteral("{0} IS NULL"), { &subject },
            ValueType::Boolean, true);
    }
    case NodeKind::Exists: {
        if (const std::optional<LineSearch> search = lineSearch(node); search && rules.subqueries)
            return lineSearchPredicate(*search, rules);
        const Piece inner = subSelect(*node.select, rules, false);
        return compose(QStringLiteral("EXISTS ({0})"), { &inner }, ValueType::Boolean);
    }
    case NodeKind::ScalarSelect: {
        const Piece inner = subSelect(*node.select, rules, true);
        return compose(QStringLiteral("({0})"), { &inner }, inner.type);
    }
    case NodeKind::Case:
        return caseExpression(node, rules);
    case NodeKind::Function:
        return function(node, rules);
    case NodeKind::Convert:
        return convert(node, rules);
    case NodeKind::DateFunction:
        return dateFunction(node, rules);
    }
    refuse(QStringLiteral("unsupported expression"));
}

Renderer::ResolvedColumn Renderer::resolveColumn(const Node &node, const ExpressionRules &rules)
{
    const QString shown = node.qualifier.isEmpty() ? node.text : node.qualifier + QLatin1Char('.') + node.text;
    if (!rules.scope)
        refuse(QStringLiteral("no column may stand here (\"%1\")").arg(shown));
    ResolvedColumn resolved;
    if (!node.qualifier.isEmpty()) {
        for (const Scope *scope = rules.scope; scope && !resolved.entry; scope = scope->outer) {
            for (const Scope::Entry &candidate : scope->entries) {
                if (candidate.qualifier == node.qualifier) {
                    resolved.entry = &candidate;
                    break;
                }
            }
        }
        if (!resolved.entry)
            refuse(QStringLiteral("unknown table or alias \"%1\" in \"%2\"").arg(node.qualifier, shown));
        resolved.info = resolved.entry->relation->column(node.text);
        if (!resolved.info)
            refuse(QStringLiteral("unknown column \"%1\" (\"%2\" has no such column)")
                       .arg(shown, resolved.entry->relation->name));
    } else {
        for (const Scope *scope = rules.scope; scope && !resolved.info; scope = scope->outer) {
            int matches = 0;
            for (const Scope::Entry &candidate : scope->entries) {
                if (const ColumnInfo *info = candidate.relation->column(node.text)) {
                    resolved = { &candidate, info };
                    ++matches;
                }
            }
            if (matches > 1)
                refuse(QStringLiteral("ambiguous column \"%1\": qualify it with its alias").arg(shown));
        }
        if (!resolved.info)
            refuse(QStringLiteral("unknown column \"%1\"").arg(shown));
    }
    m_access.readColumn(*resolved.entry->relation, resolved.info->name);
    return resolved;
}

Piece Renderer::column(const Node &node, const ExpressionRules &rules)
{
    const ResolvedColumn resolved = resolveColumn(node, rules);
    Piece piece;
    piece.sql = node.qualifier.isEmpty() ? identifier(node.text)
                                         : identifier(node.qualifier) + QLatin1Char('.') + identifier(node.text);
    piece.type = valueType(resolved.info->type);
    piece.notNull = resolved.info->notNull && !resolved.entry->nullable;
    if (!resolved.info->sortKey.isEmpty())
        piece.sortKey = identifier(resolved.entry->qualifier) + QLatin1Char('.') + identifier(resolved.info->sortKey);
    return piece;
}

Piece Renderer::arithmetic(const Node &node, const ExpressionRules &rules)
{
    const Piece left = operand(value(*node.children[0], rules));
    const Piece right = operand(value(*node.children[1], rules));
    const QString &op = node.text;
    const auto refuseTypes = [&] {
        refuse(QStringLiteral("\"%1\" cannot join %2 and %3 (position %4)")
                   .arg(op, typeLabel(left.type), typeLabel(right.type))
                   .arg(node.position + 1));
    };
    const bool leftNumber = isNumber(left.type) || left.type == ValueType::Null;
    const bool rightNumber = isNumber(right.type) || right.type == ValueType::Null;
    if (op == u"+" || op == u"-") {
        if (leftNumber && rightNumber)
            return numberOperation(op, left, right);
        // A date plus or minus a number moves it by that many days, as SQL Server's datetime does.
        if (isDate(left.type) && isNumber(right.type)) {
            if (op == u"+")
                return addInterval(left, right, QStringLiteral("day"), left.type);
            const Piece negated = compose(QStringLiteral("-({0})"), { &right }, right.type);
            return addInterval(left, negated, QStringLiteral("day"), left.type);
        }
        if (op == u"+" && isNumber(left.type) && isDate(right.type))
            return addInterval(right, left, QStringLiteral("day"), right.type);
        // "+" between texts joins them.
        const bool leftText = left.type == ValueType::Text || left.type == ValueType::Null;
        const bool rightText = right.type == ValueType::Text || right.type == ValueType::Null;
        if (op == u"+" && leftText && rightText) {
            const Piece a = textArgument(left);
            const Piece b = textArgument(right);
            return compose(QStringLiteral("{0} || {1}"), { &a, &b }, ValueType::Text, true);
        }
        refuseTypes();
    }
    if (!leftNumber || !rightNumber)
        refuseTypes();
    // One backend would fail the statement, the other store null: neither is a number.
    if ((op == u"/" || op == u"%") && right.numberLiteral && Money::parse(right.literal) == Money())
        throw DatabaseError(QStringLiteral("数值表达式中除数为零"), DatabaseError::Kind::Refused);
    return numberOperation(op, left, right);
}

// Exact values stay exact: on SQLite they count in units, and a product or quotient is rounded to four
// decimals as Money rounds it, on PostgreSQL as well, so that both backends give the same figures.
Piece Renderer::numberOperation(const QString &op, Piece left, Piece right) const
{
    const ValueType type = widerNumber(left.type, right.type);
    if (type == ValueType::Numeric || type == ValueType::Float) {
        left = operand(converted(left, type));
        right = operand(converted(right, type));
    }
    if (type == ValueType::Numeric && (op == u"*" || op == u"/")) {
        Piece result;
        if (m_dialect == SqlDialect::SQLite)
            result = compose(op == u"*" ? QStringLiteral("money_mul({0}, {1})") : QStringLiteral("money_div({0}, {1})"),
                { &left, &right }, type);
        else
            result = compose(
                QStringLiteral("round({0} %1 {1}, %2)").arg(op).arg(Money::decimals), { &left, &right }, type);
        result.scale = Money::decimals;
        return result;
    }
    return compose(QStringLiteral("{0} %1 {1}").arg(op), { &left, &right }, type, true);
}

Piece Renderer::logical(const Node &node, const ExpressionRules &rules, LikeParts *halves)
{
    const bool isAnd = node.kind == NodeKind::And;
    std::vector<Piece> parts;
    // On PostgreSQL, likes or-ed with their candidates (a keyword looked for in several columns) become the
    // candidates or-ed and the matches or-ed: "(c1 AND m1) OR (c2 AND m2) OR x" is "(c1 OR c2 OR x) AND (m1 OR m2 OR
    // x)", as each match holds only where its candidates do. The first is what the indexes of the candidates read,
    // so that a row they find is tested by the matches alone; or-ed as they were, every row found computed the grams
    // of every searched column until one held the keyword, for a keyword that finds many rows most of the search.
    // An "or" in parentheses among them ("(name like … or code like …)") gives its candidates and matches to these.
    std::vector<Piece> candidates;
    std::vector<Piece> matches;
    bool split = false;
    bool matchesReadAlone = true;
    for (const NodePtr &child : node.children) {
        Piece part;
        if (!isAnd && m_dialect == SqlDialect::PostgreSQL
            && (child->kind == NodeKind::Like || child->kind == NodeKind::Or)) {
            LikeParts likeParts;
            part = child->kind == NodeKind::Like ? like(*child, rules, &likeParts) : logical(*child, rules, &likeParts);
            if (likeParts.candidates) {
                split = true;
                matchesReadAlone = matchesReadAlone && likeParts.matchReadsAlone;
                candidates.push_back(*likeParts.candidates);
                matches.push_back(likeParts.matched);
                continue;
            }
        } else {
            part = predicate(*child, rules);
        }
        matchesReadAlone = false;
        // Parentheses where the fragment had them between "and" and "or", for the reader's sake.
        if (child->kind == (isAnd ? NodeKind::Or : NodeKind::And))
            part.sql = QLatin1Char('(') + part.sql + QLatin1Char(')');
        parts.push_back(part);
        candidates.push_back(part);
        matches.push_back(part);
    }
    if (split) {
        const Piece anyCandidates = join(candidates, QStringLiteral(" OR "));
        Piece anyMatches = join(matches, QStringLiteral(" OR "));
        if (halves) {
            *halves = { compose(QStringLiteral("({0})"), { &anyCandidates }, ValueType::Boolean),
                compose(QStringLiteral("({0})"), { &anyMatches }, ValueType::Boolean), matchesReadAlone };
        } else if (matchesReadAlone) {
            // Likes of short lists alone (an account's name or code): the rows holding the keys found are what the
            // planner reads in the list's order and counts from the statistics of the keys written in; gathered
            // first by the rows' own keys, every bill of a common account was read twice.
            anyMatches.type = ValueType::Boolean;
            anyMatches.compound = true;
            return anyMatches;
        }
        return compose(QStringLiteral("({0}) AND ({1})"), { &anyCandidates, &anyMatches }, ValueType::Boolean, true);
    }
    Piece result = join(parts, isAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    result.type = ValueType::Boolean;
    result.compound = true;
    return result;
}

namespace {
// "convert(nvarchar, x, 23)": a value's day as text.
bool isDayText(const Node &node)
{
    return node.kind == NodeKind::Convert && node.type.base == TypeSpec::Base::Text && node.children.size() == 2
        && node.children[1]->kind == NodeKind::Number && node.children[1]->text == u"23"
        && (node.type.length <= 0 || node.type.length >= 10);
}

// An expression of the clock and constants alone, the same for every row: getdate(), dateadd(d, 3, getdate()).
bool isRowIndependent(const Node &node)
{
    static const QList<NodeKind> kinds { NodeKind::Number, NodeKind::String, NodeKind::Negate, NodeKind::Arithmetic,
        NodeKind::Function, NodeKind::DateFunction, NodeKind::Convert };
    if (!kinds.contains(node.kind) || (node.kind == NodeKind::Function && node.text != u"getdate"))
        return false;
    return std::all_of(
        node.children.begin(), node.children.end(), [](const NodePtr &child) { return isRowIndependent(*child); });
}
}

// A date column's day compared with a day, "convert(nvarchar,a.billdate,23)>='2012-08-01'", or with a day of the
// clock, "convert(nvarchar,a.revdate,23)<=convert(nvarchar,dateadd(d,3,getdate()),23)": the column itself compared
// with the day's bounds (a day's time of day sorts after the day), so that an index of the column reads the period.
// Nothing for a comparison of another form, which is rendered as written.
std::optional<Piece> Renderer::dayRange(const Node &node, const ExpressionRules &rules)
{
    static const QHash<QString, QString> mirrored { { QStringLiteral("="), QStringLiteral("=") },
        { QStringLiteral("<"), QStringLiteral(">") }, { QStringLiteral(">"), QStringLiteral("<") },
        { QStringLiteral("<="), QStringLiteral(">=") }, { QStringLiteral(">="), QStringLiteral("<=") } };
    if (!mirrored.contains(node.text))
        return std::nullopt;
    const Node *converted = node.children[0].get();
    const Node *day = node.children[1].get();
    QString op = node.text;
    if (!isDayText(*converted) || converted->children[0]->kind != NodeKind::Column) {
        std::swap(converted, day);
        op = mirrored.value(op);
    }
    if (!isDayText(*converted) || converted->children[0]->kind != NodeKind::Column)
        return std::nullopt;
    Piece first;
    Piece next;
    if (day->kind == NodeKind::String) {
        static const QRegularExpression dayForm(QStringLiteral(R"(^\d{4}-\d\d-\d\d$)"));
        const QDate date = QDate::fromString(day->text, Qt::ISODate);
        if (!dayForm.match(day->text).hasMatch() || !date.isValid())
            return std::nullopt;
        first = stringLiteral(date.toString(Qt::ISODate));
        next = stringLiteral(date.addDays(1).toString(Qt::ISODate));
    } else if (isDayText(*day) && isRowIndependent(*day->children[0])) {
        first = value(*day, rules);
        Piece one;
        one.sql = QStringLiteral("1");
        one.type = ValueType::Integer;
        next = addInterval(first, one, QStringLiteral("day"), ValueType::Date);
    } else {
        return std::nullopt;
    }
    const Piece column = value(*converted->children[0], rules);
    if (!isDate(column.type))
        return std::nullopt;
    if (op == u"=")
        return compose(
            QStringLiteral("{0} >= {1} AND {0} < {2}"), { &column, &first, &next }, ValueType::Boolean, true);
    const bool fromNextDay = op == u">" || op == u"<=";
    const QString pattern = op.startsWith(u'>') ? QStringLiteral("{0} >= {1}") : QStringLiteral("{0} < {1}");
    return compose(pattern, { &column, fromNextDay ? &next : &first }, ValueType::Boolean, true);
}

Piece Renderer::comparison(const Node &node, const ExpressionRules &rules)
{
    if (std::optional<Piece> range = dayRange(node, rules))
        return *range;
    Piece left = operand(value(*node.children[0], rules));
    Piece right = operand(value(*node.children[1], rules));
    unify({ &left, &right });
    return compose(QStringLiteral("{0} %1 {1}").arg(node.text), { &left, &right }, ValueType::Boolean, true);
}

namespace {
// "%x%" of one posted gram (x of one or two characters): its postings are exactly the rows the like finds.
bool postingsAnswerExactly(const QString &pattern)
{
    const qsizetype contained = SqlFragmentFunctions::containedText(pattern).toUcs4().size();
    return contained >= 1 && contained <= 2;
}

// PostgreSQL's grams hold the fours of every run of four or more ASCII digits and letters in a row: a pattern that
// holds such a run is looked for by them rather than by the trigram index, whose every trigram of a number is common.
constexpr qsizetype postgresLongGram = 4;

bool postgresLongGramsServe(const QString &pattern)
{
    return SqlFragmentFunctions::longestCodeRun(pattern) >= postgresLongGram;
}

// Whether PostgreSQL's lower case folds a pattern as this server does, so that grams this server takes of it are
// those PostgreSQL posts.
bool postgresFoldsAlike(const QString &pattern)
{
    const QString compatible = pattern.normalized(QString::NormalizationForm_KC);
    return compatible.toLower() == compatible.toCaseFolded();
}

// The gram of a pattern "%x%" that PostgreSQL's ordered postings answer exactly: x folded, where PostgreSQL's lower
// case folds it as this server does; else empty.
QString postgresPostedGram(const QString &pattern)
{
    if (!postgresFoldsAlike(pattern) || !postingsAnswerExactly(pattern))
        return {};
    return SqlFragmentFunctions::containedText(pattern);
}
}

Piece Renderer::likePattern(const Piece &pattern, bool *escaped) const
{
    *escaped = false;
    if (m_dialect == SqlDialect::SQLite || !pattern.stringLiteral)
        return textArgument(pattern);
    const std::optional<QString> written
        = SqlFragmentFunctions::postgresLikePattern(pattern.bindings.first().toString());
    if (!written)
        return textArgument(pattern);
    Piece escapedPattern = pattern;
    escapedPattern.bindings.first() = *written;
    *escaped = true;
    return textArgument(escapedPattern);
}

Piece Renderer::likeMatch(const Piece &subject, const Piece &pattern, bool negated, bool escaped) const
{
    // SQL Server's Chinese collation ignored case and width, so both backends fold them: SQLite
    // through the ilike() function of SqlFragmentFunctions, PostgreSQL by NFKC and lower case on both sides, the
    // expression its trigram indexes hold.
    if (m_dialect == SqlDialect::SQLite) {
        return compose(negated ? QStringLiteral("NOT ilike({0}, {1})") : QStringLiteral("ilike({0}, {1})"),
            { &subject, &pattern }, ValueType::Boolean, negated);
    }
    // A pattern that likePattern wrote with PostgreSQL's own escape, the backslash; any other is taken as written,
    // without one.
    const QString folded = TextOrder::postgresLikeText(QStringLiteral("{0}"))
        + (negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE "))
        + TextOrder::postgresLikeText(QStringLiteral("{1}")) + (escaped ? QString() : QStringLiteral(" ESCAPE ''"));
    return compose(folded, { &subject, &pattern }, ValueType::Boolean, true);
}

bool Renderer::likesOfOrigins(const Node &node, const ExpressionRules &rules)
{
    if (node.kind == NodeKind::Like)
        return likeOrigin(node, rules).has_value();
    return std::all_of(node.children.begin(), node.children.end(),
        [&](const NodePtr &child) { return likesOfOrigins(*child, rules); });
}

namespace {
// A like whose pattern is "%" alone, which holds for every text (an empty keyword).
bool matchesEveryText(const Node &like)
{
    const QString &typed = like.children[1]->text;
    return like.kind == NodeKind::Like && !like.negated && like.children[1]->kind == NodeKind::String
        && !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c == u'%'; });
}
} // namespace

bool Renderer::orLikes(const Node *where) const
{
    if (!where || (where->kind != NodeKind::And && where->kind != NodeKind::Or))
        return false;
    return std::any_of(where->children.begin(), where->children.end(), [&](const NodePtr &child) {
        return (where->kind == NodeKind::Or && m_positiveLikes.contains(child.get()) && !matchesEveryText(*child))
            || orLikes(child.get());
    });
}

namespace {
// Whether `term` is the test `declared` is: the same operators, literals and columns (each of the same relation's
// column, however qualified), where each placeholder of `declared` (an unqualified column "kept_day": a day's text,
// 'yyyy-MM-dd'; "kept_number": a whole number) stands for a value of `term`, which is appended to `values`. A
// sub-select is the same when its field list, its one table under the same name and its condition are; within it,
// columns are named alike.
bool keptTerm(const Node &term, const Node &declared, const std::function<const ColumnInfo *(const Node &)> &columnOf,
    QVariantList &values, QStringList inner = {})
{
    if (declared.kind == NodeKind::Column && declared.qualifier.isEmpty()) {
        if (declared.text.compare(u"kept_day"_s, Qt::CaseInsensitive) == 0) {
            if (term.kind != NodeKind::String || term.text.size() != 10
                || !QDate::fromString(term.text, Qt::ISODate).isValid())
                return false;
            values.append(term.text);
            return true;
        }
        if (declared.text.compare(u"kept_number"_s, Qt::CaseInsensitive) == 0) {
            bool whole = false;
            const qlonglong number = term.kind == NodeKind::Number ? term.text.toLongLong(&whole) : 0;
            if (whole)
                values.append(number);
            return whole;
        }
    }
    if (term.kind != declared.kind || term.negated != declared.negated || term.distinct != declared.distinct
        || term.hasOperand != declared.hasOperand || term.hasElse != declared.hasElse
        || term.children.size() != declared.children.size() || bool(term.select) != bool(declared.select)
        || term.unit.compare(declared.unit, Qt::CaseInsensitive) != 0)
        return false;
    if (term.kind == NodeKind::Column) {
        if (!inner.isEmpty())
            return term.qualifier.compare(declared.qualifier, Qt::CaseInsensitive) == 0
                && term.text.compare(declared.text, Qt::CaseInsensitive) == 0;
        return columnOf(term) && columnOf(term) == columnOf(declared);
    }
    if (term.text.compare(declared.text, term.kind == NodeKind::String ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
        return false;
    if (term.select) {
        const Select &one = *term.select;
        const Select &other = *declared.select;
        if (one.list.distinct != other.list.distinct || one.list.top != other.list.top
            || one.list.items.size() != other.list.items.size() || !one.from.joins.empty() || !other.from.joins.empty()
            || one.from.first.name != other.from.first.name || one.from.first.alias != other.from.first.alias
            || bool(one.where) != bool(other.where))
            return false;
        inner.append(one.from.first.alias.isEmpty() ? one.from.first.name : one.from.first.alias);
        for (std::size_t i = 0; i < one.list.items.size(); ++i) {
            if (one.list.items[i].alias != other.list.items[i].alias
                || !keptTerm(*one.list.items[i].expression, *other.list.items[i].expression, columnOf, values, inner))
                return false;
        }
        if (one.where && !keptTerm(*one.where, *other.where, columnOf, values, inner))
            return false;
    }
    for (std::size_t i = 0; i < term.children.size(); ++i) {
        if (!keptTerm(*term.children[i], *declared.children[i], columnOf, values, inner))
            return false;
    }
    return true;
}
} // namespace

bool Renderer::holdsTests(const FromClause &from, const std::vector<const Node *> &conditions, const Node &declared)
{
    Scope scope;
    serverTablesFrom(from, scope, true);
    const ExpressionRules rules { &scope, true, false };
    // A column is the same where it names the same relation's column (the expressions this serves name each
    // relation once).
    const auto columnOf = [&](const Node &column) { return resolveColumn(column, rules).info; };
    std::vector<const Node *> held;
    std::function<void(const Node *)> collect = [&](const Node *term) {
        if (term->kind == NodeKind::And) {
            for (const NodePtr &child : term->children)
                collect(child.get());
        } else {
            held.push_back(term);
        }
    };
    for (const Node *condition : conditions)
        collect(condition);
    const std::vector<const Node *> wanted = andTerms(&declared);
    return std::all_of(wanted.begin(), wanted.end(), [&](const Node *test) {
        return std::any_of(held.begin(), held.end(), [&](const Node *term) {
            QVariantList values;
            return keptTerm(*term, *test, columnOf, values);
        });
    });
}

std::vector<Renderer::KeptMatch> Renderer::keptMatches(const FromClause &from, const Node *where)
{
    const RelationInfo *view = from.joins.empty() ? m_catalog.relation(from.first.name) : nullptr;
    if (!view || view->keptCounts.isEmpty() || m_access.readableRows(*view))
        return {};
    Scope scope;
    fromClause(from, scope);
    const ExpressionRules rules { &scope, true, false };
    const Scope::Entry &entry = scope.entries.front();
    const auto columnOf = [&](const Node &column) -> const ColumnInfo * {
        const ResolvedColumn resolved = resolveColumn(column, rules);
        return resolved.entry == &entry ? resolved.info : nullptr;
    };
    const auto everyText = [&](const NodePtr &child) {
        return matchesEveryText(*child) && child->children[0]->kind == NodeKind::Column
            && columnOf(*child->children[0]);
    };
    // A keyword of wildcards alone looked for in several columns (an empty keyword): every row holds it where one of
    // the columns is never null; otherwise the rows in which all of them are null are those it leaves out.
    const Node *keyword = nullptr;
    std::vector<const Node *> terms;
    for (const Node *term : andTerms(where)) {
        if (alwaysTrue(*term))
            continue;
        if (term->kind == NodeKind::Or && !term->children.empty()) {
            if (std::any_of(term->children.begin(), term->children.end(),
                    [&](const NodePtr &child) { return everyText(child) && columnOf(*child->children[0])->notNull; }))
                continue;
            if (!keyword && std::all_of(term->children.begin(), term->children.end(), everyText)) {
                keyword = term;
                continue;
            }
        }
        terms.push_back(term);
    }
    std::vector<KeptMatch> found;
    for (const RelationInfo::KeptCount &kept : view->keptCounts) {
        NodePtr declared
            = kept.condition.isEmpty() ? nullptr : Parser(kept.condition, QStringLiteral("kept count")).condition();
        std::vector<const Node *> wanted = andTerms(declared.get());
        std::erase_if(wanted, [](const Node *term) { return alwaysTrue(*term); });
        // The values of the placeholders of each declared term, in the declaration's order.
        const std::vector<const Node *> declaredTerms = wanted;
        KeptMatch match { &kept, std::nullopt, std::vector<QVariantList>(declaredTerms.size()), keyword };
        bool matches = true;
        for (const Node *term : terms) {
            if (const std::optional<WholeBound> bound = wholeBound(*term);
                bound && bound->op == u"=" && !match.number && !kept.column.isEmpty()) {
                const ColumnInfo *column = columnOf(*bound->column);
                if (column && column->name == kept.column) {
                    match.number = bound->value;
                    continue;
                }
            }
            QVariantList values;
            const auto same = std::find_if(wanted.begin(), wanted.end(), [&](const Node *declaredTerm) {
                values.clear();
                return keptTerm(*term, *declaredTerm, columnOf, values);
            });
            if (same == wanted.end()) {
                matches = false;
                break;
            }
            match.placed[std::find(declaredTerms.begin(), declaredTerms.end(), *same) - declaredTerms.begin()] = values;
            wanted.erase(same);
        }
        if (matches && wanted.empty() && (kept.column.isEmpty() || match.number))
            found.push_back(std::move(match));
    }
    return found;
}

std::optional<QString> Renderer::keptRows(const FromClause &from, const Node *where)
{
    for (const KeptMatch &match : keptMatches(from, where)) {
        if (match.keyword || match.number || match.kept->rows.isEmpty()
            || std::any_of(
                match.placed.begin(), match.placed.end(), [](const QVariantList &values) { return !values.isEmpty(); }))
            continue;
        return m_dialect == SqlDialect::SQLite ? match.kept->sqliteRows : match.kept->rows;
    }
    return std::nullopt;
}

std::optional<RenderedSql> Renderer::viewKeptCount(const FromClause &from, const Node *where)
{
    for (const KeptMatch &match : keptMatches(from, where)) {
        const RelationInfo::KeptCount &kept = *match.kept;
        const std::optional<qlonglong> &number = match.number;
        const std::vector<QVariantList> &placed = match.placed;
        const Node *keyword = match.keyword;
        Piece count;
        count.sql = kept.count;
        if (number) {
            for (qsizetype i = count.sql.count(u'?'); i > 0; --i)
                count.bindings << *number;
        } else {
            // Each "?" takes the placeholders' values in their order.
            for (const QVariantList &values : placed)
                count.bindings += values;
            if (count.bindings.size() != count.sql.count(u'?'))
                continue;
        }
        if (!keyword)
            return finish(count);
        // The declared condition stands for the request's own where it holds placeholders: no count of the rows
        // the keyword leaves out is made of it.
        if (std::any_of(placed.begin(), placed.end(), [](const QVariantList &values) { return !values.isEmpty(); }))
            continue;
        // The rows the count counts whose every column the keyword is looked for in is null.
        NodePtr declared
            = kept.condition.isEmpty() ? nullptr : Parser(kept.condition, QStringLiteral("kept count")).condition();
        Node none(NodeKind::And);
        const auto columnNode = [](const Node &named) {
            auto column = std::make_unique<Node>(NodeKind::Column);
            column->text = named.text;
            column->qualifier = named.qualifier;
            column->position = named.position;
            return column;
        };
        if (declared && declared->kind == NodeKind::And)
            std::move(declared->children.begin(), declared->children.end(), std::back_inserter(none.children));
        else if (declared)
            none.children.push_back(std::move(declared));
        if (number) {
            auto equal = std::make_unique<Node>(NodeKind::Comparison);
            equal->text = QStringLiteral("=");
            auto column = std::make_unique<Node>(NodeKind::Column);
            column->text = kept.column;
            auto value = std::make_unique<Node>(NodeKind::Number);
            value->text = QString::number(*number);
            equal->children.push_back(std::move(column));
            equal->children.push_back(std::move(value));
            none.children.push_back(std::move(equal));
        }
        for (const NodePtr &like : keyword->children) {
            auto isNull = std::make_unique<Node>(NodeKind::IsNull);
            isNull->position = like->position;
            isNull->children.push_back(columnNode(*like->children[0]));
            none.children.push_back(std::move(isNull));
        }
        const RenderedSql left = countRows(from, &none);
        RenderedSql counted { QStringLiteral("SELECT (%1) - (%2)").arg(count.sql, left.text), count.bindings };
        counted.bindings << left.bindings;
        return counted;
    }
    return std::nullopt;
}

void Renderer::notePositiveLikes(const Node *where)
{
    if (!where)
        return;
    if (where->kind == NodeKind::And || where->kind == NodeKind::Or) {
        for (const NodePtr &child : where->children)
            notePositiveLikes(child.get());
    } else if (where->kind == NodeKind::Like && !where->negated) {
        m_positiveLikes.insert(where);
    }
}

// A name a view shows of a joined row is looked for among the joined table's rows (by their own postings where it
// searches the column), and the view's rows are those whose key of that row is among the ones found: read through
// an index on the view's table's column, where a like on the joined name would read every row of the view. A row
// without a joined row holds null there and is found by neither. The column of a view's table shown under another
// name is looked for in that column.
std::optional<Renderer::LikeOrigin> Renderer::likeOrigin(const Node &node, const ExpressionRules &rules)
{
    if (!m_positiveLikes.contains(&node) || node.children[0]->kind != NodeKind::Column
        || node.children[1]->kind != NodeKind::String)
        return std::nullopt;
    const ResolvedColumn resolved = resolveColumn(*node.children[0], rules);
    const RelationInfo &view = *resolved.entry->relation;
    const std::optional<ColumnInfo::Origin> &origin
        = resolved.info->origin || !m_keyedLikes ? resolved.info->origin : resolved.info->keyedOrigin;
    const auto guarded = [&](const ColumnRead &read) { return read.columns.contains(origin->via); };
    if (!origin || std::any_of(view.access.columnReads.cbegin(), view.access.columnReads.cend(), guarded))
        return std::nullopt;
    if (origin->table.isEmpty())
        return LikeOrigin { resolved.entry, &*origin, nullptr, nullptr };
    const RelationInfo *joined = m_catalog.relation(origin->table);
    const ColumnInfo *shown = joined ? joined->column(origin->column) : nullptr;
    if (!shown)
        return std::nullopt;
    return LikeOrigin { resolved.entry, &*origin, joined, shown };
}

std::optional<Piece> Renderer::likeOfOrigin(const Node &node, const ExpressionRules &rules, LikeParts *parts)
{
    const std::optional<LikeOrigin> found = likeOrigin(node, rules);
    if (!found)
        return std::nullopt;
    const ColumnInfo::Origin *origin = found->origin;
    auto via = std::make_unique<Node>(NodeKind::Column);
    via->text = origin->via;
    via->qualifier = found->entry->qualifier;
    via->position = node.children[0]->position;
    if (!origin->values.isEmpty()) {
        // The kinds whose text the like finds, from the list of them: the view's rows are those of these kinds.
        std::vector<Piece> rows;
        for (const auto &[kind, text] : origin->values) {
            const Piece shownText = stringLiteral(text);
            rows.push_back(
                compose(QStringLiteral("(%1, CAST({0} AS text))").arg(kind), { &shownText }, ValueType::Null));
        }
        const Piece list = join(rows, QStringLiteral(", "));
        Piece shownColumn;
        shownColumn.sql = QStringLiteral("looked.column2");
        shownColumn.type = ValueType::Text;
        bool escaped = false;
        const Piece pattern = likePattern(stringLiteral(node.children[1]->text), &escaped);
        const Piece matched = likeMatch(textArgument(shownColumn), pattern, false, escaped);
        const Piece holder = column(*via, rules);
        const QString kinds = QStringLiteral("SELECT looked.column1 AS kind FROM (VALUES {1}) looked WHERE {0}");
        if (m_keyedLikes)
            m_keyedLookup = KeyedLookup { holder, kinds, { matched }, QStringLiteral("kind"), list };
        const Piece found = compose(kinds, { &matched, &list }, ValueType::Null);
        return compose(QStringLiteral("{0} IN ({1})"), { &holder, &found }, ValueType::Boolean);
    }
    if (origin->table.isEmpty()) {
        Node repeated(NodeKind::Like);
        repeated.position = node.position;
        repeated.children.push_back(std::move(via));
        repeated.children.push_back(std::make_unique<Node>(NodeKind::String));
        repeated.children.back()->text = node.children[1]->text;
        return like(repeated, rules, parts);
    }
    const RelationInfo *joined = found->joined;
    const ColumnInfo *shown = found->shown;
    const QString alias = QStringLiteral("looked");
    Piece shownColumn;
    shownColumn.sql = alias + QLatin1Char('.') + identifier(shown->name);
    shownColumn.type = valueType(shown->type);
    const Piece text = textArgument(shownColumn);
    bool escaped = false;
    const Piece pattern = likePattern(stringLiteral(node.children[1]->text), &escaped);
    Piece matched = likeMatch(text, pattern, false, escaped);
    const Piece exact = gramsCheckedMatch(text, node.children[1]->text, matched);
    const std::optional<Piece> candidates = shown->searched
        ? postedCandidates(*joined, *shown, text, alias + QLatin1Char('.') + identifier(joined->keyColumn),
            node.children[1]->text, SearchCandidates::Driven, false)
        : std::nullopt;
    if (candidates)
        matched = compose(QStringLiteral("({0} AND {1})"), { &*candidates, &matched }, ValueType::Boolean);
    const Piece holder = column(*via, rules);
    QString lookup
        = QStringLiteral("SELECT %1 FROM %2 %3 WHERE {1}")
              .arg(alias + QLatin1Char('.') + identifier(joined->keyColumn), identifier(joined->name), alias);
    if (!origin->throughTable.isEmpty()) {
        lookup = QStringLiteral("SELECT through.%1 FROM %2 through WHERE through.%3 IN (%4)")
                     .arg(identifier(origin->throughKey), identifier(origin->throughTable),
                         identifier(origin->throughColumn), lookup);
    }
    if (m_keyedLikes) {
        m_keyedLookup = KeyedLookup { holder, QString(lookup).replace(QStringLiteral("{1}"), QStringLiteral("{0}")),
            { matched }, origin->throughTable.isEmpty() ? joined->keyColumn : origin->throughKey };
        m_keyedLookup->via = origin->via;
        if (origin->throughTable.isEmpty())
            m_keyedLookup->table = joined->name;
        const RelationInfo &shownBy = *found->entry->relation;
        const RelationInfo *rows = shownBy.rowsTable.isEmpty() ? nullptr : m_catalog.relation(shownBy.rowsTable);
        // Of a view of some rows of a table (lines of audited bills), the rows of a key its table's own column holds
        // (a goods item's lines) are read likewise from that column's index with the key, newest first.
        const RelationInfo *someRows
            = shownBy.someRowsTable.isEmpty() ? nullptr : m_catalog.relation(shownBy.someRowsTable);
        m_keyedLookup->keyOrdered = origin->throughTable.isEmpty()
            && ((rows && rows->keyOrderedColumns.contains(origin->via))
                || (someRows && !origin->viaOwn.isEmpty() && someRows->keyOrderedColumns.contains(origin->viaOwn)));
        if (candidates) {
            m_keyedLookup->candidates = { *candidates };
            m_keyedLookup->exact = { exact };
        }
    }
    // The keys found are marked: before the statement runs they are read and written into it (LineSearches).
    if (m_dialect == SqlDialect::SQLite)
        return compose(QStringLiteral("{0} IN (%1%2%3)").arg(LineSearches::keysBegin, lookup, LineSearches::regionEnd),
            { &holder, &matched }, ValueType::Boolean);
    // PostgreSQL reads the keys once and then the rows of each by the index; of "IN" it may make a join of every row.
    // It cannot know which keys the lookup finds. A directory searched by its postings (customers, goods) has many
    // keys, each held by few rows, as the statistics tell: its keys found name the rows through the column's index.
    // Named by the table's own key instead, every row found would be read twice, and a read of every row (a broad
    // keyword) would compare each with every row found. A short list without postings (units, brands, kinds) leaves
    // few values in the column (every goods item in one unit), of which PostgreSQL guesses most rows and reads the
    // whole table rather than the indexes of the likes beside it: there the rows holding the keys found are named by
    // the table's own key, which it guesses to be few.
    const RelationInfo &view = *found->entry->relation;
    const RelationInfo *rows = view.rowsTable.isEmpty() ? nullptr : m_catalog.relation(view.rowsTable);
    const Piece held = compose(
        QStringLiteral("{0} = ANY (ARRAY(%1%2%3))").arg(LineSearches::arrayBegin, lookup, LineSearches::regionEnd),
        { &holder, &matched }, ValueType::Boolean);
    // A test of each row read compares its own column with the keys found, few of a short list.
    if (shown->searched || !rows || rows->keyColumn.isEmpty() || view.keyColumn.isEmpty() || m_rowTests)
        return held;
    Node keyNode(NodeKind::Column);
    keyNode.text = view.keyColumn;
    keyNode.qualifier = found->entry->qualifier;
    keyNode.position = node.children[0]->position;
    const Piece key = column(keyNode, rules);
    Piece holding = compose(
        QStringLiteral("{0} = ANY (ARRAY(SELECT holding.%1 FROM %2 holding WHERE holding.%3 = ANY (ARRAY(%4))))")
            .arg(identifier(rows->keyColumn), identifier(rows->name), identifier(origin->via), lookup),
        { &key, &matched }, ValueType::Boolean);
    // Or-ed with other likes, the rows holding the keys are what the index of the table's key reads, and each row
    // found is tested by its own column: a key compared with every row holding a common key (a brand of a tenth of
    // the orders) is a scan of that list for every row the keyword finds.
    if (parts)
        *parts = { holding, held, true };
    return holding;
}

std::optional<Piece> Renderer::originHeld(const Node &subject, const ExpressionRules &rules)
{
    if (subject.kind != NodeKind::Column)
        return std::nullopt;
    const ResolvedColumn resolved = resolveColumn(subject, rules);
    const RelationInfo &view = *resolved.entry->relation;
    // The origin of a column looked up by its key, where the column that names its row may be read.
    const auto lookedUp = [&view](const ColumnInfo *column) -> const ColumnInfo::Origin * {
        if (!column || !column->keyedOrigin)
            return nullptr;
        const ColumnInfo::Origin *origin = &*column->keyedOrigin;
        const auto guarded = [&](const ColumnRead &read) { return read.columns.contains(origin->via); };
        if (!origin->lookedUp || origin->table.isEmpty()
            || std::any_of(view.access.columnReads.cbegin(), view.access.columnReads.cend(), guarded))
            return nullptr;
        return origin;
    };
    const ColumnInfo::Origin *origin = lookedUp(resolved.info);
    const RelationInfo *joined = origin ? m_catalog.relation(origin->table) : nullptr;
    if (!joined || !joined->column(origin->column))
        return std::nullopt;
    // A row named by a column of another row looked up (a goods item's brand): both read through the first's key.
    QString throughTable = origin->throughTable;
    QString throughKey = origin->throughKey;
    QString throughColumn = origin->throughColumn;
    QString viaColumn = origin->via;
    if (throughTable.isEmpty()) {
        if (const ColumnInfo::Origin *step = lookedUp(view.column(origin->via)); step && step->throughTable.isEmpty()) {
            throughTable = step->table;
            throughKey = step->key;
            throughColumn = step->column;
            viaColumn = step->via;
        }
    }
    Node via(NodeKind::Column);
    via.text = viaColumn;
    via.qualifier = resolved.entry->qualifier;
    via.position = subject.position;
    const Piece holder = column(via, rules);
    const QString shown = QStringLiteral("held.") + identifier(origin->column);
    if (throughTable.isEmpty()) {
        return compose(QStringLiteral("EXISTS (SELECT 1 FROM %1 held WHERE held.%2 = {0} AND %3 IS NOT NULL)")
                           .arg(identifier(joined->name), identifier(origin->key), shown),
            { &holder }, ValueType::Boolean, true);
    }
    return compose(QStringLiteral("EXISTS (SELECT 1 FROM %1 through JOIN %2 held ON held.%3 = through.%4 "
                                  "WHERE through.%5 = {0} AND %6 IS NOT NULL)")
                       .arg(identifier(throughTable), identifier(joined->name), identifier(origin->key),
                           identifier(throughColumn), identifier(throughKey), shown),
        { &holder }, ValueType::Boolean, true);
}

// On PostgreSQL the grams say exactly whether the text holds one or two characters, and name few rows for a run of
// digits and letters; the text is still checked, by a test that a walk of an index makes at less cost than the
// grams and that the planner counts as no condition (nor reads by the trigram index), so that it plans by the
// grams alone instead of counting the same rows out twice.
Piece Renderer::gramsCheckedMatch(const Piece &subject, const QString &patternText, const Piece &matched)
{
    if (m_dialect != SqlDialect::PostgreSQL
        || !(postingsAnswerExactly(patternText)
            || (!SqlFragmentFunctions::containedText(patternText).isEmpty() && postgresLongGramsServe(patternText))))
        return matched;
    const Piece contained = textArgument(stringLiteral(SqlFragmentFunctions::containedLiteral(patternText)));
    return compose(QStringLiteral("strpos(%1, %2) <> 0")
                       .arg(TextOrder::postgresLikeText(QStringLiteral("{0}")),
                           TextOrder::postgresLikeText(QStringLiteral("{1}"))),
        { &subject, &contained }, ValueType::Boolean, true);
}

Piece Renderer::like(const Node &node, const ExpressionRules &rules, LikeParts *parts)
{
    // A pattern of "%" alone matches every text: the like holds wherever the value is not null (an empty keyword),
    // which needs no text folded for every row.
    // A column a view shows of its table's row or of a row joined to it is tested where it comes from (likeOfOrigin):
    // the view's name is not there where the rows are read from the table itself.
    if (matchesEveryText(node) && !likeOrigin(node, rules)) {
        const Piece subject = value(*node.children[0], rules);
        if (subject.type == ValueType::Blob)
            refuse(QStringLiteral("\"like\" does not apply to binary data"));
        if (std::optional<Piece> held = originHeld(*node.children[0], rules))
            return *held;
        const Piece tested = operand(subject);
        return compose(QStringLiteral("{0} IS NOT NULL"), { &tested }, ValueType::Boolean, true);
    }
    if (std::optional<Piece> ofOrigin = likeOfOrigin(node, rules, parts))
        return *ofOrigin;
    const Piece subject = textArgument(value(*node.children[0], rules));
    const Piece pattern = value(*node.children[1], rules);
    bool escaped = false;
    const Piece written = likePattern(pattern, &escaped);
    if (subject.type == ValueType::Blob || written.type == ValueType::Blob)
        refuse(QStringLiteral("\"like\" does not apply to binary data"));
    Piece matched = likeMatch(subject, written, node.negated, escaped);
    if (&node == m_impliedLike) {
        Piece implied;
        implied.sql = m_dialect == SqlDialect::SQLite ? QStringLiteral("1") : QStringLiteral("TRUE");
        implied.type = ValueType::Boolean;
        return implied;
    }
    if (node.negated || !pattern.stringLiteral || node.children[0]->kind != NodeKind::Column)
        return matched;
    const QString patternText = pattern.bindings.value(0).toString();
    const std::optional<Piece> candidates = searchCandidates(*node.children[0], rules, patternText);
    if (!candidates)
        return matched;
    matched = gramsCheckedMatch(subject, patternText, matched);
    if (parts)
        *parts = { candidates, matched };
    // The candidates first: on SQLite a probe of the postings costs less than folding the text.
    return compose(QStringLiteral("({0} AND {1})"), { &*candidates, &matched }, ValueType::Boolean);
}

namespace {
// Below this many postings a gram drives a search; above it a walk of the order's index meets a page's rows sooner.
constexpr int fewPostings = 2048;
// Postings of a gram counted at most to find a pattern's rarest grams: the count of two common grams costs more
// than the choice between them saves (a page reads the postings only until it is full).
constexpr int rankedPostings = 1024;
// Grams of a pattern ranked by their postings: a long number or code holds many, each of them common.
constexpr int rankedGrams = 8;
// Grams of a pattern a search reads at most.
constexpr int searchedGrams = 3;
}

// A like on a searched column names its candidates from the column's search postings (TextOrder::searchPostings; of
// a view's column, those of the table whose rows it lists), which the like then re-checks: every text the pattern
// matches holds the pattern's grams.
std::optional<Piece> Renderer::searchCandidates(
    const Node &subject, const ExpressionRules &rules, const QString &pattern)
{
    const ResolvedColumn resolved = resolveColumn(subject, rules);
    if (!resolved.info->searched || m_searchCandidates == SearchCandidates::None)
        return std::nullopt;
    const RelationInfo &relation = *resolved.entry->relation;
    const QString key = identifier(resolved.entry->qualifier) + QLatin1Char('.') + identifier(relation.keyColumn);
    return postedCandidates(relation, *resolved.info, column(subject, rules), key, pattern, m_searchCandidates, true);
}

std::optional<Piece> Renderer::postedCandidates(const RelationInfo &relation, const ColumnInfo &column,
    const Piece &text, const QString &key, const QString &pattern, SearchCandidates mode, bool noteFew)
{
    const QStringList runs = SqlFragmentFunctions::literalRuns(pattern);
    if (runs.isEmpty())
        return std::nullopt;
    if (m_dialect == SqlDialect::PostgreSQL) {
        // Else a run of three characters or more is found by the trigram index, where the column has one.
        if (!column.gramsOnly && !postgresLongGramsServe(pattern)
            && std::any_of(runs.begin(), runs.end(), [](const QString &run) { return run.toUcs4().size() >= 3; }))
            return std::nullopt;
        Piece patternText = stringLiteral(SqlFragmentFunctions::postgresGramsPattern(pattern));
        patternText.sql = QStringLiteral("CAST(? AS text)");
        return compose(QStringLiteral("%1(%2) @> %3(%4)")
                           .arg(TextOrder::searchGramsFunction(), TextOrder::postgresLikeText(QStringLiteral("{0}")),
                               TextOrder::patternGramsFunction(), TextOrder::postgresLikeText(QStringLiteral("{1}"))),
            { &text, &patternText }, ValueType::Boolean);
    }
    if (relation.postingsTable.isEmpty())
        return std::nullopt;
    const QString postings = identifier(TextOrder::searchPostings(relation.postingsTable, column.name));
    if (mode == SearchCandidates::Probed)
        return postingsProbes(postings, SqlFragmentFunctions::patternGrams(pattern, searchedGrams), key);
    const QStringList ranked = SqlFragmentFunctions::patternGrams(pattern, rankedGrams);
    const Piece rarest = rarestGram(postings, ranked);
    if (noteFew && !m_fewCandidates) {
        m_fewCandidates
            = compose(QStringLiteral("(SELECT count(*) FROM (SELECT 1 FROM %1 WHERE gram = {0} LIMIT %2)) < %2")
                          .arg(postings)
                          .arg(fewPostings),
                { &rarest }, ValueType::Boolean);
    }
    // The keys posted under the rarest gram that the pattern's next rarest grams name too, read from the postings
    // alone: of a number whose every gram is common, a few of them name far fewer rows than any one. Each is probed
    // only for the keys the rarer ones left (a gram every row holds, say a name's common start, names none fewer).
    const QStringList probed = SqlFragmentFunctions::patternGrams(pattern, searchedGrams);
    if (probed.size() == 1) {
        return compose(QStringLiteral("%1 IN (SELECT id FROM %2 WHERE gram = {0})").arg(key, postings), { &rarest },
            ValueType::Boolean);
    }
    std::vector<Piece> probes;
    for (int rank = 1; rank < std::min<int>(ranked.size(), searchedGrams); ++rank) {
        const Piece gram = rarestGram(postings, ranked, rank);
        probes.push_back(
            compose(QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE gram = {0} AND id = rarest.id)").arg(postings),
                { &gram }, ValueType::Boolean));
    }
    const Piece probing = join(probes, QStringLiteral(" AND "));
    return compose(QStringLiteral("%1 IN (SELECT id FROM %2 rarest WHERE gram = {0} AND {1})").arg(key, postings),
        { &rarest, &probing }, ValueType::Boolean);
}

// The gram of `grams` with the fewest postings (`rank` 0; 1 the next), counted up to where they are many; of grams
// alike the last in the pattern, as codes and names share their beginnings more than their ends.
Piece Renderer::rarestGram(const QString &postings, const QStringList &grams, int rank) const
{
    if (grams.size() == 1)
        return stringLiteral(grams.front());
    std::vector<Piece> values;
    for (qsizetype i = 0; i < grams.size(); ++i) {
        values.push_back(stringLiteral(grams.at(i)));
        values.back().sql = QStringLiteral("(?, %1)").arg(grams.size() - i);
    }
    const Piece list = join(values, QStringLiteral(", "));
    return compose(QStringLiteral("(SELECT column1 FROM (VALUES {0}) ranked ORDER BY (SELECT count(*) FROM (SELECT 1 "
                                  "FROM %1 WHERE gram = column1 LIMIT %2) posted), column2 LIMIT 1 OFFSET %3)")
                       .arg(postings)
                       .arg(rankedPostings)
                       .arg(rank),
        { &list }, ValueType::Text);
}

std::optional<Renderer::DrivingSearch> Renderer::drivingSearch(
    const Node *where, const Scope::Entry &table, const ExpressionRules &rules, bool ofTable)
{
    if (!where || table.relation->postingsTable.isEmpty())
        return std::nullopt;
    std::vector<const Node *> terms { where };
    if (where->kind == NodeKind::And) {
        terms.clear();
        for (const NodePtr &child : where->children)
            terms.push_back(child.get());
    }
    for (const Node *term : terms) {
        if (term->kind != NodeKind::Like || term->negated || term->children[0]->kind != NodeKind::Column)
            continue;
        const Piece pattern = value(*term->children[1], rules);
        const ResolvedColumn resolved = resolveColumn(*term->children[0], rules);
        if (!pattern.stringLiteral || resolved.entry != &table || !resolved.info->searched)
            continue;
        if (m_dialect == SqlDialect::PostgreSQL) {
            if (const std::optional<DrivingSearch> search
                = postgresDrivingSearch(*term, table, *resolved.info, pattern, ofTable))
                return search;
            continue;
        }
        const QStringList grams
            = SqlFragmentFunctions::patternGrams(pattern.bindings.value(0).toString(), searchedGrams);
        if (grams.isEmpty())
            continue;
        const QString postings
            = identifier(TextOrder::searchPostings(table.relation->postingsTable, resolved.info->name));
        // "%x%" whose x is one gram: its postings are exactly the rows the like finds.
        const QString contained = SqlFragmentFunctions::containedText(pattern.bindings.value(0).toString());
        const bool exact = !contained.isEmpty() && grams == QStringList { contained };
        return DrivingSearch { postings, grams, rarestGram(postings, grams), exact ? term : nullptr };
    }
    return std::nullopt;
}

// On PostgreSQL the searched columns of a table with an ordered name have postings of their own, in that order: a
// pattern of one or two characters reads the name's, a run of three or more digits or letters the trigrams and grams
// of four of another column's. A count, and a page whose keys are read from the table whose rows a view lists, read
// that table's.
std::optional<Renderer::DrivingSearch> Renderer::postgresDrivingSearch(
    const Node &like, const Scope::Entry &table, const ColumnInfo &column, const Piece &pattern, bool ofTable) const
{
    const QString text = pattern.bindings.value(0).toString();
    const RelationInfo *posting = m_catalog.relation(table.relation->postingsTable);
    const ColumnInfo *ordered = posting ? posting->column(TextOrder::searchPostingsOrder()) : nullptr;
    if ((table.relation->isView && !ofTable) || !ordered || !ordered->searched || ordered->sortKey.isEmpty()
        || !posting->column(column.name))
        return std::nullopt;
    const QString postings = identifier(TextOrder::orderedSearchPostings(posting->name, column.name));
    if (column.name == TextOrder::searchPostingsOrder()) {
        const QString gram = postgresPostedGram(text);
        if (gram.isEmpty())
            return std::nullopt;
        Piece rarest = stringLiteral(gram);
        rarest.sql = TextOrder::postgresLikeText(QStringLiteral("CAST(? AS text)"));
        return DrivingSearch { postings, { gram }, rarest, &like };
    }
    const QStringList grams = SqlFragmentFunctions::codeGrams(text, searchedGrams);
    if (grams.isEmpty() || !postgresFoldsAlike(text))
        return std::nullopt;
    // "%x%" whose x is one such gram: its postings are exactly the rows the like finds.
    const bool exact = grams == QStringList { SqlFragmentFunctions::containedText(text) };
    return DrivingSearch { postings, grams, rarestGram(postings, grams), exact ? &like : nullptr };
}

std::vector<const Node *> Renderer::likeNodes(const std::vector<EitherLike> &likes)
{
    std::vector<const Node *> nodes;
    for (const EitherLike &arm : likes)
        nodes.push_back(arm.like);
    return nodes;
}

std::optional<std::vector<Renderer::EitherLike>> Renderer::eitherLikes(
    const Node *where, const Scope::Entry &table, const ExpressionRules &rules)
{
    if (!where || where->kind != NodeKind::Or || table.relation->postingsTable.isEmpty()
        || m_access.readableRows(*table.relation))
        return std::nullopt;
    std::vector<EitherLike> likes;
    for (const NodePtr &child : where->children) {
        if (child->kind != NodeKind::Like || child->negated || child->children[0]->kind != NodeKind::Column)
            return std::nullopt;
        const Piece pattern = value(*child->children[1], rules);
        const ResolvedColumn resolved = resolveColumn(*child->children[0], rules);
        if (!pattern.stringLiteral || resolved.entry != &table || !resolved.info->searched)
            return std::nullopt;
        EitherLike arm { child.get(), std::nullopt };
        if (m_dialect == SqlDialect::PostgreSQL) {
            // Only postings that hold exactly the like's rows answer it.
            arm.exact = postgresDrivingSearch(*child, table, *resolved.info, pattern, true);
            if (arm.exact && !arm.exact->impliedLike)
                arm.exact.reset();
        } else {
            const QString text = pattern.bindings.value(0).toString();
            const QStringList grams = SqlFragmentFunctions::patternGrams(text, searchedGrams);
            const QString contained = SqlFragmentFunctions::containedText(text);
            if (contained.isEmpty() || grams != QStringList { contained })
                return std::nullopt;
            const QString postings
                = identifier(TextOrder::searchPostings(table.relation->postingsTable, resolved.info->name));
            arm.exact = DrivingSearch { postings, grams, stringLiteral(grams.front()), child.get() };
        }
        likes.push_back(std::move(arm));
    }
    // Postings answer the likes before them without reading a row.
    std::stable_partition(likes.begin(), likes.end(), [](const EitherLike &arm) { return arm.exact.has_value(); });
    if (!likes.front().exact)
        return std::nullopt;
    return likes;
}

Piece Renderer::eitherCount(
    const std::vector<EitherLike> &likes, const Scope::Entry &table, const ExpressionRules &rules, const Piece &from)
{
    const std::optional<Piece> tableRows = rowsTableSource(table, likeNodes(likes), rules);
    const QString key = identifier(table.qualifier) + QLatin1Char('.') + identifier(table.relation->keyColumn);
    std::vector<Piece> counts;
    for (size_t i = 0; i < likes.size(); ++i) {
        const EitherLike &arm = likes[i];
        // Each row once: a row of this like that a like before it finds too was counted there.
        const QString row = arm.exact ? QStringLiteral("search.id") : key;
        std::vector<Piece> conditions;
        for (size_t before = 0; before < i; ++before) {
            if (const std::optional<DrivingSearch> &posted = likes[before].exact) {
                conditions.push_back(
                    compose(QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE gram = {0} AND id = %2)")
                                .arg(posted->postings, row),
                        { &posted->rarest }, ValueType::Boolean));
                continue;
            }
            LikeParts parts;
            const Piece whole = like(*likes[before].like, rules, &parts);
            const Piece &matched = parts.candidates ? parts.matched : whole;
            conditions.push_back(compose(QStringLiteral("({0}) IS NOT TRUE"), { &matched }, ValueType::Boolean));
        }
        Piece counted;
        if (arm.exact) {
            counted = compose(
                QStringLiteral("SELECT count(*) FROM %1 search WHERE search.gram = {0}").arg(arm.exact->postings),
                { &arm.exact->rarest }, ValueType::Null);
        } else {
            const Piece found = predicate(*arm.like, rules);
            counted = compose(QStringLiteral("SELECT count(*) FROM {0} WHERE {1}"),
                { tableRows ? &*tableRows : &from, &found }, ValueType::Null);
        }
        if (!conditions.empty()) {
            const Piece condition = join(conditions, QStringLiteral(" AND "));
            counted = compose(QStringLiteral("{0} AND {1}"), { &counted, &condition }, ValueType::Null);
        }
        counts.push_back(compose(QStringLiteral("({0})"), { &counted }, ValueType::Null));
    }
    Piece total = join(counts, QStringLiteral(" + "));
    total.sql.prepend(QStringLiteral("SELECT "));
    return total;
}

Piece Renderer::eitherKeys(const std::vector<EitherLike> &likes, const Scope::Entry &table,
    const ExpressionRules &rules, const Piece &from, const QString &key, bool descending, long long limit,
    long long offset, std::optional<int> after)
{
    const std::optional<Piece> tableRows = rowsTableSource(table, likeNodes(likes), rules);
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    // A page next to a row starts beyond its key.
    const auto beyond = [&](const QString &column) {
        Piece bound;
        if (after) {
            bound.sql = QStringLiteral(" AND %1 %2 ?").arg(column, descending ? u"<" : u">");
            bound.bindings = { *after };
        }
        return bound;
    };
    // The page's keys are among the first of each like's keys.
    const QString first = limitClause(limit < 0 ? -1 : limit + offset, 0);
    std::vector<Piece> selects;
    for (size_t i = 0; i < likes.size(); ++i) {
        const EitherLike &arm = likes[i];
        Piece keys;
        if (arm.exact) {
            const Piece bound = beyond(QStringLiteral("search.id"));
            keys = compose(QStringLiteral("SELECT search.id FROM %1 search WHERE search.gram = {0}{1} ORDER BY "
                                          "search.id%2%3")
                               .arg(arm.exact->postings, direction, first),
                { &arm.exact->rarest, &bound }, ValueType::Null);
        } else {
            // Ordered by a sum, as the keys of a keyword are: the rows its indexes find, not a walk of the key's.
            const Piece condition = predicate(*arm.like, rules);
            const QString order = m_dialect == SqlDialect::PostgreSQL ? QStringLiteral("(%1 + 0)").arg(key) : key;
            const Piece bound = beyond(key);
            keys = compose(QStringLiteral("SELECT %1 AS id FROM {0} WHERE {1}{2} ORDER BY %2%3%4")
                               .arg(key, order, direction, first),
                { tableRows ? &*tableRows : &from, &condition, &bound }, ValueType::Null);
        }
        keys.sql = QStringLiteral("SELECT id FROM (%1) either%2").arg(keys.sql, QString::number(i));
        selects.push_back(keys);
    }
    Piece merged = join(selects, QStringLiteral(" UNION "));
    merged.sql += QStringLiteral(" ORDER BY 1") + direction + limitClause(limit, offset);
    return merged;
}

std::optional<Renderer::KeywordSearch> Renderer::keywordSearch(
    const Node *where, const Scope::Entry &view, const ExpressionRules &rules, bool everyDialect)
{
    // SQLite reads a view of every row of one table from its table's postings (eitherLikes, drivingSearch).
    if (!where || view.relation->someRowsTable.isEmpty()
        || (!everyDialect && m_dialect == SqlDialect::SQLite && !view.relation->rowsTable.isEmpty()))
        return std::nullopt;
    std::vector<const Node *> terms;
    const std::function<void(const Node &)> termsOf = [&](const Node &node) {
        if (node.kind != NodeKind::And) {
            terms.push_back(&node);
            return;
        }
        for (const NodePtr &child : node.children)
            termsOf(*child);
    };
    termsOf(*where);
    KeywordSearch search;
    for (const Node *term : terms) {
        std::vector<const Node *> likes;
        if (search.likes.empty() && keyedLikes(*term, view, rules, likes))
            search.likes = std::move(likes);
        else
            search.rest.push_back(term);
    }
    if (search.likes.empty())
        return std::nullopt;
    return search;
}

// The likes of an "or" of likes on keyed columns of `view` (or of one such like), with some literal text to look
// for: a pattern of wildcards alone finds nearly every row, which no key names faster than a walk of the rows.
bool Renderer::keyedLikes(
    const Node &node, const Scope::Entry &view, const ExpressionRules &rules, std::vector<const Node *> &likes)
{
    if (node.kind == NodeKind::Or) {
        return std::all_of(node.children.begin(), node.children.end(),
            [&](const NodePtr &child) { return keyedLikes(*child, view, rules, likes); });
    }
    if (node.kind != NodeKind::Like || node.negated || !m_positiveLikes.contains(&node)
        || node.children[0]->kind != NodeKind::Column || node.children[1]->kind != NodeKind::String
        || SqlFragmentFunctions::literalRuns(node.children[1]->text).isEmpty())
        return false;
    const ResolvedColumn resolved = resolveColumn(*node.children[0], rules);
    if (resolved.entry != &view || !resolved.info->keyedOrigin)
        return false;
    likes.push_back(&node);
    return true;
}

Piece Renderer::keywordKeys(const KeywordSearch &search, const ExpressionRules &rules, const Piece &from,
    const QString &key, bool descending, std::optional<int> after, long long first, const Piece *excluded)
{
    std::vector<Piece> terms;
    for (const Node *term : search.rest) {
        const Piece condition = predicate(*term, rules);
        terms.push_back(compose(QStringLiteral("({0})"), { &condition }, ValueType::Boolean));
    }
    if (excluded)
        terms.push_back(compose(QStringLiteral("NOT COALESCE(({0}), false)"), { excluded }, ValueType::Boolean));
    if (after) {
        Piece bound;
        bound.sql = QStringLiteral("%1 %2 ?").arg(key, descending ? u"<" : u">");
        bound.bindings = { *after };
        terms.push_back(bound);
    }
    // Ordered by a sum: the rows the like's keys name, not a walk of the key's index testing each row.
    const auto firstKeys = [&](const QString &column) {
        if (first < 0)
            return QString();
        const QString order = m_dialect == SqlDialect::PostgreSQL ? QStringLiteral("(%1 + 0)").arg(column)
                                                                  : QStringLiteral("+%1").arg(column);
        return QStringLiteral(" ORDER BY %1%2").arg(order, descending ? u" DESC" : u"") + limitClause(first, 0);
    };
    std::vector<Piece> plain;
    const std::vector<KeyedLookup> lookups = keyedLookups(search, rules, plain);
    std::vector<Piece> selects;
    for (const KeyedLookup &lookup : lookups) {
        // The keys found are read first, and then the view's rows that hold each of them through the index of the
        // column that holds it: SQLite would otherwise guess an index of the view's other tables (the lookup's
        // limit keeps it apart, read once), and PostgreSQL, not knowing how few keys there are, would read every row
        // of the view for a short list's keys (brands, salesmen) or a directory's (goods). On PostgreSQL the rows of
        // each key are a select of their own (a fence, "OFFSET 0"), planned for one key.
        const Piece found = keysFound(lookup);
        std::vector<Piece> conditions { compose(
            QStringLiteral("{0} = found.%1").arg(identifier(lookup.keyName)), { &lookup.holder }, ValueType::Boolean) };
        conditions.insert(conditions.end(), terms.begin(), terms.end());
        const Piece condition = join(conditions, QStringLiteral(" AND "));
        if (m_dialect == SqlDialect::SQLite) {
            selects.push_back(
                compose(QStringLiteral("SELECT %1 AS id FROM ({0} LIMIT -1) found CROSS JOIN {1} ON {2}%2")
                            .arg(key, firstKeys(key)),
                    { &found, &from, &condition }, ValueType::Null));
        } else if (lookup.keyOrdered && first >= 0) {
            // The first rows of each key in the key's order, read from the index of the column and the key.
            const auto ordered = [&](const QString &column) {
                return QStringLiteral(" ORDER BY %1%2").arg(column, descending ? u" DESC" : u"")
                    + limitClause(first, 0);
            };
            selects.push_back(compose(QStringLiteral("SELECT held.id FROM ({0}) found CROSS JOIN LATERAL (SELECT %1 AS "
                                                     "id FROM {1} WHERE {2}%2) held%3")
                                          .arg(key, ordered(key), ordered(QStringLiteral("held.id"))),
                { &found, &from, &condition }, ValueType::Null));
        } else {
            selects.push_back(compose(QStringLiteral("SELECT held.id FROM ({0}) found CROSS JOIN LATERAL (SELECT %1 AS "
                                                     "id FROM {1} WHERE {2} OFFSET 0) held%2")
                                          .arg(key, firstKeys(QStringLiteral("held.id"))),
                { &found, &from, &condition }, ValueType::Null));
        }
    }
    for (const Piece &found : plain) {
        std::vector<Piece> conditions { found };
        conditions.insert(conditions.end(), terms.begin(), terms.end());
        const Piece condition = join(conditions, QStringLiteral(" AND "));
        selects.push_back(compose(QStringLiteral("SELECT %1 AS id FROM {0} WHERE {1}%2").arg(key, firstKeys(key)),
            { &from, &condition }, ValueType::Null));
    }
    for (size_t i = 0; i < selects.size(); ++i)
        selects[i].sql = QStringLiteral("SELECT id FROM (%1) keyword%2").arg(selects[i].sql, QString::number(i));
    return join(selects, QStringLiteral(" UNION "));
}

std::vector<Renderer::KeyedLookup> Renderer::keyedLookups(
    const KeywordSearch &search, const ExpressionRules &rules, std::vector<Piece> &plain)
{
    // Each like's keys, or its condition on the view where none name its rows. On PostgreSQL the likes that look
    // for the keyword in the same rows (a bill's code, contact and address) look for it there at once: each select
    // of the view costs its planning, more than the likes' indexes or-ed cost to read.
    std::vector<KeyedLookup> lookups;
    for (const Node *found : search.likes) {
        m_keyedLikes = true;
        m_keyedLookup.reset();
        const Piece condition = like(*found, rules);
        m_keyedLikes = false;
        if (!m_keyedLookup) {
            plain.push_back(condition);
            continue;
        }
        const auto same = std::find_if(lookups.begin(), lookups.end(), [&](const KeyedLookup &lookup) {
            return lookup.holder.sql == m_keyedLookup->holder.sql && lookup.lookup == m_keyedLookup->lookup
                && lookup.values.sql.isEmpty();
        });
        if (m_dialect == SqlDialect::PostgreSQL && same != lookups.end()) {
            same->matched.push_back(m_keyedLookup->matched.front());
            same->candidates.insert(
                same->candidates.end(), m_keyedLookup->candidates.begin(), m_keyedLookup->candidates.end());
            same->exact.insert(same->exact.end(), m_keyedLookup->exact.begin(), m_keyedLookup->exact.end());
        } else
            lookups.push_back(*m_keyedLookup);
    }
    return lookups;
}

Piece Renderer::keysFound(const KeyedLookup &lookup)
{
    const Piece matched = lookupMatch(lookup);
    return compose(lookup.lookup, { &matched, &lookup.values }, ValueType::Null);
}

Piece Renderer::lookupMatch(const KeyedLookup &lookup)
{
    Piece matched = join(lookup.matched, QStringLiteral(" OR "));
    matched = compose(QStringLiteral("({0})"), { &matched }, ValueType::Boolean);
    // Each exact test holds only where its candidates do: the candidates or-ed and the exact tests or-ed find
    // the same rows, the one through the indexes and the other on the rows found.
    if (lookup.matched.size() > 1 && lookup.candidates.size() == lookup.matched.size()
        && lookup.exact.size() == lookup.matched.size()) {
        const Piece candidates = join(lookup.candidates, QStringLiteral(" OR "));
        const Piece exact = join(lookup.exact, QStringLiteral(" OR "));
        matched = compose(QStringLiteral("(({0}) AND ({1}))"), { &candidates, &exact }, ValueType::Boolean);
    }
    return matched;
}

std::optional<Renderer::KeptKeyword> Renderer::keptKeyword(
    const KeywordSearch &search, const Scope::Entry &view, const ExpressionRules &rules, bool newest)
{
    const RelationInfo &relation = *view.relation;
    if (m_access.readableRows(relation))
        return std::nullopt;
    const auto columnOf = [&](const Node &column) -> const ColumnInfo * {
        const ResolvedColumn resolved = resolveColumn(column, rules);
        return resolved.entry == &view ? resolved.info : nullptr;
    };
    std::vector<const Node *> terms;
    for (const Node *term : search.rest) {
        if (!alwaysTrue(*term))
            terms.push_back(term);
    }
    // The kept count whose condition the other terms are, each declared term met once, with no placeholder.
    const auto sameTerms = [&](const RelationInfo::KeptCount &kept) {
        const NodePtr declared
            = kept.condition.isEmpty() ? nullptr : Parser(kept.condition, QStringLiteral("kept count")).condition();
        std::vector<const Node *> wanted = andTerms(declared.get());
        std::erase_if(wanted, [](const Node *term) { return alwaysTrue(*term); });
        for (const Node *term : terms) {
            QVariantList values;
            const auto same = std::find_if(wanted.begin(), wanted.end(), [&](const Node *declaredTerm) {
                values.clear();
                return keptTerm(*term, *declaredTerm, columnOf, values) && values.isEmpty();
            });
            if (same == wanted.end())
                return false;
            wanted.erase(same);
        }
        return wanted.empty();
    };
    const auto kept = std::find_if(
        relation.keptCounts.begin(), relation.keptCounts.end(), [&](const RelationInfo::KeptCount &count) {
            return !(newest ? count.newestPerKey : count.perKey).isEmpty() && sameTerms(count);
        });
    if (kept == relation.keptCounts.end())
        return std::nullopt;
    const RelationInfo *keyTable = m_catalog.relation(kept->keyTable);
    if (!keyTable)
        return std::nullopt;
    // The likes whose keys name rows of the table that keeps the count, read from it; the others. SQLite reads the
    // newest rows only of those found by their own key: the lookup of the rows another column names nests deeper
    // than its parser takes under a first page's selects.
    KeptKeyword found { &*kept, keyTable, { {}, search.rest }, { {}, search.rest }, &relation };
    for (const Node *like : search.likes) {
        std::vector<Piece> plain;
        const std::vector<KeyedLookup> lookup = keyedLookups({ { like }, {} }, rules, plain);
        const std::optional<QString> column
            = lookup.size() == 1 ? keptKeyColumn(relation, *kept, *keyTable, lookup.front()) : std::nullopt;
        const bool held = column && (!newest || column->isEmpty() || m_dialect != SqlDialect::SQLite);
        (held ? found.held : found.others).likes.push_back(like);
    }
    if (found.held.likes.empty())
        return std::nullopt;
    return found;
}

std::optional<QString> Renderer::keptKeyColumn(const RelationInfo &relation, const RelationInfo::KeptCount &kept,
    const RelationInfo &keyTable, const KeyedLookup &lookup) const
{
    if (!lookup.values.sql.isEmpty())
        return std::nullopt;
    if (lookup.via == kept.column && lookup.table == keyTable.name)
        return QString();
    const ColumnInfo *via = relation.column(lookup.via);
    if (!via || !via->keyedOrigin)
        return std::nullopt;
    const ColumnInfo::Origin &origin = *via->keyedOrigin;
    if (origin.via != kept.column || origin.table != keyTable.name || origin.key != keyTable.keyColumn
        || !origin.throughTable.isEmpty() || !origin.values.isEmpty())
        return std::nullopt;
    return origin.column;
}

Piece Renderer::keptRowsFound(
    const KeptKeyword &keyword, const std::vector<KeyedLookup> &lookups, const QString &value, bool positive)
{
    const RelationInfo &keyTable = *keyword.keyTable;
    const QString select = QStringLiteral("SELECT looked.%1 AS k, %2 AS n FROM %3 looked WHERE ")
                               .arg(identifier(keyTable.keyColumn), value, identifier(keyTable.name));
    const QString some = positive ? QStringLiteral(" AND (%1) > 0").arg(value) : QString();
    // Each lookup's rows read as they are found; a row that several find is read once.
    std::vector<Piece> rows;
    for (const KeyedLookup &lookup : lookups) {
        const QString column = keptKeyColumn(*keyword.relation, *keyword.kept, keyTable, lookup).value_or(QString());
        Piece matched;
        if (column.isEmpty()) {
            matched = lookupMatch(lookup);
        } else {
            const Piece keys = keysFound(lookup);
            matched
                = compose(QStringLiteral("looked.%1 IN ({0})").arg(identifier(column)), { &keys }, ValueType::Boolean);
        }
        rows.push_back(compose(select + QStringLiteral("{0}") + some, { &matched }, ValueType::Null));
    }
    return join(rows, QStringLiteral(" UNION "));
}

std::optional<Piece> Renderer::newestKeywordKeys(const KeywordSearch &search, const Scope::Entry &view,
    const ExpressionRules &rules, const Piece &from, const QString &key, long long first)
{
    const std::optional<KeptKeyword> found = keptKeyword(search, view, rules, true);
    if (!found || first < 0)
        return std::nullopt;
    std::vector<Piece> plain;
    const std::vector<KeyedLookup> lookups = keyedLookups(found->held, rules, plain);
    const QString newest = found->kept->newestPerKey.arg(QStringLiteral("looked"));
    // The rows found whose newest rows of the view are the newest: each of the first `first` rows of the view belongs
    // to one of them, whose newest row is at least as new.
    Piece heads = keptRowsFound(*found, lookups, newest, true);
    heads.sql += QStringLiteral(" ORDER BY n DESC") + limitClause(first, 0);
    // The view's rows of each row found, by the view's column that names it.
    Piece named;
    named.sql = QStringLiteral("%1.%2 = found.k").arg(identifier(view.qualifier), identifier(found->kept->column));
    named.type = ValueType::Boolean;
    std::vector<Piece> conditions { named };
    for (const Node *term : search.rest) {
        const Piece condition = predicate(*term, rules);
        conditions.push_back(compose(QStringLiteral("({0})"), { &condition }, ValueType::Boolean));
    }
    const Piece condition = join(conditions, QStringLiteral(" AND "));
    Piece keys;
    if (m_dialect == SqlDialect::SQLite) {
        keys = compose(QStringLiteral("SELECT %1 AS id FROM ({0}) found CROSS JOIN {1} ON {2}").arg(key),
            { &heads, &from, &condition }, ValueType::Null);
    } else {
        keys = compose(QStringLiteral("SELECT held.id FROM ({0}) found CROSS JOIN LATERAL (SELECT %1 AS id FROM {1} "
                                      "WHERE {2} ORDER BY %1 DESC%2) held")
                           .arg(key, limitClause(first, 0)),
            { &heads, &from, &condition }, ValueType::Null);
    }
    keys.sql = QStringLiteral("SELECT id FROM (%1) newest").arg(keys.sql);
    if (!found->others.likes.empty()) {
        const Piece others = keywordKeys(found->others, rules, from, key, true, std::nullopt, first);
        keys = compose(QStringLiteral("{0} UNION {1}"), { &keys, &others }, ValueType::Null);
    }
    return keys;
}

std::optional<Piece> Renderer::keptKeywordCount(const KeywordSearch &search, const Scope::Entry &view,
    const ExpressionRules &rules, const Piece &from, const QString &key)
{
    const std::optional<KeptKeyword> keyword = keptKeyword(search, view, rules, false);
    if (!keyword)
        return std::nullopt;
    const RelationInfo::KeptCount *kept = keyword->kept;
    const KeywordSearch &held = keyword->held;
    const KeywordSearch &others = keyword->others;
    std::vector<Piece> plain;
    const std::vector<KeyedLookup> lookups = keyedLookups(held, rules, plain);
    const QString perKey = kept->perKey.arg(QStringLiteral("looked"));
    // The rows found are read once, each with what it keeps.
    const Piece matched = keptRowsFound(*keyword, lookups, perKey);
    Piece counted
        = compose(QStringLiteral("(SELECT COALESCE(sum(held.n), 0) FROM ({0}) held)"), { &matched }, ValueType::Null);
    if (!others.likes.empty()) {
        // The rows the other likes find, but for those the likes above found too: tested on each row as it is read,
        // where an index of the likes would read every row that a short or common text is held by.
        const SearchCandidates candidates = m_searchCandidates;
        m_searchCandidates = SearchCandidates::None;
        m_rowTests = true;
        std::vector<Piece> tests;
        for (const Node *like : held.likes)
            tests.push_back(predicate(*like, rules));
        m_rowTests = false;
        m_searchCandidates = candidates;
        const Piece test = join(tests, QStringLiteral(" OR "));
        const Piece rows = keywordKeys(others, rules, from, key, false, std::nullopt, -1, &test);
        // Where the likes above find no row, none is tested.
        const Piece all = keywordKeys(others, rules, from, key, false, std::nullopt, -1);
        return compose(QStringLiteral("SELECT kept.n + CASE WHEN kept.n = 0 THEN (SELECT count(*) FROM ({2}) other) "
                                      "ELSE (SELECT count(*) FROM ({1}) other) END FROM (SELECT {0} AS n) kept"),
            { &counted, &rows, &all }, ValueType::Null);
    }
    counted.sql.prepend(QStringLiteral("SELECT "));
    return counted;
}

Database::Plan Renderer::keywordPlan(const KeywordSearch &search) const
{
    // Each like's keys are read first and then the view's rows of each key, fenced (keywordKeys): a plan that is the
    // same whatever the keyword, which PostgreSQL plans for each run in more time than it takes to run (a view of a
    // dozen joins under each like) unless it keeps one plan for all keywords. A keyword of one or two characters is
    // looked for by postings whose plan depends on how common its grams are: planned for each keyword.
    const bool shortKeyword = std::any_of(search.likes.begin(), search.likes.end(),
        [](const Node *like) { return postingsAnswerExactly(like->children[1]->text); });
    return m_dialect == SqlDialect::PostgreSQL && !shortKeyword ? Database::Plan::Generic : Database::Plan::Chosen;
}

std::optional<std::pair<Piece, Piece>> Renderer::heldByEveryRow(
    const Scope::Entry &table, const Node *where, const ExpressionRules &rules)
{
    const RelationInfo &relation = *table.relation;
    const bool postings = m_dialect == SqlDialect::SQLite && !relation.postingsTable.isEmpty();
    const RelationInfo *rows = m_catalog.relation(relation.isView ? relation.rowsTable : relation.name);
    const RelationInfo *trigrams = rows ? m_catalog.relation(TextOrder::trigramCounts(rows->name)) : nullptr;
    if (!postings && !trigrams)
        return std::nullopt;
    const std::function<void(const Node &, std::vector<const Node *> &)> eitherOf
        = [&](const Node &node, std::vector<const Node *> &likes) {
              if (node.kind == NodeKind::Or) {
                  for (const NodePtr &child : node.children)
                      eitherOf(*child, likes);
              } else if (node.kind == NodeKind::Like) {
                  likes.push_back(&node);
              }
          };
    for (const Node *term : andTerms(where)) {
        std::vector<const Node *> likes;
        eitherOf(*term, likes);
        std::vector<Piece> tests;
        for (const Node *like : likes) {
            if (like->negated || like->children[0]->kind != NodeKind::Column)
                continue;
            const Piece pattern = value(*like->children[1], rules);
            const ResolvedColumn resolved = resolveColumn(*like->children[0], rules);
            if (!pattern.stringLiteral || resolved.entry != &table || !resolved.info->searched)
                continue;
            const QString text = pattern.bindings.value(0).toString();
            const QString contained = SqlFragmentFunctions::containedText(text);
            if (contained.isEmpty())
                continue;
            const std::optional<Piece> everyRow = keptCount(table, nullptr, rules);
            if (!everyRow)
                return std::nullopt;
            // "%x%" whose x, folded, is three characters: the rows whose column holds it are counted, read from one
            // row (before the postings of a gram, which count every row). On PostgreSQL x is folded there, as the
            // like folds it.
            const ColumnInfo *counted = trigrams ? rows->column(resolved.info->name) : nullptr;
            if (counted && counted->searched && (!relation.isView || resolved.info->tableColumn)
                && (m_dialect == SqlDialect::PostgreSQL || contained.toUcs4().size() == 3)) {
                Piece gram = stringLiteral(
                    m_dialect == SqlDialect::PostgreSQL ? SqlFragmentFunctions::containedLiteral(text) : contained);
                if (m_dialect == SqlDialect::PostgreSQL)
                    gram.sql = TextOrder::postgresLikeText(QStringLiteral("CAST(? AS text)"));
                Piece column = stringLiteral(counted->name);
                tests.push_back(compose(QStringLiteral("(SELECT sum(rowcount) FROM %1 WHERE colname = {0} AND gram = "
                                                       "{1}) = ({2})")
                                            .arg(identifier(trigrams->name)),
                    { &column, &gram, &*everyRow }, ValueType::Boolean));
                continue;
            }
            // "%x%" whose x is one gram: its postings are exactly the rows the like finds.
            const QStringList grams = SqlFragmentFunctions::patternGrams(text, searchedGrams);
            if (postings && grams == QStringList { contained }) {
                const QString posted
                    = identifier(TextOrder::searchPostings(table.relation->postingsTable, resolved.info->name));
                const Piece gram = stringLiteral(grams.front());
                tests.push_back(
                    compose(QStringLiteral("(SELECT count(*) FROM %1 WHERE gram = {0}) = ({1})").arg(posted),
                        { &gram, &*everyRow }, ValueType::Boolean));
            }
        }
        if (tests.empty())
            continue;
        const std::optional<Piece> counted = keptCount(table, where, rules, term);
        if (!counted)
            return std::nullopt;
        return std::pair(join(tests, QStringLiteral(" OR ")), *counted);
    }
    return std::nullopt;
}

Piece Renderer::heldByRow(const Node &where, const ExpressionRules &rules)
{
    // The likes tested on the row as written: the postings' candidates would be worked out row by row.
    const SearchCandidates candidates = m_searchCandidates;
    m_searchCandidates = SearchCandidates::None;
    m_rowTests = true;
    const Piece held = predicate(where, rules);
    m_rowTests = false;
    m_searchCandidates = candidates;
    return held;
}

Piece Renderer::walkedKeys(const Node &where, const ExpressionRules &rules, const Piece &from, const QString &key,
    bool descending, std::optional<int> after)
{
    const Piece held = heldByRow(where, rules);
    Piece bound;
    if (after) {
        bound.sql = QStringLiteral(" WHERE %1 %2 ?").arg(key, descending ? u"<" : u">");
        bound.bindings = { *after };
    }
    return compose(QStringLiteral("SELECT walked.id FROM (SELECT %1 AS id, ({1}) AS held FROM {0}{2} ORDER BY %1%2%3) "
                                  "walked WHERE walked.held")
                       .arg(key, descending ? QStringLiteral(" DESC") : QString(), limitClause(walkedRows, 0)),
        { &from, &held, &bound }, ValueType::Null);
}

bool Renderer::namesOnly(const Node &node, const ExpressionRules &rules, const Scope::Entry &table,
    bool ColumnInfo::*kind, const Node *skipped)
{
    if (&node == skipped)
        return true;
    if (node.select || node.kind == NodeKind::Star)
        return false;
    if (node.kind == NodeKind::Column) {
        const ResolvedColumn resolved = resolveColumn(node, rules);
        return resolved.entry == &table && resolved.info->*kind;
    }
    // A like on a column that holds another's value names that other column, one of the table's own (likeOfOrigin).
    if (kind == &ColumnInfo::tableColumn && node.kind == NodeKind::Like) {
        const std::optional<LikeOrigin> origin = likeOrigin(node, rules);
        if (origin && origin->entry == &table)
            return true;
    }
    return std::all_of(node.children.begin(), node.children.end(),
        [&](const NodePtr &child) { return namesOnly(*child, rules, table, kind, skipped); });
}

Piece Renderer::plainCondition(const Node &where, const ExpressionRules &rules, const DrivingSearch &search)
{
    m_searchCandidates = SearchCandidates::None;
    m_impliedLike = search.impliedLike;
    const Piece plain = predicate(where, rules);
    m_impliedLike = nullptr;
    m_searchCandidates = SearchCandidates::Driven;
    return plain;
}

std::optional<Piece> Renderer::postedRows(
    const Node &where, const ExpressionRules &rules, const Scope::Entry &table, const DrivingSearch &search)
{
    if (!search.impliedLike || m_access.readableRows(*table.relation)
        || !namesOnly(where, rules, table, &ColumnInfo::posted, search.impliedLike))
        return std::nullopt;
    const Piece plain = plainCondition(where, rules, search);
    return compose(
        QStringLiteral("FROM %1 %2 WHERE %2.gram = {0} AND ({1})").arg(search.postings, identifier(table.qualifier)),
        { &search.rarest, &plain }, ValueType::Null);
}

QString Renderer::searchOrder(const Scope::Entry &table, const Piece &order, const QString &key) const
{
    if (order.sql == key || order.sql == identifier(table.relation->keyColumn))
        return QStringLiteral("search.id");
    const ColumnInfo *named = table.relation->column(TextOrder::searchPostingsOrder());
    if (named && !named->sortKey.isEmpty()
        && order.sortKey == identifier(table.qualifier) + QLatin1Char('.') + identifier(named->sortKey))
        return QStringLiteral("search.sortkey,search.id");
    return QString();
}

Piece Renderer::drivenFrom(
    const DrivingSearch &search, const Piece &from, const QString &key, const Piece &condition) const
{
    // PostgreSQL plans a join by how many rows it guesses the like to find, which it cannot know of a pattern's
    // grams: it would join every posting of the gram and sort them. Its postings of a pattern they do not answer
    // exactly are read in their order, the pattern's other grams probed and then the row tested, each alone (it
    // makes no join of a sub-select's value), until the page is full.
    if (m_dialect == SqlDialect::PostgreSQL && !search.impliedLike) {
        Piece probes = postingsProbes(search.postings, search.grams, QStringLiteral("search.id"), true);
        return compose(QStringLiteral("(SELECT gram, id, sortkey FROM %1) search WHERE search.gram = {1} AND {3} AND "
                                      "COALESCE((SELECT TRUE FROM {0} WHERE %2 = search.id AND ({2})), FALSE)")
                           .arg(search.postings, key),
            { &from, &search.rarest, &condition, &probes }, ValueType::Null);
    }
    // CROSS JOIN: SQLite reads the postings first, in their order, and each row of the table they name after; the
    // pattern's other grams are probed before the row is read, as a probe costs less than a row. The postings show
    // no flags: a column the condition names unqualified is the table's.
    Piece driven = compose(QStringLiteral("(SELECT gram, id, sortkey FROM %1) search %3 {0} ON %2 = search.id "
                                          "WHERE search.gram = {1}")
                               .arg(search.postings, key, crossJoin()),
        { &from, &search.rarest }, ValueType::Null);
    if (search.grams.size() > 1) {
        const Piece probes = postingsProbes(search.postings, search.grams, QStringLiteral("search.id"));
        driven = compose(QStringLiteral("{0} AND {1}"), { &driven, &probes }, ValueType::Null);
    }
    return compose(QStringLiteral("{0} AND ({1})"), { &driven, &condition }, ValueType::Null);
}

// A join that SQLite reads in the order written (the postings first); PostgreSQL chooses the order itself.
QString Renderer::crossJoin() const
{
    return m_dialect == SqlDialect::SQLite ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN");
}

Piece Renderer::postingsProbes(const QString &postings, const QStringList &grams, const QString &key, bool alone) const
{
    const QString probe = alone ? QStringLiteral("COALESCE((SELECT TRUE FROM %1 WHERE gram = {0} AND id = %2), FALSE)")
                                : QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE gram = {0} AND id = %2)");
    std::vector<Piece> probes;
    for (const QString &gram : grams) {
        const Piece value = stringLiteral(gram);
        probes.push_back(compose(probe.arg(postings, key), { &value }, ValueType::Boolean));
    }
    Piece all = join(probes, QStringLiteral(" AND "));
    all.type = ValueType::Boolean;
    return all;
}

Piece Renderer::sharedPostings(const DrivingSearch &search) const
{
    const auto select = [&](int gram) {
        return QStringLiteral("SELECT id FROM %1 WHERE gram = {%2}").arg(search.postings).arg(gram);
    };
    // LIMIT: SQLite keeps the order of a sub-select that has one, and merges ordered parts instead of sorting them.
    const QString order = m_dialect == SqlDialect::SQLite ? QStringLiteral(" ORDER BY 1 LIMIT -1") : QString();
    if (search.grams.size() == 1)
        return compose(select(0) + order, { &search.rarest }, ValueType::Null);
    const Piece next = rarestGram(search.postings, search.grams, 1);
    return compose(
        select(0) + QStringLiteral(" INTERSECT ") + select(1) + order, { &search.rarest, &next }, ValueType::Null);
}

Piece Renderer::eitherSearch(
    const Piece &driven, const Piece &probed, const std::function<Piece(const Piece &, const Piece *, bool)> &statement)
{
    // The test is constant: SQLite answers it once, and only one of the selects reads rows.
    const Piece few = *m_fewCandidates;
    const Piece drivenKeys = statement(driven, &few, true);
    const Piece probedKeys = statement(probed, &few, false);
    return compose(QStringLiteral("SELECT * FROM ({0}) UNION ALL SELECT * FROM ({1})"), { &drivenKeys, &probedKeys },
        ValueType::Null);
}

namespace {
// Rows within a range at most this many are read through the range's index, each probing its postings.
constexpr int rangeRows = 2048;

// The terms of a condition's "and", through the "and"s within it.
void rangeTermsOf(const Node &node, std::vector<const Node *> &terms)
{
    if (node.kind != NodeKind::And) {
        terms.push_back(&node);
        return;
    }
    for (const NodePtr &child : node.children)
        rangeTermsOf(*child, terms);
}

// Whether a condition holds both a like and a comparison or range, the least a search within a range holds.
bool likeAndBound(const Node &node, bool &like, bool &bound)
{
    like = like || node.kind == NodeKind::Like;
    bound = bound || node.kind == NodeKind::Between || node.kind == NodeKind::Comparison;
    for (const NodePtr &child : node.children) {
        if (likeAndBound(*child, like, bound))
            return true;
    }
    return like && bound;
}

bool holdsSelect(const Node &node)
{
    return node.select || std::any_of(node.children.begin(), node.children.end(), [](const NodePtr &child) {
        return holdsSelect(*child);
    });
}
} // namespace

std::optional<Piece> Renderer::fewRowsInRange(
    const Scope::Entry &table, const Node *where, const ExpressionRules &rules, const Piece &source)
{
    if (m_dialect != SqlDialect::SQLite || !where)
        return std::nullopt;
    const RelationInfo *rows = table.relation->isView ? m_catalog.relation(table.relation->rowsTable) : table.relation;
    if (!rows)
        return std::nullopt;
    const std::function<bool(const Node &)> searches = [&](const Node &node) {
        if (node.kind == NodeKind::Like && !node.negated && node.children[0]->kind == NodeKind::Column
            && resolveColumn(*node.children[0], rules).info->searched)
            return true;
        return std::any_of(
            node.children.begin(), node.children.end(), [&](const NodePtr &child) { return searches(*child); });
    };
    // The table's column a comparison bounds, compared as it is or by its day.
    const auto bounded = [&](const Node &node) -> QString {
        const Node &subject = isDayText(node) ? *node.children[0] : node;
        if (subject.kind != NodeKind::Column)
            return {};
        const ResolvedColumn resolved = resolveColumn(subject, rules);
        return resolved.entry == &table && rows->column(resolved.info->name) ? resolved.info->name : QString();
    };
    static const QStringList comparisons { QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
        QStringLiteral(">"), QStringLiteral(">=") };
    std::vector<const Node *> terms;
    rangeTermsOf(*where, terms);
    QSet<QString> from;
    QSet<QString> to;
    QSet<QString> equal;
    std::vector<Piece> tested;
    bool searched = false;
    for (const Node *term : terms) {
        if (holdsSelect(*term))
            continue;
        if (searches(*term)) {
            searched = true;
            continue;
        }
        tested.push_back(predicate(*term, rules));
        if (term->kind == NodeKind::Between && !term->negated && isRowIndependent(*term->children[1])
            && isRowIndependent(*term->children[2])) {
            const QString column = bounded(*term->children[0]);
            from << column;
            to << column;
        } else if (term->kind == NodeKind::Comparison && comparisons.contains(term->text)) {
            for (const int side : { 0, 1 }) {
                const Node &subject = *term->children[side];
                const QString column = isRowIndependent(*term->children[1 - side]) ? bounded(subject) : QString();
                if (column.isEmpty())
                    continue;
                if (term->text == u"=" && !isDayText(subject))
                    equal << column;
                else if (term->text == u"=" || term->text.startsWith(u'>') == (side == 0))
                    from << column;
                if (term->text == u"=" ? isDayText(subject) : term->text.startsWith(u'<') == (side == 0))
                    to << column;
            }
        }
    }
    const QSet<QString> ranges = (from & to) - QSet<QString> { QString() };
    const auto indexed
        = [&](const QString &column) { return column == rows->keyColumn || rows->indexLeads.contains(column); };
    if (!searched || ranges.isEmpty()
        || (std::none_of(ranges.begin(), ranges.end(), indexed) && std::none_of(equal.begin(), equal.end(), indexed)))
        return std::nullopt;
    const Piece condition = join(tested, QStringLiteral(" AND "));
    return compose(
        QStringLiteral("(SELECT count(*) FROM (SELECT 1 FROM {0} WHERE {1} LIMIT %1) ranged) < %1").arg(rangeRows),
        { &source, &condition }, ValueType::Boolean);
}

Piece Renderer::probedCondition(const Node &where, const ExpressionRules &rules)
{
    const SearchCandidates candidates = m_searchCandidates;
    m_searchCandidates = SearchCandidates::Probed;
    const Piece probed = predicate(where, rules);
    m_searchCandidates = candidates;
    return probed;
}

std::optional<Piece> Renderer::rangeProbedCount(const FromClause &from, const Node *where, const Piece &counted)
{
    const RelationInfo *relation = m_catalog.relation(from.first.name);
    bool like = false;
    bool bound = false;
    if (m_dialect != SqlDialect::SQLite || !where || !from.joins.empty() || !relation || !relation->unionOf.isEmpty()
        || !likeAndBound(*where, like, bound))
        return std::nullopt;
    notePositiveLikes(where);
    Scope scope;
    m_slot = QStringLiteral("table expression");
    const Piece fromPiece = fromClause(from, scope);
    m_slot = QStringLiteral("condition");
    const ExpressionRules rules { &scope, true, false };
    const Scope::Entry &table = scope.entries.front();
    const std::optional<Piece> tableRows = rowsTableSource(table, { where }, rules);
    const Piece &source = tableRows ? *tableRows : fromPiece;
    const std::optional<Piece> few = fewRowsInRange(table, where, rules, source);
    if (!few)
        return std::nullopt;
    const Piece probed = probedCondition(*where, rules);
    // Selected, then counted: SQLite leaves out a view's lookups that nothing reads only when it selects rows.
    const Piece rows = compose(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM {0} WHERE {1} LIMIT -1) ranged"),
        { &source, &probed }, ValueType::Null);
    return compose(
        QStringLiteral("SELECT CASE WHEN {0} THEN ({1}) ELSE ({2}) END"), { &*few, &rows, &counted }, ValueType::Null);
}

Piece Renderer::inPredicate(const Node &node, const ExpressionRules &rules)
{
    Piece subject = operand(value(*node.children[0], rules));
    const QString keyword = node.negated ? QStringLiteral("NOT IN") : QStringLiteral("IN");
    if (node.kind == NodeKind::InSelect) {
        Piece inner = subSelect(*node.select, rules, true);
        Piece typed = inner;
        const ValueType common = unify({ &subject, &typed });
        // The sub-select's column meets the subject in their common number type as well.
        if (isNumber(common) && isNumber(inner.type) && inner.type != common)
            inner = subSelect(*node.select, rules, true, common);
        return compose(QStringLiteral("{0} %1 ({1})").arg(keyword), { &subject, &inner }, ValueType::Boolean, true);
    }
    std::vector<Piece> items;
    for (size_t i = 1; i < node.children.size(); ++i)
        items.push_back(operand(value(*node.children[i], rules)));
    std::vector<Piece *> all { &subject };
    for (Piece &item : items)
        all.push_back(&item);
    unify(all);
    const Piece list = join(items, QStringLiteral(", "));
    return compose(QStringLiteral("{0} %1 ({1})").arg(keyword), { &subject, &list }, ValueType::Boolean, true);
}

Piece Renderer::caseExpression(const Node &node, const ExpressionRules &rules)
{
    size_t index = 0;
    Piece subject;
    if (node.hasOperand)
        subject = operand(value(*node.children[index++], rules));
    const size_t pairsEnd = node.children.size() - (node.hasElse ? 1 : 0);
    std::vector<Piece> whens;
    std::vector<Piece> results;
    for (; index + 1 < pairsEnd; index += 2) {
        whens.push_back(
            node.hasOperand ? operand(value(*node.children[index], rules)) : predicate(*node.children[index], rules));
        results.push_back(operand(value(*node.children[index + 1], rules)));
    }
    if (node.hasElse)
        results.push_back(operand(value(*node.children.back(), rules)));
    if (node.hasOperand) {
        std::vector<Piece *> compared { &subject };
        for (Piece &when : whens)
            compared.push_back(&when);
        unify(compared);
    }
    std::vector<Piece *> resultPointers;
    for (Piece &result : results)
        resultPointers.push_back(&result);
    unify(resultPointers);
    ValueType type = ValueType::Null;
    for (const Piece &result : results) {
        if (result.type != ValueType::Null) {
            type = result.type;
            if (!result.stringLiteral && !result.numberLiteral)
                break;
        }
    }
    Piece text;
    text.sql = QStringLiteral("CASE");
    if (node.hasOperand)
        text = compose(QStringLiteral("{0} {1}"), { &text, &subject }, ValueType::Null);
    for (size_t i = 0; i < whens.size(); ++i)
        text = compose(QStringLiteral("{0} WHEN {1} THEN {2}"), { &text, &whens[i], &results[i] }, ValueType::Null);
    if (node.hasElse)
        text = compose(QStringLiteral("{0} ELSE {1}"), { &text, &results.back() }, ValueType::Null);
    text.sql += QStringLiteral(" END");
    text.type = type;
    text.scale = 0;
    for (const Piece &result : results) {
        if (result.type == ValueType::Numeric)
            text.scale = qMax(text.scale, result.scale);
    }
    return text;
}

Piece Renderer::function(const Node &node, const ExpressionRules &rules)
{
    const QString &name = node.text;
    const auto args = [&](size_t expected) {
        if (node.children.size() != expected)
            refuse(
                QStringLiteral("%1() takes %2 argument(s), not %3").arg(name).arg(expected).arg(node.children.size()));
        std::vector<Piece> pieces;
        for (const NodePtr &child : node.children)
            pieces.push_back(value(*child, rules));
        return pieces;
    };
    if (!node.qualifier.isEmpty()) {
        const std::optional<ColumnType> resultType = m_catalog.functionType(name);
        if (!resultType)
            refuse(QStringLiteral("unknown function \"dbo.%1\"").arg(name));
        if (node.distinct)
            refuse(QStringLiteral("\"distinct\" belongs to aggregates only"));
        std::vector<Piece> pieces;
        for (const NodePtr &child : node.children)
            pieces.push_back(value(*child, rules));
        Piece call = join(pieces, QStringLiteral(", "));
        call.sql = identifier(name) + QLatin1Char('(') + call.sql + QLatin1Char(')');
        call.type = valueType(*resultType);
        return call;
    }
    if (name == u"count" || name == u"sum" || name == u"avg" || name == u"min" || name == u"max")
        return aggregate(node, rules);
    if (node.distinct)
        refuse(QStringLiteral("\"distinct\" belongs to aggregates only"));
    if (!node.children.empty() && node.children.front()->kind == NodeKind::Star)
        refuse(QStringLiteral("\"*\" stands only in count(*)"));

    if (name == u"getdate") {
        args(0);
        return now();
    }
    if (name == u"isnull") {
        std::vector<Piece> pieces = args(2);
        const ValueType unified = unify({ &pieces[0], &pieces[1] });
        ValueType type = pieces[0].type == ValueType::Null ? pieces[1].type : pieces[0].type;
        if (isNumber(unified))
            type = unified;
        if (type == ValueType::Null && m_dialect == SqlDialect::PostgreSQL) {
            pieces[0] = textArgument(pieces[0]);
            pieces[1] = textArgument(pieces[1]);
        }
        return compose(QStringLiteral("coalesce({0}, {1})"), { &pieces[0], &pieces[1] }, type);
    }
    if (name == u"charindex") {
        std::vector<Piece> pieces = args(2);
        requireText(pieces[0], name);
        requireText(pieces[1], name);
        const Piece needle = textArgument(pieces[0]);
        const Piece haystack = textArgument(pieces[1]);
        return compose(
            m_dialect == SqlDialect::SQLite ? QStringLiteral("instr({0}, {1})") : QStringLiteral("strpos({0}, {1})"),
            { &haystack, &needle }, ValueType::Integer);
    }
    if (name == u"year" || name == u"month" || name == u"day") {
        std::vector<Piece> pieces = args(1);
        requireDateLike(pieces[0], name);
        if (name == u"year")
            return datePart(pieces[0], 1, 4);
        return datePart(pieces[0], name == u"month" ? 6 : 9, 2);
    }
    if (name == u"len") {
        std::vector<Piece> pieces = args(1);
        // SQL Server's len() does not count trailing spaces.
        const Piece text = textArgument(pieces[0]);
        return compose(QStringLiteral("length(rtrim({0}))"), { &text }, ValueType::Integer);
    }
    if (name == u"substring") {
        std::vector<Piece> pieces = args(3);
        requireText(pieces[0], name);
        requireNumber(pieces[1], name);
        requireNumber(pieces[2], name);
        const Piece text = textArgument(pieces[0]);
        const Piece start = converted(pieces[1], ValueType::Integer);
        const Piece length = converted(pieces[2], ValueType::Integer);
        return compose(QStringLiteral("substr({0}, {1}, {2})"), { &text, &start, &length }, ValueType::Text);
    }
    if (name == u"left" || name == u"right") {
        std::vector<Piece> pieces = args(2);
        requireText(pieces[0], name);
        requireNumber(pieces[1], name);
        const Piece text = textArgument(pieces[0]);
        const Piece count = operand(converted(pieces[1], ValueType::Integer));
        if (name == u"left")
            return compose(QStringLiteral("substr({0}, 1, {1})"), { &text, &count }, ValueType::Text);
        if (m_dialect == SqlDialect::PostgreSQL)
            return compose(QStringLiteral("right({0}, {1})"), { &text, &count }, ValueType::Text);
        return compose(
            QStringLiteral("CASE WHEN {1} > 0 THEN substr({0}, -{1}) ELSE '' END"), { &text, &count }, ValueType::Text);
    }
    if (name == u"ltrim" || name == u"rtrim" || name == u"upper" || name == u"lower") {
        std::vector<Piece> pieces = args(1);
        requireText(pieces[0], name);
        const Piece text = textArgument(pieces[0]);
        return compose(name + QStringLiteral("({0})"), { &text }, ValueType::Text);
    }
    if (name == u"abs") {
        std::vector<Piece> pieces = args(1);
        requireNumber(pieces[0], name);
        return compose(QStringLiteral("abs({0})"), { &pieces[0] }, pieces[0].type);
    }
    if (name == u"round") {
        std::vector<Piece> pieces = args(2);
        requireNumber(pieces[0], name);
        requireNumber(pieces[1], name);
        const Piece places = converted(pieces[1], ValueType::Integer);
        if (pieces[0].type == ValueType::Integer || m_dialect == SqlDialect::PostgreSQL) {
            // PostgreSQL rounds to a number of places only on numeric.
            return compose(m_dialect == SqlDialect::SQLite ? QStringLiteral("round({0}, {1})")
                                                           : QStringLiteral("round(CAST({0} AS numeric), {1})"),
                { &pieces[0], &places },
                pieces[0].type == ValueType::Integer ? ValueType::Integer : ValueType::Numeric);
        }
        // SQL Server's round keeps the value's type; a double is rounded as an exact value.
        const Piece exact = converted(pieces[0], ValueType::Numeric);
        return compose(QStringLiteral("money_round({0}, {1})"), { &exact, &places }, ValueType::Numeric);
    }
    refuse(QStringLiteral("unknown function \"%1\"").arg(name));
}

Piece Renderer::aggregate(const Node &node, const ExpressionRules &rules)
{
    const QString &name = node.text;
    if (!rules.aggregates)
        refuse(QStringLiteral("%1() belongs in a field list").arg(name));
    if (node.children.size() != 1)
        refuse(QStringLiteral("%1() takes one argument").arg(name));
    const Node &argument = *node.children.front();
    if (argument.kind == NodeKind::Star) {
        if (name != u"count" || node.distinct)
            refuse(QStringLiteral("\"*\" stands only in count(*)"));
        Piece piece;
        piece.sql = QStringLiteral("count(*)");
        piece.type = ValueType::Integer;
        return piece;
    }
    // Aggregates do not nest.
    const ExpressionRules inner { rules.scope, false, false };
    Piece piece = value(argument, inner);
    if ((name == u"sum" || name == u"avg") && !isNumber(piece.type) && piece.type != ValueType::Null)
        refuse(QStringLiteral("%1() needs a number, not %2").arg(name, typeLabel(piece.type)));
    if (piece.stringLiteral)
        piece = textArgument(piece);
    const QString distinct = node.distinct ? QStringLiteral("DISTINCT ") : QString();
    if (name == u"avg" && piece.type != ValueType::Float) {
        // The average of exact values or integers is exact, rounded to four decimals as Money rounds.
        piece = converted(piece, ValueType::Numeric);
        Piece average = m_dialect == SqlDialect::SQLite
            ? compose(QStringLiteral("money_avg(%1{0})").arg(distinct), { &piece }, ValueType::Numeric)
            : compose(QStringLiteral("round(avg(%1{0}), %2)").arg(distinct).arg(Money::decimals), { &piece },
                ValueType::Numeric);
        average.scale = Money::decimals;
        return average;
    }
    return compose(QStringLiteral("%1(%2{0})").arg(name, distinct), { &piece },
        name == u"count" ? ValueType::Integer : piece.type);
}

Piece Renderer::convert(const Node &node, const ExpressionRules &rules)
{
    Piece source = value(*node.children[0], rules);
    int style = -1;
    if (node.children.size() > 1) {
        const Node &styleNode = *node.children[1];
        bool ok = false;
        style = styleNode.text.toInt(&ok);
        if (styleNode.kind != NodeKind::Number || !ok)
            refuse(QStringLiteral("the style of convert() is a number"));
        if (style != 20 && style != 23 && style != 108 && style != 120)
            refuse(QStringLiteral("convert() style %1 is not supported (20, 23, 108, 120 are)").arg(style));
    }
    const TypeSpec &target = node.type;
    switch (target.base) {
    case TypeSpec::Base::Text: {
        Piece text;
        int resultLength = -1;
        // A date style on a text column is taken as meant for the date the text holds.
        if (isDate(source.type) || (source.type == ValueType::Text && !source.stringLiteral && style >= 0)) {
            // Stored as "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss": the styles are slices of that text.
            const bool hasTime = source.type != ValueType::Date;
            const Piece date = operand(source);
            switch (style) {
            case 23:
                text = compose(QStringLiteral("substr({0}, 1, 10)"), { &date }, ValueType::Text);
                resultLength = 10;
                break;
            case 108:
                text = compose(hasTime ? QStringLiteral("substr({0}, 12, 8)")
                                       : QStringLiteral("substr({0} || ' 00:00:00', 12, 8)"),
                    { &date }, ValueType::Text);
                resultLength = 8;
                break;
            default:
                text = compose(hasTime ? QStringLiteral("substr({0}, 1, 19)") : QStringLiteral("{0} || ' 00:00:00'"),
                    { &date }, ValueType::Text, !hasTime);
                resultLength = 19;
                break;
            }
        } else {
            // As in SQL Server, a style means nothing to a text or a number.
            if (source.type == ValueType::Blob)
                refuse(QStringLiteral("binary data cannot be converted to text"));
            text = textArgument(source);
            text.type = ValueType::Text;
            text.stringLiteral = false;
        }
        // SQL Server cuts to the declared length, 30 when none is given.
        const int length = target.length < 0 ? 30 : target.length;
        if (length > 0 && (resultLength < 0 || length < resultLength)) {
            const Piece whole = text;
            text = compose(QStringLiteral("substr({0}, 1, %1)").arg(length), { &whole }, ValueType::Text);
        }
        text.type = ValueType::Text;
        return text;
    }
    case TypeSpec::Base::Date:
    case TypeSpec::Base::DateTime: {
        requireDateLike(source, node.text);
        const bool dateOnly = target.base == TypeSpec::Base::Date;
        const Piece text = textArgument(source);
        if (m_dialect == SqlDialect::SQLite)
            return compose(dateOnly ? QStringLiteral("date({0})") : QStringLiteral("datetime({0})"), { &text },
                dateOnly ? ValueType::Date : ValueType::DateTime);
        return compose(dateOnly
                ? QStringLiteral("to_char(CAST(NULLIF({0}, '') AS timestamp), 'YYYY-MM-DD')")
                : QStringLiteral("to_char(CAST(NULLIF({0}, '') AS timestamp), 'YYYY-MM-DD HH24:MI:SS')"),
            { &text }, dateOnly ? ValueType::Date : ValueType::DateTime);
    }
    case TypeSpec::Base::Integer: {
        if (isDate(source.type))
            refuse(QStringLiteral("a date cannot be converted to a number"));
        if (source.type == ValueType::Numeric)
            return converted(source, ValueType::Integer);
        if (m_dialect == SqlDialect::SQLite)
            return compose(QStringLiteral("CAST({0} AS INTEGER)"), { &source }, ValueType::Integer);
        // SQL Server truncates a fraction when converting to int; PostgreSQL would round.
        if (source.type == ValueType::Float)
            return compose(QStringLiteral("CAST(trunc({0}) AS integer)"), { &source }, ValueType::Integer);
        const Piece text = source.stringLiteral ? textArgument(source) : source;
        return compose(QStringLiteral("CAST({0} AS integer)"), { &text }, ValueType::Integer);
    }
    case TypeSpec::Base::Decimal: {
        if (isDate(source.type))
            refuse(QStringLiteral("a date cannot be converted to a number"));
        if (target.scale > Money::decimals)
            refuse(QStringLiteral("%1() keeps at most %2 decimals of an amount, not %3")
                       .arg(node.text)
                       .arg(Money::decimals)
                       .arg(target.scale));
        Piece exact;
        if (m_dialect == SqlDialect::SQLite) {
            exact = converted(source, ValueType::Numeric);
            if (exact.type == ValueType::Numeric && target.scale < exact.scale)
                exact
                    = compose(QStringLiteral("money_round({0}, %1)").arg(target.scale), { &exact }, ValueType::Numeric);
        } else {
            const Piece text = source.stringLiteral ? textArgument(source) : source;
            exact = compose(QStringLiteral("CAST({0} AS numeric(%1, %2))").arg(target.precision).arg(target.scale),
                { &text }, ValueType::Numeric);
        }
        exact.type = ValueType::Numeric;
        exact.scale = target.scale;
        exact.numberLiteral = false;
        return exact;
    }
    case TypeSpec::Base::Float: {
        if (isDate(source.type))
            refuse(QStringLiteral("a date cannot be converted to a number"));
        if (m_dialect == SqlDialect::SQLite && source.type == ValueType::Numeric)
            return converted(source, ValueType::Float);
        const Piece text = source.stringLiteral ? textArgument(source) : source;
        return compose(
            QStringLiteral("CAST({0} AS %1)").arg(sqlType("REAL", "double precision")), { &text }, ValueType::Float);
    }
    }
    refuse(QStringLiteral("unsupported conversion"));
}

Piece Renderer::dateFunction(const Node &node, const ExpressionRules &rules)
{
    DateUnit unit;
    if (!dateUnit(node.unit, &unit))
        refuse(
            QStringLiteral("%1() date part \"%2\" is not supported (day, month, year are)").arg(node.text, node.unit));
    if (node.text == u"datediff") {
        const Piece start = value(*node.children[0], rules);
        const Piece end = value(*node.children[1], rules);
        requireDateLike(start, node.text);
        requireDateLike(end, node.text);
        // SQL Server counts the boundaries crossed: days, or month or year numbers apart.
        if (unit == DateUnit::Day) {
            const Piece a = textArgument(start);
            const Piece b = textArgument(end);
            if (m_dialect == SqlDialect::SQLite)
                return compose(QStringLiteral("CAST(julianday(date({1})) - julianday(date({0})) AS INTEGER)"),
                    { &a, &b }, ValueType::Integer);
            return compose(QStringLiteral("(CAST(NULLIF({1}, '') AS date) - CAST(NULLIF({0}, '') AS date))"),
                { &a, &b }, ValueType::Integer);
        }
        const Piece startYear = datePart(start, 1, 4);
        const Piece endYear = datePart(end, 1, 4);
        if (unit == DateUnit::Year)
            return compose(QStringLiteral("({1} - {0})"), { &startYear, &endYear }, ValueType::Integer);
        const Piece startMonth = datePart(start, 6, 2);
        const Piece endMonth = datePart(end, 6, 2);
        return compose(QStringLiteral("(({2} * 12 + {3}) - ({0} * 12 + {1}))"),
            { &startYear, &startMonth, &endYear, &endMonth }, ValueType::Integer);
    }
    const Piece amount = value(*node.children[0], rules);
    const Piece date = value(*node.children[1], rules);
    requireNumber(amount, node.text);
    requireDateLike(date, node.text);
    const ValueType resultType = isDate(date.type) ? date.type : ValueType::DateTime;
    const QString unitName = unit == DateUnit::Day
        ? QStringLiteral("day")
        : (unit == DateUnit::Month ? QStringLiteral("month") : QStringLiteral("year"));
    return addInterval(date, amount, unitName, resultType);
}

// ---- dialect pieces ----

Piece Renderer::now() const
{
    // The server's local time as stored text, as getdate() gave it; a time a test server set is bound as text.
    Piece piece;
    if (const std::optional<QDateTime> set = DatabaseClock::setTime()) {
        piece.sql = m_dialect == SqlDialect::SQLite ? QStringLiteral("?") : QStringLiteral("CAST(? AS text)");
        piece.bindings << set->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        piece.type = ValueType::DateTime;
        return piece;
    }
    piece.sql = m_dialect == SqlDialect::SQLite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')")
                                                : QStringLiteral("to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')");
    piece.type = ValueType::DateTime;
    return piece;
}

Piece Renderer::addInterval(const Piece &dateIn, const Piece &amountIn, const QString &unit, ValueType resultType) const
{
    const Piece date = textArgument(dateIn);
    // SQLite's date modifiers take a count as a double; an exact count is given to them as one.
    const Piece amount = operand(converted(amountIn, ValueType::Float));
    const bool withTime = resultType != ValueType::Date;
    if (m_dialect == SqlDialect::PostgreSQL) {
        // PostgreSQL's interval arithmetic already clamps 31 January + 1 month and 29 February + 1 year
        // to the end of the month, as SQL Server's dateadd does.
        const QString format = withTime ? QStringLiteral("YYYY-MM-DD HH24:MI:SS") : QStringLiteral("YYYY-MM-DD");
        return compose(QStringLiteral("to_char(CAST(NULLIF({0}, '') AS timestamp) + ({1}) * interval '1 %1', '%2')")
                           .arg(unit, format),
            { &date, &amount }, resultType);
    }
    if (unit == u"day") {
        return compose(withTime ? QStringLiteral("datetime({0}, ({1}) || ' days')")
                                : QStringLiteral("date({0}, ({1}) || ' days')"),
            { &date, &amount }, resultType);
    }
    // SQLite rolls 31 January + 1 month over into March; go to the first of the target month and add
    // the original day, capped at that month's last day.
    // SQLite's "||" binds tighter than arithmetic: the month count is always parenthesised.
    const Piece months
        = unit == u"year" ? compose(QStringLiteral("{0} * 12"), { &amount }, ValueType::Integer) : amount;
    Piece result = compose(
        QStringLiteral("date({0}, 'start of month', ({1}) || ' months', (min(CAST(strftime('%d', {0}) AS INTEGER), "
                       "CAST(strftime('%d', {0}, 'start of month', ({1} + 1) || ' months', '-1 day') AS INTEGER)) - 1) "
                       "|| ' days')"),
        { &date, &months }, resultType);
    if (withTime)
        result = compose(QStringLiteral("{0} || ' ' || time({1})"), { &result, &date }, resultType, true);
    return result;
}

Piece Renderer::datePart(const Piece &dateIn, int start, int length) const
{
    const Piece date = textArgument(dateIn);
    return compose(DateParts::number(QStringLiteral("{0}"), start, length, sqlType("INTEGER", "integer")), { &date },
        ValueType::Integer);
}

Piece Renderer::textArgument(Piece piece) const
{
    // PostgreSQL cannot infer the type of a bare "?" inside a function, and does not turn numbers
    // into text by itself; SQLite converts as needed, but for the units of exact values, which are
    // written with their decimals as SQL Server wrote a decimal ("12.5000").
    if (m_dialect == SqlDialect::SQLite) {
        if (piece.type != ValueType::Numeric)
            return piece;
        return compose(QStringLiteral("money_text({0}, %1)").arg(piece.scale), { &piece }, ValueType::Text);
    }
    if (piece.stringLiteral || piece.type == ValueType::Null || isNumber(piece.type)) {
        const bool wasString = piece.stringLiteral;
        piece.sql = QStringLiteral("CAST(%1 AS text)").arg(piece.sql);
        piece.stringLiteral = false;
        piece.numberLiteral = false;
        piece.compound = false;
        if (!wasString)
            piece.type = ValueType::Text;
    }
    return piece;
}

ValueType Renderer::unify(const std::vector<Piece *> &pieces) const
{
    // Values compared with each other take the type of the first one that is not a literal, as
    // SQL Server converted literals to the column's type. Numbers compared with texts become text
    // constants (digits only, never a client's string); strings compared with numbers become numbers.
    const Piece *typed = nullptr;
    for (const Piece *piece : pieces) {
        if (!piece->stringLiteral && !piece->numberLiteral && piece->type != ValueType::Null) {
            typed = piece;
            break;
        }
    }
    ValueType dominant = typed ? typed->type : ValueType::Null;
    bool literalNumberDominant = false;
    if (!typed) {
        for (const Piece *piece : pieces) {
            if (piece->numberLiteral) {
                dominant = piece->type;
                literalNumberDominant = true;
                break;
            }
        }
    }
    // Numbers meet in the widest of their types: an integer compared with an amount counts in its units.
    if (isNumber(dominant)) {
        for (const Piece *piece : pieces) {
            if (!piece->stringLiteral && isNumber(piece->type))
                dominant = widerNumber(dominant, piece->type);
        }
    }
    for (Piece *piece : pieces) {
        if (piece->numberLiteral && typed && isTextual(dominant)) {
            piece->sql = QLatin1Char('\'') + piece->literal + QLatin1Char('\'');
            piece->type = ValueType::Text;
            piece->numberLiteral = false;
        } else if (piece->stringLiteral) {
            if (dominant == ValueType::Numeric) {
                *piece = boundAmount(*piece);
            } else if (isNumber(dominant)) {
                if (m_dialect == SqlDialect::SQLite)
                    piece->sql = QStringLiteral("CAST(? AS NUMERIC)");
                else if (literalNumberDominant)
                    piece->sql = QStringLiteral("?");
                piece->type = dominant;
                piece->stringLiteral = false;
            } else if (!typed && m_dialect == SqlDialect::PostgreSQL) {
                *piece = textArgument(*piece);
            }
        } else if (piece->type == ValueType::Null && !typed && m_dialect == SqlDialect::PostgreSQL
            && !literalNumberDominant && pieces.size() > 1) {
            *piece = textArgument(*piece);
        } else if ((isNumber(dominant) && isNumber(piece->type))
            || (dominant == ValueType::Numeric && piece->type == ValueType::Text)
            || (isTextual(dominant) && piece->type == ValueType::Numeric)) {
            *piece = converted(*piece, isTextual(dominant) ? ValueType::Text : dominant);
        }
    }
    return dominant;
}

void Renderer::requireNumber(const Piece &piece, const QString &where) const
{
    if (!isNumber(piece.type) && piece.type != ValueType::Null)
        refuse(QStringLiteral("%1 needs a number, not %2").arg(where, typeLabel(piece.type)));
}

void Renderer::requireDateLike(const Piece &piece, const QString &where) const
{
    if (!isTextual(piece.type) && piece.type != ValueType::Null)
        refuse(QStringLiteral("%1 needs a date, not %2").arg(where, typeLabel(piece.type)));
}

void Renderer::requireText(const Piece &piece, const QString &where) const
{
    if (piece.type == ValueType::Boolean || piece.type == ValueType::Blob)
        refuse(QStringLiteral("%1 needs a text, not %2").arg(where, typeLabel(piece.type)));
}

} // namespace SqlFragment
