/*
 * Shows log rows from the server in a tick list with search, paging, sorting, export and deletion.
 * The search and paging handlers set WhereText, CurrentPage and PagingMode and then call LoadPage,
 * which fetches the rows through the session, rebuilds the list and sets the page count. Each list
 * item carries its own key and the tick last counted, and TickedCount is kept in step with those.
 * paintRows recolours the rows and rewrites the status panels after changes, raising m_filling so
 * that its own edits are not taken for ticks. Deletion removes items from the list directly,
 * without loading the page again.
 */
#include "Xt_syslog.h"

#include "Aa_showbillinfo.h"
#include "ClientRequests.h"
#include "ClientSession.h"
#include "FormParts.h"
#include "FormRegistry.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "PanelStatusBar.h"
#include "ServerMethodsClient.h"
#include "SharedFunctions.h"
#include "Xt_myhint.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// Both roles are stored on column 0 of the item, so they travel with it when the list is sorted.
constexpr int keyRole = Qt::UserRole;
constexpr int tickedRole = Qt::UserRole + 1; // the tick the count last saw
const QString view = u"v_xt_log"_s;

QString cellText(const QVariant &value)
{
    // Year first and zero-padded, so the column sort, which compares cell texts, also puts times
    // in chronological order.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    return value.toString();
}

QToolButton *makeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = toolButton(text, parent, QString::fromLatin1(name));
    button->setAutoRaise(true);
    return button;
}

QAction *makeAction(const char *name, const QString &text, QWidget *form, QMenu *menu)
{
    auto *action = new QAction(text, form);
    action->setObjectName(QString::fromLatin1(name));
    // The shortcut works only while the focus is inside this form, so F5 in another open window
    // does not refresh this list. Adding the action to the form as well as the menu makes the
    // shortcut available while the menu is closed.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    menu->addAction(action);
    form->addAction(action);
    return action;
}
}

