#pragma once

// What a bill's pass and its reversal post besides its own state (stock, money, open items, counters, points,
// commission lines), one function per family, called inside the request's transaction after the state check and
// before the state changes. `reverse` removes exactly what the pass of the same bill wrote.

#include "BillFamily.h"
#include "postings/PostingRefused.h"

namespace BillPostings {

struct Posting
{
    Database &db;
    const Caller &caller;
    const BillFamily::Bill &bill;
    int billId;
    int operatorId;
};

void purchasing(const Posting &posting, bool reverse);
void sales(const Posting &posting, bool reverse);
void salesBill(const Posting &posting, bool reverse); // ss_sale: issues and returns
void stock(const Posting &posting, bool reverse);
// The stock kinds 8 (draw and return) and 6 (waste write-off), which stock() hands on.
void draw(const Posting &posting, bool reverse);
void wasteWriteOff(const Posting &posting, bool reverse);
void costAdjustment(const Posting &posting, bool reverse); // stock kind 5
// Stock kind 7 (shortage request): the audit needs lines; the un-audit is refused while a line is quoted.
void shortage(const Posting &posting, bool reverse);
// Refuses (PostingRefused) deleting a bill whose lines later business quotes.
void checkRemoval(const Posting &posting);
// Refuses (PostingRefused) the lines a save left on a shortage request when they are not taken, and clears what only
// its quoting bills count.
void checkShortageSaved(Database &db, int billId);
void serialNumbers(const Posting &posting, bool reverse); // stock kind 9
// Refuses (PostingRefused) a serial-number bill whose numbers do not fit its line.
void checkSerialsSaved(Database &db, int billId);
void money(const Posting &posting, bool reverse);
// Refuses (PostingRefused) a saved receipt or payment that its entry form would not have sent.
void checkChargeSaved(Database &db, int billId);
// Offset bills (ac_income): the audit settles both sides' items, the un-audit takes them back.
void offset(const Posting &posting, bool reverse);
// Refuses (PostingRefused) a saved offset that its entry form would not have sent, or whose lines name items that
// are not the partner's on their side.
void checkOffsetSaved(Database &db, int billId);
// Supplementary receivables and payables: one open item of the bill's kind while it is audited.
void rebate(const Posting &posting, bool reverse);
// Refuses (PostingRefused) a saved supplementary bill without partner, with an amount not above zero, or with a kind
// of the other direction.
void checkRebateSaved(Database &db, int billId);
void subsidyReconciliation(const Posting &posting, bool reverse); // sales kind 2
// Refuses (PostingRefused) a saved subsidy reconciliation that claims what its counterparty or sales do not admit.
void checkReconciliationSaved(Database &db, int billId);
// Refuses (PostingRefused) an audited sales return that takes back subsidy its sale's reconciliations claimed.
void checkReturnedSubsidy(Database &db, int returnId);

// The family's posting of a pass (reverse false) or un-audit (true) of trade and money bills; a posting that
// cannot be made throws PostingRefused.
void post(const Posting &posting, bool reverse);

// Refuses (PostingRefused) a saved bill that its family's rules do not admit; run once a save has written it.
void checkSaved(Database &db, const BillFamily::Bill &bill, int billId);

} // namespace BillPostings
