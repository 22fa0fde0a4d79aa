// Sales orders, sales bills and subsidy reconciliations.

#include "BillOperations.h"

void Procedures::ss_createbill::body(Context &call)
{
    BillOperations::create(call, BillFamily::Sales);
}

void Procedures::ss_editbill::body(Context &call)
{
    BillOperations::edit(call, BillFamily::Sales);
}

void Procedures::ss_passbill::body(Context &call)
{
    BillOperations::pass(call, BillFamily::Sales);
}

void Procedures::ss_nopassbill::body(Context &call)
{
    // A true result from orderOperation means that the call has been dealt with, and unpass must
    // not run as well. Only on false is the bill handled by unpass.
    if (!BillOperations::orderOperation(call, BillFamily::Sales))
        BillOperations::unpass(call, BillFamily::Sales);
}

void Procedures::ss_deletebill::body(Context &call)
{
    BillOperations::remove(call, BillFamily::Sales);
}
