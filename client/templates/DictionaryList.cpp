/*
 * Runs the list window of any dictionary from its DictionaryDeclaration: table, columns, rights
 * and captions all come from there. Showing the window reads the rows through LoadList(), and the
 * buttons and the context menu act on the current row. Adding and editing go through a
 * RecordEditor that is handed the list, while deletes go to the server first and change the list
 * only after they succeed. Row numbers used with the data are source rows, not positions on
 * screen, so they stay right when the list is sorted.
 */
#include "templates/DictionaryList.h"

#include "templates/ListLook.h"
#include "templates/RecordEditor.h"

#include "FormParts.h"
#include "GlyphAux.h"
#include "MessageBoxes.h"
#include "WireRequests.h"
#include "core/BatchRows.h"
#include "core/ClientRequests.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// The parameter is moved from here, so the body reads m_declaration only.
DictionaryList::DictionaryList(DictionaryDeclaration declaration, QWidget *owner)
    : QDialog(owner), m_declaration(std::move(declaration))
{
    setObjectName(m_declaration.listName);
    setWindowTitle(m_declaration.listCaption);
    setMinimumSize(m_declaration.listMinimum);
    SpBtAdd = toolButton(u"新增"_s, this, u"SpBtAdd"_s);
    SpBtEdit = toolButton(u"修改"_s, this, u"SpBtEdit"_s);
    SpBtDelete = toolButton(u"删除"_s, this, u"SpBtDelete"_s);
    SpBtClose = toolButton(u"退出"_s, this, u"SpBtClose"_s);
    QHBoxLayout *tools = controlRow({ SpBtAdd, SpBtEdit, SpBtDelete, SpBtClose }, SpBtClose);
    ListView1 = named(new ListView(this), u"ListView1"_s);
    ListView1->setAccessibleName(m_declaration.listCaption);
    ListView1->setToolTip(u"单击右键操作"_s);
    // A splitter even with one child, so that addSidePanel() can put a panel beside the list
    // later.
    m_body = new QSplitter(this);
    m_body->addWidget(ListView1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_body);
    // Needs ListView1 to exist, since it sets its columns and attaches the menu to it.
    declareList();
    connect(SpBtAdd, &QToolButton::clicked, this, &DictionaryList::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &DictionaryList::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &DictionaryList::SpBtDeleteClick);
    connect(SpBtClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &DictionaryList::SpBtEditClick);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, &DictionaryList::ListView1ColumnClick);
}

void DictionaryList::declareList()
{
    ListView1->setColumns(m_declaration.layout.listColumns());
    paintTemplateRows(ListView1);
    // Rows whose useflag is not 0 are drawn in magenta; an empty QVariant leaves the colour alone.
    ListView1->sorter()->setRowTextColour([this](int, int sourceRow) -> QVariant {
        const DataSet &rows = ListView1->rows()->dataSet();
        return rows.value(sourceRow, u"useflag"_s).toInt() != 0 ? QVariant(QColor(255, 0, 255)) : QVariant();
    });
    PopupMenu1 = named(new QMenu(this), u"PopupMenu1"_s);
    N6 = named(PopupMenu1->addAction(u"刷新"_s, this, &DictionaryList::LoadList), u"N6"_s);
    N6->setShortcut(Qt::Key_F5);
    N6->setShortcutContext(Qt::WindowShortcut);
    // The menu is usually closed, so the action is added to the dialog as well; that keeps F5
    // working throughout the window.
    addAction(N6);
    N4 = named(PopupMenu1->addAction(u"全部删除"_s, this, &DictionaryList::N4Click), u"N4"_s);
    PopupMenu1->addSeparator();
    N8 = named(PopupMenu1->addAction(u"导出Excel"_s, this, &DictionaryList::N8Click), u"N8"_s);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
}

void DictionaryList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window;
    // reloading then would lose the current row.
    if (event->spontaneous())
        return;
    // The rows must be in place before fitToColumns() measures them.
    LoadList();
    fitToColumns();
}

