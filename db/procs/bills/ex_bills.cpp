// Delivery bills: saved while in dispatch (0), then moved by their operations through settlement (1) and audit (2)
// to closed (3).

#include "BillOperations.h"
#include "DeliveryOperations.h"
#include "DeliveryPostings.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using enum DeliveryOperation;

// Puts the operation into the delivery's log under its name in the table of operations; a save logs its changes
// instead.
void logDeliveryOperation(BillOperations::StateCall &call, int billId, DeliveryOperation operation)
{
    if (const DeliveryOperationRow *row = deliveryOperation(int(operation)); row && !row->logName.isEmpty()) {
        Procedures::logOperation(
            call.db(), call.caller(), BillFamily::Delivery, 0, billId, call.in<"@iOperatorid">(), row->logName);
    }
}

// The billtype of a delivery's return visits.
constexpr int deliveryVisits = 0;

bool flagSet(Database &db, const char *flag, int billId)
{
    return db.scalar(u"SELECT %1 FROM ex_express WHERE expressid = ?"_s.arg(QLatin1String(flag)), { billId }).toInt()
        != 0;
}

const char *settledFlag(DeliveryPostings::Side side)
{
    return side == DeliveryPostings::Side::Shop ? "shopchargeflag" : "deliverychargeflag";
}

// The refusal of the request's operation on a delivery in settlement: a side settled or open against it.
QString settledSidesRefusal(BillOperations::StateCall &call)
{
    Database &db = call.db();
    const int billId = call.in<"@iTbid">();
    return deliveryRefusal(call.in<"@iFlag">(),
        { flagSet(db, settledFlag(DeliveryPostings::Side::Shop), billId),
            flagSet(db, settledFlag(DeliveryPostings::Side::Carrier), billId) });
}

// Refuses the operation of a delivery in settlement whose state or settled sides do not allow it; true when they do.
bool settlementAllows(BillOperations::StateCall &call, const BillFamily::Head &head)
{
    const QString refusal = head.state != 1 ? BillOperations::stateMismatch() : settledSidesRefusal(call);
    if (!refusal.isEmpty())
        call.refuse(refusal);
    return refusal.isEmpty();
}

// Refuses the operation with a posting's refusal; true when there was none.
bool acceptPosting(BillOperations::StateCall &call, const QString &refusal)
{
    if (!refusal.isEmpty())
        call.refuse(refusal);
    return refusal.isEmpty();
}

// Settles (or reverses the settlement of) one side of a delivery in settlement, with its open items.
bool settleSide(
    BillOperations::StateCall &call, const BillFamily::Head &head, DeliveryPostings::Side side, bool settled)
{
    Database &db = call.db();
    const int billId = call.in<"@iTbid">();
    const char *flag = settledFlag(side);
    if (!settlementAllows(call, head))
        return false;
    const QString refusal = settled
        ? DeliveryPostings::settle(db, call.caller(), billId, call.in<"@iOperatorid">(), side)
        : DeliveryPostings::unsettle(db, billId, side);
    if (!acceptPosting(call, refusal))
        return false;
    db.exec(
        u"UPDATE ex_express SET %1 = ? WHERE expressid = ?"_s.arg(QLatin1String(flag)), { settled ? 1 : 0, billId });
    return true;
}

// A change of a side's party and amount: the head edit of the same request set them; the side must still be open
// and the party one that settles deliveries of that side.
bool changeSide(BillOperations::StateCall &call, const BillFamily::Head &head, DeliveryPostings::Side side)
{
    Database &db = call.db();
    if (!settlementAllows(call, head))
        return false;
    return acceptPosting(call, DeliveryPostings::checkParty(db, call.in<"@iTbid">(), side));
}

