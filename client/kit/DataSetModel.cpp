#include "kit/DataSetModel.h"

#include "Money.h"

#include <QColor>

using namespace Qt::Literals::StringLiterals;

QString listCellText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    return value.toString();
}

void DataSetModel::setDataSet(DataSet rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_ticks = QList<bool>(m_rows.rowCount(), false);
    m_tickedCount = 0;
    resolveFields();
    endResetModel();
    Q_EMIT ticksChanged();
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    QList<ListColumn> columns;
    for (const QString &name : fieldNames)
        columns.append({ name, name });
    declareColumns(columns);
}

void DataSetModel::declareColumns(const QList<ListColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    resolveFields();
    endResetModel();
}

void DataSetModel::setColumnTitle(int column, const QString &title)
{
    m_columns[column].title = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QStringList DataSetModel::columns() const
{
    QStringList names;
    for (const ListColumn &column : m_columns)
        names.append(column.field);
    return names;
}

void DataSetModel::resolveFields()
{
    m_fieldIndexes.clear();
    for (const ListColumn &column : std::as_const(m_columns))
        m_fieldIndexes.append(m_rows.fieldIndex(column.field));
}

QVariant DataSetModel::value(int row, int column) const
{
    const int field = m_fieldIndexes.value(column, -1);
    return field < 0 ? QVariant() : m_rows.value(row, field);
}

QString DataSetModel::text(int row, int column) const
{
    return listCellText(value(row, column));
}

void DataSetModel::setValue(int row, int column, const QVariant &value)
{
    m_rows.setValue(row, m_fieldIndexes.at(column), value);
    m_rows.mergeChanges();
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

int DataSetModel::appendDataRow(QVariantList values)
{
    const int row = m_rows.rowCount();
    beginInsertRows({}, row, row);
    m_rows.appendRow(std::move(values));
    m_ticks.append(false);
    endInsertRows();
    return row;
}

void DataSetModel::insertDataRow(int row, QVariantList values)
{
    beginInsertRows({}, row, row);
    DataSet rows(m_rows.fields());
    for (int r = 0; r <= m_rows.rowCount(); ++r) {
        if (r == row)
            rows.appendRow(values);
        if (r < m_rows.rowCount())
            rows.appendRow(m_rows.row(r));
    }
    m_rows = std::move(rows);
    m_ticks.insert(row, false);
    endInsertRows();
}

void DataSetModel::removeDataRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.deleteRow(row);
    m_rows.mergeChanges();
    if (m_ticks.takeAt(row))
        --m_tickedCount;
    endRemoveRows();
    Q_EMIT ticksChanged();
}

void DataSetModel::setDataRow(int row, const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (const int field = m_rows.fieldIndex(it.key()); field >= 0)
            m_rows.setValue(row, field, it.value());
    }
    m_rows.mergeChanges();
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataSetModel::setTick(int row, bool ticked)
{
    if (m_ticks.at(row) == ticked)
        return;
    m_ticks[row] = ticked;
    m_tickedCount += ticked ? 1 : -1;
}

void DataSetModel::setAllTicks(TickChange change)
{
    for (int row = 0; row < m_ticks.size(); ++row)
        setTick(row, change == TickChange::Invert ? !m_ticks.at(row) : change == TickChange::Tick);
    if (!m_ticks.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT ticksChanged();
}

Money DataSetModel::total(int column) const
{
    Money sum;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const QVariant cell = value(row, column);
        if (cell.metaType() == QMetaType::fromType<Money>())
            sum += cell.value<Money>();
        else if (const std::optional<Money> number = Money::parse(cell.toString()))
            sum += *number;
    }
    return sum;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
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
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case SortRole:
        return value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(index.column()).alignment | Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (m_tickable && index.column() == 0)
            return m_ticks.at(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        if (m_columns.at(index.column()).colour.isValid())
            return m_columns.at(index.column()).colour;
        return {};
    case Qt::BackgroundRole:
        if (!m_plainRows && (index.row() + 1) % 2 == 0)
            return QColor(255, 240, 244);
        return {};
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_tickable || role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
        return false;
    setTick(index.row(), value.toInt() == Qt::Checked);
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    Q_EMIT ticksChanged();
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_tickable && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns.at(section).title;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    return {};
}
