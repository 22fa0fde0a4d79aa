/*
 * Keeps a table widget in step with a data set. The data set holds the rows, and refresh rebuilds
 * the cells from it. Typed text travels the other way, from the itemChanged signal through
 * cellEdited into the data set. Both directions share m_filling, which is set while the code
 * itself writes cells, so that its own writes aren't taken for typing.
 */
#include "goods/DetailGrid.h"

#include "Money.h"
#include "kit/DataSetModel.h"

#include <QHeaderView>

using namespace Qt::Literals::StringLiterals;

DetailGrid::DetailGrid(QList<GridColumn> columns, QWidget *parent) : QTableWidget(parent), m_columns(std::move(columns))
{
    setColumnCount(int(m_columns.size()));
    for (int column = 0; column < m_columns.size(); ++column) {
        setHorizontalHeaderItem(column, new QTableWidgetItem(m_columns.at(column).title));
        setColumnWidth(column, m_columns.at(column).width);
    }
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTableWidget::itemChanged, this, &DetailGrid::cellEdited);
}

void DetailGrid::load(DataSet rows)
{
    m_rows = std::move(rows);
    m_rows.mergeChanges();
    refresh();
}

void DetailGrid::append(const QVariantMap &values)
{
    QVariantList row(m_rows.fields().size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        // A key that names no field of the data set is skipped, so a map may carry more values
        // than the grid's rows can hold.
        if (const int field = m_rows.fieldIndex(it.key()); field >= 0)
            row[field] = it.value();
    }
    m_rows.insertRow(row);
    refresh();
    setCurrentCell(rowCount() - 1, 0);
}

void DetailGrid::setEditableColumns(const QStringList &fields)
{
    for (GridColumn &column : m_columns)
        column.editable = fields.contains(column.field);
    refresh();
}

void DetailGrid::removeRow(int row)
{
    m_rows.deleteRow(row);
    refresh();
}

void DetailGrid::setRowValues(int row, const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (const int field = m_rows.fieldIndex(it.key()); field >= 0)
            m_rows.setValue(row, field, it.value());
    }
    refresh();
    setCurrentCell(row, 0);
}

QString DetailGrid::defaultText(int row, const QString &field) const
{
    const int index = m_rows.fieldIndex(field);
    const QVariant value = m_rows.value(row, index);
    const DataSet::FieldType type = index >= 0 ? m_rows.fields().at(index).type : DataSet::FieldType::Text;
    // A null number shows 0, while a null text goes on to listCellText. A field the data set
    // doesn't have counts as text and so never turns into 0 here.
    if (value.isNull() && type != DataSet::FieldType::Text)
        return u"0"_s;
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString();
    return listCellText(value);
}

void DetailGrid::refresh()
{
    m_filling = true;
    // The current row is remembered by number, not by content: after a removal above the end, the
    // row that moved up becomes current. A number past the new end isn't restored.
    const int current = currentRow();
    setRowCount(m_rows.rowCount());
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        for (int column = 0; column < m_columns.size(); ++column) {
            const GridColumn &spec = m_columns.at(column);
            auto *item = new QTableWidgetItem(cellText ? cellText(row, spec.field) : defaultText(row, spec.field));
            if (!spec.editable) {
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                item->setBackground(palette().button());
            }
            setItem(row, column, item);
        }
    }
    if (current >= 0 && current < rowCount())
        setCurrentCell(current, 0);
    m_filling = false;
}

void DetailGrid::cellEdited(QTableWidgetItem *item)
{
    if (m_filling)
        return;
    const int field = m_rows.fieldIndex(m_columns.at(item->column()).field);
    if (field < 0)
        return;
    if (m_rows.fields().at(field).type == DataSet::FieldType::Text) {
        m_rows.setValue(item->row(), field, item->text());
        return;
    }
    // Text that doesn't parse and numbers below zero both end as 0: "abc" and "-3" each store 0.
    std::optional<Money> number = Money::parse(item->text().trimmed());
    if (!number || *number < Money())
        number = Money();
    // Comparing first keeps an unchanged number out of the change log. Null is tested apart
    // because it converts to a zero Money: typing 0 over a null would otherwise look unchanged and
    // never be stored.
    if (m_rows.value(item->row(), field).value<Money>() != *number || m_rows.value(item->row(), field).isNull())
        m_rows.setValue(item->row(), field, QVariant::fromValue(*number));
    // setText raises itemChanged again, and the flag stops that second call at the top of this
    // method.
    m_filling = true;
    item->setText(number->toString());
    m_filling = false;
}
