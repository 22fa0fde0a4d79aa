/*
 * Builds the window of a bill list from its declaration and turns clicks into queries and server
 * requests. The constructor makes the search bar, legend, detail tabs and button column, then
 * loads the column layouts, which yield the field lists used by the later reads. A selected row
 * sets SelectedBillId, and LoadSelectedDetails fills the tab in front from it. Declared actions
 * pass through trigger, which checks their needs and right, and then run their own step or a batch
 * in ChangeBillState. A batch takes finished rows off the list or reads them again in place.
 */
#include "templates/BillList.h"

#include "templates/ConditionDialog.h"
#include "templates/ListLook.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "core/Aa_showbillinfo.h"
#include "core/BatchRows.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ColumnLayout.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "kit/PanelStatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int billSearchLimit = 50; // a mode repeats the text up to 17 times in the where text
const QSize billListSmallest { 835, 500 };

// Moves the focus from the box it watches to the next one when Enter is pressed there.
class EnterMovesFocus : public QObject
{
public:
    // The filter is a child of the box it watches, so it is deleted with that box and nobody has
    // to keep a pointer to it.
    EnterMovesFocus(QWidget *from, QWidget *to) : QObject(from), m_to(to) { from->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Other keys go on to the box untouched. Enter is swallowed below by returning true, so
        // the box does not act on it as well.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_to->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QWidget *m_to;
};
} // namespace

// The batch comes in by value and is filled in as a copy, so one batch can be placed several times
// under different names without the rows affecting each other.
BillAction placed(
    BillAction batch, const QString &objectName, const QString &caption, const QString &right, ActionPlace place)
{
    batch.objectName = objectName;
    batch.caption = caption;
    batch.right = right;
    batch.place = place;
    return batch;
}

QList<SearchMode> businessPeriods(const QString &everyBill, const QString &thisMonth)
{
    // Style 23 gives the date as yyyy-mm-dd without a time, so a bill of 14:30 today equals
    // getdate() cut the same way. everyBill has to be a complete condition, not an empty text:
    // searchCondition puts " and " in front of whichever period is chosen.
    return { { u"今日业务"_s, u"convert(nvarchar,billdate,23)=convert(nvarchar,getdate(),23)"_s },
        { u"本月业务"_s, thisMonth }, { u"处理中业务"_s, u"billstate<3"_s }, { u"已结束业务"_s, u"billstate=3"_s },
        { u"全部业务"_s, everyBill } };
}

QString nameOrCodeSearch(const QString &name)
{
    // The brackets keep the "or" together. searchCondition appends " and ..." for the state and
    // the period, which without them would bind to the second test alone and let name matches of
    // any state through.
    return u" (a.by_"_s + name + u" like '%%1%' or a.by_"_s + name + u"code like '%%1%')"_s;
}

QString lineSearch(const QString &lines, const QString &key, const QString &joined, const QString &test)
{
    // The text goes between "left join" and "where" as it is, so `joined` has to bring its own
    // "on" clause along with the table. The alias x is the lines table, and a is the alias given
    // in the declared view.
    return u" exists (select 1 from "_s + lines + u" x left join "_s + joined + u" where a."_s + key + u"=x."_s + key
        + u" and "_s + test + u')';
}

BillListDeclaration withPeriods(BillListDeclaration declaration, QList<SearchMode> periods, PeriodPlace place)
{
    declaration.periods = std::move(periods);
    declaration.periodPlace = place;
    return declaration;
}

// The order of the build calls matters: buildActionsColumn lays out the legend and the tabs, so
// both must exist by then, and showAllGridColumns sets columns on the lists that buildTabs made.
// An action table can be added only after this constructor, since addActions needs the button
// column and the menu items made here.
BillList::BillList(BillListDeclaration declaration, QWidget *owner)
    : PagedListForm(owner), m_declaration(std::move(declaration))
{
    setObjectName(m_declaration.objectName);
    setWindowTitle(m_declaration.caption);
    setMinimumSize(billListSmallest);
    ListView1->setAccessibleName(m_declaration.caption);
    Edit1->setMaxLength(billSearchLimit);
    buildTopBar();
    buildLegend();
    buildTabs();
    buildActionsColumn();
    paintFlags();
    showAllGridColumns();
    connect(ListView1, &ListView::currentRowChanged, this, &BillList::rowSelected);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] {
        if (ListView1->currentSourceRow() >= 0)
            rowDoubleClicked();
    });
    // Made last: it follows every other widget of the template in the Tab order.
    if (!m_declaration.periods.isEmpty())
        buildPeriodBox();
}

