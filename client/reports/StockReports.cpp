// The stock reports of group 2: 入库汇总表 and 出库汇总表 (reports 5 and 7) with their 明细, 入库明细表 and 出库明细表
// (6 and 8) with their 单据, the ledger lines behind a goods item (明细, report 9), 库存汇总表 (0), 领用汇总表 (10)
// with 领用明细表 (11), and 产品对帐表 (12) with its type-ahead manufacturer box.

#include "reports/StockReports.h"

#include "reports/ReportForms.h"

#include "core/Aa_two_select1.h"
#include "core/GridDefaults.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "reports/LookupCombo.h"
#include "shell/FormRegistry.h"
#include "templates/PickBox.h"

#include "MessageBoxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Turns a report window's condition panel into SQL condition text and hands it to the report
// template. A menu window's constructor creates the controls and lays them out, its first show
// sets the default conditions, and query() then fills WhereText, WhereText2 and, where needed,
// TextA, TextB and ReportOptions before RunReport. openRow() reuses conditions to open a modal
// list for one goods item, or opens the stock bill of a ledger line. Condition pieces start with "
// and ", so they can be joined in varying order and an empty one simply drops out. Windows are
// made by class name, so registerStockReportForms must have run first.
QString dateText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

// A ticked check box's text condition: the typed text through QuoteSql in `pattern`'s "%1" places.
QString typedCondition(const QCheckBox *check, const QLineEdit *edit, const QString &pattern)
{
    // An unticked box gives an empty string, which adds nothing to the condition. A ticked box
    // adds its condition even when no text is typed.
    if (!check->isChecked())
        return {};
    QString condition = pattern;
    // In "like '%%1%'" only the inner "%1" is replaced; the outer percent signs stay as SQL
    // wildcards, so the text A1 gives like '%A1%'. A pattern may hold "%1" twice, as the category
    // condition does, and both places get the same text.
    return condition.replace(u"%1"_s, QuoteSql(edit->text()));
}

// A drill-down list of the ledger (no panel), shown modally by its opener.
ReportDeclaration drillDeclaration(const QString &className, const QString &caption, const QString &gridName,
    QStringList hiddenKeys, std::optional<QString> totalsMarker, int report)
{
    // No browse right is set here, unlike in menuDeclaration. The totals marker is optional: an
    // empty string and std::nullopt are different values, and the two drill-down lists use one
    // each.
    return { .className = className,
        .caption = caption,
        .kind = ReportKind::DrillDown,
        .group = 2,
        .report = report,
        .gridName = gridName,
        .hiddenKeys = std::move(hiddenKeys),
        .totalsMarker = std::move(totalsMarker) };
}

ReportDeclaration menuDeclaration(
    const QString &className, const QString &caption, const QString &right, int report, QStringList hiddenKeys)
{
    // The caption doubles as the grid name, so it must match the name under which
    // registerStockReportGrids adds the columns. Changing a caption alone would part the window
    // from its default layout.
    return { .className = className,
        .caption = caption,
        .browseRight = right,
        .group = 2,
        .report = report,
        .gridName = caption,
        .hiddenKeys = std::move(hiddenKeys) };
}

const QColor stockInColour(112, 175, 112);
const QColor stockOutColour(109, 73, 129);

// Gives the form class that edits the bill kind stored in by_referbilltype. Kinds 1 to 7 share one
// editor and 8 to 12 have their own; "0", "13", an empty string or text that is no number give an
// empty name, which openStockBill takes as nothing to open.
QString editorOf(const QString &referBillType)
{
    bool number = false;
    const int kind = referBillType.toInt(&number);
    if (!number)
        return {};
    if (kind >= 1 && kind <= 7)
        return u"TForm_ST_Inout_Edit1"_s;
    switch (kind) {
    case 8:
        return u"TForm_ST_Allot_Edit1"_s;
    case 9:
        return u"TForm_ST_Bal_Edit1"_s;
    case 10:
        return u"TForm_ST_Draw_Edit1"_s;
    case 11:
        return u"TForm_ST_Wastemanage_Edit1"_s;
    case 12:
        return u"TForm_ST_Adjust_Edit1"_s;
    default:
        return {};
    }
}

struct GridColumn
{
    const char16_t *field;
    const char16_t *caption;
    int width;
    // Left at 0 for text columns; the quantity and amount columns below pass 1.
    int alignment = 0;
};

// The four columns that identify a goods item, shared by the grids here. addGrid puts them before
// the caller's own columns unless told not to.
constexpr GridColumn goodsGridColumns[] = {
    { u"by_goodsno", u"产品编号", 100 },
    { u"by_goodsname", u"名称", 120 },
    { u"by_goodsmodal", u"规格型号", 120 },
    { u"by_goodsunit", u"单位", 40 },
};

// Appends to the list without replacing anything, so several calls for the same grid build it up
// from left to right. The order of the calls is the order of the columns.
void addGrid(QList<ShippedGridColumn> &columns, const char16_t *grid, std::initializer_list<GridColumn> own,
    bool goodsFirst = true)
{
    if (goodsFirst) {
        for (const GridColumn &column : goodsGridColumns)
            columns.append({ grid, column.field, column.caption, column.width, column.alignment, true });
    }
    for (const GridColumn &column : own)
        columns.append({ grid, column.field, column.caption, column.width, column.alignment, true });
}

