#include "workorders/Is_finish.h"

#include "workorders/Is_groupcondition.h"
#include "workorders/WorkOrderLists.h"

#include "commission/Aa_dispatchdetail_edit1.h"
#include "customers/LaterForms.h"
#include "kit/ListView.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

TForm_IS_Finish::TForm_IS_Finish(QWidget *owner) : WorkOrderList(auditList(installWords()), owner)
{
    constexpr auto kind = WorkOrderKind::Installation;
    addActions({
        placed(operationAction(*this, kind, 11, u"是否确定审核通过？"_s, u"审核通过失败！"_s, true), u"BitBtn1"_s,
            u"审核通过"_s, u"1200103"_s),
        { .objectName = u"BitBtn3"_s,
            .caption = u"修改提成奖惩"_s,
            .right = u"1200105"_s,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { BitBtn3Click(); } },
        placed(operationAction(*this, kind, 10, u"是否确定返回结算？"_s, u"返回结算失败！"_s, true), u"N5"_s,
            u"返回结算"_s, u"1200104"_s, ActionPlace::Item),
        { .objectName = u"N11"_s,
            .caption = u"发送短信"_s,
            .place = ActionPlace::Item,
            .needs = ActionNeeds::SelectedRow,
            .separatorBefore = true,
            .run = [this] { ShowSmsSend(0, 0, SelectedBillId); } },
        { .objectName = u"N10"_s,
            .caption = u"安装明细"_s,
            .place = ActionPlace::Item,
            .run = [this] { viewInstallBill(*this); } },
    });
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

// The commission editor of the selected bill; a save refills the tab of lines shown.
void TForm_IS_Finish::BitBtn3Click()
{
    TForm_AA_Dispatchdetail_Edit1 editor(this);
    editor.ReferBillType = 1;
    editor.ReferBillId = SelectedBillId;
    editor.exec();
    if (editor.Saved && PageControl1->currentIndex() < 2)
        LoadSelectedDetails();
}
