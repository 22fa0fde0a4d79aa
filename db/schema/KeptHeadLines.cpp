/*
 * Builds the SQL of triggers that keep columns of head rows in step with the lines under them. One
 * closure writes the UPDATE that counts a set of heads again; rowWriteTriggers runs it for writes
 * of the line table, and a further trigger runs it for heads inserted. The counting expressions
 * are evaluated afresh instead of a difference being added, so a second run over the same rows
 * gives the same values.
 */
#include "AccountTableParts.h"
#include "SchemaDdl.h"

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

QStringList keptHeadLinesTriggers(const KeptHeadLines &kept, SqlDialect dialect)
{
    const QString heads = QLatin1String(kept.heads);
    const QString key = QLatin1String(kept.key);
    // `rows` needs a column named as the key. On SQLite a line's row is passed with lineColumns
    // only, so these must include the key.
    const auto countedAgain = [&](const QString &rows) {
        QStringList set;
        QStringList values;
        QStringList differ;
        for (qsizetype i = 0; i < qsizetype(kept.columns.size()); ++i) {
            const QString column = QLatin1String(kept.columns[size_t(i)].first);
            const QString counted = QLatin1String(kept.columns[size_t(i)].second);
            // PostgreSQL counts only the heads written, from them.
            if (dialect == SqlDialect::PostgreSQL) {
                set.append(u"%1 = t.v%2"_s.arg(column).arg(i));
                values.append(u"%1 AS v%2"_s.arg(counted.arg(u"c."_s + key)).arg(i));
                differ.append(u"%1.%2 IS DISTINCT FROM t.v%3"_s.arg(heads, column).arg(i));
            } else {
                const QString own = counted.arg(heads + u'.' + key);
                set.append(u"%1 = %2"_s.arg(column, own));
                differ.append(u"%1 IS NOT %2"_s.arg(column, own));
            }
        }
        // DISTINCT counts a head once however many of its lines were written. Heads that already
        // hold the counts are not written again, and the null-safe test still catches a column
        // that is null.
        if (dialect == SqlDialect::PostgreSQL) {
            return u"UPDATE %1 SET %2 FROM (SELECT c.%3, %4 FROM (SELECT DISTINCT x.%3 FROM %5 x) c) t WHERE %1.%3 = "
                   "t.%3 AND (%6)"_s.arg(
                       heads, set.join(u", "_s), key, values.join(u", "_s), rows, differ.join(u" OR "_s));
        }
        return u"UPDATE %1 SET %2 WHERE %3 IN (SELECT x.%3 FROM %4 x) AND (%5)"_s.arg(
            heads, set.join(u", "_s), key, rows, differ.join(u" OR "_s));
    };
    const QString purpose = QLatin1String(kept.purpose);
    QStringList triggers = SchemaDdl::rowWriteTriggers(
        QLatin1String(kept.lines), QLatin1String(kept.lineColumns), purpose, countedAgain, dialect);
    // A head made again over the lines it left counts them.
    if (dialect == SqlDialect::PostgreSQL) {
        triggers << SchemaDdl::postgresChangeFunction(
            heads + u'_' + purpose, countedAgain(u"added"_s), u"NULL"_s, u"NULL"_s)
                 << u"CREATE OR REPLACE TRIGGER %1_%2_insert AFTER INSERT ON %1 REFERENCING NEW TABLE AS added FOR "
                    "EACH STATEMENT EXECUTE FUNCTION %1_%2()"_s.arg(heads, purpose);
    } else {
        triggers << u"DROP TRIGGER IF EXISTS %1_%2_insert"_s.arg(heads, purpose)
                 << u"CREATE TRIGGER %1_%2_insert AFTER INSERT ON %1 BEGIN %3; END"_s.arg(
                        heads, purpose, countedAgain(u"(SELECT NEW.%1 AS %1)"_s.arg(key)));
    }
    return triggers;
}

} // namespace SchemaDeclaration