// The line columns of the detail lists; `both` shows the direction third.
void addLineGrid(QList<ShippedGridColumn> &columns, const char16_t *grid, bool both)
{
    addGrid(columns, grid, { { u"billtype", u"业务类型", 90 }, { u"referbillcode", u"引用单号", 120 } }, false);
    // This column must stay third: TForm_RE_ST_InOutDetail2 colours the cell at column index 2.
    // Another column put before it here would move the colour to the wrong cell.
    if (both)
        addGrid(columns, grid, { { u"by_inoutflag", u"单据属性", 60 } }, false);
    addGrid(columns, grid,
        { { u"billdate", u"制单日期", 85 }, { u"billcode", u"单据编号", 120 }, { u"by_department", u"业务部门", 80 },
            { u"by_salesman", u"业务员", 70 }, { u"by_op", u"制单人", 70 }, { u"by_emp", u"审核人", 70 },
            { u"empdate", u"审核时间", 130 }, { u"by_store", u"仓库", 80 } },
        false);
    // Only this last call lets the goods columns in, so they land after the store and directly
    // before quantity and amount instead of at the left edge.
    addGrid(columns, grid, { { u"qty", u"数量", 70, 1 }, { u"amt", u"金额", 80, 1 } });
}

// Collects the default columns of all these grids in one list and adds them in a single call. The
// names are the gridName values of the declarations: the captions for menu reports, and 出入库明细表 for
// the list whose window caption is only 明细.
void registerStockReportGrids()
{
    QList<ShippedGridColumn> columns;
    for (const char16_t *grid : { u"入库汇总表", u"出库汇总表" })
        addGrid(columns, grid, { { u"qty", u"数量", 80, 1 }, { u"amt", u"金额", 90, 1 } });
    addLineGrid(columns, u"入库明细表", false);
    addLineGrid(columns, u"出库明细表", false);
    addLineGrid(columns, u"出入库明细表", true);
    addGrid(columns, u"库存汇总表",
        { { u"qc_qty", u"期初-数量", 80, 1 }, { u"qc_amt", u"期初-金额", 90, 1 },
            { u"in_qty", u"本期-收入数量", 90, 1 }, { u"in_amt", u"本期-收入金额", 90, 1 },
            { u"out_qty", u"本期-发出数量", 90, 1 }, { u"out_amt", u"本期-发出金额", 90, 1 },
            { u"qm_qty", u"期末-数量", 80, 1 }, { u"qm_amt", u"期末-金额", 90, 1 } });
    addGrid(columns, u"领用汇总表",
        { { u"drawqty", u"已领良品", 80, 1 }, { u"backqty", u"已退良品", 80, 1 }, { u"outqty", u"已用保外", 80, 1 },
            { u"inqty", u"已用保内", 80, 1 }, { u"freeqty", u"已用免费", 80, 1 }, { u"wasteqty", u"已退废品", 80, 1 },
            { u"owedqty", u"应退废品", 80, 1 } });
    // billtype must stay second, because TForm_RE_ST_Draw_Detail1 colours the cell at column index
    // 1. The goods columns follow in a second call, which puts them after the bill's own columns.
    addGrid(columns, u"领用明细表",
        { { u"billcode", u"单据编号", 165 }, { u"billtype", u"业务类型", 145 }, { u"billdate", u"制单日期", 85 },
            { u"by_department", u"业务部门", 80 }, { u"empdate", u"审核时间", 125 },
            { u"by_goodstore", u"良品仓库", 80 }, { u"by_wastestore", u"废品仓库", 80 } },
        false);
    addGrid(columns, u"领用明细表", { { u"qty", u"数量", 80, 1 } });
    addGrid(columns, u"产品对帐表",
        { { u"pin_qty", u"采购入库数量", 90, 1 }, { u"pin_amt", u"采购入库金额", 90, 1 },
            { u"pback_qty", u"采购退货数量", 90, 1 }, { u"pback_amt", u"采购退货金额", 90, 1 },
            { u"waste_qty", u"废品核销数量", 90, 1 }, { u"waste_amt", u"废品核销金额", 90, 1 },
            { u"diff_qty", u"差额数量", 80, 1 }, { u"diff_amt", u"差额金额", 90, 1 } });
    GridDefaults::add(columns);
}
}

// The declaration is worked out by a static function from the plain arguments, because the base
// class is constructed before InOutMode and m_summary have their values.
InOutReport::InOutReport(bool summary, int mode, QWidget *owner)
    : StockReportWindow(declarationOf(summary, mode), owner), InOutMode(mode), m_summary(summary)
{
    addDateRanges();
    CheckBox4 = check(u"CheckBox4"_s, u"产品编号："_s);
    Edit2 = edit(u"Edit2"_s, u"产品编号"_s);
    CheckBox3 = check(u"CheckBox3"_s, u"产品类别："_s);
    Edit1 = edit(u"Edit1"_s, u"产品类别"_s);
    CheckBox5 = check(u"CheckBox5"_s, u"业务部门："_s);
    BoxDepartment = pick(u"BoxDepartment"_s, u"业务部门"_s, u"aa_department"_s, u"departmentid"_s);
    CheckBox6 = check(u"CheckBox6"_s, u"业务员："_s);
    BoxSalesman = pick(u"BoxSalesman"_s, u"业务员"_s, u"aa_staff"_s, u"staffid"_s, u"useflag=0 and salesman=1"_s);
    CheckBox9 = check(u"CheckBox9"_s, u"制单人："_s);
    BoxOp = pick(u"BoxOp"_s, u"制单人"_s, u"aa_staff"_s, u"staffid"_s, u"useflag=0 and loginflag=1"_s);
    CheckBox10 = check(u"CheckBox10"_s, u"审核人："_s);
    BoxEmp = pick(u"BoxEmp"_s, u"审核人"_s, u"aa_staff"_s, u"staffid"_s, u"useflag=0 and loginflag=1"_s);
    CheckBox8 = check(u"CheckBox8"_s, u"仓库："_s);
    BoxStore = pick(u"BoxStore"_s, u"仓库"_s, u"aa_store"_s, u"storeid"_s);
    CheckBox7 = check(u"CheckBox7"_s, u"单据类型："_s);
    BoxBillType = new QComboBox(panel());
    BoxBillType->setObjectName(u"BoxBillType"_s);
    BoxBillType->setAccessibleName(u"单据类型"_s);
    BoxBillType->setMaxVisibleItems(20);
    // The order of the two choices matters: the index of the ticked one is sent as typeflag1, so
    // 良品 must stay 0 and 废品 1.
    ProductKind = choices(u"RadioGroup1"_s, u"产品属性"_s, { u"良品"_s, u"废品"_s });
    layPanel(dateRangeRows()
        + QList<QList<QWidget *>> { { CheckBox4, Edit2 }, { CheckBox3, Edit1 }, { CheckBox5, BoxDepartment },
            { CheckBox6, BoxSalesman }, { CheckBox9, BoxOp }, { CheckBox10, BoxEmp }, { CheckBox8, BoxStore },
            { CheckBox7, BoxBillType }, { ProductKind } });
    if (m_summary) {
        SpeedButton1->setText(u"明细"_s);
        SpeedButton1->setAccessibleName(u"明细"_s);
    } else {
        SpeedButton1->setText(u"单据"_s);
        SpeedButton1->setAccessibleName(u"单据"_s);
    }
    SpeedButton1->setVisible(true);
}

