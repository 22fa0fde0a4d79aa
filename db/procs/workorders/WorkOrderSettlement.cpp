#include "WorkOrderPostings.h"

// The settlements of a work order: open items on the settled party and receipts of the cash taken.
// Not posted yet: the operations move the bill's state and its own columns only.

namespace WorkOrderPostings {

QString settleOutOfWarranty(Database &, const Caller &, Bill, int)
{
    return {};
}
QString settleInWarranty(Database &, const Caller &, Bill)
{
    return {};
}
QString settleInformationFee(Database &, const Caller &, Bill)
{
    return {};
}
QString reverseOutOfWarranty(Database &, const Caller &, Bill)
{
    return {};
}
QString reverseInWarranty(Database &, const Caller &, Bill)
{
    return {};
}
QString reverseInformationFee(Database &, const Caller &, Bill)
{
    return {};
}

}
