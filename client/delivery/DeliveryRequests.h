#pragma once

#include "DeliveryOperations.h"
#include "WireRequests.h"

// Delivery bill kinds (billtype) and their print codes.
enum class DeliveryKind { Deliver = 0, Fetch = 1 };

// The print code of a delivery sheet: 700 for 送货, 701 for 拉货.
int deliveryPrintCode(int billType);

// Sends one operation on a delivery bill as the logged-in operator, without lines: the head untouched, or its
// columns set to the typed `values`. The server's reply; throws when the request could not be made.
Reply sendDeliveryOperation(DeliveryOperation operation, int billId, const QList<ColumnValue> &values = {});

// The head of a delivery save: module 4, the operation, the head action and the bill, the operator, the pass flag
// (every operation but 0 runs the state procedure) and the number of detail tables.
BillMaster deliveryMaster(int operation, int headAction, int billId, int detailTables);
