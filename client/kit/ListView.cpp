/*
 * Builds the list widget: the view reads and edits its DataSetModel through a ListSortProxy, so
 * row numbers are translated between view rows and source rows. Cells are drawn by delegates that
 * consult the view's cell painter. Header changes start a timer, after which the column layout is
 * written to the shared layout store, while setColumns and setGridName apply what the store holds.
 * A second table view below the viewport shows the totals and follows the model's signals. Dragged
 * rows are only reported, through two file-level variables that dropEvent fills and startDrag
 * reads.
 */
#include "kit/ListView.h"

#include "GlyphAux.h"
#include "MessageBoxes.h"

#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// One store serves all the lists. It is not owned here, and while it is null layouts are neither
// read nor kept.
ListLayoutStore *layoutStore = nullptr;
const QString rowFormat = u"application/x-veltra-list-row"_s;
// Where the drag under way was dropped.
QPointer<ListView> dropTarget;
// dropEvent of the target fills both variables while startDrag of the source waits in exec, so
// they hold one drag at a time.
int dropTargetRow = -1;
// The operator's drags of a column edge arrive as many small changes: the layout is kept after a pause.
constexpr int keepDelayMs = 600;

// The delegate of every cell: the default drawing, with the look and the overdrawing of the view's cell painter.
class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(ListView *view) : QStyledItemDelegate(view), m_view(view) { }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base drawing calls initStyleOption below, so the painter's style is already in
        // effect here.
        QStyledItemDelegate::paint(painter, option, index);
        if (const ListCellPainter *cells = m_view->cellPainter()) {
            // The base fills its own copy of the option, so the look is built again for paintOver.
            QStyleOptionViewItem look = option;
            initStyleOption(&look, index);
            cells->paintOver(painter, look, index);
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const ListCellPainter *cells = m_view->cellPainter())
            cells->style(*option, index);
    }

private:
    ListView *m_view;
};

// The editor of a Choice column: a drop-down list of the column's values.
class ChoiceDelegate : public CellDelegate
{
public:
    ChoiceDelegate(QStringList choices, ListView *view) : CellDelegate(view), m_choices(std::move(choices)) { }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(m_choices);
        box->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // indexOf gives -1 for a value that is not among the choices; max turns that into 0, the
        // first choice.
        box->setCurrentIndex(std::max(0, int(m_choices.indexOf(index.data(Qt::EditRole).toString()))));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    QStringList m_choices;
};

// The editor of a Number column: a line edit, right-aligned like the numbers it holds.
class NumberDelegate : public CellDelegate
{
public:
    using CellDelegate::CellDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = CellDelegate::createEditor(parent, option, index);
        // The default editor depends on the value's type, a spin box for an int for example, so
        // only a line edit is aligned.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return editor;
    }
};

// A new delegate for one column, or nullptr for the kinds that the view-wide CellDelegate serves.
// The parent owns it, but declareEditors deletes it earlier when its column is declared again.
QAbstractItemDelegate *delegateFor(const ListColumn &column, ListView *parent)
{
    switch (column.editor) {
    case ListColumn::Editor::Choice:
        return new ChoiceDelegate(column.choices, parent);
    case ListColumn::Editor::Number:
        return new NumberDelegate(parent);
    default:
        return nullptr; // the view's own: a line edit for text, a check box for flags
    }
}
}

