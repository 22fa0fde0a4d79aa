#include "workorders/Rp_control.h"

#include "workorders/Rp_groupcondition.h"
#include "workorders/Rp_qc_edit1.h"
#include "workorders/WorkOrderLists.h"

#include "DataSet.h"
#include "Money.h"
#include "core/Aa_picconfig.h"
#include "core/BatchRows.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
const WorkOrderWords repairWords { u"repairid"_s, u"repairmode"_s, u"按维修方式查询"_s, u"trouble"_s,
    u"按报称故障查询"_s, u"维修调度明细"_s };

QList<WorkflowFlag> repairFlags()
{
    QList<WorkflowFlag> flags = dispatchFlags(u"维修超期标志"_s);
    flags.append({ u"已质检标志"_s, QColor(128, 64, 0),
        [](const DataSetModel &rows, int row) { return listFlagOn(rows.value(row, u"qced"_s)); } });
    return flags;
}

WorkflowDeclaration repairDispatch()
{
    return {
        .objectName = u"Form_RP_Control"_s,
        .caption = u"维修调度"_s,
        .view = u"v_rp_repair a"_s,
        .keyField = u"repairid"_s,
        .hiddenFields
        = { u"repairid"_s, u"billcode"_s, u"trouble"_s, u"checktrouble"_s, u"repairmeasure"_s, u"billtype"_s,
            u"enddate"_s, u"startdate"_s, u"timelimit"_s, u"startordertime"_s, u"endordertime"_s, u"c_totalamt"_s,
            u"c_serviceamt"_s, u"c_goodsamt"_s, u"c_otheramt"_s, u"p_totalamt"_s, u"p_serviceamt"_s, u"p_goodsamt"_s,
            u"p_otheramt"_s, u"p_roadsubsidyamt"_s, u"p_carfareamt"_s, u"i_totalamt"_s, u"qced"_s, u"qcremark"_s },
        .gridName = u"维修调度主项"_s,
        .shownCondition = u"billstate=0"_s,
        .resetCondition = u" a.billstate=0"_s,
        .stateSuffix = u" and a.billstate=0"_s,
        .searchModes = workOrderSearchModes(repairWords),
        .flags = repairFlags(),
        .tabs = dispatchLineTabs(repairWords)
            + QList<WorkflowTab> { { u"报称故障、检测故障、维修措施、质检处理"_s, u"RichEdit1"_s,
                                       WorkflowTab::Kind::Text },
                { u"维修费用"_s, u"ListView8"_s, WorkflowTab::Kind::Fees } },
        .shownTab = 4,
        .lockedState = 0,
        .rightsModule = u"维修调度"_s,
        .logKind = 11,
        .printRight = u"1500109"_s,
    };
}
} // namespace

QList<SearchMode> repairSearchModes()
{
    return workOrderSearchModes(repairWords);
}

QString repairFaultsHtml(const WorkflowList &list, int sourceRow)
{
    const struct
    {
        const char16_t *heading;
        const char16_t *field;
        const char16_t *colour;
    } sections[] = { { u"报称故障：", u"trouble", u"#ff0000" }, { u"检测故障：", u"checktrouble", u"#0000ff" },
        { u"维修措施：", u"repairmeasure", u"#008000" }, { u"质检处理：", u"qcremark", u"#804000" } };
    QString html;
    for (const auto &section : sections) {
        const QString text = list.rowText(sourceRow, QStringView(section.field).toString()).toHtmlEscaped();
        html += u"<p><b><font color=\""_s + QStringView(section.colour).toString() + u"\">"_s
            + QStringView(section.heading).toString() + u"</font></b><br>"_s + QString(text).replace(u"\n"_s, u"<br>"_s)
            + u"</p>"_s;
    }
    return html;
}

void viewSelectedRepair(WorkflowList &list)
{
    const int row = list.ListView1->currentSourceRow();
    if (row < 0 || list.rowText(row, u"repairid"_s).isEmpty())
        return;
    FormRegistry::openBill(BillKind::Repair, list.billId(row), false, &list);
}

void printRepairSheet(WorkflowList &list, int kind)
{
    // 维修凭证 per bill, 维修凭证(批量) per bill by its code, 派工单 per bill, 派工单(批量) one of all.
    static const int flags[] = { 0, 2, 0, 1 };
    list.PrintWorkOrderSheets(flags[kind], 500 + kind);
}

