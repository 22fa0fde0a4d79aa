// The purchase reports of group 0: 采购月份分析报表 (report 0), 采购价格波动分析 (1), 采购订单汇总表 (2) and the order
// lines (3) of 采购订单明细表 and its drill-down list, 采购入库/退货汇总表 (4 + 统计类型, 6 + 统计类型) and
// 采购入库/退货明细表 (8, 9), and 采购明细, the list of purchase lines behind a summary, a month analysis or a price
// report (the report its opener hands over), each line's bill type coloured.

#include "core/GridDefaults.h"
#include "core/SharedFunctions.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "reports/ReportForms.h"
#include "shell/FormRegistry.h"
#include "templates/PickBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionViewItem>

#include <span>

using namespace Qt::Literals::StringLiterals;

namespace {
// Which condition panel a purchase report has.
enum class PurchasePanel {
    Orders, // the orders and the price report: bill and audit dates, supplier, goods, department, salesman
    Totals, // the receipt or return summary: the orders' panel, 需拉货 and 统计类型
    Lines, // the receipt or return lines: the orders' panel, 需拉货 and 仓库
    Months, // the month analysis: the year, supplier, goods, department, salesman
};

// The opening reports name these classes in drillDown and the drill-down declarations carry them
// as className, so both sides share one constant. 采购明细 is opened by the totals, the price report
// and the month analysis.
const QString purchaseLinesClass = u"TForm_RE_PP_Purchase_Detail2"_s;
const QString orderLinesClass = u"TForm_RE_PP_Order_Detail2"_s;
constexpr int firstAnalysisYear = 2010;

// The caption's full-width colon is dropped from the accessible name only: "制单日期：" is shown,
// "制单日期" is announced. The object name matters as much as the caption, because the conditions are
// later read by looking the box up under it.
QCheckBox *panelCheck(QWidget *panel, const QString &name, const QString &caption, bool checked = false)
{
    auto *box = new QCheckBox(caption, panel);
    box->setObjectName(name);
    box->setAccessibleName(QString(caption).remove(u'：'));
    box->setChecked(checked);
    return box;
}

// Hands the control back with its own type, so a new widget can be named and assigned to a typed
// window member, or passed on, in one expression.
template<typename Control> Control *named(Control *control, const QString &name, const QString &accessibleName)
{
    control->setObjectName(name);
    control->setAccessibleName(accessibleName);
    return control;
}

// A check box over the control it ticks, each on a row of its own.
void addCondition(QGridLayout *grid, int &row, QCheckBox *check, QWidget *control)
{
    // The row counter is the caller's and moves on with each widget: two rows for a check box with
    // a control, one for a check box alone, such as 需拉货.
    grid->addWidget(check, row++, 0, 1, 4);
    if (control)
        grid->addWidget(control, row++, 0, 1, 4);
}

// A date range: the check box, the first date, "至", the second date.
void addDateRange(QGridLayout *grid, int &row, QCheckBox *check, DateBox *from, DateBox *to)
{
    QWidget *panel = grid->parentWidget();
    for (DateBox *box : { from, to })
        box->setDisplayFormat(u"yyyy-MM-dd"_s);
    // Four rows in all: addCondition places the check box and the first date, then come the label
    // and the second date.
    addCondition(grid, row, check, from);
    grid->addWidget(new QLabel(u"至"_s, panel), row++, 0);
    grid->addWidget(to, row++, 0, 1, 4);
}

// The name given here is the one chosenKey searches for, and it searches for a QComboBox whose
// current data is the integer key. A renamed box is no longer found there, and its condition
// silently drops out of the where text.
PickBox *pickBox(QWidget *panel, const char *name, const QString &accessibleName, const char *table, const char *key,
    const char *where)
{
    auto *box = new PickBox(panel, QString::fromLatin1(table), QString::fromLatin1(key), QString::fromLatin1(where));
    named(box, QString::fromLatin1(name), accessibleName);
    box->setMaxVisibleItems(20);
    return box;
}

// Builds the controls that purchaseConditions, statisticType and the report's readPanel read
// afterwards. Apart from the few stored in window members, they are reachable only by object name,
// so a name changed here must change in the readers too. The grid must already belong to a widget,
// which becomes the parent of each control.
void buildPurchasePanel(ReportWindow &window, QGridLayout *grid, int &row, PurchasePanel kind)
{
    QWidget *panel = grid->parentWidget();
    const QDate today = QDate::currentDate();
    if (kind == PurchasePanel::Months) {
        // The year always applies, so its box is ticked and disabled. No where text comes from it:
        // the year travels separately as TextA.
        auto *year = panelCheck(panel, u"CheckBox1"_s, u"分析年度："_s, true);
        year->setEnabled(false);
        window.CheckBox1 = year;
        window.ComboBox1 = named(new QComboBox(panel), u"ComboBox1"_s, u"分析年度"_s);
        // The list runs to five years past the current one: in 2025 it holds 2010 to 2030, 21
        // entries, and the current year is preselected by its text.
        for (int value = firstAnalysisYear; value <= today.year() + 5; ++value)
            window.ComboBox1->addItem(QString::number(value));
        window.ComboBox1->setCurrentIndex(window.ComboBox1->findText(QString::number(today.year())));
        addCondition(grid, row, year, window.ComboBox1);
    } else {
        window.CheckBox1 = panelCheck(panel, u"CheckBox1"_s, u"制单日期："_s, true);
        window.DateTimePicker1 = named(new DateBox(panel), u"DateTimePicker1"_s, u"制单开始日期"_s);
        window.DateTimePicker2 = named(new DateBox(panel), u"DateTimePicker2"_s, u"制单结束日期"_s);
        addDateRange(grid, row, window.CheckBox1, window.DateTimePicker1, window.DateTimePicker2);
        // The audit dates have no window member; dayText finds them by these names.
        auto *from = named(new DateBox(panel), u"DateTimePicker3"_s, u"审核开始日期"_s);
        auto *to = named(new DateBox(panel), u"DateTimePicker4"_s, u"审核结束日期"_s);
        addDateRange(grid, row, panelCheck(panel, u"CheckBox2"_s, u"审核日期："_s), from, to);
        // Both ranges start as the current month to date: on 2024-05-17 they read 2024-05-01 to
        // 2024-05-17. Only the bill date box starts ticked, so the audit range has no effect until
        // the user ticks it.
        for (DateBox *first : { window.DateTimePicker1, from })
            first->setDate(QDate(today.year(), today.month(), 1));
        for (DateBox *last : { window.DateTimePicker2, to })
            last->setDate(today);
    }
    addCondition(grid, row, panelCheck(panel, u"CheckBox3"_s, u"厂商名称："_s),
        named(new QLineEdit(panel), u"Edit1"_s, u"厂商名称"_s));
    addCondition(grid, row, panelCheck(panel, u"CheckBox4"_s, u"产品编号："_s),
        named(new QLineEdit(panel), u"Edit2"_s, u"产品编号"_s));
    addCondition(grid, row, panelCheck(panel, u"CheckBox5"_s, u"业务部门："_s),
        pickBox(panel, "BoxDepartment", u"业务部门"_s, "aa_department", "departmentid", "useflag=0"));
    addCondition(grid, row, panelCheck(panel, u"CheckBox6"_s, u"业务员："_s),
        pickBox(panel, "BoxSalesman", u"业务员"_s, "aa_staff", "staffid", "useflag=0 and salesman=1"));
    if (kind == PurchasePanel::Totals || kind == PurchasePanel::Lines)
        addCondition(grid, row, panelCheck(panel, u"CheckBox9"_s, u"需拉货"_s), nullptr);
    if (kind == PurchasePanel::Lines) {
        addCondition(grid, row, panelCheck(panel, u"CheckBox12"_s, u"仓库："_s),
            pickBox(panel, "BoxStore", u"仓库"_s, "aa_store", "storeid", "useflag=0"));
    }
    if (kind == PurchasePanel::Totals) {
        // The buttons share the group box as parent, which makes them exclusive. Each takes its
        // caption as object name, and statisticType finds 厂商 by that name, so a changed caption
        // must be changed there as well.
        auto *type = named(new QGroupBox(u"统计类型"_s, panel), u"RadioGroup2"_s, u"统计类型"_s);
        auto *choices = new QHBoxLayout(type);
        for (const QString &caption : { u"产品"_s, u"厂商"_s })
            choices->addWidget(named(new QRadioButton(caption, type), caption, caption));
        // Children are listed in the order of their creation, so the first button is 产品 and the
        // group starts at type 0.
        type->findChildren<QRadioButton *>().constFirst()->setChecked(true);
        grid->addWidget(type, row++, 0, 1, 4);
    }
}

// A box the panel does not have counts as unticked. That lets purchaseConditions ask for goods,
// department or 仓库 without first checking which panel it is reading.
bool ticked(const ReportWindow &window, const char *name)
{
    const auto *box = window.findChild<QCheckBox *>(QString::fromLatin1(name));
    return box && box->isChecked();
}

// The edit must exist, as it is dereferenced unchecked; both edits are built on each kind of
// panel. The text passes through QuoteSql because it ends up between quotes in the where text.
QString typedText(const ReportWindow &window, const char *name)
{
    return QuoteSql(window.findChild<QLineEdit *>(QString::fromLatin1(name))->text());
}

// The key of a ticked drop-down's chosen entry; none for the empty first entry.
std::optional<int> chosenKey(const ReportWindow &window, const char *check, const char *name)
{
    // Ticking the box is not enough: with the first entry (index 0) or nothing (index -1) chosen
    // there is no key, and the caller adds no condition rather than one that compares with 0.
    const auto *box = window.findChild<QComboBox *>(QString::fromLatin1(name));
    if (!ticked(window, check) || !box || box->currentIndex() <= 0)
        return std::nullopt;
    return box->currentData().toInt();
}

// The date box must exist, so this may be called only for panels with date ranges; the month
// analysis has none. The text has the form 2024-05-17, which sorts as text in calendar order.
QString dayText(const ReportWindow &window, const char *name)
{
    return window.findChild<DateBox *>(QString::fromLatin1(name))->date().toString(u"yyyy-MM-dd"_s);
}

// The index of 统计类型: 0 产品, 1 厂商.
int statisticType(const ReportWindow &window)
{
    // The conditional covers the whole "and" expression, so a panel without the group yields 0.
    // Where the group exists, its 厂商 button is taken for granted.
    const auto *group = window.findChild<QGroupBox *>(u"RadioGroup2"_s);
    return group && group->findChild<QRadioButton *>(u"厂商"_s)->isChecked() ? 1 : 0;
}

// WhereText of the ticked conditions, in the panel's order; the receipt and return reports begin with their bill type.
QString purchaseConditions(const ReportWindow &window, PurchasePanel kind, int mode)
{
    // These two kinds differ from the others in two ways: they begin with the bill type, and their
    // salesman is read from alias b instead of a.
    const bool bills = kind == PurchasePanel::Totals || kind == PurchasePanel::Lines;
    QString where = bills ? u" and a.billtype=%1"_s.arg(mode) : QString();
    if (kind != PurchasePanel::Months) {
        // Each piece begins with " and ", so the result can follow an existing condition and the
        // drill-downs can append to it. With nothing ticked, an order report gets an empty text
        // and a return report just " and a.billtype=1".
        if (ticked(window, "CheckBox1")) {
            where += u" and a.billdate>='%1' and a.billdate<='%2'"_s.arg(
                dayText(window, "DateTimePicker1"), dayText(window, "DateTimePicker2"));
        }
        if (ticked(window, "CheckBox2")) {
            // The summary compares the audit day as varchar, the others as nvarchar: the server reads both alike.
            const QString day = kind == PurchasePanel::Totals ? u"convert(varchar,a.empdate,23)"_s
                                                              : u"convert(nvarchar,a.empdate,23)"_s;
            where += u" and %1>='%2' and %1<='%3'"_s.arg(
                day, dayText(window, "DateTimePicker3"), dayText(window, "DateTimePicker4"));
        }
    }
    if (ticked(window, "CheckBox3")) {
        // In the pattern the first percent sign is literal and the following %1 is the
        // placeholder: typing abc gives '%abc%', a match anywhere in the name or the name code.
        const QString text = typedText(window, "Edit1");
        where += u" and (c.name like '%%1%' or c.namecode like '%%1%')"_s.arg(text);
    }
    if (ticked(window, "CheckBox4"))
        where += u" and f.tablecode like '%%1%'"_s.arg(typedText(window, "Edit2"));
    if (const std::optional<int> department = chosenKey(window, "CheckBox5", "BoxDepartment"))
        where += u" and a.departmentid=%1"_s.arg(*department);
    // The receipt and return reports filter on b.salesmanid, the order, price and month reports on
    // a.salesmanid.
    if (const std::optional<int> salesman = chosenKey(window, "CheckBox6", "BoxSalesman"))
        where += u" and %1.salesmanid=%2"_s.arg(bills ? u"b"_s : u"a"_s).arg(*salesman);
    if (bills && ticked(window, "CheckBox9"))
        where += u" and b.pull=1"_s;
    // Only the Lines panel has this pair of controls; on the others the check box is missing and
    // chosenKey returns nothing.
    if (const std::optional<int> store = chosenKey(window, "CheckBox12", "BoxStore"))
        where += u" and b.storeid=%1"_s.arg(*store);
    return where;
}

// A menu report on the purchase panel of its kind: WhereText from it, and for the month analysis the year as sA.
ReportDeclaration purchaseMenuReport(
    const char16_t *className, const QString &caption, const char16_t *right, int report, PurchasePanel kind, int mode)
{
    // The grid name starts as the caption, and a report whose layout is stored under another name
    // overwrites it afterwards. It must equal a name used in registerPurchaseGridDefaults for the
    // default columns to belong to it. The mode matters only to the Totals and Lines panels, where
    // it becomes the bill type.
    return { .className = QString::fromUtf16(className),
        .caption = caption,
        .browseRight = QString::fromUtf16(right),
        .group = 0,
        .report = report,
        .gridName = caption,
        .hiddenKeys = { u"by_id"_s },
        .buildPanel
        = [kind](ReportWindow &window, QGridLayout *grid, int &row) { buildPurchasePanel(window, grid, row, kind); },
        .readPanel =
            [kind, mode](ReportWindow &window) {
                // WhereText is replaced on each reading, not extended. The drill-downs build on
                // this stored text, so they carry the conditions as last read from the panel.
                window.WhereText = purchaseConditions(window, kind, mode);
                if (kind == PurchasePanel::Months)
                    window.TextA = window.ComboBox1->currentText();
                return true;
            } };
}

// 采购明细, and the order lines behind 采购订单汇总表: modal lists of the condition their opener hands over.
ReportDeclaration purchaseDrillDown(
    const QString &className, const QString &caption, const QString &grid, int report, QStringList keys, BillKind bill)
{
    // No panel and no right are set here: the conditions come from the opener. The report number
    // is the list's own, while several openers name another in drillReport.
    return { .className = className,
        .caption = caption,
        .kind = ReportKind::DrillDown,
        .group = 0,
        .report = report,
        .gridName = grid,
        .hiddenKeys = std::move(keys),
        .bill = bill };
}

// The second cell of a purchase line: green for 采购入库, purple for 采购退货, selected or not. The totals row and the
// other cells are drawn as the template draws them.
class PurchaseLineCells : public ListCellPainter
{
public:
    // Only a reference is kept, so the window must outlive the painter.
    explicit PurchaseLineCells(const ReportWindow &window) : m_window(window) { }