void InOutReport::conditionsShown()
{
    // The empty first entry stands for no type chosen; query() counts only an index above 0 as a
    // choice.
    BoxBillType->addItem(QString(), 0);
    const QStringList &types = InOutMode == 0 ? stockInTypes() : stockOutTypes();
    for (int i = 0; i < types.size(); ++i)
        BoxBillType->addItem(types.at(i), i + 1);
    // The dates must be set before the first condition is built below, since that reads them back
    // from the pickers.
    showThisMonth();
    for (QComboBox *box : { static_cast<QComboBox *>(BoxDepartment), static_cast<QComboBox *>(BoxSalesman),
             static_cast<QComboBox *>(BoxOp), static_cast<QComboBox *>(BoxEmp), static_cast<QComboBox *>(BoxStore),
             BoxBillType })
        box->setCurrentIndex(0);
    // The first load takes good stock only, from the first of the month to today: opened on the
    // 15th, it covers the 1st to the 15th. It is written out by hand and not read from the other
    // controls, which are still at their defaults.
    const QString first = u" and a.typeflag1=0 and a.billdate>='%1' and a.billdate<='%2'"_s.arg(
        day(DateTimePicker1), day(DateTimePicker2));
    // The summary expects movement conditions in WhereText2 and the detail list expects everything
    // in WhereText. The other field is cleared, so each run sends exactly one of the two here.
    WhereText = m_summary ? QString() : first;
    WhereText2 = m_summary ? first : QString();
    run();
}

// Gathers the panel in three parts: dates, goods conditions and movement conditions. Goods are
// kept apart from the rest because the summary sends them in a different field from the detail
// list. Nothing is checked beforehand; with all boxes unticked only the good or waste condition is
// left.
void InOutReport::query()
{
    QString dates;
    if (CheckBox1->isChecked()) {
        dates += m_summary
            ? reportDateRange(u"billdate"_s, DateTimePicker1->date(), DateTimePicker2->date())
            : u" and a.billdate>='%1' and a.billdate<='%2'"_s.arg(day(DateTimePicker1), day(DateTimePicker2));
    }
    if (CheckBox2->isChecked()) {
        dates += m_summary ? reportDateRange(u"empdate"_s, DateTimePicker3->date(), DateTimePicker4->date())
                           : u" and convert(varchar,a.empdate,23)>='%1' and convert(varchar,a.empdate,23)<='%2'"_s.arg(
                               day(DateTimePicker3), day(DateTimePicker4));
    }
    const QString goods = typedCondition(CheckBox4, Edit2, u" and b.tablecode like '%%1%'"_s)
        + typedCondition(CheckBox3, Edit1, u" and (z.name like '%%1%' or z.namecode like '%%1%')"_s);
    QString movements;
    // The column names are constants and the keys are integers, so these conditions need no
    // quoting. Department key 7 with its box ticked gives " and a.departmentid=7".
    const std::tuple<const QCheckBox *, const QComboBox *, const char *> keyed[]
        = { { CheckBox5, BoxDepartment, "departmentid" }, { CheckBox6, BoxSalesman, "salesmanid" },
              { CheckBox9, BoxOp, "opid" }, { CheckBox10, BoxEmp, "empid" }, { CheckBox8, BoxStore, "storeid" } };
    for (const auto &[ticked, box, column] : keyed) {
        // A key of 0 means the box is unticked or the empty entry is chosen, and the column is
        // then left out.
        if (const int key = pickedKey(ticked, box))
            movements += u" and a.%1=%2"_s.arg(QLatin1String(column)).arg(key);
    }
    // The type is sent by its text, since the ledger stores the names listed in stockInTypes and
    // stockOutTypes.
    if (CheckBox7->isChecked() && BoxBillType->currentIndex() > 0)
        movements += u" and a.billtype='"_s + QuoteSql(BoxBillType->currentText()) + u"'"_s;
    // Sent on every 查询, as the choice has no check box: 0 for 良品, 1 for 废品.
    movements += u" and a.typeflag1="_s + QString::number(chosen(ProductKind));
    // The summary sends the goods conditions apart; the detail list sends everything in the panel's order.
    WhereText = m_summary ? goods : dates + goods + movements;
    WhereText2 = m_summary ? dates + movements : QString();
    run();
}

void InOutReport::openRow()
{
    const int row = selectedRow();
    // A detail row already is a ledger line, so it leads straight to its bill. A summary row
    // stands for many lines and opens a list of them instead.
    if (!m_summary) {
        openStockBill(this, rowValue(row, u"by_referbilltype"_s), rowValue(row, u"by_referbillid"_s));
        return;
    }
    const QString key = rowKey(row);
    if (key.isEmpty())
        return;
    // The list reads its conditions from WhereText alone, so both halves of the summary's
    // conditions are joined around the goods key. They are those of the last run, not of a panel
    // changed since, so the lines match the figures shown. Key 42 in 入库汇总表 opens report 6 with "
    // and a.goodsid=42" in the middle.
    openDrillDown(
        u"TForm_RE_ST_InOutDetail2"_s, InOutMode == 0 ? 6 : 8, WhereText2 + u" and a.goodsid="_s + key + WhereText);
}

