#pragma once

#include "templates/PagedCategory.h"

#include "WireRequests.h"

#include <QColor>

#include <functional>
#include <optional>

class ConditionDialog;
class QLabel;
class QTextEdit;
class QVBoxLayout;
class QWidget;

// A flag of a bill list: the legend's caption and colour, and when a row carries it (read from the row's fields,
// whatever columns the operator shows). Flag n colours the row's cell in column n + 1.
struct BillFlag
{
    QString caption;
    QColor colour;
    std::function<bool(const DataSetModel &rows, int sourceRow)> holds;
    QColor otherwise = {}; // the cell's colour when the flag does not hold (a cell coloured by kind); none: its own
};

// A detail tab of a bill list: a list of the selected bill's lines in the operator's layout, a text the list writes
// from the selected row (tabHtml), or rows the list makes from the selected row (tabRows) under fixed columns.
struct BillTab
{
    enum class Kind { Lines, Text, Rows };

    QString caption;
    QString objectName; // of the tab's list or text box
    Kind kind = Kind::Lines;
    QString gridName {}; // Lines: the layout's grid, its view, its own key and the order of its lines
    QString view {};
    QString lineKey {};
    // Lines: the field that names their bill (empty: the list's key) and what else picks them, e.g. "billtype=2 and ".
    QString ownerField {};
    QString ownerCondition {};
    // Rows, and Lines without a layout (no grid name, every field of the view): the fixed columns.
    QList<ListColumn> columns {};

    QString owner(const QString &keyField) const { return ownerField.isEmpty() ? keyField : ownerField; }
};

// A column an operator does not see while a restriction of module 其它 applies to him, wherever his layout puts it.
struct RestrictedColumn
{
    QString restriction; // e.g. 2401702 查看安装明细毛利
    QString column;
};

// The criterion of the advanced query that the list locks to a value (the list's state).
struct LockedCriterion
{
    QString name; // the criterion's check box, e.g. "CheckBox4"
    int value = 0;
};

// Where the period box (业务期间) sits in the search bar: before every other box, or after 高级查询.
enum class PeriodPlace { First, AfterAdvancedQuery };

// What a bill list is: everything its instances differ in besides their actions and hooks.
struct BillListDeclaration
{
    QString objectName; // e.g. "Form_RP_Control"
    QString caption; // 维修调度
    QString view; // with alias a: "v_rp_repair a"
    QString keyField; // the bill's key, which names it in every request
    QString codeField = QStringLiteral("billcode"); // names a bill in failure lines
    QStringList hiddenFields {}; // fields every row carries besides its columns: what flags, tabs and actions read
    QString gridName {}; // of the main list's layout
    QString shownCondition {}; // when the window opens, e.g. "billstate=0"
    QString resetCondition {}; // 显示全部 chosen in the mode box of a list without periods, e.g. " a.billstate=0"
    QString stateSuffix {}; // after every quick search, e.g. " and a.billstate=0"
    QList<SearchMode> searchModes {}; // the last one is 显示全部
    // The period box: the periods in their order, the first chosen when the list opens, the last standing when none
    // is; the chosen one narrows every quick search and is what 显示全部 lists. None: the list has no period box.
    QList<SearchMode> periods {};
    PeriodPlace periodPlace = PeriodPlace::First;
    QList<BillFlag> flags {};
    QList<BillTab> tabs {};
    int shownTab = 0;
    std::optional<LockedCriterion> locked {};
    int logKind = 0; // of 操作日志
    QString printRight {}; // tested by 打印 before its menu shows
    QList<RestrictedColumn> restrictedColumns {};
    // Rows show their bill's state (fields billstate and printqty): red text and the pending picture while pending
    // (state 0), the printed picture once audited and printed.
    bool billStates = false;
    bool keyAscending = false; // pages in the order of the key, the oldest bill first
    QString pageOrder {}; // of a page; empty: by the key (newest first unless keyAscending)

