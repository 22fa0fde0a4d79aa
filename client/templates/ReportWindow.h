#pragma once

#include "core/BillKind.h"
#include "core/ColumnLayout.h"
#include "kit/ListSortProxy.h"

#include "DataSet.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class DateBox;
class ListCellPainter;
class ListView;
class PanelStatusBar;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;
class QToolButton;
class ReportWindow;
struct ReportRequest;

// Where a report window is opened from: the 统计 menu (an MDI child with its tab), a report's row (a modal drill-down
// list), a reminder of the navigation page (a modal list).
enum class ReportKind { Menu, DrillDown, Reminder };

// The period controls of the condition panel: none, two days (sent as sA and sB "yyyy-mm-dd"), or two months of the
// year boxes (sent as month keys: the first month and the month after the last, "20118").
enum class ReportPeriod { None, Days, Months };

// A condition of the panel: a check box, a drop-down list of a table's rows beside it (read at its first drop-down),
// and the fragment its chosen entry adds ("%1": the entry's key) to the where (element 4) or where2 (element 5) of a
// run. Other kinds: two dates under the check box (box and box2, from the first day of the month to today; "%1" and
// "%2" the dates "yyyy-mm-dd"), a typed text beside it (box, "%1" the text as QuoteSql writes it, wherever it
// stands), fixed entries after a blank first one beside it ("%1" the chosen entry's value), or a flag: the check box
// alone, its fragment as it stands (flags that follow each other share a row, three to a row).
struct ReportFilter
{
    enum class Kind { Rows, Dates, Text, Entries, Flag };

    QString checkBox;
    QString caption;
    QString box;
    QString table;
    QString key;
    QString where = QStringLiteral("useflag=0");
    QString fragment = {};
    int element = 4;
    Kind kind = Kind::Rows;
    QString box2 = {};
    QList<std::pair<QString, int>> entries = {};
    bool checked = false; // ticked at creation
};

namespace ReportFilters {
// 业务部门 (CheckBox5, BoxDepartment): " and a.departmentid=<id>".
ReportFilter department();
// 业务员 (CheckBox6, BoxSalesman): the fragment of the report's alias, " and a.salesmanid=<id>" unless told.
ReportFilter salesman(const QString &fragment = QStringLiteral(" and a.salesmanid=%1"));
ReportFilter dates(const QString &checkBox, const QString &caption, const QString &from, const QString &to,
    const QString &fragment, bool checked = false);
ReportFilter text(const QString &checkBox, const QString &caption, const QString &edit, const QString &fragment);
ReportFilter entries(const QString &checkBox, const QString &caption, const QString &box,
    const QList<std::pair<QString, int>> &entries, const QString &fragment);
ReportFilter flag(const QString &checkBox, const QString &caption, const QString &fragment);
}

// The recurring fragment of a date range of two pickers on a column of the alias a (billdate, empdate):
// " and convert(nvarchar,a.<column>,23)>='<from>' and convert(nvarchar,a.<column>,23)<='<to>'"; as the fragment of a
// ReportFilters::dates condition, with "%1" and "%2" for the dates.
QString reportDateRange(const QString &column, const QDate &from, const QDate &to);
QString reportDateRangeFragment(const QString &column);

// What a window adds where its panel, opening, request or 导出 are not the template's: each hook left empty keeps
// the template's own behaviour.
struct ReportHooks
{
    // Its own condition controls, put on the panel after the period and filters, before 查询.
    std::function<void(ReportWindow &window, QWidget *panel, QGridLayout *grid, int &row)> conditions = {};
    // A widget at the right of the list (a chart), sharing the list's place.
    std::function<QWidget *(ReportWindow &window)> besideList = {};
    // Opening: the panel's defaults and the first WhereText; false: nothing runs before the first 查询.
    std::function<bool(ReportWindow &window)> opening = {};
    // 查询: WhereText (and the texts) from the panel; false (with the refusal shown): nothing is sent.
    std::function<bool(ReportWindow &window)> query = {};
    // Before a report request is sent: the window's layout for the request (GridName, LoadColumns) and the request's
    // report number and options.
    std::function<void(ReportWindow &window, ReportRequest &request)> request = {};
    // After a run, with the rows as they came (an empty set after a failed request).
    std::function<void(ReportWindow &window, const DataSet &rows)> received = {};
    // SpeedButton2 in place of 导出: its caption and what it does.
    QString saveCaption = {};
    std::function<void(ReportWindow &window)> save = {};
};

