#pragma once

#include "WireRequests.h"
#include "repair/Rp_repair_edit_boxes.h"

// The requests of the work-order state operations: one bill, one operation, with a SET text of its head or none.

// Sends one state operation for a bill as the logged-in operator: head unchanged without a SET text, edited with
// it. The server's reply; throws when the request could not be made.
Reply sendBillOperation(WorkOrderKind kind, int operation, int billId, const QString &setText = QString());
