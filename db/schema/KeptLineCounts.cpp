#include "SchemaDdl.h"

using namespace Qt::Literals::StringLiterals;
using namespace SchemaDeclaration;

namespace {
// What a count's lines `a` and heads `h` meet on the backend.
QString heldBy(const KeptLineCount &count, SqlDialect dialect)
{
    return QLatin1String(dialect == SqlDialect::SQLite && count.sqliteHolds ? count.sqliteHolds : count.holds);
}

// A row of `columns` read from a trigger's row (NEW or OLD), under their own names.
QString triggerRow(const QString &row, const QStringList &columns)
{
    QStringList items;
    for (const QString &column : columns)
        items.append(u"%1.%2 AS %2"_s.arg(row, column));
    return u"(SELECT "_s + items.join(u", "_s) + u')';
}

// The change of each count as the rows `added` and `removed` (sources of the line table under the alias a, or of the
// head table under the alias h; empty: none) say: rows of (countname, linecount). Each row looks up its head, or its
// head's lines, by the key: no guess of how many rows meet a condition can make a statement that writes many of them
// read the other rows once for each. On PostgreSQL a line written holds its head from being written by another until
// it commits, and waits for another's write of the head: the head's change is counted over the lines as they then
// are, and the line's over the head as it is.
QString countChanges(
    const LineCounts &counts, bool ofLines, const QString &added, const QString &removed, SqlDialect dialect)
{
    const QString lines = QLatin1String(counts.lines);
    const QString heads = QLatin1String(counts.heads);
    const QString lineHead = QLatin1String(counts.lineHead);
    const QString headKey = QLatin1String(counts.headKey);
    QStringList changes;
    for (const KeptLineCount &count : counts.counts) {
        const QString holds = heldBy(count, dialect);
        const auto counted = [&](const QString &rows) {
            if (rows.isEmpty())
                return u"0"_s;
            if (ofLines && dialect == SqlDialect::PostgreSQL) {
                return u"(SELECT count(*) FROM %1 a WHERE (SELECT CASE WHEN %5 THEN 1 END FROM %2 h WHERE h.%3 = "
                       "a.%4 FOR SHARE) = 1)"_s.arg(rows, heads, headKey, lineHead, holds);
            }
            if (ofLines) {
                return u"(SELECT count(*) FROM %1 a WHERE (SELECT 1 FROM %2 h WHERE h.%3 = a.%4 AND %5) = 1)"_s.arg(
                    rows, heads, headKey, lineHead, holds);
            }
            return u"(SELECT COALESCE(sum((SELECT count(*) FROM %2 a WHERE a.%3 = h.%4 AND %5)), 0) FROM %1 h)"_s.arg(
                rows, lines, lineHead, headKey, holds);
        };
        changes.append(u"SELECT '%1' AS countname, %2 - %3 AS linecount"_s.arg(
            QLatin1String(count.name), counted(added), counted(removed)));
    }
    return changes.join(u" UNION ALL "_s);
}

// Adds the changes to the counts whose rows are there. PostgreSQL: a writer adds them to the rows of those counts
// that no other writer holds, which it takes out, so that no writer waits for another and a count keeps as few rows
// as writers wrote it at once.
QString addChanges(const QString &changes, SqlDialect dialect)
{
    const QString counts = lineCountTable();
    if (dialect == SqlDialect::SQLite) {
        return u"UPDATE %1 SET linecount = %1.linecount + moved.linecount FROM (%2) moved WHERE %1.countname = "
               "moved.countname AND moved.linecount <> 0;"_s.arg(counts, changes);
    }
    return u"WITH moved AS (SELECT countname, linecount FROM (%2) changes WHERE linecount <> 0 AND countname IN "
           "(SELECT countname FROM %1)), folded AS (DELETE FROM %1 WHERE ctid = ANY (ARRAY(SELECT ctid FROM %1 "
           "WHERE countname IN (SELECT countname FROM moved) FOR UPDATE SKIP LOCKED)) RETURNING countname, linecount) "
           "INSERT INTO %1 (countname, linecount) SELECT countname, sum(linecount) FROM (SELECT countname, linecount "
           "FROM folded UNION ALL SELECT countname, linecount FROM moved) kept GROUP BY countname"_s.arg(
               counts, changes);
}

// PostgreSQL: `statement` where a row of `rows` (a source of the line table, or of the head table) is of a head every
// count needs; a line's head is held as a counted line's is.
QString whereCounted(const LineCounts &counts, bool ofLines, const QStringList &rows, const QString &statement)
{
    QStringList counted;
    for (const QString &source : rows) {
        if (ofLines) {
            counted.append(
                u"EXISTS (SELECT 1 FROM %1 a WHERE (SELECT CASE WHEN %2 THEN 1 END FROM %3 h WHERE h.%4 = "
                "a.%5 FOR SHARE) = 1)"_s.arg(source, QLatin1String(counts.headCounted), QLatin1String(counts.heads),
                    QLatin1String(counts.headKey), QLatin1String(counts.lineHead)));
        } else {
            counted.append(u"EXISTS (SELECT 1 FROM %1 h WHERE %2)"_s.arg(source, QLatin1String(counts.headCounted)));
        }
    }
    return u"IF "_s + counted.join(u" OR "_s) + u" THEN\n            "_s + statement + u";\n        END IF"_s;
}
} // namespace

