#pragma once

#include "templates/PagedCategory.h"

#include "WireRequests.h"

#include <QColor>

#include <functional>

class ConditionDialog;
class QLabel;
class QTextEdit;
class QVBoxLayout;
class QWidget;

// A flag of a work-order list: the legend's caption and colour, and when a row carries it (read from the row's
// fields, whatever columns the operator shows). Flag n colours the row's cell in column n + 1.
struct WorkflowFlag
{
    QString caption;
    QColor colour;
    std::function<bool(const DataSetModel &rows, int sourceRow)> holds;
};

// A detail tab of a work-order list: a list of the selected bill's lines in the operator's layout, a text the list
// writes from the selected row, or the fee summary of the row's amounts.
struct WorkflowTab
{
    enum class Kind { Lines, Text, Fees };

    QString caption;
    QString objectName; // of the tab's list or text box
    Kind kind = Kind::Lines;
    QString gridName {}; // Lines: the layout's grid, its view, its own key and the order of its lines
    QString view {};
    QString lineKey {};
    // Lines: the field that names their bill (empty: the list's key) and what else picks them, e.g. "billtype=2 and ".
    QString ownerField {};
    QString ownerCondition {};
    // Lines without a layout (no grid name): fixed columns over every field of the view.
    QList<ListColumn> columns {};

    QString owner(const QString &keyField) const { return ownerField.isEmpty() ? keyField : ownerField; }
};

// What a work-order list is: everything its instances differ in besides their hooks.
struct WorkflowDeclaration
{
    QString objectName; // e.g. "Form_RP_Control"
    QString caption; // 维修调度
    QString view; // with alias a: "v_rp_repair a"
    QString keyField; // the bill's key, which names it in every request
    QString codeField = QStringLiteral("billcode"); // names a bill in failure lines
    QStringList hiddenFields; // fields every row carries besides its columns: what flags, tabs and actions read
    QString gridName; // of the main list's layout
    QString shownCondition; // when the window opens, e.g. "billstate=0"
    QString resetCondition; // 显示全部 chosen in the mode box, e.g. " a.billstate=0"
    QString stateSuffix; // after every quick search, e.g. " and a.billstate=0"
    QList<SearchMode> searchModes; // the last one is 显示全部
    QList<WorkflowFlag> flags;
    QList<WorkflowTab> tabs;
    int shownTab = 0;
    int lockedState = -1; // the state the advanced query is locked to (0 调度 … 3 结束); -1 for none
    QString rightsModule; // the rights path of refusals, e.g. 维修调度
    int logKind = 0; // of 操作日志
    QString printRight {}; // tested by 打印 before its menu shows

    QString order() const { return keyField + QStringLiteral(" desc"); }
    QString refusal(const QString &item) const;
};

// One server request per chosen bill (the ticked rows, else the selected row), then the failure list. The request
// of a row gives the server's reply; a request that raises gives the row the error text. Removing actions take
// the bills that succeeded off the list, from the last row up; the others re-read the chosen rows.
struct BillAction
{
    QString question; // asked first (询问); empty: nothing is asked
    QString errorText; // e.g. "转入结算失败！"
    bool removesRows = true;
    std::function<Reply(int sourceRow)> send;
};

// The work-order list: a paged list of the bills in one state, ticked, in the operator's column layout, with flag
// colours and their legend, detail tabs for the selected bill, a quick search by mode, the advanced query, action
// buttons at the right that run BillAction batches, printing of sheets by bill id, and the pop-up menu (刷新, 全选,
// 全清, 反选, the list's own items, 操作日志, 表格列配置). An instance gives a WorkflowDeclaration, its condition
// dialog (makeConditionDialog) and its text tabs (tabText), and adds its buttons and items.
class WorkflowList : public PagedListForm
{
    Q_OBJECT

public:
    WorkflowList(WorkflowDeclaration declaration, QWidget *owner);

    const WorkflowDeclaration &declaration() const { return m_declaration; }

    QComboBox *ComboBox1; // the search modes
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
    // Prints a sheet per chosen bill (flag 0), one sheet of all of them (1: "key=1 or key=2 …") or a sheet per
    // chosen bill named by its code (2).
    void PrintWorkOrderSheets(int flag, int printCode);
    void SpeedButton4Click();
    void quickSearch();

    // True when the operator holds the right; else its refusal (the item's word) is shown.
    bool allowed(const QString &rightsCode, const QString &item) const;
    // The source rows an action works on: the ticked rows from the top, else the selected row; none without either.
    QList<int> chosenRows() const;
    int billId(int sourceRow) const;
    QString rowText(int sourceRow, const QString &field) const;
    // The list of a Lines tab, the text box of a Text tab, by the tab's object name.
    ListView *tabList(const QString &objectName) const;
    QTextEdit *tabText(const QString &objectName) const;

protected:
    // An action button of the column at the right (100 × 30), named for the screen reader by its caption.
    QToolButton *addActionButton(const char *name, const QString &caption);
    QAction *addPrintItem(const char *name, const QString &caption);
    // An item of the list's own in the pop-up menu, before 操作日志.
    QAction *addListItem(const char *name, const QString &caption);
    // An item of the list's own that runs on the selected bill (nothing without a selected row).
    QAction *addBillItem(const char *name, const QString &caption, std::function<void(int billId)> run);
    // Moves an item of the list's own after 操作日志, before the separator over 表格列配置.
    void placeAfterLog(QAction *item);
    // Enter in `from` moves the focus to `to` (the search boxes of the top bar).
    void moveFocusOnEnter(QWidget *from, QWidget *to);
    // The advanced-query dialog of the list, made but not shown.
    virtual ConditionDialog *makeConditionDialog() = 0;
    // The text of a Text tab for a row (rich text).
    virtual QString tabHtml(const WorkflowTab &tab, int sourceRow) const;
    // Sends a print to the print library (a test replaces it).
    virtual void runPrint(int billId, const QString &text, int printCode);

    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    std::optional<PageCounts> fetchCounts(int page, const QString &where) override;
    QString searchCondition(const QString &text) const override;
    QString shownCondition() const override { return m_declaration.shownCondition; }
    // What 显示全部 in the mode box lists.
    virtual QString showAllCondition() const { return m_declaration.resetCondition; }
    int pageSizeOfList() const override;
    void ListView1ColumnClick(int column) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A double click on a row: the list's edit or view action.
    virtual void rowDoubleClicked() { }

private:
    void buildTopBar();
    QAction *menuItem(const char *name, const QString &caption);
    void buildLegend();
    void buildTabs();
    void buildActionsColumn();
    void paintFlags();
    void hideGrossProfit();
    void clearTabs();
    void loadLines(int tab);
    void loadFees();
    void rowSelected(int viewRow);
    void modeChosen(int index);
    QString runOne(const BillAction &action, int viewRow);
    void refreshRows(const QList<int> &sourceRows);

    WorkflowDeclaration m_declaration;
    QList<ColumnLayout> m_layouts; // per grid: the main list, then each Lines tab
    QStringList m_tabFields; // per tab: the field list of a Lines tab
    QVBoxLayout *m_actions = nullptr;
    bool m_started = false;
    bool m_sortReversed = false;
};

// The fee summary of a work order's amounts: out of warranty, in warranty and the information fee.
DataSet workOrderFees(const DataSetModel &rows, int sourceRow);
