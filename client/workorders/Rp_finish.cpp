/*
 * Lists repair orders under audit with the shared audit actions plus a bill viewer. The viewer is
 * reached from the menu item N10 and by double click, both through viewSelectedRepair. The tab
 * shows the faults of the row as rendered by a shared helper.
 */
#include "workorders/Rp_finish.h"

#include "workorders/Rp_groupcondition.h"
#include "workorders/WorkOrderLists.h"
#include "workorders/WorkOrderRequests.h"

#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
BillListDeclaration repairAudit()
{
    BillListDeclaration list = auditList(repairWords());
    // Added to a local copy of the shared declaration, so the installation audit list, built from
    // the same auditList, does not get this field.
    list.hiddenFields += u"qcremark"_s;
    return list;
}
} // namespace

TForm_RP_Finish::TForm_RP_Finish(QWidget *owner) : WorkOrderList(repairAudit(), owner)
{
    constexpr auto kind = WorkOrderKind::Repair;
    addActions(auditActions(*this, kind, u"17001"_s)
        + QList<BillAction> { { .objectName = u"N10"_s,
            .caption = u"维修明细"_s,
            .place = ActionPlace::Item,
            .separatorBefore = true,
            .run = [this] { viewSelectedRepair(*this); } } });
    // These lookups need the actions to exist, so they stay below addActions; BitBtn1, BitBtn3 and
    // N5 are named inside auditActions.
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    N5 = actionItem(u"N5"_s);
    N10 = actionItem(u"N10"_s);
    SpeedButton1->hide();
    Panel17->hide();
}

ConditionDialog *TForm_RP_Finish::makeConditionDialog()
{
    return new TForm_RP_GroupCondition(this);
}

QString TForm_RP_Finish::tabHtml(const BillTab &, int sourceRow) const
{
    return repairFaultsHtml(*this, sourceRow);
}

void TForm_RP_Finish::rowDoubleClicked()
{
    viewSelectedRepair(*this);
}
