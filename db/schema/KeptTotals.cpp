#include "SchemaDdl.h"

using namespace Qt::Literals::StringLiterals;
using namespace SchemaDeclaration;

namespace {
QStringList totalsKeys(const KeptTotals &totals)
{
    QStringList keys = QString::fromLatin1(totals.keys).split(u',');
    for (QString &key : keys)
        key = key.trimmed();
    return keys;
}

// The keys, each with `row`'s name before it (none: bare), joined by ", ".
QString keysOf(const QStringList &keys, const QString &row)
{
    QStringList named;
    for (const QString &key : keys)
        named.append(row.isEmpty() ? key : row + u'.' + key);
    return named.join(u", "_s);
}

// " AND (<the totals' condition>)" of row `row`; empty where the totals keep every row of the flag.
QString rowCondition(const KeptTotals &totals, const QString &row)
{
    return totals.where ? u" AND ("_s + QString::fromUtf8(totals.where).arg(row) + u')' : QString();
}
}

QStringList SchemaDdl::keptTotalsTriggers(const Table &table, SqlDialect dialect)
{
    if (!table.totalsOf)
        return {};
    const KeptTotals &totals = *table.totalsOf;
    const QString name = QLatin1String(table.name);
    const QString source = QLatin1String(totals.source);
    const QString summed = QLatin1String(totals.summed);
    const QString sum = QLatin1String(totals.sum);
    const QString flag = QLatin1String(totals.flag);
    const QStringList keys = totalsKeys(totals);
    const QString keyList = keysOf(keys, QString());
    QStringList statements;
    if (dialect == SqlDialect::PostgreSQL) {
        // A writer adds the change of its statement, by key, to the rows of those keys that no other writer holds,
        // which it takes out: no writer waits for another, and a key keeps as few rows as writers wrote it at once. A
        // key with a null in it is added as a row of its own.
        const auto changes = [&](const QString &rows, const QString &sign) {
            return u"SELECT %1, %2sum(%3) AS %4, %2count(*) AS linecount FROM %5 WHERE %6 = %7%8 GROUP BY %1"_s.arg(
                keyList, sign, summed, sum, rows, flag, QString::number(totals.flagValue), rowCondition(totals, rows));
        };
        const auto fold = [&](const QString &change) {
            return u"WITH changes AS (%1), folded AS (DELETE FROM %2 WHERE ctid = ANY (ARRAY(SELECT ctid FROM %2 "
                   "WHERE (%3) IN (SELECT %3 FROM changes) FOR UPDATE SKIP LOCKED)) RETURNING %3, %4, linecount) "
                   "INSERT INTO %2 (%3, %4, linecount) SELECT %3, sum(%4), sum(linecount) FROM (SELECT %3, %4, "
                   "linecount FROM folded UNION ALL SELECT %3, %4, linecount FROM changes) kept GROUP BY %3 "
                   "HAVING sum(linecount) <> 0 OR sum(%4) <> 0"_s.arg(change, name, keyList, sum);
        };
        statements << postgresChangeFunction(name + u"_keep"_s, fold(changes(u"added"_s, QString())),
            fold(changes(u"removed"_s, u"-"_s)),
            fold(changes(u"added"_s, QString()) + u" UNION ALL "_s + changes(u"removed"_s, u"-"_s)))
                   << u"CREATE OR REPLACE TRIGGER %1_keep_insert AFTER INSERT ON %2 REFERENCING NEW TABLE AS added "
                      "FOR EACH STATEMENT EXECUTE FUNCTION %1_keep()"_s.arg(name, source)
                   << u"CREATE OR REPLACE TRIGGER %1_keep_delete AFTER DELETE ON %2 REFERENCING OLD TABLE AS removed "
                      "FOR EACH STATEMENT EXECUTE FUNCTION %1_keep()"_s.arg(name, source)
                   << u"CREATE OR REPLACE TRIGGER %1_keep_update AFTER UPDATE ON %2 REFERENCING OLD TABLE AS removed "
                      "NEW TABLE AS added FOR EACH STATEMENT EXECUTE FUNCTION %1_keep()"_s.arg(name, source);
        return statements;
    }
    // SQLite has one writer at a time: one row per key (a key with a null in it may take several), moved by each row
    // written, and dropped when it sums to nothing.
    const auto add = [&](const QString &row, const QString &sign) {
        QStringList same;
        for (const QString &key : keys)
            same.append(u"%1 IS %2.%1"_s.arg(key, row));
        return u"INSERT INTO %1 (%2, %3, linecount) SELECT %4, %5%6.%7, %5 1 WHERE %6.%8 = %9"_s.arg(
                   name, keyList, sum, keysOf(keys, row), sign, row, summed, flag, QString::number(totals.flagValue))
            + rowCondition(totals, row)
            + u" ON CONFLICT (%1) DO UPDATE SET %2 = %2 + excluded.%2, linecount = linecount + excluded.linecount; "_s
                  .arg(keyList, sum)
            + u"DELETE FROM %1 WHERE %2 AND linecount = 0 AND %3 = 0;"_s.arg(name, same.join(u" AND "_s), sum);
    };
    QStringList changed;
    for (const QString &column : keys + QStringList { summed, flag })
        changed.append(u"OLD.%1 IS NOT NEW.%1"_s.arg(column));
    // A row that comes to meet the condition or ceases to, the columns above unchanged.
    if (totals.where)
        changed.append(u"(%1) IS NOT (%2)"_s.arg(
            QString::fromUtf8(totals.where).arg(u"OLD"_s), QString::fromUtf8(totals.where).arg(u"NEW"_s)));
    statements << u"DROP TRIGGER IF EXISTS %1_keep_insert"_s.arg(name)
               << u"CREATE TRIGGER %1_keep_insert AFTER INSERT ON %2 BEGIN %3 END"_s.arg(
                      name, source, add(u"NEW"_s, QString()))
               << u"DROP TRIGGER IF EXISTS %1_keep_delete"_s.arg(name)
               << u"CREATE TRIGGER %1_keep_delete AFTER DELETE ON %2 BEGIN %3 END"_s.arg(
                      name, source, add(u"OLD"_s, u"-"_s))
               << u"DROP TRIGGER IF EXISTS %1_keep_update"_s.arg(name)
               << u"CREATE TRIGGER %1_keep_update AFTER UPDATE ON %2 WHEN %3 BEGIN %4 %5 END"_s.arg(
                      name, source, changed.join(u" OR "_s), add(u"OLD"_s, u"-"_s), add(u"NEW"_s, QString()));
    return statements;
}

