#include "QueryProcedures.h"

#include "AccountSchema.h"
#include "Database.h"
#include "SqlFragmentTranslator.h"
#include "StoredProc.h"

namespace {
constexpr int defaultPageSize = 30;
constexpr int largestPageSize = 1000;

int pageSize(Database &db)
{
    const QVariant value = db.scalar(
        QStringLiteral("select cfgvalues from xt_accountset where cfgkey='pagesize' order by accountsetid"));
    bool ok = false;
    const int size = value.toString().trimmed().toInt(&ok);
    return ok && size >= 1 ? qMin(size, largestPageSize) : defaultPageSize;
}

// Mode 0 returns every row, 1 one page of the account set's page size, 2 only the counts:
// @Counts is the number of matching rows and @pageCount the number of pages they fill.
void queryTable(ProcContext &context)
{
    Database &db = context.db();
    const int mode = context.integer(QStringLiteral("@iPaging"));
    const QString table = context.text(QStringLiteral("@tblName"));
    const QString fields = context.text(QStringLiteral("@fldName"));
    const QString order = context.text(QStringLiteral("@fldSort"));
    const int page = context.integer(QStringLiteral("@page"));
    const QString condition = context.text(QStringLiteral("@strCondition"));

    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect());
    const int size = pageSize(db);
    // Only the counting mode's callers read the two counts, so the row modes do not pay for them.
    if (mode == 2) {
        const RenderedSql counting = translator.count(table, condition);
        const int counts = db.scalar(counting.text, counting.bindings).toInt();
        context.setOutput(QStringLiteral("@Counts"), counts);
        context.setOutput(QStringLiteral("@pageCount"), (counts + size - 1) / size);
        return;
    }
    const RenderedSql rows = mode == 1
        ? translator.select(table, fields, condition, order, size, (qMax(page, 1) - 1) * size)
        : translator.select(table, fields, condition, order);
    context.setResult(db.select(rows.text, rows.bindings));
}
}

void registerQueryProcedures(ProcedureRegistry &registry)
{
    registry.add({ QStringLiteral("aa_querytable"),
        { QStringLiteral("@iPaging"), QStringLiteral("@tblName"), QStringLiteral("@fldName"),
            QStringLiteral("@fldSort"), QStringLiteral("@page"), QStringLiteral("@strCondition"),
            QStringLiteral("@pageCount"), QStringLiteral("@Counts") },
        queryTable });
}
