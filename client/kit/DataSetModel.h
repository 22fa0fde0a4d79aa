#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>

// One column of a list, as a form declares it: title, data field, width and alignment. Right-aligned columns hold
// numbers and get a total. A column sorts by its field's type (numbers as numbers, dates as dates, texts in pinyin
// order), or by its shown text: ignoring case, or as the number it reads (lists whose fields all arrive as text).
struct ListColumn
{
    enum class SortBy { FieldType, Text, Number };

    QString title;
    QString field;
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft;
    SortBy sortBy = SortBy::FieldType;
    QColor colour = {}; // the texts' colour, none for the list's own

    bool rightAligned() const { return alignment.testFlag(Qt::AlignRight); }
    // A left-aligned column that sorts by its text, ignoring case.
    static ListColumn sortedAsText(const QString &title, const QString &field, int width)
    {
        return { title, field, width, Qt::AlignLeft, SortBy::Text };
    }
};

// Rows of a data set shown in a grid through chosen columns (by field name). Rows with an even record number
// (counted from 1) get the lists' pink background unless a list gives a colour rule of its own (ListView). A list
// with ticks shows a tick box in its first column; the model keeps the ticks by row.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The value a column sorts by (the field's value, not its text).
    static constexpr int SortRole = Qt::UserRole + 100;

    explicit DataSetModel(QObject *parent = nullptr) : QAbstractTableModel(parent) { }

    const DataSet &dataSet() const { return m_rows; }
    void setDataSet(DataSet rows);
    // Columns named by field, titled by their field names.
    void setColumns(const QStringList &fieldNames);
    void declareColumns(const QList<ListColumn> &columns);
    QStringList columns() const;
    // Shows a column under another title (the operator's own).
    void setColumnTitle(int column, const QString &title);
    const QList<ListColumn> &columnDeclarations() const { return m_columns; }

    // The field value of a row under a column.
    QVariant value(int row, int column) const;
    // The field value of a row by field name.
    QVariant value(int row, const QString &field) const { return m_rows.value(row, field); }
    QString text(int row, int column) const;
    // Changes a row's value under a column (a list's own result cell, not an edit sent to the server).
    void setValue(int row, int column, const QVariant &value);
    void removeDataRow(int row);
    // Adds a row at the end (values in the data set's field order); returns its source row.
    int appendDataRow(QVariantList values);
    // Inserts a row before `row` (at the end when `row` is the row count).
    void insertDataRow(int row, QVariantList values);
    // Writes the fields named in `values` into a row.
    void setDataRow(int row, const QVariantMap &values);

    // Ticks: a tick box in column 0 of every row.
    void setTickable(bool tickable) { m_tickable = tickable; }
    bool ticked(int row) const { return m_ticks.value(row); }
    int tickedCount() const { return m_tickedCount; }
    enum class TickChange { Clear, Tick, Invert };
    void setAllTicks(TickChange change);
    // The rows' own background (nothing: the list's rule decides).
    void setPlainRows(bool plain) { m_plainRows = plain; }

    // Sum of a right-aligned column over all rows, exact to four decimals.
    Money total(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void ticksChanged();

private:
    void resolveFields();
    void setTick(int row, bool ticked);

    DataSet m_rows;
    QList<ListColumn> m_columns;
    QList<int> m_fieldIndexes; // per column, -1 for a field the data set lacks
    QList<bool> m_ticks;
    int m_tickedCount = 0;
    bool m_tickable = false;
    bool m_plainRows = false;
};

// The shown text of a field value: dates with seconds, amounts with their decimals.
QString listCellText(const QVariant &value);