ListView::ListView(QWidget *parent)
    : QTableView(parent), m_rows(new DataSetModel(this)), m_sorter(new ListSortProxy(m_rows, this))
{
    // setModel creates the selection model, so it must come before the connection to
    // selectionModel() below.
    setModel(m_sorter);
    setItemDelegate(new CellDelegate(this));
    m_rows->setPlainRows(true); // a list colours its rows by its own rule
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(m_rows, &QAbstractItemModel::modelReset, this, &ListView::refreshTotals);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &ListView::refreshTotals);
    // Created before the header's signals are connected, because layoutChangedByOperator and
    // hideEvent use the timer without testing it.
    m_keepTimer = new QTimer(this);
    m_keepTimer->setSingleShot(true);
    m_keepTimer->setInterval(keepDelayMs);
    connect(m_keepTimer, &QTimer::timeout, this, &ListView::keepLayout);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &ListView::layoutChangedByOperator);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &ListView::layoutChangedByOperator);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, &ListView::showColumnsMenu);
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, &ListView::refreshTotals);
    connect(m_rows, &QAbstractItemModel::dataChanged, this, &ListView::refreshTotals);
    connect(m_rows, &DataSetModel::editRefused, this,
        [this](int, int, const QString &message) { MessageBoxes::information(this, message); });
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex &index) { Q_EMIT cellDoubleClicked(sourceRow(index.row()), index.column()); });
}

// Gives each column its delegate; one editable column is enough to switch the whole list from
// selecting rows to selecting cells.
void ListView::declareEditors(const QList<ListColumn> &columns)
{
    bool editable = false;
    for (int i = 0; i < columns.size(); ++i) {
        // The view does not own its delegates as such: the old one is fetched first, replaced, and
        // only then deleted, so the view is not left pointing to a deleted one.
        QAbstractItemDelegate *old = itemDelegateForColumn(i);
        setItemDelegateForColumn(i, delegateFor(columns.at(i), this));
        delete old;
        editable = editable || columns.at(i).editable();
    }
    if (!editable)
        return;
    // The operator edits cells: the current cell is one cell, and typing starts its edit.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

// Starts from the declared order and widths with all columns shown, then lays the kept layout over
// them. The flag is raised meanwhile because the header's move and resize signals would otherwise
// count as the operator's changes and be kept.
void ListView::setColumns(const QList<ListColumn> &columns)
{
    m_applyingLayout = true;
    m_declared = columns;
    m_rows->declareColumns(columns);
    declareEditors(columns);
    QHeaderView *header = horizontalHeader();
    for (int i = 0; i < columns.size(); ++i) {
        // Sections 0 to i - 1 are already in place, so this puts column i right after them,
        // whatever order stood before.
        header->moveSection(header->visualIndex(i), i);
        header->showSection(i);
        header->resizeSection(i, columns.at(i).width);
    }
    m_applyingLayout = false;
    applyStoredLayout();
}

void ListView::setLayoutStore(ListLayoutStore *store)
{
    layoutStore = store;
}

void ListView::setGridName(const QString &gridName)
{
    m_gridName = gridName;
    applyStoredLayout();
}

// Called from both setColumns and setGridName, so the two may come in either order; it does
// nothing until store, name and columns are all there.
void ListView::applyStoredLayout()
{
    if (!layoutStore || m_gridName.isEmpty() || m_declared.isEmpty())
        return;
    const std::optional<StoredLayout> stored = layoutStore->read(m_gridName);
    QList<int> shown;
    for (const StoredColumn &column : stored.value_or(StoredLayout())) {
        // A kept field that the list no longer declares gives -1 and is dropped; of a field kept
        // twice the first entry counts.
        const int logical = m_rows->columns().indexOf(column.field);
        if (logical >= 0 && !shown.contains(logical))
            shown.append(logical);
    }
    if (shown.isEmpty())
        return; // nothing kept (or nothing of it still in the list): the declared layout
    m_applyingLayout = true;
    QHeaderView *header = horizontalHeader();
    // With columns A, B, C declared and C, A kept, C moves to position 0 and A to position 1; B
    // ends up last and is hidden below.
    for (int visual = 0; visual < shown.size(); ++visual) {
        const int logical = shown.at(visual);
        const StoredColumn &column = *std::find_if(stored->begin(), stored->end(),
            [&](const StoredColumn &kept) { return kept.field == m_declared.at(logical).field; });
        header->moveSection(header->visualIndex(logical), visual);
        header->resizeSection(logical, column.width);
        if (!column.title.isEmpty())
            m_rows->setColumnTitle(logical, column.title);
    }
    for (int logical = 0; logical < m_declared.size(); ++logical)
        header->setSectionHidden(logical, !shown.contains(logical));
    m_applyingLayout = false;
}

StoredLayout ListView::layout() const
{
    const QHeaderView *header = horizontalHeader();
    StoredLayout shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const ListColumn &declared = m_declared.at(logical);
        shown.append({ declared.field, declared.title, m_rows->columnDeclarations().at(logical).title,
            header->sectionSize(logical), declared.rightAligned() });
    }
    return shown;
}

