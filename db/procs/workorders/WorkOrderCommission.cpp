#include "WorkOrderPostings.h"
#include "postings/Commission.h"

// The commission lines of a work order: written at 转入审核 and kept when the bill goes back to settlement (the
// next 转入审核 writes them anew beside the lines corrected by hand), effective while the bill is closed.

namespace WorkOrderPostings {

namespace {
Commission::Bill linesOf(Bill bill)
{
    return { bill.kind == 0 ? Commission::BillKind::Installation : Commission::BillKind::Repair, bill.id };
}
}

QString toAudit(Database &db, const Caller &caller, Bill bill)
{
    return Commission::GenerateForAudit(db, caller, linesOf(bill));
}
QString backToSettlement(Database &, const Caller &, Bill)
{
    return {};
}
QString auditPass(Database &db, const Caller &, Bill bill)
{
    Commission::SetLineState(db, linesOf(bill), 1);
    return {};
}
QString reverseAudit(Database &db, const Caller &, Bill bill)
{
    Commission::SetLineState(db, linesOf(bill), 0);
    return {};
}
QString deleted(Database &db, const Caller &, Bill bill)
{
    Commission::Remove(db, linesOf(bill));
    return {};
}

}
