/*
 * The settlement list of delivery bills in state 1: it settles shop and carrier costs, reverses or
 * corrects a settlement, records and deletes return visits, and moves bills on to audit or back to
 * dispatch. The constructor describes the actions in a table and then looks up the resulting
 * buttons and menu items by object name. Most actions are batches sent bill by bill through
 * DeliveryList::operation; visits and settlement corrections open a dialog first.
 */
#include "delivery/Ex_charge.h"

#include "delivery/DeliveryRequests.h"
#include "delivery/Ex_charge_edit1.h"

#include "MessageBoxes.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The field name is copied into the test, which outlives this call.
BillFlag flagOf(const QString &caption, QColor colour, const QString &field)
{
    return { caption, colour,
        [field](const DataSetModel &rows, int row) { return deliveryFieldSet(rows, row, field); } };
}

DeliveryListShape settlementShape()
{
    BillTab visits { u"回访列表"_s, u"ListView3"_s, BillTab::Kind::Lines, u"配送结算明细2"_s, u"v_vi_visit"_s,
        u"visitid"_s };
    // A visit points to its bill through referbillid instead of expressid, and billtype=0 limits
    // the visits to those of deliveries, as in the detail viewer.
    visits.ownerField = u"referbillid"_s;
    visits.ownerCondition = u"billtype=0 and "_s;
    return {
        .objectName = u"Form_EX_Charge"_s,
        .caption = u"配送结算"_s,
        .gridName = u"配送结算主项"_s,
        .state = 1,
        .hiddenFields
        = { u"billstate"_s, u"expressid"_s, u"billcode"_s, u"shopchargeflag"_s, u"deliverychargeflag"_s, u"visited"_s },
        .flags = { flagOf(u"已回访标志"_s, QColor(0x88, 0xBD, 0x88), u"visited"_s),
            flagOf(u"商场已结算标志"_s, QColor(0xAA, 0xAA, 0x00), u"shopchargeflag"_s),
            flagOf(u"物流已结算标志"_s, QColor(0x00, 0x9B, 0x9B), u"deliverychargeflag"_s) },
        .tabs = { deliveryLinesTab(u"配送结算明细1"_s), deliveryStaffTab(), visits },
        .shownTab = 2,
    };
}
} // namespace