void BillList::buildTopBar()
{
    ComboBox1 = named(new QComboBox(this), u"ComboBox1"_s);
    ComboBox1->setAccessibleName(u"查询方式"_s);
    for (const SearchMode &mode : std::as_const(m_declaration.searchModes))
        ComboBox1->addItem(mode.caption);
    // Room for every mode, so that the drop-down opens without scrolling.
    ComboBox1->setMaxVisibleItems(int(m_declaration.searchModes.size()));
    searchBar()->insertWidget(0, ComboBox1);
    SpeedButton4 = toolButton(u"高级查询"_s, this, u"SpeedButton4"_s);
    SpdOperator = toolButton(u"其它操作"_s, this, u"SpdOperator"_s);
    SpeedButton1 = toolButton(u"打印"_s, this, u"SpeedButton1"_s);
    for (QToolButton *button : { SpeedButton4, SpdOperator, SpeedButton1 })
        button->setAccessibleName(button->text());
    // Each position is looked up afresh because every insert shifts the ones behind it. The result
    // is 高级查询 right after SpeedButton3, then 其它操作 and 打印 in that order before the close button.
    searchBar()->insertWidget(searchBar()->indexOf(SpeedButton3) + 1, SpeedButton4);
    searchBar()->insertWidget(searchBar()->indexOf(SpBtClose), SpdOperator);
    searchBar()->insertWidget(searchBar()->indexOf(SpBtClose), SpeedButton1);
    PMPrint1 = named(new QMenu(this), u"PMPrint1"_s);
    // The quick search of this template: 显示全部 with a text does nothing.
    disconnect(SpeedButton3, nullptr, this, nullptr);
    disconnect(Edit1, &QLineEdit::returnPressed, this, nullptr);
    // Connections add up in Qt: had the earlier ones not been cut, a click would run both the
    // inherited slot and quickSearch.
    connect(SpeedButton3, &QToolButton::clicked, this, &BillList::quickSearch);
    connect(Edit1, &QLineEdit::returnPressed, this, &BillList::quickSearch);
    // activated comes from the user's choice, even of the entry already shown, and not from
    // setCurrentIndex. So picking 显示全部 again reloads the list, while restoring the mode in
    // showEvent loads nothing.
    connect(ComboBox1, &QComboBox::activated, this, &BillList::modeChosen);
    moveFocusOnEnter(ComboBox1, Edit1);
    connect(SpeedButton4, &QToolButton::clicked, this, &BillList::SpeedButton4Click);
    connect(SpdOperator, &QToolButton::clicked, this, [this] { PopupBelow(SpdOperator, AutoResfreshPop1); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (m_declaration.printRight.isEmpty() || requireRight(this, m_declaration.printRight))
            PopupBelow(SpeedButton1, PMPrint1);
    });
    // 刷新, 全选, 全清, 反选, a separator, the list's own items, 操作日志, a separator, 表格列配置.
    AutoResfreshPop1->removeAction(exportAction);
    // menuItem appends to the menu, so the order of these calls is the order shown.
    // makeActionWidget places declared items by operatorLogAction and by the separator directly
    // before gridConfigAction; keep that separator there.
    operatorLogAction = menuItem(u"N9"_s, u"操作日志"_s);
    AutoResfreshPop1->addSeparator();
    gridConfigAction = menuItem(u"N7"_s, u"表格列配置"_s);
    connect(operatorLogAction, &QAction::triggered, this, [this] {
        // Without a current row SelectedBillId may be 0, which names no bill.
        if (ListView1->currentSourceRow() >= 0)
            ShowOperatorLog(SelectedBillId, m_declaration.logKind);
    });
    connect(gridConfigAction, &QAction::triggered, this, [this] {
        if (ConfigGridColumns(m_declaration.gridName)) {
            // The new layout can change FieldList, so the page is read again: the loaded rows may
            // lack a field that now has a column.
            LoadGridColumns(0);
            LoadPage();
        }
    });
}

