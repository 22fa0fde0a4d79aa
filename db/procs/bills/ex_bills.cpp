// Delivery bills: saved while in dispatch (0), then moved by their operations through settlement (1) and audit (2)
// to closed (3).

#include "BillOperations.h"
#include "BillPostings.h"

using namespace Qt::Literals::StringLiterals;

namespace {
enum Operation {
    Save = 0,
    ToSettlement = 1,
    Delete = 2,
    DeleteVisit = 3,
    SettleShop = 4,
    UnsettleShop = 5,
    SettleCarrier = 6,
    UnsettleCarrier = 7,
    BackToDispatch = 8,
    ToAudit = 9,
    Audit = 10,
    BackToSettlement = 11,
    ReverseAudit = 12,
    ChangeShop = 13,
    ChangeCarrier = 14,
};

// The name each operation is logged under; a save logs its changes instead.
constexpr const char16_t *operationNames[]
    = { nullptr, u"转入结算", u"删除", u"删除回访单", u"商场结算", u"商场反结算", u"物流结算", u"物流反结算",
          u"返回调度", u"转入审核", u"审核通过", u"返回结算", u"反审核", u"修改商场结算信息", u"修改物流结算信息" };

// The billtype of a delivery's return visits.
constexpr int deliveryVisits = 0;

bool flagSet(Database &db, const char *flag, int billId)
{
    return db.scalar(u"SELECT %1 FROM ex_express WHERE expressid = ?"_s.arg(QLatin1String(flag)), { billId }).toInt()
        != 0;
}

// Settles (or reverses the settlement of) one side of a delivery in settlement.
bool settle(BillOperations::StateCall &call, const BillFamily::Head &head, const char *flag, bool settled)
{
    Database &db = call.db();
    const int billId = call.in<"@iTbid">();
    if (head.state != 1 || flagSet(db, flag, billId) == settled) {
        call.refuse(BillOperations::stateMismatch());
        return false;
    }
    db.exec(
        u"UPDATE ex_express SET %1 = ? WHERE expressid = ?"_s.arg(QLatin1String(flag)), { settled ? 1 : 0, billId });
    return true;
}

// Deletes a return visit of a delivery in settlement; the delivery stays visited while it has another.
void deleteVisit(BillOperations::StateCall &call)
{
    Database &db = call.db();
    const int visitId = call.in<"@iTbid">();
    const std::optional<int> visited = BillOperations::visitedBill(db, visitId, deliveryVisits);
    if (!visited) {
        call.refuse(u"回访单不属于配送单！"_s);
        return;
    }
    const int billId = *visited;
    const BillFamily::Bill &delivery = *BillFamily::find(BillFamily::Delivery, DeleteVisit);
    const std::optional<BillFamily::Head> head = BillFamily::lockHead(db, delivery, billId);
    if (!head) {
        call.refuse(BillOperations::notFound());
        return;
    }
    if (head->state != 1) {
        call.refuse(BillOperations::stateMismatch());
        return;
    }
    // Under the delivery's lock the visit is still there unless a request that held the lock before deleted it.
    if (!BillOperations::visitedBill(db, visitId, deliveryVisits)) {
        call.refuse(BillOperations::notFound());
        return;
    }
    BillOperations::logOperation(call, BillFamily::Delivery, 0, billId, DeleteVisit, operationNames);
    BillOperations::deleteReturnVisit(db, visitId, deliveryVisits, billId);
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
} // namespace

void Procedures::ex_createbill::body(Context &call)
{
    BillOperations::create(call, BillFamily::Delivery);
}

void Procedures::ex_editbill::body(Context &call)
{
    BillOperations::edit(call, BillFamily::Delivery);
}

void Procedures::ex_processbill::body(Context &call)
{
    using BillOperations::Auditor;
    const int operation = call.in<"@iFlag">();
    if (operation == DeleteVisit) {
        deleteVisit(call);
        return;
    }
    BillFamily::Head head;
    const BillFamily::Bill *bill = BillOperations::lockedBill(call, BillFamily::Delivery, operation, &head);
    if (!bill)
        return;
    Database &db = call.db();
    const int billId = call.in<"@iTbid">();
    const BillPostings::Posting posting { db, call.caller(), *bill, billId, call.in<"@iOperatorid">() };
    BillOperations::logOperation(call, BillFamily::Delivery, 0, billId, operation, operationNames);
    bool moved = false;
    switch (operation) {
    case Save:
        moved = head.state == 0;
        if (!moved)
            call.refuse(BillOperations::stateMismatch());
        break;
    case ToSettlement:
        if (head.state == 0)
            BillPostings::delivery(posting, operation);
        moved = BillOperations::move(call, *bill, head, 0, 1);
        break;
    case Delete:
        moved = head.state == 0;
        if (moved)
            BillFamily::deleteBill(db, *bill, billId);
        else
            call.refuse(u"单据状态已改变，不能删除！"_s);
        break;
    case SettleShop:
    case UnsettleShop:
        moved = settle(call, head, "shopchargeflag", operation == SettleShop);
        if (moved)
            BillPostings::delivery(posting, operation);
        break;
    case SettleCarrier:
    case UnsettleCarrier:
        moved = settle(call, head, "deliverychargeflag", operation == SettleCarrier);
        if (moved)
            BillPostings::delivery(posting, operation);
        break;
    case BackToDispatch:
        // Goods go back only while neither side is settled.
        if (head.state == 1 && (flagSet(db, "shopchargeflag", billId) || flagSet(db, "deliverychargeflag", billId))) {
            call.refuse(BillOperations::stateMismatch());
            break;
        }
        if (head.state == 1)
            BillPostings::delivery(posting, operation);
        moved = BillOperations::move(call, *bill, head, 1, 0);
        break;
    case ToAudit:
        moved = BillOperations::move(call, *bill, head, 1, 2);
        break;
    case Audit:
        moved = BillOperations::move(call, *bill, head, 2, 3, Auditor::Set);
        break;
    case BackToSettlement:
        moved = BillOperations::move(call, *bill, head, 2, 1);
        break;
    case ReverseAudit:
        moved = BillOperations::move(call, *bill, head, 3, 2, Auditor::Clear);
        break;
    case ChangeShop:
    case ChangeCarrier:
        // The head edit of the same request set the party and amount; the side must still be open.
        moved = head.state == 1
            && !flagSet(db, operation == ChangeShop ? "shopchargeflag" : "deliverychargeflag", billId);
        if (!moved)
            call.refuse(BillOperations::stateMismatch());
        break;
    default:
        call.refuse(u"配送单操作无效！"_s);
        break;
    }
    if (!moved)
        return;
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
