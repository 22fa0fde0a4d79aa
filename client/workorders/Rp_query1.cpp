#include "workorders/Rp_query1.h"

#include "workorders/Rp_control.h"
#include "workorders/Rp_groupcondition.h"
#include "workorders/WorkOrderLists.h"
#include "workorders/WorkOrderRequests.h"

#include "FormParts.h"
#include "core/Aa_picconfig.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
const QStringList periods { u"今日业务"_s, u"本月业务"_s, u"处理中业务"_s, u"已结束业务"_s, u"全部业务"_s };

WorkflowDeclaration repairQuery()
{
    return {
        .objectName = u"Form_RP_Query1"_s,
        .caption = u"维修查询"_s,
        .view = u"v_rp_repair a"_s,
        .keyField = u"repairid"_s,
        .hiddenFields = { u"billstate"_s, u"repairid"_s, u"billcode"_s },
        .gridName = u"维修查询主项"_s,
        .shownCondition = u"convert(varchar,a.billdate,23)=convert(varchar,getdate(),23)"_s,
        .resetCondition = {}, // the period's, see showAllCondition()
        .stateSuffix = {},
        .searchModes = repairSearchModes(),
        .flags = {},
        .tabs = {},
        .shownTab = -1,
        .lockedState = -1,
        .rightsModule = u"维修查询"_s,
        .logKind = 11,
        .printRight = u"1800105"_s,
    };
}
} // namespace

QString TForm_RP_Query1::periodCondition(const QString &period)
{
    switch (periods.indexOf(period)) {
    case 0:
        return u"convert(nvarchar,billdate,23)=convert(nvarchar,getdate(),23)"_s;
    case 1:
        return u"year(billdate)=year(getdate()) and month(billdate)=month(getdate())"_s;
    case 2:
        return u"billstate<3"_s;
    case 3:
        return u"billstate=3"_s;
    default:
        return u"repairid>0"_s;
    }
}

TForm_RP_Query1::TForm_RP_Query1(QWidget *owner)
    : WorkflowList(repairQuery(), owner), ComboBox2(named(new QComboBox(this), u"ComboBox2"_s))
{
    ComboBox2->setAccessibleName(u"业务期间"_s);
    ComboBox2->addItems(periods);
    searchBar()->insertWidget(0, ComboBox2);
    N8 = addListItem("N8", u"反审核"_s);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N13 = addBillItem("N13", u"发送短信"_s, [](int bill) { ShowSmsSend(0, 1, bill); });
    N11 = addListItem("N11", u"图片管理"_s);
    N10 = addListItem("N10", u"维修明细"_s);
    N15 = addBillItem("N15", u"转安装登记"_s, [this](int) { handOverToRegistration(*this, WorkOrderKind::Repair, 1); });
    N16 = addBillItem("N16", u"转维修登记"_s, [this](int) { handOverToRegistration(*this, WorkOrderKind::Repair, 2); });
    Excel1 = addListItem("Excel1", u"导出Excel"_s);
    for (QAction *item : { N15, N16, Excel1 })
        placeAfterLog(item);
    AutoResfreshPop1->insertSeparator(N15);
    AutoResfreshPop1->insertSeparator(Excel1);
    moveFocusOnEnter(ComboBox2, ComboBox1);
    const QStringList prints { u"维修凭证"_s, u"维修凭证(批量)"_s, u"派工单"_s, u"派工单(批量)"_s };
    const char *printNames[] = { "N19", "N25", "N27", "N28" };
    for (int kind = 0; kind < prints.size(); ++kind) {
        if (kind == 2)
            PMPrint1->addSeparator();
        connect(addPrintItem(printNames[kind], prints.at(kind)), &QAction::triggered, this,
            [this, kind] { printRepairSheet(*this, kind); });
    }
    Panel5->hide();
    Panel17->hide();
    PageControl1->hide();
    connect(ComboBox2, &QComboBox::activated, this, &TForm_RP_Query1::periodChosen);
    connect(N8, &QAction::triggered, this, &TForm_RP_Query1::N8Click);
    connect(N11, &QAction::triggered, this, &TForm_RP_Query1::N11Click);
    connect(N10, &QAction::triggered, this, [this] { viewSelectedRepair(*this); });
    connect(Excel1, &QAction::triggered, this, &TForm_RP_Query1::Excel1Click);
}

ConditionDialog *TForm_RP_Query1::makeConditionDialog()
{
    return new TForm_RP_GroupCondition(this);
}

void TForm_RP_Query1::rowDoubleClicked()
{
    viewSelectedRepair(*this);
}

// The chosen mode's condition, kept to the period; 显示全部 lists the period alone.
QString TForm_RP_Query1::searchCondition(const QString &text) const
{
    return WorkflowList::searchCondition(text) + u" and "_s + periodCondition(ComboBox2->currentText());
}

QString TForm_RP_Query1::showAllCondition() const
{
    return periodCondition(ComboBox2->currentText());
}

void TForm_RP_Query1::periodChosen()
{
    loadFirstPage(periodCondition(ComboBox2->currentText()));
    ComboBox1->setFocus();
}

void TForm_RP_Query1::N8Click()
{
    if (!allowed(u"1800103"_s, u"反审核"_s))
        return;
    ChangeBillState({ u"是否确定反审核？"_s, u"反审核失败！"_s, false, [this](int sourceRow) {
                         const Reply reply = sendBillOperation(WorkOrderKind::Repair, 12, billId(sourceRow));
                         if (reply.succeeded())
                             ListView1->rows()->storeEdit(sourceRow, u"by_billstate"_s, u"审核"_s);
                         return reply;
                     } });
}

void TForm_RP_Query1::N11Click()
{
    if (ListView1->currentSourceRow() < 0 || !allowed(u"1800104"_s, u"图片管理"_s))
        return;
    ShowPictures(0, billId(ListView1->currentSourceRow()));
}

void TForm_RP_Query1::Excel1Click()
{
    if (allowed(u"1800106"_s, u"导出"_s))
        exportList();
}