// Mode 0 is stock in and any other mode stock out, the same test as in conditionsShown and
// openRow. The hidden keys are what openRow needs: the goods key for a summary, the bill's kind
// and id for a detail list.
ReportDeclaration InOutReport::declarationOf(bool summary, int mode)
{
    const bool in = mode == 0;
    if (summary) {
        return menuDeclaration(u"TForm_RE_ST_InOutTotal1"_s, in ? u"入库汇总表"_s : u"出库汇总表"_s,
            in ? u"2204302"_s : u"2204502"_s, in ? 5 : 7, { u"by_id"_s });
    }
    return menuDeclaration(u"TForm_RE_ST_InOutDetail1"_s, in ? u"入库明细表"_s : u"出库明细表"_s,
        in ? u"2204402"_s : u"2204602"_s, in ? 6 : 8, { u"by_referbilltype"_s, u"by_referbillid"_s });
}

// The summary reads its layout again at every run, so that a layout saved meanwhile shows.
void InOutReport::run()
{
    if (m_summary)
        LoadColumns();
    RunReport();
}

TForm_RE_ST_Stock_Total1::TForm_RE_ST_Stock_Total1(QWidget *owner)
    : StockReportWindow(
        menuDeclaration(u"TForm_RE_ST_Stock_Total1"_s, u"库存汇总表"_s, u"2204202"_s, 0, { u"by_id"_s }), owner)
{
    CheckBox1 = check(u"CheckBox1"_s, u"单据日期："_s, true);
    // Ticked and locked, because this report cannot do without a period: query() sends both dates
    // without looking at the box.
    CheckBox1->setEnabled(false);
    // This window makes only two pickers and never calls addDateRanges, so DateTimePicker3 and 4
    // stay null. showThisMonth and dateRangeRows, which use all four, must not be called here.
    DateTimePicker1 = date(u"DateTimePicker1"_s, u"开始日期"_s);
    DateTimePicker2 = date(u"DateTimePicker2"_s, u"结束日期"_s);
    CheckBox4 = check(u"CheckBox4"_s, u"产品编号："_s);
    Edit2 = edit(u"Edit2"_s, u"产品编号"_s);
    CheckBox6 = check(u"CheckBox6"_s, u"产品品牌："_s);
    BoxBrand = pick(u"BoxBrand"_s, u"产品品牌"_s, u"aa_brand"_s, u"brandid"_s);
    CheckBox5 = check(u"CheckBox5"_s, u"仓库："_s);
    BoxStore = pick(u"BoxStore"_s, u"仓库"_s, u"aa_store"_s, u"storeid"_s);
    // The base class's CheckBox2 serves here as the switch for the stock-in types, not as the
    // audit date box it is in the windows with two ranges.
    CheckBox2 = check(u"CheckBox2"_s, u"入库类型："_s, true);
    CheckListBox1 = typeList(u"CheckListBox1"_s, u"入库类型"_s, stockInTypes());
    CheckBox3 = check(u"CheckBox3"_s, u"出库类型："_s, true);
    CheckListBox2 = typeList(u"CheckListBox2"_s, u"出库类型"_s, stockOutTypes());
    RadioGroup2 = choices(u"RadioGroup2"_s, u"统计时间点"_s, { u"开单日期"_s, u"审核日期"_s });
    RadioGroup1 = choices(u"RadioGroup1"_s, u"产品属性"_s, { u"良品"_s, u"废品"_s });
    auto *to = new QLabel(u"至"_s, panel());
    layPanel({ { CheckBox1 }, { DateTimePicker1, to, DateTimePicker2 }, { CheckBox4, Edit2 }, { CheckBox6, BoxBrand },
        { CheckBox5, BoxStore }, { CheckBox2 }, { CheckListBox1 }, { CheckBox3 }, { CheckListBox2 }, { RadioGroup2 },
        { RadioGroup1 } });
    SpeedButton1->setVisible(true);
}

// Ticks all movement types, sets both dates to today and prepares the matching conditions, but
// does not call RunReport. BillTypeList stays empty until query() builds it from the ticks.
void TForm_RE_ST_Stock_Total1::conditionsShown()
{
    for (ListView *list : { CheckListBox1, CheckListBox2 }) {
        for (int row = 0; row < list->count(); ++row)
            list->setTicked(row, true);
    }
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    WhereText.clear();
    WhereText2 = u" and a.typeflag1=0"_s;
    TextA = day(DateTimePicker1);
    TextB = day(DateTimePicker2);
}

void TForm_RE_ST_Stock_Total1::query()
{
    // Built afresh at each 查询 and kept as a member, because openRow() sends the same types to the
    // list it opens.
    BillTypeList.clear();
    TextA = day(DateTimePicker1);
    TextB = day(DateTimePicker2);
    WhereText = typedCondition(CheckBox4, Edit2, u" and a.tablecode like '%%1%'"_s);
    if (const int brand = pickedKey(CheckBox6, BoxBrand))
        WhereText += u" and a.brandid="_s + QString::number(brand);
    WhereText2 = storeCondition();
    for (const auto &[ticked, list] :
        { std::pair { CheckBox2, CheckListBox1 }, std::pair { CheckBox3, CheckListBox2 } }) {
        if (!ticked->isChecked())
            continue;
        for (int row = 0; row < list->count(); ++row) {
            if (list->ticked(row)) {
                // The tick is asked by view row but the name is read by source row, since sorting
                // can make the two differ. With two types ticked the text becomes "
                // billtype='采购入库' or billtype='销售退货'": only the first goes without "or".
                BillTypeList += (BillTypeList.isEmpty() ? u" billtype='"_s : u" or billtype='"_s)
                    + list->rows()->value(list->sourceRow(row), 0).toString() + u"'"_s;
            }
        }
    }
    WhereText2 += u" and a.typeflag1="_s + QString::number(chosen(RadioGroup1));
    // With nothing ticked, or both boxes off, no type condition is sent and the types are not
    // narrowed at all. Otherwise the brackets hold the "or" chain together against the "and"
    // conditions around it.
    if (!BillTypeList.isEmpty())
        WhereText2 += u" and ("_s + BillTypeList + u")"_s;
    // The first number picks the date the period is measured by: 0 the bill date, 1 the audit
    // date. openRow() makes the same choice by column name.
    ReportOptions = std::pair { chosen(RadioGroup2), 0 };
    RunReport();
}