// First in the bar, Enter moves on to the mode box as the other boxes of the bar do; after 高级查询 no box follows.
void BillList::buildPeriodBox()
{
    ComboBox2 = named(new QComboBox(this), u"ComboBox2"_s);
    ComboBox2->setAccessibleName(u"业务期间"_s);
    for (const SearchMode &period : std::as_const(m_declaration.periods))
        ComboBox2->addItem(period.caption);
    if (m_declaration.periodPlace == PeriodPlace::First) {
        searchBar()->insertWidget(0, ComboBox2);
        moveFocusOnEnter(ComboBox2, ComboBox1);
    } else {
        // Looked up from SpeedButton4 because the index depends on what buildTopBar has put into
        // the bar, so this must run after it.
        searchBar()->insertWidget(searchBar()->indexOf(SpeedButton4) + 1, ComboBox2);
    }
    connect(ComboBox2, &QComboBox::activated, this, &BillList::ComboBox2Change);
}

void BillList::buildLegend()
{
    Panel17 = named(new QWidget(this), u"Panel17"_s);
    auto *legend = new QHBoxLayout(Panel17);
    legend->setContentsMargins(2, 0, 2, 0);
    for (const BillFlag &flag : std::as_const(m_declaration.flags)) {
        auto *square = new QLabel(Panel17);
        square->setFixedSize(12, 12);
        // A label does not fill its background by itself; without this the palette colour set
        // below would not show.
        square->setAutoFillBackground(true);
        QPalette palette = square->palette();
        palette.setColor(QPalette::Window, flag.colour);
        square->setPalette(palette);
        legend->addWidget(square);
        legend->addWidget(new QLabel(flag.caption, Panel17));
    }
    legend->addStretch();
}

void BillList::buildTabs()
{
    PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
    PageControl1->setAccessibleName(u"单据明细"_s);
    // Tabs are added in the order of the declaration, so a tab's index in PageControl1 is also its
    // index in m_declaration.tabs. LoadSelectedDetails relies on that.
    for (const BillTab &tab : std::as_const(m_declaration.tabs)) {
        QWidget *page = nullptr;
        if (tab.kind == BillTab::Kind::Text) {
            auto *text = new QTextEdit(PageControl1);
            text->setReadOnly(true);
            page = text;
        } else {
            auto *lines = new ListView(PageControl1);
            lines->setSelectionBehavior(QAbstractItemView::SelectRows);
            lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
            page = lines;
        }
        named(page, tab.objectName)->setAccessibleName(tab.caption);
        PageControl1->addTab(page, tab.caption);
        // Rows tabs get their fixed columns here; Lines tabs get theirs in showGridColumns, once
        // the layouts are read.
        if (tab.kind == BillTab::Kind::Rows)
            static_cast<ListView *>(page)->setColumns(tab.columns);
    }
    PageControl1->setCurrentIndex(m_declaration.shownTab);
    PageControl1->setMinimumHeight(120);
    // Connected after the first tab is chosen, so that building the window does not ask for
    // details.
    connect(PageControl1, &QTabWidget::currentChanged, this, &BillList::LoadSelectedDetails);
}

void BillList::buildActionsColumn()
{
    Panel5 = named(new QWidget(this), u"Panel5"_s);
    m_actions = new QVBoxLayout(Panel5);
    m_actions->setContentsMargins(2, 0, 2, 0);
    // The stretch stays the last entry of the column and pushes the buttons to the top;
    // makeActionWidget inserts in front of it.
    m_actions->addStretch();
    // The list and its legend beside the buttons, over the detail tabs, over the status bar.
    auto *splitter = findChild<QSplitter *>(u"Splitter1"_s);
    auto *centre = new QWidget(this);
    auto *listAndLegend = new QVBoxLayout;
    listAndLegend->setContentsMargins(0, 0, 0, 0);
    listAndLegend->addWidget(ListView1, 1);
    listAndLegend->addWidget(Panel17);
    auto *row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(listAndLegend, 1);
    row->addWidget(Panel5);
    auto *body = new QSplitter(Qt::Vertical, this);
    body->setObjectName(u"Splitter2"_s);
    body->setChildrenCollapsible(false);
    body->addWidget(centre);
    body->addWidget(PageControl1);
    body->setStretchFactor(0, 1);
    body->setSizes({ 400, 200 });
    splitter->addWidget(body);
}

