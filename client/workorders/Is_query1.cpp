#include "workorders/Is_query1.h"

#include "workorders/Is_groupcondition.h"
#include "workorders/WorkOrderLists.h"

#include "FormParts.h"
#include "core/Aa_picconfig.h"
#include "kit/ListView.h"
#include "kit/PagedListForm.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace {
// The periods in their order, with the condition each lists; the last one is every bill.
const QList<SearchMode> &periods()
{
    static const QList<SearchMode> list { { u"今日业务"_s,
                                              u"convert(nvarchar,billdate,23)=convert(nvarchar,getdate(),23)"_s },
        { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"处理中业务"_s, u"billstate<3"_s },
        { u"已结束业务"_s, u"billstate=3"_s }, { u"全部业务"_s, u"installid>0"_s } };
    return list;
}

WorkflowDeclaration installQuery()
{
    return {
        .objectName = u"Form_IS_Query1"_s,
        .caption = u"安装查询"_s,
        .view = u"v_is_install a"_s,
        .keyField = u"installid"_s,
        .hiddenFields = { u"billstate"_s, u"installid"_s, u"billcode"_s },
        .gridName = u"安装查询主项"_s,
        .shownCondition = u"convert(varchar,a.billdate,23)=convert(varchar,getdate(),23)"_s,
        .resetCondition = {}, // the period's: showAllCondition() and searchSuffix()
        .stateSuffix = {},
        .searchModes = workOrderSearchModes(installWords()),
        .flags = {},
        .tabs = {}, // the list fills the window
        .shownTab = -1,
        .rightsModule = u"安装查询"_s,
        .logKind = 10,
        .printRight = u"1300105"_s,
    };
}
} // namespace

TForm_IS_Query1::TForm_IS_Query1(QWidget *owner) : WorkflowList(installQuery(), owner)
{
    ComboBox2 = named(new QComboBox(this), u"ComboBox2"_s);
    ComboBox2->setAccessibleName(u"业务期间"_s);
    for (const SearchMode &period : periods())
        ComboBox2->addItem(period.caption);
    searchBar()->insertWidget(0, ComboBox2);
    N8 = addListItem("N8", u"反审核"_s);
    AutoResfreshPop1->insertSeparator(operatorLogAction);
    N13 = addBillItem("N13", u"发送短信"_s, [](int bill) { ShowSmsSend(0, 0, bill); });
    N11 = addListItem("N11", u"图片管理"_s);
    N10 = addListItem("N10", u"安装明细"_s);
    N15 = addBillItem(
        "N15", u"转安装登记"_s, [this](int) { handOverToRegistration(*this, WorkOrderKind::Installation, 1); });
    N16 = addBillItem(
        "N16", u"转维修登记"_s, [this](int) { handOverToRegistration(*this, WorkOrderKind::Installation, 2); });
    Excel1 = exportAction;
    Excel1->setObjectName(u"Excel1"_s);
    for (QAction *item : { N15, N16, Excel1 })
        placeAfterLog(item);
    AutoResfreshPop1->insertSeparator(N15);
    AutoResfreshPop1->insertSeparator(Excel1);
    moveFocusOnEnter(ComboBox2, ComboBox1);
    Panel5->hide(); // every action is in the menus
    Panel17->hide();
    PageControl1->hide();
    connect(
        addPrintItem("MenuItem9", u"派工单"_s), &QAction::triggered, this, [this] { PrintWorkOrderSheets(0, 600); });
    connect(
        addPrintItem("N29", u"派工单(批量)"_s), &QAction::triggered, this, [this] { PrintWorkOrderSheets(1, 601); });
    connect(ComboBox2, &QComboBox::activated, this, &TForm_IS_Query1::ComboBox2Change);
    connect(N8, &QAction::triggered, this, &TForm_IS_Query1::N8Click);
    connect(N11, &QAction::triggered, this, &TForm_IS_Query1::N11Click);
    connect(N10, &QAction::triggered, this, [this] { viewInstallBill(*this); });
}

QString TForm_IS_Query1::periodCondition() const
{
    for (const SearchMode &period : periods()) {
        if (period.caption == ComboBox2->currentText())
            return period.condition;
    }
    return periods().constLast().condition;
}

// The chosen mode's condition, kept to the period; 显示全部 lists the period alone.
QString TForm_IS_Query1::searchCondition(const QString &text) const
{
    return WorkflowList::searchCondition(text) + u" and "_s + periodCondition();
}

void TForm_IS_Query1::ComboBox2Change()
{
    loadFirstPage(periodCondition());
    ComboBox1->setFocus();
}

ConditionDialog *TForm_IS_Query1::makeConditionDialog()
{
    return new TForm_IS_GroupCondition(this);
}

void TForm_IS_Query1::rowDoubleClicked()
{
    viewInstallBill(*this);
}

// The chosen bills back to audit; the rows stay, ticked as they were, and show the state the server now holds.
void TForm_IS_Query1::N8Click()
{
    if (allowed(u"1300103"_s, u"反审核"_s))
        ChangeBillState(
            operationAction(*this, WorkOrderKind::Installation, 12, u"是否确定反审核？"_s, u"反审核失败！"_s, false));
}

void TForm_IS_Query1::N11Click()
{
    if (ListView1->currentSourceRow() >= 0 && allowed(u"1300104"_s, u"图片管理"_s))
        ShowPictures(1, billId(ListView1->currentSourceRow()));
}

void TForm_IS_Query1::exportList()
{
    if (allowed(u"1300106"_s, u"导出"_s))
        WorkflowList::exportList();
}
