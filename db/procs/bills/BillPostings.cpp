/*
 * Routes a bill to the postings or checks of its module and kind. An audit or its reversal enters
 * through post(), a finished save through checkSaved(). Nothing here catches PostingRefused, so it
 * reaches audit() or edit(), which turn it into the call's refusal.
 */
#include "BillPostings.h"

#include "PurchaseOrderPostings.h"
#include "PurchasePostings.h"
#include "SalesOrderPostings.h"

namespace BillPostings {

// A kind other than 0 or 1 posts nothing and is not refused.
void purchasing(const Posting &posting, bool reverse)
{
    if (posting.bill.kind == 0)
        purchaseOrder(posting, reverse);
    if (posting.bill.kind == 1)
        purchaseBill(posting, reverse);
}

void sales(const Posting &posting, bool reverse)
{
    if (posting.bill.kind == 1)
        salesBill(posting, reverse);
    if (posting.bill.kind == 0)
        salesOrder(posting, reverse);
    if (posting.bill.kind == 2)
        subsidyReconciliation(posting, reverse);
}

// For a pass, audit() has just recomputed the head's totals; for a reversal they stay as stored.
void post(const Posting &posting, bool reverse)
{
    switch (posting.bill.module) {
    case BillFamily::Purchasing:
        purchasing(posting, reverse);
        break;
    case BillFamily::Sales:
        sales(posting, reverse);
        break;
    case BillFamily::Stock:
        stock(posting, reverse);
        break;
    case BillFamily::Accounts:
        money(posting, reverse);
        break;
    default:
        break;
    }
}

// edit() recomputes the totals only after this, so the head's sums may still predate the line
// changes.
void checkSaved(Database &db, const BillFamily::Bill &bill, int billId)
{
    if (bill.module == BillFamily::Purchasing && bill.kind == 0)
        checkPurchaseOrderSaved(db, billId);
    if (bill.module == BillFamily::Stock && bill.kind == 7)
        checkShortageSaved(db, billId);
    if (bill.module == BillFamily::Stock && bill.kind == 9)
        checkSerialsSaved(db, billId);
    // Chosen by head table, so every kind kept in ac_charge is checked.
    if (QLatin1String(bill.head) == QLatin1String("ac_charge"))
        checkChargeSaved(db, billId);
    if (QLatin1String(bill.head) == QLatin1String("ac_income"))
        checkOffsetSaved(db, billId);
    if (QLatin1String(bill.head) == QLatin1String("ac_rebate"))
        checkRebateSaved(db, billId);
    if (bill.module == BillFamily::Sales && bill.kind == 2)
        checkReconciliationSaved(db, billId);
}

} // namespace BillPostings
