/*
 * Lists the records whose birthday falls within a period of notice and lets the operator tick,
 * export or message them. Showing the dialog reads the days of notice, builds WhereText and calls
 * LoadList, which asks for the columns the constructor stored in FieldList; a refresh calls
 * LoadList alone. CurrentRow and TickedCount follow the list's signals and each successful load,
 * and writePanels copies them to the status bar. A derived class supplies sendMessages, reached
 * through the checks in SpeedButton3Click.
 */
#include "templates/BirthdayReminder.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "templates/ListLook.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
// The account set's days of advance notice: a whole number, a decimal one cut to whole days; a missing setting,
// or one that is no number or negative, gives 0 (today only), as the navigation page counts them.
int daysAhead()
{
    const std::optional<DataSet> setting
        = queryRows({ 0, u"xt_accountset"_s, u"cfgvalues"_s, u"accountsetid asc"_s, 1, u"cfgkey='birthdayahead'"_s });
    bool ok = false;
    const double days
        = setting && setting->rowCount() > 0 ? setting->value(0, 0).toString().trimmed().toDouble(&ok) : 0;
    // The upper limit keeps the conversion to int and the date arithmetic of the query within
    // range; a larger setting counts as 0 and is not cut to the limit. So "3.7" gives 3, while
    // "-1", "abc" and "40000" give 0.
    return ok && days >= 0 && days <= 36600 ? int(std::floor(days)) : 0;
}
} // namespace

QString BirthdayReminder::birthdayCondition(int days)
{
    const QString n = QString::number(days);
    // Style 23 writes yyyy-mm-dd without the time. With the time kept, a birthday of today, which
    // stands at midnight, would already lie before the start of the range.
    const QString today = u"convert(nvarchar,getdate(),23)"_s;
    const QString last = u"convert(nvarchar,getdate()+"_s + n + u",23)"_s;
    // Moving the birthday into the last day's year as well covers a period that runs over New
    // Year. With today 2024-12-30 and 5 days the last day is 2025-01-04: a birthday of 1990-01-02
    // becomes 2024-01-02, which misses, and 2025-01-02, which fits. The alternatives stand in
    // brackets so that more conditions can be joined with "and".
    return u"a.birthday is not null and a.useflag=0 and (dateadd(year,datediff(year,a.birthday,"_s + today
        + u"),a.birthday) between "_s + today + u" and "_s + last + u" or dateadd(year,datediff(year,a.birthday,"_s
        + last + u"),a.birthday) between "_s + today + u" and "_s + last + u")"_s;
}