void ListView::setColumnShown(int column, bool shown)
{
    QHeaderView *header = horizontalHeader();
    // With 5 columns of which 4 are hidden, 1 remains and hiding is refused.
    if (!shown && header->count() - header->hiddenSectionCount() <= 1)
        return;
    header->setSectionHidden(column, !shown);
    // Tested after showing, because a hidden section reports size 0 in any case. A column left at
    // width 0 gets its declared width, or it would stay invisible.
    if (shown && header->sectionSize(column) == 0)
        header->resizeSection(column, m_declared.at(column).width);
    layoutChangedByOperator();
}

void ListView::layoutChangedByOperator()
{
    // Starting a running timer begins its pause anew, so a drag of many small steps leads to one
    // write.
    if (!m_applyingLayout && layoutStore && !m_gridName.isEmpty())
        m_keepTimer->start();
}

void ListView::hideEvent(QHideEvent *event)
{
    // A change the operator made just before the list closed is kept all the same.
    if (m_keepTimer->isActive())
        keepLayout();
    QTableView::hideEvent(event);
}

void ListView::keepLayout()
{
    // A direct call, from hideEvent for example, cancels the pending timeout, which would write
    // the layout a second time.
    m_keepTimer->stop();
    if (layoutStore && !m_gridName.isEmpty())
        layoutStore->write(m_gridName, layout());
}

void ListView::showColumnsMenu(const QPoint &position)
{
    QMenu menu(this);
    for (int column = 0; column < m_declared.size(); ++column) {
        QAction *action = menu.addAction(m_declared.at(column).title);
        action->setCheckable(true);
        // Checked before the connection is made, so that filling the menu does not itself show or
        // hide columns.
        action->setChecked(!horizontalHeader()->isSectionHidden(column));
        connect(action, &QAction::toggled, this, [this, column](bool shown) { setColumnShown(column, shown); });
    }
    menu.exec(horizontalHeader()->mapToGlobal(position));
}

void ListView::setRows(DataSet rows)
{
    m_rows->setDataSet(std::move(rows));
}

void ListView::loadUnchanged(DataSet rows)
{
    setRows(std::move(rows));
    m_rows->acceptChanges();
}

void ListView::appendLogged(const QVariantMap &values)
{
    setCurrentRow(m_sorter->mapFromSource(m_rows->index(m_rows->insertLoggedRow(values), 0)).row());
}

// Three cases: a list without fields takes those of `found` and its row becomes source row 0,
// whatever sourceRow was; a row from 0 up is overwritten; a negative one appends. Only the
// overwriting leaves the current row and the scroll position alone.
int ListView::putRow(const DataSet &found, int sourceRow, int foundRow)
{
    if (m_rows->dataSet().fields().isEmpty()) {
        DataSet first(found.fields());
        first.appendRow(found.row(foundRow));
        setRows(std::move(first));
        sourceRow = 0;
    } else if (sourceRow >= 0) {
        QVariantMap values;
        for (const DataSet::Field &field : found.fields())
            values.insert(field.name, found.value(foundRow, field.name));
        m_rows->setDataRow(sourceRow, values);
        return sourceRow;
    } else {
        // appendDataRow takes bare values, so they are lined up in the order of the list's own
        // fields.
        QVariantList values;
        for (const DataSet::Field &field : m_rows->dataSet().fields())
            values.append(found.value(foundRow, field.name));
        sourceRow = m_rows->appendDataRow(values);
    }
    setCurrentRow(m_sorter->mapFromSource(m_rows->index(sourceRow, 0)).row());
    scrollTo(currentIndex());
    return sourceRow;
}

