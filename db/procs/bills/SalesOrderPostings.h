#pragma once

#include "BillPostings.h"

namespace BillPostings {

// A sales order's audit: it needs lines, starts their counters afresh (nothing sold or purchased yet) and books the
// advance (预收订金) as a generated 预收款 receipt. Its un-audit is refused while a line is sold or purchased or the
// advance is used, and otherwise drops the receipt. The stock an audited order holds is read from its lines.
void salesOrder(const Posting &posting, bool reverse);

} // namespace BillPostings
