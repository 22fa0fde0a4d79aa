/*
 * Sets up the settlement list of installation bills on top of WorkOrderList. The constructor
 * describes the actions, registers them with addActions and then fetches the resulting buttons and
 * menu items by object name into the members. Most actions hand the list to shared helpers with
 * the installation kind; the customer statement is handled here by MenuItem1Click.
 */
#include "workorders/Is_charge.h"

#include "workorders/Is_groupcondition.h"
#include "workorders/WorkOrderLists.h"

#include "core/BatchRows.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

TForm_IS_Charge::TForm_IS_Charge(QWidget *owner) : WorkOrderList(settlementList(installWords(), u"1100114"_s), owner)
{
    constexpr auto kind = WorkOrderKind::Installation;
    BillAction toAudit = operationAction(*this, kind, WorkOrderOperation::ToAudit, u"BitBtn4"_s, u"转入审核"_s,
        u"是否确定转入审核？"_s, u"转入审核失败！"_s, true);
    // These two actions are built apart from the list below, as the return to dispatch still needs
    // its separator set before it is registered.
    BillAction toDispatch = operationAction(*this, kind, WorkOrderOperation::BackToDispatch, u"N4"_s, u"返回调度"_s,
        u"是否确定返回调度？"_s, u"返回调度失败！"_s, true, ActionPlace::Item);
    toDispatch.separatorBefore = true;
    // The settlement reversals are joined in between the buttons and the remaining menu items. The
    // text message action asks for a selected row because it passes SelectedBillId on without a
    // test of its own.
    addActions(QList<BillAction> {
                   { .objectName = u"BitBtn1"_s,
                       .caption = u"回访客户"_s,
                       .run = [this] { visitSelectedBill(*this, 2, u"1100103"_s, 1); } },
                   settlementAction(*this, kind, Settlement::OutOfWarranty, u"BitBtn2"_s),
                   settlementAction(*this, kind, Settlement::InWarranty, u"BitBtn3"_s),
                   settlementAction(*this, kind, Settlement::InformationFee, u"BitBtn5"_s),
                   toAudit,
               }
        + settlementReversals(*this, kind, u"N16"_s)
        + QList<BillAction> { toDispatch,
            { .objectName = u"N11"_s,
                .caption = u"修改单据"_s,
                .place = ActionPlace::Item,
                .run = [this] { editSelectedInstall(*this, 200); } },
            { .objectName = u"N5"_s,
                .caption = u"发送短信"_s,
                .place = ActionPlace::Item,
                .needs = ActionNeeds::SelectedRow,
                .separatorBefore = true,
                .run = [this] { ShowSmsSend(0, 0, SelectedBillId); } },
            { .objectName = u"N17"_s,
                .caption = u"安装明细"_s,
                .place = ActionPlace::Item,
                .run = [this] { viewInstallBill(*this); } },
            { .objectName = u"MenuItem1"_s, .caption = u"客户结算单"_s, .place = ActionPlace::Print, .run = [this] {
                 MenuItem1Click();
             } } });
    // The lookups go by object name, so they have to follow addActions, and a name changed there
    // has to be changed here as well.
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn2 = actionButton(u"BitBtn2"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    BitBtn5 = actionButton(u"BitBtn5"_s);
    BitBtn4 = actionButton(u"BitBtn4"_s);
    N14 = actionItem(u"N14"_s);
    N15 = actionItem(u"N15"_s);
    N10 = actionItem(u"N10"_s);
    N16 = actionItem(u"N16"_s);
    N4 = actionItem(u"N4"_s);
    N11 = actionItem(u"N11"_s);
    N5 = actionItem(u"N5"_s);
    N17 = actionItem(u"N17"_s);
    PopupMenu3 = addVisitMenu(*this);
    // constFirst needs a list that is not empty, so the visit menu must come with its delete entry
    // as the first action.
    MenuItem2 = PopupMenu3->actions().constFirst();
    // The server deletes a visit for the holder of 回访客户 only: the list asks for the same right first.
    connect(MenuItem2, &QAction::triggered, this,
        [this] { deleteSelectedVisit(*this, WorkOrderKind::Installation, u"1100103"_s); });
}

ConditionDialog *TForm_IS_Charge::makeConditionDialog()
{
    return new TForm_IS_GroupCondition(this);
}

void TForm_IS_Charge::rowDoubleClicked()
{
    viewInstallBill(*this);
}

// Prints the settlement batch of each chosen bill and gathers the bills without one into a single
// report at the end. With batches 57, 0 and 58 it prints 57 and 58 and reports the second bill. An
// empty batch field converts to 0 and counts as unsettled, and an unsettled bill does not hold up
// the others.
void TForm_IS_Charge::MenuItem1Click()
{
    QString unsettled;
    for (const int sourceRow : chosenRows()) {
        const int batch = rowText(sourceRow, u"batchchargeid"_s).toInt();
        if (batch < 1)
            unsettled += rowText(sourceRow, u"billcode"_s) + u"：保外未结算！\r\n"_s;
        else
            runPrint(batch, QString(), 602);
    }
    showBatchFailures(this, unsettled);
}
