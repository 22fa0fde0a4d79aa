/*
 * Hands the whole call to the shared partner import, in the Maker role.
 */
#include "ImportProcedures.h"

#include "ImportedPartners.h"

void Procedures::aa_inputprovider::body(Context &call)
{
    ImportedPartners::import(call, ImportedPartners::Role::Maker);
}
