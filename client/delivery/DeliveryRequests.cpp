/*
 * Builds the head of a delivery request and sends single operations through the session's server
 * proxy. sendDeliveryOperation fills deliveryMaster's head with the optional column values and
 * returns the server's message as a Reply.
 */
#include "delivery/DeliveryRequests.h"

#include "MessageError.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"

using namespace Qt::Literals::StringLiterals;

int deliveryPrintCode(int billType)
{
    return billType == int(DeliveryKind::Deliver) ? 700 : 701;
}

BillMaster deliveryMaster(int operation, int headAction, int billId, int detailTables)
{
    BillMaster master;
    master.module = 4;
    master.flag = operation;
    master.action = headAction;
    master.billId = billId;
    master.keyField = u"expressid"_s;
    master.operatorId = Session().CurrentStaffId;
    master.passFlag = operation == 0 ? 0 : 1;
    master.detailTables = detailTables;
    return master;
}

Reply sendDeliveryOperation(DeliveryOperation operation, int billId, const QList<ColumnValue> &values)
{
    if (!Session().ServerProxy)
        throw MessageError(u"no server connection"_s);
    // Without values the head action is 0 and the bill's columns stay as they are; with values it
    // is 2 and they travel in `moves`.
    BillMaster master = deliveryMaster(int(operation), values.isEmpty() ? 0 : 2, billId, 0);
    master.moves = values;
    return Reply { Session().ServerProxy->AA_EditBill(master, DetailChangeSet {}).message };
}
