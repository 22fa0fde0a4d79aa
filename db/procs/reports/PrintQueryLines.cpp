// The print queries: one line per layout kind of a module, its query in a file of its own in this folder,
// declared here beside its line:
//
//     DataSet repairBill(Database &db, const Caller &caller, const PrintRequest &request); // print_repairbill.cpp
//     ...
//     { PrintModule::Repair, 1, &repairBill },

#include "ReportQueries.h"

namespace Reports {

PrintQueries &printQueries()
{
    static PrintQueries queries("打印类型",
        {
            // { PrintModule::Repair, 1, &repairBill },
        });
    return queries;
}

}