// Creates and connects the widgets only; the first query waits for showEvent.
TForm_XT_SysLog::TForm_XT_SysLog(QWidget *owner)
    : QWidget(owner),
      Edit1(new QLineEdit(this)),
      SpeedButton3(makeButton("SpeedButton3", u"查询"_s, this)),
      SpBtClose(makeButton("SpBtClose", u"退出"_s, this)),
      ListView1(flatList(this, u"ListView1"_s)),
      StatusBar1(new PanelStatusBar(this, 5)),
      SpBtFirst(makeButton("SpBtFirst", u"首页"_s, this)),
      SpBtPrior(makeButton("SpBtPrior", u"上一页"_s, this)),
      SpBtNext(makeButton("SpBtNext", u"下一页"_s, this)),
      SpBtLast(makeButton("SpBtLast", u"尾页"_s, this)),
      SpBtAll(makeButton("SpBtAll", u"全部"_s, this)),
      AutoResfreshPop1(new QMenu(this))
{
    setObjectName(u"Form_XT_SysLog"_s);
    setWindowTitle(caption);
    setMinimumSize(835, 500);
    Edit1->setObjectName(u"Edit1"_s);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    // The panels are looked up by object name and used without a null check, so the loop bound
    // must match the panel count given to PanelStatusBar above.
    for (int i = 0; i < 5; ++i)
        StatusBar1->findChild<QWidget *>(u"Panel%1"_s.arg(i))->setFixedWidth(105);

    ListView1->setHeaderLabels({ u"操作员"_s, u"操作时间"_s, u"单据编号"_s, u"事件"_s });
    ListView1->header()->resizeSection(0, 120);
    ListView1->header()->resizeSection(1, 130);
    ListView1->header()->resizeSection(2, 145);
    ListView1->header()->resizeSection(3, 300);
    // The header emits sectionClicked, which drives the sorting, only when its sections are
    // clickable.
    ListView1->header()->setSectionsClickable(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setToolTip(u"单击右键操作"_s);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView1->setStyleSheet(u"QTreeWidget { gridline-color: silver; }"
                             "QTreeWidget::item { border-right: 1px solid silver; border-bottom: 1px solid silver; }"
                             "QTreeWidget::item:selected { background: aqua; color: black; }"_s);

    AutoResfreshPop1->setObjectName(u"AutoResfreshPop1"_s);
    N6 = makeAction("N6", u"刷新"_s, this, AutoResfreshPop1);
    N6->setShortcut(QKeySequence(Qt::Key_F5));
    N2 = makeAction("N2", u"全选"_s, this, AutoResfreshPop1);
    N3 = makeAction("N3", u"全清"_s, this, AutoResfreshPop1);
    N13 = makeAction("N13", u"反选"_s, this, AutoResfreshPop1);
    AutoResfreshPop1->addSeparator();
    N10 = makeAction("N10", u"删除"_s, this, AutoResfreshPop1);
    AutoResfreshPop1->addSeparator();
    N8 = makeAction("N8", u"导出Excel"_s, this, AutoResfreshPop1);
    auto *escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(escape);

    auto *top = new QHBoxLayout;
    top->addWidget(Edit1);
    top->addWidget(SpeedButton3);
    top->addStretch();
    top->addWidget(SpBtClose);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(StatusBar1, 1);
    for (QToolButton *button : { SpBtFirst, SpBtPrior, SpBtNext, SpBtLast, SpBtAll }) {
        // The paging buttons stay off until LoadPage knows that there are at least two pages.
        button->setEnabled(false);
        bottom->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ListView1, 1);
    layout->addLayout(bottom);

    connect(SpeedButton3, &QToolButton::clicked, this, &TForm_XT_SysLog::SpeedButton3Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm_XT_SysLog::SpeedButton3Click);
    connect(SpBtClose, &QToolButton::clicked, this, &TForm_XT_SysLog::closeForm);
    connect(escape, &QAction::triggered, this, &TForm_XT_SysLog::closeForm);
    connect(SpBtFirst, &QToolButton::clicked, this, &TForm_XT_SysLog::SpBtFirstClick);
    connect(SpBtPrior, &QToolButton::clicked, this, &TForm_XT_SysLog::SpBtPriorClick);
    connect(SpBtNext, &QToolButton::clicked, this, &TForm_XT_SysLog::SpBtNextClick);
    connect(SpBtLast, &QToolButton::clicked, this, &TForm_XT_SysLog::SpBtLastClick);
    connect(SpBtAll, &QToolButton::clicked, this, &TForm_XT_SysLog::SpBtAllClick);
    // Refreshing keeps the current page, paging mode and search condition.
    connect(N6, &QAction::triggered, this, &TForm_XT_SysLog::LoadPage);
    connect(N2, &QAction::triggered, this, &TForm_XT_SysLog::N2Click);
    connect(N3, &QAction::triggered, this, &TForm_XT_SysLog::N3Click);
    connect(N13, &QAction::triggered, this, &TForm_XT_SysLog::N13Click);
    connect(N10, &QAction::triggered, this, &TForm_XT_SysLog::N10Click);
    connect(N8, &QAction::triggered, this, [this] { ExportListView(ListView1); });
    connect(ListView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { AutoResfreshPop1->popup(ListView1->viewport()->mapToGlobal(at)); });
    connect(
        ListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { selectItem(current); });
    connect(ListView1, &QTreeWidget::itemChanged, this, &TForm_XT_SysLog::itemChanged);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TForm_XT_SysLog::ListView1ColumnClick);
}

QString TForm_XT_SysLog::entryKey(const QTreeWidgetItem *entry)
{
    return entry ? entry->data(0, keyRole).toString() : QString();
}

void TForm_XT_SysLog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show loads data; when the form is hidden and shown again it keeps its page,
    // filter and ticks.
    if (m_shown)
        return;
    m_shown = true;
    CurrentPage = 1;
    PagingMode = 1;
    WhereText.clear();
    LoadPage();
    Edit1->setFocus();
}

void TForm_XT_SysLog::closeEvent(QCloseEvent *event)
{
    // Both branches of closeForm end in this event, so the main tab is handled whichever way the
    // form is closed.
    SyncMainTab(0, caption);
    QWidget::closeEvent(event);
}

void TForm_XT_SysLog::closeForm()
{
    // Inside an MDI area the surrounding subwindow is closed and takes the form with it; a form
    // standing alone closes itself.
    if (auto *window = qobject_cast<QMdiSubWindow *>(parentWidget()))
        window->close();
    else
        close();
}

