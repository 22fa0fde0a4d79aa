/*
 * Hands the whole call to the shared partner import, in the Customer role.
 */
#include "ImportProcedures.h"

#include "ImportedPartners.h"

void Procedures::aa_inputcustomer::body(Context &call)
{
    ImportedPartners::import(call, ImportedPartners::Role::Customer);
}
