// Purchase orders and purchase bills.

#include "BillOperations.h"

void Procedures::pp_createbill::body(Context &call)
{
    BillOperations::create(call, BillFamily::Purchasing);
}

void Procedures::pp_editbill::body(Context &call)
{
    BillOperations::edit(call, BillFamily::Purchasing);
}

void Procedures::pp_passbill::body(Context &call)
{
    BillOperations::pass(call, BillFamily::Purchasing);
}

void Procedures::pp_nopassbill::body(Context &call)
{
    // orderOperation gets the call first, and a true result ends the procedure there. Only a false
    // one hands the call on to unpass, so the two must keep this order.
    if (!BillOperations::orderOperation(call, BillFamily::Purchasing))
        BillOperations::unpass(call, BillFamily::Purchasing);
}

void Procedures::pp_deletebill::body(Context &call)
{
    BillOperations::remove(call, BillFamily::Purchasing);
}
