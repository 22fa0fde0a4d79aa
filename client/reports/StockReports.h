#pragma once

#include "templates/ReportWindow.h"

class DateBox;
class LookupCombo;
class LookupComboBox;
class QLineEdit;
class PickBox;

// The stock reports on the movement ledger: report windows whose condition panels are their own (two date ranges,
// typed texts, movement types, the stock property), with the 查询, the first load and the 明细 or 单据 they describe.
class StockReportWindow : public ReportWindow
{
    Q_OBJECT

public:
    StockReportWindow(ReportDeclaration declaration, QWidget *owner);

    // The panel's second check box and its date range (审核日期 in the windows of two ranges); CheckBox1 with
    // DateTimePicker1 and 2 are the template's.
    QCheckBox *CheckBox2 = nullptr;
    DateBox *DateTimePicker3 = nullptr;
    DateBox *DateTimePicker4 = nullptr;

    // The date range of a check box: " and convert(nvarchar,a.<column>,23)>='…' and …<='…'" (or another form).
    static QString day(const DateBox *box);

protected:
    void showEvent(QShowEvent *event) override;
    // The first show of a menu report: its default conditions, and its first run if it has one.
    virtual void conditionsShown() { }
    // 查询.
    virtual void query() { }
    // 明细 or 单据 of the selected row, or a double click on it.
    virtual void openRow() { }

    // Condition controls, each named and with its accessible name.
    QCheckBox *check(const QString &name, const QString &caption, bool ticked = false);
    DateBox *date(const QString &name, const QString &accessibleName);
    QLineEdit *edit(const QString &name, const QString &accessibleName);
    PickBox *pick(const QString &name, const QString &accessibleName, const QString &table, const QString &key,
        const QString &where = QStringLiteral("useflag=0"));
    QGroupBox *choices(const QString &name, const QString &caption, const QStringList &items);
    // The ranges 制单日期 (CheckBox1, ticked) and 审核日期 (CheckBox2), and their four rows of the panel.
    void addDateRanges();
    QList<QList<QWidget *>> dateRangeRows();
    // Both ranges from the first day of this month to today.
    void showThisMonth();
    static int chosen(const QGroupBox *group);
    // A combo's key when its check box is ticked and an entry other than the empty first one is chosen; 0 otherwise.
    static int pickedKey(const QCheckBox *check, const QComboBox *box);
    // Lays the panel out: one row per list of widgets (a widget alone spans the row), 查询 last, in tab order.
    void layPanel(const QList<QList<QWidget *>> &rows);
    QWidget *panel() const;
    // The selected view row, -1 without one.
    int selectedRow() const;
    // Opens the drill-down list of `className` with the report number, conditions and options given.
    void openDrillDown(const QString &className, int report, const QString &where, const QString &where2 = {},
        const QString &textA = {}, const QString &textB = {}, std::optional<std::pair<int, int>> options = {});

private:
    bool m_shown = false;
};

// 明细 (出入库明细表): the ledger lines an opener names by ReportNumber (6 in, 8 out, 9 both) and WhereText, the
// direction cell green for a line in and purple for a line out, 单据 showing a line's stock bill read-only.
class TForm_RE_ST_InOutDetail2 : public StockReportWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportNumber MEMBER ReportNumber)
    Q_PROPERTY(QString WhereText MEMBER WhereText)

public:
    explicit TForm_RE_ST_InOutDetail2(QWidget *owner);

    Q_INVOKABLE void showModally() { execModal(); }

protected:
    void openRow() override;
};

// The conditions of the stock-in and stock-out summaries and detail lists: the same panel, the summary sending the
// goods conditions in WhereText and the movement conditions in WhereText2, the detail list everything in WhereText.
class InOutReport : public StockReportWindow
{
    Q_OBJECT

public:
    InOutReport(bool summary, int mode, QWidget *owner);

    const int InOutMode;
    QCheckBox *CheckBox4;
    QLineEdit *Edit2;
    QCheckBox *CheckBox3;
    QLineEdit *Edit1;
    QCheckBox *CheckBox5;
    PickBox *BoxDepartment;
    QCheckBox *CheckBox6;
    PickBox *BoxSalesman;
    QCheckBox *CheckBox9;
    PickBox *BoxOp;
    QCheckBox *CheckBox10;
    PickBox *BoxEmp;
    QCheckBox *CheckBox8;
    PickBox *BoxStore;
    QCheckBox *CheckBox7;
    QComboBox *BoxBillType;
    QGroupBox *ProductKind;

protected:
    void conditionsShown() override;
    void query() override;
    void openRow() override;

private:
    static ReportDeclaration declarationOf(bool summary, int mode);
    // The summary reads its layout again at every run, so that a layout saved meanwhile shows.
    void run();
    const bool m_summary;
};