void TForm_RE_ST_Stock_Total1::openRow()
{
    const QString key = rowKey(selectedRow());
    if (key.isEmpty())
        return;
    // The list must go by the same date column as the totals, so the choice is turned into a
    // column name here.
    const QString column = chosen(RadioGroup2) == 0 ? u"billdate"_s : u"empdate"_s;
    // Only an end date is sent, so the list also holds lines from before the period. The text form
    // of the date drops the time, which keeps lines from any hour of the last day. Product code
    // and brand are not repeated, as the goods key already fixes the item.
    QString where = u" and convert(nvarchar,a.%1,23)<='%2'"_s.arg(column, day(DateTimePicker2)) + storeCondition()
        + u" and a.typeflag1="_s + QString::number(chosen(RadioGroup1));
    if (!BillTypeList.isEmpty())
        where += u" and ("_s + BillTypeList + u")"_s;
    openDrillDown(u"TForm_RE_ST_InOutDetail2"_s, 9, where + u" and a.goodsid="_s + key);
}

// Good stock in a store counts the rows without one too (revaluations).
QString TForm_RE_ST_Stock_Total1::storeCondition() const
{
    const int store = pickedKey(CheckBox5, BoxStore);
    // Without a chosen store there is no condition, and stock of all stores is counted.
    if (store == 0)
        return {};
    // For store 3, good stock gives " and (a.storeid=3 or a.storeid is null)" and waste gives "
    // and a.storeid=3". The brackets stop the "or" from reaching into the other conditions.
    return chosen(RadioGroup1) == 0 ? u" and (a.storeid=%1 or a.storeid is null)"_s.arg(store)
                                    : u" and a.storeid=%1"_s.arg(store);
}

// Builds a tickable list with one row per movement type. The single field holds the type name,
// which query() reads back from column 0 and puts into the SQL text, so the shown text and the
// stored name must be the same.
ListView *TForm_RE_ST_Stock_Total1::typeList(
    const QString &name, const QString &accessibleName, const QStringList &types)
{
    auto *list = new ListView(panel());
    list->setObjectName(name);
    list->setAccessibleName(accessibleName);
    list->setTickable(true);
    list->setColumns({ ListColumn::sortedAsText(accessibleName, u"name"_s, 150) });
    DataSet rows({ DataSet::Field { u"name"_s } });
    for (const QString &type : types)
        rows.appendRow({ type });
    list->setRows(rows);
    list->setFixedHeight(110);
    return list;
}

TForm_RE_ST_Draw_Total1::TForm_RE_ST_Draw_Total1(QWidget *owner)
    : StockReportWindow(
        menuDeclaration(u"TForm_RE_ST_Draw_Total1"_s, u"领用汇总表"_s, u"2204702"_s, 10, { u"by_id"_s }), owner)
{
    addDateRanges();
    CheckBox4 = check(u"CheckBox4"_s, u"产品编号："_s);
    Edit2 = edit(u"Edit2"_s, u"产品编号"_s);
    CheckBox5 = check(u"CheckBox5"_s, u"业务部门："_s);
    BoxDepartment = pick(u"BoxDepartment"_s, u"业务部门"_s, u"aa_department"_s, u"departmentid"_s);
    CheckBox3 = check(u"CheckBox3"_s, u"良品库："_s, true);
    // Ticked and locked, like the waste store's box below: both stores are required and query()
    // refuses to run without them.
    CheckBox3->setEnabled(false);
    // The two store boxes differ only in typeflag1, 0 for the good stores and 1 for the waste
    // stores.
    BoxStore1 = pick(
        u"BoxStore1"_s, u"良品库"_s, u"aa_store"_s, u"storeid"_s, u"useflag=0 and typeflag1=0 and typeflag2=1"_s);
    CheckBox8 = check(u"CheckBox8"_s, u"废品库："_s, true);
    CheckBox8->setEnabled(false);
    BoxStore2 = pick(
        u"BoxStore2"_s, u"废品库"_s, u"aa_store"_s, u"storeid"_s, u"useflag=0 and typeflag1=1 and typeflag2=1"_s);
    layPanel(dateRangeRows()
        + QList<QList<QWidget *>> {
            { CheckBox4, Edit2 }, { CheckBox5, BoxDepartment }, { CheckBox3, BoxStore1 }, { CheckBox8, BoxStore2 } });
    SpeedButton1->setVisible(false);
    ReportOptions = std::pair { 0, 0 };
}

void TForm_RE_ST_Draw_Total1::conditionsShown()
{
    showThisMonth();
}

void TForm_RE_ST_Draw_Total1::query()
{
    WhereText.clear();
    WhereText2.clear();
    TextA.clear();
    TextB.clear();
    // Covers both no selection (-1) and the empty first entry (0).
    if (BoxStore1->currentIndex() <= 0) {
        MessageBoxes::information(this, u"员工良品仓库不能为空！"_s);
        return;
    }
    if (BoxStore2->currentIndex() <= 0) {
        MessageBoxes::information(this, u"员工废品仓库不能为空！"_s);
        return;
    }
    if (CheckBox1->isChecked())
        WhereText2 += reportDateRange(u"billdate"_s, DateTimePicker1->date(), DateTimePicker2->date());
    if (CheckBox2->isChecked())
        WhereText2 += reportDateRange(u"empdate"_s, DateTimePicker3->date(), DateTimePicker4->date());
    // The goods table's alias depends on the report: b here and in the stock-in and stock-out
    // reports, a in 库存汇总表, c in 产品对帐表. A pattern copied from one window to another must have its
    // alias adapted.
    WhereText = typedCondition(CheckBox4, Edit2, u" and b.tablecode like '%%1%'"_s);
    if (const int department = pickedKey(CheckBox5, BoxDepartment))
        WhereText2 += u" and a.departmentid="_s + QString::number(department);
    TextA = QString::number(BoxStore1->currentData().toInt());
    TextB = QString::number(BoxStore2->currentData().toInt());
    RunReport();
}

