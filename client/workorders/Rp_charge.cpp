/*
 * Runs the settlement list for repair orders, where bills are settled, visited, picked up, printed
 * and moved on. The constructor declares the actions, partly through helpers shared with other
 * lists, and then keeps pointers to them. Pick-up takes its texts from a dialog once and sends
 * them for the chosen bills one by one. Printing picks its report and key by kind and collects the
 * bills it has to pass over into a single message.
 */
#include "workorders/Rp_charge.h"

#include "workorders/Rp_delivery1.h"
#include "workorders/Rp_groupcondition.h"
#include "workorders/WorkOrderLists.h"
#include "workorders/WorkOrderRequests.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_showbillinfo.h"
#include "core/BatchRows.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Besides the settlements, the pick-up: its flag after 已回访.
BillListDeclaration repairSettlement()
{
    BillListDeclaration list = settlementList(repairWords(), u"1600115"_s);
    // The flag below reads deliveryed from the loaded row, so the field has to be part of the list
    // even though it has no column.
    list.hiddenFields += { u"deliveryed"_s, u"deliveryremark"_s };
    // Index 1 makes this the second flag and moves the later ones down by one. It relies on
    // settlementList returning at least one flag, since QList cannot insert beyond its end.
    list.flags.insert(1, { u"已取机标志"_s, QColor(97, 114, 228), [](const DataSetModel &rows, int row) {
                              return listFlagOn(rows.value(row, u"deliveryed"_s));
                          } });
    return list;
}
} // namespace

TForm_RP_Charge::TForm_RP_Charge(QWidget *owner) : WorkOrderList(repairSettlement(), owner)
{
    constexpr auto kind = WorkOrderKind::Repair;
    // Built ahead of the list because the helper returns a finished action and the separator has
    // to be added to it afterwards.
    BillAction toDispatch = operationAction(*this, kind, WorkOrderOperation::BackToDispatch, u"N4"_s, u"返回调度"_s,
        u"是否确定返回调度？"_s, u"返回调度失败！"_s, true, ActionPlace::Item);
    toDispatch.separatorBefore = true;
    BillAction view { .objectName = u"N18"_s,
        .caption = u"维修明细"_s,
        .place = ActionPlace::Item,
        .separatorBefore = true,
        .run = [this] { viewSelectedRepair(*this); } };
    addActions(QList<BillAction> {
                   { .objectName = u"BitBtn1"_s,
                       .caption = u"回访客户"_s,
                       .run = [this] { visitSelectedBill(*this, 3, u"1600103"_s, 1); } },
                   settlementAction(*this, kind, Settlement::OutOfWarranty, u"BitBtn2"_s),
                   settlementAction(*this, kind, Settlement::InWarranty, u"BitBtn3"_s),
                   operationAction(*this, kind, WorkOrderOperation::ToAudit, u"BitBtn4"_s, u"转入审核"_s,
                       u"是否确定转入审核？"_s, u"转入审核失败！"_s, true),
                   settlementAction(*this, kind, Settlement::InformationFee, u"BitBtn5"_s),
                   { .objectName = u"N16"_s,
                       .caption = u"确认取机"_s,
                       .place = ActionPlace::Item,
                       .right = workOrderRight(int(kind), WorkOrderOperation::PickUp),
                       .needs = ActionNeeds::Rows,
                       .run = [this] { N16Click(); } },
               }
        + settlementReversals(*this, kind, u"N17"_s)
        + QList<BillAction> { toDispatch,
            { .objectName = u"N11"_s,
                .caption = u"修改单据"_s,
                .place = ActionPlace::Item,
                .right = u"1600114"_s,
                .needs = ActionNeeds::SelectedRow,
                .run = [this] { N11Click(); } },
            view,
            { .objectName = u"MenuItem1"_s,
                .caption = u"客户结算单"_s,
                .place = ActionPlace::Print,
                .run = [this] { print(0); } },
            { .objectName = u"N20"_s, .caption = u"维修保修卡"_s, .place = ActionPlace::Print, .run = [this] {
                 print(1);
             } } });
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn2 = actionButton(u"BitBtn2"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    BitBtn4 = actionButton(u"BitBtn4"_s);
    BitBtn5 = actionButton(u"BitBtn5"_s);
    N16 = actionItem(u"N16"_s);
    N14 = actionItem(u"N14"_s);
    N15 = actionItem(u"N15"_s);
    N10 = actionItem(u"N10"_s);
    N17 = actionItem(u"N17"_s);
    N4 = actionItem(u"N4"_s);
    N11 = actionItem(u"N11"_s);
    N18 = actionItem(u"N18"_s);
    MenuItem1 = actionItem(u"MenuItem1"_s);
    N20 = actionItem(u"N20"_s);
    PopupMenu3 = addVisitMenu(*this);
    // The delete item is taken by position, so it has to stay the first entry that addVisitMenu
    // creates.
    MenuItem2 = PopupMenu3->actions().constFirst();
    // Uses the same code 1600103 as the recording of a visit above; change the two together.
    connect(MenuItem2, &QAction::triggered, this,
        [this] { deleteSelectedVisit(*this, WorkOrderKind::Repair, u"1600103"_s); });
}

ConditionDialog *TForm_RP_Charge::makeConditionDialog()
{
    return new TForm_RP_GroupCondition(this);
}

void TForm_RP_Charge::rowDoubleClicked()
{
    viewSelectedRepair(*this);
}

void TForm_RP_Charge::N16Click()
{
    // Checked before the dialog opens, so nobody types a number and a remark with no bill to put
    // them on.
    if (!hasChosenRows(*this))
        return;
    TForm_RP_Delivery1 dialog(this);
    dialog.exec();
    if (!dialog.Confirmed)
        return;
    // Built once and captured by value below, so each bill gets identical texts and nothing reads
    // the dialog's boxes again.
    const QList<ColumnValue> set = TForm_RP_Delivery1::pickUpValues(dialog.Edit1->text(), dialog.Edit2->text());
    ChangeBillState({ QString(), u"确认取机失败！"_s, false, [this, set](int sourceRow) {
                         return sendBillOperation(
                             WorkOrderKind::Repair, WorkOrderOperation::PickUp, billId(sourceRow), set);
                     } });
}

void TForm_RP_Charge::N11Click()
{
    if (FormRegistry::editBill(BillKind::Repair, billId(ListView1->currentSourceRow()), 200, this)) {
        // Runs only when the editor reports a save; the row and the details are separate loads, so
        // both are needed to show the new values.
        RefreshCheckedRows(0);
        LoadSelectedDetails();
    }
}

// One print per chosen bill; a settlement sheet needs the bill's out-of-warranty batch.
void TForm_RP_Charge::print(int kind)
{
    QString unsettled;
    for (const int sourceRow : chosenRows()) {
        if (kind == 1) {
            // The two reports take different keys: 505 the id of the bill, 504 the id of the
            // settlement batch. Swapping them would print some other record.
            runPrint(billId(sourceRow), QString(), 505);
            continue;
        }
        // An empty batch converts to 0 and counts as not settled. With batches 12, 0 and 15 the
        // first and third bills print, and the second adds one failure line.
        const int batch = ListView1->rows()->value(sourceRow, u"batchchargeid"_s).toInt();
        if (batch > 0)
            runPrint(batch, QString(), 504);
        else
            unsettled += TForm_AA_ShowBillInfo::FailureLine(rowText(sourceRow, u"billcode"_s), u"保外未结算！"_s);
    }
    // Placed after the loop so that a bill without a batch does not stop the others from printing.
    showBatchFailures(this, unsettled);
}
