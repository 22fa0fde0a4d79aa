// Tasks: in hand (0), to audit (1), audited (2).

#include "BillOperations.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The name each operation is logged under; a save logs its changes instead.
constexpr const char16_t *taskOperationNames[] = { nullptr, u"转入审核", u"删除", u"审核通过", u"返回处理", u"反审核" };
}

void Procedures::oa_job_createbill::body(Context &call)
{
    BillOperations::create(call, BillFamily::Task);
}

void Procedures::oa_job_editbill::body(Context &call)
{
    BillOperations::edit(call, BillFamily::Task);
}

// Flag 1 takes a task from state 0 to 1, 3 from 1 to 2, 4 from 1 back to 0 and 5 from 2 back to 1.
// An audited task therefore needs 5 and then 4 before 2 can delete it.
void Procedures::oa_job_processbill::body(Context &call)
{
    using BillOperations::Auditor;
    const int flag = call.in<"@iFlag">();
    BillFamily::Head head;
    const BillFamily::Bill *bill = BillOperations::lockedBill(call, BillFamily::Task, flag, &head);
    if (!bill)
        return;
    // Logging comes ahead of the switch because flag 2 deletes the bill, which must still be there
    // when its entry is written.
    BillOperations::logOperation(call, BillFamily::Task, 0, call.in<"@iTbid">(), flag, taskOperationNames);
    // Stays false on every refused path, so that the empty message and return value 0 at the end
    // never overwrite a refusal.
    bool moved = false;
    switch (flag) {
    case 0: // saved: still in hand
        moved = head.state == 0;
        if (!moved)
            call.refuse(BillOperations::stateMismatch());
        break;
    case 1:
        moved = BillOperations::move(call, *bill, head, 0, 1);
        break;
    case 2:
        moved = head.state == 0;
        if (moved)
            BillFamily::deleteBill(call.db(), *bill, call.in<"@iTbid">());
        else
            call.refuse(BillOperations::stateMismatch());
        break;
    case 3:
        // Passing the audit sets the auditor; flag 5 clears it again on the way back.
        moved = BillOperations::move(call, *bill, head, 1, 2, Auditor::Set);
        break;
    case 4:
        moved = BillOperations::move(call, *bill, head, 1, 0);
        break;
    case 5:
        moved = BillOperations::move(call, *bill, head, 2, 1, Auditor::Clear);
        break;
    default:
        call.refuse(u"事务操作无效！"_s);
        break;
    }
    if (!moved)
        return;
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
