#pragma once

#include "DataSet.h"

#include <QTableWidget>

// A column of a detail grid: the field it shows, and whether the operator types numbers into it.
struct GridColumn
{
    QString title;
    QString field;
    int width = 80;
    bool editable = false;
};

// The rows of one detail table of an editor, kept in a data set that logs every change until the save takes them:
// rows come and go only through append() and removeRow(); typed cells of the editable number columns are numbers
// of zero or more (anything else becomes 0), of text columns texts. Read-only cells stand on the button face.
class DetailGrid : public QTableWidget
{
    Q_OBJECT

public:
    DetailGrid(QList<GridColumn> columns, QWidget *parent);

    const DataSet &rows() const { return m_rows; }
    // Shows these rows as loaded: no pending changes.
    void load(DataSet rows);
    // Appends a row of these field values (other fields null) as a pending insert.
    void append(const QVariantMap &values);
    void removeRow(int row);
    // Writes field values into a row as a pending change.
    void setRowValues(int row, const QVariantMap &values);
    QVariant value(int row, const QString &field) const { return m_rows.value(row, field); }
    void acceptChanges() { m_rows.mergeChanges(); }
    // Only these fields' columns take typing.
    void setEditableColumns(const QStringList &fields);
    // The text a cell shows for a field value (an empty number shows 0); a column may show its own text.
    std::function<QString(int row, const QString &field)> cellText;

private:
    void refresh();
    void cellEdited(QTableWidgetItem *item);
    QString defaultText(int row, const QString &field) const;

    QList<GridColumn> m_columns;
    DataSet m_rows;
    bool m_filling = false;
};
