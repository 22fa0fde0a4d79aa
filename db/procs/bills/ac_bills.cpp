// Money bills.

#include "BillOperations.h"

// The five procedures differ only in the operation they call; the Accounts family passed along
// selects the money bills.
void Procedures::ac_createbill::body(Context &call)
{
    BillOperations::create(call, BillFamily::Accounts);
}

void Procedures::ac_editbill::body(Context &call)
{
    // The result of edit is dropped, as no step follows it.
    BillOperations::edit(call, BillFamily::Accounts);
}

void Procedures::ac_passbill::body(Context &call)
{
    BillOperations::pass(call, BillFamily::Accounts);
}

void Procedures::ac_nopassbill::body(Context &call)
{
    BillOperations::unpass(call, BillFamily::Accounts);
}

void Procedures::ac_deletebill::body(Context &call)
{
    BillOperations::remove(call, BillFamily::Accounts);
}
