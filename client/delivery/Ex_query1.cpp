/*
 * Sets up the query list of delivery bills, with period choices, a reversal of the audit, the bill
 * details and an Excel export. The shape gives the base class its captions, rights and periods,
 * and the constructor hides two panels and adds the menu items. shownCondition() supplies a
 * condition that limits the list to today's bills.
 */
#include "delivery/Ex_query1.h"

#include "core/SharedFunctions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
DeliveryListShape queryShape()
{
    return {
        .objectName = u"Form_EX_Query1"_s,
        .caption = u"配送查询"_s,
        .gridName = u"配送查询主项"_s,
        .state = -1,
        .hiddenFields = { u"billstate"_s, u"expressid"_s, u"billcode"_s, u"billtype"_s },
        .printRight = u"0800104"_s,
        .periods = businessPeriods(u"expressid>0"_s),
        .periodPlace = PeriodPlace::AfterAdvancedQuery,
    };
}
} // namespace

TForm_EX_Query1::TForm_EX_Query1(QWidget *owner) : DeliveryList(queryShape(), owner)
{
    Panel5->hide();
    Panel17->hide();
    addActions({
        operation(DeliveryOperation::ReverseAudit, u"N8"_s, u"反审核"_s, u"是否确定反审核？"_s, u"反审核失败！"_s,
            false, ActionPlace::Item),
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
}

QString TForm_EX_Query1::shownCondition() const
{
    // Style 23 writes a date as yyyy-mm-dd, so the time of day drops out and a bill from any hour
    // of the server's current day matches.
    return u"convert(varchar,a.billdate,23)=convert(varchar,getdate(),23)"_s;
}
