#pragma once

#include "kit/ListView.h"

#include "WireRequests.h"

#include <QWidget>

#include <optional>

class PanelStatusBar;
class QAction;
class QEventLoop;
class QHBoxLayout;
class QSplitter;
class QLineEdit;
class QMenu;
class QToolButton;

// Writes panels 0 to 2 of a list's status bar ("总记录：n", "总页数：p", "当前页：k"); after a failed count only
// the pages and the page, as 0.
void showPageCounts(PanelStatusBar *statusBar, const std::optional<PageCounts> &counts, int page);

// The paged list template: a search line (查询, 退出), the list, a status bar (records, pages, page, row, ticks),
// paging buttons (首页, 上一页, 下一页, 尾页, 全部) and a pop-up menu (刷新 F5, 全选, 全清, 反选, the form's own
// actions, 导出Excel). A form declares its columns and row colours and supplies its query (fetchRows, fetchCounts,
// searchCondition); paging, ticks, sorting, colours and export are done here. A failed fetch leaves the rows on
// screen as they were (the call path has told the operator). The rows are counted when a search, a node, a refresh
// or a change of the rows asks for them, not when only the page changes; a form that names its rows' key
// (pageKeyField) has its next, previous and last pages read from the row next to them instead of by their number.
class PagedListForm : public QWidget
{
    Q_OBJECT

public:
    explicit PagedListForm(QWidget *owner = nullptr);

    QLineEdit *Edit1; // search text
    QToolButton *SpeedButton3; // 查询
    QToolButton *SpBtClose;
    ListView *ListView1;
    PanelStatusBar *StatusBar1;
    QToolButton *SpBtFirst;
    QToolButton *SpBtPrior;
    QToolButton *SpBtNext;
    QToolButton *SpBtLast;
    QToolButton *SpBtAll;
    QMenu *AutoResfreshPop1;
    QAction *refreshAction; // 刷新
    QAction *tickAllAction; // 全选
    QAction *clearTicksAction; // 全清
    QAction *invertTicksAction; // 反选
    QAction *exportAction; // 导出Excel

    int CurrentPage = 1;
    int PagingMode = 1; // 1 one page, 0 all rows
    int PageCount = 0;
    QString WhereText;
    int CurrentRow = 0;
    int TickedCount = 0;
    int SortColumn = 0;
    int SortDirection = 1; // 0 descending, 1 ascending; the first click flips it

    // Loads the current page and counts the rows again.
    void LoadPage();
    // Lists the first page of what the where text finds, counting it again.
    void loadFirstPage(const QString &where);
    virtual void SpeedButton3Click(); // search
    void SpBtFirstClick();
    void SpBtPriorClick();
    void SpBtNextClick();
    void SpBtLastClick();
    void SpBtAllClick();
    // A click on a column title: the first click descending, each further click reversing.
    virtual void ListView1ColumnClick(int column);
    void closeForm();
    // Shows the form and returns when it closes (a form shown as a modal window).
    void execModal();

protected:
    // The rows of a page (paging mode 1) or of the whole search (0); nothing when the call failed. With a bound, the
    // page next to its row instead of page `page`.
    virtual std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
        = 0;
    // The integer field that names a row, which every row carries; empty: pages are read by their number only.
    virtual QString pageKeyField() const { return {}; }
    // The rows changed (a save, a delete): the next page load counts them again.
    void rowsChanged() { m_countsKept = false; }
    // The counts of the search; nothing when the call failed.
    virtual std::optional<PageCounts> fetchCounts(int page, const QString &where) = 0;
    // The where text of a search text (empty text: every row).
    virtual QString searchCondition(const QString &text) const = 0;
    // The where text the form shows its rows with when it is first shown.
    virtual QString shownCondition() const { return {}; }
    // Rows on a page, for the running row number.
    virtual int pageSizeOfList() const = 0;
    // Adds one of the form's own actions to the pop-up menu, between the ticks and the export.
    QAction *addOwnAction(const char *name, const QString &text);
    // Declares the list: its columns and the background of a row (ticked rows are the template's aqua).
    void declareList(const QList<ListColumn> &columns, QColor alternateRows);
    // After the form removed rows: selects the first row, or shows none.
    void selectFirst();
    // The bar of the search line (search box, 查询 … 退出), for a form's own controls.
    QHBoxLayout *searchBar() const { return m_searchBar; }
    // Puts a panel (a tree that chooses the rows) at the left of the list.
    void addSidePanel(QWidget *panel);
    // Puts a panel (the current row's details) under the list, the two in a vertical splitter ("Splitter2").
    QSplitter *addUnderList(QWidget *below);
    // 导出Excel: the rows as a spreadsheet file.
    virtual void exportList();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void selectRow(int viewRow);
    void writeRowPanels();
    // Loads the page that `bound` starts from (none: page CurrentPage by its number), counting the rows again
    // unless the counts are kept.
    void loadPage(const std::optional<PageBound> &bound);
    bool loadRows(std::optional<PageBound> bound);
    void countRows();
    // Rows added to (positive) or taken off the shown list: the total and the pages follow.
    void shiftRecords(int rows);
    // The bound of the page next to the shown one (After, Before) or of the last page; none where the page is read
    // by its number.
    std::optional<PageBound> boundNextTo(PageBound::Direction direction) const;
    void setPagingButtons(bool first, bool prior, bool next, bool last);

    QEventLoop *m_modalLoop = nullptr;
    QHBoxLayout *m_searchBar;
    QSplitter *m_body;
    bool m_shown = false;
    bool m_countsKept = false;
    int m_records = 0; // of the kept counts
    QColor m_alternateRows;
};
