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
} // namespace

TForm_IS_Query1::TForm_IS_Query1(QWidget *owner) : WorkOrderList(queryList(installWords(), u"1300105"_s), owner)
{
    ComboBox2 = named(new QComboBox(this), u"ComboBox2"_s);
    ComboBox2->setAccessibleName(u"业务期间"_s);
    for (const SearchMode &period : periods())
        ComboBox2->addItem(period.caption);
    searchBar()->insertWidget(0, ComboBox2);
    constexpr auto kind = WorkOrderKind::Installation;
    BillAction sms = shortMessageItem(*this, kind, u"N13"_s);
    sms.separatorBefore = true;
    addActions(QList<BillAction> { operationAction(*this, kind, WorkOrderOperation::ReverseAudit, u"N8"_s, u"反审核"_s,
                                       u"是否确定反审核？"_s, u"反审核失败！"_s, false, ActionPlace::Item),
                   sms, picturesItem(*this, kind, u"N11"_s, u"1300104"_s),
                   { .objectName = u"N10"_s,
                       .caption = u"安装明细"_s,
                       .place = ActionPlace::Item,
                       .run = [this] { viewInstallBill(*this); } } }
        + queryHandOverAndExport(*this, kind, u"13001"_s) + installSheetPrints(*this));
    N8 = actionItem(u"N8"_s);
    N13 = actionItem(u"N13"_s);
    N11 = actionItem(u"N11"_s);
    N10 = actionItem(u"N10"_s);
    N15 = actionItem(u"N15"_s);
    N16 = actionItem(u"N16"_s);
    Excel1 = actionItem(u"Excel1"_s);
    moveFocusOnEnter(ComboBox2, ComboBox1);
    Panel5->hide(); // every action is in the menus
    Panel17->hide();
    PageControl1->hide();
    connect(ComboBox2, &QComboBox::activated, this, &TForm_IS_Query1::ComboBox2Change);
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
    return WorkOrderList::searchCondition(text) + u" and "_s + periodCondition();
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