void ListView::setTickable(bool tickable)
{
    m_rows->setTickable(tickable);
}

void ListView::setRowColour(ListSortProxy::RowColour rule)
{
    m_sorter->setRowColour(std::move(rule));
}

void ListView::setCellPainter(ListCellPainter *painter)
{
    m_cellPainter.reset(painter);
    viewport()->update();
}

int ListView::sourceRow(int viewRow) const
{
    // A view row out of range gives an invalid index, which maps to source row -1.
    return m_sorter->mapToSource(m_sorter->index(viewRow, 0)).row();
}

int ListView::currentSourceRow() const
{
    return currentIndex().isValid() ? sourceRow(currentIndex().row()) : -1;
}

void ListView::setCurrentRow(int viewRow)
{
    setCurrentIndex(viewRow < 0 ? QModelIndex() : m_sorter->index(viewRow, 0));
}

QString ListView::text(int viewRow, int column) const
{
    return m_rows->text(sourceRow(viewRow), column);
}

int ListView::rowOf(int column, const QString &text) const
{
    for (int row = 0; row < count(); ++row) {
        if (this->text(row, column) == text)
            return row;
    }
    return -1;
}

bool ListView::ticked(int viewRow) const
{
    return m_rows->ticked(sourceRow(viewRow));
}

int ListView::widenColumnsToContents()
{
    // Starts with the frame on both sides and a vertical scroll bar, counted even when none is
    // showing.
    int width = frameWidth() * 2 + verticalHeader()->width() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < model()->columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        const int declared = columnWidth(column);
        const int needed = qMax(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
        // Columns only grow: one of 80 that needs 95 becomes 95, one that needs 60 stays at 80.
        if (needed > declared)
            setColumnWidth(column, needed);
        width += columnWidth(column);
    }
    return width;
}

void ListView::tickCurrentWhenNoneTicked()
{
    for (int row = 0; row < count(); ++row) {
        if (ticked(row))
            return;
    }
    if (currentIndex().isValid())
        setTicked(currentIndex().row(), true);
}

void ListView::tickSourceRow(int sourceRow)
{
    setTicked(m_sorter->mapFromSource(m_rows->index(sourceRow, 0)).row(), true);
}

