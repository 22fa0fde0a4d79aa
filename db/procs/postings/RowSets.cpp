/*
 * Builds INSERT and UPDATE statements of many rows and runs them with bound values. Both insert
 * and update leave the cutting to inStatements, which flattens each run of rows into one list of
 * bindings, while valueRows writes the matching placeholders. No rows means no statement, so
 * callers may pass an empty list.
 */
#include "RowSets.h"

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace RowSets {

namespace {
// SQLite's smallest limit of bound values; PostgreSQL takes 65,535, of which a statement of 256 rows uses a part.
constexpr int maxBoundValues = 999;
constexpr int maxPostgresBoundValues = 8191;
constexpr std::size_t maxStatementRows = 256;

// The rows in statements of a power of two rows each: `run(count, bindings)` for each, in order.
void inStatements(Database &db, const std::vector<QVariantList> &rows, int width,
    const std::function<void(std::size_t count, const QVariantList &bindings)> &run)
{
    const int values = db.dialect() == SqlDialect::PostgreSQL ? maxPostgresBoundValues : maxBoundValues;
    // Width 23 on SQLite gives 999 / 23 = 43 rows at most, so 100 rows go out as 32, 32, 32 and 4.
    // The lower bound of 1 keeps the loop moving when a single row is wider than the limit.
    const std::size_t most = std::clamp(std::size_t(values / std::max(width, 1)), std::size_t(1), maxStatementRows);
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t count = 1;
        while (count * 2 <= std::min(most, rows.size() - first))
            count *= 2;
        QVariantList bindings;
        bindings.reserve(qsizetype(count) * width);
        for (std::size_t i = first; i < first + count; ++i)
            bindings += rows[i];
        run(count, bindings);
        first += count;
    }
}
} // namespace

QString valueRows(std::size_t count, const QStringList &marks)
{
    const QString row = u'(' + marks.join(u", "_s) + u')';
    QStringList rows;
    rows.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        rows << row;
    return rows.join(u", "_s);
}

void insert(Database &db, const QString &table, const QStringList &columns, const std::vector<QVariantList> &rows,
    const QString &tail)
{
    const QStringList marks(columns.size(), u"?"_s);
    inStatements(db, rows, int(columns.size()), [&](std::size_t count, const QVariantList &bindings) {
        db.exec(u"INSERT INTO %1 (%2) VALUES %3%4"_s.arg(table, columns.join(u", "_s), valueRows(count, marks), tail),
            bindings);
    });
}

void update(Database &db, const QString &table, const QList<Column> &keys, const QList<Column> &columns,
    const std::vector<QVariantList> &rows)
{
    // Names run keys first, then columns, the order in which each row holds its values. Values
    // bound inside the VALUES list do not take the type of the table's column, so every use of v
    // casts them.
    QStringList names;
    QStringList matches;
    QStringList sets;
    for (const Column &key : keys) {
        names << key.name;
        matches << u"%1.%2 = CAST(v.%2 AS %3)"_s.arg(table, key.name, key.type);
    }
    for (const Column &column : columns) {
        names << column.name;
        sets << u"%1 = CAST(v.%1 AS %2)"_s.arg(column.name, column.type);
    }
    const QStringList marks(names.size(), u"?"_s);
    inStatements(db, rows, int(names.size()), [&](std::size_t count, const QVariantList &bindings) {
        db.exec(u"WITH v (%1) AS (VALUES %2) UPDATE %3 SET %4 FROM v WHERE %5"_s.arg(
                    names.join(u", "_s), valueRows(count, marks), table, sets.join(u", "_s), matches.join(u" AND "_s)),
            bindings);
    });
}

} // namespace RowSets