// A double click only: the goods item's draw rows of the last 查询's stores and conditions.
void TForm_RE_ST_Draw_Total1::openRow()
{
    const QString key = rowKey(selectedRow());
    if (key.isEmpty())
        return;
    // The stores go along twice, as text and as the pair of options. query() made the texts from
    // integers, so turning them back loses nothing.
    openDrillDown(u"TForm_RE_ST_Draw_Detail1"_s, 11, WhereText, WhereText2 + u" and a.goodsid="_s + key, TextA, TextB,
        std::pair { TextA.toInt(), TextB.toInt() });
}

TForm_RE_ST_Checkaccount1::TForm_RE_ST_Checkaccount1(QWidget *owner)
    : StockReportWindow(
        menuDeclaration(u"TForm_RE_ST_Checkaccount1"_s, u"产品对帐表"_s, u"2205802"_s, 12, { u"by_id"_s }), owner)
{
    CheckBox4 = check(u"CheckBox4"_s, u"厂商名称："_s, true);
    CheckBox4->setEnabled(false);
    Company = new LookupCombo(
        panel(), this, u"BoxCompany"_s, u"厂商名称"_s, u"provider"_s, u"该厂商名称不存在，请重新选择！"_s);
    BoxCompany = Company->box();
    addDateRanges();
    CheckBox5 = check(u"CheckBox5"_s, u"业务部门："_s);
    BoxDepartment = pick(u"BoxDepartment"_s, u"业务部门"_s, u"aa_department"_s, u"departmentid"_s);
    CheckBox3 = check(u"CheckBox3"_s, u"产品编号："_s);
    Edit2 = edit(u"Edit2"_s, u"产品编号"_s);
    // The department box must exist by now, which is why this comes after its creation and not
    // beside the manufacturer box.
    Company->setNext(BoxDepartment);
    layPanel(QList<QList<QWidget *>> { { CheckBox4 }, { BoxCompany } } + dateRangeRows()
        + QList<QList<QWidget *>> { { CheckBox5, BoxDepartment }, { CheckBox3, Edit2 } });
    // openRow() is not overridden in this window, so the button is hidden and a double click on a
    // row does nothing.
    SpeedButton1->setVisible(false);
}

void TForm_RE_ST_Checkaccount1::conditionsShown()
{
    showThisMonth();
}

void TForm_RE_ST_Checkaccount1::query()
{
    const int company = Company->PickedCompanyId();
    // Checked before anything is cleared, so a refused 查询 leaves the conditions of the last run as
    // they were. The focus goes to the box that has to be filled.
    if (company == 0) {
        MessageBoxes::information(this, u"请选择厂商名称！"_s);
        BoxCompany->setFocus();
        return;
    }
    WhereText.clear();
    WhereText2 = u" and a.providerid="_s + QString::number(company);
    if (CheckBox1->isChecked())
        WhereText2 += u" and a.billdate>='%1' and a.billdate<='%2'"_s.arg(day(DateTimePicker1), day(DateTimePicker2));
    if (CheckBox2->isChecked())
        WhereText2 += reportDateRange(u"empdate"_s, DateTimePicker3->date(), DateTimePicker4->date());
    if (const int department = pickedKey(CheckBox5, BoxDepartment))
        WhereText2 += u" and a.departmentid="_s + QString::number(department);
    WhereText = typedCondition(CheckBox3, Edit2, u" and c.tablecode like '%%1%'"_s);
    RunReport();
}

TForm_RE_ST_Draw_Detail1::TForm_RE_ST_Draw_Detail1(QWidget *owner)
    : StockReportWindow(drillDeclaration(u"TForm_RE_ST_Draw_Detail1"_s, u"领用明细表"_s, u"领用明细表"_s,
                            { u"by_referbilltype"_s, u"by_id"_s, u"by_billtype"_s }, std::nullopt, 11),
        owner)
{
    // Looks at the hidden keys of the source row, not at the visible text. A row without a bill
    // kind gets no colour; otherwise a type containing 废品 is purple and any other green.
    ListView1->sorter()->setCellColour([this](int sourceRow, int column) -> QVariant {
        const DataSetModel *rows = ListView1->rows();
        if (column != 1 || rows->value(sourceRow, hiddenField(u"by_referbilltype"_s)).toString().isEmpty())
            return {};
        return rows->value(sourceRow, hiddenField(u"by_billtype"_s)).toString().contains(u"废品"_s) ? stockOutColour
                                                                                                    : stockInColour;
    });
}

// These names go into SQL conditions as they stand, so each must match the ledger's spelling
// exactly. The list is built once, at the first call, and the returned reference stays valid
// afterwards.
const QStringList &stockInTypes()
{
    static const QStringList types { u"其它入库"_s, u"采购入库"_s, u"销售退货"_s, u"调拨入库"_s, u"盘点入库"_s,
        u"调价入库"_s, u"领良品入库"_s, u"退良品入库"_s, u"退废品入库"_s, u"配送拉货入库"_s, u"维修保内废品入库"_s };
    return types;
}

const QStringList &stockOutTypes()
{
    static const QStringList types { u"其它出库"_s, u"采购退货"_s, u"销售出库"_s, u"调拨出库"_s, u"盘点出库"_s,
        u"核销出库"_s, u"调价出库"_s, u"领良品出库"_s, u"退良品出库"_s, u"退废品出库"_s, u"配送送货出库"_s,
        u"安装使用出库"_s, u"维修使用出库"_s };
    return types;
}

