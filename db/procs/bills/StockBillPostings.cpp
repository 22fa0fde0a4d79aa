#include "BillPostings.h"

// In/out, transfer, stock-taking, draw, write-off and cost-adjustment bills. Not posted yet.

namespace BillPostings {

void stock(const Posting &, bool) { }

}
