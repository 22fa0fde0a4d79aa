/*
 * Supplies the buttons, menu entries and commands that the installation and repair lists share,
 * each working on the list passed in. The action builders return descriptions whose callbacks hold
 * a reference to that list, so the list must outlive them. A callback either sends one operation
 * per bill or opens a dialog, and the list is refreshed after a save. The kind is passed through
 * to the rights, requests and dialogs, but several of the calls number it differently, so the
 * conversions must not be swapped.
 */
#include "workorders/WorkOrderLists.h"

#include "workorders/Ir_charge.h"
#include "workorders/Ir_charge_c.h"
#include "workorders/Ir_charge_i.h"
#include "workorders/Ir_charge_p.h"
#include "workorders/Ir_dispatch.h"

#include "core/Aa_picconfig.h"
#include "core/CallerHandover.h"
#include "core/SharedFunctions.h"
#include "shell/FormRegistry.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "Money.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

BillAction toSettlementAction(WorkOrderList &list, WorkOrderKind kind)
{
    // The true marks the bills as leaving the list once the operation has succeeded, because they
    // are then in another state.
    return { u"是否确定转入结算？"_s, u"转入结算失败！"_s, true, [&list, kind](int sourceRow) {
                // A bill without an end date gets the current time of this computer sent along.
                // With one already entered, the list of columns is empty and the entered date is
                // kept.
                const QList<ColumnValue> done = list.rowText(sourceRow, u"enddate"_s).isEmpty()
                    ? QList { ColumnValue::date(u"enddate"_s, QDateTime::currentDateTime()) }
                    : QList<ColumnValue>();
                return sendBillOperation(kind, WorkOrderOperation::ToSettlement, list.billId(sourceRow), done);
            } };
}

BillAction operationAction(WorkOrderList &list, WorkOrderKind kind, WorkOrderOperation operation,
    const QString &objectName, const QString &caption, const QString &question, const QString &error, bool removes,
    ActionPlace place)
{
    // The operation is captured by value and also names the right below, so the check and the
    // request cannot drift apart.
    BillAction batch { question, error, removes, [&list, kind, operation](int sourceRow) {
                          return sendBillOperation(kind, operation, list.billId(sourceRow));
                      } };
    return placed(std::move(batch), objectName, caption, workOrderRight(int(kind), operation), place);
}

QList<BillAction> dispatchButtons(
    WorkOrderList &list, WorkOrderKind kind, const QString &rights, std::function<void()> edit)
{
    // The edit callback comes from the caller because the two kinds open different editors; the
    // other three buttons need just the kind and the rights prefix.
    return { { .objectName = u"BitBtn1"_s, .caption = u"修改单据"_s, .run = std::move(edit) },
        { .objectName = u"BitBtn4"_s,
            .caption = u"批量派工"_s,
            .right = rights + u"04"_s,
            .needs = ActionNeeds::Rows,
            .run = [&list, kind] { batchDispatch(list, kind); } },
        placed(toSettlementAction(list, kind), u"BitBtn2"_s, u"转入结算"_s,
            workOrderRight(int(kind), WorkOrderOperation::ToSettlement)),
        operationAction(list, kind, WorkOrderOperation::Delete, u"BitBtn3"_s, u"删除"_s, u"是否确定删除？"_s,
            u"删除失败！"_s, true) };
}

QList<BillAction> auditActions(WorkOrderList &list, WorkOrderKind kind, const QString &rights)
{
    return { operationAction(list, kind, WorkOrderOperation::AuditPass, u"BitBtn1"_s, u"审核通过"_s,
                 u"是否确定审核通过？"_s, u"审核通过失败！"_s, true),
        // The commission editor of the selected bill; a save refills the tab of lines shown.
        { .objectName = u"BitBtn3"_s,
            .caption = u"修改提成奖惩"_s,
            .right = rights + u"05"_s,
            .needs = ActionNeeds::SelectedRow,
            .run =
                [&list, kind] {
                    // Installation is 1 and repair 2, the same numbers as billKind in
                    // WorkOrderWords.
                    const bool saved = FormRegistry::execForm(u"TForm_AA_Dispatchdetail_Edit1"_s, &list,
                        { .billId = list.SelectedBillId, .billKind = kind == WorkOrderKind::Installation ? 1 : 2 });
                    // In auditList the tabs 0 and 1 hold the commission and the reward and penalty
                    // lines. While the text tab is shown nothing is reloaded.
                    if (saved && list.PageControl1->currentIndex() < 2)
                        list.LoadSelectedDetails();
                } },
        operationAction(list, kind, WorkOrderOperation::BackToSettlement, u"N5"_s, u"返回结算"_s,
            u"是否确定返回结算？"_s, u"返回结算失败！"_s, true, ActionPlace::Item) };
}