    QString order() const
    {
        if (!pageOrder.isEmpty())
            return pageOrder;
        return keyField + (keyAscending ? QStringLiteral(" asc") : QStringLiteral(" desc"));
    }
};

// 今日业务, 本月业务 (by the month's condition), 处理中业务, 已结束业务 and 全部业务 (every bill), in this order.
QList<SearchMode> businessPeriods(
    const QString &everyBill, const QString &thisMonth = QStringLiteral("Month(billdate)=Month(getdate())"));
// Quick-search conditions, "%1" standing for the typed text: a name or its code, " (a.by_<name> like '%%1%' or
// a.by_<name>code like '%%1%')", and a line of the bill, " exists (select 1 from <lines> x left join <joined> where
// a.<key>=x.<key> and <test>)".
QString nameOrCodeSearch(const QString &name);
QString lineSearch(const QString &lines, const QString &key, const QString &joined, const QString &test);
// A declaration with a period box of these periods at this place.
BillListDeclaration withPeriods(
    BillListDeclaration declaration, QList<SearchMode> periods, PeriodPlace place = PeriodPlace::First);

// Where a declared action shows: a button of the column at the right, an item of the pop-up menu before 操作日志 or
// after it, or an item of the print menu.
enum class ActionPlace { Button, Item, ItemAfterLog, Print };
// What a declared action needs before its right is tested: nothing, rows in the list, or a selected row.
enum class ActionNeeds { Nothing, Rows, SelectedRow };

// An action of a bill list. As a batch: one server request per chosen bill (the ticked rows, else the selected row),
// then the failure list. The request of a row gives the server's reply; a request that raises gives the row the
// error text. Removing actions take the bills that succeeded off the list, from the last row up; the others re-read
// the chosen rows. Declared in a list's action table (addActions) it also names its widget, its place, what it needs
// and its right, and may run a step of the list's own instead of a batch.
struct BillAction
{
    QString question {}; // asked first (询问); empty: nothing is asked
    QString errorText {}; // e.g. "转入结算失败！"
    bool removesRows = true;
    std::function<Reply(int sourceRow)> send {};
    QString objectName {}; // of the button or item, e.g. "BitBtn2"
    QString caption {};
    ActionPlace place = ActionPlace::Button;
    QString right {}; // tested before it runs; empty: none
    ActionNeeds needs = ActionNeeds::Nothing;
    bool separatorBefore = false;
    std::function<void()> run {}; // the list's own step instead of a batch
    // The bills the batch acts on (e.g. the pending ones of 审核): a ticked row it does not take is passed over,
    // counted but without a failure line; a lone selected row it does not take ends the action before its question.
    // None: every chosen row.
    std::function<bool(int sourceRow)> takes {};
};

// A batch (its question, request and failure text) as a row of an action table: its widget, caption, right and place.
BillAction placed(BillAction batch, const QString &objectName, const QString &caption, const QString &right,
    ActionPlace place = ActionPlace::Button);

// The bill list: a paged list of bills, ticked, in the operator's column layout, with flag colours and their legend,
// detail tabs for the selected bill, a quick search by mode, the advanced query, actions declared in a table
// (buttons at the right, pop-up and print items) that run BillAction batches, printing by bill id, and the pop-up
// menu (刷新, 全选, 全清, 反选, the list's own items, 操作日志, 表格列配置), and the period box if declared. An
// instance gives a BillListDeclaration, its condition dialog (makeConditionDialog), its action table (addActions) and
// its tab hooks.
class BillList : public PagedListForm
{
    Q_OBJECT

public:
    BillList(BillListDeclaration declaration, QWidget *owner);

    const BillListDeclaration &declaration() const { return m_declaration; }

    QComboBox *ComboBox1; // the search modes
    QComboBox *ComboBox2 = nullptr; // the periods, when declared
    QToolButton *SpeedButton4; // 高级查询
    QToolButton *SpdOperator; // 其它操作
    QToolButton *SpeedButton1; // 打印
    QWidget *Panel5; // the action buttons
    QWidget *Panel17; // the flag legend
    QTabWidget *PageControl1;
    QMenu *PMPrint1;
    QAction *operatorLogAction; // 操作日志
    QAction *gridConfigAction; // 表格列配置

