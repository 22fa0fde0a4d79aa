#include "SqlFragmentTranslator.h"

#include "SqlFragmentRenderer.h"
#include "SqlFragmentSyntax.h"

using namespace SqlFragment;

namespace {
void checkLength(const QString &fragment, int limit, const char *slot)
{
    if (fragment.size() > limit) {
        throw FragmentRefused(QStringLiteral("%1: %2 characters, more than the %3 allowed")
                                  .arg(QLatin1String(slot))
                                  .arg(fragment.size())
                                  .arg(limit));
    }
}

bool isBlank(const QString &fragment)
{
    return fragment.trimmed().isEmpty();
}

NodePtr parseCondition(const QString &condition)
{
    if (isBlank(condition))
        return nullptr;
    return Parser(condition, QStringLiteral("condition")).condition();
}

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
    if (!scope)
        return where;
    auto column = std::make_unique<Node>(NodeKind::Column);
    column->text = scope->column.toLower();
    auto value = std::make_unique<Node>(NodeKind::Number);
    value->text = QString::number(scope->value);
    auto equals = std::make_unique<Node>(NodeKind::Comparison);
    equals->text = QStringLiteral("=");
    equals->depth = 2;
    equals->children.push_back(std::move(column));
    equals->children.push_back(std::move(value));
    NodePtr both;
    if (where->kind == NodeKind::And) {
        both = std::move(where);
    } else {
        both = std::make_unique<Node>(NodeKind::And);
        both->children.push_back(std::move(where));
    }
    both->children.push_back(std::move(equals));
    both->depth = 0;
    for (const NodePtr &child : both->children)
        both->depth = std::max(both->depth, child->depth + 1);
    return both;
}
} // namespace

SqlFragmentTranslator::SqlFragmentTranslator(const SchemaCatalog &catalog, SqlDialect dialect, Caller caller)
    : m_catalog(catalog), m_dialect(dialect), m_caller(std::move(caller))
{
}

RenderedSql SqlFragmentTranslator::select(const QString &tableExpression, const QString &fieldList,
    const QString &condition, const QString &orderBy, int limit, int offset) const
{
    checkLength(tableExpression, FragmentLimits::tableExpression, "table expression");
    checkLength(fieldList, FragmentLimits::fieldList, "field list");
    checkLength(condition, FragmentLimits::queryCondition, "condition");
    checkLength(orderBy, FragmentLimits::orderBy, "order by");
    const FromClause from = Parser(tableExpression, QStringLiteral("table expression")).tableExpression();
    const SelectList list = Parser(fieldList, QStringLiteral("field list")).fieldList();
    const NodePtr where = parseCondition(condition);
    const std::vector<OrderItem> order = Parser(orderBy, QStringLiteral("order by")).orderBy();
    return Renderer(m_catalog, m_dialect, m_caller).select(from, list, where.get(), order, limit, offset);
}

RenderedSql SqlFragmentTranslator::count(const QString &tableExpression, const QString &condition) const
{
    checkLength(tableExpression, FragmentLimits::tableExpression, "table expression");
    checkLength(condition, FragmentLimits::queryCondition, "condition");
    const FromClause from = Parser(tableExpression, QStringLiteral("table expression")).tableExpression();
    const NodePtr where = parseCondition(condition);
    return Renderer(m_catalog, m_dialect, m_caller).count(from, where.get());
}

RenderedSql SqlFragmentTranslator::exists(const QString &table, const QString &condition, int maxConditionLength) const
{
    checkLength(table, FragmentLimits::tableName, "table");
    checkLength(condition, maxConditionLength, "condition");
    FromClause from;
    from.first = Parser(table, QStringLiteral("table")).tableName();
    const NodePtr where = parseCondition(condition);
    return Renderer(m_catalog, m_dialect, m_caller).exists(from, where.get());
}

RenderedSql SqlFragmentTranslator::insert(const QString &table, const QString &fieldList, const QString &valueList,
    const QVariantList &trailingValues, int maxValueListLength) const
{
    checkLength(table, FragmentLimits::tableName, "table");
    checkLength(fieldList, FragmentLimits::insertFieldList, "field list");
    checkLength(valueList, maxValueListLength, "value list");
    const TableRef target = Parser(table, QStringLiteral("table")).tableName();
    const std::vector<ColumnName> columns = Parser(fieldList, QStringLiteral("field list")).columnList();
    const std::vector<NodePtr> values = Parser(valueList, QStringLiteral("value list")).valueList();
    return Renderer(m_catalog, m_dialect, m_caller).insert(target, columns, values, trailingValues);
}

RenderedSql SqlFragmentTranslator::update(const QString &table, const QString &setList, const QString &condition,
    const std::optional<RowScope> &scope, int maxSetListLength) const
{
    checkLength(table, FragmentLimits::tableName, "table");
    checkLength(setList, maxSetListLength, "set list");
    checkLength(condition, FragmentLimits::updateCondition, "condition");
    const TableRef target = Parser(table, QStringLiteral("table")).tableName();
    const std::vector<Assignment> assignments = Parser(setList, QStringLiteral("set list")).setList();
    const NodePtr where = scoped(parseRequiredCondition(condition), scope);
    return Renderer(m_catalog, m_dialect, m_caller).update(target, assignments, *where);
}

RenderedSql SqlFragmentTranslator::remove(
    const QString &table, const QString &condition, const std::optional<RowScope> &scope) const
{
    checkLength(table, FragmentLimits::tableName, "table");
    checkLength(condition, FragmentLimits::deleteCondition, "condition");
    const TableRef target = Parser(table, QStringLiteral("table")).tableName();
    const NodePtr where = scoped(parseRequiredCondition(condition), scope);
    return Renderer(m_catalog, m_dialect, m_caller).remove(target, *where);
}

RenderedSql SqlFragmentTranslator::condition(
    const QString &serverTableExpression, const QString &condition, int maxConditionLength) const
{
    checkLength(condition, maxConditionLength, "condition");
    const FromClause from = Parser(serverTableExpression, QStringLiteral("table expression")).tableExpression();
    const NodePtr where = parseCondition(condition);
    if (!where)
        return {};
    return Renderer(m_catalog, m_dialect, m_caller).condition(from, *where);
}