// Takes the buttons and the double click away from the template's own handlers and points them at
// query() and openRow(). The old connections must go first, or one click would run both.
// Connecting in the base constructor works because the virtual call is made only at the click,
// when the derived window is complete.
StockReportWindow::StockReportWindow(ReportDeclaration declaration, QWidget *owner)
    : ReportWindow(std::move(declaration), owner)
{
    // This button may be absent, and then there is nothing to rewire. layPanel uses it without a
    // check, so only windows with a condition panel may call that.
    if (QToolButton *run = SpeedButton3) {
        disconnect(run, &QToolButton::clicked, this, nullptr);
        connect(run, &QToolButton::clicked, this, [this] { query(); });
    }
    disconnect(SpeedButton1, &QToolButton::clicked, this, nullptr);
    disconnect(ListView1, &ListView::cellDoubleClicked, this, nullptr);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { openRow(); });
    connect(ListView1, &ListView::cellDoubleClicked, this, [this] { openRow(); });
}

QString StockReportWindow::day(const DateBox *box)
{
    return dateText(box->date());
}

// Drill-down lists keep the template's behaviour on show, as their opener has already set the
// conditions. Menu reports bypass it and call conditionsShown() instead, once per window; hiding
// and showing again keeps what the user entered. The call waits for the show because in the
// constructor it would not reach the derived class's version.
void StockReportWindow::showEvent(QShowEvent *event)
{
    if (declaration().kind != ReportKind::Menu) {
        ReportWindow::showEvent(event);
        return;
    }
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Set before the call, so that another show event arriving while the first report runs does
    // not start it again.
    m_shown = true;
    conditionsShown();
}

// Looks the panel up by object name. The condition controls take it as their parent, so renaming
// it would leave them without one.
QWidget *StockReportWindow::panel() const
{
    return findChild<QWidget *>(u"Panel1"_s);
}

QCheckBox *StockReportWindow::check(const QString &name, const QString &caption, bool ticked)
{
    auto *box = new QCheckBox(caption, panel());
    box->setObjectName(name);
    // The caption's colon is dropped from the accessible name: 仓库： becomes 仓库.
    box->setAccessibleName(QString(caption).remove(u'：'));
    box->setChecked(ticked);
    return box;
}

DateBox *StockReportWindow::date(const QString &name, const QString &accessibleName)
{
    auto *box = new DateBox(panel());
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    return box;
}

QLineEdit *StockReportWindow::edit(const QString &name, const QString &accessibleName)
{
    auto *box = new QLineEdit(panel());
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setMaxLength(50);
    return box;
}

PickBox *StockReportWindow::pick(
    const QString &name, const QString &accessibleName, const QString &table, const QString &key, const QString &where)
{
    auto *box = new PickBox(panel(), table, key, where);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setMaxVisibleItems(20);
    return box;
}

// Makes one radio button per item inside a group, where ticking one releases the others. The
// items' order is their value, because chosen() returns the index. The list must not be empty,
// since the first button is ticked without a check.
QGroupBox *StockReportWindow::choices(const QString &name, const QString &caption, const QStringList &items)
{
    auto *group = new QGroupBox(caption, panel());
    group->setObjectName(name);
    group->setAccessibleName(caption);
    auto *row = new QHBoxLayout(group);
    for (const QString &item : items) {
        auto *choice = new QRadioButton(item, group);
        choice->setAccessibleName(item);
        row->addWidget(choice);
    }
    group->findChildren<QRadioButton *>().constFirst()->setChecked(true);
    return group;
}

void StockReportWindow::addDateRanges()
{
    CheckBox1 = check(u"CheckBox1"_s, u"制单日期："_s, true);
    DateTimePicker1 = date(u"DateTimePicker1"_s, u"制单开始日期"_s);
    DateTimePicker2 = date(u"DateTimePicker2"_s, u"制单结束日期"_s);
    CheckBox2 = check(u"CheckBox2"_s, u"审核日期："_s);
    DateTimePicker3 = date(u"DateTimePicker3"_s, u"审核开始日期"_s);
    DateTimePicker4 = date(u"DateTimePicker4"_s, u"审核结束日期"_s);
}

// Call addDateRanges first, as the rows take the controls it made, and call this once per window,
// since each call creates two new 至 labels on the panel.
QList<QList<QWidget *>> StockReportWindow::dateRangeRows()
{
    return { { CheckBox1 }, { DateTimePicker1, new QLabel(u"至"_s, panel()), DateTimePicker2 }, { CheckBox2 },
        { DateTimePicker3, new QLabel(u"至"_s, panel()), DateTimePicker4 } };
}

// Needs all four pickers, so it is only for windows that called addDateRanges. The audit range is
// filled too, although its box starts unticked, so ticking it gives a sensible range at once.
void StockReportWindow::showThisMonth()
{
    for (DateBox *box : { DateTimePicker1, DateTimePicker3 })
        box->setDate(firstOfMonth());
    for (DateBox *box : { DateTimePicker2, DateTimePicker4 })
        box->setDate(QDate::currentDate());
}

// Counts the buttons in the order choices() created them and returns the index of the ticked one.
int StockReportWindow::chosen(const QGroupBox *group)
{
    const QList<QRadioButton *> items = group->findChildren<QRadioButton *>();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->isChecked())
            return i;
    }
    return 0;
}

int StockReportWindow::pickedKey(const QCheckBox *check, const QComboBox *box)
{
    // An index of -1, when nothing is selected, also gives 0, so callers can test the result
    // directly.
    return check->isChecked() && box->currentIndex() > 0 ? box->currentData().toInt() : 0;
}

