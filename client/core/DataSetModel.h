#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>

// Rows of a data set shown in a grid through chosen columns (by field name). Rows with an even record number
// (counted from 1) get the lists' pink background.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(QObject *parent = nullptr) : QAbstractTableModel(parent) { }

    const DataSet &dataSet() const { return m_rows; }
    void setDataSet(DataSet rows);
    void setColumns(const QStringList &fieldNames);
    const QStringList &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    DataSet m_rows;
    QStringList m_columns;
};
