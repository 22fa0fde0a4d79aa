#include "WorkOrderPostings.h"

// The commission lines of a work order: written at 转入审核, made effective at 审核通过.
// Not posted yet: the operations move the bill's state and its own columns only.

namespace WorkOrderPostings {

QString toAudit(Database &, const Caller &, Bill)
{
    return {};
}
QString backToSettlement(Database &, const Caller &, Bill)
{
    return {};
}
QString auditPass(Database &, const Caller &, Bill)
{
    return {};
}
QString reverseAudit(Database &, const Caller &, Bill)
{
    return {};
}

}
