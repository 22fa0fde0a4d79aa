#pragma once

#include "WireRequests.h"
#include "WorkOrderOperations.h"
#include "templates/Rp_repair_edit_boxes.h"

// The requests of the work-order state operations: one bill, one operation, with the typed values it writes into
// the bill's head or none.

// Sends one state operation for a bill as the logged-in operator: head unchanged without values, its columns set to
// them with. The server's reply; throws when the request could not be made.
Reply sendBillOperation(
    WorkOrderKind kind, WorkOrderOperation operation, int billId, const QList<ColumnValue> &values = {});
