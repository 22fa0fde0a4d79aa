// The report queries: one line per report number of a group, its query in a file of its own in this folder,
// declared here beside its line:
//
//     DataSet salaryTotals(Database &db, const Caller &caller, const ReportRequest &request); //
//     report_salarytotals.cpp
//     ...
//     { ReportGroup::Accounts, 14, &salaryTotals },
//
// Purchasing report 0 is served by re_pp_report2 and sales report 23 by re_ss_report2 (with `numbers`); their
// lines are written like the others.

#include "ReportQueries.h"

namespace Reports {

ReportQueries &reportQueries()
{
    static ReportQueries queries("报表",
        {
            // { ReportGroup::Accounts, 14, &salaryTotals },
        });
    return queries;
}

}
