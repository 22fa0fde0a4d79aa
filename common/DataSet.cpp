/*
 * Keeps a table's rows, records edits to them and turns the table into JSON and back. Rows are
 * held in one of two forms, values in m_rows or wire text in m_encoded, and methods that read or
 * edit single rows call decode() first, which moves the second form into the first. Edits are
 * logged under row ids rather than indexes, so an entry still finds its row after others are
 * removed. JSON leaves as an object tree from toJson() or as bytes from toJsonText().
 */
#include "DataSet.h"

#include "Formats.h"

#include "WireProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>

int DataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataSet::appendRow(QVariantList values)
{
    // Decoding appends the encoded rows to m_rows, so it has to run before this row is added;
    // otherwise the new row would end up in front of them.
    decode();
    // Keeps a row as wide as the field list: missing values become invalid variants, which are
    // written as null, and surplus ones are cut.
    values.resize(m_fields.size());
    m_rows.append(std::move(values));
}

void DataSet::ensureRowIds()
{
    decode();
    // m_rowIds runs parallel to m_rows, so only the tail without ids is filled. Three loaded rows
    // get 1, 2 and 3 at the first edit, and a row appended later gets the next number at the edit
    // after that. Numbers are not reused after a deletion, because m_nextRowId only grows.
    while (m_rowIds.size() < m_rows.size())
        m_rowIds.append(m_nextRowId++);
}

int DataSet::logIndex(quint64 rowId) const
{
    for (int i = 0; i < m_log.size(); ++i) {
        if (m_log.at(i).rowId == rowId)
            return i;
    }
    return -1;
}

int DataSet::rowIndex(quint64 rowId) const
{
    return int(m_rowIds.indexOf(rowId));
}

int DataSet::insertRow(QVariantList values)
{
    // Rows already loaded must get their ids first; the id appended below then stands at the same
    // position as the new row.
    ensureRowIds();
    values.resize(m_fields.size());
    m_rows.append(std::move(values));
    m_rowIds.append(m_nextRowId);
    m_log.append({ m_nextRowId++, RowStatus::Inserted, {} });
    return int(m_rows.size()) - 1;
}

void DataSet::setValue(int row, int field, const QVariant &value)
{
    ensureRowIds();
    QVariantList &values = m_rows[row];
    if (field < 0 || field >= values.size())
        return;
    // Only the first change is logged, while `values` still holds the old contents: changing 5 to
    // 6 and then to 7 keeps 5 as the original. An inserted row already has its entry and stays
    // Inserted.
    if (logIndex(m_rowIds.at(row)) < 0)
        m_log.append({ m_rowIds.at(row), RowStatus::Modified, values });
    values[field] = value;
}

void DataSet::deleteRow(int row)
{
    ensureRowIds();
    const quint64 id = m_rowIds.at(row);
    const int entry = logIndex(id);
    // A modified row that is deleted keeps the entry from its first change, and so the original
    // values from before it; just the status is replaced. An untouched row is logged with the
    // values it has now.
    if (entry < 0)
        m_log.append({ id, RowStatus::Deleted, m_rows.at(row) });
    else if (m_log.at(entry).status == RowStatus::Inserted)
        m_log.removeAt(entry); // a row that never reached the server leaves no trace
    else
        m_log[entry].status = RowStatus::Deleted;
    // Row and id go together, or the ids after this position would belong to the wrong rows.
    m_rows.removeAt(row);
    m_rowIds.removeAt(row);
}

QList<DataSet::Change> DataSet::changes() const
{
    decode();
    QList<Change> result;
    result.reserve(m_log.size());
    for (const LogEntry &entry : m_log) {
        // A deleted row is gone from m_rows, so its logged values serve as both states. For a row
        // modified before its deletion these are the values from before the first change.
        if (entry.status == RowStatus::Deleted) {
            result.append({ entry.status, entry.original, entry.original });
            continue;
        }
        const int row = rowIndex(entry.rowId);
        result.append({ entry.status, entry.original, row < 0 ? QVariantList() : m_rows.at(row) });
    }
    return result;
}