QList<BillAction> queryHandOverAndExport(WorkOrderList &list, WorkOrderKind kind, const QString &rights)
{
    // The last argument of the hand-over is the target, 1 installation or 2 repair, whatever kind
    // the source list has. The export's right is the prefix plus 06: "18001" gives "1800106".
    return { { .objectName = u"N15"_s,
                 .caption = u"转安装登记"_s,
                 .place = ActionPlace::ItemAfterLog,
                 .needs = ActionNeeds::SelectedRow,
                 .separatorBefore = true,
                 .run = [&list, kind] { handOverToRegistration(list, kind, 1); } },
        { .objectName = u"N16"_s,
            .caption = u"转维修登记"_s,
            .place = ActionPlace::ItemAfterLog,
            .needs = ActionNeeds::SelectedRow,
            .run = [&list, kind] { handOverToRegistration(list, kind, 2); } },
        { .objectName = u"Excel1"_s,
            .caption = u"导出Excel"_s,
            .place = ActionPlace::ItemAfterLog,
            .right = rights + u"06"_s,
            .separatorBefore = true,
            .run = [&list] { list.exportList(); } } };
}

BillAction shortMessageItem(WorkOrderList &list, WorkOrderKind kind, const QString &objectName, bool technicians)
{
    return { .objectName = objectName,
        .caption = technicians ? u"短信派工"_s : u"发送短信"_s,
        .place = ActionPlace::Item,
        .needs = ActionNeeds::SelectedRow,
        .run = [&list, kind, technicians] {
            // Here installation is 0 and repair 1; the first argument is 1 for the message to
            // technicians.
            ShowSmsSend(technicians ? 1 : 0, kind == WorkOrderKind::Installation ? 0 : 1, list.SelectedBillId);
        } };
}

BillAction picturesItem(WorkOrderList &list, WorkOrderKind kind, const QString &objectName, const QString &right)
{
    return { .objectName = objectName,
        .caption = u"图片管理"_s,
        .place = ActionPlace::Item,
        .right = right,
        .needs = ActionNeeds::SelectedRow,
        .run = [&list, kind] {
            // Here the numbers are the other way round from the short message: installation is 1
            // and repair 0.
            ShowPictures(kind == WorkOrderKind::Installation ? 1 : 0, list.billId(list.ListView1->currentSourceRow()));
        } };
}

QList<BillAction> installSheetPrints(WorkOrderList &list)
{
    // The first entry prints a sheet per chosen bill, the second a single sheet for the whole
    // choice, each with its own print code.
    return { { .objectName = u"MenuItem9"_s,
                 .caption = u"派工单"_s,
                 .place = ActionPlace::Print,
                 .run = [&list] { list.PrintWorkOrderSheets(0, 600); } },
        { .objectName = u"N29"_s, .caption = u"派工单(批量)"_s, .place = ActionPlace::Print, .run = [&list] {
             list.PrintWorkOrderSheets(1, 601);
         } } };
}

QList<BillAction> repairSheetPrints(WorkOrderList &list)
{
    const QString names[] = { u"N19"_s, u"N25"_s, u"N27"_s, u"N28"_s };
    const QString captions[] = { u"维修凭证"_s, u"维修凭证(批量)"_s, u"派工单"_s, u"派工单(批量)"_s };
    QList<BillAction> prints;
    // The index selects the name and caption and is handed to printRepairSheet, which derives the
    // flag and print code from it. It is captured by value, since the loop variable is gone when
    // the entry is clicked.
    for (int kind = 0; kind < 4; ++kind) {
        prints.append({ .objectName = names[kind],
            .caption = captions[kind],
            .place = ActionPlace::Print,
            .separatorBefore = kind == 2,
            .run = [&list, kind] { printRepairSheet(list, kind); } });
    }
    return prints;
}