QString SchemaDdl::fillKeptTotals(const Table &table)
{
    const KeptTotals &totals = *table.totalsOf;
    const QString keyList = keysOf(totalsKeys(totals), QString());
    const QString source = QLatin1String(totals.source);
    return u"INSERT INTO %1 (%2, %3, linecount) SELECT %2, sum(%4), count(*) FROM %5 WHERE %6 = %7%8 GROUP BY %2"_s.arg(
        QLatin1String(table.name), keyList, QLatin1String(totals.sum), QLatin1String(totals.summed), source,
        QLatin1String(totals.flag), QString::number(totals.flagValue), rowCondition(totals, source));
}

QStringList SchemaDdl::rowWriteTriggers(const QString &table, const QString &columns, const QString &purpose,
    const std::function<QString(const QString &rows)> &written, SqlDialect dialect)
{
    const QString name = table + u'_' + purpose;
    if (dialect == SqlDialect::PostgreSQL) {
        // Once per statement, over the rows it wrote: a statement of many rows is one write of what they touch. A
        // statement that wrote no row (one that a write of these triggers made, say) runs nothing.
        const auto of = [&](const QString &rows) {
            return u"IF EXISTS (SELECT 1 FROM %1) THEN\n            %2;\n        END IF"_s.arg(rows, written(rows));
        };
        return { postgresChangeFunction(
                     name, of(u"added"_s), of(u"removed"_s), of(u"removed"_s) + u";\n        "_s + of(u"added"_s)),
            u"CREATE OR REPLACE TRIGGER %1_insert AFTER INSERT ON %2 REFERENCING NEW TABLE AS added FOR EACH "
            "STATEMENT EXECUTE FUNCTION %1()"_s.arg(name, table),
            u"CREATE OR REPLACE TRIGGER %1_delete AFTER DELETE ON %2 REFERENCING OLD TABLE AS removed FOR EACH "
            "STATEMENT EXECUTE FUNCTION %1()"_s.arg(name, table),
            u"CREATE OR REPLACE TRIGGER %1_update AFTER UPDATE ON %2 REFERENCING OLD TABLE AS removed NEW TABLE AS "
            "added FOR EACH STATEMENT EXECUTE FUNCTION %1()"_s.arg(name, table) };
    }
    // SQLite has row triggers only: the row written as a select of its columns.
    const auto rowOf = [&](const QString &row) {
        QStringList named;
        for (const QString &column : columns.split(u',')) {
            const QString trimmed = column.trimmed();
            named.append(u"%1.%2 AS %2"_s.arg(row, trimmed));
        }
        return u"(SELECT "_s + named.join(u", "_s) + u')';
    };
    return { u"DROP TRIGGER IF EXISTS %1_insert"_s.arg(name),
        u"CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3; END"_s.arg(name, table, written(rowOf(u"NEW"_s))),
        u"DROP TRIGGER IF EXISTS %1_delete"_s.arg(name),
        u"CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3; END"_s.arg(name, table, written(rowOf(u"OLD"_s))),
        u"DROP TRIGGER IF EXISTS %1_update"_s.arg(name),
        u"CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 BEGIN %4; %5; END"_s.arg(
            name, columns, table, written(rowOf(u"OLD"_s)), written(rowOf(u"NEW"_s))) };
}
