#include "AccountTableParts.h"
#include "SchemaDdl.h"

using namespace Qt::Literals::StringLiterals;

namespace SchemaDeclaration {

QStringList keptHeadLinesTriggers(const KeptHeadLines &kept, SqlDialect dialect)
{
    const QString heads = QLatin1String(kept.heads);
    const QString key = QLatin1String(kept.key);
    const QString column = QLatin1String(kept.column);
    const QString counted = QLatin1String(kept.counted);
    const auto countedAgain = [&](const QString &rows) {
        // PostgreSQL counts only the heads written, from them.
        if (dialect == SqlDialect::PostgreSQL) {
            return u"UPDATE %1 SET %2 = t.lines FROM (SELECT c.%3, %4 AS lines FROM (SELECT DISTINCT x.%3 FROM %5 x) "
                   "c) t WHERE %1.%3 = t.%3 AND %1.%2 IS DISTINCT FROM t.lines"_s.arg(
                       heads, column, key, counted.arg(u"c."_s + key), rows);
        }
        const QString own = counted.arg(heads + u'.' + key);
        return u"UPDATE %1 SET %2 = %3 WHERE %4 IN (SELECT x.%4 FROM %5 x) AND %2 IS NOT %3"_s.arg(
            heads, column, own, key, rows);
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
