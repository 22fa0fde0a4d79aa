#include "SchemaDdl.h"

using namespace Qt::Literals::StringLiterals;
using namespace SchemaDeclaration;

namespace {
// The names of a comma-separated list; none of a null one.
QStringList namesOf(const char *list)
{
    if (!list)
        return {};
    QStringList names = QString::fromLatin1(list).split(u',');
    for (QString &name : names)
        name = name.trimmed();
    return names;
}

// The keys, each with `row`'s name before it (none: bare), joined by ", ".
QString keysOf(const QStringList &keys, const QString &row)
{
    QStringList named;
    for (const QString &key : keys)
        named.append(row.isEmpty() ? key : row + u'.' + key);
    return named.join(u", "_s);
}

// The keys' values of the source's row named `row` (KeptTotals::keyValues, "%1" its name); without values, the row's
// columns of the keys' names.
QStringList keyValueList(const KeptTotals &totals, const QStringList &keys, const QString &row)
{
    if (!totals.keyValues)
        return keysOf(keys, row).split(u", "_s);
    const QStringList values = QString::fromUtf8(totals.keyValues).split(u';');
    QStringList written;
    for (qsizetype i = 0; i < keys.size(); ++i)
        written.append(u'(' + values.value(i).trimmed().arg(row) + u')');
    return written;
}

// The same joined by ", ", each named as its key where `named`.
QString keyValuesOf(const KeptTotals &totals, const QStringList &keys, const QString &row, bool named = false)
{
    QStringList values = keyValueList(totals, keys, row);
    if (named && totals.keyValues) {
        for (qsizetype i = 0; i < values.size(); ++i)
            values[i] += u" AS "_s + keys.at(i);
    }
    return values.join(u", "_s);
}

// Each item of `list` written by `form` (its %1 the item), joined by `separator`.
QString eachOf(const QStringList &list, const QString &form, const QString &separator = u", "_s)
{
    QStringList written;
    for (const QString &item : list)
        written.append(form.arg(item));
    return written.join(separator);
}

// The summed columns (or values, KeptTotals::summedValues) of the source and the sums kept of them, pair by pair.
struct Sums
{
    QStringList summed;
    QStringList sums;
    bool values;

    explicit Sums(const KeptTotals &totals)
        : summed(totals.summedValues ? QString::fromUtf8(totals.summedValues).split(u';') : namesOf(totals.summed)),
          sums(namesOf(totals.sum)),
          values(totals.summedValues)
    {
    }

    // What the sum at `i` adds of the row named `row` (none: the bare column).
    QString of(qsizetype i, const QString &row) const
    {
        if (values)
            return u'(' + summed.value(i).trimmed().arg(row) + u')';
        return row.isEmpty() ? summed.value(i) : row + u'.' + summed.value(i);
    }

    // Each sum written by `form`: %1 what it adds of the row `row`, %2 its sum.
    QString each(const QString &form, const QString &row = {}, const QString &separator = u", "_s) const
    {
        QStringList written;
        for (qsizetype i = 0; i < sums.size(); ++i)
            written.append(QString(form).replace(u"%1"_s, of(i, row)).replace(u"%2"_s, sums.at(i)));
        return written.join(separator);
    }
};

// The test a counted row passes, of the source's rows named `row`: its flag and the totals' condition; none when
// every row counts.
QString countedTest(const KeptTotals &totals, const QString &row)
{
    QStringList tests;
    if (totals.flag)
        tests.append(u"%1.%2 = %3"_s.arg(row, QLatin1String(totals.flag)).arg(totals.flagValue));
    if (totals.where)
        tests.append(u'(' + QString::fromUtf8(totals.where).arg(row) + u')');
    return tests.join(u" AND "_s);
}
}