QVariant DataSet::value(int row, const QString &fieldName) const
{
    const int index = fieldIndex(fieldName);
    return index < 0 ? QVariant() : value(row, index);
}

QString DataSet::typeName(FieldType type)
{
    switch (type) {
    case FieldType::Int:
        return QStringLiteral("int");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::Text:
        return QStringLiteral("text");
    case FieldType::DateTime:
        return QStringLiteral("datetime");
    case FieldType::Blob:
        return QStringLiteral("blob");
    case FieldType::Decimal:
        return QStringLiteral("decimal");
    }
    return QStringLiteral("text");
}

bool DataSet::typeFromName(const QString &name, FieldType *type)
{
    // The names are looked up through typeName(), so both directions agree, but a new type has to
    // be added to this list too or it cannot be read. The match is case-sensitive, and `type` is
    // left untouched on failure.
    static const FieldType all[] = { FieldType::Int, FieldType::Float, FieldType::Text, FieldType::DateTime,
        FieldType::Blob, FieldType::Decimal };
    for (FieldType candidate : all) {
        if (typeName(candidate) == name) {
            *type = candidate;
            return true;
        }
    }
    return false;
}

namespace {
// A decimal is Money; a value of another type is read through its text.
std::optional<Money> decimalOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    return Money::parse(value.toString());
}

// The wire's decimal text: an optional minus, digits, and exactly `scale` decimals after a point.
std::optional<Money> decimalFromText(const QString &text, int scale)
{
    const qsizetype point = text.indexOf(u'.');
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    const qsizetype digitsStart = text.startsWith(u'-') ? 1 : 0;
    // At scale 2, "12.50" passes, while "12.5" has the wrong number of decimals and ".50" has no
    // digit before the point. At scale 0 the text "12." has zero decimals as required, so the
    // point itself has to be refused.
    if (decimals != scale || (point >= 0 && scale == 0) || point == digitsStart)
        return std::nullopt;
    for (qsizetype i = digitsStart; i < text.size(); ++i) {
        if (i != point && !(text.at(i) >= u'0' && text.at(i) <= u'9'))
            return std::nullopt;
    }
    return Money::parse(text);
}

QJsonValue toJsonValue(const QVariant &value, const DataSet::Field &field)
{
    if (value.isNull() || !value.isValid())
        return QJsonValue::Null;
    switch (field.type) {
    case DataSet::FieldType::Int:
        return QJsonValue(value.toLongLong());
    case DataSet::FieldType::Float:
        return QJsonValue(value.toDouble());
    case DataSet::FieldType::Blob:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case DataSet::FieldType::DateTime:
        if (value.metaType().id() == QMetaType::QDateTime)
            return Formats::dateTime(value.toDateTime());
        return value.toString();
    case DataSet::FieldType::Text:
        return value.toString();
    case DataSet::FieldType::Decimal:
        if (const std::optional<Money> money = decimalOf(value))
            return money->toString(field.scale);
        return QJsonValue::Null;
    }
    return value.toString();
}

QVariant fromJsonValue(const QJsonValue &value, const DataSet::Field &field, bool *ok)
{
    *ok = true;
    if (value.isNull())
        return QVariant();
    switch (field.type) {
    case DataSet::FieldType::Int:
        *ok = value.isDouble();
        return QVariant(qint64(value.toDouble()));
    case DataSet::FieldType::Float:
        *ok = value.isDouble();
        return QVariant(value.toDouble());
    case DataSet::FieldType::Blob:
        *ok = value.isString();
        return QVariant(QByteArray::fromBase64(value.toString().toLatin1()));
    case DataSet::FieldType::DateTime:
    case DataSet::FieldType::Text:
        *ok = value.isString();
        return QVariant(value.toString());
    case DataSet::FieldType::Decimal: {
        // An amount written as a bare JSON number is refused even when its digits are right,
        // because it would have passed through a double.
        const std::optional<Money> money = decimalFromText(value.toString(), field.scale);
        *ok = value.isString() && money.has_value();
        return money ? QVariant::fromValue(*money) : QVariant();
    }
    }
    return QVariant();
}
}

