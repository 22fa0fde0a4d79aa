#include "workorders/Rp_finish.h"

#include "workorders/Rp_control.h"
#include "workorders/Rp_groupcondition.h"
#include "workorders/WorkOrderRequests.h"

#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
WorkflowTab commissionTab(const QString &caption, const QString &objectName, int grid, int lineKind)
{
    return { caption, objectName, WorkflowTab::Kind::Lines, u"维修审核明细"_s + QString::number(grid),
        u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s, u"referbillid"_s,
        u"billtype=%1 and referbilltype=2 and "_s.arg(lineKind) };
}

WorkflowDeclaration repairAudit()
{
    return {
        .objectName = u"Form_RP_Finish"_s,
        .caption = u"维修审核"_s,
        .view = u"v_rp_repair a"_s,
        .keyField = u"repairid"_s,
        .hiddenFields = { u"repairid"_s, u"billcode"_s, u"trouble"_s, u"checktrouble"_s, u"repairmeasure"_s,
            u"billtype"_s, u"qcremark"_s },
        .gridName = u"维修审核主项"_s,
        .shownCondition = u"billstate=2"_s,
        .resetCondition = u" a.billstate=2"_s,
        .stateSuffix = u" and a.billstate=2"_s,
        .searchModes = repairSearchModes(),
        .flags = {},
        .tabs
        = { commissionTab(u"提成明细"_s, u"ListView4"_s, 1, 0), commissionTab(u"奖惩明细"_s, u"ListView5"_s, 2, 1),
            { u"报称故障、检测故障、维修措施、质检处理"_s, u"RichEdit1"_s, WorkflowTab::Kind::Text } },
        .shownTab = 2,
        .lockedState = 2,
        .rightsModule = u"维修审核"_s,
        .logKind = 11,
    };
}
} // namespace

TForm_RP_Finish::TForm_RP_Finish(QWidget *owner) : WorkflowList(repairAudit(), owner)
{
    BitBtn1 = addActionButton("BitBtn1", u"审核通过"_s);
    BitBtn3 = addActionButton("BitBtn3", u"修改提成奖惩"_s);
    N5 = addListItem("N5", u"返回结算"_s);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N10 = addListItem("N10", u"维修明细"_s);
    SpeedButton1->hide();
    Panel17->hide();
    connect(BitBtn1, &QToolButton::clicked, this, &TForm_RP_Finish::BitBtn1Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TForm_RP_Finish::BitBtn3Click);
    connect(N5, &QAction::triggered, this, &TForm_RP_Finish::N5Click);
    connect(N10, &QAction::triggered, this, &TForm_RP_Finish::N10Click);
}

ConditionDialog *TForm_RP_Finish::makeConditionDialog()
{
    return new TForm_RP_GroupCondition(this);
}

QString TForm_RP_Finish::tabHtml(const WorkflowTab &, int sourceRow) const
{
    return repairFaultsHtml(*this, sourceRow);
}

void TForm_RP_Finish::BitBtn1Click()
{
    if (!allowed(u"1700103"_s, u"审核通过"_s))
        return;
    ChangeBillState({ u"是否确定审核通过？"_s, u"审核通过失败！"_s, true,
        [this](int sourceRow) { return sendBillOperation(WorkOrderKind::Repair, 11, billId(sourceRow)); } });
}

void TForm_RP_Finish::N5Click()
{
    if (!allowed(u"1700104"_s, u"返回结算"_s))
        return;
    ChangeBillState({ u"是否确定返回结算？"_s, u"返回结算失败！"_s, true,
        [this](int sourceRow) { return sendBillOperation(WorkOrderKind::Repair, 10, billId(sourceRow)); } });
}

// A saved correction reloads the shown line tab; the fault text needs no reload.
void TForm_RP_Finish::BitBtn3Click()
{
    if (ListView1->currentSourceRow() < 0 || !allowed(u"1700105"_s, u"修改提成奖惩"_s))
        return;
    const bool saved
        = FormRegistry::execForm(u"TForm_AA_Dispatchdetail_Edit1"_s, this, { .billId = SelectedBillId, .billKind = 2 });
    if (saved && PageControl1->currentIndex() < 2)
        LoadSelectedDetails();
}

void TForm_RP_Finish::N10Click()
{
    viewSelectedRepair(*this);
}
