#include "WorkOrderPostings.h"

// The parts of a work order leave their stores at 转入结算 and come back at 返回调度.
// Not posted yet: the operations move the bill's state and its own columns only.

namespace WorkOrderPostings {

QString toSettlement(Database &, const Caller &, Bill)
{
    return {};
}
QString backToDispatch(Database &, const Caller &, Bill)
{
    return {};
}

}
