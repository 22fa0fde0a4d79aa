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

// Where a report window is opened from: the 统计 menu (an MDI child with its tab), a report's row (a modal drill-down
// list), a reminder of the navigation page (a modal list).
enum class ReportKind { Menu, DrillDown, Reminder };

// The period controls of the condition panel: none, two days (sent as sA and sB "yyyy-mm-dd"), or two months of the
// year boxes (sent as month keys: the first month and the month after the last, "20118").
enum class ReportPeriod { None, Days, Months };

// A condition of the panel: a check box, a drop-down list of a table's rows (read at its first drop-down), and the
// fragment its chosen entry adds ("%1": the entry's key) to the where (element 4) or where2 (element 5) of a run.
// Other kinds: two dates (box and box2, from the first day of the month to today; "%1" and "%2" the dates
// "yyyy-mm-dd"), a typed text (box, "%1" the text as QuoteSql writes it, wherever it stands) or fixed entries after
// a blank first one ("%1" the chosen entry's value).
struct ReportFilter
{
    enum class Kind { Rows, Dates, Text, Entries };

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
// 业务员 (CheckBox6, BoxSalesman): " and a.salesmanid=<id>".
ReportFilter salesman();
ReportFilter dates(const QString &checkBox, const QString &caption, const QString &from, const QString &to,
    const QString &fragment, bool checked = false);
ReportFilter text(const QString &checkBox, const QString &caption, const QString &edit, const QString &fragment);
ReportFilter entries(const QString &checkBox, const QString &caption, const QString &box,
    const QList<std::pair<QString, int>> &entries, const QString &fragment);
}

// The recurring fragment of a date range of two pickers on a column of the alias a (billdate, empdate):
// " and convert(nvarchar,a.<column>,23)>='<from>' and convert(nvarchar,a.<column>,23)<='<to>'".
QString reportDateRange(const QString &column, const QDate &from, const QDate &to);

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
    // layout of gridName followed by the chosen index and sends report + index.
    QStringList statisticTypes = {};
    QString statisticCaption = {};
    QList<ReportFilter> filters = {};
    // The direction state before the first click: 1 sorts texts Z to A and numbers from the smallest first, 0 the
    // other way.
    int sortDirection = 1;
    QString conditionDialog = {}; // 更多条件...: the advanced query locked on closed bills; empty: none
    QString drillDown = {}; // the list 明细 opens (a ReportWindow's class); empty: 明细 is hidden
    std::optional<BillKind> bill = {}; // the viewer 单据 opens with the row's key
    // The condition 明细 hands over for a row's key; none: the period rule of a day or month report.
    std::function<QString(const ReportWindow &window, const QString &key)> drillCondition = {};
    ListSortProxy::CellColour cellColour = {};
    // A cell colour by the row's values (a source row of the list); an invalid colour: the template's.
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
    ListView *ListView1;
    PanelStatusBar *StatusBar1;

    // The hand-over of an opener, and what a run sends.
    QString WhereText;
    QString WhereText2;
    QString TextA;
    QString TextB;
    int CurrentRow = 0;
    int SortColumn = 0;
    int SortDirection = 1;
    bool SortAsText = false;
    QString FieldList;
    ColumnLayout ColumnSlots; // the operator's layout, at most 150 columns

    // The index of the statistic time point (0 开单日期, 1 审核日期); 0 without one.
    int timePointIndex() const;
    int timePoint2Index() const;
    // The grid name of the layout a run reads (with statistic types: followed by the chosen index).
    QString currentGridName() const;
    // The value of a hidden key of a view row, or of a row of the list's rows: "" on the totals row.
    QString hiddenValue(int viewRow, const QString &key) const;
    QString hiddenSourceValue(int sourceRow, const QString &key) const;
    // A filter's check box and its drop-down list.
    QCheckBox *filterBox(const QString &name) const;
    QComboBox *filterChoices(const QString &name) const;

    void LoadColumns();
    void RunReport();
    // 查询: the panel's period and filters, checked, then a run.
    void SpeedButton3Click();
    // 更多条件...: the advanced query locked on closed bills; its text replaces WhereText and runs.
    void SpeedButton4Click();
    // 明细 (the drill-down of the selected row) or 单据 (the selected row's bill).
    void SpeedButton1Click();
    void SpeedButton2Click();
    void ListView1ColumnClick(int column);
    // Shows the window modally and returns when it closes (drill-down and reminder lists).
    void execModal();
    // The key of a view row (its first hidden key): "" on the totals row.
    QString rowKey(int viewRow) const;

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
    static QString periodDrillCondition(const ReportWindow &window, const QString &key);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPanel();
    void setDefaultPeriod();
    // The period texts of the panel; false (with the refusal shown) when the period is refused.
    bool readPeriod();
    QString filterCondition(int element) const;
    void fill(const DataSet &rows);
    void showCounts();
    void selectRow(int viewRow);

    ReportDeclaration m_declaration;
    QEventLoop *m_modalLoop = nullptr;
    bool m_started = false;
};
