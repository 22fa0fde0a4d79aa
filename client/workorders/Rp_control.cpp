#include "workorders/Rp_control.h"

#include "workorders/Ir_dispatch.h"
#include "workorders/Rp_groupcondition.h"
#include "workorders/Rp_qc_edit1.h"
#include "workorders/WorkOrderRequests.h"

#include "DataSet.h"
#include "Money.h"
#include "core/BatchRows.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "customers/LaterForms.h"
#include "goods/Aa_goods.h"
#include "kit/DataSetModel.h"
#include "repair/Rp_repair_edit1.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// " (a.f1 like '%t%' or a.f2 like '%t%')" over the fields, "%1" standing for the text.
QString anyLike(const QStringList &fields)
{
    QStringList tests;
    for (const QString &field : fields)
        tests.append(field + u" like '%%1%'"_s);
    return u" ("_s + tests.join(u" or "_s) + u')';
}

QString byNameOrCode(const QString &name)
{
    return anyLike({ u"a.by_"_s + name, u"a.by_"_s + name + u"code"_s });
}
} // namespace

QList<SearchMode> repairSearchModes()
{
    const QString technician = u" exists (select 1 from ir_techniciandetail x left join aa_staff y on "
                               "x.technicianid=y.staffid where a.repairid=x.repairid and (y.name like '%%1%' or "
                               "y.namecode like '%%1%'))"_s;
    const QString fuzzy = u" (billcode like '%%1%' or"_s + anyLike({ u"by_customer"_s, u"by_customercode"_s })
        + u" or linkman like '%%1%' or phone like '%%1%' or adr like '%%1%' or"_s
        + anyLike({ u"by_brand"_s, u"by_brandcode"_s }) + u" or"_s
        + anyLike({ u"by_goodstype"_s, u"by_goodstypecode"_s }) + u" or (by_goodsmodal like '%%1%') or"_s
        + u" sn1 like '%%1%' or sn2 like '%%1%' or shopno like '%%1%' or serviceplanremark like '%%1%' or"_s
        + u" trouble like '%%1%' or remark like '%%1%')"_s;
    return { { u"按制单人查询"_s, byNameOrCode(u"op"_s) }, { u"按优先级查询"_s, byNameOrCode(u"priority"_s) },
        { u"按维修方式查询"_s, byNameOrCode(u"repairmode"_s) },
        { u"按服务进度查询"_s,
            anyLike({ u"a.by_serviceplan"_s, u"a.by_serviceplancode"_s, u"a.serviceplanremark"_s }) },
        { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s }, { u"按客户名称查询"_s, byNameOrCode(u"customer"_s) },
        { u"按联系人查询"_s, u" a.linkman like '%%1%'"_s }, { u"按联系电话查询"_s, u" a.phone like '%%1%'"_s },
        { u"按地址查询"_s, u" a.adr like '%%1%'"_s }, { u"按报称故障查询"_s, u" a.trouble like '%%1%'"_s },
        { u"按产品品牌查询"_s, byNameOrCode(u"brand"_s) }, { u"按产品类别查询"_s, byNameOrCode(u"goodstype"_s) },
        { u"按产品型号查询"_s, anyLike({ u"a.by_goodsmodal"_s }) }, { u"按序列号1查询"_s, u" a.sn1 like '%%1%'"_s },
        { u"按序列号2查询"_s, u" a.sn2 like '%%1%'"_s }, { u"按购买商场查询"_s, byNameOrCode(u"shop"_s) },
        { u"按商场单号查询"_s, u" a.shopno like '%%1%'"_s }, { u"按保内厂商查询"_s, byNameOrCode(u"provider"_s) },
        { u"按信息费结算对象查询"_s, byNameOrCode(u"info"_s) }, { u"按业务部门查询"_s, byNameOrCode(u"department"_s) },
        { u"按业务员查询"_s, byNameOrCode(u"salesman"_s) }, { u"按审核人查询"_s, byNameOrCode(u"emp"_s) },
        { u"按单据备注查询"_s, u" a.remark like '%%1%' "_s }, { u"按技术员查询"_s, technician },
        { u"模糊查询"_s, fuzzy }, { u"显示全部"_s, QString() } };
}

namespace {
bool filled(const DataSetModel &rows, int sourceRow, const QString &field)
{
    const QVariant value = rows.value(sourceRow, field);
    return !value.isNull() && !value.toString().isEmpty();
}

QDateTime timeOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime
        ? value.toDateTime()
        : QDateTime::fromString(value.toString().left(19), u"yyyy-MM-dd hh:mm:ss"_s);
}