BillAction settlementAction(WorkOrderList &list, WorkOrderKind kind, Settlement settlement, const QString &objectName)
{
    // Both arrays are indexed by the value of Settlement, so their order must match the enum: out
    // of warranty, in warranty, information fee.
    static const QString captions[] = { u"保外结算"_s, u"保内结算"_s, u"信息费结算"_s };
    static const WorkOrderOperation operations[] = { WorkOrderOperation::SettleOutOfWarranty,
        WorkOrderOperation::SettleInWarranty, WorkOrderOperation::SettleInformationFee };
    return { .objectName = objectName,
        .caption = captions[int(settlement)],
        .right = workOrderRight(int(kind), operations[int(settlement)]),
        .needs = ActionNeeds::Rows,
        .run = [&list, kind, settlement] {
            // The out-of-warranty branch comes last because it alone has a condition: without a
            // common customer no dialog opens.
            if (settlement == Settlement::InWarranty) {
                TForm_IR_Charge_P dialog(&list);
                settleChosen(list, dialog, kind);
            } else if (settlement == Settlement::InformationFee) {
                TForm_IR_Charge_I dialog(&list);
                settleChosen(list, dialog, kind);
            } else if (const std::optional<int> customer = chosenCustomer(list)) {
                TForm_IR_Charge_C dialog(&list);
                dialog.CustomerId = *customer;
                settleChosen(list, dialog, kind);
            }
        } };
}

QList<BillAction> settlementReversals(WorkOrderList &list, WorkOrderKind kind, const QString &visitItem)
{
    using Op = WorkOrderOperation;
    const auto reversal = [&list, kind](Op operation, const QString &name, const QString &caption) {
        // Clearing the visited mark has its own question and error text; the three settlements
        // share theirs. The rows stay in the list, hence the false below.
        const bool visit = operation == Op::ClearVisited;
        return operationAction(list, kind, operation, name, caption,
            visit ? u"是否确定取消回访标志？"_s : u"是否确定反结算？"_s,
            visit ? u"取消回访标志失败！"_s : u"反结算失败！"_s, false, ActionPlace::Item);
    };
    // The caller names the last item itself, while the other three names are fixed and must not be
    // reused in that list.
    return { reversal(Op::ReverseOutOfWarranty, u"N14"_s, u"保外反结算"_s),
        reversal(Op::ReverseInWarranty, u"N15"_s, u"保内反结算"_s),
        reversal(Op::ReverseInformationFee, u"N10"_s, u"信息费反结算"_s),
        reversal(Op::ClearVisited, visitItem, u"取消回访标志"_s) };
}

void batchDispatch(WorkOrderList &list, WorkOrderKind kind)
{
    TForm_IR_Dispatch dialog(&list);
    // Mode and list have to be set before exec(), which returns only when the dialog is closed.
    dialog.Mode = int(kind);
    dialog.BillList = &list;
    dialog.exec();
    // The dialog reports through Saved whether anything was stored; without it the list is left as
    // it is.
    if (dialog.Saved) {
        list.RefreshCheckedRows(1);
        list.LoadSelectedDetails();
    }
}

void viewSelectedRepair(WorkOrderList &list)
{
    const int row = list.ListView1->currentSourceRow();
    // There may be no current row, or a row without a bill id; neither opens a bill.
    if (row < 0 || list.rowText(row, u"repairid"_s).isEmpty())
        return;
    FormRegistry::openBill(BillKind::Repair, list.billId(row), false, &list);
}

void printRepairSheet(WorkOrderList &list, int kind)
{
    // 维修凭证 per bill, 维修凭证(批量) per bill by its code, 派工单 per bill, 派工单(批量) one of all.
    static const int flags[] = { 0, 2, 0, 1 };
    list.PrintWorkOrderSheets(flags[kind], 500 + kind);
}

void editSelectedInstall(WorkOrderList &list, int mode)
{
    const int row = list.ListView1->currentSourceRow();
    // The row is tested first, so the editor is not opened without a current row. The refresh
    // follows only when the editor reports success.
    if (row >= 0 && FormRegistry::editBill(BillKind::Installation, list.billId(row), mode, &list)) {
        list.RefreshCheckedRows(0);
        list.LoadSelectedDetails();
    }
}

void viewInstallBill(WorkOrderList &list)
{
    const int row = list.ListView1->currentSourceRow();
    if (row < 0 || list.rowText(row, u"installid"_s).isEmpty())
        return;
    FormRegistry::openBill(BillKind::Installation, list.billId(row), false, &list);
}