void TForm_XT_SysLog::LoadPage()
{
    ClientSession &session = Session();
    // When the query fails, the old rows, ticks and selection remain in the list.
    if (QueryTable(
            PagingMode, view, u"opdate,opcontent,billcode,by_op,logid"_s, u"logid desc"_s, CurrentPage, WhereText)) {
        // The rows are moved out of the session rather than copied, and the session then gets a
        // fresh empty set in place of the moved-from one.
        const DataSet rows = std::move(session.LastDataSet);
        session.LastDataSet = DataSet();
        m_filling = true;
        {
            // Clearing and adding would otherwise emit selection and item changes for a half-built
            // list.
            const QSignalBlocker blocker(ListView1);
            ListView1->clear();
            for (int row = 0; row < rows.rowCount(); ++row) {
                auto *entry = new QTreeWidgetItem(ListView1,
                    QStringList { cellText(rows.value(row, u"by_op"_s)), cellText(rows.value(row, u"opdate"_s)),
                        cellText(rows.value(row, u"billcode"_s)), cellText(rows.value(row, u"opcontent"_s)) });
                entry->setData(0, keyRole, QString::number(rows.value(row, u"logid"_s).toLongLong()));
                entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
                entry->setCheckState(0, Qt::Unchecked);
                // Must match the unchecked box set above, so that the first real tick is seen as a
                // change by itemChanged.
                entry->setData(0, tickedRole, false);
            }
        }
        m_filling = false;
        // The rebuilt rows are all unticked, so ticks do not carry over from page to page.
        TickedCount = 0;
        selectFirst();
    }
    // Pages are counted only in paged mode. A count of 0 in the other mode makes the tests below
    // switch off the next, last and all buttons, and a new search returns to paging.
    if (PagingMode == 1) {
        PageCount = QueryPage(2, view, u"*"_s, u"logid asc"_s, CurrentPage, WhereText, StatusBar1);
    } else {
        PageCount = 0;
    }
    // Only page 1 sets the buttons here; on other pages they keep the state given by the paging
    // handlers.
    if (CurrentPage == 1) {
        SpBtNext->setEnabled(PageCount >= 2);
        SpBtLast->setEnabled(PageCount >= 2);
        SpBtAll->setEnabled(PageCount >= 2);
        SpBtFirst->setEnabled(false);
        SpBtPrior->setEnabled(false);
    }
    paintRows();
}

void TForm_XT_SysLog::selectFirst()
{
    if (ListView1->topLevelItemCount() > 0) {
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
        // setCurrentItem emits nothing if the first row is already current, so the direct call
        // makes sure the row number is updated.
        selectItem(ListView1->topLevelItem(0));
    } else {
        CurrentRow = 0;
        writeRowPanels();
    }
}

void TForm_XT_SysLog::selectItem(QTreeWidgetItem *entry)
{
    // The current item can be null, for instance when the last row goes.
    if (!entry)
        return;
    // Row numbers run on across pages: with a page size of 50, index 4 on page 3 gives 4 + 2 * 50
    // + 1 = 105. When all rows are shown CurrentPage is 1, so the number is simply the index plus
    // one.
    CurrentRow = ListView1->indexOfTopLevelItem(entry) + (CurrentPage - 1) * Session().PageSize + 1;
    paintRows();
}

void TForm_XT_SysLog::itemChanged(QTreeWidgetItem *entry, int column)
{
    if (m_filling || column != 0)
        return;
    const bool ticked = entry->checkState(0) == Qt::Checked;
    // The signal fires for any change to the item's data, so the tick is compared with the one
    // last counted to find real changes.
    if (ticked == entry->data(0, tickedRole).toBool())
        return;
    // Storing the tick emits itemChanged again. The nested call finds both values equal and
    // returns, so the tick is counted once.
    entry->setData(0, tickedRole, ticked);
    TickedCount += ticked ? 1 : -1;
    paintRows();
}

// Mode 0 clears all ticks, 1 sets them and 2 inverts them.
void TForm_XT_SysLog::setAllTicks(int mode)
{
    m_filling = true;
    int ticked = 0;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *entry = ListView1->topLevelItem(i);
        const bool now = mode == 2 ? entry->checkState(0) != Qt::Checked : mode == 1;
        entry->setCheckState(0, now ? Qt::Checked : Qt::Unchecked);
        // itemChanged is muted by m_filling here, so the counted tick has to be written by hand;
        // otherwise the next click on the row would be compared with an outdated value.
        entry->setData(0, tickedRole, now);
        ticked += now ? 1 : 0;
    }
    m_filling = false;
    // Inverting takes the new count from the old one: 20 rows with 3 ticked become 17 ticked.
    TickedCount = mode == 2 ? ListView1->topLevelItemCount() - TickedCount : ticked;
    paintRows();
}

void TForm_XT_SysLog::N2Click()
{
    setAllTicks(1);
}

void TForm_XT_SysLog::N3Click()
{
    setAllTicks(0);
}

void TForm_XT_SysLog::N13Click()
{
    setAllTicks(2);
}