// The action is added to the form as well as to the menu. With this shortcut context a shortcut
// works while the focus is in the form or a child of it, not just while the menu is open. The form
// is the parent, which is how actionItem finds it.
QAction *BillList::menuItem(const QString &name, const QString &caption)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QWidget::addAction(action);
    AutoResfreshPop1->addAction(action);
    return action;
}

void BillList::moveFocusOnEnter(QWidget *from, QWidget *to)
{
    new EnterMovesFocus(from, to);
}

void BillList::addActions(const QList<BillAction> &actions)
{
    for (const BillAction &action : actions) {
        QObject *made = makeActionWidget(action);
        // The action is captured by value: the table passed in may be a temporary, while the
        // button lives on.
        const auto run = [this, action] { trigger(action); };
        if (auto *button = qobject_cast<QToolButton *>(made))
            connect(button, &QToolButton::clicked, this, run);
        else
            connect(static_cast<QAction *>(made), &QAction::triggered, this, run);
    }
}

// A button of the column at the right (100 × 30), named for the screen reader by its caption; an item of the pop-up
// menu before 操作日志, or after it before the separator over 表格列配置; an item of the print menu.
QObject *BillList::makeActionWidget(const BillAction &action)
{
    if (action.place == ActionPlace::Button) {
        QToolButton *button = toolButton(action.caption, Panel5, action.objectName);
        button->setAccessibleName(action.caption);
        button->setFixedSize(100, 30);
        // Before the trailing stretch: with two buttons and the stretch the count is 3, so the
        // third button goes in at index 2.
        m_actions->insertWidget(m_actions->count() - 1, button);
        return button;
    }
    if (action.place == ActionPlace::Print) {
        if (action.separatorBefore)
            PMPrint1->addSeparator();
        auto *item = new QAction(action.caption, this);
        item->setObjectName(action.objectName);
        PMPrint1->addAction(item);
        return item;
    }
    QAction *item = menuItem(action.objectName, action.caption);
    const QList<QAction *> items = AutoResfreshPop1->actions();
    // menuItem has just appended the item, so the menu ends with log, separator, 表格列配置, item. The
    // entry before gridConfigAction is thus the separator, and inserting there puts the item after
    // the log and any earlier ItemAfterLog items. insertAction moves an action that is already in
    // the menu and does not double it.
    QAction *before
        = action.place == ActionPlace::Item ? operatorLogAction : items.value(items.indexOf(gridConfigAction) - 1);
    AutoResfreshPop1->insertAction(before, item);
    if (action.separatorBefore)
        AutoResfreshPop1->insertSeparator(item);
    return item;
}

// What the action needs is checked before its right, so a click on an empty list ends quietly and
// does not bring up the test of the right. An action with its own step does not reach
// ChangeBillState, so its question is not asked here.
void BillList::trigger(const BillAction &action)
{
    if ((action.needs == ActionNeeds::Rows && ListView1->count() == 0)
        || (action.needs == ActionNeeds::SelectedRow && ListView1->currentSourceRow() < 0))
        return;
    if (!action.right.isEmpty() && !requireRight(this, action.right))
        return;
    if (action.run)
        action.run();
    else
        ChangeBillState(action);
}

QToolButton *BillList::actionButton(const QString &objectName) const
{
    return Panel5->findChild<QToolButton *>(objectName);
}

