/*
 * Adapts the general bill query list to stock bills and builds the SQL conditions these lists
 * share. A family's declaration calls stockPeriods and stockSearchModes first, then the
 * constructor passes the result to BillQueryList and puts printing behind a right. Conditions are
 * plain where texts, with %1 standing where the search text goes.
 */
#include "stock/StockQueryList.h"

#include "core/SharedFunctions.h"

#include <QDate>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
QString todayText()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}
}

StockQueryList::StockQueryList(BillQueryDeclaration declaration, const QString &printRight, QWidget *owner)
    : BillQueryList(std::move(declaration), owner)
{
    Panel17->hide();
    SpeedButton4->hide();
    // Drops the button's existing connections to this list. Without this, a click would also run
    // the earlier handler, which does not ask for printRight. The new lambda copies printRight,
    // since the reference is not valid after construction.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    connect(SpeedButton1, &QToolButton::clicked, this, [this, printRight] {
        if (requireRight(this, printRight))
            printBills();
    });
}

QString StockQueryList::shownCondition() const
{
    return u"a.billdate='"_s + todayText() + u'\'';
}

QList<SearchMode> stockPeriods(const QString &keyField)
{
    // Today's date comes from the client's clock and is written into the text when the list is
    // built; the month condition asks the server through getdate() when the query runs.
    return { { u"今日业务"_s, u"billdate='"_s + todayText() + u'\'' },
        { u"本月业务"_s, u"Year(billdate)=Year(getdate()) and Month(billdate)=Month(getdate())"_s },
        { u"待审核业务"_s, u"billstate=0"_s }, { u"已审核业务"_s, u"billstate=1"_s },
        { u"全部业务"_s, keyField + u">0"_s } };
}

QList<SearchMode> stockSearchModes(
    const QList<SearchMode> &own, const QString &salesmanCaption, const QString &lines, const QString &keyField)
{
    // x has to be the alias that lineSearch gives the lines table, and y is the goods table that
    // the three goods searches test.
    const QString goods = u"aa_goods y on x.goodsid=y.goodsid"_s;
    QList<SearchMode> modes { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
        { u"按制单日期查询"_s, u" a.billdate like '%%1%'"_s }, { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) } };
    // The family's own modes go between the shared ones, 3 before and 9 after, so a family with 2
    // of its own gets 14.
    modes += own;
    modes += { { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
        { salesmanCaption, nameOrCodeSearch(u"salesman"_s) },
        { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%'"_s },
        { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按单据备注查询"_s, u" a.remark like '%%1%'"_s },
        { u"按产品编号查询"_s, lineSearch(lines, keyField, goods, u"y.tablecode like '%%1%'"_s) },
        { u"按产品名称查询"_s,
            lineSearch(lines, keyField, goods, u"(y.name like '%%1%' or y.namecode like '%%1%')"_s) },
        { u"按产品规格查询"_s, lineSearch(lines, keyField, goods, u"y.goodsmodal like '%%1%'"_s) },
        { u"显示全部"_s, QString() } };
    return modes;
}