void TForm_XT_SysLog::paintRows()
{
    // Setting a background also emits itemChanged. The flag ends as false whatever it was before,
    // so callers must finish their own filling before calling this.
    m_filling = true;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *entry = ListView1->topLevelItem(i);
        // A tick takes precedence over the stripe, which falls on the second, fourth and further
        // even rows. The empty brush removes a colour left from an earlier state.
        const QBrush brush = entry->checkState(0) == Qt::Checked ? QBrush(Qt::cyan)
            : i % 2 == 1                                         ? QBrush(QColor(231, 242, 245))
                                                                 : QBrush();
        for (int column = 0; column < ListView1->columnCount(); ++column)
            entry->setBackground(column, brush);
    }
    m_filling = false;
    writeRowPanels();
}

void TForm_XT_SysLog::writeRowPanels()
{
    // Only panels 3 and 4 are written here; LoadPage hands the same bar to QueryPage.
    StatusBar1->setPanelText(3, u"当前行："_s + QString::number(CurrentRow));
    StatusBar1->setPanelText(4, u"已勾选："_s + QString::number(TickedCount));
}

void TForm_XT_SysLog::SpeedButton3Click()
{
    const QString text = QuoteSql(Edit1->text());
    if (text.isEmpty()) {
        WhereText.clear();
    } else {
        const QString pattern = u" like '%"_s + text + u"%'"_s;
        // The brackets keep the chain of "or" terms together as one condition. Searching "abc"
        // gives (billcode like '%abc%' or opdate like '%abc%' ...). by_opcode is searched too
        // although the list has no column for it.
        WhereText = u"(billcode"_s + pattern + u" or opdate"_s + pattern + u" or opcontent"_s + pattern + u" or by_op"_s
            + pattern + u" or by_opcode"_s + pattern + u")"_s;
    }
    // The old page number may not exist in the new result, so a search starts at page 1, also
    // after all rows were shown.
    CurrentPage = 1;
    PagingMode = 1;
    LoadPage();
    Edit1->setFocus();
    Edit1->setCursorPosition(int(Edit1->text().size()));
}

void TForm_XT_SysLog::SpBtFirstClick()
{
    CurrentPage = 1;
    PagingMode = 1;
    SpBtFirst->setEnabled(false);
    SpBtPrior->setEnabled(false);
    // PageCount still comes from the previous load at this point; LoadPage sets the buttons again
    // from the new count.
    if (1 < PageCount) {
        SpBtNext->setEnabled(true);
        SpBtLast->setEnabled(true);
    }
    LoadPage();
}

void TForm_XT_SysLog::SpBtPriorClick()
{
    PagingMode = 1;
    --CurrentPage;
    // From page 2 this reaches page 1, switches off the backward buttons and loads. From page 1 it
    // would reach 0, so the page is put back to 1 and nothing is loaded.
    if (CurrentPage <= 1) {
        SpBtFirst->setEnabled(false);
        SpBtPrior->setEnabled(false);
        if (CurrentPage < 1) {
            CurrentPage = 1;
            return;
        }
    }
    if (CurrentPage < PageCount) {
        SpBtNext->setEnabled(true);
        SpBtLast->setEnabled(true);
    }
    LoadPage();
}

void TForm_XT_SysLog::SpBtNextClick()
{
    PagingMode = 1;
    ++CurrentPage;
    // With 3 pages, going from 2 to 3 switches off the forward buttons and loads page 3. A further
    // step to 4 is taken back to 3 without loading.
    if (CurrentPage >= PageCount) {
        SpBtNext->setEnabled(false);
        SpBtLast->setEnabled(false);
        if (CurrentPage > PageCount) {
            CurrentPage = PageCount;
            return;
        }
    }
    if (CurrentPage > 1) {
        SpBtFirst->setEnabled(true);
        SpBtPrior->setEnabled(true);
    }
    LoadPage();
}

void TForm_XT_SysLog::SpBtLastClick()
{
    PagingMode = 1;
    // The last page is the one known from the latest load; rows added since then do not count
    // until the next load.
    CurrentPage = PageCount;
    SpBtNext->setEnabled(false);
    SpBtLast->setEnabled(false);
    if (CurrentPage > 1) {
        SpBtFirst->setEnabled(true);
        SpBtPrior->setEnabled(true);
    }
    LoadPage();
}

void TForm_XT_SysLog::SpBtAllClick()
{
    // Page 1 makes the row numbers in selectItem start at 1 for the full list.
    CurrentPage = 1;
    PagingMode = 0;
    LoadPage();
    for (QToolButton *button : { SpBtFirst, SpBtPrior, SpBtNext, SpBtLast })
        button->setEnabled(false);
}

