/*
 * Describes the offset bill list to the shared query window in one declaration (view, searches,
 * periods, two line tabs, print code and editor), then adapts the built window in the constructor.
 * A search passes the amount check here before the base class runs it. The menu item and the
 * double click of a line list meet in showBusinessDetail, which finds the list by its tab's object
 * name. Object names and grid names are repeated as plain text in several places, so they have to
 * change together.
 */
#include "money/Ac_income_query1.h"

#include "Money.h"
#include "core/GridDefaults.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "money/Ac_charge.h"
#include "money/Ac_income.h"
#include "money/BusinessDetail.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Position of 按对冲金额查询 in searchModes, counted from 0. If a mode is inserted or moved ahead of it,
// this value has to follow, or SpeedButton3Click checks the text of another mode.
constexpr int offsetAmountSearch = 3;

// The clause starts with the bare column name, so that shownCondition can put the alias in front
// of it. The day comes from the client's clock, whereas 本月业务 uses the server's getdate().
QString todaysOffsets()
{
    return u"billdate='"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u'\'';
}

// Both tabs read the same detail view and differ by typeflag. The fragment ends in "and", as in
// "typeflag=1 and ", so it is valid SQL only with another condition after it.
BillTab offsetLinesTab(const QString &caption, const QString &objectName, const QString &grid, int typeflag)
{
    return { caption, objectName, BillTab::Kind::Lines, grid, u"v_ac_incomedetail"_s, u"incomedetailid"_s, QString(),
        u"typeflag=%1 and "_s.arg(typeflag) };
}