// A report window as a declaration: everything its instances differ in.
struct ReportDeclaration
{
    QString className; // TForm_RE_RP_Day; the object name is the class name without its T
    QString caption;
    ReportKind kind = ReportKind::Menu;
    QString browseRight = {}; // of its menu item (the menu tests it) or of its reminder link
    // What a run reads: report `report` of group `group` through RE_AllReport, or (group < 0) the rows of `view` (with
    // the alias a) under `order` through the generic query, WhereText as its where.
    int group = -1;
    int report = 0;
    QString view = {};
    QString order = {};
    QString gridName = {};
    // Fields each row carries after its columns (the drill-downs' keys), and the text they hold on the totals row;
    // no marker: no totals row.
    QStringList hiddenKeys = {};
    std::optional<QString> totalsMarker = QString();
    ReportPeriod period = ReportPeriod::None;
    // The caption of the statistic time point (开单日期 / 审核日期, sent as nA); empty: the window has none.
    QString timePoint = {};
    // The caption of a second time point (RadioGroup2, sent as nB); empty: none.
    QString timePoint2 = {};
    // The statistic types of RadioGroup1 (captioned statisticCaption) in place of a time point: each run reads the
    // layout of gridName followed by the chosen index and sends report + index, and the index as nA unless
    // statisticTypeSent is false (nA 0: the type travels in the report number alone).
    QStringList statisticTypes = {};
    QString statisticCaption = QStringLiteral("统计类型");
    bool statisticTypeSent = true;
    QList<ReportFilter> filters = {};
    // The fixed beginning of every where the panel makes (a window of one bill type: " and a.billtype=1").
    QString leadingWhere = {};
    // The direction state before the first click: 1 sorts texts Z to A and numbers from the smallest first, 0 the
    // other way.
    int sortDirection = 1;
    QString conditionDialog = {}; // 更多条件...: the advanced query locked on closed bills; empty: none
    QString drillDown = {}; // the list 明细 opens (a ReportWindow's class); empty: 明细 is hidden
    std::optional<BillKind> bill = {}; // the viewer 单据 opens with the row's key
    // The condition 明细 hands over for a row's key (empty: the row opens nothing); none: the period rule of a day or
    // month report.
    std::function<QString(const ReportWindow &window, const QString &key)> drillCondition = {};
    ListSortProxy::CellColour cellColour = {};
    // A reminder list: its caption and WhereText by its mode, set before its run when it is shown.
    std::function<void(ReportWindow &window)> prepare = {};
    // What 单据 (and a double click) opens for a row, where it is not the viewer of `bill` with the row's key.
    std::function<void(ReportWindow &window, int viewRow)> openRow = {};
    // The button at the left of the bar that acts on the selected row (提醒处理); no caption: none.
    QString rowActionCaption = {};
    std::function<void(ReportWindow &window, int viewRow)> rowAction = {};
    // A condition panel of the window's own, where the period and filters above do not make it: `buildPanel` puts its
    // controls into the panel's grid from `row` on (before the filters, the time point and 查询); `readPanel` makes
    // WhereText (and TextA, TextB) from them for the first run and for each 查询, false to send nothing.
    std::function<void(ReportWindow &window, QGridLayout *grid, int &row)> buildPanel = {};
    std::function<bool(ReportWindow &window)> readPanel = {};
    // Before each request: what a run changes besides its conditions (the columns and report of a statistic type).
    std::function<void(ReportWindow &window)> beforeRun = {};
    // The report number 明细 hands its list (ReportNumber); -1: the list's own.
    int drillReport = -1;
    // The list's own cell drawing (the view owns it); none: the template's.
    std::function<ListCellPainter *(const ReportWindow &window)> cellPainter = {};
    ReportHooks hooks = {};
    // A cell colour by the row's values (a source row of the list), kept on the selected row; an invalid colour: the
    // template's.
    std::function<QVariant(const ReportWindow &window, int sourceRow, int column)> rowColour = {};
    // The read-only form 单据 opens for a view row, and the bill id it shows; an empty class: nothing opens.
    std::function<std::pair<QString, int>(const ReportWindow &window, int viewRow)> billForm = {};
    // The list's popup menu: 刷新 (F5) and 表格列配置.
    bool columnMenu = false;

    QString objectName() const { return className.mid(1); }
};

// The report window: the condition panel (period, filters, time point, 更多条件..., 查询) at the left of a menu report,
// the buttons (明细 or 单据, 导出, 退出) over the list, the list in the operator's column layout with its totals row
// and the status bar (总记录, 当前行). A run sends one report request (or one query of a view) and fills the list: the
// columns' texts, the hidden keys, then the totals row (the right-aligned columns summed, "-" under the others). A
// click on a column title sorts every row, the totals row too, by that column.
class ReportWindow : public QWidget
{
    Q_OBJECT
    // The mode a reminder link of the navigation page sets (ReminderMode, LimitMode).
    Q_PROPERTY(int Mode MEMBER ReminderMode)

public:
    ReportWindow(ReportDeclaration declaration, QWidget *owner);

    const ReportDeclaration &declaration() const { return m_declaration; }

