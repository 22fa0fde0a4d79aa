/*
 * Has AccountSchema refresh the views and returns 0.
 */
#include "RefreshProcedures.h"

#include "AccountSchema.h"

void Procedures::xt_refreshview::body(Context &call)
{
    AccountSchema::refreshViews(call.db());
    call.setReturn(0);
}
