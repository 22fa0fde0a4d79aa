/*
 * Builds the query list of installation orders by wrapping the shared query declaration with a
 * choice of periods. Its actions come partly from shared helpers and partly from entries written
 * here, and are fetched by name once added. Viewing a bill from the menu or by double click takes
 * the same route through viewInstallBill.
 */
#include "workorders/Is_query1.h"

#include "workorders/Is_groupcondition.h"
#include "workorders/WorkOrderLists.h"

#include "core/Aa_picconfig.h"
#include "kit/ListView.h"
#include "kit/PagedListForm.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

TForm_IS_Query1::TForm_IS_Query1(QWidget *owner)
    : WorkOrderList(withPeriods(queryList(installWords(), u"1300105"_s), businessPeriods(u"installid>0"_s)), owner)
{
    constexpr auto kind = WorkOrderKind::Installation;
    BillAction sms = shortMessageItem(*this, kind, u"N13"_s);
    sms.separatorBefore = true;
    addActions(QList<BillAction> { operationAction(*this, kind, WorkOrderOperation::ReverseAudit, u"N8"_s, u"反审核"_s,
                                       u"是否确定反审核？"_s, u"反审核失败！"_s, false, ActionPlace::Item),
                   sms, picturesItem(*this, kind, u"N11"_s, u"1300104"_s),
                   { .objectName = u"N10"_s,
                       .caption = u"安装明细"_s,
                       .place = ActionPlace::Item,
                       .run = [this] { viewInstallBill(*this); } } }
        + queryHandOverAndExport(*this, kind, u"13001"_s) + installSheetPrints(*this));
    // N15, N16 and Excel1 are not named in the entries above; the shared helpers create them, so
    // these lookups depend on the names used there.
    N8 = actionItem(u"N8"_s);
    N13 = actionItem(u"N13"_s);
    N11 = actionItem(u"N11"_s);
    N10 = actionItem(u"N10"_s);
    N15 = actionItem(u"N15"_s);
    N16 = actionItem(u"N16"_s);
    Excel1 = actionItem(u"Excel1"_s);
    Panel5->hide(); // every action is in the menus
    Panel17->hide();
    // The detail tabs are not shown in this list, which is why the class has no tabHtml of its
    // own.
    PageControl1->hide();
}

ConditionDialog *TForm_IS_Query1::makeConditionDialog()
{
    return new TForm_IS_GroupCondition(this);
}

void TForm_IS_Query1::rowDoubleClicked()
{
    viewInstallBill(*this);
}
