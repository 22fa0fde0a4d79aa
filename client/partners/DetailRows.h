#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>

#include <QStringList>
#include <QVariantMap>
#include <optional>

class QTableView;

// The rows of one detail list of a record editor, kept until the record is saved: a data set whose edits are
// logged (the save sends them as the list's changes), shown in a grid. Rows with an even record number get the
// lists' pink background.
class DetailRows : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString title;
        QString field;
        int width = 100;
        QStringList words {}; // when given, the word of the field's code from 0; a higher code shows the last word
        QStringList pickList {}; // when given, the texts the cell is chosen from
    };

    DetailRows(QList<Column> columns, bool editable, QObject *parent);

    const DataSet &rows() const { return m_rows; }
    // Loaded rows are the unchanged state; nothing when the read failed (the list is then empty).
    void load(std::optional<DataSet> rows);
    int find(const QString &field, const QVariant &value) const;
    // Logged edits by field name.
    void append(const QVariantMap &values);
    void change(int row, const QVariantMap &values);
    void remove(int row);
    bool pending() const { return m_rows.hasChanges(); }
    // A grid of the list, its columns as declared.
    QTableView *grid(QWidget *parent, const QString &name, const QString &accessibleName);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString text(int row, const Column &column) const;

    QList<Column> m_columns;
    bool m_editable;
    DataSet m_rows;
};
