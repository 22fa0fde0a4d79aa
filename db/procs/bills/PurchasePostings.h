#pragma once

#include "BillPostings.h"

namespace BillPostings {

// A purchase bill's audit (采购入库 or 采购退货) and its un-audit.
void purchaseBill(const Posting &posting, bool reverse);

// What a saved purchase bill must be before its save is kept: every line in a store, no more paid now than the
// bill's total, and every quoted line of the kind the bill quotes and of the bill's manufacturer. Empty when it is;
// the refusal otherwise.
QString purchaseBillSaveRefusal(Database &db, int purchaseId);

} // namespace BillPostings
