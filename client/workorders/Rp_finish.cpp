#include "workorders/Rp_finish.h"

#include "workorders/Rp_groupcondition.h"
#include "workorders/WorkOrderLists.h"
#include "workorders/WorkOrderRequests.h"

#include "commission/Aa_dispatchdetail_edit1.h"
#include "kit/ListView.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
BillTab commissionTab(const QString &caption, const QString &objectName, int grid, int lineKind)
{
    return { caption, objectName, BillTab::Kind::Lines, u"维修审核明细"_s + QString::number(grid),
        u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s, u"referbillid"_s,
        u"billtype=%1 and referbilltype=2 and "_s.arg(lineKind) };
}

BillListDeclaration repairAudit()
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
        .searchModes = workOrderSearchModes(repairWords()),
        .flags = {},
        .tabs
        = { commissionTab(u"提成明细"_s, u"ListView4"_s, 1, 0), commissionTab(u"奖惩明细"_s, u"ListView5"_s, 2, 1),
            { u"报称故障、检测故障、维修措施、质检处理"_s, u"RichEdit1"_s, BillTab::Kind::Text } },
        .shownTab = 2,
        .locked = LockedCriterion { u"CheckBox4"_s, 2 },
        .logKind = 11,
    };
}
} // namespace

TForm_RP_Finish::TForm_RP_Finish(QWidget *owner) : WorkOrderList(repairAudit(), owner)
{
    constexpr auto kind = WorkOrderKind::Repair;
    addActions({
        placed(operationAction(*this, kind, 11, u"是否确定审核通过？"_s, u"审核通过失败！"_s, true), u"BitBtn1"_s,
            u"审核通过"_s, u"1700103"_s),
        { .objectName = u"BitBtn3"_s,
            .caption = u"修改提成奖惩"_s,
            .right = u"1700105"_s,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { BitBtn3Click(); } },
        placed(operationAction(*this, kind, 10, u"是否确定返回结算？"_s, u"返回结算失败！"_s, true), u"N5"_s,
            u"返回结算"_s, u"1700104"_s, ActionPlace::Item),
        { .objectName = u"N10"_s,
            .caption = u"维修明细"_s,
            .place = ActionPlace::Item,
            .separatorBefore = true,
            .run = [this] { viewSelectedRepair(*this); } },
    });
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

void TForm_RP_Finish::BitBtn3Click()
{
    TForm_AA_Dispatchdetail_Edit1 editor(this);
    editor.ReferBillType = 2;
    editor.ReferBillId = SelectedBillId;
    editor.exec();
    if (editor.Saved && PageControl1->currentIndex() < 2)
        LoadSelectedDetails();
}
