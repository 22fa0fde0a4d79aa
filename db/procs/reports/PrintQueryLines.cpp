// The print queries: one line per layout kind of a module, its query in a file of its own in this folder,
// declared here beside its line:
//
//     DataSet repairBill(Database &db, const Caller &caller, const PrintRequest &request); // print_repairbill.cpp
//     ...
//     { PrintModule::Repair, 1, &repairBill },

#include "ReportQueries.h"

namespace Reports {

// print_bills.cpp: one bill (kind 0) or the bills of a condition (batch, kind 1) of a module.
DataSet printRepairBill(Database &db, const Caller &caller, const PrintRequest &request);
DataSet printRepairBatch(Database &db, const Caller &caller, const PrintRequest &request);
DataSet printInstallBill(Database &db, const Caller &caller, const PrintRequest &request);
DataSet printInstallBatch(Database &db, const Caller &caller, const PrintRequest &request);
DataSet printSalesOrder(Database &db, const Caller &caller, const PrintRequest &request);
DataSet printSale(Database &db, const Caller &caller, const PrintRequest &request);
DataSet printDelivery(Database &db, const Caller &caller, const PrintRequest &request);
DataSet printGoodsLabels(Database &db, const Caller &caller, const PrintRequest &request);

PrintQueries &printQueries()
{
    static PrintQueries queries("打印类型",
        {
            { PrintModule::Sales, 0, &printSalesOrder },
            { PrintModule::Sales, 1, &printSale },
            { PrintModule::Repair, 0, &printRepairBill },
            { PrintModule::Repair, 1, &printRepairBatch },
            { PrintModule::Installation, 0, &printInstallBill },
            { PrintModule::Installation, 1, &printInstallBatch },
            { PrintModule::Delivery, 0, &printDelivery },
            { PrintModule::BasicData, 0, &printGoodsLabels },
        });
    return queries;
}

}