void StockReportWindow::layPanel(const QList<QList<QWidget *>> &rows)
{
    QWidget *conditions = panel();
    // A widget can hold only one layout, so the old one has to go before the new grid is set.
    // Deleting a layout does not delete the widgets it arranged.
    delete conditions->layout();
    auto *grid = new QGridLayout(conditions);
    grid->setVerticalSpacing(3);
    QWidget *previous = nullptr;
    int row = 0;
    for (const QList<QWidget *> &widgets : rows) {
        // The grid has three columns. A lone widget spans all of them, the second of a pair spans
        // two, and a date range with its 至 label fills one each, so the right edges line up.
        if (widgets.size() == 1) {
            grid->addWidget(widgets.constFirst(), row, 0, 1, 3);
        } else if (widgets.size() == 2) {
            grid->addWidget(widgets.at(0), row, 0);
            grid->addWidget(widgets.at(1), row, 1, 1, 2);
        } else {
            for (int i = 0; i < widgets.size(); ++i)
                grid->addWidget(widgets.at(i), row, i);
        }
        for (QWidget *widget : widgets) {
            // Widgets that take no focus, such as the 至 labels, are left out of the chain, so Tab
            // goes from the start date straight to the end date.
            if (widget->focusPolicy() == Qt::NoFocus)
                continue;
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
        ++row;
    }
    grid->addWidget(SpeedButton3, row++, 0, 1, 3, Qt::AlignLeft);
    if (previous)
        setTabOrder(previous, SpeedButton3);
    // The empty row below the button takes up the spare height, which keeps the controls together
    // at the top.
    grid->setRowStretch(row, 1);
}

int StockReportWindow::selectedRow() const
{
    return ListView1->currentIndex().isValid() ? ListView1->currentIndex().row() : -1;
}

// Creates the list by its registered name, fills in the conditions and shows it modally. The form
// is deleted on return from execModal, so nothing may keep a pointer to it. If no form was made,
// or it is no ReportWindow, nothing opens.
void StockReportWindow::openDrillDown(const QString &className, int report, const QString &where, const QString &where2,
    const QString &textA, const QString &textB, std::optional<std::pair<int, int>> options)
{
    std::unique_ptr<QWidget> form(FormRegistry::makeFormOrSay(className, this));
    auto *list = qobject_cast<ReportWindow *>(form.get());
    if (!list)
        return;
    // Replaces the number from the form's declaration; TForm_RE_ST_InOutDetail2 declares 0 and
    // depends on getting 6, 8 or 9 here. All these fields must be set before execModal, which
    // shows the window.
    list->ReportNumber = report;
    list->WhereText = where;
    list->WhereText2 = where2;
    list->TextA = textA;
    list->TextB = textB;
    list->ReportOptions = options;
    list->execModal();
}

void openStockBill(QWidget *owner, const QString &referBillType, const QString &referBillId)
{
    const QString editor = editorOf(referBillType);
    // A line without a bill id or with a kind editorOf does not know is passed over silently.
    if (referBillId.isEmpty() || editor.isEmpty())
        return;
    FormRegistry::execForm(editor, owner, { .billId = referBillId.toInt(), .viewOnly = 1 });
}

TForm_RE_ST_InOutDetail2::TForm_RE_ST_InOutDetail2(QWidget *owner)
    : StockReportWindow(drillDeclaration(u"TForm_RE_ST_InOutDetail2"_s, u"明细"_s, u"出入库明细表"_s,
                            { u"by_referbilltype"_s, u"by_referbillid"_s, u"by_inoutflag"_s }, QString(), 0),
        owner)
{
    SpeedButton1->setText(u"单据"_s);
    SpeedButton1->setAccessibleName(u"单据"_s);
    SpeedButton1->setVisible(true);
    // Only the exact text 入库 in the hidden direction key gives green; any other value gives
    // purple. Rows without a bill kind stay uncoloured.
    ListView1->sorter()->setCellColour([this](int sourceRow, int column) -> QVariant {
        const DataSetModel *rows = ListView1->rows();
        if (column != 2 || rows->value(sourceRow, hiddenField(u"by_referbilltype"_s)).toString().isEmpty())
            return {};
        return rows->value(sourceRow, hiddenField(u"by_inoutflag"_s)).toString() == u"入库"_s ? stockInColour
                                                                                              : stockOutColour;
    });
}

void TForm_RE_ST_InOutDetail2::openRow()
{
    const int row = selectedRow();
    openStockBill(this, rowValue(row, u"by_referbilltype"_s), rowValue(row, u"by_referbillid"_s));
}

// The names registered here must equal the ones openDrillDown is called with, or the lists behind
// the summaries cannot be created. The grids' default columns are added before any of the windows
// can be made.
void registerStockReportForms()
{
    registerStockReportGrids();
    // The mode reaches the constructor through the factory: 0 makes the stock-in window and 1 the
    // stock-out window from the same class.
    FormRegistry::addModeForm(u"TForm_RE_ST_InOutTotal1"_s,
        [](QWidget *owner, int mode) { return new TForm_RE_ST_InOutTotal1(mode, owner); });
    FormRegistry::addModeForm(u"TForm_RE_ST_InOutDetail1"_s,
        [](QWidget *owner, int mode) { return new TForm_RE_ST_InOutDetail1(mode, owner); });
    FormRegistry::addFormOnce<TForm_RE_ST_InOutDetail2>(u"TForm_RE_ST_InOutDetail2"_s);
    FormRegistry::addFormOnce<TForm_RE_ST_Stock_Total1>(u"TForm_RE_ST_Stock_Total1"_s);
    FormRegistry::addFormOnce<TForm_RE_ST_Draw_Total1>(u"TForm_RE_ST_Draw_Total1"_s);
    FormRegistry::addFormOnce<TForm_RE_ST_Draw_Detail1>(u"TForm_RE_ST_Draw_Detail1"_s);
    FormRegistry::addFormOnce<TForm_RE_ST_Checkaccount1>(u"TForm_RE_ST_Checkaccount1"_s);
}