    void style(QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The column is fixed by position: in the default layout of 采购明细 by_billtype stands
        // second, after the code. An empty row key marks a row that is left to the template.
        if (index.column() != 1 || m_window.rowKey(index.row()).isEmpty())
            return;
        // Any text other than 采购入库 gets the purple, not just 采购退货.
        const bool receipt = m_window.rowValue(index.row(), u"by_billtype"_s) == u"采购入库"_s;
        // With the selected state left on, the selection highlight would be painted in place of
        // the brush and hide the colour of the selected row.
        option.state &= ~QStyle::State_Selected;
        option.backgroundBrush = receipt ? QColor(112, 175, 112) : QColor(109, 73, 129);
    }

private:
    const ReportWindow &m_window;
};

// 采购入库汇总表 (mode 0) or 采购退货汇总表 (1): the columns and report of the 统计类型 at each run, 明细 by the goods
// or supplier of the row as 统计类型 stands at the click.
ReportDeclaration purchaseTotals(int mode)
{
    // Mode 0 gives reports 4 (产品) and 5 (厂商), mode 1 gives 6 and 7. The declaration itself starts
    // with type 0, in its number as in its grid name, matching the button ticked at first.
    const QString caption = mode == 0 ? u"采购入库汇总表"_s : u"采购退货汇总表"_s;
    ReportDeclaration declaration = purchaseMenuReport(u"TForm_RE_PP_Purchase_Total1", caption,
        mode == 0 ? u"2200702" : u"2200902", 4 + 2 * mode, PurchasePanel::Totals, mode);
    declaration.gridName = caption + u"0"_s;
    declaration.beforeRun = [caption, mode](ReportWindow &window) {
        const int type = statisticType(window);
        // A return summary by supplier has mode 1 and type 1: report 4 + 2 + 1 = 7 and grid
        // 采购退货汇总表1. The name is set before LoadColumns so that the columns are loaded for the new
        // grid.
        window.ReportNumber = 4 + 2 * mode + type;
        window.GridName = caption + QString::number(type);
        window.LoadColumns();
    };
    declaration.drillDown = purchaseLinesClass;
    declaration.drillReport = 8 + mode;
    // The key is a goods or a supplier key depending on the type: row 57 adds " and b.goodsid=57"
    // or " and a.providerid=57". WhereText already holds the bill type, so the list stays with
    // receipts or with returns.
    declaration.drillCondition = [](const ReportWindow &window, const QString &key) {
        return window.WhereText + (statisticType(window) == 0 ? u" and b.goodsid="_s : u" and a.providerid="_s) + key;
    };
    return declaration;
}

// Reports 8 and 9 are also the numbers purchaseTotals hands to 采购明细, so a change to their
// conditions concerns both windows.
ReportDeclaration purchaseLines(int mode)
{
    ReportDeclaration declaration
        = purchaseMenuReport(u"TForm_RE_PP_Purchase_Detail1", mode == 0 ? u"采购入库明细表"_s : u"采购退货明细表"_s,
            mode == 0 ? u"2200802" : u"2201002", 8 + mode, PurchasePanel::Lines, mode);
    declaration.bill = BillKind::PurchaseBill;
    return declaration;
}

ReportDeclaration purchaseOrderTotals()
{
    ReportDeclaration declaration
        = purchaseMenuReport(u"TForm_RE_PP_Order_Total", u"采购订单汇总表"_s, u"2200502", 2, PurchasePanel::Orders, 0);
    declaration.drillDown = orderLinesClass;
    declaration.drillCondition
        = [](const ReportWindow &window, const QString &key) { return window.WhereText + u" and b.goodsid="_s + key; };
    return declaration;
}

ReportDeclaration purchaseOrderLines()
{
    ReportDeclaration declaration = purchaseMenuReport(
        u"TForm_RE_PP_Order_Detail1", u"采购订单明细表"_s, u"2200602", 3, PurchasePanel::Orders, 0);
    // The menu report and the drill-down list share a caption and a report number, but the
    // suffixes 1 and 2 keep their layouts apart.
    declaration.gridName = u"采购订单明细表1"_s;
    declaration.bill = BillKind::PurchaseOrder;
    return declaration;
}

ReportDeclaration purchasePrices()
{
    ReportDeclaration declaration
        = purchaseMenuReport(u"TForm_RE_PP_Price1", u"采购价格波动分析"_s, u"2200402", 1, PurchasePanel::Orders, 0);
    declaration.totalsMarker = std::nullopt;
    declaration.drillDown = purchaseLinesClass;
    declaration.drillReport = 11;
    // The Orders panel puts no bill type into WhereText, so the drill-down adds it: 0, the type of
    // the receipts.
    declaration.drillCondition = [](const ReportWindow &window, const QString &key) {
        return window.WhereText + u" and a.billtype=0 and b.goodsid="_s + key;
    };
    return declaration;
}

ReportDeclaration purchaseMonths()
{
    ReportDeclaration declaration
        = purchaseMenuReport(u"TForm_RE_PP_Month", u"采购月份分析报表"_s, u"2200302", 0, PurchasePanel::Months, 0);
    declaration.timePoint = u"采购统计时间点"_s;
    declaration.drillDown = purchaseLinesClass;
    declaration.drillReport = 10;
    // The whole chosen year of bill dates, whatever the time point.
    declaration.drillCondition = [](const ReportWindow &window, const QString &key) {
        // The half-open range needs no month lengths: 2024 gives days from '2024-01-01' up to but
        // excluding '2025-01-01'. WhereText is joined on after arg has run, so a percent sign
        // typed by the user cannot be taken for a placeholder.
        const int year = window.ComboBox1->currentText().toInt();
        const QString day = u"convert(nvarchar,a.billdate,23)"_s;
        return u" and %1>='%2' and %1<'%3'"_s.arg(
                   day, QDate(year, 1, 1).toString(u"yyyy-MM-dd"_s), QDate(year + 1, 1, 1).toString(u"yyyy-MM-dd"_s))
            + u" and b.goodsid="_s + key + window.WhereText;
    };
    return declaration;
}

// by_billtype is a key here beside by_id because PurchaseLineCells reads it from the row. Each
// window gets its own painter, bound to that window.
ReportDeclaration purchaseLineList()
{
    ReportDeclaration declaration = purchaseDrillDown(
        purchaseLinesClass, u"采购明细"_s, u"采购明细"_s, 8, { u"by_id"_s, u"by_billtype"_s }, BillKind::PurchaseBill);
    declaration.cellPainter = [](const ReportWindow &window) { return new PurchaseLineCells(window); };
    return declaration;
}

// The default layouts.
struct PurchaseColumn
{
    const char16_t *field;
    const char16_t *caption;
    int width;
    // 1 stands on the quantities, amounts and prices, 0 on everything else, the rate by_rate
    // included.
    int alignment;
};

// Shared by all layouts here except the two summaries by supplier, so an edit changes each of
// those grids.
constexpr PurchaseColumn purchaseGoods[] = {
    { u"by_goodsno", u"产品编号", 120, 0 },
    { u"by_goodsname", u"名称", 120, 0 },
    { u"by_goodsmodal", u"规格型号", 120, 0 },
    { u"by_goodsunit", u"单位", 40, 0 },
};

constexpr PurchaseColumn orderHead[] = {
    { u"billdate", u"制单日期", 95, 0 },
    { u"billcode", u"单据编号", 145, 0 },
    { u"by_provider", u"厂商名称", 120, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_salesman", u"业务员", 80, 0 },
    { u"by_op", u"制单人", 80, 0 },
};

constexpr PurchaseColumn orderFigures[] = {
    { u"qty", u"订货量", 80, 1 },
    { u"amt", u"订货金额", 80, 1 },
    { u"referqty", u"到货量", 80, 1 },
    { u"referamt", u"到货金额", 80, 1 },
    { u"notqty", u"未到量", 80, 1 },
    { u"notamt", u"未到金额", 80, 1 },
    { u"by_rate", u"到货比率", 80, 0 },
};

// The purchase lines after their code: 采购明细 puts the bill type between.
constexpr PurchaseColumn lineHead[] = {
    { u"billdate", u"制单日期", 95, 0 },
    { u"by_provider", u"厂商名称", 120, 0 },
    { u"by_department", u"业务部门", 80, 0 },
    { u"by_salesman", u"业务员", 80, 0 },
    { u"by_op", u"制单人", 80, 0 },
    { u"by_emp", u"审核人", 80, 0 },
    { u"empdate", u"审核时间", 125, 0 },
    { u"invoiceno", u"发票号码", 80, 0 },
    { u"by_store", u"仓库", 80, 0 },
};

constexpr PurchaseColumn lineFigures[] = {
    { u"qty", u"开单数量", 80, 1 },
    { u"amt", u"金额", 80, 1 },
    { u"outinqty", u"已出入库数量", 90, 1 },
    { u"referqty", u"已引用数量", 80, 1 },
    { u"by_referbillcode", u"引用单号", 145, 0 },
};

constexpr PurchaseColumn totalFigures[] = {
    { u"qty", u"数量", 80, 1 },
    { u"amt", u"金额", 80, 1 },
};

constexpr PurchaseColumn supplier[] = {
    { u"by_providercode", u"厂商编号", 120, 0 },
    { u"by_provider", u"厂商名称", 160, 0 },
};

constexpr PurchaseColumn lineCode[] = {
    { u"billcode", u"单据编号", 145, 0 },
};

// The bill type must stay second: PurchaseLineCells colours the cell at index 1.
constexpr PurchaseColumn listCode[] = {
    { u"billcode", u"单据编号", 165, 0 },
    { u"by_billtype", u"单据类型", 80, 0 },
};

constexpr PurchaseColumn priceFigures[] = {
    { u"minprice", u"最低进价", 80, 1 },
    { u"maxprice", u"最高进价", 80, 1 },
    { u"avgprice", u"平均进价", 80, 1 },
    { u"price1", u"进货价1", 80, 1 },
    { u"price2", u"进货价2", 80, 1 },
    { u"price3", u"进货价3", 80, 1 },
    { u"price4", u"进货价4", 80, 1 },
    { u"price5", u"进货价5", 80, 1 },
    { u"price6", u"进货价6", 80, 1 },
    { u"price7", u"进货价7", 80, 1 },
    { u"price8", u"进货价8", 80, 1 },
    { u"price9", u"进货价9", 80, 1 },
    { u"price10", u"进货价10", 80, 1 },
};

// The number in a field is its month, qty1 and amt1 being January; the pair without a number is
// the whole year.
constexpr PurchaseColumn monthFigures[] = {
    { u"qty", u"本年数量", 80, 1 },
    { u"amt", u"本年金额", 80, 1 },
    { u"qty1", u"一月数量", 80, 1 },
    { u"amt1", u"一月金额", 80, 1 },
    { u"qty2", u"二月数量", 80, 1 },
    { u"amt2", u"二月金额", 80, 1 },
    { u"qty3", u"三月数量", 80, 1 },
    { u"amt3", u"三月金额", 80, 1 },
    { u"qty4", u"四月数量", 80, 1 },
    { u"amt4", u"四月金额", 80, 1 },
    { u"qty5", u"五月数量", 80, 1 },
    { u"amt5", u"五月金额", 80, 1 },
    { u"qty6", u"六月数量", 80, 1 },
    { u"amt6", u"六月金额", 80, 1 },
    { u"qty7", u"七月数量", 80, 1 },
    { u"amt7", u"七月金额", 80, 1 },
    { u"qty8", u"八月数量", 80, 1 },
    { u"amt8", u"八月金额", 80, 1 },
    { u"qty9", u"九月数量", 80, 1 },
    { u"amt9", u"九月金额", 80, 1 },
    { u"qty10", u"十月数量", 80, 1 },
    { u"amt10", u"十月金额", 80, 1 },
    { u"qty11", u"十一月数量", 80, 1 },
    { u"amt11", u"十一月金额", 80, 1 },
    { u"qty12", u"十二月数量", 80, 1 },
    { u"amt12", u"十二月金额", 80, 1 },
};

void registerPurchaseGridDefaults()
{
    QList<ShippedGridColumn> columns;
    // Columns are appended under the grid's name, so the order of the calls for one grid is the
    // order of its columns.
    const auto add = [&columns](const char16_t *grid, std::span<const PurchaseColumn> list) {
        for (const PurchaseColumn &column : list)
            columns.append({ grid, column.field, column.caption, column.width, column.alignment, true });
    };
    // The trailing digit is the 统计类型 that purchaseTotals appends to the caption at each run: 0 by
    // goods, 1 by supplier.
    for (const char16_t *grid : { u"采购入库汇总表0", u"采购退货汇总表0" }) {
        add(grid, purchaseGoods);
        add(grid, totalFigures);
    }
    for (const char16_t *grid : { u"采购入库汇总表1", u"采购退货汇总表1" }) {
        add(grid, supplier);
        add(grid, totalFigures);
    }
    // The detail reports: the date, the code, then the lines' head; 采购明细: the code and bill type, then the rest.
    for (const char16_t *grid : { u"采购入库明细表", u"采购退货明细表" }) {
        // The head is split after its first column to put the code second: date, code, then the
        // remaining eight.
        add(grid, std::span(lineHead).first(1));
        add(grid, lineCode);
        add(grid, std::span(lineHead).subspan(1));
    }
    add(u"采购明细", listCode);
    add(u"采购明细", lineHead);
    // This must come after the two blocks above, which add the head columns, or goods and figures
    // would precede them. The detail reports end up with 19 columns, 采购明细 with 20.
    for (const char16_t *grid : { u"采购入库明细表", u"采购退货明细表", u"采购明细" }) {
        add(grid, purchaseGoods);
        add(grid, lineFigures);
    }
    add(u"采购订单汇总表", purchaseGoods);
    add(u"采购订单汇总表", orderFigures);
    for (const char16_t *grid : { u"采购订单明细表1", u"采购订单明细表2" }) {
        add(grid, orderHead);
        add(grid, purchaseGoods);
        add(grid, orderFigures);
    }
    add(u"采购价格波动分析", purchaseGoods);
    add(u"采购价格波动分析", priceFigures);
    add(u"采购月份分析报表", purchaseGoods);
    add(u"采购月份分析报表", monthFigures);
    GridDefaults::add(columns);
}
}

// The summary and the line report appear twice, once per mode, under the same class name.
// Registration has to allow for that.
QList<ReportDeclaration> purchaseReportDeclarations()
{
    return { purchaseMonths(), purchasePrices(), purchaseOrderTotals(), purchaseOrderLines(),
        purchaseDrillDown(
            orderLinesClass, u"采购订单明细表"_s, u"采购订单明细表2"_s, 3, { u"by_id"_s }, BillKind::PurchaseOrder),
        purchaseTotals(0), purchaseTotals(1), purchaseLines(0), purchaseLines(1), purchaseLineList() };
}

void registerPurchaseReportForms()
{
    // The mode forms go in before the plain ones. The loop over all declarations skips a class
    // already registered, so in the reverse order the receipt variant would take the shared class
    // name and the returns could not be opened by mode.
    registerPurchaseGridDefaults();
    // The receipt and return windows of one class: the menu item's mode chooses.
    for (const auto &[className, modes] :
        { std::pair { u"TForm_RE_PP_Purchase_Total1"_s, std::pair { purchaseTotals(0), purchaseTotals(1) } },
            std::pair { u"TForm_RE_PP_Purchase_Detail1"_s, std::pair { purchaseLines(0), purchaseLines(1) } } }) {
        if (!FormRegistry::hasForm(className)) {
            // The pair is captured by value because the list it comes from is gone after the loop,
            // while the factory is called later. Mode 1 opens the returns, any other mode the
            // receipts.
            FormRegistry::addModeForm(className, [modes](QWidget *owner, int mode) {
                return new ReportWindow(mode == 1 ? modes.second : modes.first, owner);
            });
        }
    }
    for (const ReportDeclaration &declaration : purchaseReportDeclarations()) {
        if (!FormRegistry::hasForm(declaration.className))
            FormRegistry::addForm(
                declaration.className, [declaration](QWidget *owner) { return new ReportWindow(declaration, owner); });
    }
}