TForm_EX_Charge::TForm_EX_Charge(QWidget *owner) : DeliveryList(settlementShape(), owner)
{
    using Op = DeliveryOperation;
    // Settling and reversing differ in their texts and place: settling is a button, reversing an
    // item of the pop-up menu. Neither removes rows, because the bill stays in this list.
    const auto settle = [this](const QString &name, const QString &caption, Op code) {
        const bool reversal = code == Op::UnsettleShop || code == Op::UnsettleCarrier;
        return operation(code, name, caption, reversal ? u"是否确定反结算？"_s : u"是否确定结算？"_s,
            reversal ? u"反结算失败！"_s : u"结算失败！"_s, false, reversal ? ActionPlace::Item : ActionPlace::Button);
    };
    // Uses `run` because the new values have to be asked for once before anything is sent for the
    // chosen bills.
    const auto changeInfo = [this](const QString &name, const QString &caption, Op code) {
        return BillAction { .objectName = name,
            .caption = caption,
            .place = ActionPlace::Item,
            .right = deliveryRight(code),
            .run = [this, code] { ChangeSettlementInfo(code); } };
    };
    // Built ahead of the table because the separator is set on the finished action. Its rows are
    // removed, as a bill sent back no longer belongs to this list.
    BillAction toDispatch = operation(Op::BackToDispatch, u"N4"_s, u"返回调度"_s, u"是否确定返回调度？"_s,
        u"返回调度失败！"_s, true, ActionPlace::Item);
    toDispatch.separatorBefore = true;
    addActions({
        { .objectName = u"BitBtn1"_s,
            .caption = u"回访客户"_s,
            .right = u"0600103"_s,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { VisitSelectedBill(); } },
        settle(u"BitBtn2"_s, u"商场结算"_s, Op::SettleShop),
        settle(u"BitBtn3"_s, u"物流结算"_s, Op::SettleCarrier),
        operation(Op::ToAudit, u"BitBtn4"_s, u"转入审核"_s, u"是否确定转入审核？"_s, u"转入审核失败！"_s, true),
        settle(u"N14"_s, u"商场反结算"_s, Op::UnsettleShop),
        changeInfo(u"N12"_s, u"修改商场结算信息"_s, Op::ChangeShop),
        settle(u"N15"_s, u"物流反结算"_s, Op::UnsettleCarrier),
        changeInfo(u"N13"_s, u"修改物流结算信息"_s, Op::ChangeCarrier),
        toDispatch,
        billViewItem(u"N16"_s),
    });
    // The lookups go by object name, so the names here must match those in the table above, and
    // they have to come after addActions.
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn2 = actionButton(u"BitBtn2"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    BitBtn4 = actionButton(u"BitBtn4"_s);
    N14 = actionItem(u"N14"_s);
    N12 = actionItem(u"N12"_s);
    N15 = actionItem(u"N15"_s);
    N13 = actionItem(u"N13"_s);
    N4 = actionItem(u"N4"_s);
    N16 = actionItem(u"N16"_s);
    ListView *visitList = tabList(u"ListView3"_s);
    auto *visitMenu = new QMenu(visitList);
    MenuItem2 = visitMenu->addAction(u"删除回访单"_s);
    MenuItem2->setObjectName(u"MenuItem2"_s);
    visitList->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates, so it is mapped from the
    // viewport and not from the list, which would shift the menu by the header and frame.
    connect(visitList, &QWidget::customContextMenuRequested, visitMenu,
        [visitList, visitMenu](const QPoint &at) { visitMenu->popup(visitList->viewport()->mapToGlobal(at)); });
    connect(MenuItem2, &QAction::triggered, this, &TForm_EX_Charge::MenuItem2Click);
}

void TForm_EX_Charge::ChangeSettlementInfo(DeliveryOperation operation)
{
    const bool shop = operation == DeliveryOperation::ChangeShop;
    // Checked first so that the dialog does not open when there is no bill to change.
    if (chosenRows().isEmpty())
        return;
    TForm_EX_Charge_Edit1 dialog(this, shop ? 0 : 1);
    dialog.exec();
    const QList<ColumnValue> values = dialog.Values();
    // The result of exec is not used: an empty value list is what means that there is nothing to
    // send.
    if (values.isEmpty())
        return;
    // The typed values are copied into the action and go unchanged to each bill it runs for, so
    // one entry can correct several bills.
    ChangeBillState({ QString(), u"修改失败！"_s, false, [this, operation, values](int sourceRow) {
                         return sendDeliveryOperation(operation, billId(sourceRow), values);
                     } });
}

// The visit form accepts once it recorded a visit: the bills show their visited mark again.
void TForm_EX_Charge::VisitSelectedBill()
{
    // Source kind 1 stands for a delivery bill. The form gets the list and the current row, not
    // the ticked rows.
    if (FormRegistry::execForm(u"TForm_VI_Visit"_s, this,
            { .sourceKind = 1, .sourceList = ListView1, .sourceRow = ListView1->currentSourceRow() })) {
        RefreshCheckedRows(0);
        LoadSelectedDetails();
    }
}

void TForm_EX_Charge::MenuItem2Click()
{
    ListView *visits = tabList(u"ListView3"_s);
    const int row = visits->currentSourceRow();
    // The tests run from left to right, so the user is asked to confirm only when a visit is
    // selected and the right is held.
    if (row < 0 || !requireRight(this, u"0600103"_s) || !MessageBoxes::question(this, u"是否确定删除回访单？"_s))
        return;
    const int visitId = visits->rows()->value(row, u"visitid"_s).toInt();
    try {
        // For this operation the id sent is the visit's own and not the bill's.
        const Reply reply = sendDeliveryOperation(DeliveryOperation::DeleteVisit, visitId);
        if (!reply.succeeded()) {
            InfoBox(reply.message);
            return;
        }
    } catch (const std::exception &) {
        InfoBox(u"删除失败！"_s);
        return;
    }
    // Reached only after the server has accepted the deletion; on a refusal or an exception the
    // row stays in the list.
    visits->rows()->removeDataRow(row);
}
