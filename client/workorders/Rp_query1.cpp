#include "workorders/Rp_query1.h"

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
    : WorkOrderList(queryList(repairWords(), u"1800105"_s), owner),
      ComboBox2(named(new QComboBox(this), u"ComboBox2"_s))
{
    ComboBox2->setAccessibleName(u"业务期间"_s);
    ComboBox2->addItems(periods);
    searchBar()->insertWidget(0, ComboBox2);
    constexpr auto kind = WorkOrderKind::Repair;
    BillAction sms = shortMessageItem(*this, kind, u"N13"_s);
    sms.separatorBefore = true;
    addActions(
        QList<BillAction> { { .objectName = u"N8"_s,
                                .caption = u"反审核"_s,
                                .place = ActionPlace::Item,
                                .right = workOrderRight(int(WorkOrderKind::Repair), WorkOrderOperation::ReverseAudit),
                                .run = [this] { N8Click(); } },
            sms, picturesItem(*this, kind, u"N11"_s, u"1800104"_s),
            { .objectName = u"N10"_s,
                .caption = u"维修明细"_s,
                .place = ActionPlace::Item,
                .run = [this] { viewSelectedRepair(*this); } } }
        + queryHandOverAndExport(*this, kind, u"18001"_s) + repairSheetPrints(*this));
    N8 = actionItem(u"N8"_s);
    N13 = actionItem(u"N13"_s);
    N11 = actionItem(u"N11"_s);
    N10 = actionItem(u"N10"_s);
    N15 = actionItem(u"N15"_s);
    N16 = actionItem(u"N16"_s);
    Excel1 = actionItem(u"Excel1"_s);
    moveFocusOnEnter(ComboBox2, ComboBox1);
    Panel5->hide();
    Panel17->hide();
    PageControl1->hide();
    connect(ComboBox2, &QComboBox::activated, this, &TForm_RP_Query1::periodChosen);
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
    return WorkOrderList::searchCondition(text) + u" and "_s + periodCondition(ComboBox2->currentText());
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
    ChangeBillState({ u"是否确定反审核？"_s, u"反审核失败！"_s, false, [this](int sourceRow) {
                         const Reply reply = sendBillOperation(
                             WorkOrderKind::Repair, WorkOrderOperation::ReverseAudit, billId(sourceRow));
                         if (reply.succeeded())
                             ListView1->rows()->storeEdit(sourceRow, u"by_billstate"_s, u"审核"_s);
                         return reply;
                     } });
}