QAction *BillList::actionItem(const QString &objectName) const
{
    // Searches direct children only: pop-up and print items both have the form as parent, so
    // actions owned by inner widgets cannot be taken for them.
    return findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

void BillList::paintFlags()
{
    paintTemplateRows(ListView1, true);
    if (m_declaration.billStates) {
        ListView1->sorter()->setRowTextColour([this](int, int sourceRow) -> QVariant {
            return statePicture(sourceRow) == 0 ? QVariant(QColor(Qt::red)) : QVariant();
        });
        ListView1->sorter()->setRowPicture([this](int, int sourceRow) -> QVariant {
            // The order matches the numbers of statePicture: 0 takes the pending picture, 1 the
            // printed one, and -1 must be caught before the array is indexed. The icons are made
            // once, at the first row that asks.
            static const QIcon pictures[] = { style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                style()->standardIcon(QStyle::SP_DialogApplyButton) };
            const int picture = statePicture(sourceRow);
            return picture < 0 ? QVariant() : QVariant(pictures[picture]);
        });
    }
    ListView1->sorter()->setCellColour([this](int sourceRow, int column) -> QVariant {
        // Column 0 has no flag: column 1 takes flags[0], column 2 flags[1], and columns past the
        // last flag keep their own colour.
        const BillFlag *flag
            = column >= 1 && column <= m_declaration.flags.size() ? &m_declaration.flags.at(column - 1) : nullptr;
        if (!flag)
            return {};
        if (flag->holds(*ListView1->rows(), sourceRow))
            return flag->colour;
        return flag->otherwise.isValid() ? QVariant(flag->otherwise) : QVariant();
    });
}

// The layouts of the list and of its line tabs are read together: one request opens the form.
void BillList::showAllGridColumns()
{
    m_layouts.resize(1 + m_declaration.tabs.size());
    QStringList gridNames { m_declaration.gridName };
    // Tabs without a layout put in an empty name so that positions stay aligned: grid 0 is the
    // list and grid n is tab n - 1, in the names, in m_layouts and in the layouts that come back.
    for (const BillTab &tab : std::as_const(m_declaration.tabs))
        gridNames.append(tab.kind == BillTab::Kind::Lines ? tab.gridName : QString());
    const QList<ColumnLayout> layouts = ColumnLayouts::load(gridNames);
    for (int grid = 0; grid < m_layouts.size(); ++grid)
        showGridColumns(grid, layouts.at(grid));
}

void BillList::LoadGridColumns(int grid)
{
    const QString gridName = grid == 0 ? m_declaration.gridName : m_declaration.tabs.at(grid - 1).gridName;
    showGridColumns(grid, gridName.isEmpty() ? ColumnLayout() : ColumnLayouts::load(gridName));
}

void BillList::showGridColumns(int grid, const ColumnLayout &layout)
{
    if (grid == 0) {
        // The leading :: calls the free function; without it the name would resolve to this
        // method. It returns the field list that fetchRows and refreshRows ask for, and
        // m_layouts[0] must be filled before hideRestrictedColumns takes columns out of it.
        FieldList
            = ::showGridColumns(ListView1, m_declaration.gridName, m_declaration.hiddenFields, m_layouts[0], layout);
        hideRestrictedColumns();
        return;
    }
    const BillTab &tab = m_declaration.tabs.at(grid - 1);
    if (tab.kind != BillTab::Kind::Lines)
        return;
    m_tabFields.resize(m_declaration.tabs.size());
    if (tab.gridName.isEmpty()) {
        tabList(tab.objectName)->setColumns(tab.columns);
        // There is no layout to derive a field list from, so the tab reads every field and its
        // fixed columns pick what they show.
        m_tabFields[grid - 1] = u"*"_s;
    } else {
        // The owner field and the line's key are passed as hidden fields, so rows carry them even
        // if the operator's layout has no column for them.
        m_tabFields[grid - 1] = ::showGridColumns(tabList(tab.objectName), tab.gridName,
            { tab.owner(m_declaration.keyField), tab.lineKey }, m_layouts[grid], layout);
    }
    paintTemplateRows(tabList(tab.objectName));
}

void BillList::hideRestrictedColumns()
{
    ColumnLayout &slots = m_layouts[0];
    qsizetype removed = 0;
    for (const RestrictedColumn &restricted : std::as_const(m_declaration.restrictedColumns)) {
        if (IsRestricted(restricted.restriction))
            removed += slots.removeIf([&restricted](const ColumnLayoutRow &slot) {
                return slot.colname.compare(restricted.column, Qt::CaseInsensitive) == 0;
            });
    }
    // The columns are set again only if a slot was really taken out; otherwise those just shown
    // stand.
    if (removed > 0)
        ListView1->setColumns(ColumnLayouts::listColumns(slots));
}

ListView *BillList::tabList(const QString &objectName) const
{
    return PageControl1->findChild<ListView *>(objectName);
}

QTextEdit *BillList::tabText(const QString &objectName) const
{
    return PageControl1->findChild<QTextEdit *>(objectName);
}

std::optional<DataSet> BillList::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    // The selected bill belongs to the page being replaced. It is dropped first, and rowSelected
    // sets it again when a row of the new page is selected.
    SelectedBillId = 0;
    std::optional<DataSet> rows
        = queryRows({ pagingMode, m_declaration.view, FieldList, m_declaration.order(), page, where, bound });
    if (rows)
        clearTabs();
    return rows;
}

