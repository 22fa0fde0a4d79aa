/*
 * Holds the rules for work order operations as one table and answers questions from it. A wire
 * number is looked up to its row, and the row supplies the allowed states, the target state, the
 * writable columns, the rights and the texts. The refusal check works in two stages: first the
 * bill's state against the row, then, for settlements, reversals, the return to dispatch and the
 * clearing of the visit flag, the flags of the bill's standing. The table is built on first use
 * and never changes afterwards.
 */
#include "WorkOrderOperations.h"

using namespace Qt::Literals::StringLiterals;

namespace {
using Op = WorkOrderOperation;

// The settlement columns of each side: out of warranty (customer, with the batch it joins), in warranty (maker),
// information fee.
QList<MoveColumn> customerSettlement()
{
    // Only the settling row carries these columns. The row that reverses this side has an empty
    // list, so its column() finds no match for any name.
    return { { u"c_invoiceid"_s, ValueType::Integer }, { u"c_invoiceno"_s, ValueType::Text },
        { u"c_chargetypeid"_s, ValueType::Integer }, { u"c_chargedate"_s, ValueType::Date },
        { u"c_otheramt"_s, ValueType::Money }, { u"c_payamt"_s, ValueType::Money },
        { u"c_discamt"_s, ValueType::Money }, { u"batchchargeid"_s, ValueType::Integer } };
}

QList<MoveColumn> makerSettlement()
{
    return { { u"p_otheramt"_s, ValueType::Money }, { u"p_roadsubsidyamt"_s, ValueType::Money },
        { u"p_carfareamt"_s, ValueType::Money }, { u"p_discamt"_s, ValueType::Money },
        { u"p_chargedate"_s, ValueType::Date }, { u"strongcharge"_s, ValueType::Flag } };
}

QList<MoveColumn> feeSettlement()
{
    return { { u"i_totalamt"_s, ValueType::Money }, { u"i_chargedate"_s, ValueType::Date } };
}
}

const std::vector<WorkOrderOperationRow> &workOrderOperations()
{
    // A registration creates its bills with the save; the quality check and the pick-up are repairs' only.
    static const std::vector<WorkOrderOperationRow> table = {
        { Op::Save, { 0 }, -1, {}, { u"1000103"_s, u"1000104"_s }, { u"1500103"_s, u"1500104"_s }, u"保存失败！"_s,
            {} },
        { Op::ToSettlement, { 0 }, 1, { { u"enddate"_s, ValueType::Date } }, { u"1000105"_s }, { u"1500105"_s },
            u"转入结算失败！"_s, u"转入结算"_s },
        { Op::SettleOutOfWarranty, { 1 }, -1, customerSettlement(), { u"1100104"_s }, { u"1600104"_s }, u"结算失败！"_s,
            u"保外结算"_s },
        { Op::SettleInWarranty, { 1 }, -1, makerSettlement(), { u"1100106"_s }, { u"1600106"_s }, u"结算失败！"_s,
            u"保内结算"_s },
        { Op::SettleInformationFee, { 1 }, -1, feeSettlement(), { u"1100108"_s }, { u"1600108"_s }, u"结算失败！"_s,
            u"信息费结算"_s },
        { Op::ReverseOutOfWarranty, { 1 }, -1, {}, { u"1100105"_s }, { u"1600105"_s }, u"反结算失败！"_s,
            u"保外反结算"_s },
        { Op::ReverseInWarranty, { 1 }, -1, {}, { u"1100107"_s }, { u"1600107"_s }, u"反结算失败！"_s,
            u"保内反结算"_s },
        { Op::ReverseInformationFee, { 1 }, -1, {}, { u"1100109"_s }, { u"1600109"_s }, u"反结算失败！"_s,
            u"信息费反结算"_s },
        { Op::BackToDispatch, { 1 }, 0, {}, { u"1100112"_s }, { u"1600113"_s }, u"返回调度失败！"_s, u"返回调度"_s },
        { Op::ToAudit, { 1 }, 2, {}, { u"1100110"_s }, { u"1600110"_s }, u"转入审核失败！"_s, u"转入审核"_s },
        { Op::BackToSettlement, { 2 }, 1, {}, { u"1200104"_s }, { u"1700104"_s }, u"返回结算失败！"_s, u"返回结算"_s },
        { Op::AuditPass, { 2 }, 3, {}, { u"1200103"_s }, { u"1700103"_s }, u"审核失败！"_s, u"审核通过"_s },
        { Op::ReverseAudit, { 3 }, 2, {}, { u"1300103"_s }, { u"1800103"_s }, u"反审核失败！"_s, u"反审核"_s },
        { Op::Delete, { 0 }, -1, {}, { u"1000106"_s }, { u"1500106"_s }, u"删除失败！"_s, u"删除"_s },
        { Op::DeleteVisit, { 1 }, -1, {}, { u"1100103"_s }, { u"1600103"_s }, u"删除失败！"_s, u"删除回访单"_s },
        { Op::Recalculate, { 0, 1, 2, 3 }, -1, {}, {}, {}, u"保存失败！"_s, {} },
        { Op::QualityCheck, { 0 }, -1, { { u"qced"_s, ValueType::Flag }, { u"qcremark"_s, ValueType::Text } }, {},
            { u"1500107"_s }, u"质检处理失败！"_s, u"质检处理"_s },
        { Op::PickUp, { 1 }, -1,
            { { u"deliveryed"_s, ValueType::Flag }, { u"deliveryremark"_s, ValueType::Text },
                { u"deliveryno"_s, ValueType::Text } },
            {}, { u"1600111"_s }, u"确认取机失败！"_s, u"确认取机"_s },
        { Op::ClearVisited, { 1 }, -1, {}, { u"1100111"_s }, { u"1600112"_s }, u"取消回访标志失败！"_s,
            u"取消回访标志"_s },
        { Op::Cancel, {}, -1, {}, {}, {}, u"取消失败！"_s, {} },
        { Op::SettlementSave, { 1, 2, 3 }, -1, {}, { u"1100113"_s }, { u"1600114"_s }, u"保存失败！"_s, {} },
    };
    // The table is a constant static, so references and pointers to its rows stay valid after the
    // call and callers may keep them.
    return table;
}