    // Period controls (present as the period kind says).
    QCheckBox *CheckBox1 = nullptr;
    DateBox *DateTimePicker1 = nullptr;
    DateBox *DateTimePicker2 = nullptr;
    QComboBox *ComboBox1 = nullptr; // start year
    QComboBox *ComboBox2 = nullptr; // start month
    QComboBox *ComboBox3 = nullptr; // end year
    QComboBox *ComboBox4 = nullptr; // end month
    QGroupBox *RadioGroup1 = nullptr; // the statistic time point, or the statistic type
    QGroupBox *RadioGroup2 = nullptr; // the second time point
    QToolButton *SpeedButton4 = nullptr; // 更多条件...
    QToolButton *SpeedButton3 = nullptr; // 查询
    QToolButton *SpeedButton1; // 明细, or 单据 of a drill-down list
    QToolButton *SpeedButton2; // 导出
    QToolButton *SpBtClose; // 退出
    QToolButton *RowActionButton = nullptr; // SpeedButton3 of a reminder list, as its declaration names it
    ListView *ListView1;
    PanelStatusBar *StatusBar1;

    // The hand-over of an opener, and what a run sends.
    QString WhereText;
    QString WhereText2;
    QString TextA;
    QString TextB;
    // The report a run asks for (the declaration's unless an opener chooses another) and its two whole numbers (the
    // time point and 0 unless the window sends others).
    int ReportNumber = 0;
    std::optional<std::pair<int, int>> ReportOptions;
    int CurrentRow = 0;
    int SortColumn = 0;
    int SortDirection = 1;
    bool SortAsText = false;
    QString FieldList;
    QString GridName; // the layout LoadColumns reads: the declaration's, or the one a hook chose for the next run
    ColumnLayout ColumnSlots; // the operator's layout, at most 150 columns
    int ReminderMode = 0;

    // The index chosen in RadioGroup1 (the statistic time point, 0 开单日期 and 1 审核日期, or the statistic type);
    // 0 without one.
    int timePointIndex() const;
    int timePoint2Index() const;
    // The grid name of the layout a run reads (with statistic types: followed by the chosen index).
    QString currentGridName() const;
    // The value of a hidden key of a row of the list's rows: "" outside the list.
    QString hiddenSourceValue(int sourceRow, const QString &key) const;
    // The fragments of the ticked conditions of a where element (4 or 5) as the panel stands now (without the
    // declaration's leadingWhere).
    QString filterCondition(int element) const;
    // A filter's check box and its drop-down list.
    QCheckBox *filterBox(const QString &name) const;
    QComboBox *filterChoices(const QString &name) const;

    void LoadColumns();
    virtual void RunReport();
    // 查询: the panel's period and filters, checked, then a run.
    virtual void SpeedButton3Click();
    // 更多条件...: the advanced query locked on closed bills; its text replaces WhereText and runs.
    void SpeedButton4Click();
    // 明细 (the drill-down of the selected row) or 单据 (the selected row's bill).
    virtual void SpeedButton1Click();
    void SpeedButton2Click();
    void ListView1ColumnClick(int column);
    // Shows the window modally and returns when it closes (drill-down and reminder lists).
    Q_INVOKABLE void execModal();
    // The key of a view row (its first hidden key): "" on the totals row.
    QString rowKey(int viewRow) const;
    // A hidden key's text of a view row; "" on the totals row or outside the list.
    QString rowValue(int viewRow, const QString &key) const;
    // The selected view row; -1 without one.
    int selectedRow() const;
    // The field of a hidden key in the list's rows, apart from a column that shows the same field.
    static QString hiddenField(const QString &key);
    // Takes a view row out of the list, as it is, without asking the server (the status bar keeps its count).
    void removeRow(int viewRow);

    // How the windows reach the forms they open by class name (drill-down lists, advanced queries) and the bill
    // viewers: the form registry, which the area that registers the windows installs.
    struct Forms
    {
        std::function<QWidget *(const QString &className, QWidget *owner)> make;
        std::function<void(BillKind kind, int billId, QWidget *owner)> openBill;
        std::function<void(const QString &className, int billId, QWidget *owner)> viewBill = {};
    };
    static void setForms(Forms forms);

    // The condition of a day or month report's row for its drill-down list: closed bills of that day, or of that
    // month from its first day up to the first day of the next, on the bill or audit date as the time point stands.
    // `counted` leads it: the closed bills of the service reports; the money reports' rows are all audited.
    static QString periodDrillCondition(
        const ReportWindow &window, const QString &key, const QString &counted = QStringLiteral(" a.billstate=3"));

protected:
    void showEvent(QShowEvent *event) override;
    // The first showing: a menu report's default period, its where emptied, and a run.
    virtual void openReport();
    // Another report of the group and its layout, for windows that choose their report (the columns are read again).
    void setReport(int report, const QString &gridName);

    // The panel's place for conditions a window builds itself, after the filters and before the time point.
    QGridLayout *ConditionArea = nullptr;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPanel();
    void setDefaultPeriod();
    // The period texts of the panel; false (with the refusal shown) when the period is refused.
    bool readPeriod();
    void fill(const DataSet &rows);
    void showCounts();
    void selectRow(int viewRow);

    ReportDeclaration m_declaration;
    QEventLoop *m_modalLoop = nullptr;
    bool m_started = false;
};