std::optional<PageCounts> BillList::fetchCounts(int page, const QString &where)
{
    return queryCounts({ 2, m_declaration.view, u"*"_s, m_declaration.keyField + u" asc"_s, page, where });
}

int BillList::pageSizeOfList() const
{
    return Session().PageSize;
}

QString BillList::searchCondition(const QString &text) const
{
    // Empty text becomes " 1=1" because the suffix and the period both start with " and ". With
    // the suffix " and a.billstate=0" and the period "billstate<3" the result is " 1=1 and
    // a.billstate=0 and billstate<3".
    const QString condition = text.isEmpty()
        ? u" 1=1"_s
        : FillSearch(m_declaration.searchModes.value(ComboBox1->currentIndex()).condition, text);
    const QString period = m_declaration.periods.isEmpty() ? QString() : u" and "_s + periodCondition();
    return condition + m_declaration.stateSuffix + period;
}

QString BillList::periodCondition() const
{
    // An index of -1 (nothing chosen) falls back to the last period. constLast() is evaluated on
    // every call, so the list of periods must not be empty; callers test that, or run from a
    // period box that exists only with periods.
    return m_declaration.periods.value(ComboBox2->currentIndex(), m_declaration.periods.constLast()).condition;
}

QString BillList::showAllCondition() const
{
    return m_declaration.periods.isEmpty() ? m_declaration.resetCondition : periodCondition();
}

void BillList::ComboBox2Change()
{
    loadFirstPage(periodCondition());
    ComboBox1->setFocus();
}

void BillList::quickSearch()
{
    const bool showAll = ComboBox1->currentIndex() == ComboBox1->count() - 1;
    if (showAll && !Edit1->text().isEmpty())
        return;
    SpeedButton3Click();
}

void BillList::modeChosen(int index)
{
    // 显示全部 needs no text and loads at once. Any other mode only moves the focus to Edit1 and waits
    // for the text to be entered.
    if (index == ComboBox1->count() - 1)
        loadFirstPage(showAllCondition());
    Edit1->setFocus();
}

void BillList::SpeedButton4Click()
{
    // The caller owns the dialog that makeConditionDialog returns; it is deleted on leaving this
    // method. The criterion is locked before exec, so the operator meets it already fixed.
    std::unique_ptr<ConditionDialog> dialog(makeConditionDialog());
    if (!dialog) // a list without an advanced query
        return;
    if (m_declaration.locked)
        dialog->lockCriterion(m_declaration.locked->name, m_declaration.locked->value);
    dialog->exec();
    // An empty condition leaves the list as it is.
    if (!dialog->ConditionText.isEmpty())
        loadFirstPage(dialog->ConditionText);
}

void BillList::rowSelected(int viewRow)
{
    const int sourceRow = viewRow < 0 ? -1 : ListView1->sourceRow(viewRow);
    // Set before the details load, since loadLines builds its condition from SelectedBillId. With
    // no row it becomes 0.
    SelectedBillId = sourceRow < 0 ? 0 : billId(sourceRow);
    if (sourceRow >= 0)
        LoadSelectedDetails();
}

int BillList::billId(int sourceRow) const
{
    return ListView1->rows()->value(sourceRow, m_declaration.keyField).toInt();
}

