#pragma once

// The bodies that the installation and repair procedures share: the two kinds differ in their tables, keys and
// numbering only.

#include "WorkOrderProcedures.h"

namespace WorkOrders {

enum class Kind { Installation = 0, Repair = 1 };

// The text a refused or failed operation answers; an operation the bill's state does not allow is refused with it.
QString failureText(int operation);

void create(Procedures::WorkOrderCreateShape::Context &call, Kind kind);
void edit(Procedures::WorkOrderEditShape::Context &call, Kind kind);
void process(Procedures::WorkOrderProcessShape::Context &call, Kind kind);

}
