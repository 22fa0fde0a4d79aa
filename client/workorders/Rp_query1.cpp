/*
 * Sets up the repair query from shared parts: queryList gives the declaration, the helpers of
 * WorkOrderLists give further menu entries, and this class adds the reversal of an audit and the
 * view of a bill. The entries go to the template through addActions before their pointers are
 * fetched by object name.
 */
#include "workorders/Rp_query1.h"

#include "workorders/Rp_groupcondition.h"
#include "workorders/WorkOrderLists.h"
#include "workorders/WorkOrderRequests.h"

#include "core/Aa_picconfig.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

TForm_RP_Query1::TForm_RP_Query1(QWidget *owner)
    : WorkOrderList(
        withPeriods(queryList(repairWords(), u"1800105"_s),
            businessPeriods(u"repairid>0"_s, u"year(billdate)=year(getdate()) and month(billdate)=month(getdate())"_s)),
        owner)
{
    constexpr auto kind = WorkOrderKind::Repair;
    // Held in a variable because the separator above it is set here, not by the helper.
    BillAction sms = shortMessageItem(*this, kind, u"N13"_s);
    sms.separatorBefore = true;
    addActions(
        QList<BillAction> { { .objectName = u"N8"_s,
                                .caption = u"反审核"_s,
                                .place = ActionPlace::Item,
                                .right = workOrderRight(int(WorkOrderKind::Repair), WorkOrderOperation::ReverseAudit),
                                .run = [this] { N8Click(); } },
            sms, picturesItem(*this, kind, u"N11"_s, u"1800104"_s),
            { .objectName = u"N10"_s,
                .caption = u"维修明细"_s,
                .place = ActionPlace::Item,
                .run = [this] { viewSelectedRepair(*this); } } }
        + queryHandOverAndExport(*this, kind, u"18001"_s) + repairSheetPrints(*this));
    // The names looked up must match those given to addActions, here or in queryHandOverAndExport.
    N8 = actionItem(u"N8"_s);
    N13 = actionItem(u"N13"_s);
    N11 = actionItem(u"N11"_s);
    N10 = actionItem(u"N10"_s);
    N15 = actionItem(u"N15"_s);
    N16 = actionItem(u"N16"_s);
    Excel1 = actionItem(u"Excel1"_s);
    // queryList declares no tabs, so the detail area has nothing to show.
    Panel5->hide();
    Panel17->hide();
    PageControl1->hide();
}

ConditionDialog *TForm_RP_Query1::makeConditionDialog()
{
    return new TForm_RP_GroupCondition(this);
}

void TForm_RP_Query1::rowDoubleClicked()
{
    viewSelectedRepair(*this);
}

void TForm_RP_Query1::N8Click()
{
    // The false keeps the rows in the list, which holds bills of every state, so the shown state
    // has to be corrected in place.
    ChangeBillState({ u"是否确定反审核？"_s, u"反审核失败！"_s, false, [this](int sourceRow) {
                         const Reply reply = sendBillOperation(
                             WorkOrderKind::Repair, WorkOrderOperation::ReverseAudit, billId(sourceRow));
                         // A refused request leaves the row as it was.
                         if (reply.succeeded())
                             ListView1->rows()->storeEdit(sourceRow, u"by_billstate"_s, u"审核"_s);
                         return reply;
                     } });
}