BirthdayReminder::BirthdayReminder(BirthdayReminderDeclaration declaration, QWidget *owner)
    : QDialog(owner),
      SpeedButton3(toolButton(u"发送短信"_s, this, u"SpeedButton3"_s)),
      SpeedButton2(toolButton(u"导出"_s, this, u"SpeedButton2"_s)),
      SpBtClose(toolButton(u"退出"_s, this, u"SpBtClose"_s)),
      ListView1(named(new ListView(this), u"ListView1"_s)),
      StatusBar1(named(new PanelStatusBar(this, 3), u"StatusBar1"_s)),
      m_declaration(std::move(declaration))
{
    setObjectName(m_declaration.objectName);
    setWindowTitle(m_declaration.caption);
    setMinimumSize(835, 500);
    resize(827, 466);
    ListView1->setAccessibleName(m_declaration.listName);
    ListView1->setToolTip(u"单击右键操作"_s);
    ListView1->setTickable(true);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    paintTemplateRows(ListView1, true);
    // The bound must match the panel count given to PanelStatusBar above, as the panels are looked
    // up by number and used at once.
    for (int panel = 0; panel < 3; ++panel)
        StatusBar1->findChild<QWidget *>(u"Panel%1"_s.arg(panel))->setFixedWidth(105);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAccessibleName(u"状态栏"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controlRow({ SpeedButton3, SpeedButton2, SpBtClose }, SpeedButton2));
    layout->addWidget(ListView1, 1);
    layout->addWidget(StatusBar1);
    auto *popup = new QMenu(this);
    N6 = popupAction("N6", u"刷新"_s);
    N6->setShortcut(QKeySequence(Qt::Key_F5));
    N16 = popupAction("N16", u"全选"_s);
    N18 = popupAction("N18", u"全清"_s);
    N4 = popupAction("N4", u"反选"_s);
    popup->addActions({ N6, N16, N18, N4 });
    // LoadList selects exactly this field list, so it has to be set before the dialog is first
    // shown.
    FieldList = loadGridColumns(ListView1, m_declaration.gridName, { m_declaration.keyField }, ColumnSlots);
    // Makes one slot per kind of change; the inner lambda copies the change because it outlives
    // this call.
    const auto ticks = [this](DataSetModel::TickChange change) {
        return [this, change] { ListView1->rows()->setAllTicks(change); };
    };
    connect(N6, &QAction::triggered, this, &BirthdayReminder::LoadList);
    connect(N16, &QAction::triggered, this, ticks(DataSetModel::TickChange::Tick));
    connect(N18, &QAction::triggered, this, ticks(DataSetModel::TickChange::Clear));
    connect(N4, &QAction::triggered, this, ticks(DataSetModel::TickChange::Invert));
    connect(ListView1, &QWidget::customContextMenuRequested, this,
        [this, popup](const QPoint &at) { popup->popup(ListView1->viewport()->mapToGlobal(at)); });
    connect(ListView1, &ListView::currentRowChanged, this, [this](int viewRow) {
        // The panel counts rows from 1, so a view row of -1 (no current row) shows as 0.
        CurrentRow = viewRow + 1;
        writePanels();
    });
    connect(ListView1->rows(), &DataSetModel::ticksChanged, this, [this] {
        TickedCount = ListView1->rows()->tickedCount();
        writePanels();
    });
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { sortTemplateColumn(ListView1, column, SortDirection); });
    connect(SpeedButton2, &QToolButton::clicked, this, &BirthdayReminder::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &BirthdayReminder::SpeedButton3Click);
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::reject);
}

QAction *BirthdayReminder::popupAction(const char *name, const QString &text)
{
    auto *action = named(new QAction(text, this), QString::fromLatin1(name));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the dialog, not just to the menu, lets F5 work while the menu is
    // closed.
    addAction(action);
    return action;
}

void BirthdayReminder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimized window is
    // restored; reloading then would replace the rows under the operator's ticks.
    if (event->spontaneous())
        return;
    WhereText = birthdayCondition(daysAhead());
    if (!m_declaration.rowsCondition.isEmpty())
        WhereText += u" and "_s + m_declaration.rowsCondition;
    LoadList();
}

void BirthdayReminder::LoadList()
{
    const std::optional<DataSet> rows
        = queryRows({ 0, m_declaration.view, FieldList, u"tablecode asc"_s, 1, WhereText });
    // A failed read leaves the old rows and both counters as they were.
    if (rows) {
        ListView1->setRows(*rows);
        CurrentRow = ListView1->count() > 0 ? 1 : 0;
        if (CurrentRow > 0)
            ListView1->setCurrentRow(0);
        TickedCount = 0;
    }
    writePanels();
}

void BirthdayReminder::writePanels()
{
    StatusBar1->setPanelText(0, u"总记录："_s + QString::number(ListView1->count()));
    StatusBar1->setPanelText(1, u"当前行："_s + QString::number(CurrentRow));
    StatusBar1->setPanelText(2, u"已勾选："_s + QString::number(TickedCount));
}

void BirthdayReminder::SpeedButton2Click()
{
    if (!m_declaration.exportNeedsRight || requireRight(this, m_declaration.exportRight))
        ExportListView(ListView1);
}

void BirthdayReminder::SpeedButton3Click()
{
    // The right is asked for last, so an operator with nothing to send is not troubled with it.
    if (ListView1->count() == 0 || (TickedCount == 0 && ListView1->currentSourceRow() < 0)
        || !requireRight(this, m_declaration.exportRight))
        return;
    sendMessages();
}
