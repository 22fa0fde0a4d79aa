/*
 * Sets up the dispatch list of installation orders from shared declarations and action helpers,
 * leaving the rest to the list template. The constructor adds the actions first and then fetches
 * them by name into the public members. The edit button and a double click share BitBtn1Click.
 */
#include "workorders/Is_control.h"

#include "workorders/Is_groupcondition.h"
#include "workorders/WorkOrderLists.h"

#include "core/Aa_picconfig.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

TForm_IS_Control::TForm_IS_Control(QWidget *owner) : WorkOrderList(dispatchList(installWords(), u"1000108"_s), owner)
{
    constexpr auto kind = WorkOrderKind::Installation;
    addActions(dispatchButtons(*this, kind, u"10001"_s, [this] { BitBtn1Click(); })
        + QList<BillAction> { shortMessageItem(*this, kind, u"N8"_s), shortMessageItem(*this, kind, u"N10"_s, true),
            picturesItem(*this, kind, u"N4"_s, u"1000107"_s) }
        + installSheetPrints(*this));
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn4 = actionButton(u"BitBtn4"_s);
    BitBtn2 = actionButton(u"BitBtn2"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    N8 = actionItem(u"N8"_s);
    N10 = actionItem(u"N10"_s);
    N4 = actionItem(u"N4"_s);
}

ConditionDialog *TForm_IS_Control::makeConditionDialog()
{
    return new TForm_IS_GroupCondition(this);
}

QString TForm_IS_Control::tabHtml(const BillTab &, int sourceRow) const
{
    // The tab argument is ignored, so whichever tab asks gets the same text, the installcontent of
    // that row.
    return plainHtml(rowText(sourceRow, u"installcontent"_s));
}

void TForm_IS_Control::BitBtn1Click()
{
    editSelectedInstall(*this, 0);
}
