/*
 * Runs a list that is read page by page: it lays out the widgets, keeps the paging state and turns
 * clicks into fetches through virtual methods that a derived form supplies. A handler sets
 * CurrentPage and PagingMode first, then calls LoadPage, which drops the kept counts, or loadPage,
 * which can reuse them. From there loadRows fills the list, countRows runs if no counts are kept,
 * and the status panels are rewritten. PageCount, m_records and m_countsKept belong together;
 * shiftRecords adjusts the first two when rows enter or leave the list. boundNextTo reads the rows
 * still on screen, so it must run before a new page replaces them.
 */
#include "kit/PagedListForm.h"

#include "kit/PanelStatusBar.h"

#include "FormParts.h"

#include <QAction>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
QToolButton *makeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = toolButton(text, parent, QString::fromLatin1(name));
    button->setAccessibleName(text);
    button->setAutoRaise(true);
    return button;
}

// The action goes into the menu to be seen and onto the form to make its shortcut work: with this
// context a shortcut fires only while the form or one of its children has the focus, so several
// open forms can each have their own F5.
QAction *makeAction(const char *name, const QString &text, QWidget *form, QMenu *menu)
{
    auto *action = new QAction(text, form);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    menu->addAction(action);
    form->addAction(action);
    return action;
}
}

namespace {
QString recordsText(int records)
{
    return u"总记录："_s + QString::number(records);
}
}

void showPageCounts(PanelStatusBar *statusBar, const std::optional<PageCounts> &counts, int page)
{
    if (!statusBar)
        return;
    if (!counts) {
        statusBar->setPanelText(1, u"总页数：0"_s);
        statusBar->setPanelText(2, u"当前页：0"_s);
        return;
    }
    statusBar->setPanelText(0, recordsText(counts->records));
    statusBar->setPanelText(1, u"总页数："_s + QString::number(counts->pages));
    // An empty result shows page 0 although CurrentPage is 1 then: 0 records on page 1 read as 0,
    // 45 records on page 1 as 1.
    statusBar->setPanelText(
        2, u"当前页："_s + (counts->records != 0 && counts->pages != 0 ? QString::number(page) : u"0"_s));
}