QStringList SchemaDdl::keptLineCountTriggers(const View &view, SqlDialect dialect)
{
    if (!view.linesKept)
        return {};
    const LineCounts &counts = *view.linesKept;
    const QString name = QLatin1String(view.name);
    QStringList statements;
    for (const bool ofLines : { true, false }) {
        const QString table = QLatin1String(ofLines ? counts.lines : counts.heads);
        const QString kept = name + (ofLines ? u"_lines"_s : u"_heads"_s);
        const QStringList columns = declaredColumns(ofLines ? counts.lineColumns : counts.headColumns);
        const QString newRow = triggerRow(u"NEW"_s, columns);
        const QString oldRow = triggerRow(u"OLD"_s, columns);
        if (dialect == SqlDialect::PostgreSQL) {
            // Rows written and taken out move the counts by statement. A row changed moves them only where it changed
            // what the counts read, tested before anything runs: statements that change many lines in other columns
            // cost nothing. A line's change is added as a row of its own, folded in with the next change of its bill
            // or of lines written or taken out; a head's is folded in at once.
            QStringList changed;
            for (const QString &column : columns)
                changed.append(u"OLD.%1 IS DISTINCT FROM NEW.%1"_s.arg(column));
            const QString moved = countChanges(counts, ofLines, newRow, oldRow, dialect);
            const QString rowChange = ofLines
                ? u"INSERT INTO %1 (countname, linecount) SELECT countname, linecount FROM (%2) changes WHERE "
                  "linecount <> 0 AND countname IN (SELECT countname FROM %1)"_s.arg(lineCountTable(), moved)
                : addChanges(moved, dialect);
            statements << postgresChangeFunction(kept + u"_keep"_s,
                whereCounted(counts, ofLines, { u"added"_s },
                    addChanges(countChanges(counts, ofLines, u"added"_s, QString(), dialect), dialect)),
                whereCounted(counts, ofLines, { u"removed"_s },
                    addChanges(countChanges(counts, ofLines, QString(), u"removed"_s, dialect), dialect)),
                u"RETURN NULL"_s)
                       << postgresChangeFunction(kept + u"_move"_s, u"RETURN NULL"_s, u"RETURN NULL"_s,
                              whereCounted(counts, ofLines, { newRow, oldRow }, rowChange))
                       << u"CREATE OR REPLACE TRIGGER %1_insert AFTER INSERT ON %2 REFERENCING NEW TABLE AS added "
                          "FOR EACH STATEMENT EXECUTE FUNCTION %1_keep()"_s.arg(kept, table)
                       << u"CREATE OR REPLACE TRIGGER %1_delete AFTER DELETE ON %2 REFERENCING OLD TABLE AS removed "
                          "FOR EACH STATEMENT EXECUTE FUNCTION %1_keep()"_s.arg(kept, table)
                       << u"CREATE OR REPLACE TRIGGER %1_update AFTER UPDATE ON %2 FOR EACH ROW WHEN (%3) "
                          "EXECUTE FUNCTION %1_move()"_s.arg(kept, table, changed.join(u" OR "_s));
            continue;
        }
        // SQLite: each row written moves the counts by the row as it was and as it is.
        QStringList changed;
        for (const QString &column : columns)
            changed.append(u"OLD.%1 IS NOT NEW.%1"_s.arg(column));
        statements << u"DROP TRIGGER IF EXISTS %1_insert"_s.arg(kept)
                   << u"CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3 END"_s.arg(
                          kept, table, addChanges(countChanges(counts, ofLines, newRow, QString(), dialect), dialect))
                   << u"DROP TRIGGER IF EXISTS %1_delete"_s.arg(kept)
                   << u"CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3 END"_s.arg(
                          kept, table, addChanges(countChanges(counts, ofLines, QString(), oldRow, dialect), dialect))
                   << u"DROP TRIGGER IF EXISTS %1_update"_s.arg(kept)
                   << u"CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 WHEN %4 BEGIN %5 END"_s.arg(kept,
                          columns.join(u", "_s), table, changed.join(u" OR "_s),
                          addChanges(countChanges(counts, ofLines, newRow, oldRow, dialect), dialect));
    }
    return statements;
}

namespace {
// The lines `a` with their heads `h` that a count counts, from "FROM" on, joined by `join`.
QString countedLines(
    const LineCounts &counts, const KeptLineCount &count, SqlDialect dialect, const QString &join = u"JOIN"_s)
{
    return u"FROM %1 a %6 %2 h ON h.%3 = a.%4 WHERE %5"_s.arg(QLatin1String(counts.lines), QLatin1String(counts.heads),
        QLatin1String(counts.headKey), QLatin1String(counts.lineHead), heldBy(count, dialect), join);
}
}

QStringList SchemaDdl::fillKeptLineCounts(const View &view, SqlDialect dialect)
{
    if (!view.linesKept)
        return {};
    const LineCounts &counts = *view.linesKept;
    const QString table = lineCountTable();
    QStringList statements;
    for (const KeptLineCount &count : counts.counts) {
        statements.append(u"INSERT INTO %1 (countname, linecount) SELECT '%2', (SELECT count(*) %3) WHERE NOT EXISTS "
                          "(SELECT 1 FROM %1 WHERE countname = '%2')"_s.arg(
                              table, QLatin1String(count.name), countedLines(counts, count, dialect)));
    }
    return statements;
}

QString SchemaDdl::keptLinesSelect(const LineCounts &counts, const KeptLineCount &count, SqlDialect dialect)
{
    // SQLite reads the lines first, in their key's order, and each one's head by its key: without statistics it
    // would read the heads of the state first and sort every line of theirs.
    return u"SELECT a.%1 "_s.arg(QLatin1String(counts.lineKey))
        + countedLines(counts, count, dialect, dialect == SqlDialect::SQLite ? u"CROSS JOIN"_s : u"JOIN"_s);
}
