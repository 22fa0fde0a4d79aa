// The print queries: one line per layout kind of a module, its query in a file of its own in this folder,
// declared here beside its line:
//
//     DataSet repairBill(Database &db, const Caller &caller, const PrintRequest &request); // print_repairbill.cpp
//     ...
//     { PrintModule::Repair, 1, &repairBill },

#include "ReportQueries.h"

namespace Reports {

// print_bills.cpp: the bills of the sales, repair, installation and delivery modules, each a declaration of its
// table and data sets printed through one shared query: one bill (kind 0) or the bills of a condition (the work
// orders' batch layouts, kind 1); the lines are declared there beside the bills.
QList<PrintQueries::Line> billPrintLines();
// print_bills.cpp: goods labels.
DataSet printGoodsLabels(Database &db, const Caller &caller, const PrintRequest &request);
// print_bills.cpp: the outstanding receivables and payables list.
DataSet printOutstanding(Database &db, const Caller &caller, const PrintRequest &request);

PrintQueries &printQueries()
{
    static PrintQueries queries("打印类型",
        billPrintLines()
            + QList<PrintQueries::Line> {
                { PrintModule::BasicData, 0, &printGoodsLabels },
                { PrintModule::BasicData, 3, &printOutstanding },
            });
    return queries;
}

}