BillQueryDeclaration offsetQuery()
{
    // In the like searches the outer percent signs remain once %1 is filled in: 12 gives '%12%'.
    // The amount search has no quotes around its placeholder and therefore needs a number.
    return {
        .list = {
            .objectName = u"Form_AC_Income_Query1"_s,
            .caption = u"应收应付对冲查询"_s,
            .view = u"v_ac_income a"_s,
            .keyField = u"incomeid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"incomeid"_s, u"printqty"_s },
            .gridName = u"应收应付对冲查询主项"_s,
            .searchModes = { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
                { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) }, { u"按往来单位查询"_s, nameOrCodeSearch(u"company"_s) },
                { u"按对冲金额查询"_s, u" a.amt=%1"_s }, { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
                { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
                { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%' "_s },
                { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按备注查询"_s, u" a.remark like '%%1%'"_s },
                { u"显示全部"_s, QString() } },
            // The month alone is compared, of every year.
            .periods = { { u"今日业务"_s, todaysOffsets() },
                { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"待审核业务"_s, u"billstate=0"_s },
                { u"已审核业务"_s, u"billstate=1"_s }, { u"全部业务"_s, u"incomeid>0"_s } },
            .tabs = { offsetLinesTab(u"应收明细"_s, u"ListView2"_s, u"应收应付对冲查询明细1"_s, 0),
                offsetLinesTab(u"应付明细"_s, u"ListView3"_s, u"应收应付对冲查询明细2"_s, 1) },
            .logKind = 30,
        },
        .module = 3,
        .flag = 7,
        .rightsRow = u"20012"_s,
        .printCode = [](const DataSetModel &, int) { return 407; },
        .editBill =
            [](QWidget *owner, int billId) {
                TForm_AC_Income_Edit1 editor(owner);
                // The editor has to know its bill before exec opens it. Saved is read while the
                // editor still exists on the stack, and tells the list whether anything was
                // stored.
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}
} // namespace

TForm_AC_Income_Query1::TForm_AC_Income_Query1(QWidget *owner) : BillQueryList(offsetQuery(), owner)
{
    Panel17->hide();
    SpeedButton4->hide();
    // Drops whatever the base class connected from this button to the window; otherwise its
    // handler would run beside the one below, which asks for this list's own print right.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (requireRight(this, u"2001206"_s))
            printBills();
    });
    for (const QString &tab : { u"ListView2"_s, u"ListView3"_s }) {
        ListView *lines = tabList(tab);
        auto *menu = new QMenu(lines);
        menu->setObjectName(tab == u"ListView2"_s ? u"PopupMenu2"_s : u"PopupMenu3"_s);
        QAction *detail = menu->addAction(u"业务明细"_s);
        detail->setObjectName(tab == u"ListView2"_s ? u"N7"_s : u"N10"_s);
        lines->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports the menu position in viewport coordinates, so the viewport does
        // the mapping; mapping from the list itself would be off by its frame and header.
        connect(lines, &QWidget::customContextMenuRequested, menu,
            [lines, menu](const QPoint &at) { menu->popup(lines->viewport()->mapToGlobal(at)); });
        // The tab name is captured by value, because the loop's list of names is gone when the
        // menu is used.
        connect(detail, &QAction::triggered, this, [this, tab] { showBusinessDetail(tab); });
        connect(lines, &ListView::cellDoubleClicked, this, [this, tab] { showBusinessDetail(tab); });
    }
    resize(827, 473);
}

void TForm_AC_Income_Query1::SpeedButton3Click()
{
    const QString typed = Edit1->text().trimmed();
    // An empty box passes, as does text in the other modes; only non-empty text that Money cannot
    // parse stops the search.
    if (ComboBox1->currentIndex() == offsetAmountSearch && !typed.isEmpty() && !Money::parse(typed)) {
        InfoBox(u"总金额应为数字，请重新输入！"_s);
        Edit1->setFocus();
        return;
    }
    BillQueryList::SpeedButton3Click();
}

void TForm_AC_Income_Query1::showBusinessDetail(const QString &tab)
{
    if (const ListView *lines = tabList(tab))
        showLineSource(lines, this);
}

QString TForm_AC_Income_Query1::shownCondition() const
{
    return u"a."_s + todaysOffsets();
}

void registerOffsetGridDefaults()
{
    GridDefaults::add({
        { u"应收应付对冲查询主项", u"billcode", u"单据编号", 165, 0, true },
        { u"应收应付对冲查询主项", u"billdate", u"制单日期", 85, 0, true },
        { u"应收应付对冲查询主项", u"by_op", u"制单人", 80, 0, true },
        { u"应收应付对冲查询主项", u"by_company", u"往来单位", 120, 0, true },
        { u"应收应付对冲查询主项", u"amt", u"对冲金额", 80, 1, true },
        { u"应收应付对冲查询主项", u"docno", u"凭证号码", 80, 0, true },
        { u"应收应付对冲查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"应收应付对冲查询主项", u"by_salesman", u"业务员", 80, 0, true },
        { u"应收应付对冲查询主项", u"empdate", u"审核时间", 145, 0, true },
        { u"应收应付对冲查询主项", u"by_emp", u"审核人", 80, 0, true },
        { u"应收应付对冲查询主项", u"remark", u"备注", 200, 0, true },
    });
    // Each line tab has its own grid name, so the same columns are registered once under each.
    for (const char16_t *grid : { u"应收应付对冲查询明细1", u"应收应付对冲查询明细2" }) {
        GridDefaults::add({
            { grid, u"by_billtype", u"单据类别", 100, 0, true },
            { grid, u"by_billcode", u"单据编号", 145, 0, true },
            { grid, u"by_billdate", u"单据日期", 85, 0, true },
            { grid, u"by_op", u"制单人", 80, 0, true },
            { grid, u"by_totalamt", u"总金额", 75, 1, true },
            { grid, u"by_referamt", u"已结算金额", 75, 1, true },
            { grid, u"by_shouldamt", u"未结算金额", 75, 1, true },
            { grid, u"amt", u"本次结算", 75, 1, true },
            { grid, u"remark", u"备注", 200, 0, true },
        });
    }
}