// 入库汇总表 (mode 0) and 出库汇总表 (mode 1): quantity and amount per goods item, 明细 listing its lines.
class TForm_RE_ST_InOutTotal1 : public InOutReport
{
    Q_OBJECT

public:
    TForm_RE_ST_InOutTotal1(int mode, QWidget *owner) : InOutReport(true, mode, owner) { }
};

// 入库明细表 (mode 0) and 出库明细表 (mode 1): the ledger lines, 单据 showing a line's stock bill.
class TForm_RE_ST_InOutDetail1 : public InOutReport
{
    Q_OBJECT

public:
    TForm_RE_ST_InOutDetail1(int mode, QWidget *owner) : InOutReport(false, mode, owner) { }
};

// 库存汇总表: per goods item its opening, receipts, issues and closing over the period, of good or waste stock, by
// bill or audit date; the first load waits for 查询.
class TForm_RE_ST_Stock_Total1 : public StockReportWindow
{
    Q_OBJECT

public:
    explicit TForm_RE_ST_Stock_Total1(QWidget *owner);

    QCheckBox *CheckBox4;
    QLineEdit *Edit2;
    QCheckBox *CheckBox6;
    PickBox *BoxBrand;
    QCheckBox *CheckBox5;
    PickBox *BoxStore;
    ListView *CheckListBox1;
    QCheckBox *CheckBox3;
    ListView *CheckListBox2;
    QGroupBox *RadioGroup2;
    QGroupBox *RadioGroup1;
    QString BillTypeList; // the movement types of the last 查询

protected:
    void conditionsShown() override;
    void query() override;
    void openRow() override;

private:
    // Good stock in a store counts the rows without one too (revaluations).
    QString storeCondition() const;
    ListView *typeList(const QString &name, const QString &accessibleName, const QStringList &types);
};

// 领用汇总表: the draws of one technician good store and one waste store per goods item; nothing is asked before
// 查询, and a double click lists the goods item's rows (领用明细表).
class TForm_RE_ST_Draw_Total1 : public StockReportWindow
{
    Q_OBJECT

public:
    explicit TForm_RE_ST_Draw_Total1(QWidget *owner);

    QCheckBox *CheckBox4;
    QLineEdit *Edit2;
    QCheckBox *CheckBox5;
    PickBox *BoxDepartment;
    QCheckBox *CheckBox3;
    PickBox *BoxStore1;
    QCheckBox *CheckBox8;
    PickBox *BoxStore2;

protected:
    void conditionsShown() override;
    void query() override;
    // A double click only: the goods item's draw rows of the last 查询's stores and conditions.
    void openRow() override;
};

// 产品对帐表: the goods account with one manufacturer, who must be picked in the type-ahead box first.
class TForm_RE_ST_Checkaccount1 : public StockReportWindow
{
    Q_OBJECT

public:
    explicit TForm_RE_ST_Checkaccount1(QWidget *owner);

    QCheckBox *CheckBox4;
    LookupCombo *Company;
    LookupComboBox *BoxCompany;
    QCheckBox *CheckBox5;
    PickBox *BoxDepartment;
    QCheckBox *CheckBox3;
    QLineEdit *Edit2;

protected:
    void conditionsShown() override;
    void query() override;
};

// 领用明细表: the draw rows of one goods item; the second cell purple for waste, green for good goods; no totals.
class TForm_RE_ST_Draw_Detail1 : public StockReportWindow
{
    Q_OBJECT

public:
    explicit TForm_RE_ST_Draw_Detail1(QWidget *owner);
};

// The stock bill of a ledger line (by_referbilltype "1" to "12"), shown read-only; any other kind opens nothing.
void openStockBill(QWidget *owner, const QString &referBillType, const QString &referBillId);

// The stock-in and stock-out movement types by the names the ledger stores.
const QStringList &stockInTypes();
const QStringList &stockOutTypes();

// The stock reports' windows, joined to the form registry, and their grids' default layouts.
void registerStockReportForms();
