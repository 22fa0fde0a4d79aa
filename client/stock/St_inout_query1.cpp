/*
 * Describes the list of stock-in and stock-out bills and adapts BillQueryList to it. inoutQuery()
 * gathers the view, searches, periods, colours, print codes and editor call that the base class
 * receives on construction. stockIn() decides the direction for both the row colour and the print
 * code, so the two agree. The constructor then hides two controls and puts a rights check before
 * printing.
 */
#include "stock/St_inout_query1.h"

#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "stock/St_inout.h"

#include <QDate>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// A bill having a line that matches.
QString hasLine(const QString &joined, const QString &test)
{
    return lineSearch(u"st_inoutdetail"_s, u"inoutid"_s, joined, test);
}

QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// Only billtype 0 is a stock-in; a null also converts to 0 and counts as one.
bool stockIn(const DataSetModel &rows, int sourceRow)
{
    return rows.value(sourceRow, u"billtype"_s).toInt() == 0;
}

BillQueryDeclaration inoutQuery()
{
    return {
        .list = {
            .objectName = u"Form_ST_Inout_Query1"_s,
            .caption = u"出入库查询"_s,
            .view = u"v_st_inout a"_s,
            .keyField = u"inoutid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"inoutid"_s, u"billtype"_s, u"printqty"_s },
            .gridName = u"出入库查询主项"_s,
            .searchModes = inoutSearchModes(),
            .periods = { { u"今日业务"_s, u"billdate='"_s + today() + u'\'' },
                { u"本月业务"_s, u"Year(billdate)=Year(getdate()) and Month(billdate)=Month(getdate())"_s },
                { u"待审核业务"_s, u"billstate=0"_s }, { u"已审核业务"_s, u"billstate=1"_s },
                { u"全部业务"_s, u"inoutid>0"_s } },
            // The second column by the bill's direction: a stock-in green, a stock-out purple.
            .flags = { { u"入库"_s, QColor(112, 175, 112), stockIn, QColor(109, 73, 129) } },
            .tabs = { { u"出入库明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"出入库查询明细"_s,
                u"v_st_inoutdetail"_s, u"inoutdetailid"_s } },
            .logKind = 8,
        },
        .module = 2,
        .flag = 0,
        .rightsRow = u"19004"_s,
        .printCode = [](const DataSetModel &rows, int sourceRow) { return stockIn(rows, sourceRow) ? 300 : 301; },
        .editBill =
            [](QWidget *owner, int billId) {
                // The editor lives just for this call. BillId must be set before exec(), which
                // blocks until the form closes, and only Saved equal to 1 reports the bill as
                // changed.
                TForm_ST_Inout_Edit1 editor(owner);
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}
} // namespace

QList<SearchMode> inoutSearchModes()
{
    // In the line searches x stands for the bill's lines and y for the joined table, while a is
    // the bill view named in inoutQuery(). With AB put in for %1, '%%1%' becomes '%AB%', a match
    // anywhere in the field. 显示全部 has an empty condition and so restricts nothing.
    const QString goods = u"aa_goods y on x.goodsid=y.goodsid"_s;
    const QString nameLike = u"(y.name like '%%1%' or y.namecode like '%%1%')"_s;
    return { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
        { u"按制单日期查询"_s, u" a.billdate like '%%1%'"_s }, { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) },
        { u"按出入库类型查询"_s, nameOrCodeSearch(u"inouttype"_s) },
        { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
        { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
        { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%'"_s },
        { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按单据备注查询"_s, u" a.remark like '%%1%'"_s },
        { u"按仓库查询"_s, hasLine(u"aa_store y on x.storeid=y.storeid"_s, nameLike) },
        { u"按产品编号查询"_s, hasLine(goods, u"y.tablecode like '%%1%'"_s) },
        { u"按产品名称查询"_s, hasLine(goods, nameLike) },
        { u"按产品规格查询"_s, hasLine(goods, u"y.goodsmodal like '%%1%'"_s) }, { u"显示全部"_s, QString() } };
}

TForm_ST_Inout_Query1::TForm_ST_Inout_Query1(QWidget *owner) : BillQueryList(inoutQuery(), owner)
{
    Panel17->hide();
    SpeedButton4->hide();
    // 打印 asks the list's print right first.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    // Connected after the disconnect above, which would otherwise remove this handler too. Without
    // the right, printBills() is not reached.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (requireRight(this, u"1900406"_s))
            printBills();
    });
}

QString TForm_ST_Inout_Query1::shownCondition() const
{
    // The same test as the 今日业务 period, with the column qualified by the view's alias a.
    return u"a.billdate='"_s + today() + u'\'';
}