// The widgets are created as children of the form, so Qt deletes them with it. Nothing is fetched
// here, because a base constructor cannot reach the overrides of a derived form; showEvent does
// the first load.
PagedListForm::PagedListForm(QWidget *owner)
    : QWidget(owner),
      Edit1(new QLineEdit(this)),
      SpeedButton3(makeButton("SpeedButton3", u"查询"_s, this)),
      SpBtClose(makeButton("SpBtClose", u"退出"_s, this)),
      ListView1(new ListView(this)),
      StatusBar1(new PanelStatusBar(this, 5)),
      SpBtFirst(makeButton("SpBtFirst", u"首页"_s, this)),
      SpBtPrior(makeButton("SpBtPrior", u"上一页"_s, this)),
      SpBtNext(makeButton("SpBtNext", u"下一页"_s, this)),
      SpBtLast(makeButton("SpBtLast", u"尾页"_s, this)),
      SpBtAll(makeButton("SpBtAll", u"全部"_s, this)),
      AutoResfreshPop1(new QMenu(this))
{
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setAccessibleName(u"查询内容"_s);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setAccessibleName(u"列表"_s);
    ListView1->setTickable(true);
    ListView1->setToolTip(u"单击右键操作"_s);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette palette = ListView1->palette();
    palette.setColor(QPalette::Highlight, Qt::cyan);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    ListView1->setPalette(palette);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    // The labels are found by the names Panel0 to Panel4 that PanelStatusBar gives them. The loop
    // must not run past the 5 panels asked for above, since the result of the lookup is used
    // without a null check.
    for (int i = 0; i < 5; ++i)
        StatusBar1->findChild<QWidget *>(u"Panel%1"_s.arg(i))->setFixedWidth(105);

    AutoResfreshPop1->setObjectName(u"AutoResfreshPop1"_s);
    refreshAction = makeAction("refreshItem", u"刷新"_s, this, AutoResfreshPop1);
    refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
    tickAllAction = makeAction("tickAllItem", u"全选"_s, this, AutoResfreshPop1);
    clearTicksAction = makeAction("clearTicksItem", u"全清"_s, this, AutoResfreshPop1);
    invertTicksAction = makeAction("invertTicksItem", u"反选"_s, this, AutoResfreshPop1);
    AutoResfreshPop1->addSeparator();
    exportAction = makeAction("exportItem", u"导出Excel"_s, this, AutoResfreshPop1);
    auto *escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(escape);

    m_searchBar = new QHBoxLayout;
    m_searchBar->addWidget(Edit1);
    m_searchBar->addWidget(SpeedButton3);
    m_searchBar->addStretch();
    m_searchBar->addWidget(SpBtClose);
    m_body = new QSplitter(this);
    m_body->setObjectName(u"Splitter1"_s);
    m_body->setChildrenCollapsible(false);
    m_body->addWidget(ListView1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(StatusBar1, 1);
    // No page count is known yet, so the buttons start disabled; loadPage sets them once rows have
    // been counted.
    for (QToolButton *button : { SpBtFirst, SpBtPrior, SpBtNext, SpBtLast, SpBtAll }) {
        button->setEnabled(false);
        bottom->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_searchBar);
    layout->addWidget(m_body, 1);
    layout->addLayout(bottom);

    connect(SpeedButton3, &QToolButton::clicked, this, &PagedListForm::SpeedButton3Click);
    // Rows an action took off the list (转入结算, 删除) leave the total at once, and rows an editor added to it join
    // it, without counting again; a page load replaces the rows and sends neither.
    connect(ListView1->rows(), &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int first, int last) { shiftRecords(-(last - first + 1)); });
    connect(ListView1->rows(), &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { shiftRecords(last - first + 1); });
    connect(Edit1, &QLineEdit::returnPressed, this, &PagedListForm::SpeedButton3Click);
    connect(SpBtClose, &QToolButton::clicked, this, &PagedListForm::closeForm);
    connect(escape, &QAction::triggered, this, &PagedListForm::closeForm);
    connect(SpBtFirst, &QToolButton::clicked, this, &PagedListForm::SpBtFirstClick);
    connect(SpBtPrior, &QToolButton::clicked, this, &PagedListForm::SpBtPriorClick);
    connect(SpBtNext, &QToolButton::clicked, this, &PagedListForm::SpBtNextClick);
    connect(SpBtLast, &QToolButton::clicked, this, &PagedListForm::SpBtLastClick);
    connect(SpBtAll, &QToolButton::clicked, this, &PagedListForm::SpBtAllClick);
    connect(refreshAction, &QAction::triggered, this, &PagedListForm::LoadPage);
    // Returns a slot for one kind of change. The inner lambda copies the value, as the parameter
    // is gone by the time an action fires.
    const auto ticks = [this](DataSetModel::TickChange change) {
        return [this, change] { ListView1->rows()->setAllTicks(change); };
    };
    connect(tickAllAction, &QAction::triggered, this, ticks(DataSetModel::TickChange::Tick));
    connect(clearTicksAction, &QAction::triggered, this, ticks(DataSetModel::TickChange::Clear));
    connect(invertTicksAction, &QAction::triggered, this, ticks(DataSetModel::TickChange::Invert));
    connect(exportAction, &QAction::triggered, this, &PagedListForm::exportList);
    // The position arrives in the coordinates of the viewport, not of the whole list with its
    // header, so it is mapped from there.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { AutoResfreshPop1->popup(ListView1->viewport()->mapToGlobal(at)); });
    connect(ListView1, &ListView::currentRowChanged, this, &PagedListForm::selectRow);
    connect(ListView1->rows(), &DataSetModel::ticksChanged, this, [this] {
        TickedCount = ListView1->rows()->tickedCount();
        writeRowPanels();
    });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, &PagedListForm::ListView1ColumnClick);
}

// Each call puts the action and a separator after it directly before the export, so several own
// actions appear in the order they were added, each closed off by its own separator.
QAction *PagedListForm::addOwnAction(const char *name, const QString &text)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    AutoResfreshPop1->insertAction(exportAction, action);
    AutoResfreshPop1->insertSeparator(exportAction);
    addAction(action);
    return action;
}

void PagedListForm::addSidePanel(QWidget *panel)
{
    m_body->insertWidget(0, panel);
    m_body->setStretchFactor(1, 1);
    // Sizes are shares of the splitter, not pixels: a minimum of 200 and a form width of 800 give
    // 200 to 1600, a ninth for the panel, which the splitter then raises to the panel's minimum.
    m_body->setSizes({ panel->minimumWidth(), 4 * panel->minimumWidth() + width() }); // the panel at its least
}