void ListView::setTicked(int viewRow, bool ticked)
{
    m_sorter->setData(m_sorter->index(viewRow, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void ListView::sortBy(int column, Qt::SortOrder order)
{
    // Sorting moves view rows, so the entry is remembered by source row: source row 7 shown at 2
    // may land at 5 and is made current there.
    const int current = currentSourceRow();
    m_sorter->sort(column, order);
    if (current >= 0)
        setCurrentIndex(m_sorter->mapFromSource(m_rows->index(current, 0)));
}

void ListView::setSortedByClicks(bool sorted)
{
    // Drops the earlier connection, or a second call would sort twice on each click.
    disconnect(m_clickSorting);
    m_clicksDescend = true;
    if (sorted) {
        m_clickSorting = connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
            // The direction is shared by all columns: a first click on column 2 sorts descending,
            // a next one on column 0 ascending.
            sortBy(column, m_clicksDescend ? Qt::DescendingOrder : Qt::AscendingOrder);
            m_clicksDescend = !m_clicksDescend;
        });
    }
}

void ListView::exportRows()
{
    const QString path = ListExportPath(window());
    if (!path.isEmpty() && !ListView2Data1(this, path))
        MessageBoxes::information(window(), u"导出失败！"_s);
}

void ListView::setTotalsShown(bool shown)
{
    if (shown == (m_totals != nullptr))
        return;
    if (!shown) {
        delete m_totals;
        m_totals = nullptr;
    } else {
        m_totals = new QTableView(this);
        m_totals->setObjectName(u"TotalsRow"_s);
        m_totals->setModel(new QStandardItemModel(m_totals));
        m_totals->horizontalHeader()->hide();
        m_totals->verticalHeader()->hide();
        m_totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_totals->setFocusPolicy(Qt::NoFocus);
        // m_totals is the context of the connection, so deleting the totals row also ends it.
        connect(horizontalHeader(), &QHeaderView::sectionResized, m_totals,
            [this](int column, int, int width) { m_totals->setColumnWidth(column, width); });
        connect(
            horizontalScrollBar(), &QScrollBar::valueChanged, m_totals->horizontalScrollBar(), &QScrollBar::setValue);
        refreshTotals();
    }
    updateGeometries();
}

void ListView::refreshTotals()
{
    if (!m_totals)
        return;
    auto *totals = static_cast<QStandardItemModel *>(m_totals->model());
    // clear drops the columns too, so their widths are set again at the end.
    totals->clear();
    QList<QStandardItem *> cells;
    for (int column = 0; column < m_rows->columnCount(); ++column) {
        const ListColumn &declared = m_rows->columnDeclarations().at(column);
        auto *cell = new QStandardItem(declared.rightAligned() ? m_rows->total(column).toString() : QString());
        cell->setTextAlignment(declared.alignment | Qt::AlignVCenter);
        cells.append(cell);
    }
    totals->appendRow(cells);
    for (int column = 0; column < m_rows->columnCount(); ++column)
        m_totals->setColumnWidth(column, columnWidth(column));
}

void ListView::updateGeometries()
{
    QTableView::updateGeometries();
    if (!m_totals)
        return;
    const int height = verticalHeader()->defaultSectionSize() + 2;
    const QMargins margins = viewportMargins();
    // Set only when it differs, since a changed margin resizes the viewport and leads back here.
    if (margins.bottom() != height)
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    const QRect area = viewport()->geometry();
    // bottom() is the last line inside the viewport: for a top of 0 and a height of 100 it is 99,
    // and the totals row starts at 100.
    m_totals->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
}

bool ListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.data().toString();
        const QRect cell = visualRect(index);
        // The cell's margins and a tick box take some of its width.
        if (index.isValid() && fontMetrics().horizontalAdvance(text) + 12 > cell.width()) {
            // Text of 70 in a cell of 80 counts as 82 and gets the tip, which goes away when the
            // mouse leaves the cell.
            QToolTip::showText(help->globalPos(), text, viewport(), cell);
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void ListView::setRowsDraggable(bool draggable)
{
    setDragEnabled(draggable);
    setAcceptDrops(draggable);
    viewport()->setAcceptDrops(draggable);
    setDropIndicatorShown(draggable);
    setDragDropMode(draggable ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

int ListView::dropRow(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    // Below the last row of a list of 5 the answer is 5, one past the end.
    return index.isValid() ? index.row() : count();
}

// Runs the whole drag: exec returns only once the drag is over, and rowDragged is emitted after
// that, so its handler may change the rows.
void ListView::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions)
    const int row = currentIndex().row();
    if (row < 0)
        return;
    auto *data = new QMimeData;
    data->setData(rowFormat, QByteArray::number(row));
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // Cleared first, so that a drag given up or dropped elsewhere reports nullptr and -1.
    dropTarget = nullptr;
    dropTargetRow = -1;
    drag->exec(Qt::MoveAction);
    // Read through a QPointer, so a list deleted during the drag comes out as nullptr.
    ListView *target = dropTarget;
    dropTarget = nullptr;
    Q_EMIT rowDragged(row, target, dropTargetRow);
}

void ListView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void ListView::dragMoveEvent(QDragMoveEvent *event)
{
    // Only the format is tested, so rows of other lists are accepted as well.
    if (event->mimeData()->hasFormat(rowFormat))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(rowFormat)) {
        event->ignore();
        return;
    }
    // The rows move when the drag ends, in the form; the list itself changes nothing here.
    dropTarget = this;
    dropTargetRow = dropRow(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
