/*
 * Sends one state operation on one bill as an edit request without detail changes, and wraps the
 * server's message as the reply.
 */
#include "workorders/WorkOrderRequests.h"

#include "MessageError.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"

using namespace Qt::Literals::StringLiterals;

Reply sendBillOperation(WorkOrderKind kind, WorkOrderOperation operation, int billId, const QList<ColumnValue> &values)
{
    if (!Session().ServerProxy)
        throw MessageError(u"no server connection"_s);
    WorkOrderMaster master;
    master.kind = int(kind);
    // 0 leaves the head alone; 2 goes with the column values placed in moves below.
    master.headAction = values.isEmpty() ? 0 : 2;
    master.operation = int(operation);
    master.billId = billId;
    master.entryCount = 1;
    master.sets = 0;
    master.operatorId = Session().CurrentStaffId;
    master.entries = { { QString(), QString() } };
    master.moves = values;
    return Reply { Session().ServerProxy->IR_EditBill(master, DetailChangeSet {}).message };
}
