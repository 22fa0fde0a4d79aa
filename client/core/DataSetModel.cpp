/*
 * Presents a data set as a flat, read-only table whose columns are picked by field name. Rows and
 * columns are set separately, in either order, and each change resets the model so that attached
 * views read everything anew.
 */
#include "DataSetModel.h"

#include <QColor>

void DataSetModel::setDataSet(DataSet rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    m_columns = fieldNames;
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.rowCount() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole) {
        const QVariant value = m_rows.value(index.row(), m_columns.at(index.column()));
        // Money is a custom type, so its own toString supplies the text.
        if (value.metaType() == QMetaType::fromType<Money>())
            return value.value<Money>().toString();
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return value.toString();
    }
    // Model rows count from 0, so row 1 is record 2 and gets the tint.
    if (role == Qt::BackgroundRole && (index.row() + 1) % 2 == 0)
        return QColor(255, 240, 244);
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns.at(section);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    // Vertical headers and other roles get no value.
    return {};
}
