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

#include "ReportQuery.h"

namespace Reports {

QList<DeclaredReport> declaredReports()
{
    return serviceReports();
}

ReportQueries &reportQueries()
{
    static ReportQueries queries("报表", [] {
        QList<ReportQueries::Line> lines;
        for (const DeclaredReport &report : declaredReports())
            lines << reportLine(report);
        lines << salesOrderReportLines() << turnoverReportLines();
        return lines;
    }());
    return queries;
}

}