QSplitter *PagedListForm::addUnderList(QWidget *below)
{
    // The place is taken before the list moves, because adding the list to the new column takes it
    // out of m_body. It is 0, or 1 when a side panel stands before the list.
    const int place = m_body->indexOf(ListView1);
    auto *column = new QSplitter(Qt::Vertical, m_body);
    column->setObjectName(u"Splitter2"_s);
    m_body->insertWidget(place, column);
    column->addWidget(ListView1);
    column->addWidget(below);
    m_body->setStretchFactor(m_body->indexOf(column), 1);
    return column;
}

void PagedListForm::exportList()
{
    ListView1->exportRows();
}

void PagedListForm::declareList(const QList<ListColumn> &columns, QColor alternateRows)
{
    ListView1->setColumns(columns);
    m_alternateRows = alternateRows;
    // A tick wins over the stripe. Stripes go by the row's place on screen, so they keep
    // alternating after a sort, while ticks are looked up by the row in the model.
    ListView1->setRowColour([this](int viewRow, int sourceRow) -> QVariant {
        if (ListView1->rows()->ticked(sourceRow))
            return QColor(Qt::cyan);
        if (viewRow % 2 == 1)
            return m_alternateRows;
        return {};
    });
}

void PagedListForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show loads; hiding the form and showing it again keeps its page, search and
    // ticks.
    if (m_shown)
        return;
    m_shown = true;
    loadFirstPage(shownCondition());
    Edit1->setFocus();
}

// Blocks the caller in a local event loop while the form goes on handling events. The pointer is
// set before show, so that closeEvent can end the loop, and cleared afterwards because the loop
// lives on this stack frame.
void PagedListForm::execModal()
{
    QEventLoop loop;
    m_modalLoop = &loop;
    show();
    loop.exec();
    m_modalLoop = nullptr;
}

void PagedListForm::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

void PagedListForm::closeForm()
{
    // Inside an MDI area the parent is the sub-window that frames the form, and that frame is what
    // has to be closed.
    if (auto *window = qobject_cast<QMdiSubWindow *>(parentWidget()))
        window->close();
    else
        close();
}

void PagedListForm::LoadPage()
{
    // Forces countRows in loadPage. The page number and paging mode stay, so a refresh of page 3
    // reads page 3 again.
    m_countsKept = false;
    loadPage(std::nullopt);
}

// The callers have already changed CurrentPage, but the list still holds the page being left; its
// last row bounds the page after it, its first row the page before it.
std::optional<PageBound> PagedListForm::boundNextTo(PageBound::Direction direction) const
{
    const QString key = pageKeyField();
    const DataSet &shown = ListView1->rows()->dataSet();
    // Without a key field, with counts that are out of date, or while all rows are listed, no
    // neighbouring row can be relied on and the page is read by its number.
    if (key.isEmpty() || !m_countsKept || PagingMode != 1)
        return std::nullopt;
    if (direction == PageBound::Last) {
        // The last page holds what the full pages before it leave over: 45 records at 20 a page
        // make 3 pages, and 45 - 2 * 20 = 5 rows. A result of zero or less gives no bound.
        const int rows = m_records - (PageCount - 1) * pageSizeOfList();
        return rows > 0 ? std::optional(PageBound { direction, key, 0, rows }) : std::nullopt;
    }
    if (shown.rowCount() == 0 || shown.fieldIndex(key) < 0)
        return std::nullopt;
    const int row = direction == PageBound::After ? shown.rowCount() - 1 : 0;
    return PageBound { direction, key, shown.value(row, key).toInt(), 0 };
}