const WorkOrderOperationRow *workOrderOperation(int operation)
{
    return operationRow(workOrderOperations(), operation);
}

// Dereferences the lookup without a test, so every enumerator needs a row in the table. An
// enumerator added without one would make this a null dereference.
const WorkOrderOperationRow &workOrderOperation(WorkOrderOperation operation)
{
    return *workOrderOperation(int(operation));
}

bool isEditorSave(int operation)
{
    return operation == int(WorkOrderOperation::Save) || operation == int(WorkOrderOperation::SettlementSave);
}

QString workOrderRefusal(int operation, const WorkOrderStanding &bill)
{
    // The number is taken raw, so it may name no operation; the row is then null and the answer is
    // the general state mismatch text.
    const WorkOrderOperationRow *row = workOrderOperation(operation);
    // An empty state list refuses in every state with the row's own failure text: operation 100
    // gives 取消失败！ whatever the bill looks like.
    if (!row || row->fromStates.isEmpty())
        return row ? row->failureText : stateMismatchText();
    // Editor saves get their own wording. Operation 0 on a bill in state 1 answers 单据状态已改变，不能修改！,
    // while operation 13 on the same bill gets the general mismatch text.
    if (!row->fromStates.contains(bill.state))
        return isEditorSave(operation) ? u"单据状态已改变，不能修改！"_s : stateMismatchText();
    // The sides as the lists' legend names them: 保外已结算, 保内已结算, 信息费已结算.
    const auto customer
        = [&](bool needed) { return settlementRefusal(u"保外"_s, bill.customerSettled, needed, row->logName); };
    const auto maker
        = [&](bool needed) { return settlementRefusal(u"保内"_s, bill.makerSettled, needed, row->logName); };
    const auto fee = [&](bool needed) { return settlementRefusal(u"信息费"_s, bill.feeSettled, needed, row->logName); };
    // A row was found above, so the number is one of the enumerators and the cast is exact.
    switch (Op(operation)) {
    case Op::BackToDispatch: // the parts stay out while any side is settled: the settlement is taken back first
        // All three sides are checked before the loop starts; the first refusal in the order
        // customer, maker, fee is the one reported.
        for (const QString &refusal : { customer(false), maker(false), fee(false) }) {
            if (!refusal.isEmpty())
                return refusal;
        }
        return {};
    case Op::SettleOutOfWarranty:
        return customer(false);
    case Op::SettleInWarranty:
        return maker(false);
    case Op::SettleInformationFee:
        return fee(false);
    // A reversal passes true where settling passes false: it needs the side to be settled already.
    case Op::ReverseOutOfWarranty:
        return customer(true);
    case Op::ReverseInWarranty:
        return maker(true);
    case Op::ReverseInformationFee:
        return fee(true);
    case Op::ClearVisited:
        return bill.visited ? QString() : u"单据未回访，不能%1！"_s.arg(row->logName);
    // The remaining operations depend on the state alone, which was checked above, so an empty
    // text lets them run.
    default:
        return {};
    }
}

QString workOrderRight(int kind, WorkOrderOperation operation)
{
    // Kind 0 reads the installation rights and any other value the repair rights. Where a row
    // lists two codes only the first is returned: Save gives 1000103 for kind 0, although 1000104
    // admits it too.
    const QStringList &codes = workOrderOperation(operation).rights(kind);
    return codes.isEmpty() ? QString() : codes.first();
}
