/*
 * Holds detail rows in memory as a Qt table model and builds the grid that shows them. Rows arrive
 * as a whole through load and are then altered by append, change and remove, or by typing, which
 * reaches change through setData. Each of these tells the attached views what happened, so the
 * data must not be altered around them. Whether cells can be edited is fixed at construction and
 * governs selection, edit triggers, item flags and setData alike.
 */
#include "partners/DetailRows.h"

#include "FormParts.h"
#include "kit/DataSetModel.h"

#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace {
// A cell chosen from a fixed list of texts.
class PickListDelegate : public QStyledItemDelegate
{
public:
    PickListDelegate(QStringList texts, QObject *parent) : QStyledItemDelegate(parent), m_texts(std::move(texts)) { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems(m_texts);
        box->setAccessibleName(u"选择"_s);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A text missing from the list leaves the box on its first entry, because a box without
        // free typing accepts only listed texts.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_texts;
};
} // namespace

DetailRows::DetailRows(QList<Column> columns, bool editable, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_editable(editable)
{
}

void DetailRows::load(std::optional<DataSet> rows)
{
    beginResetModel();
    // Without a result the model is left with no rows and no fields; append then has no fields to
    // fill.
    m_rows = rows ? std::move(*rows) : DataSet();
    endResetModel();
}

int DetailRows::find(const QString &field, const QVariant &value) const
{
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        // Values are compared as text, so the number 5 matches the text 5, and a null matches an
        // empty text. The first match wins.
        if (m_rows.value(row, field).toString() == value.toString())
            return row;
    }
    return -1;
}

void DetailRows::append(const QVariantMap &values)
{
    QVariantList row;
    // The row follows the order of the data set's fields: with fields id, name, qty, a map holding
    // only name gives null, the name, null. Entries naming no field are ignored.
    for (const DataSet::Field &field : m_rows.fields())
        row.append(values.value(field.name));
    // The new row's index equals the old count, and views must hear of it before the row goes in.
    const int at = m_rows.rowCount();
    beginInsertRows({}, at, at);
    m_rows.insertRow(row);
    endInsertRows();
}

void DetailRows::change(int row, const QVariantMap &values)
{
    for (auto value = values.begin(); value != values.end(); ++value) {
        const int field = m_rows.fieldIndex(value.key());
        // Unknown fields are passed over, and a value equal to the stored one is not written
        // again.
        if (field >= 0 && m_rows.value(row, field) != value.value())
            m_rows.setValue(row, field, value.value());
    }
    // The whole row is announced, since one call may alter several fields.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DetailRows::remove(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.deleteRow(row);
    endRemoveRows();
}

QTableView *DetailRows::grid(QWidget *parent, const QString &name, const QString &accessibleName)
{
    auto *view = named(new QTableView(parent), name);
    view->setAccessibleName(accessibleName);
    // The model has to be set before the loop below, which sizes columns that exist only through
    // it.
    view->setModel(this);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->setSelectionBehavior(m_editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(m_editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    for (int column = 0; column < m_columns.size(); ++column) {
        view->setColumnWidth(column, m_columns.at(column).width);
        // A view does not take ownership of a column's delegate, so the view is given as its
        // parent and deletes it.
        if (!m_columns.at(column).pickList.isEmpty())
            view->setItemDelegateForColumn(column, new PickListDelegate(m_columns.at(column).pickList, view));
    }
    return view;
}

int DetailRows::rowCount(const QModelIndex &parent) const
{
    // A table has no rows below a cell, hence 0 for a valid parent.
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int DetailRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DetailRows::text(int row, const Column &column) const
{
    const QVariant value = m_rows.value(row, column.field);
    if (column.words.isEmpty())
        return listCellText(value);
    // The stored number picks the word and is clamped: with three words, 5 gives the last, while
    // null or -1 gives the first.
    return column.words.at(qBound(0, value.toInt(), int(column.words.size()) - 1));
}

QVariant DetailRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Editing starts from the same text that is shown, which lets a pick list find its current
    // entry.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return text(index.row(), m_columns.at(index.column()));
    if (role == Qt::BackgroundRole && index.row() % 2 == 1)
        return QColor(255, 240, 244);
    return {};
}

bool DetailRows::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_editable)
        return false;
    // The entry is stored as text whatever type the field had; change also notifies the views.
    change(index.row(), { { m_columns.at(index.column()).field, value.toString() } });
    return true;
}

Qt::ItemFlags DetailRows::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags shown = QAbstractTableModel::flags(index);
    // The base class leaves cells read-only, so without this flag no edit trigger would open an
    // editor.
    return m_editable ? shown | Qt::ItemIsEditable : shown;
}

QVariant DetailRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns.at(section).title;
    return {};
}