// Returns false, with the list untouched, when the fetch gives nothing. Otherwise it replaces the
// rows and selects the first one.
bool PagedListForm::loadRows(std::optional<PageBound> bound)
{
    // The first page in the order that the pages after it follow, the key last.
    if (!bound && CurrentPage == 1 && PagingMode == 1 && !pageKeyField().isEmpty())
        bound = PageBound { PageBound::First, pageKeyField(), 0, 0 };
    std::optional<DataSet> rows = fetchRows(PagingMode, CurrentPage, WhereText, bound);
    if (!rows)
        return false;
    // A bound row that is gone, or fewer rows before it than a page: the page is read by its number after all.
    const bool nextTo = bound && (bound->direction == PageBound::After || bound->direction == PageBound::Before);
    // Fewer rows than a page before the bound mean that the start of the list was reached: 12 rows
    // where a page holds 20. CurrentPage then becomes 1 and the first page is read in full.
    const bool fewerThanAPage = nextTo && bound->direction == PageBound::Before && rows->rowCount() < pageSizeOfList();
    if (nextTo && (rows->isEmpty() || fewerThanAPage)) {
        if (fewerThanAPage)
            CurrentPage = 1;
        // This repeats at most once, since a call without a bound can only gain the First
        // direction, which nextTo leaves out.
        return loadRows(std::nullopt);
    }
    ListView1->setRows(std::move(*rows));
    selectFirst();
    return true;
}

void PagedListForm::countRows()
{
    const std::optional<PageCounts> counts = fetchCounts(CurrentPage, WhereText);
    showPageCounts(StatusBar1, counts, CurrentPage);
    PageCount = counts ? counts->pages : 0;
    m_records = counts ? counts->records : 0;
    // After a failed count this stays false, so the next page load tries to count again.
    m_countsKept = counts.has_value();
    const QString counted = u"统计于"_s + QTime::currentTime().toString(u"HH:mm:ss"_s)
        + u"，翻页时不重新统计；查询、刷新或修改数据后重新统计"_s;
    for (int panel : { 0, 1 })
        StatusBar1->findChild<QWidget *>(u"Panel%1"_s.arg(panel))->setToolTip(counted);
}

// A removal of rows 3 to 5 arrives as -3. The total cannot fall below 0, and the kept counts stay
// in use, so paging on needs no new count.
void PagedListForm::shiftRecords(int rows)
{
    m_records = std::max(0, m_records + rows);
    if (PagingMode != 1) {
        StatusBar1->setPanelText(0, recordsText(m_records));
        return;
    }
    // The shown page stays a page of the list, whatever rows left it.
    const int size = std::max(1, pageSizeOfList());
    // Divides rounding up: 41 records at 20 a page give (41 + 19) / 20 = 3. If one row leaves
    // while page 3 is shown, 40 records would give 2, but the count stays 3. No records give 0
    // pages.
    PageCount = m_records == 0 ? 0 : std::max(CurrentPage, (m_records + size - 1) / size);
    showPageCounts(StatusBar1, PageCounts { PageCount, m_records }, CurrentPage);
    // Only the way forward can change here, as the pages before the shown one are the same as
    // before.
    SpBtNext->setEnabled(CurrentPage < PageCount);
    SpBtLast->setEnabled(CurrentPage < PageCount);
}

void PagedListForm::loadPage(const std::optional<PageBound> &bound)
{
    // A message covers the panels of a status bar until it is cleared, so an earlier search
    // message would hide the figures written below.
    StatusBar1->clearMessage();
    // Runs before the counts and buttons because it may set CurrentPage back to 1. After a failed
    // fetch the steps below still run.
    loadRows(bound);
    if (PagingMode != 1)
        PageCount = 0;
    else if (!m_countsKept)
        countRows();
    else
        showPageCounts(StatusBar1, PageCounts { PageCount, m_records }, CurrentPage);
    // Page 1 sets all the buttons from the page count. For later pages the click handlers have set
    // them before calling.
    if (CurrentPage == 1) {
        setPagingButtons(false, false, PageCount >= 2, PageCount >= 2);
        SpBtAll->setEnabled(PageCount >= 2);
    }
    writeRowPanels();
}

void PagedListForm::setPagingButtons(bool first, bool prior, bool next, bool last)
{
    SpBtFirst->setEnabled(first);
    SpBtPrior->setEnabled(prior);
    SpBtNext->setEnabled(next);
    SpBtLast->setEnabled(last);
}

void PagedListForm::selectFirst()
{
    if (ListView1->count() > 0) {
        ListView1->setCurrentRow(0);
        // Called directly so that the row number is written even if the list reports no change of
        // row, as when row 0 was current already.
        selectRow(0);
    } else {
        CurrentRow = 0;
        writeRowPanels();
    }
}

