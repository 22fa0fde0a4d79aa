/*
 * Turns a declared report and a client's request into one SELECT with bound values and reads its
 * rows. A line made by reportLine runs runReportQuery, which has reportStatement choose the time
 * column, read the period texts and render the client's conditions through the fragment
 * translator. A period text of the wrong form throws DatabaseError before the statement reaches
 * the database.
 */
#include "ReportQuery.h"

#include "AccountSchema.h"
#include "SqlFragmentTranslator.h"

#include <QDate>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace Qt::Literals::StringLiterals;

namespace Reports {
namespace {

[[noreturn]] void refusePeriod(const char *element, const char *form)
{
    throw DatabaseError(u"报表期间 %1 不是%2"_s.arg(QLatin1String(element), QString::fromUtf8(form)));
}

QDate periodDay(const QString &text, const char *element)
{
    static const QRegularExpression form(u"^\\d{4}-\\d\\d-\\d\\d$"_s);
    const QDate day = QDate::fromString(text, Qt::ISODate);
    // The pattern fixes the form and the parsed date rules out days the calendar lacks: 2023-02-29
    // matches but is invalid.
    if (!form.match(text).hasMatch() || !day.isValid())
        refusePeriod(element, "日期（yyyy-mm-dd）");
    return day;
}

// A month key: the year in four digits, then the month without a leading zero (one with is read too).
QDate periodMonth(const QString &text, const char *element)
{
    static const QRegularExpression form(u"^(\\d{4})(\\d{1,2})$"_s);
    const QRegularExpressionMatch match = form.match(text);
    // 20118 splits into 2011 and 8; 201113 matches too, but month 13 gives an invalid date and is
    // refused.
    const QDate first = match.hasMatch() ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), 1) : QDate();
    if (!first.isValid())
        refusePeriod(element, "月份（年份与月份）");
    return first;
}

int periodId(const QString &text, const char *element)
{
    // Nine digits at most, so that toInt cannot overflow.
    static const QRegularExpression form(u"^-?\\d{1,9}$"_s);
    if (!form.match(text).hasMatch())
        refusePeriod(element, "整数");
    return text.toInt();
}

// The bounds of a period as the time column compares them: from the first day on, before the day after.
PeriodValues periodRange(const QDate &first, const QDate &after)
{
    // The upper bound is exclusive, so that times within the last day count: "2024-01-31 23:59:59"
    // sorts before "2024-02-01".
    return { u"{time} >= ? AND {time} < ?"_s, { first.toString(Qt::ISODate), after.toString(Qt::ISODate) } };
}

}

QString clientCondition(const QString &text)
{
    // The lookahead wants a space or bracket after the word, so a condition starting with a name
    // like "android" keeps it whole.
    static const QRegularExpression leadingAnd(u"^\\s*and(?=[\\s(])"_s, QRegularExpression::CaseInsensitiveOption);
    return QString(text).remove(leadingAnd);
}

PeriodValues readPeriod(Period period, const QString &first, const QString &second)
{
    switch (period) {
    case Period::None:
        return {};
    case Period::Days:
        return periodRange(periodDay(first, "sA"), periodDay(second, "sB").addDays(1));
    case Period::Months:
        // The second key already names the month after the last, so nothing is added: 20241 and
        // 20244 cover January to March.
        return periodRange(periodMonth(first, "sA"), periodMonth(second, "sB"));
    case Period::Year: {
        static const QRegularExpression form(u"^\\d{4}$"_s);
        if (!form.match(first).hasMatch())
            refusePeriod("sA", "年份");
        const QDate start(first.toInt(), 1, 1);
        return periodRange(start, start.addYears(1));
    }
    case Period::Ids:
        return { QString(), { periodId(first, "sA"), periodId(second, "sB") } };
    }
    return {};
}

QString amountProduct(const QString &a, const QString &b, SqlDialect dialect)
{
    if (dialect == SqlDialect::PostgreSQL)
        return u"round(%1 * %2, 4)"_s.arg(a, b);
    // Integer division drops the remainder, so half a unit is added first, away from zero. 1.5
    // times 0.0001 is 15000 * 1; with 5000 added and divided by 10000 it gives 2 units, 0.0002.
    return u"((%1 * %2 + CASE WHEN %1 * %2 < 0 THEN -5000 ELSE 5000 END) / 10000)"_s.arg(a, b);
}

