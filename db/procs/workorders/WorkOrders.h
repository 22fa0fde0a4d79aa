#pragma once

// The bodies that the installation and repair procedures share: the two kinds differ in their tables, keys and
// numbering only.

#include "WorkOrderProcedures.h"

namespace WorkOrders {

enum class Kind { Installation = 0, Repair = 1 };

// The name of a state operation as the bill's log records it ("转入结算"); empty for the saves (0, 15, 200) and
// for a number that is no operation.
QString operationName(int operation);
// The text a refused or failed operation answers; an operation the bill's state does not allow is refused with it.
QString failureText(int operation);

void create(Procedures::WorkOrderCreateShape::Context &call, Kind kind);
void edit(Procedures::WorkOrderEditShape::Context &call, Kind kind);
void process(Procedures::WorkOrderProcessShape::Context &call, Kind kind);

}
