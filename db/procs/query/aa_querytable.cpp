#include "QueryProcedures.h"

#include "AccountSchema.h"
#include "LineSearches.h"
#include "PageSize.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {
int readPageSize(Database &db)
{
    return PageSize::fromSetting(
        db.scalar(u"select cfgvalues from xt_accountset where cfgkey='pagesize' order by accountsetid"_s).toString());
}

// Every page of every list needs the account set's page size, which changes only in the settings form: it is
// read again once it is a few seconds old, so that a change reaches every session promptly without a statement
// per page.
int pageSize(Database &db)
{
    constexpr qint64 freshForMs = 5000;
    static QMutex mutex;
    static QHash<QString, std::pair<int, QDeadlineTimer>> sizes;
    const QString set = db.settings().describe();
    {
        const QMutexLocker locker(&mutex);
        const auto it = sizes.constFind(set);
        if (it != sizes.constEnd() && !it->second.hasExpired())
            return it->first;
    }
    const int size = readPageSize(db);
    const QMutexLocker locker(&mutex);
    sizes.insert(set, { size, QDeadlineTimer(freshForMs) });
    return size;
}

DataSet reversed(const DataSet &rows)
{
    DataSet result(rows.fields());
    for (int row = rows.rowCount() - 1; row >= 0; --row)
        result.appendRow(rows.row(row));
    return result;
}
}

void Procedures::aa_querytable::body(Context &call)
{
    Database &db = call.db();
    const int mode = call.in<"@iPaging">();
    const QString &table = call.in<"@tblName">();
    const QString &condition = call.in<"@strCondition">();

    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), call.caller());
    // Only the counting mode's callers read the two counts, so the row modes do not pay for them.
    if (mode == 2) {
        const int size = pageSize(db);
        RenderedSql counting = translator.count(table, condition);
        LineSearches::resolve(db, counting);
        const int counts = db.scalar(counting.text, counting.bindings, counting.plan).toInt();
        call.set<"@Counts">(counts);
        call.set<"@pageCount">((counts + size - 1) / size);
        return;
    }
    const QString &fields = call.in<"@fldName">();
    const QString &order = call.in<"@fldSort">();
    RenderedSql rows;
    if (mode == 1) {
        const int size = pageSize(db);
        const qint64 offset = qint64(qMax(call.in<"@page">(), 1) - 1) * size;
        // A page far from the start of a list that can be read from its end, and nearer the end than the start, is
        // read from the end: the rows before it are not read.
        constexpr qint64 farFromStart = 1000;
        if (offset >= farFromStart && offset <= std::numeric_limits<int>::max() && translator.readsFromEnd(table)) {
            RenderedSql counting = translator.count(table, condition);
            LineSearches::resolve(db, counting);
            const qint64 counts = db.scalar(counting.text, counting.bindings, counting.plan).toLongLong();
            if (offset * 2 > counts) {
                const qint64 left = std::max<qint64>(0, counts - offset);
                if (std::optional<RenderedSql> page = translator.pageFromEnd(table, fields, condition, order,
                        int(std::min<qint64>(size, left)), int(std::max<qint64>(0, left - size)))) {
                    LineSearches::resolve(db, *page);
                    call.setRows(reversed(db.select(page->text, page->bindings, page->columns, page->plan)));
                    return;
                }
            }
        }
        rows = translator.select(
            table, fields, condition, order, size, int(std::min<qint64>(offset, std::numeric_limits<int>::max())));
    } else {
        rows = translator.select(table, fields, condition, order);
    }
    LineSearches::resolve(db, rows);
    call.setRows(db.select(rows.text, rows.bindings, rows.columns, rows.plan));
}

void Procedures::query_page::body(Context &call)
{
    enum Direction { After = 1, Before = 2, Last = 3, First = 4 }; // as PageBound travels
    Database &db = call.db();
    const int direction = call.in<"@direction">();
    if (direction < After || direction > First)
        throw FragmentRefused(QStringLiteral("direction: %1 is no page direction").arg(direction));
    const int size = pageSize(db);
    const bool bounded = direction == After || direction == Before;
    const PageSeek seek { call.in<"@keyField">(), direction == Before || direction == Last,
        bounded ? std::optional<int>(call.in<"@boundKey">()) : std::nullopt };
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), call.caller());
    RenderedSql page = translator.page(call.in<"@tblName">(), call.in<"@fldName">(), call.in<"@strCondition">(),
        call.in<"@fldSort">(), direction == Last ? std::clamp(call.in<"@rows">(), 1, size) : size, seek);
    LineSearches::resolve(db, page);
    const DataSet rows = db.select(page.text, page.bindings, page.columns, page.plan);
    call.setRows(seek.backward ? reversed(rows) : rows);
}
