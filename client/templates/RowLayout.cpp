/*
 * Turns loaded rows into the rows a list shows, following one description of the columns.
 * listColumns() tells the list which field each column reads, and present() builds a data set with
 * just those fields, the hidden ones and the key. Flags and codes keep their number under their
 * own field and their shown text under markField(), so both methods must agree on that name. For a
 * single edited row, withMarks() adds the same texts and rowOf() then puts the values in the order
 * of the presented set.
 */
#include "templates/RowLayout.h"

#include <optional>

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
            // The list reads the mark field here, not the number: a flag column "x" shows the text
            // kept under "x_mark", while forms still read 0 or 1 from "x".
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
// The text a flag column or a coded column with words shows for its value; nothing for another column.
std::optional<QString> markText(const RowColumn &column, int code)
{
    if (column.kind == RowColumn::Kind::Flag)
        return code != 0 ? u"√"_s : QString();
    // With three words, code 1 shows the second, and code 7 or a negative code shows the last. A
    // Coded column without words falls through and has no text of its own.
    if (column.kind == RowColumn::Kind::Coded && !column.words.isEmpty())
        return column.words.value(code, column.words.constLast());
    return std::nullopt;
}

// The type a presented field gets: flags and codes are Int whatever was loaded, other fields keep
// their loaded type, and a field absent from the loaded set counts as Text.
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
}

DataSet RowLayout::present(const DataSet &loaded) const
{
    DataSet rows;
    for (const RowColumn &column : m_columns)
        rows.addField(column.field, typeIn(loaded, column.field, column.kind));
    for (const RowColumn &column : m_columns) {
        // A Coded column without words gets its mark field too; its cells then come from a loaded
        // field of that name, or stay null when there is none.
        if (column.kind == RowColumn::Kind::Flag || column.kind == RowColumn::Kind::Coded)
            rows.addField(markField(column.field), DataSet::FieldType::Text);
    }
    for (const QString &hidden : m_hiddenFields)
        rows.addField(hidden, typeIn(loaded, hidden, RowColumn::Kind::Text));
    rows.addField(m_keyField, DataSet::FieldType::Int);

    // How each shown field is made from a loaded row, found once by name (a picker may list ten thousand rows):
    // a flag as 0 or 1, a mark from its column's value, a number read as text as a number, the rest as loaded.
    struct Cell
    {
        int source = -1;
        bool flag = false;
        bool number = false;
        const RowColumn *marked = nullptr;
        int codeSource = -1; // the loaded value a mark shows
        bool codeIsFlag = false;
    };
    const QStringList flags = flagFields();
    QList<Cell> cells;
    cells.reserve(rows.fields().size());
    // One cell for each field of the new set, in the same order, because the rows below are
    // appended by position.
    for (const DataSet::Field &field : rows.fields()) {
        Cell cell { loaded.fieldIndex(field.name), flags.contains(field.name),
            field.type == DataSet::FieldType::Float };
        for (const RowColumn &column : m_columns) {
            // Code 0 is only a probe: whether a column has mark texts depends on its kind and
            // words, not on the code. That is also why the dereference in the row loop always
            // finds a text.
            if (markText(column, 0) && markField(column.field) == field.name) {
                cell.marked = &column;
                cell.codeSource = loaded.fieldIndex(column.field);
                cell.codeIsFlag = flags.contains(column.field);
            }
        }
        cells.append(cell);
    }
    const auto loadedValue
        = [&loaded](int row, int source) { return source >= 0 ? loaded.value(row, source) : QVariant(); };
    for (int row = 0; row < loaded.rowCount(); ++row) {
        QVariantList values;
        values.reserve(cells.size());
        for (const Cell &cell : cells) {
            if (cell.marked) {
                const QVariant code = loadedValue(row, cell.codeSource);
                const int value = cell.codeIsFlag ? (code.toInt() != 0 ? 1 : 0) : code.toInt();
                values.append(*markText(*cell.marked, value));
            } else if (cell.flag) {
                values.append(loadedValue(row, cell.source).toInt() != 0 ? 1 : 0);
            } else {
                QVariant value = loadedValue(row, cell.source);
                // A null number stays null instead of turning into 0.
                values.append(cell.number && !value.isNull() ? QVariant(value.toDouble()) : std::move(value));
            }
        }
        rows.appendRow(std::move(values));
    }
    return rows;
}

QVariantMap RowLayout::withMarks(QVariantMap values) const
{
    for (const RowColumn &column : m_columns) {
        // A field missing from the values counts as 0, so a flag gets an empty mark and a coded
        // column its first word.
        if (const std::optional<QString> text = markText(column, values.value(column.field).toInt()))
            values.insert(markField(column.field), *text);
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
