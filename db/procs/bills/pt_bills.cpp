// Promotion visits: open (0) or ended (1).

#include "BillOperations.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The name each operation is logged under.
constexpr const char16_t *promotionOperationNames[] = { nullptr, u"结束", u"删除", u"反结束" };
}

void Procedures::pt_createbill::body(Context &call)
{
    BillOperations::create(call, BillFamily::Promotion);
}

void Procedures::pt_editbill::body(Context &call)
{
    BillOperations::edit(call, BillFamily::Promotion);
}

// Flag 1 ends an open visit, 3 opens an ended one again and 2 deletes a visit that is still open.
// An ended visit has to be reopened with 3 before it can be deleted.
void Procedures::pt_processbill::body(Context &call)
{
    const int flag = call.in<"@iFlag">();
    BillFamily::Head head;
    const BillFamily::Bill *bill = BillOperations::lockedBill(call, BillFamily::Promotion, flag, &head);
    if (!bill)
        return;
    Database &db = call.db();
    const int billId = call.in<"@iTbid">();
    BillOperations::logOperation(call, BillFamily::Promotion, 0, billId, flag, promotionOperationNames);
    // Set only by a step that succeeded; otherwise the method returns early and the refusal stands
    // as the answer.
    bool moved = false;
    switch (flag) {
    case 1:
        // A null end date and an empty one both read as empty text here, so a visit cannot end
        // without a date. The break leaves moved false and the state unchanged.
        if (db.scalar(u"SELECT enddate FROM pt_promotion WHERE promotionid = ?"_s, { billId }).toString().isEmpty()) {
            call.refuse(u"请输入结束日期！"_s);
            break;
        }
        moved = BillOperations::move(call, *bill, head, 0, 1);
        break;
    case 2:
        // An ended visit is a record of work done.
        moved = head.state == 0;
        if (moved)
            BillFamily::deleteBill(db, *bill, billId);
        else
            call.refuse(u"促销拜访已结束，不能删除！"_s);
        break;
    case 3:
        moved = BillOperations::move(call, *bill, head, 1, 0);
        break;
    default:
        call.refuse(u"促销拜访操作无效！"_s);
        break;
    }
    if (!moved)
        return;
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
