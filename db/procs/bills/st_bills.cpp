// Stock bills.

#include "BillOperations.h"

void Procedures::st_createbill::body(Context &call)
{
    BillOperations::create(call, BillFamily::Stock);
}

void Procedures::st_editbill::body(Context &call)
{
    BillOperations::edit(call, BillFamily::Stock);
}

void Procedures::st_passbill::body(Context &call)
{
    BillOperations::pass(call, BillFamily::Stock);
}

void Procedures::st_nopassbill::body(Context &call)
{
    // Unlike the sales and purchasing procedures, this one has no orderOperation step: each call
    // goes straight to unpass, whatever its flags.
    BillOperations::unpass(call, BillFamily::Stock);
}

void Procedures::st_deletebill::body(Context &call)
{
    BillOperations::remove(call, BillFamily::Stock);
}