QJsonObject DataSet::toJson() const
{
    decode();
    QJsonArray fields;
    for (const Field &field : m_fields) {
        QJsonObject object { { QStringLiteral("name"), field.name }, { QStringLiteral("type"), typeName(field.type) } };
        if (field.type == FieldType::Decimal)
            object.insert(QStringLiteral("scale"), field.scale);
        fields.append(object);
    }
    QJsonArray rows;
    for (const QVariantList &row : m_rows) {
        QJsonArray values;
        for (int i = 0; i < m_fields.size(); ++i)
            values.append(toJsonValue(row.value(i), m_fields.at(i)));
        rows.append(values);
    }
    return QJsonObject { { QStringLiteral("fields"), fields }, { QStringLiteral("rows"), rows } };
}

DataSet DataSet::fromJson(const QJsonObject &object, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return DataSet();
    };
    if (!object.value(QLatin1String("fields")).isArray() || !object.value(QLatin1String("rows")).isArray())
        return fail(QStringLiteral("数据集格式错误：缺少字段或行"));
    DataSet result;
    for (const QJsonValue &fieldValue : object.value(QLatin1String("fields")).toArray()) {
        const QJsonObject field = fieldValue.toObject();
        FieldType type;
        if (!field.value(QLatin1String("name")).isString()
            || !typeFromName(field.value(QLatin1String("type")).toString(), &type))
            return fail(QStringLiteral("数据集格式错误：字段定义无效"));
        int scale = Money::decimals;
        if (type == FieldType::Decimal) {
            const QJsonValue scaleValue = field.value(QLatin1String("scale"));
            scale = scaleValue.toInt(-1);
            // The scale must be a whole number from 0 to Money::decimals. A missing one and a
            // fraction such as 2.5 both come out of toInt() as the -1 given as default.
            if (!scaleValue.isDouble() || scale < 0 || scale > Money::decimals || scaleValue.toDouble() != scale)
                return fail(QStringLiteral("数据集格式错误：小数字段的小数位数无效"));
        }
        result.addField(field.value(QLatin1String("name")).toString(), type, scale);
    }
    for (const QJsonValue &rowValue : object.value(QLatin1String("rows")).toArray()) {
        const QJsonArray row = rowValue.toArray();
        if (!rowValue.isArray() || row.size() != result.m_fields.size())
            return fail(QStringLiteral("数据集格式错误：行的列数不符"));
        QVariantList values;
        values.reserve(row.size());
        for (int i = 0; i < row.size(); ++i) {
            bool ok = false;
            values.append(fromJsonValue(row.at(i), result.m_fields.at(i), &ok));
            if (!ok)
                return fail(QStringLiteral("数据集格式错误：第%1列的值类型不符").arg(i + 1));
        }
        result.m_rows.append(std::move(values));
    }
    if (error)
        error->clear();
    return result;
}

namespace {
// Money::toString(scale) as a JSON string, written digit by digit into a buffer of its own: a report holds many
// amounts.
void appendDecimalText(QByteArray &out, Money money, int scale)
{
    scale = qBound(0, scale, Money::decimals);
    std::int64_t step = 1;
    for (int i = scale; i < Money::decimals; ++i)
        step *= 10;
    // Money counts in units of its smallest decimal. 12.34 with four decimals is 123400 units; at
    // scale 2 the step is 100, leaving 1234, whose last two digits are the decimals.
    const std::int64_t units = money.rounded(scale).units() / step;
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, which has no
    // positive counterpart.
    std::uint64_t magnitude = units < 0 ? std::uint64_t(0) - std::uint64_t(units) : std::uint64_t(units);
    // Written from the end: the closing quote, the decimals, the point, the whole digits, the sign, the quote.
    char buffer[32];
    // A 64-bit magnitude has at most 19 digits, which with sign, point and two quotes makes 23
    // characters, within the buffer.
    char *at = buffer + sizeof buffer;
    *--at = '"';
    for (int i = 0; i < scale; ++i) {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (scale > 0)
        *--at = '.';
    // Writes at least one whole digit: a magnitude of 5 at scale 2 gives 0.05 rather than .05.
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (units < 0)
        *--at = '-';
    *--at = '"';
    out.append(at, buffer + sizeof buffer - at);
}

void appendFieldsText(QByteArray &out, const QList<DataSet::Field> &fields)
{
    out.append("{\"fields\":[");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const DataSet::Field &field = fields.at(i);
        out.append(i == 0 ? "{\"name\":" : ",{\"name\":");
        Wire::appendJsonText(out, field.name);
        out.append(",\"type\":\"").append(DataSet::typeName(field.type).toLatin1()).append('"');
        if (field.type == DataSet::FieldType::Decimal)
            out.append(",\"scale\":").append(QByteArray::number(field.scale));
        out.append('}');
    }
    // The rows array is left open; toJsonText() fills and closes it. dataSetFromText() expects
    // this very layout, without spaces and with the fields first, so a change here has to be made
    // there too.
    out.append("],\"rows\":[");
}
}

