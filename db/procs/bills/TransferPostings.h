#pragma once

// The postings of transfers (st_allot) and stock-takings (st_bal), called by the stock family's posting.

#include "BillPostings.h"

namespace BillPostings {

// Each line out of the out store at cost and into the in store at the value it left with (ledger kind 8).
void transfer(const Posting &posting, bool reverse);
// Each line's counted difference in or out of the counted store at cost (ledger kind 9).
void stockTaking(const Posting &posting, bool reverse);

} // namespace BillPostings