void PagedListForm::selectRow(int viewRow)
{
    if (viewRow < 0)
        return;
    // Numbers the row within the whole result, from 1: view row 4 on page 3 with 20 rows a page is
    // 4 + 2 * 20 + 1 = 45. With all rows listed CurrentPage is 1, so nothing is added.
    CurrentRow = viewRow + (CurrentPage - 1) * pageSizeOfList() + 1;
    writeRowPanels();
}

void PagedListForm::writeRowPanels()
{
    StatusBar1->setPanelText(3, u"当前行："_s + QString::number(CurrentRow));
    StatusBar1->setPanelText(4, u"已勾选："_s + QString::number(TickedCount));
}

// Also leads back from the list of all rows to paging, since PagingMode returns to 1.
void PagedListForm::loadFirstPage(const QString &where)
{
    WhereText = where;
    CurrentPage = 1;
    PagingMode = 1;
    LoadPage();
}

void PagedListForm::SpeedButton3Click()
{
    loadFirstPage(searchCondition(Edit1->text()));
    // A search that finds nothing says so, so that a text typed under the wrong search mode is not taken for none.
    if (ListView1->count() == 0)
        StatusBar1->showMessage(u"没有找到符合条件的记录"_s);
    Edit1->setFocus();
    Edit1->setCursorPosition(int(Edit1->text().size()));
}

void PagedListForm::SpBtFirstClick()
{
    CurrentPage = 1;
    PagingMode = 1;
    SpBtFirst->setEnabled(false);
    SpBtPrior->setEnabled(false);
    if (1 < PageCount) {
        SpBtNext->setEnabled(true);
        SpBtLast->setEnabled(true);
    }
    // No bound is needed: loadRows makes its own for page 1 if the form names a key.
    loadPage(std::nullopt);
}

void PagedListForm::SpBtPriorClick()
{
    PagingMode = 1;
    --CurrentPage;
    if (CurrentPage <= 1) {
        SpBtFirst->setEnabled(false);
        SpBtPrior->setEnabled(false);
        // Already on page 1: the number is put back and nothing is loaded.
        if (CurrentPage < 1) {
            CurrentPage = 1;
            return;
        }
    }
    if (CurrentPage < PageCount) {
        SpBtNext->setEnabled(true);
        SpBtLast->setEnabled(true);
    }
    // From page 3 this asks for the rows before the first row of page 3. Page 1 goes without a
    // bound, as it has its own way in loadRows.
    loadPage(CurrentPage > 1 ? boundNextTo(PageBound::Before) : std::nullopt);
}

void PagedListForm::SpBtNextClick()
{
    PagingMode = 1;
    ++CurrentPage;
    if (CurrentPage >= PageCount) {
        SpBtNext->setEnabled(false);
        SpBtLast->setEnabled(false);
        // Past the last page the number returns to PageCount and the rows on screen stay.
        if (CurrentPage > PageCount) {
            CurrentPage = PageCount;
            return;
        }
    }
    if (CurrentPage > 1) {
        SpBtFirst->setEnabled(true);
        SpBtPrior->setEnabled(true);
    }
    loadPage(boundNextTo(PageBound::After));
}

void PagedListForm::SpBtLastClick()
{
    PagingMode = 1;
    CurrentPage = PageCount;
    SpBtNext->setEnabled(false);
    SpBtLast->setEnabled(false);
    if (CurrentPage > 1) {
        SpBtFirst->setEnabled(true);
        SpBtPrior->setEnabled(true);
    }
    // The last page is bounded by its number of rows rather than by a row on screen, so it can be
    // reached from any page.
    loadPage(CurrentPage > 1 ? boundNextTo(PageBound::Last) : std::nullopt);
}

void PagedListForm::SpBtAllClick()
{
    CurrentPage = 1;
    PagingMode = 0;
    LoadPage();
    // Comes after the load, which sets buttons itself for page 1. With all rows on screen there is
    // nowhere to page to; a new search brings paging back.
    setPagingButtons(false, false, false, false);
}

void PagedListForm::ListView1ColumnClick(int column)
{
    SortColumn = column;
    // One direction serves all columns. It starts at 1, so the first click gives 0, descending; a
    // click on another column flips it too instead of starting over.
    SortDirection = SortDirection == 0 ? 1 : 0;
    ListView1->sortBy(column, SortDirection == 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}
