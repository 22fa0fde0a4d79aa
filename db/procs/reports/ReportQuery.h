#pragma once

// A report's query as a declaration: the table expression its conditions name (alias a, the columns the forms'
// fragments use), the bills that count, how its period texts are read, its columns and its grouping. One
// function runs every declaration: it reads and binds the period, renders the client's conditions against the
// table expression with the fragment translator and reads the rows with one statement.

#include "ReportQueries.h"
#include "SqlDialect.h"
#include "SqlFragmentTranslator.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace Reports {

// The bills a report counts, over the alias a: one rule per family of bills, so that a summary counts what its
// drill-down lists. Constants, not strings made at start-up: the report table may be built while other files'
// statics are made (a test server puts its reports in then).
namespace Counted {
// Installation and repair work orders and deliveries: closed (结束) bills only.
inline constexpr QLatin1StringView closedServiceBills { "a.billstate = 3" };
// Purchase, sales, stock and money bills: audited.
inline constexpr QLatin1StringView auditedBills { "a.billstate = 1" };
// Purchase and sales orders: audited and not terminated.
inline constexpr QLatin1StringView openOrders { "a.billstate = 1 AND a.endflag = 0" };
}

// How a report reads its two period texts (sA and sB).
enum class Period {
    None, // not read
    Days, // first and last day, "yyyy-mm-dd", both included
    Months, // month keys, year and month without a leading zero ("20118"): the first month and the one after the last
    Year, // sA a year, "yyyy"
    Ids, // two whole numbers (store ids and the like), bound in the query's own period test
};

// A period read: the test of the time column ("{time}" stands for it) and its bound values; for ids, no test of
// its own and the two numbers.
struct PeriodValues
{
    QString test;
    QVariantList bindings;
};
// Reads the texts as the kind says; throws DatabaseError naming the text (sA or sB) that is not of its form.
PeriodValues readPeriod(Period period, const QString &first, const QString &second);

// One column of a report's rows: its name (the layouts' field), its expression over the table expression ("{time}"
// stands for the time column) and whether it is an amount (read exactly).
struct ReportColumn
{
    QString name;
    QString expression;
    bool amount = true;
    // The expression on SQLite where it differs (amounts there are integer units of 10^-4: amountProduct).
    QString sqliteExpression = {};
};

// Two amounts multiplied, rounded to four decimals half away from zero (on SQLite the product of two amounts counts
// units of 10^-8 and is scaled back to units of 10^-4).
QString amountProduct(const QString &a, const QString &b, SqlDialect dialect);

struct ReportQuery
{
    QString from; // the table expression, alias a
    QString counted; // a Counted rule
    Period period = Period::None;
    // The time column of the period and the keys by nA: 0 the first, 1 the second …; none for reports without.
    QStringList timeColumns = {};
    // The test of the period's values in place of the kind's own ("?" for each value in order): ids.
    QString periodTest = {};
    QList<ReportColumn> columns = {};
    QString groupBy = {}; // "{time}" stands for the time column
    QString orderBy = {};
    // A test every row meets wherever the client's conditions hold all of `held` (tests joined by AND, as
    // SqlFragmentTranslator::holdsTests reads them), added then so that the database reads the rows by an index of
    // the test.
    struct ImpliedTest
    {
        QString held;
        QString test;
    };
    std::optional<ImpliedTest> implied = std::nullopt;
};

// Purchase or sales order lines in use not yet all arrived (b, "b.useflag = 0 AND b.notqty > 0") are lines of orders
// (a, of pp_order or ss_order) that count some (notarrivedlines, kept by the database): their few orders are read by
// that count's index (report_reminders.cpp).
ReportQuery::ImpliedTest orderLinesNotArrived();

// A client's where fragment as the forms write it, " and <condition>": the condition alone.
QString clientCondition(const QString &text);

// The statement of a declared report for a request: its period read and bound, the client's conditions rendered.
RenderedSql reportStatement(
    const ReportQuery &query, SqlDialect dialect, const Caller &caller, const ReportRequest &request);
// The rows of a declared report for a request.
DataSet runReportQuery(const ReportQuery &query, Database &db, const Caller &caller, const ReportRequest &request);
// Runs `read`, on PostgreSQL with two parallel workers allowed: the server's connections plan without them
// (Database::open), and a statement that reads a whole period of lines has them share it out. Outside a transaction
// it runs in one of its own, which allows them for it alone.
void withParallelWorkers(Database &db, const std::function<void()> &read);

// A report of the report table declared as a query, with the browse rights of the windows that send it.
struct DeclaredReport
{
    ReportGroup group;
    int number;
    ReportQuery query;
    QStringList rights;
};
// The line of the report table that runs it.
ReportQueries::Line reportLine(const DeclaredReport &report);

// The period keys the day and month reports group by, over a time column stored as "yyyy-mm-dd[ hh:mm:ss]": the day
// "yyyy-mm-dd" and the month "yyyyMM".
inline constexpr QLatin1StringView dayKey { "substr({time}, 1, 10)" };
inline constexpr QLatin1StringView monthKey { "substr({time}, 1, 4) || substr({time}, 6, 2)" };

// The service reports of deliveries, installation and repair orders (report_services.cpp).
QList<DeclaredReport> serviceReports();
// Sums of the work orders' heads (alias a): out of warranty (c_), in warranty (p_), costs (the repair orders' with
// 返厂费用), turnover and profit (report_services.cpp).
QList<ReportColumn> workOrderSums(bool repair);
// The service summaries by statistic type and by service item and part, with the latter's drill-down lists
// (report_service_summaries.cpp).
QList<DeclaredReport> serviceSummaryReports();
// The money reports of group 3 (report_money.cpp): the day and month reports, and the lines of the others (those
// without a period, and the account journal, the ageing and the partner statement with queries of their own).
QList<DeclaredReport> moneyReports();
QList<ReportQueries::Line> moneyReportLines();
// 员工工资汇总 (report 14 of group 3): the staff's pay of a period (report_salarytotals.cpp).
QList<ReportQueries::Line> salaryReportLines();
// The stock reports of the movement ledger, the draws and the goods reconciliation (report_stock.cpp).
QList<ReportQueries::Line> stockReportLines();
// The purchase reports of group 0, with their browse rights (report_purchases.cpp), and the query of each but the
// price report's last prices; none for a number the group has not.
QList<ReportQueries::Line> purchaseReportLines();
std::optional<ReportQuery> purchaseReportQuery(int number, SqlDialect dialect);
// The distribution charts, the fault chart, the work-log lines and the return-visit summaries
// (report_service_charts.cpp): their periods are conditions of the client's, so they are not among the declared
// reports read by a period.
QList<ReportQueries::Line> serviceChartLines();
// The sales reports of orders, promotions and subsidy reconciliations (report_sales_orders.cpp).
QList<ReportQueries::Line> salesOrderReportLines();
// The turnover reports over sales and service work (report_turnover.cpp).
QList<ReportQueries::Line> turnoverReportLines();
// The statement of 营业额明细 (turnover report 2): a branch of each business with the client's conditions.
RenderedSql turnoverBillsStatement(SqlDialect dialect, const Caller &caller, const ReportRequest &request);
// The sales reports of group 1 over sales lines: day, month, ranking, issue and return summaries and details, 销售明细
// (report_sales.cpp).
QList<DeclaredReport> salesReports();
// Every report declared as a query, family by family (ReportQueryLines.cpp).
QList<DeclaredReport> declaredReports();

}
