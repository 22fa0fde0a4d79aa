/*
 * Runs the repair procedures through the shared bodies; all three must pass the same Kind, which
 * selects tables and keys.
 */
#include "WorkOrderProcedures.h"
#include "WorkOrders.h"

void Procedures::rp_createbill::body(Context &call)
{
    WorkOrders::create(call, WorkOrders::Kind::Repair);
}

void Procedures::rp_editbill::body(Context &call)
{
    WorkOrders::edit(call, WorkOrders::Kind::Repair);
}

void Procedures::rp_processbill::body(Context &call)
{
    WorkOrders::process(call, WorkOrders::Kind::Repair);
}
