#pragma once

#include "BillPostings.h"

namespace BillPostings {

// A purchase order's audit: it needs lines and a manufacturer and counts what its lines quote on the open sales-order
// lines (purchaseqty) and shortage-request lines (referqty), never beyond their quantity. Its un-audit is refused once
// a line is received and otherwise takes the counts back.
void purchaseOrder(const Posting &posting, bool reverse);

// Refuses (PostingRefused) a saved purchase order without a manufacturer or with a line that quotes what an order
// cannot quote, and starts its lines' own counters afresh: nothing of a pending order is received.
void checkPurchaseOrderSaved(Database &db, int orderId);

} // namespace BillPostings