RenderedSql reportStatement(
    const ReportQuery &query, SqlDialect dialect, const Caller &caller, const ReportRequest &request)
{
    QString time;
    if (!query.timeColumns.isEmpty()) {
        // An option outside the list, negative ones included, yields an empty string and is
        // refused below.
        time = query.timeColumns.value(request.option1);
        if (time.isEmpty())
            throw DatabaseError(
                u"报表的统计时间点 %1 不在 0 到 %2 之间"_s.arg(request.option1).arg(query.timeColumns.size() - 1));
    }
    PeriodValues period = readPeriod(query.period, request.period1, request.period2);
    // Only the test is replaced; the values read from the texts stay and are bound to its
    // placeholders in order.
    if (!query.periodTest.isEmpty())
        period.test = query.periodTest;
    const SqlFragmentTranslator translator(AccountSchema::catalog(), dialect, caller);
    const QStringList conditions { clientCondition(request.condition1), clientCondition(request.condition2) };
    const SqlFragmentTranslator::ScopedSource source = translator.scopedSource(query.from, conditions);

    RenderedSql statement;
    QStringList columns;
    for (const ReportColumn &column : query.columns) {
        const bool ownSqlite = dialect == SqlDialect::SQLite && !column.sqliteExpression.isEmpty();
        columns << (ownSqlite ? column.sqliteExpression : column.expression) + u" AS "_s + column.name;
        statement.columns << (column.amount ? ResultColumn::amount() : ResultColumn());
    }
    QStringList tests { query.counted };
    if (!period.test.isEmpty())
        tests << period.test;
    if (query.implied && translator.holdsTests(query.from, conditions, query.implied->held))
        tests << query.implied->test;
    if (!source.where.text.isEmpty())
        tests << source.where.text;
    statement.text
        = u"SELECT %1 FROM %2 WHERE %3"_s.arg(columns.join(u", "_s), source.from.text, tests.join(u" AND "_s));
    if (!query.groupBy.isEmpty())
        statement.text += u" GROUP BY "_s + query.groupBy;
    if (!query.orderBy.isEmpty())
        statement.text += u" ORDER BY "_s + query.orderBy;
    // Done on the whole statement, since columns, period test, grouping and order may all hold the
    // token.
    statement.text.replace(u"{time}"_s, time);
    // Values follow the order of their placeholders in the text: table expression, period,
    // client's conditions.
    statement.bindings = source.from.bindings;
    // Ids without a periodTest have no placeholder, so their two numbers must not be bound.
    if (!period.test.isEmpty())
        statement.bindings += period.bindings;
    statement.bindings += source.where.bindings;
    return statement;
}

void withParallelWorkers(Database &db, const std::function<void()> &read)
{
    if (db.dialect() != SqlDialect::PostgreSQL) {
        read();
        return;
    }
    std::optional<Transaction> pass;
    if (!db.inTransaction())
        pass.emplace(db);
    // SET LOCAL lasts until the transaction ends, hence the transaction opened above when none is
    // going on.
    db.exec(u"SET LOCAL max_parallel_workers_per_gather TO 2"_s);
    if (!pass) {
        // The transaction going on plans without them again, whatever `read` does.
        const auto restore = qScopeGuard([&db] {
            // After a failed statement PostgreSQL refuses others in the same transaction, and an
            // exception leaving the guard would end the program.
            try {
                db.exec(u"SET LOCAL max_parallel_workers_per_gather TO 0"_s);
            } catch (const DatabaseError &) {
            }
        });
        read();
        return;
    }
    read();
    pass->commit();
}

DataSet runReportQuery(const ReportQuery &query, Database &db, const Caller &caller, const ReportRequest &request)
{
    const RenderedSql statement = reportStatement(query, db.dialect(), caller, request);
    return db.select(statement.text, statement.bindings, statement.columns);
}

ReportQueries::Line reportLine(const DeclaredReport &report)
{
    // The lambda holds its own copy of the query, so the line may outlive the declaration.
    return { report.group, report.number,
        [query = report.query](Database &db, const Caller &caller, const ReportRequest &request) {
            return runReportQuery(query, db, caller, request);
        },
        report.rights };
}

}
