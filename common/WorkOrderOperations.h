#pragma once

#include "OperationTables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The operations of installation and repair work orders (IR_EditBill's operation), one row each: the states a bill
// may be in for it, the state it moves to, the head columns it writes, the rights that admit it, the text it fails
// with and the name it is logged under. The list forms send these operations and test these rights, the method
// checks the rights and the procedures check states and columns, all from this one table. Bill states: 0 调度,
// 1 结算, 2 审核, 3 结束.

// The wire numbers are those the clients and the logs have always used.
enum class WorkOrderOperation {
    Save = 0, // the registration or dispatch editor's save
    ToSettlement = 1,
    SettleOutOfWarranty = 2, // a settlement batch (IR_Charge)
    SettleInWarranty = 3,
    SettleInformationFee = 4,
    ReverseOutOfWarranty = 5,
    ReverseInWarranty = 6,
    ReverseInformationFee = 7,
    BackToDispatch = 8,
    ToAudit = 9,
    BackToSettlement = 10,
    AuditPass = 11,
    ReverseAudit = 12,
    Delete = 13,
    DeleteVisit = 14, // its id names a return visit, not a bill
    Recalculate = 15, // the server's own, after lines changed
    QualityCheck = 16,
    PickUp = 17,
    ClearVisited = 18,
    Cancel = 100, // always refused
    SettlementSave = 200, // the settlement-side editor's save
};

struct WorkOrderOperationRow
{
    WorkOrderOperation operation;
    QList<int> fromStates; // the bill states the operation runs in; none: it runs in no state
    int toState; // -1: the state stays
    QList<MoveColumn> columns; // the head columns its state move may write
    // The rights, any one of which admits it, for installations and for repairs; an empty list is held by
    // administrators only.
    QStringList installationRights;
    QStringList repairRights;
    QString failureText;
    QString logName; // empty: not put into the bill's log

    const QStringList &rights(int kind) const { return kind == 0 ? installationRights : repairRights; }
    // The column `name` among those the state move writes; nullptr when it is none of them.
    const MoveColumn *column(const QString &name) const { return moveColumn(columns, name); }
};

const std::vector<WorkOrderOperationRow> &workOrderOperations();
// The row of wire number `operation`; nullptr for a number that names no operation.
const WorkOrderOperationRow *workOrderOperation(int operation);
const WorkOrderOperationRow &workOrderOperation(WorkOrderOperation operation);
// Whether `operation` is an editor's save (0, 200), which sends the editor's changed head columns as a SET list and
// its detail rows; every other operation is a state move, whose head columns travel as typed values.
bool isEditorSave(int operation);
// What a work order's stored head says of it that decides whether an operation may run on it.
struct WorkOrderStanding
{
    int state = 0;
    bool customerSettled = false; // c_chargeflag
    bool makerSettled = false; // p_chargeflag
    bool feeSettled = false; // i_chargeflag
    bool visited = false;
};
// Why `operation` may not run on a bill standing so, in the operator's words (the state, a settled or unsettled side,
// the visit); empty when it may.
QString workOrderRefusal(int operation, const WorkOrderStanding &bill);

// The right that admits `operation` on a work order of `kind` (0 installation, 1 repair) in the list forms: its
// first code; empty for an operation only administrators run.
QString workOrderRight(int kind, WorkOrderOperation operation);