int BillList::statePicture(int sourceRow) const
{
    const DataSetModel *rows = ListView1->rows();
    // The state is tested before the print count: a bill of state 0 printed 3 times is still
    // pending and gives 0, one of state 2 never printed gives -1. Both fields must be in each row,
    // so a list with billStates has to read them even when no column shows them.
    if (rows->value(sourceRow, u"billstate"_s).toInt() == 0)
        return 0;
    return rows->value(sourceRow, u"printqty"_s).toInt() > 0 ? 1 : -1;
}

QString BillList::rowText(int sourceRow, const QString &field) const
{
    return listCellText(ListView1->rows()->value(sourceRow, field));
}

void BillList::clearTabs()
{
    for (const BillTab &tab : std::as_const(m_declaration.tabs)) {
        if (tab.kind == BillTab::Kind::Text)
            tabText(tab.objectName)->clear();
        else
            tabList(tab.objectName)->setRows({});
    }
}

// Runs on a new row and on a change of tab, and loads just the tab in front; the others wait until
// they are opened. The tab index is -1 when the list has no tabs.
void BillList::LoadSelectedDetails()
{
    const int sourceRow = ListView1->currentSourceRow();
    const int tab = PageControl1->currentIndex();
    if (ListView1->count() == 0 || sourceRow < 0 || tab < 0)
        return;
    const BillTab &shown = m_declaration.tabs.at(tab);
    switch (shown.kind) {
    case BillTab::Kind::Lines:
        loadLines(tab);
        break;
    case BillTab::Kind::Text:
        tabText(shown.objectName)->setHtml(tabHtml(shown, sourceRow));
        break;
    case BillTab::Kind::Rows:
        tabList(shown.objectName)->setRows(tabRows(shown, sourceRow));
        break;
    }
}

void BillList::loadLines(int tab)
{
    const BillTab &lines = m_declaration.tabs.at(tab);
    const QString where
        = lines.ownerCondition + lines.owner(m_declaration.keyField) + u'=' + QString::number(SelectedBillId);
    // Owner condition, field and id join without added spaces, so ownerCondition must end in "and
    // ": "billtype=2 and " with the owner field billid and bill 57 gives "billtype=2 and
    // billid=57".
    const std::optional<DataSet> rows
        = queryRows({ 0, lines.view, m_tabFields.value(tab), lines.lineKey + u" asc"_s, 1, where });
    if (!rows)
        return;
    ListView *list = tabList(lines.objectName);
    list->setRows(*rows);
    if (list->count() > 0)
        list->setCurrentRow(0);
}

QString BillList::tabHtml(const BillTab &, int) const
{
    return {};
}

DataSet BillList::tabRows(const BillTab &, int) const
{
    return {};
}

QList<int> BillList::chosenRows() const
{
    QList<int> rows;
    // The scan is skipped when nothing is ticked. It goes down the view but collects source rows:
    // ticks on view rows 0 and 2 that show source rows 7 and 3 give 7, 3.
    for (int viewRow = 0; viewRow < ListView1->count() && TickedCount > 0; ++viewRow) {
        if (ListView1->ticked(viewRow))
            rows.append(ListView1->sourceRow(viewRow));
    }
    if (TickedCount == 0 && ListView1->currentSourceRow() >= 0)
        rows.append(ListView1->currentSourceRow());
    return rows;
}

void BillList::RefreshCheckedRows(int flag)
{
    // One read per batch of keys: the condition stays short and each read small.
    constexpr qsizetype keysPerRead = 500;
    QList<int> rows = chosenRows();
    if (flag == 0)
        rows = ListView1->currentSourceRow() >= 0 ? QList<int> { ListView1->currentSourceRow() } : QList<int>();
    // 1200 chosen rows go out as reads of 500, 500 and 200; with no rows nothing is sent.
    for (qsizetype first = 0; first < rows.size(); first += keysPerRead)
        refreshRows(rows.mid(first, keysPerRead));
}

