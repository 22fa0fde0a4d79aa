#include "workorders/Is_finish.h"

#include "workorders/Is_groupcondition.h"
#include "workorders/WorkOrderLists.h"

#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// A tab of the bill's commission (billtype 0) or reward and penalty (1) lines.
WorkflowTab commissionTab(const QString &caption, const QString &objectName, int billType)
{
    return { caption, objectName, WorkflowTab::Kind::Lines, u"安装审核明细%1"_s.arg(billType + 1),
        u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s, u"referbillid"_s,
        u"billtype=%1 and referbilltype=1 and "_s.arg(billType) };
}

WorkflowDeclaration installAudit()
{
    return {
        .objectName = u"Form_IS_Finish"_s,
        .caption = u"安装审核"_s,
        .view = u"v_is_install a"_s,
        .keyField = u"installid"_s,
        .hiddenFields = { u"installid"_s, u"billcode"_s, u"installcontent"_s, u"billtype"_s },
        .gridName = u"安装审核主项"_s,
        .shownCondition = u"billstate=2"_s,
        .resetCondition = u" a.billstate=2"_s,
        .stateSuffix = u" and a.billstate=2"_s,
        .searchModes = workOrderSearchModes(installWords()),
        .flags = {}, // no flags: the plain row colours
        .tabs = { commissionTab(u"提成明细"_s, u"ListView4"_s, 0), commissionTab(u"奖惩明细"_s, u"ListView5"_s, 1),
            { u"安装内容"_s, u"Memo1"_s, WorkflowTab::Kind::Text } },
        .shownTab = 2,
        .lockedState = 2,
        .rightsModule = u"安装审核"_s,
        .logKind = 10,
    };
}
} // namespace

TForm_IS_Finish::TForm_IS_Finish(QWidget *owner) : WorkflowList(installAudit(), owner)
{
    BitBtn1 = addActionButton("BitBtn1", u"审核通过"_s);
    BitBtn3 = addActionButton("BitBtn3", u"修改提成奖惩"_s);
    N5 = addListItem("N5", u"返回结算"_s);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N11 = addBillItem("N11", u"发送短信"_s, [](int bill) { ShowSmsSend(0, 0, bill); });
    N10 = addListItem("N10", u"安装明细"_s);
    SpeedButton1->hide(); // nothing to print here
    connect(BitBtn1, &QToolButton::clicked, this, &TForm_IS_Finish::BitBtn1Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TForm_IS_Finish::BitBtn3Click);
    connect(N5, &QAction::triggered, this, &TForm_IS_Finish::N5Click);
    connect(N10, &QAction::triggered, this, [this] { viewInstallBill(*this); });
}

ConditionDialog *TForm_IS_Finish::makeConditionDialog()
{
    return new TForm_IS_GroupCondition(this);
}

QString TForm_IS_Finish::tabHtml(const WorkflowTab &, int sourceRow) const
{
    return plainHtml(rowText(sourceRow, u"installcontent"_s));
}

void TForm_IS_Finish::rowDoubleClicked()
{
    viewInstallBill(*this);
}

void TForm_IS_Finish::BitBtn1Click()
{
    if (allowed(u"1200103"_s, u"审核通过"_s))
        ChangeBillState(operationAction(
            *this, WorkOrderKind::Installation, 11, u"是否确定审核通过？"_s, u"审核通过失败！"_s, true));
}

void TForm_IS_Finish::N5Click()
{
    if (allowed(u"1200104"_s, u"返回结算"_s))
        ChangeBillState(operationAction(
            *this, WorkOrderKind::Installation, 10, u"是否确定返回结算？"_s, u"返回结算失败！"_s, true));
}

// The commission editor of the selected bill; a save refills the tab of lines shown.
void TForm_IS_Finish::BitBtn3Click()
{
    if (ListView1->currentSourceRow() < 0 || !allowed(u"1200105"_s, u"修改提成奖惩"_s))
        return;
    const bool saved
        = FormRegistry::execForm(u"TForm_AA_Dispatchdetail_Edit1"_s, this, { .billId = SelectedBillId, .billKind = 1 });
    if (saved && PageControl1->currentIndex() < 2)
        LoadSelectedDetails();
}
