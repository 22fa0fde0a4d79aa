#include "delivery/Ex_query1.h"

#include "FormParts.h"
#include "core/SharedFunctions.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString allBills = u"expressid>0"_s;

DeliveryListShape queryShape()
{
    return {
        .objectName = u"Form_EX_Query1"_s,
        .caption = u"配送查询"_s,
        .gridName = u"配送查询主项"_s,
        .state = -1,
        .hiddenFields = { u"billstate"_s, u"expressid"_s, u"billcode"_s, u"billtype"_s },
        .printRight = u"0800104"_s,
    };
}
} // namespace

TForm_EX_Query1::TForm_EX_Query1(QWidget *owner) : DeliveryList(queryShape(), owner)
{
    ComboBox2 = named(new QComboBox(this), u"ComboBox2"_s);
    ComboBox2->setAccessibleName(u"业务期间"_s);
    ComboBox2->addItems({ u"今日业务"_s, u"本月业务"_s, u"处理中业务"_s, u"已结束业务"_s, u"全部业务"_s });
    searchBar()->insertWidget(searchBar()->indexOf(SpeedButton4) + 1, ComboBox2);
    Panel5->hide();
    Panel17->hide();
    addActions({
        placed(operation(12, u"是否确定反审核？"_s, u"反审核失败！"_s, false), u"N8"_s, u"反审核"_s, u"0800103"_s,
            ActionPlace::Item),
        billViewItem(u"N10"_s),
        { .objectName = u"Excel1"_s,
            .caption = u"导出Excel"_s,
            .place = ActionPlace::ItemAfterLog,
            .right = u"0800105"_s,
            .separatorBefore = true,
            .run = [this] { ExportListView(ListView1); } },
    });
    N8 = actionItem(u"N8"_s);
    N10 = actionItem(u"N10"_s);
    Excel1 = actionItem(u"Excel1"_s);
    connect(ComboBox2, &QComboBox::activated, this, &TForm_EX_Query1::ComboBox2Change);
}

TForm_EX_Query1::Period TForm_EX_Query1::period() const
{
    const QString today = u"convert(nvarchar,billdate,23)=convert(nvarchar,getdate(),23)"_s;
    const QList<Period> periods { { u"今日业务"_s, today }, { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s },
        { u"处理中业务"_s, u"billstate<3"_s }, { u"已结束业务"_s, u"billstate=3"_s } };
    for (const Period &each : periods) {
        if (each.caption == ComboBox2->currentText())
            return each;
    }
    return { u"全部业务"_s, allBills };
}

QString TForm_EX_Query1::showAllCondition() const
{
    return period().condition;
}

QString TForm_EX_Query1::searchCondition(const QString &text) const
{
    return DeliveryList::searchCondition(text) + u" and "_s + period().condition;
}

void TForm_EX_Query1::ComboBox2Change()
{
    loadFirstPage(period().condition);
    ComboBox1->setFocus();
}

QString TForm_EX_Query1::shownCondition() const
{
    return u"convert(varchar,a.billdate,23)=convert(varchar,getdate(),23)"_s;
}
