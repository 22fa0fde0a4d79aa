#pragma once

#include "templates/BillQueryList.h"

class QMenu;
struct Reply;

// The rights of an order family's state moves: 终止整单 and 中止明细 under one, 反终止整单 and 反中止明细 under the
// other.
struct OrderRights
{
    QString end;
    QString resume;
};

// The query list of an order family (采购订单, 销售订单): a bill query list whose lines tab (ListView2) is the order
// lines, with 终止整单 and 反终止整单 of the chosen audited orders, and 中止明细 and 反中止明细 of the selected line in
// the lines' pop-up menu; today's orders are shown first.
class OrderQueryList : public BillQueryList
{
    Q_OBJECT

public:
    OrderQueryList(BillQueryDeclaration declaration, OrderRights rights, QWidget *owner);

    QMenu *PopupMenu1; // on the lines: 中止明细, 反中止明细

    // 中止明细 (undo 0) or 反中止明细 (1) of the selected line of the selected order; the order row is re-read.
    void SuspendOrderLine(int undo);

protected:
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    QString shownCondition() const override;

private:
    BillAction endBatch(int undo);
    // A state move of the un-audit request: the whole order ended (4) or resumed (5), a line suspended (6) or
    // resumed (7).
    Reply sendOperation(int flag, int id) const;
};
