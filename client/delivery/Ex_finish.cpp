/*
 * Sets up the list of delivery bills in state 2, with two tabs for the commission and reward or
 * penalty lines of the selected bill. Both tabs read the same view and differ in the billtype they
 * ask for. Actions pass the audit, send the bill back to settlement, open its details, or edit its
 * lines in a dialog found through the form registry.
 */
#include "delivery/Ex_finish.h"

#include "shell/FormRegistry.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Commission (billtype 0) or reward and penalty lines (1) that a delivery (kind 3) earned.
BillTab commissionTab(const QString &caption, const QString &objectName, int grid, int billType)
{
    BillTab tab { caption, objectName, BillTab::Kind::Lines, u"配送审核明细"_s + QString::number(grid),
        u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s };
    tab.ownerField = u"referbillid"_s;
    // The text ends in "and" so that the test on the owner field can follow. For billType 1 it
    // reads: billtype=1 and referbilltype=3 and, then the owner test.
    tab.ownerCondition = u"billtype="_s + QString::number(billType) + u" and referbilltype=3 and "_s;
    return tab;
}

DeliveryListShape auditShape()
{
    return {
        .objectName = u"Form_EX_Finish"_s,
        .caption = u"配送审核"_s,
        .gridName = u"配送审核主项"_s,
        .state = 2,
        .hiddenFields = { u"billstate"_s, u"expressid"_s, u"billcode"_s },
        .tabs
        = { commissionTab(u"提成明细"_s, u"ListView4"_s, 1, 0), commissionTab(u"奖惩明细"_s, u"ListView5"_s, 2, 1) },
    };
}
} // namespace

TForm_EX_Finish::TForm_EX_Finish(QWidget *owner) : DeliveryList(auditShape(), owner)
{
    addActions({
        operation(DeliveryOperation::AuditPass, u"BitBtn1"_s, u"审核通过"_s, u"是否确定审核通过？"_s,
            u"审核通过失败！"_s, true),
        { .objectName = u"BitBtn3"_s,
            .caption = u"修改提成奖惩"_s,
            .right = u"0700105"_s,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { BitBtn3Click(); } },
        operation(DeliveryOperation::BackToSettlement, u"N5"_s, u"返回结算"_s, u"是否确定返回结算？"_s,
            u"返回结算失败！"_s, true, ActionPlace::Item),
        billViewItem(u"N10"_s),
    });
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    N5 = actionItem(u"N5"_s);
    N10 = actionItem(u"N10"_s);
}

void TForm_EX_Finish::BitBtn3Click()
{
    // billKind 3 matches the referbilltype=3 of the two tabs, so the dialog is asked for the same
    // lines they show. They are read again only after a save.
    const bool saved
        = FormRegistry::execForm(u"TForm_AA_Dispatchdetail_Edit1"_s, this, { .billId = SelectedBillId, .billKind = 3 });
    if (saved)
        LoadSelectedDetails();
}