    QString FieldList;
    int SelectedBillId = 0;

    void LoadGridColumns(int grid);
    void LoadSelectedDetails();
    // Re-reads the chosen rows (1: the ticked ones, else the selected one; 0: the selected one) in place.
    void RefreshCheckedRows(int flag);
    // Runs an action over the chosen bills; nothing without rows, and nothing without a ticked or selected row.
    void ChangeBillState(const BillAction &action);
    void SpeedButton4Click();
    // A period chosen: its bills from the first page, the focus in the mode box.
    void ComboBox2Change();
    void quickSearch();

    // The source rows an action works on: the ticked rows from the top, else the selected row; none without either.
    QList<int> chosenRows() const;
    int billId(int sourceRow) const;
    // The state picture of a row (billStates): 0 pending, 1 audited and printed, -1 none.
    int statePicture(int sourceRow) const;
    QString rowText(int sourceRow, const QString &field) const;
    // The list of a Lines or Rows tab, the text box of a Text tab, by the tab's object name.
    ListView *tabList(const QString &objectName) const;
    QTextEdit *tabText(const QString &objectName) const;
    // The button or item a declared action made, by its object name.
    QToolButton *actionButton(const QString &objectName) const;
    QAction *actionItem(const QString &objectName) const;
    // 导出Excel, for the action tables.
    using PagedListForm::exportList;

protected:
    // Makes the buttons and items of an action table, in its order, each running its action when used.
    void addActions(const QList<BillAction> &actions);
    // Enter in `from` moves the focus to `to` (the search boxes of the top bar).
    void moveFocusOnEnter(QWidget *from, QWidget *to);
    // The advanced-query dialog of the list, made but not shown.
    virtual ConditionDialog *makeConditionDialog() = 0;
    // The text of a Text tab for a row (rich text).
    virtual QString tabHtml(const BillTab &tab, int sourceRow) const;
    // The rows of a Rows tab for a row.
    virtual DataSet tabRows(const BillTab &tab, int sourceRow) const;
    // Sends a print to the print library (a test replaces it).
    virtual void runPrint(int billId, const QString &text, int printCode);

    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;
    // Bills listed by their key are read a page next to the one shown, never by skipping rows; a list of its own
    // order (whose key need not be unique in it) is read by page numbers.
    QString pageKeyField() const override
    {
        return m_declaration.pageOrder.isEmpty() ? m_declaration.keyField : QString();
    }
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override { return m_declaration.shownCondition; }
    int pageSizeOfList() const override;
    void ListView1ColumnClick(int column) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A double click on a row: the list's edit or view action.
    virtual void rowDoubleClicked() { }
    // What 显示全部 in the mode box lists.
    virtual QString showAllCondition() const;

private:
    void buildTopBar();
    void buildPeriodBox();
    QString periodCondition() const;
    QAction *menuItem(const QString &name, const QString &caption);
    void buildLegend();
    void buildTabs();
    void showAllGridColumns();
    // Shows grid `grid` (0 the list, then each tab) in `layout`.
    void showGridColumns(int grid, const ColumnLayout &layout);
    void buildActionsColumn();
    QObject *makeActionWidget(const BillAction &action);
    void trigger(const BillAction &action);
    void paintFlags();
    void hideRestrictedColumns();
    void clearTabs();
    void loadLines(int tab);
    void rowSelected(int viewRow);
    void modeChosen(int index);
    QString runOne(const BillAction &action, int viewRow);
    void refreshRows(const QList<int> &sourceRows);

    BillListDeclaration m_declaration;
    QList<ColumnLayout> m_layouts; // per grid: the main list, then each Lines tab
    QStringList m_tabFields; // per tab: the field list of a Lines tab
    QVBoxLayout *m_actions = nullptr;
    bool m_started = false;
    bool m_sortReversed = false;
};
