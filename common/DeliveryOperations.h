#pragma once

#include "OperationTables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The operations of delivery bills (AA_EditBill of module 4, whose flag is the operation), one row each: the head
// columns its state move writes, the rights that admit it and the name it is logged under. The delivery lists send
// these operations and test these rights, the method checks the rights and the procedures the columns and the log,
// all from this one table. Bill states: 0 调度, 1 结算, 2 审核, 3 结束.

// The wire numbers are those the clients and the logs have always used.
enum class DeliveryOperation {
    Save = 0,
    ToSettlement = 1,
    Delete = 2,
    DeleteVisit = 3, // its id names a return visit, not a bill
    SettleShop = 4,
    UnsettleShop = 5,
    SettleCarrier = 6,
    UnsettleCarrier = 7,
    BackToDispatch = 8,
    ToAudit = 9,
    AuditPass = 10,
    BackToSettlement = 11,
    ReverseAudit = 12,
    ChangeShop = 13,
    ChangeCarrier = 14,
};

struct DeliveryOperationRow
{
    DeliveryOperation operation;
    QList<MoveColumn> columns; // the head columns its state move may write
    QStringList rights; // any one admits it
    QStringList createRights; // a bill created with the operation: any one admits it; none: administrators only
    QString logName; // empty: not put into the bill's log

    const MoveColumn *column(const QString &name) const { return moveColumn(columns, name); }
};

const std::vector<DeliveryOperationRow> &deliveryOperations();
// The row of wire number `operation`; nullptr for a number that names no operation.
const DeliveryOperationRow *deliveryOperation(int operation);
// What a delivery's stored head says of its settlement.
struct DeliverySettlement
{
    bool shopSettled = false; // shopchargeflag
    bool carrierSettled = false; // deliverychargeflag
};
// Why `operation` may not run on a delivery settled so, in the operator's words; empty when its settlement allows it.
QString deliveryRefusal(int operation, const DeliverySettlement &bill);

// The first right of the operation, which the lists test before they send it.
QString deliveryRight(DeliveryOperation operation);