// Moves a bill in state `from` to `to` once `posting` went through.
template<typename Posting>
bool postAndMove(BillOperations::StateCall &call, const BillFamily::Bill &bill, const BillFamily::Head &head, int from,
    int to, Posting &&posting, BillOperations::Auditor auditor = BillOperations::Auditor::Keep)
{
    if (head.state != from) {
        call.refuse(BillOperations::stateMismatch());
        return false;
    }
    return acceptPosting(call, posting()) && BillOperations::move(call, bill, head, from, to, auditor);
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
    const BillFamily::Bill &delivery = *BillFamily::find(BillFamily::Delivery, int(DeleteVisit));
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
    logDeliveryOperation(call, billId, DeleteVisit);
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
    constexpr int productLines = 1;
    if (call.in<"@iFlag2">() != productLines) {
        BillOperations::edit(call, BillFamily::Delivery);
        return;
    }
    // The bill is locked before its quotes are read: no other save changes its lines in between.
    Database &db = call.db();
    const int billId = call.in<"@iTbid">();
    BillFamily::lockHead(db, *BillFamily::find(BillFamily::Delivery, 0), billId);
    const DeliveryPostings::Quotes before = DeliveryPostings::quotesOf(db, billId);
    const QList<int> installed = DeliveryPostings::installedLines(db, billId);
    if (!BillOperations::edit(call, BillFamily::Delivery))
        return;
    QString refusal = DeliveryPostings::keepsInstalledLines(db, installed);
    if (refusal.isEmpty())
        refusal = DeliveryPostings::requote(db, billId, before, DeliveryPostings::quotesOf(db, billId));
    if (refusal.isEmpty())
        refusal = DeliveryPostings::linesHaveStores(db, billId);
    if (!refusal.isEmpty())
        call.refuse(refusal);
}

void Procedures::ex_processbill::body(Context &call)
{
    using BillOperations::Auditor;
    using DeliveryPostings::Side;
    using enum DeliveryOperation;
    const DeliveryOperation operation = DeliveryOperation(call.in<"@iFlag">());
    if (operation == DeleteVisit) {
        deleteVisit(call);
        return;
    }
    BillFamily::Head head;
    const BillFamily::Bill *bill = BillOperations::lockedBill(call, BillFamily::Delivery, int(operation), &head);
    if (!bill)
        return;
    Database &db = call.db();
    const Caller &caller = call.caller();
    const int billId = call.in<"@iTbid">();
    const int operatorId = call.in<"@iOperatorid">();
    logDeliveryOperation(call, billId, operation);
    const auto nothing = [] { return QString(); };
    bool moved = false;
    switch (operation) {
    case Save:
        moved = head.state == 0;
        if (!moved)
            call.refuse(BillOperations::stateMismatch());
        break;
    case ToSettlement:
        moved = postAndMove(
            call, *bill, head, 0, 1, [&] { return DeliveryPostings::toSettlement(db, caller, billId, operatorId); });
        break;
    case Delete:
        if (head.state != 0) {
            call.refuse(u"单据状态已改变，不能删除！"_s);
        } else if (DeliveryPostings::usedLater(db, billId)) {
            call.refuse(DeliveryPostings::usedLaterDeleteText());
        } else if (acceptPosting(call, DeliveryPostings::deleted(db, billId))) {
            BillFamily::deleteBill(db, *bill, billId);
            moved = true;
        }
        break;
    case SettleShop:
    case UnsettleShop:
        moved = settleSide(call, head, Side::Shop, operation == SettleShop);
        break;
    case SettleCarrier:
    case UnsettleCarrier:
        moved = settleSide(call, head, Side::Carrier, operation == SettleCarrier);
        break;
    case BackToDispatch:
        // Goods go back only while neither side is settled and no later business uses them.
        if (const QString refusal = head.state == 1 ? settledSidesRefusal(call) : QString(); !refusal.isEmpty()) {
            call.refuse(refusal);
            break;
        }
        if (head.state == 1 && DeliveryPostings::usedLater(db, billId)) {
            call.refuse(DeliveryPostings::usedLaterText());
            break;
        }
        moved = postAndMove(
            call, *bill, head, 1, 0, [&] { return DeliveryPostings::backToDispatch(db, caller, billId); });
        break;
    case ToAudit:
        moved = postAndMove(call, *bill, head, 1, 2, [&] { return DeliveryPostings::toAudit(db, caller, billId); });
        break;
    case AuditPass:
        moved = postAndMove(call, *bill, head, 2, 3, nothing, Auditor::Set);
        if (moved)
            DeliveryPostings::setLinesEffective(db, billId, true);
        break;
    case BackToSettlement:
        moved = postAndMove(call, *bill, head, 2, 1, nothing);
        break;
    case ReverseAudit:
        moved = postAndMove(call, *bill, head, 3, 2, nothing, Auditor::Clear);
        if (moved)
            DeliveryPostings::setLinesEffective(db, billId, false);
        break;
    case ChangeShop:
        moved = changeSide(call, head, Side::Shop);
        break;
    case ChangeCarrier:
        moved = changeSide(call, head, Side::Carrier);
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
