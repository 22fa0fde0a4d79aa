/*
 * Presents a DataSet as a table model: declared columns are mapped to field indexes, and data()
 * turns field values into text, ticks, check boxes and colours. An operator's edit enters at
 * setData(), is parsed and checked by editedValue(), and reaches the data set through storeEdit(),
 * which first copies the unedited row into m_loaded. changedFields() and changedRows() compare
 * against that copy until acceptChanges() drops it. m_ticks and m_loaded run parallel to the data
 * set's rows, so code that adds or removes a row must change them too.
 */
#include "kit/DataSetModel.h"

#include "Money.h"

#include <QColor>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

QString listCellText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString();
    // A date-time reads as 2026-12-01 09:05:00; a plain QDate has another type id and takes the
    // last branch.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    return value.toString();
}

void DataSetModel::setDataSet(DataSet rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Ticks and row copies belong to the old rows, so both lists restart at the new row count.
    m_ticks = QList<bool>(m_rows.rowCount(), false);
    m_loaded = QList<QVariantList>(m_rows.rowCount());
    m_tickedCount = 0;
    // Needs the new rows in place, and must run before endResetModel(), when views start reading
    // cells again.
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

// Caches each column's field index so that reading a cell needs no lookup by name. Must run again
// whenever the columns or the data set's fields are replaced.
void DataSetModel::resolveFields()
{
    m_fieldIndexes.clear();
    for (const ListColumn &column : std::as_const(m_columns))
        m_fieldIndexes.append(m_rows.fieldIndex(column.field));
}

QVariant DataSetModel::value(int row, int column) const
{
    // A column out of range gives -1 just like a field the data set lacks, so both read as a null
    // value.
    const int field = m_fieldIndexes.value(column, -1);
    return field < 0 ? QVariant() : m_rows.value(row, field);
}

QString DataSetModel::text(int row, int column) const
{
    // A column's own formatter goes first, even for a check box column; without one, a check box
    // cell has no text beside its box.
    if (const auto shownAs = m_columns.at(column).shownAs)
        return shownAs(value(row, column));
    return checkBoxColumn(column) ? QString() : listCellText(value(row, column));
}

void DataSetModel::setValue(int row, int column, const QVariant &value)
{
    // Writes directly, without the copy in m_loaded that storeEdit() takes, so this alone does not
    // mark an unedited row as changed.
    m_rows.setValue(row, m_fieldIndexes.at(column), value);
    m_rows.mergeChanges();
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

int DataSetModel::appendDataRow(QVariantList values)
{
    return addRow(std::move(values), false);
}

int DataSetModel::insertLoggedRow(const QVariantMap &values)
{
    QVariantList row(m_rows.fields().size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Names the data set lacks are skipped; fields not named keep the null they were created
        // with.
        if (const int field = m_rows.fieldIndex(it.key()); field >= 0)
            row[field] = it.value();
    }
    return addRow(std::move(row), true);
}

int DataSetModel::addRow(QVariantList values, bool logged)
{
    const int row = m_rows.rowCount();
    beginInsertRows({}, row, row);
    if (logged)
        m_rows.insertRow(std::move(values));
    else
        m_rows.appendRow(std::move(values));
    // Both lists must grow before endInsertRows(), since views may then ask data() for the new
    // row's tick.
    m_ticks.append(false);
    m_loaded.append(QVariantList());
    endInsertRows();
    return row;
}

void DataSetModel::insertDataRow(int row, QVariantList values)
{
    beginInsertRows({}, row, row);
    DataSet rows(m_rows.fields());
    // Runs one step past the last old row so that `row` may equal the row count: with 3 rows and
    // row 3, the last pass adds the new row and copies no old one. The fields stay the same, so
    // the cached field indexes remain valid.
    for (int r = 0; r <= m_rows.rowCount(); ++r) {
        if (r == row)
            rows.appendRow(values);
        if (r < m_rows.rowCount())
            rows.appendRow(m_rows.row(r));
    }
    m_rows = std::move(rows);
    m_ticks.insert(row, false);
    m_loaded.insert(row, QVariantList());
    endInsertRows();
}

void DataSetModel::removeDataRow(int row)
{
    deleteLoggedRow(row);
    m_rows.mergeChanges();
}

void DataSetModel::deleteLoggedRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.deleteRow(row);
    m_loaded.removeAt(row);
    // The count must drop with a ticked row, or tickedCount() would include a row that is gone.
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

void DataSetModel::setLoggedValues(int row, const QVariantMap &values)
{
    // Going through storeEdit() leaves out unknown fields and equal values, and keeps the row's
    // loaded values for comparison.
    for (auto it = values.begin(); it != values.end(); ++it)
        storeEdit(row, it.key(), it.value());
}

// Changes one tick and keeps m_tickedCount in step; an unchanged tick returns early so it is not
// counted twice. Sends no signal: the callers do, once for their whole change.
void DataSetModel::setTick(int row, bool ticked)
{
    if (m_ticks.at(row) == ticked)
        return;
    m_ticks[row] = ticked;
    m_tickedCount += ticked ? 1 : -1;
}

void DataSetModel::setAllTicks(TickChange change)
{
    // Inverting 3 rows of which 1 is ticked takes the count from 1 to 2: one step down, two up.
    for (int row = 0; row < m_ticks.size(); ++row)
        setTick(row, change == TickChange::Invert ? !m_ticks.at(row) : change == TickChange::Tick);
    // An empty list has no last row, so there would be no valid range to announce.
    if (!m_ticks.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT ticksChanged();
}

Money amountOf(const QVariant &cell)
{
    if (cell.metaType() == QMetaType::fromType<Money>())
        return cell.value<Money>();
    // Text that Money::parse() refuses counts as zero, so total() can add up a column with
    // unreadable cells.
    return Money::parse(cell.toString()).value_or(Money());
}

Money DataSetModel::total(int column) const
{
    Money sum;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        sum += amountOf(value(row, column));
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
    case Qt::EditRole:
        // The editor gets the value's own text, not the column's formatter's: a null cell of a
        // number() column shows 0 but opens empty.
        return listCellText(value(index.row(), index.column()));
    case SortRole:
        return value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(index.column()).alignment | Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (tickColumn(index.column()))
            return m_ticks.at(index.row()) ? Qt::Checked : Qt::Unchecked;
        if (checkBoxColumn(index.column()))
            return listFlagOn(value(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        if (m_columns.at(index.column()).colour.isValid())
            return m_columns.at(index.column()).colour;
        return {};
    case Qt::BackgroundRole:
        // Rows count from 0 here, so indexes 1, 3 and 5 are coloured as records 2, 4 and 6.
        if (!m_plainRows && (index.row() + 1) % 2 == 0)
            return QColor(255, 240, 244);
        return {};
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.rowCount() || index.column() >= m_columns.size())
        return false;
    // A click on a field's check box is stored like a typed edit. checkBoxColumn() excludes the
    // tick column, whose clicks go on to setTick() below and leave the data set alone.
    if (role == Qt::EditRole || (role == Qt::CheckStateRole && checkBoxColumn(index.column())))
        return storeOperatorEdit(index, value);
    if (role != Qt::CheckStateRole || !tickColumn(index.column()))
        return false;
    setTick(index.row(), value.toInt() == Qt::Checked);
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    Q_EMIT ticksChanged();
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Columns with a box are checkable but not made editable, so no text editor opens over the
    // box. An invalid index has column -1, which both tests turn down.
    if (tickColumn(index.column()) || checkBoxColumn(index.column()))
        flags |= Qt::ItemIsUserCheckable;
    else if (index.isValid() && m_columns.at(index.column()).editable())
        flags |= Qt::ItemIsEditable;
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

ListColumn ListColumn::number(const QString &title, const QString &field, int width, bool edited)
{
    // The values are positional and must follow the order of ListColumn's members.
    return { title, field, width, Qt::AlignLeft, SortBy::FieldType, {}, edited ? Editor::Number : Editor::None, {},
        listNumberText };
}

QString listNumberText(const QVariant &value)
{
    return value.isNull() ? u"0"_s : listCellText(value);
}

// The returned check keeps the bare model pointer, so the model must outlive it. It runs after
// editedValue() has parsed the text: -5 typed into a whole-number field arrives as a number, and
// its text still starts with a minus sign.
DataSetModel::EditCheck zeroForEmptyOrNegative(const DataSetModel *model)
{
    return [model](int, int column, const QVariant &value) {
        if (model->columnDeclarations().at(column).editor != ListColumn::Editor::Number)
            return value;
        const bool negative = value.toString().trimmed().startsWith(u'-');
        return value.isNull() || negative ? QVariant::fromValue(Money()) : value;
    };
}

bool listFlagOn(const QVariant &value)
{
    // Anything but a bool is read through its text, so 1 and " 1 " are both on; a null or text
    // that is no whole number reads as 0, which is off.
    return value.metaType().id() == QMetaType::Bool ? value.toBool() : value.toString().trimmed().toInt() != 0;
}

QString listYesNo(const QVariant &value)
{
    return listFlagOn(value) ? u"是"_s : u"否"_s;
}

namespace {
// A typed number as the field stores it; nothing when the text is no number (or no whole number for a whole-number
// field). An empty text clears the cell.
std::optional<QVariant> parsedNumber(const QString &typed, DataSet::FieldType type)
{
    const QString text = typed.trimmed();
    // A null value inside the optional means "clear the cell", unlike an empty optional, which
    // means "refuse".
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    switch (type) {
    case DataSet::FieldType::Int: {
        const qlonglong number = text.toLongLong(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case DataSet::FieldType::Decimal: {
        const std::optional<Money> amount = Money::parse(text);
        return amount ? std::optional<QVariant>(QVariant::fromValue(*amount)) : std::nullopt;
    }
    default: {
        const double number = text.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        // Fields of other types keep the trimmed text once it has proved to be a number, so "007"
        // stays "007".
        return type == DataSet::FieldType::Float ? QVariant(number) : QVariant(text);
    }
    }
}
}

bool DataSetModel::checkBoxColumn(int column) const
{
    // In a list with ticks, column 0 shows the tick instead of its field, whatever editor it
    // declares. The range test matters because flags() may pass column -1.
    return column >= 0 && column < m_columns.size() && m_columns.at(column).editor == ListColumn::Editor::CheckBox
        && !tickColumn(column);
}

// Turns what the editor gave into the value to store, or nothing when it is refused. For a Number
// column the field index must be valid, which storeOperatorEdit() tests beforehand.
std::optional<QVariant> DataSetModel::editedValue(int row, int column, const QVariant &value)
{
    const ListColumn &declared = m_columns.at(column);
    QVariant stored = value;
    if (declared.editor == ListColumn::Editor::CheckBox) {
        const bool on = value.toInt() == Qt::Checked;
        // The cell's present value decides the form of the flag: a bool stays a bool, anything
        // else, a null included, becomes 1 or 0.
        stored = this->value(row, column).metaType().id() == QMetaType::Bool ? QVariant(on) : QVariant(on ? 1 : 0);
    } else if (declared.editor == ListColumn::Editor::Number) {
        const std::optional<QVariant> number
            = parsedNumber(value.toString(), m_rows.fields().at(m_fieldIndexes.at(column)).type);
        if (!number) {
            Q_EMIT editRefused(row, column, u"%1应为数字，请重新输入！"_s.arg(declared.title));
            return std::nullopt;
        }
        stored = *number;
    }
    // The form's check comes last, so it sees the parsed number or flag and its result is stored
    // as it is.
    return m_editCheck ? m_editCheck(row, column, stored) : stored;
}

bool DataSetModel::storeOperatorEdit(const QModelIndex &index, const QVariant &value)
{
    if (!m_columns.at(index.column()).editable() || m_fieldIndexes.at(index.column()) < 0)
        return false;
    const std::optional<QVariant> stored = editedValue(index.row(), index.column(), value);
    if (!stored)
        return false;
    storeEdit(index.row(), m_columns.at(index.column()).field, *stored);
    // Sent after storing, so receivers read the new value; it is also sent when the value equals
    // the old one and storeEdit() wrote nothing.
    Q_EMIT cellEdited(index.row(), index.column());
    return true;
}

void DataSetModel::storeEdit(int row, const QString &field, const QVariant &value)
{
    const int index = m_rows.fieldIndex(field);
    const QVariant old = index < 0 ? QVariant() : m_rows.value(row, index);
    // Values are equal when text and nullness agree: the number 5 equals the text "5", but a null
    // differs from an empty text.
    if (index < 0 || (old.toString() == value.toString() && old.isNull() == value.isNull()))
        return;
    // Must come before the write. Later edits keep the first copy, so the comparison stays with
    // the loaded values rather than the previous edit.
    if (m_loaded.at(row).isEmpty())
        m_loaded[row] = m_rows.row(row);
    m_rows.setValue(row, index, value);
    // Announces the whole row, because the field may stand under several columns or under none.
    Q_EMIT dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
}

// Compares with the copy instead of recording edits, so a field changed from 5 to 7 and back to 5
// is not listed. A row without a copy yields an empty list, and so does a newly added row until it
// is edited.
QStringList DataSetModel::changedFields(int row) const
{
    QStringList fields;
    const QVariantList &loaded = m_loaded.at(row);
    for (int field = 0; !loaded.isEmpty() && field < m_rows.fields().size(); ++field) {
        const QVariant now = m_rows.value(row, field);
        if (now.toString() != loaded.value(field).toString() || now.isNull() != loaded.value(field).isNull())
            fields.append(m_rows.fields().at(field).name);
    }
    return fields;
}

QList<int> DataSetModel::changedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        if (!changedFields(row).isEmpty())
            rows.append(row);
    }
    return rows;
}

void DataSetModel::acceptChanges()
{
    m_rows.mergeChanges();
    // Dropping the copies makes the next edit of a row take the saved values as its new starting
    // point.
    m_loaded = QList<QVariantList>(m_rows.rowCount());
}
