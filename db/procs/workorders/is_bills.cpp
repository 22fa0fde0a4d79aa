/*
 * Hands each installation call on unchanged to the shared bodies, so any result or refusal is set
 * there, not here.
 */
#include "WorkOrderProcedures.h"
#include "WorkOrders.h"

void Procedures::is_createbill::body(Context &call)
{
    WorkOrders::create(call, WorkOrders::Kind::Installation);
}

void Procedures::is_editbill::body(Context &call)
{
    WorkOrders::edit(call, WorkOrders::Kind::Installation);
}

void Procedures::is_processbill::body(Context &call)
{
    WorkOrders::process(call, WorkOrders::Kind::Installation);
}