void settleChosen(WorkOrderList &list, SettlementDialog &dialog, WorkOrderKind kind)
{
    // The three settlement dialogs share this path through their base class; what is special to
    // one, such as CustomerId, is set by the caller beforehand.
    dialog.Mode = int(kind);
    dialog.BillList = &list;
    dialog.exec();
    if (dialog.Saved)
        list.RefreshCheckedRows(1);
}

std::optional<int> chosenCustomer(WorkOrderList &list)
{
    const QList<int> targets = list.chosenRows();
    if (targets.isEmpty())
        return std::nullopt;
    // The first chosen bill sets the customer the others are compared with. A value that is not a
    // number reads as 0.
    const int customer = list.ListView1->rows()->value(targets.first(), u"customerid"_s).toInt();
    for (const int sourceRow : targets) {
        // Customers 7, 7, 9 stop at the third row with the message. The empty result tells the
        // caller not to go on, just as for an empty choice, which gives no message.
        if (list.ListView1->rows()->value(sourceRow, u"customerid"_s).toInt() != customer) {
            MessageBoxes::information(
                &list, u"保外结算一次只能结算【同一客户】的单笔单据或多笔单据，请仔细核对客户信息！"_s);
            return std::nullopt;
        }
    }
    return customer;
}

void visitSelectedBill(WorkOrderList &list, int sourceKind, const QString &rightsCode, int visitTab)
{
    // The row is tested before the right, so without a current row the right is not even asked
    // for.
    if (list.ListView1->currentSourceRow() < 0 || !requireRight(&list, rightsCode))
        return;
    // The visit form accepts once it recorded a visit.
    if (!FormRegistry::execForm(u"TForm_VI_Visit"_s, &list,
            { .sourceKind = sourceKind,
                .sourceList = list.ListView1,
                .sourceRow = list.ListView1->currentSourceRow() }))
        return;
    list.RefreshCheckedRows(0);
    // The details are reloaded only when the visits are the tab on show.
    if (list.PageControl1->currentIndex() == visitTab)
        list.LoadSelectedDetails();
}

QMenu *addVisitMenu(WorkOrderList &list)
{
    // The menu belongs to the list and is deleted with it. Its one action has no handler here; the
    // caller connects it, finding it by object name or through the returned menu.
    auto *menu = named(new QMenu(&list), u"PopupMenu3"_s);
    menu->addAction(u"删除回访单"_s)->setObjectName(u"MenuItem2"_s);
    // ListView3 is the visit tab of settlementList; in a dispatch list the same name stands for
    // the parts used.
    ListView *visits = list.tabList(u"ListView3"_s);
    visits->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal of a scroll area gives viewport coordinates, so the viewport does the mapping.
    // The menu as context object ends the connection when it is deleted.
    QObject::connect(visits, &QWidget::customContextMenuRequested, menu,
        [menu, visits](const QPoint &at) { menu->popup(visits->viewport()->mapToGlobal(at)); });
    return menu;
}

void deleteSelectedVisit(WorkOrderList &list, WorkOrderKind kind, const QString &rightsCode)
{
    ListView *visits = list.tabList(u"ListView3"_s);
    const int row = visits->currentSourceRow();
    if (row < 0 || !requireRight(&list, rightsCode))
        return;
    if (!MessageBoxes::question(&list, u"是否确定删除回访单？"_s))
        return;
    const int visitId = visits->rows()->value(row, u"visitid"_s).toInt();
    // Failure comes in two ways: a reply that reports it, whose message is shown, or an exception,
    // which gets a general text. Both leave the row in place.
    try {
        const Reply reply = sendBillOperation(kind, WorkOrderOperation::DeleteVisit, visitId);
        if (!reply.succeeded()) {
            MessageBoxes::information(&list, reply.message);
            return;
        }
    } catch (const std::exception &) {
        MessageBoxes::information(&list, u"删除失败！"_s);
        return;
    }
    // Reached only after a successful reply, so the tab matches the stored visits without a
    // reload.
    visits->rows()->removeDataRow(row);
}

void handOverToRegistration(WorkOrderList &list, WorkOrderKind sourceKind, int type)
{
    if (list.ListView1->currentSourceRow() < 0)
        return;
    // The hand-over is stored first because the call below receives only the target type. The
    // source is 0 for installation and 1 for repair, while the type counts from 1: a repair bill
    // going to an installation registration stores 1 and passes 1.
    Transfer() = { list.SelectedBillId, sourceKind == WorkOrderKind::Installation ? 0 : 1 };
    OpenRegFromTransfer(type);
}
