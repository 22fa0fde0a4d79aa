/*
 * Answers each work-order operation defined here with an empty text, which under the header's
 * contract refuses nothing, so the state procedure carries on with the bill. The database, caller
 * and bill parameters are unnamed: nothing is read, written or checked, and the functions share no
 * state and need no order of calls.
 */
#include "WorkOrderPostings.h"

// The postings are not written yet: every operation moves the bill's state and its own columns only.

namespace WorkOrderPostings {

QString toSettlement(Database &, const Caller &, Bill)
{
    return {};
}
QString backToDispatch(Database &, const Caller &, Bill)
{
    return {};
}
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
