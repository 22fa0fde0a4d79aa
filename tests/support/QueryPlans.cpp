/*
 * Asks the backend for a statement's plan and joins its steps into one text, on a path chosen by
 * the connection's dialect.
 */
#include "QueryPlans.h"

#include "DataSet.h"

using namespace Qt::Literals::StringLiterals;

QString queryPlan(Database &db, const QString &sql, const QVariantList &bindings)
{
    QString plan;
    if (db.dialect() == SqlDialect::SQLite) {
        const DataSet rows = db.select(u"EXPLAIN QUERY PLAN "_s + sql, bindings);
        // Column 3 is the readable detail; the ones before it number the steps.
        for (int row = 0; row < rows.rowCount(); ++row)
            plan += rows.value(row, 3).toString() + u'\n';
        return plan;
    }
    QString text = sql;
    for (const QVariant &value : bindings)
        text.replace(text.indexOf(u'?'), 1, u'\'' + value.toString() + u'\'');
    // SET LOCAL ends with its transaction, so later statements plan normally.
    Transaction transaction(db);
    db.exec(u"SET LOCAL enable_seqscan = off"_s);
    const DataSet rows = db.select(u"EXPLAIN "_s + text);
    for (int row = 0; row < rows.rowCount(); ++row)
        plan += rows.value(row, 0).toString() + u'\n';
    return plan;
}
