#include "AccountTableParts.h"
#include "TextOrder.h"

using namespace Qt::Literals::StringLiterals;

// The work orders counted by each text of three characters that their searched columns hold (TextOrder::trigramCounts),
// so that a keyword the history pickers look for that every order holds (the prefix of every phone number, the street
// of every address) is counted from one row instead of by testing every order.

namespace SchemaDeclaration {

namespace {
using enum Kind;

struct CountedOrders
{
    const char *table;
    const char *key;
    const char *counts; // TextOrder::trigramCounts of the table
};

constexpr CountedOrders countedOrders[] = { { "is_install", "installid", "is_install_trigramcounts" },
    { "rp_repair", "repairid", "rp_repair_trigramcounts" } };

// The searched columns of the work orders' table `table`, as it declares them.
QStringList searchedOf(const char *table)
{
    static const std::vector<Table> tables = workOrderTables();
    QStringList columns;
    for (const Table &declared : tables) {
        if (qstrcmp(declared.name, table) != 0)
            continue;
        for (const Column &column : declared.columns) {
            if (column.use & Searched)
                columns.append(QLatin1String(column.name));
        }
    }
    return columns;
}

// Of each row of `rows` (alias r) and each searched column, every text of three characters the column holds, once, as
// a select of (colname, gram, n), n being `sign`.
QString trigramsOf(const CountedOrders &orders, SqlDialect dialect, const QString &rows, int sign)
{
    const QStringList columns = searchedOf(orders.table);
    if (dialect == SqlDialect::PostgreSQL) {
        QStringList texts;
        for (const QString &column : columns)
            texts.append(u"('%1', %2)"_s.arg(column, TextOrder::postgresLikeText(u"r."_s + column)));
        return u"SELECT g.colname, g.gram, %1 AS n FROM %2 r CROSS JOIN LATERAL (SELECT DISTINCT c.colname, "
               "substr(c.t, k, 3) AS gram FROM (VALUES %3) c (colname, t), generate_series(1, length(c.t) - 2) k) g"_s
                   .arg(sign)
                   .arg(rows, texts.join(u", "_s));
    }
    QStringList selects;
    for (const QString &column : columns) {
        selects.append(u"SELECT '%1' AS colname, g.value AS gram, %2 AS n FROM %3 r, json_each(text_trigrams(r.%1)) g"_s
                           .arg(column)
                           .arg(sign)
                           .arg(rows));
    }
    return selects.join(u" UNION ALL "_s);
}

// The change to each (colname, gram) of `trigrams`, where it moves its count.
QString changesOf(const QString &trigrams)
{
    return u"SELECT t.colname, t.gram, sum(t.n) AS n FROM (%1) t WHERE true GROUP BY t.colname, t.gram HAVING "
           "sum(t.n) <> 0"_s.arg(trigrams);
}

// Adds the changes of `trigrams` to the counts. SQLite has one writer at a time: one row per text, moved by each
// write. On PostgreSQL, as in xt_rowcount, a writer adds its changes to the rows of their texts that no other writer
// holds, which it takes out: the rows of a text stay as few as the writers at work, no writer waits for another (a
// text that every order holds is in every write), and a count is the sum of its rows.
QString addToCounts(const CountedOrders &orders, SqlDialect dialect, const QString &trigrams)
{
    const QString counts = QLatin1String(orders.counts);
    if (dialect == SqlDialect::SQLite) {
        return u"INSERT INTO %1 (colname, gram, rowcount) %2 ON CONFLICT (colname, gram) DO UPDATE SET rowcount = "
               "%1.rowcount + excluded.rowcount"_s.arg(counts, changesOf(trigrams));
    }
    return u"WITH changes AS (%2), folded AS (DELETE FROM %1 WHERE ctid = ANY (ARRAY(SELECT c.ctid FROM %1 c JOIN "
           "changes USING (colname, gram) FOR UPDATE OF c SKIP LOCKED)) RETURNING colname, gram, rowcount) INSERT "
           "INTO %1 (colname, gram, rowcount) SELECT colname, gram, sum(n) FROM (SELECT colname, gram, rowcount AS n "
           "FROM folded UNION ALL SELECT colname, gram, n FROM changes) moved GROUP BY colname, gram HAVING sum(n) <> "
           "0"_s.arg(counts, changesOf(trigrams));
}

// On PostgreSQL, a trigger for each statement over the rows it wrote (transition tables `added`, `removed`): a row
// whose key and searched columns an update left as they were moves no count.
QStringList postgresTriggers(const CountedOrders &orders)
{
    const QString table = QLatin1String(orders.table);
    const QString key = QLatin1String(orders.key);
    QStringList same { u"o.%1 = r.%1"_s.arg(key) };
    for (const QString &column : searchedOf(orders.table))
        same.append(u"o.%1 IS NOT DISTINCT FROM r.%1"_s.arg(column));
    const QString unchanged = same.join(u" AND "_s);
    const QString changedAdded
        = u"(SELECT * FROM added r WHERE NOT EXISTS (SELECT 1 FROM removed o WHERE %1))"_s.arg(unchanged);
    const QString changedRemoved
        = u"(SELECT * FROM removed o WHERE NOT EXISTS (SELECT 1 FROM added r WHERE %1))"_s.arg(unchanged);
    const struct
    {
        const char *event;
        QString referencing;
        QString counted;
    } events[] = {
        { "insert", u"NEW TABLE AS added"_s, trigramsOf(orders, SqlDialect::PostgreSQL, u"added"_s, 1) },
        { "delete", u"OLD TABLE AS removed"_s, trigramsOf(orders, SqlDialect::PostgreSQL, u"removed"_s, -1) },
        { "update", u"OLD TABLE AS removed NEW TABLE AS added"_s,
            trigramsOf(orders, SqlDialect::PostgreSQL, changedRemoved, -1) + u" UNION ALL "_s
                + trigramsOf(orders, SqlDialect::PostgreSQL, changedAdded, 1) },
    };
    QStringList statements;
    for (const auto &[event, referencing, counted] : events) {
        const QString name = u"%1_%2"_s.arg(QLatin1String(orders.counts), QLatin1String(event));
        statements << u"CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$\nBEGIN\n    %2;\n"
                      "    RETURN NULL;\nEND\n$body$"_s.arg(name, addToCounts(orders, SqlDialect::PostgreSQL, counted))
                   << u"CREATE OR REPLACE TRIGGER %1 AFTER %2 ON %3 REFERENCING %4 FOR EACH STATEMENT EXECUTE "
                      "FUNCTION %1()"_s.arg(name, QString::fromLatin1(event).toUpper(), table, referencing);
    }
    return statements;
}

// On SQLite, a trigger for each row written.
QStringList sqliteTriggers(const CountedOrders &orders)
{
    const QString table = QLatin1String(orders.table);
    const QStringList columns = searchedOf(orders.table);
    const auto ofRow = [&](const QString &row, int sign) {
        QStringList selects;
        for (const QString &column : columns) {
            selects.append(
                u"SELECT '%1' AS colname, value AS gram, %2 AS n FROM json_each(text_trigrams(%3.%1))"_s.arg(column)
                    .arg(sign)
                    .arg(row));
        }
        return selects.join(u" UNION ALL "_s);
    };
    QStringList changed;
    for (const QString &column : columns)
        changed.append(u"OLD.%1 IS NOT NEW.%1"_s.arg(column));
    const QString name = QLatin1String(orders.counts);
    return { u"DROP TRIGGER IF EXISTS %1_insert"_s.arg(name),
        u"CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3; END"_s.arg(
            name, table, addToCounts(orders, SqlDialect::SQLite, ofRow(u"NEW"_s, 1))),
        u"DROP TRIGGER IF EXISTS %1_delete"_s.arg(name),
        u"CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3; END"_s.arg(
            name, table, addToCounts(orders, SqlDialect::SQLite, ofRow(u"OLD"_s, -1))),
        u"DROP TRIGGER IF EXISTS %1_update"_s.arg(name),
        u"CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5; END"_s.arg(name, columns.join(u", "_s),
            table, changed.join(u" OR "_s),
            addToCounts(orders, SqlDialect::SQLite, ofRow(u"OLD"_s, -1) + u" UNION ALL "_s + ofRow(u"NEW"_s, 1))) };
}

QStringList installationTriggers(SqlDialect dialect)
{
    return dialect == SqlDialect::PostgreSQL ? postgresTriggers(countedOrders[0]) : sqliteTriggers(countedOrders[0]);
}

QStringList repairTriggers(SqlDialect dialect)
{
    return dialect == SqlDialect::PostgreSQL ? postgresTriggers(countedOrders[1]) : sqliteTriggers(countedOrders[1]);
}

QString installationFill(SqlDialect dialect)
{
    return u"INSERT INTO %1 (colname, gram, rowcount) %2"_s.arg(
        QLatin1String(countedOrders[0].counts), changesOf(trigramsOf(countedOrders[0], dialect, u"is_install"_s, 1)));
}

QString repairFill(SqlDialect dialect)
{
    return u"INSERT INTO %1 (colname, gram, rowcount) %2"_s.arg(
        QLatin1String(countedOrders[1].counts), changesOf(trigramsOf(countedOrders[1], dialect, u"rp_repair"_s, 1)));
}

Table trigramCounts(const CountedOrders &orders, QStringList (*triggers)(SqlDialect), QString (*fill)(SqlDialect))
{
    Table table { orders.counts,
        {
            { "colname", Text, "NOT NULL" },
            { "gram", Text, "NOT NULL" },
            // The rows whose column holds the text (on PostgreSQL the sum of the rows of a text).
            { "rowcount", Integer, "NOT NULL DEFAULT 0" },
        },
        { { "colname, gram", true, true }, { "colname, gram", false, false, true } }, nullptr,
        { .read = Grant::nobody() } };
    table.keepingTriggers = triggers;
    table.keptOf = orders.table;
    table.filledFor = fill;
    return table;
}
} // namespace

std::vector<Table> workOrderTrigramCountTables()
{
    return { trigramCounts(countedOrders[0], installationTriggers, installationFill),
        trigramCounts(countedOrders[1], repairTriggers, repairFill) };
}

} // namespace SchemaDeclaration