QList<WorkflowFlag> repairFlags()
{
    using Rows = const DataSetModel &;
    return {
        { u"待派工标志"_s, QColor(255, 207, 181),
            [](Rows rows, int row) { return !filled(rows, row, u"startdate"_s); } },
        { u"维修超期标志"_s, QColor(244, 157, 11),
            [](Rows rows, int row) {
                return repairOverdue(
                    rows.value(row, u"startdate"_s), rows.value(row, u"timelimit"_s), QDateTime::currentDateTime());
            } },
        { u"预约标志"_s, QColor(244, 79, 100),
            [](Rows rows, int row) {
                return filled(rows, row, u"startordertime"_s) || filled(rows, row, u"endordertime"_s);
            } },
        { u"预约超期标志"_s, QColor(255, 255, 142),
            [](Rows rows, int row) {
                const QDateTime end = timeOf(rows.value(row, u"endordertime"_s));
                return end.isValid() && end < QDateTime::currentDateTime();
            } },
        { u"已质检标志"_s, QColor(128, 64, 0),
            [](Rows rows, int row) { return listFlagOn(rows.value(row, u"qced"_s)); } },
    };
}

WorkflowTab linesTab(
    const QString &caption, const QString &objectName, int grid, const QString &view, const QString &key)
{
    return { caption, objectName, WorkflowTab::Kind::Lines, u"维修调度明细"_s + QString::number(grid), view, key };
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
        .searchModes = repairSearchModes(),
        .flags = repairFlags(),
        .tabs = { linesTab(u"技术员"_s, u"ListView6"_s, 1, u"v_ir_technician"_s, u"techniciandetailid"_s),
            linesTab(u"服务项目"_s, u"ListView2"_s, 2, u"v_ir_servicedetail"_s, u"servicedetailid"_s),
            linesTab(u"使用配件"_s, u"ListView3"_s, 3, u"v_ir_goodsdetail"_s, u"goodsdetailid"_s),
            linesTab(u"工作日志"_s, u"ListView7"_s, 4, u"v_ir_worklogdetail"_s, u"worklogdetailid"_s),
            { u"报称故障、检测故障、维修措施、质检处理"_s, u"RichEdit1"_s, WorkflowTab::Kind::Text },
            { u"维修费用"_s, u"ListView8"_s, WorkflowTab::Kind::Fees } },
        .shownTab = 4,
        .lockedState = 0,
        .rightsModule = u"维修调度"_s,
        .logKind = 11,
        .printRight = u"1500109"_s,
    };
}
} // namespace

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
    TForm_RP_Detail1 viewer(&list);
    viewer.BillId = list.billId(row);
    viewer.exec();
}

void printRepairSheet(WorkflowList &list, int kind)
{
    // 维修凭证 per bill, 维修凭证(批量) per bill by its code, 派工单 per bill, 派工单(批量) one of all.
    static const int flags[] = { 0, 2, 0, 1 };
    list.PrintWorkOrderSheets(flags[kind], 500 + kind);
}

bool repairOverdue(const QVariant &startDate, const QVariant &timeLimit, const QDateTime &now)
{
    const Money limit = amountOf(timeLimit);
    const QDateTime start = timeOf(startDate);
    if (!(limit > Money()) || !start.isValid())
        return false;
    const double days = double(start.secsTo(now)) / 86400.0;
    return days > limit.toDouble();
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
    if (ListView1->count() == 0 || !allowed(u"1500104"_s, u"批量派工"_s))
        return;
    TForm_IR_Dispatch dialog(this);
    dialog.Mode = 1;
    dialog.BillList = this;
    dialog.exec();
    if (dialog.Saved) {
        RefreshCheckedRows(1);
        LoadSelectedDetails();
    }
}

void TForm_RP_Control::BitBtn2Click()
{
    if (!allowed(u"1500105"_s, u"转入结算"_s))
        return;
    ChangeBillState({ u"是否确定转入结算？"_s, u"转入结算失败！"_s, true, [this](int sourceRow) {
                         const QString done = rowText(sourceRow, u"enddate"_s).isEmpty()
                             ? u"enddate='"_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s) + u'\''
                             : QString();
                         return sendBillOperation(WorkOrderKind::Repair, 1, billId(sourceRow), done);
                     } });
}

void TForm_RP_Control::BitBtn3Click()
{
    if (!allowed(u"1500106"_s, u"删除"_s))
        return;
    ChangeBillState({ u"是否确定删除？"_s, u"删除失败！"_s, true,
        [this](int sourceRow) { return sendBillOperation(WorkOrderKind::Repair, 13, billId(sourceRow)); } });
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
    if (row >= 0 && EditRepairBill(this, billId(row), 0))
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