void BillList::refreshRows(const QList<int> &sourceRows)
{
    // The server may answer in another order than asked, so each returned row finds its place
    // through its key. A bill missing from the answer keeps its old row on the screen.
    QHash<int, int> rowOfBill;
    QStringList keys;
    for (const int sourceRow : sourceRows) {
        const int id = billId(sourceRow);
        rowOfBill.insert(id, sourceRow);
        keys.append(QString::number(id));
    }
    const QString own = m_declaration.keyField + u" in ("_s + keys.join(u',') + u')';
    const std::optional<DataSet> found = queryRows({ 0, m_declaration.view, FieldList, m_declaration.order(), 1, own });
    for (int row = 0; found && row < found->rowCount(); ++row) {
        const int sourceRow = rowOfBill.value(found->value(row, m_declaration.keyField).toInt(), -1);
        if (sourceRow >= 0)
            ListView1->putRow(*found, sourceRow, row);
    }
}

// Gives an empty text for a row that succeeded or was passed over, otherwise its failure line. The
// code is read at the start, while the row is certainly still there.
QString BillList::runOne(const BillAction &action, int viewRow)
{
    const int sourceRow = ListView1->sourceRow(viewRow);
    const QString code = rowText(sourceRow, m_declaration.codeField);
    if (action.takes && !action.takes(sourceRow))
        return {};
    try {
        const Reply reply = action.send(sourceRow);
        if (!reply.succeeded())
            return TForm_AA_ShowBillInfo::FailureLine(code, reply.message);
    } catch (const std::exception &) {
        // An exception costs only this row: it becomes a failure line and does not leave the
        // method, so the batch can go on.
        return TForm_AA_ShowBillInfo::FailureLine(code, action.errorText);
    }
    // Removal shifts the rows behind it, so with removesRows the batch must go from the last row
    // up; runOverChosenRows is given the flag for this.
    if (action.removesRows)
        ListView1->rows()->removeDataRow(sourceRow);
    return {};
}

void BillList::ChangeBillState(const BillAction &action)
{
    if (ListView1->count() == 0 || !hasChosenRows(*this))
        return;
    // Without ticks the selected row is the whole batch, so if the action does not take it there
    // is nothing to ask about.
    if (action.takes && TickedCount == 0 && !action.takes(ListView1->currentSourceRow()))
        return;
    if (!action.question.isEmpty() && !MessageBoxes::question(this, action.question))
        return;
    const QString failures
        = runOverChosenRows(*this, action.removesRows, [&](int viewRow) { return runOne(action, viewRow); });
    if (action.removesRows) {
        selectFirst();
        // With no row left there is no bill whose details could replace the old ones, so the tabs
        // and the selected id are reset here.
        if (ListView1->count() == 0) {
            clearTabs();
            SelectedBillId = 0;
        }
    } else {
        RefreshCheckedRows(1);
    }
    showBatchFailures(this, failures);
}

void BillList::runPrint(int billId, const QString &text, int printCode)
{
    RunPrint(0, billId, text, printCode);
}

void BillList::ListView1ColumnClick(int column)
{
    // One direction for all columns: the first click puts texts from A and numbers from the largest.
    SortColumn = column;
    // Flipped before use, so the first click gives true: texts ascend, numbers descend. The flag
    // is shared, so a second click gives the opposite even on another column: a text column then
    // runs from Z.
    m_sortReversed = !m_sortReversed;
    const bool byNumber = ListView1->rows()->columnDeclarations().value(column).rightAligned();
    const bool ascending = byNumber ? !m_sortReversed : m_sortReversed;
    ListView1->sortBy(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void BillList::showEvent(QShowEvent *event)
{
    // The remembered mode is restored at the first show only, so hiding and showing the window
    // again keeps the operator's choice. It is set before the base class handles the event.
    if (!m_started) {
        m_started = true;
        ComboBox1->setCurrentIndex(RememberQuery(0, m_declaration.caption, 0));
    }
    PagedListForm::showEvent(event);
}

void BillList::closeEvent(QCloseEvent *event)
{
    // The mode is stored under the caption, the same key showEvent reads, so lists with equal
    // captions share one remembered mode.
    RememberQuery(1, m_declaration.caption, ComboBox1->currentIndex());
    SyncMainTab(0, m_declaration.caption);
    PagedListForm::closeEvent(event);
}
