#include "QueryProcedures.h"

#include "AccountSchema.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int defaultPageSize = 30;
constexpr int largestPageSize = 1000;

int pageSize(Database &db)
{
    const QVariant value
        = db.scalar(u"select cfgvalues from xt_accountset where cfgkey='pagesize' order by accountsetid"_s);
    bool ok = false;
    const int size = value.toString().trimmed().toInt(&ok);
    return ok && size >= 1 ? qMin(size, largestPageSize) : defaultPageSize;
}
}

void Procedures::aa_querytable::body(Context &call)
{
    Database &db = call.db();
    const int mode = call.in<"@iPaging">();
    const QString &table = call.in<"@tblName">();
    const QString &condition = call.in<"@strCondition">();

    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), call.caller());
    const int size = pageSize(db);
    // Only the counting mode's callers read the two counts, so the row modes do not pay for them.
    if (mode == 2) {
        const RenderedSql counting = translator.count(table, condition);
        const int counts = db.scalar(counting.text, counting.bindings).toInt();
        call.set<"@Counts">(counts);
        call.set<"@pageCount">((counts + size - 1) / size);
        return;
    }
    const QString &fields = call.in<"@fldName">();
    const QString &order = call.in<"@fldSort">();
    const RenderedSql rows = mode == 1
        ? translator.select(table, fields, condition, order, size, (qMax(call.in<"@page">(), 1) - 1) * size)
        : translator.select(table, fields, condition, order);
    call.setRows(db.select(rows.text, rows.bindings, rows.columns));
}
