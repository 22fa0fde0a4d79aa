#include "BillPostings.h"

// Receipts and payments, offsets, supplementary bills, income and expense, transfers. Not posted yet.

namespace BillPostings {

void money(const Posting &, bool) { }

}
