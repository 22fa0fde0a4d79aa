/*
 * A constant table pairs each delivery operation with its columns, rights and log name, and the
 * functions here read it: a lookup by wire number, a test of the bill's settlement flags, and the
 * right a list tests. The table is built on first use and only read afterwards, so the row
 * pointers handed out stay valid until the program exits. The settlement test builds on the lookup
 * and passes the row's log name to settlementRefusal.
 */
#include "DeliveryOperations.h"

using namespace Qt::Literals::StringLiterals;

const std::vector<DeliveryOperationRow> &deliveryOperations()
{
    using Op = DeliveryOperation;
    // Registration, dispatch, settlement, audit and query lists.
    static const std::vector<DeliveryOperationRow> table = {
        { Op::Save, {}, { u"0500103"_s }, { u"0400103"_s }, {} },
        // The dispatch list's right first: the list tests it; the registration's 转入结算 admits the move too.
        { Op::ToSettlement, {}, { u"0500104"_s, u"0400104"_s }, { u"0400104"_s }, u"转入结算"_s },
        { Op::Delete, {}, { u"0500105"_s }, {}, u"删除"_s },
        { Op::DeleteVisit, {}, { u"0600103"_s }, {}, u"删除回访单"_s },
        { Op::SettleShop, {}, { u"0600104"_s }, {}, u"商场结算"_s },
        { Op::UnsettleShop, {}, { u"0600105"_s }, {}, u"商场反结算"_s },
        { Op::SettleCarrier, {}, { u"0600107"_s }, {}, u"物流结算"_s },
        { Op::UnsettleCarrier, {}, { u"0600108"_s }, {}, u"物流反结算"_s },
        { Op::BackToDispatch, {}, { u"0600111"_s }, {}, u"返回调度"_s },
        { Op::ToAudit, {}, { u"0600110"_s }, {}, u"转入审核"_s },
        { Op::AuditPass, {}, { u"0700103"_s }, {}, u"审核通过"_s },
        { Op::BackToSettlement, {}, { u"0700104"_s }, {}, u"返回结算"_s },
        { Op::ReverseAudit, {}, { u"0800103"_s }, {}, u"反审核"_s },
        { Op::ChangeShop, { { u"chargeshopid"_s, ValueType::Integer }, { u"shopamt"_s, ValueType::Money } },
            { u"0600106"_s }, {}, u"修改商场结算信息"_s },
        { Op::ChangeCarrier, { { u"deliveryid"_s, ValueType::Integer }, { u"deliveryamt"_s, ValueType::Money } },
            { u"0600109"_s }, {}, u"修改物流结算信息"_s },
    };
    return table;
}

const DeliveryOperationRow *deliveryOperation(int operation)
{
    return operationRow(deliveryOperations(), operation);
}

QString deliveryRefusal(int operation, const DeliverySettlement &bill)
{
    using Op = DeliveryOperation;
    const DeliveryOperationRow *row = deliveryOperation(operation);
    // An empty text here means only that the settlement raises no objection; it does not tell the
    // caller that the number names an operation.
    if (!row)
        return {};
    // The sides as the lists' legend names them: 商场已结算, 物流已结算.
    const auto shop = [&](bool needed) { return settlementRefusal(u"商场"_s, bill.shopSettled, needed, row->logName); };
    const auto carrier
        = [&](bool needed) { return settlementRefusal(u"物流"_s, bill.carrierSettled, needed, row->logName); };
    switch (row->operation) {
    case Op::BackToDispatch: // the goods go back only while neither side is settled
        // The shop is asked first, so a bill with both sides settled is refused with the shop's
        // text.
        return shop(false).isEmpty() ? carrier(false) : shop(false);
    case Op::SettleShop:
    case Op::ChangeShop:
        return shop(false);
    case Op::UnsettleShop:
        // Undoing a settlement is the opposite case: the flag must be set, so an unsettled side is
        // refused.
        return shop(true);
    case Op::SettleCarrier:
    case Op::ChangeCarrier:
        return carrier(false);
    case Op::UnsettleCarrier:
        return carrier(true);
    default:
        return {};
    }
}

QString deliveryRight(DeliveryOperation operation)
{
    // The row is used without a null test, which holds because every enumerator has a row; a new
    // one needs its row too. An empty rights list would give an empty text.
    return deliveryOperation(int(operation))->rights.value(0);
}