// Every column shows its title and rows whole; the dialog grows to them as far as its screen allows.
void DictionaryList::fitToColumns()
{
    // What surrounds the list plus what its columns need: a dialog 430 wide with a list of 410 and
    // columns of 600 needs 620. The columns are widened even when the dialog turns out to be wide
    // enough.
    const int needed = width() - ListView1->width() + ListView1->widenColumnsToContents();
    const QRect screen
        = (window()->screen() ? window()->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    if (needed <= width())
        return;
    resize(qMin(needed, screen.width()), height());
    // Moves the dialog left if it would pass the right edge. QRect::right() is the last pixel
    // inside, hence the + 1: on a screen from 0 to 1919, a width of 620 allows x up to 1300.
    move(qBound(screen.left(), x(), screen.right() - width() + 1), y());
}

// A failed read keeps the rows already shown. After a good one the first row becomes current, or
// none (-1) when the list is empty.
void DictionaryList::LoadList()
{
    const QString from = m_declaration.listFrom.isEmpty() ? m_declaration.table : m_declaration.listFrom;
    const std::optional<DataSet> rows = queryRows({ 0, from, u"*"_s, m_declaration.orderBy, 1, loadCondition() });
    if (!rows)
        return;
    ListView1->setRows(m_declaration.layout.present(*rows));
    ListView1->setCurrentRow(ListView1->count() > 0 ? 0 : -1);
}

void DictionaryList::addSidePanel(QWidget *panel)
{
    m_body->insertWidget(0, panel);
    // The insert at 0 moved the list to index 1, which gets the spare width. This counts on a
    // single side panel.
    m_body->setStretchFactor(1, 1);
}

RecordEditor *DictionaryList::makeEditor()
{
    return new RecordEditor(m_declaration, this);
}

// Mode 0 adds and mode 1 edits. Both fields are set after construction, so the editor's
// constructor can't rely on them, and the caller deletes the editor after exec().
RecordEditor *DictionaryList::openEditor(int mode)
{
    RecordEditor *editor = makeEditor();
    editor->EditMode = mode;
    editor->OwnerList = ListView1;
    return editor;
}

void DictionaryList::SpBtAddClick()
{
    // The code is the dictionary's row plus the action: "01002" and "03" make "0100203".
    if (!requireRight(this, m_declaration.rightsCode(u"03"_s)))
        return;
    RecordEditor *editor = openEditor(0);
    editor->exec();
    delete editor;
}

void DictionaryList::SpBtEditClick()
{
    // With no current row a double click or 修改 does nothing, and the right isn't even checked.
    if (ListView1->currentSourceRow() < 0 || !requireRight(this, m_declaration.rightsCode(u"04"_s)))
        return;
    RecordEditor *editor = openEditor(1);
    editor->exec();
    delete editor;
}

// Declining the question sends nothing. The delete names the declaration's table, even when the
// list reads from the view in listFrom.
bool DictionaryList::deleteWhere(const QString &question, const QString &condition)
{
    return MessageBoxes::question(this, question) && deleteRowsShown(this, m_declaration.table, condition);
}

void DictionaryList::SpBtDeleteClick()
{
    const int row = ListView1->currentSourceRow();
    if (row < 0 || !requireRight(this, m_declaration.rightsCode(u"05"_s)))
        return;
    // A text from deleteRefusal() stops the delete before the operator is asked to confirm.
    if (const QString refusal = deleteRefusal(row); !refusal.isEmpty()) {
        InfoBox(refusal);
        return;
    }
    const RowLayout &layout = m_declaration.layout;
    // With key field "id" and key 7 this gives "id=7". The key stands without quotes, so it has to
    // be numeric.
    const QString condition = u"%1=%2"_s.arg(layout.keyField()).arg(layout.key(ListView1->rows()->dataSet(), row));
    // Only this row is taken out, without another read, so the rest of the list stays as it was.
    if (deleteWhere(u"是否确定删除数据？"_s, condition))
        ListView1->rows()->removeDataRow(row);
}

// Every row, named as such: the server refuses a delete without a condition.
QString DictionaryList::deleteAllCondition() const
{
    return m_declaration.layout.keyField() + u" is not null"_s;
}

void DictionaryList::removeDeletedRows()
{
    // Shows an empty data set, passed through present() as loaded rows are, instead of reading the
    // table again.
    ListView1->setRows(m_declaration.layout.present({}));
}

void DictionaryList::N4Click()
{
    // Checked in this order: an empty list ends quietly, then comes the same right as for a single
    // delete, then the question. A failed delete leaves the rows on screen.
    if (ListView1->count() == 0 || !requireRight(this, m_declaration.rightsCode(u"05"_s))
        || !deleteWhere(u"是否确定删除所有数据？"_s, deleteAllCondition()))
        return;
    removeDeletedRows();
}

void DictionaryList::N8Click()
{
    if (requireRight(this, m_declaration.rightsCode(u"06"_s)))
        ExportListView(ListView1);
}

bool DictionaryList::exportTo(const QString &path)
{
    return ListView2Data1(ListView1, path);
}

void DictionaryList::ListView1ColumnClick(int column)
{
    // Remembers the clicked column, then sorts by it with the direction kept in SortDirection.
    SortColumn = column;
    sortTemplateColumn(ListView1, column, SortDirection);
}
