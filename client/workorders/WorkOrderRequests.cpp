#include "workorders/WorkOrderRequests.h"

#include "MessageError.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"

using namespace Qt::Literals::StringLiterals;

Reply sendBillOperation(WorkOrderKind kind, int operation, int billId, const QString &setText)
{
    if (!Session().ServerProxy)
        throw MessageError(u"no server connection"_s);
    WorkOrderMaster master;
    master.kind = int(kind);
    master.headAction = setText.isEmpty() ? 0 : 2;
    master.operation = operation;
    master.billId = billId;
    master.entryCount = 1;
    master.sets = 0;
    master.operatorId = Session().CurrentStaffId;
    master.entries = { { QString(), setText } };
    return Reply { Session().ServerProxy->IR_EditBill(master, DetailChangeSet {}).message };
}
