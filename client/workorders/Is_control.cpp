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

namespace {
WorkflowDeclaration installDispatch()
{
    return {
        .objectName = u"Form_IS_Control"_s,
        .caption = u"安装调度"_s,
        .view = u"v_is_install a"_s,
        .keyField = u"installid"_s,
        .hiddenFields = { u"installid"_s, u"billcode"_s, u"installcontent"_s, u"billtype"_s, u"enddate"_s,
            u"startdate"_s, u"timelimit"_s, u"startordertime"_s, u"endordertime"_s, u"c_totalamt"_s, u"c_serviceamt"_s,
            u"c_goodsamt"_s, u"c_otheramt"_s, u"p_totalamt"_s, u"p_serviceamt"_s, u"p_goodsamt"_s, u"p_otheramt"_s,
            u"p_roadsubsidyamt"_s, u"p_carfareamt"_s, u"i_totalamt"_s },
        .gridName = u"安装调度主项"_s,
        .shownCondition = u"billstate=0"_s,
        .resetCondition = u" a.billstate=0"_s,
        .stateSuffix = u" and a.billstate=0"_s,
        .searchModes = workOrderSearchModes(installWords()),
        .flags = dispatchFlags(u"安装超期标志"_s),
        .tabs = dispatchLineTabs(installWords())
            + QList<WorkflowTab> { { u"安装内容"_s, u"Memo1"_s, WorkflowTab::Kind::Text },
                { u"安装费用"_s, u"ListView8"_s, WorkflowTab::Kind::Fees } },
        .shownTab = 4,
        .lockedState = 0,
        .rightsModule = u"安装调度"_s,
        .logKind = 10,
        .printRight = u"1000108"_s,
    };
}
} // namespace

TForm_IS_Control::TForm_IS_Control(QWidget *owner) : WorkflowList(installDispatch(), owner)
{
    BitBtn1 = addActionButton("BitBtn1", u"修改单据"_s);
    BitBtn4 = addActionButton("BitBtn4", u"批量派工"_s);
    BitBtn2 = addActionButton("BitBtn2", u"转入结算"_s);
    BitBtn3 = addActionButton("BitBtn3", u"删除"_s);
    N8 = addBillItem("N8", u"发送短信"_s, [](int bill) { ShowSmsSend(0, 0, bill); });
    N10 = addBillItem("N10", u"短信派工"_s, [](int bill) { ShowSmsSend(1, 0, bill); });
    N4 = addListItem("N4", u"图片管理"_s);
    connect(
        addPrintItem("MenuItem9", u"派工单"_s), &QAction::triggered, this, [this] { PrintWorkOrderSheets(0, 600); });
    connect(
        addPrintItem("N29", u"派工单(批量)"_s), &QAction::triggered, this, [this] { PrintWorkOrderSheets(1, 601); });
    connect(BitBtn1, &QToolButton::clicked, this, &TForm_IS_Control::BitBtn1Click);
    connect(BitBtn4, &QToolButton::clicked, this, &TForm_IS_Control::BitBtn4Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TForm_IS_Control::BitBtn2Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TForm_IS_Control::BitBtn3Click);
    connect(N4, &QAction::triggered, this, &TForm_IS_Control::N4Click);
}

ConditionDialog *TForm_IS_Control::makeConditionDialog()
{
    return new TForm_IS_GroupCondition(this);
}

QString TForm_IS_Control::tabHtml(const WorkflowTab &, int sourceRow) const
{
    return plainHtml(rowText(sourceRow, u"installcontent"_s));
}

void TForm_IS_Control::BitBtn1Click()
{
    editSelectedInstall(*this, 0);
}

void TForm_IS_Control::BitBtn4Click()
{
    if (ListView1->count() > 0 && allowed(u"1000104"_s, u"批量派工"_s))
        batchDispatch(*this, WorkOrderKind::Installation);
}

void TForm_IS_Control::BitBtn2Click()
{
    if (allowed(u"1000105"_s, u"转入结算"_s))
        ChangeBillState(toSettlementAction(*this, WorkOrderKind::Installation));
}

void TForm_IS_Control::BitBtn3Click()
{
    if (allowed(u"1000106"_s, u"删除"_s))
        ChangeBillState(
            operationAction(*this, WorkOrderKind::Installation, 13, u"是否确定删除？"_s, u"删除失败！"_s, true));
}

void TForm_IS_Control::N4Click()
{
    if (ListView1->currentSourceRow() >= 0 && allowed(u"1000107"_s, u"图片管理"_s))
        ShowPictures(1, billId(ListView1->currentSourceRow()));
}
