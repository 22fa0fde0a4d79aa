#include "kit/ListView.h"

#include "GlyphAux.h"
#include "MessageBoxes.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>

using namespace Qt::Literals::StringLiterals;

ListView::ListView(QWidget *parent)
    : QTableView(parent), m_rows(new DataSetModel(this)), m_sorter(new ListSortProxy(m_rows, this))
{
    setModel(m_sorter);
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
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, &ListView::refreshTotals);
    connect(m_rows, &QAbstractItemModel::dataChanged, this, &ListView::refreshTotals);
}

void ListView::setColumns(const QList<ListColumn> &columns)
{
    m_rows->declareColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        horizontalHeader()->resizeSection(i, columns.at(i).width);
}

void ListView::setRows(DataSet rows)
{
    m_rows->setDataSet(std::move(rows));
}

void ListView::setTickable(bool tickable)
{
    m_rows->setTickable(tickable);
}

void ListView::setRowColour(ListSortProxy::RowColour rule)
{
    m_sorter->setRowColour(std::move(rule));
}

int ListView::sourceRow(int viewRow) const
{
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

bool ListView::ticked(int viewRow) const
{
    return m_rows->ticked(sourceRow(viewRow));
}

void ListView::setTicked(int viewRow, bool ticked)
{
    m_sorter->setData(m_sorter->index(viewRow, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void ListView::sortBy(int column, Qt::SortOrder order)
{
    const int current = currentSourceRow();
    m_sorter->sort(column, order);
    if (current >= 0)
        setCurrentIndex(m_sorter->mapFromSource(m_rows->index(current, 0)));
}

void ListView::exportRows()
{
    const QString path = QFileDialog::getSaveFileName(window(), u"导出"_s, QString(), u"CSV (*.csv)"_s);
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
    if (margins.bottom() != height)
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    const QRect area = viewport()->geometry();
    m_totals->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
}
