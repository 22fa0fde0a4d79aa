#pragma once

#include "kit/DataSetModel.h"
#include "kit/ListSortProxy.h"

#include <QTableView>

#include <memory>
#include <optional>

class QPainter;
class QStyleOptionViewItem;
class QTimer;

// How a grid paints its cells beyond its rows' colours: the look a cell gets before the default drawing (its
// background and text colours by the column's kind and whether the cell is current), and what is drawn over the cell
// afterwards (a cell button). Every delegate of a ListView asks its painter, if the view has one.
class ListCellPainter
{
public:
    virtual ~ListCellPainter() = default;
    virtual void style(QStyleOptionViewItem &option, const QModelIndex &index) const = 0;
    virtual void paintOver(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        Q_UNUSED(painter)
        Q_UNUSED(option)
        Q_UNUSED(index)
    }
};

// One column of a list's kept layout: the field shown, the column's own title, the title the operator gave it,
// its width and alignment. A layout lists the shown columns from left to right.
struct StoredColumn
{
    QString field;
    QString systemTitle;
    QString title;
    int width = 0;
    bool rightAligned = false;

    bool operator==(const StoredColumn &) const = default;
};
using StoredLayout = QList<StoredColumn>;

// Where the lists keep the operator's column layouts, by grid name.
class ListLayoutStore
{
public:
    virtual ~ListLayoutStore() = default;
    // The kept layout of a grid (empty: none kept); nothing when it cannot be read.
    virtual std::optional<StoredLayout> read(const QString &gridName) = 0;
    // Keeps a grid's layout; false when it was not kept (the store has told the operator).
    virtual bool write(const QString &gridName, const StoredLayout &layout) = 0;
};

// The one list of the client: a QTableView over a DataSetModel behind a ListSortProxy. A form declares its columns
// (ListColumn), hands over the rows of its query and gives its row colours as a rule; the view brings the tick box,
// sorting by field type, a totals row under the right-aligned columns and the export. Columns declared with an editor
// get the delegate of their kind, and the operator edits their cells (DataSetModel keeps the changes). Rows are
// addressed by their position on screen (view rows) or in the data set (source rows).
class ListView : public QTableView
{
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr);

    DataSetModel *rows() const { return m_rows; }
    ListSortProxy *sorter() const { return m_sorter; }

    void setColumns(const QList<ListColumn> &columns);
    void setRows(DataSet rows);
    // For rows saved as changes: shows these rows with no change pending; appends a row of the named fields as a
    // pending insert and makes it current.
    void loadUnchanged(DataSet rows);
    void appendLogged(const QVariantMap &values);
    // Writes a row of `found` (the first by default) into a source row by field name, or appends it (sourceRow -1)
    // and makes it the current, shown row; the first row of a list without rows gives it its fields. The source row
    // written.
    int putRow(const DataSet &found, int sourceRow, int foundRow = 0);
    void setTickable(bool tickable);
    void setRowColour(ListSortProxy::RowColour rule);
    // Paints the cells through a painter of the form's (nullptr: the default drawing); the view owns it.
    void setCellPainter(ListCellPainter *painter);
    const ListCellPainter *cellPainter() const { return m_cellPainter.get(); }
    // Shows a totals row under the list: each right-aligned column's exact sum.
    void setTotalsShown(bool shown);
    // Names the list's grid: the operator's kept layout (widths, order, shown columns, titles) is applied over the
    // declared columns, and every change the operator makes to them is kept under that name.
    void setGridName(const QString &gridName);
    // Names the list's grid for keeping the operator's changes only, its columns having just been declared from the
    // layout the store keeps for that grid: nothing is read again.
    void keepLayoutAs(const QString &gridName) { m_gridName = gridName; }
    QString gridName() const { return m_gridName; }
    // The store of every list's layout (the client installs one after the login); none keeps nothing.
    static void setLayoutStore(ListLayoutStore *store);
    // The shown columns as they are on screen, left to right.
    StoredLayout layout() const;
    // Shows or hides a column (the pop-up menu of the titles); the last shown column stays.
    void setColumnShown(int column, bool shown);
    // Keeps the current layout now, instead of after the operator's pause.
    void keepLayout();
    // Lets the operator drag a row onto this list or another one that allows it; what the drag does is the
    // form's: it gets rowDragged when the drag ends.
    void setRowsDraggable(bool draggable);
    // The view row a drop at this point of the viewport goes to: the row under it, or the end.
    int dropRow(const QPoint &position) const;

    int count() const { return m_sorter->rowCount(); }
    int sourceRow(int viewRow) const;
    // The source row of the current entry, -1 when there is none.
    int currentSourceRow() const;
    void setCurrentRow(int viewRow);
    QString text(int viewRow, int column) const;
    // The first view row whose text under a column is the given one, -1 when none is.
    int rowOf(int column, const QString &text) const;
    bool ticked(int viewRow) const;
    void setTicked(int viewRow, bool ticked);
    // Widens the shown columns that their titles or rows do not fit in; the width the whole list then needs.
    int widenColumnsToContents();
    // What a picker of ticked rows takes when nothing is ticked: the current row, ticked here.
    void tickCurrentWhenNoneTicked();
    // Ticks the row of a source row (a double click's), so that it is taken with the others.
    void tickSourceRow(int sourceRow);

    void sortBy(int column, Qt::SortOrder order);
    // A click on a column title sorts by it: the first click descending, each further click reversing.
    void setSortedByClicks(bool sorted);
    // The visible columns and rows as a spreadsheet file of the operator's choosing.
    void exportRows();

Q_SIGNALS:
    // The current entry changed (view row, -1 for none).
    void currentRowChanged(int viewRow);
    // A double click on a cell (source row, column).
    void cellDoubleClicked(int sourceRow, int column);
    // A drag of the row at `viewRow` ended on `target` (nullptr: no list) at `targetRow`.
    void rowDragged(int viewRow, ListView *target, int targetRow);

protected:
    void updateGeometries() override;
    // A cell too narrow for its text shows the whole text on hover.
    bool viewportEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void refreshTotals();
    void declareEditors(const QList<ListColumn> &columns);
    void applyStoredLayout();
    void layoutChangedByOperator();
    void showColumnsMenu(const QPoint &position);

    DataSetModel *m_rows;
    ListSortProxy *m_sorter;
    QTableView *m_totals = nullptr;
    QList<ListColumn> m_declared;
    QString m_gridName;
    QTimer *m_keepTimer;
    std::unique_ptr<ListCellPainter> m_cellPainter;
    bool m_applyingLayout = false;
    bool m_clicksDescend = true;
    QMetaObject::Connection m_clickSorting;
};
