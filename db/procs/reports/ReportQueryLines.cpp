// The report queries: one line per report number of a group. A report declared as a query (ReportQuery.h) joins with
// its family's declarations (report_services.cpp: the service day and month reports); a query of its own lives
// in a file of its own in this folder, declared here beside its line:
//
//     DataSet salaryTotals(Database &db, const Caller &caller, const ReportRequest &request); //
//     report_salarytotals.cpp
//     ...
//     { ReportGroup::Accounts, 14, &salaryTotals },
//
// Purchasing report 0 is served by re_pp_report2 and sales report 23 by re_ss_report2 (with `numbers`); their
// lines are written like the others.

#include "ReminderReports.h"
#include "ReportQuery.h"

#include <algorithm>

namespace Reports {

namespace {
// The reports with queries of their own, family by family.
QList<ReportQueries::Line> ownLines()
{
    QList<ReportQueries::Line> lines = moneyReportLines();
    lines << salaryReportLines();
    lines << stockReportLines();
    lines << purchaseReportLines();
    lines << salesOrderReportLines() << turnoverReportLines();
    return lines;
}
}

QList<DeclaredReport> declaredReports()
{
    QList<DeclaredReport> reports = serviceReports();
    reports << serviceSummaryReports();
    reports += moneyReports();
    reports += salesReports();
    // The order-line reports the reminders read, where their family declares none of its own (as a query or a line of
    // its own).
    const QList<ReportQueries::Line> own = ownLines();
    for (const DeclaredReport &report : orderLineReports()) {
        if (std::none_of(reports.begin(), reports.end(),
                [&](const DeclaredReport &declared) {
                    return declared.group == report.group && declared.number == report.number;
                })
            && std::none_of(own.begin(), own.end(), [&](const ReportQueries::Line &line) {
                   return line.section == report.group && line.number == report.number;
               }))
            reports << report;
    }
    return reports;
}

ReportQueries &reportQueries()
{
    static ReportQueries queries("报表", [] {
        QList<ReportQueries::Line> lines;
        for (const DeclaredReport &report : declaredReports())
            lines << reportLine(report);
        lines += ownLines();
        lines << serviceChartLines();
        return lines;
    }());
    return queries;
}

}
