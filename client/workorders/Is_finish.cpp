/*
 * Lists installation orders under audit, combining the shared audit actions with a short message
 * and a bill viewer. The menu item N10 and a double click both end in viewInstallBill.
 */
#include "workorders/Is_finish.h"

#include "workorders/Is_groupcondition.h"
#include "workorders/WorkOrderLists.h"

#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

TForm_IS_Finish::TForm_IS_Finish(QWidget *owner) : WorkOrderList(auditList(installWords()), owner)
{
    constexpr auto kind = WorkOrderKind::Installation;
    BillAction sms = shortMessageItem(*this, kind, u"N11"_s);
    // Set before the list below copies sms; a change made after addActions would not reach the
    // menu.
    sms.separatorBefore = true;
    addActions(auditActions(*this, kind, u"12001"_s)
        + QList<BillAction> {
            sms, { .objectName = u"N10"_s, .caption = u"安装明细"_s, .place = ActionPlace::Item, .run = [this] {
                      viewInstallBill(*this);
                  } } });
    // BitBtn1, BitBtn3 and N5 get their object names inside auditActions, so a rename there has to
    // be matched here.
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    N5 = actionItem(u"N5"_s);
    N11 = actionItem(u"N11"_s);
    N10 = actionItem(u"N10"_s);
    SpeedButton1->hide(); // nothing to print here
}

ConditionDialog *TForm_IS_Finish::makeConditionDialog()
{
    return new TForm_IS_GroupCondition(this);
}

QString TForm_IS_Finish::tabHtml(const BillTab &, int sourceRow) const
{
    return plainHtml(rowText(sourceRow, u"installcontent"_s));
}

void TForm_IS_Finish::rowDoubleClicked()
{
    viewInstallBill(*this);
}
