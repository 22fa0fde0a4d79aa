#include "templates/RowLayout.h"

using namespace Qt::Literals::StringLiterals;

RowLayout::RowLayout(QList<RowColumn> columns, QString keyField, QStringList hiddenFields)
    : m_columns(std::move(columns)), m_keyField(std::move(keyField)), m_hiddenFields(std::move(hiddenFields))
{
}

QStringList RowLayout::flagFields() const
{
    QStringList flags;
    for (const RowColumn &column : m_columns) {
        if (column.kind == RowColumn::Kind::Flag)
            flags.append(column.field);
    }
    return flags;
}

QList<ListColumn> RowLayout::listColumns() const
{
    QList<ListColumn> list;
    for (const RowColumn &column : m_columns) {
        switch (column.kind) {
        case RowColumn::Kind::Number:
            list.append({ column.title, column.field, column.width, Qt::AlignRight });
            break;
        case RowColumn::Kind::Flag:
        case RowColumn::Kind::Coded:
            list.append(ListColumn::sortedAsText(column.title, markField(column.field), column.width));
            break;
        case RowColumn::Kind::Text:
            list.append(ListColumn::sortedAsText(column.title, column.field, column.width));
            break;
        }
    }
    return list;
}

namespace {
DataSet::FieldType typeIn(const DataSet &loaded, const QString &field, RowColumn::Kind kind)
{
    if (kind == RowColumn::Kind::Flag || kind == RowColumn::Kind::Coded)
        return DataSet::FieldType::Int;
    const int index = loaded.fieldIndex(field);
    const DataSet::FieldType type = index >= 0 ? loaded.fields().at(index).type : DataSet::FieldType::Text;
    // A number column sorts by value even where the backend hands the number over as text.
    if (kind == RowColumn::Kind::Number && type != DataSet::FieldType::Int && type != DataSet::FieldType::Decimal)
        return DataSet::FieldType::Float;
    return type;
}

QVariant cellOf(const QVariant &value, DataSet::FieldType type)
{
    if (type == DataSet::FieldType::Float && !value.isNull())
        return value.toDouble();
    return value;
}
}

DataSet RowLayout::present(const DataSet &loaded) const
{
    DataSet rows;
    for (const RowColumn &column : m_columns)
        rows.addField(column.field, typeIn(loaded, column.field, column.kind));
    for (const RowColumn &column : m_columns) {
        if (column.kind == RowColumn::Kind::Flag || column.kind == RowColumn::Kind::Coded)
            rows.addField(markField(column.field), DataSet::FieldType::Text);
    }
    for (const QString &hidden : m_hiddenFields)
        rows.addField(hidden, typeIn(loaded, hidden, RowColumn::Kind::Text));
    rows.addField(m_keyField, DataSet::FieldType::Int);
    for (int row = 0; row < loaded.rowCount(); ++row) {
        QVariantMap values;
        for (const DataSet::Field &field : rows.fields())
            values.insert(field.name, cellOf(loaded.value(row, field.name), field.type));
        for (const QString &flag : flagFields())
            values.insert(flag, loaded.value(row, flag).toInt() != 0 ? 1 : 0);
        rows.appendRow(rowOf(rows, withMarks(values)));
    }
    return rows;
}

QVariantMap RowLayout::withMarks(QVariantMap values) const
{
    for (const RowColumn &column : m_columns) {
        const int code = values.value(column.field).toInt();
        if (column.kind == RowColumn::Kind::Flag)
            values.insert(markField(column.field), code != 0 ? u"√"_s : QString());
        else if (column.kind == RowColumn::Kind::Coded && !column.words.isEmpty())
            values.insert(markField(column.field), column.words.value(code, column.words.constLast()));
    }
    return values;
}

QVariantList RowLayout::rowOf(const DataSet &shape, const QVariantMap &values) const
{
    QVariantList row;
    for (const DataSet::Field &field : shape.fields())
        row.append(values.value(field.name));
    return row;
}
