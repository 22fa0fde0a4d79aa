#pragma once

#include "kit/DataSetModel.h"
#include "kit/ListSortProxy.h"

#include <QTableView>

// The one list of the client: a QTableView over a DataSetModel behind a ListSortProxy. A form declares its columns
// (ListColumn), hands over the rows of its query and gives its row colours as a rule; the view brings the tick box,
// sorting by field type, a totals row under the right-aligned columns and the export. Rows are addressed by their
// position on screen (view rows) or in the data set (source rows).
class ListView : public QTableView
{
    Q_OBJECT

public:
    explicit ListView(QWidget *parent = nullptr);

    DataSetModel *rows() const { return m_rows; }
    ListSortProxy *sorter() const { return m_sorter; }

    void setColumns(const QList<ListColumn> &columns);
    void setRows(DataSet rows);
    void setTickable(bool tickable);
    void setRowColour(ListSortProxy::RowColour rule);
    // Shows a totals row under the list: each right-aligned column's exact sum.
    void setTotalsShown(bool shown);

    int count() const { return m_sorter->rowCount(); }
    int sourceRow(int viewRow) const;
    // The source row of the current entry, -1 when there is none.
    int currentSourceRow() const;
    void setCurrentRow(int viewRow);
    QString text(int viewRow, int column) const;
    bool ticked(int viewRow) const;
    void setTicked(int viewRow, bool ticked);

    void sortBy(int column, Qt::SortOrder order);
    // The visible columns and rows as a spreadsheet file of the operator's choosing.
    void exportRows();

Q_SIGNALS:
    // The current entry changed (view row, -1 for none).
    void currentRowChanged(int viewRow);

protected:
    void updateGeometries() override;

private:
    void refreshTotals();

    DataSetModel *m_rows;
    ListSortProxy *m_sorter;
    QTableView *m_totals = nullptr;
};