void DataSet::appendJsonValue(QByteArray &out, const QVariant &value, const Field &field)
{
    if (value.isNull() || !value.isValid()) {
        out.append("null");
        return;
    }
    switch (field.type) {
    case FieldType::Int: {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, value.toLongLong());
        out.append(digits, written.ptr - digits);
        return;
    }
    case FieldType::Float: {
        const double number = value.toDouble();
        // As the JSON writer: no text for what is not a finite number.
        out.append(qIsFinite(number) ? QByteArray::number(number, 'g', QLocale::FloatingPointShortest) : "null");
        return;
    }
    case FieldType::Decimal:
        if (const std::optional<Money> money = decimalOf(value))
            appendDecimalText(out, *money, field.scale);
        else
            out.append("null");
        return;
    case FieldType::Text:
        Wire::appendJsonText(out, value.toString());
        return;
    case FieldType::Blob:
    case FieldType::DateTime:
        Wire::appendJsonText(out, toJsonValue(value, field).toString());
        return;
    }
}

QByteArray DataSet::toJsonText() const
{
    QByteArray out;
    appendFieldsText(out, m_fields);
    // Encoded rows are copied as they are, without decoding; their text is already the
    // comma-joined arrays the loop below would write.
    if (!m_encoded.isNull()) {
        out.append(m_encoded);
    } else {
        for (qsizetype row = 0; row < m_rows.size(); ++row) {
            out.append(row == 0 ? "[" : ",[");
            const QVariantList &values = m_rows.at(row);
            for (int i = 0; i < m_fields.size(); ++i) {
                if (i > 0)
                    out.append(',');
                appendJsonValue(out, values.value(i), m_fields.at(i));
            }
            out.append(']');
        }
    }
    out.append("]}");
    return out;
}

DataSet DataSet::fromEncodedRows(QList<Field> fields, QByteArray rows, int count)
{
    DataSet result(std::move(fields));
    // A null array would mean that the rows are held as values, so a null `rows` is replaced by an
    // empty array that is not null.
    result.m_encoded = rows.isNull() ? QByteArray("") : std::move(rows);
    // rowCount() reports this number until the rows are decoded, so it has to match the arrays in
    // `rows`.
    result.m_encodedCount = count;
    return result;
}

void DataSet::decodeRows() const
{
    // Taking the text out leaves m_encoded null, which is what stops decode() from running this
    // again and makes rowCount() count m_rows. The added brackets turn the joined rows [1],[2]
    // into one JSON array, [[1],[2]].
    QByteArray text = '[' + std::exchange(m_encoded, QByteArray()) + ']';
    m_encodedCount = 0;
    QJsonParseError error;
    const QJsonDocument rows = Wire::parseMessage(std::move(text), &error);
    for (const QJsonValue &rowValue : rows.array()) {
        const QJsonArray row = rowValue.toArray();
        QVariantList values;
        values.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i) {
            bool ok = false;
            values.append(fromJsonValue(row.at(i), m_fields.at(i), &ok));
        }
        m_rows.append(std::move(values));
    }
}