QStringList SchemaDdl::keptTotalsTriggers(const Table &table, SqlDialect dialect)
{
    if (!table.totalsOf)
        return {};
    const KeptTotals &totals = *table.totalsOf;
    const QString name = QLatin1String(table.name);
    const QString source = QLatin1String(totals.source);
    const Sums sums(totals);
    // The sums' columns, each followed by ", " (none without sums).
    const QString sumList = eachOf(sums.sums, u"%1, "_s, QString());
    const QStringList keys = namesOf(totals.keys);
    const QString keyList = keysOf(keys, QString());
    QStringList statements;
    if (dialect == SqlDialect::PostgreSQL) {
        // A writer adds the change of its statement, by key, to the rows of those keys that no other writer holds,
        // which it takes out: no writer waits for another, and a key keeps as few rows as writers wrote it at once. A
        // key with a null in it is added as a row of its own.
        const auto changes = [&](const QString &rows, const QString &sign) {
            const QString counted = countedTest(totals, rows);
            return u"SELECT %1, %2%3count(*) AS linecount FROM %4%5 GROUP BY %6"_s.arg(
                keyValuesOf(totals, keys, rows, true), sums.each(sign + u"sum(%1) AS %2, "_s, rows, QString()), sign,
                rows, counted.isEmpty() ? QString() : u" WHERE "_s + counted, keyValuesOf(totals, keys, rows));
        };
        const auto fold = [&](const QString &change) { return postgresFoldTotals(name, keyList, sums.sums, change); };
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
        const QStringList values = keyValueList(totals, keys, row);
        for (qsizetype i = 0; i < keys.size(); ++i)
            same.append(u"%1 IS %2"_s.arg(keys.at(i), values.at(i)));
        const QString counted = countedTest(totals, row);
        return u"INSERT INTO %1 (%2, %3linecount) SELECT %4, %5%6 1%7 ON CONFLICT (%2) DO UPDATE SET %8"
               "linecount = linecount + excluded.linecount; "_s.arg(name, keyList, sumList,
                   keyValuesOf(totals, keys, row), sums.each(sign + u"%1, "_s, row, QString()), sign,
                   counted.isEmpty() ? QString() : u" WHERE "_s + counted,
                   eachOf(sums.sums, u"%1 = %1 + excluded.%1, "_s, QString()))
            + u"DELETE FROM %1 WHERE %2 AND linecount = 0%3;"_s.arg(
                name, same.join(u" AND "_s), eachOf(sums.sums, u" AND %1 = 0"_s, QString()));
    };
    QStringList changed;
    QStringList watched;
    if (!totals.keyValues)
        watched += keys;
    if (totals.flag)
        watched.append(QLatin1String(totals.flag));
    for (const QString &column : watched)
        changed.append(u"OLD.%1 IS NOT NEW.%1"_s.arg(column));
    for (qsizetype i = 0; i < sums.sums.size(); ++i)
        changed.append(u"%1 IS NOT %2"_s.arg(sums.of(i, u"OLD"_s), sums.of(i, u"NEW"_s)));
    // A row whose keys' values change, the columns above unchanged.
    if (totals.keyValues) {
        const QStringList before = keyValueList(totals, keys, u"OLD"_s);
        const QStringList after = keyValueList(totals, keys, u"NEW"_s);
        for (qsizetype i = 0; i < keys.size(); ++i)
            changed.append(u"%1 IS NOT %2"_s.arg(before.at(i), after.at(i)));
    }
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

QString SchemaDdl::postgresFoldTotals(
    const QString &table, const QString &keys, const QStringList &sums, const QString &changes)
{
    return u"WITH changes AS (%1), folded AS (DELETE FROM %2 WHERE ctid = ANY (ARRAY(SELECT ctid FROM %2 "
           "WHERE (%3) IN (SELECT %3 FROM changes) FOR UPDATE SKIP LOCKED)) RETURNING %3, %4linecount) "
           "INSERT INTO %2 (%3, %4linecount) SELECT %3, %5sum(linecount) FROM (SELECT %3, %4linecount "
           "FROM folded UNION ALL SELECT %3, %4linecount FROM changes) kept GROUP BY %3 "
           "HAVING sum(linecount) <> 0%6"_s.arg(changes, table, keys, eachOf(sums, u"%1, "_s, QString()),
               eachOf(sums, u"sum(%1), "_s, QString()), eachOf(sums, u" OR sum(%1) <> 0"_s, QString()));
}

QString SchemaDdl::fillKeptTotals(const Table &table)
{
    const KeptTotals &totals = *table.totalsOf;
    const QStringList keys = namesOf(totals.keys);
    const Sums sums(totals);
    const QString source = QLatin1String(totals.source);
    const QString counted = countedTest(totals, source);
    return u"INSERT INTO %1 (%2, %3linecount) SELECT %4, %5count(*) FROM %6%7 GROUP BY %8"_s.arg(
        QLatin1String(table.name), keysOf(keys, QString()), eachOf(sums.sums, u"%1, "_s, QString()),
        keyValuesOf(totals, keys, source), sums.each(u"sum(%1), "_s, source, QString()), source,
        counted.isEmpty() ? QString() : u" WHERE "_s + counted, keyValuesOf(totals, keys, source));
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
        // An update that left `columns` of every row as they were (the rows as many as before, so the same values
        // on each side) changes nothing they keep: a write of the table's other columns runs nothing more.
        const QString changed
            = u"IF EXISTS (SELECT %1 FROM removed EXCEPT ALL SELECT %1 FROM added) THEN\n"
              "        %2;\n        %3;\n        END IF"_s.arg(columns, written(u"removed"_s), written(u"added"_s));
        return { postgresChangeFunction(name, of(u"added"_s), of(u"removed"_s), changed),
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