void TForm_XT_SysLog::ListView1ColumnClick(int column)
{
    SortColumn = column;
    // The direction flips on each header click, even when another column is chosen; 0 sorts
    // descending and 1 ascending. Only the loaded rows are sorted, and the next load brings back
    // the server's order.
    SortDirection = SortDirection == 0 ? 1 : 0;
    QTreeWidgetItem *current = ListView1->currentItem();
    QList<QTreeWidgetItem *> entries;
    {
        // Taking rows out changes the current item, which would run selectItem on a partly emptied
        // list.
        const QSignalBlocker blocker(ListView1);
        // Items taken out belong to this method until addTopLevelItems gives them back, and they
        // keep their ticks and keys meanwhile.
        while (ListView1->topLevelItemCount() > 0)
            entries.append(ListView1->takeTopLevelItem(0));
        // The stable sort keeps the previous order among equal texts, so sorting by time and then
        // by operator leaves each operator's rows in time order.
        std::stable_sort(entries.begin(), entries.end(), [this](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
            const int order = a->text(SortColumn).compare(b->text(SortColumn), Qt::CaseInsensitive);
            return SortDirection == 0 ? order > 0 : order < 0;
        });
        ListView1->addTopLevelItems(entries);
        if (current)
            ListView1->setCurrentItem(current);
    }
    // The stripes depend on the position, so they are redrawn after the rows have moved.
    paintRows();
}

void TForm_XT_SysLog::N10Click()
{
    // Ticked rows take precedence, and the current row is deleted only if nothing is ticked. The
    // count sets the length of the progress display and also ends the loop early.
    int remaining = TickedCount;
    const bool tickedMode = remaining > 0;
    QTreeWidgetItem *selected = ListView1->currentItem();
    if (!tickedMode) {
        if (!selected)
            return;
        remaining = 1;
    }
    if (!MessageBoxes::question(this, u"是否确定删除？"_s))
        return;
    CreateSharedWindows();
    Form_Importprocess->start(remaining);

    ClientSession &session = Session();
    QString failures;
    // Going from the end backwards, deleting a row does not shift the index of those still to be
    // visited.
    for (int i = ListView1->topLevelItemCount() - 1; i >= 0 && remaining > 0; --i) {
        QTreeWidgetItem *entry = ListView1->topLevelItem(i);
        const bool ticked = entry->checkState(0) == Qt::Checked;
        if (tickedMode ? !ticked : entry != selected)
            continue;
        // Taken before the request because the entry may be deleted below, while a failure line
        // needs the text.
        const QString billCode = entry->text(2);
        try {
            if (!session.ServerProxy)
                throw MessageError(u"no server connection"_s);
            session.RequestArray = QJsonArray { u"xt_log"_s, QString(u"logid="_s + entryKey(entry)) };
            const QJsonArray reply = session.ServerProxy->AA_Delete1(session.RequestArray);
            session.ReplyValue = reply;
            // An empty first element of the reply means the row was deleted; any other text is
            // collected and the row stays in the list with its tick.
            const QString message = reply.at(0).toString();
            if (!message.isEmpty()) {
                failures += TForm_AA_ShowBillInfo::FailureLine(billCode, message);
            } else {
                // Signals are blocked because deleting the current row would otherwise select
                // another one and repaint in the middle of the loop. In single-row mode remaining
                // then drops to 0, so the loop ends before the deleted pointer could be compared
                // again.
                const QSignalBlocker blocker(ListView1);
                delete entry;
                if (ticked)
                    --TickedCount;
            }
        } catch (const std::exception &) {
            failures += TForm_AA_ShowBillInfo::FailureLine(billCode, u"删除失败！"_s);
        }
        // Runs after success and failure alike, so each row starts with a cleared request and the
        // progress moves on even for rows that failed.
        ClearRequest();
        --remaining;
        Form_Importprocess->step();
    }

    if (ListView1->topLevelItemCount() > 0) {
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
        selectItem(ListView1->topLevelItem(0));
    } else {
        CurrentRow = 0;
        TickedCount = 0;
    }
    paintRows();
    // The progress window goes away before the modal list of failures opens.
    Form_Importprocess->hide();
    if (!failures.isEmpty()) {
        TForm_AA_ShowBillInfo list(this);
        list.Memo1->setPlainText(failures);
        list.exec();
    }
}

void registerSysLogForm()
{
    // The check allows repeated calls without registering the form twice. The factory makes a new
    // form for the given owner each time it is called.
    if (!FormRegistry::hasForm(u"TForm_XT_SysLog"_s))
        FormRegistry::addForm(u"TForm_XT_SysLog"_s, [](QWidget *owner) { return new TForm_XT_SysLog(owner); });
}