TForm_RP_Control::TForm_RP_Control(QWidget *owner) : WorkflowList(repairDispatch(), owner)
{
    BitBtn1 = addActionButton("BitBtn1", u"修改单据"_s);
    BitBtn4 = addActionButton("BitBtn4", u"批量派工"_s);
    BitBtn2 = addActionButton("BitBtn2", u"转入结算"_s);
    BitBtn3 = addActionButton("BitBtn3", u"删除"_s);
    N8 = addListItem("N8", u"质检处理"_s);
    N10 = addBillItem("N10", u"发送短信"_s, [](int bill) { ShowSmsSend(0, 1, bill); });
    N11 = addBillItem("N11", u"短信派工"_s, [](int bill) { ShowSmsSend(1, 1, bill); });
    N4 = addListItem("N4", u"图片管理"_s);
    const QStringList prints { u"维修凭证"_s, u"维修凭证(批量)"_s, u"派工单"_s, u"派工单(批量)"_s };
    const char *printNames[] = { "N19", "N25", "N27", "N28" };
    for (int kind = 0; kind < prints.size(); ++kind) {
        if (kind == 2)
            PMPrint1->addSeparator();
        connect(
            addPrintItem(printNames[kind], prints.at(kind)), &QAction::triggered, this, [this, kind] { print(kind); });
    }
    connect(BitBtn1, &QToolButton::clicked, this, &TForm_RP_Control::BitBtn1Click);
    connect(BitBtn4, &QToolButton::clicked, this, &TForm_RP_Control::BitBtn4Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TForm_RP_Control::BitBtn2Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TForm_RP_Control::BitBtn3Click);
    connect(N8, &QAction::triggered, this, &TForm_RP_Control::N8Click);
    connect(N4, &QAction::triggered, this, &TForm_RP_Control::N4Click);
}

ConditionDialog *TForm_RP_Control::makeConditionDialog()
{
    return new TForm_RP_GroupCondition(this);
}

QString TForm_RP_Control::tabHtml(const WorkflowTab &, int sourceRow) const
{
    return repairFaultsHtml(*this, sourceRow);
}

void TForm_RP_Control::BitBtn4Click()
{
    if (ListView1->count() > 0 && allowed(u"1500104"_s, u"批量派工"_s))
        batchDispatch(*this, WorkOrderKind::Repair);
}

void TForm_RP_Control::BitBtn2Click()
{
    if (allowed(u"1500105"_s, u"转入结算"_s))
        ChangeBillState(toSettlementAction(*this, WorkOrderKind::Repair));
}

void TForm_RP_Control::BitBtn3Click()
{
    if (allowed(u"1500106"_s, u"删除"_s))
        ChangeBillState(operationAction(*this, WorkOrderKind::Repair, 13, u"是否确定删除？"_s, u"删除失败！"_s, true));
}

QString TForm_RP_Control::qualityCheckSet(int sourceRow, bool passed, const QString &remark) const
{
    const QString stamp = QDateTime::currentDateTime().toString(u"MM-dd hh:mm"_s);
    const QString entry = (passed ? u"【质检通过】"_s : u"【质检未通过】"_s) + remark + u'(' + Session().OperatorName
        + u' ' + stamp + u')';
    const QString earlier = rowText(sourceRow, u"qcremark"_s);
    const QString text = earlier.isEmpty() ? entry : entry + u"\r\n"_s + earlier;
    return (passed ? u"qced=1,"_s : u"qced=0,"_s) + u"qcremark='"_s + QuoteSql(text) + u'\'';
}

void TForm_RP_Control::BitBtn1Click()
{
    const int row = ListView1->currentSourceRow();
    if (row >= 0 && FormRegistry::editBill(BillKind::Repair, billId(row), 0, this))
        RefreshCheckedRows(0);
}

void TForm_RP_Control::N8Click()
{
    if (ListView1->count() == 0 || !allowed(u"1500107"_s, u"质检处理"_s))
        return;
    TForm_RP_QC_Edit1 dialog(this);
    dialog.exec();
    if (!dialog.Accepted)
        return;
    const QString remark = dialog.Edit1->text();
    const bool passed = dialog.RadioButton1->isChecked();
    ChangeBillState({ QString(), u"质检处理失败！"_s, false, [this, remark, passed](int sourceRow) {
                         return sendBillOperation(
                             WorkOrderKind::Repair, 16, billId(sourceRow), qualityCheckSet(sourceRow, passed, remark));
                     } });
}

void TForm_RP_Control::N4Click()
{
    if (ListView1->currentSourceRow() < 0 || !allowed(u"1500108"_s, u"图片管理"_s))
        return;
    ShowPictures(0, billId(ListView1->currentSourceRow()));
}

void TForm_RP_Control::print(int kind)
{
    printRepairSheet(*this, kind);
}
