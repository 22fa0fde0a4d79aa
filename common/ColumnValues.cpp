/*
 * Carries typed column values as text between the two ends of a request. The factories write each
 * value in one fixed text form, append flattens a list into the request's texts, and read rebuilds
 * it from the same layout. read checks only the structure; whether a text really fits its type is
 * decided later by bound, so a value has to pass through bound before use.
 */
#include "ColumnValues.h"

#include "Formats.h"

namespace {
constexpr auto dayFormat = "yyyy-MM-dd";

bool isDate(const QString &text)
{
    return QDateTime::fromString(text, QLatin1String(Formats::dateTimeFormat)).isValid()
        || QDate::fromString(text, QLatin1String(dayFormat)).isValid();
}
}

ColumnValue ColumnValue::date(const QString &column, const QDateTime &value)
{
    return { column, ValueType::Date, Formats::dateTime(value) };
}

ColumnValue ColumnValue::day(const QString &column, const QDate &value)
{
    return { column, ValueType::Date, value.toString(QLatin1String(dayFormat)) };
}

ColumnValue ColumnValue::flag(const QString &column, bool value)
{
    return { column, ValueType::Flag, value ? QStringLiteral("1") : QStringLiteral("0") };
}

ColumnValue ColumnValue::integer(const QString &column, int value)
{
    return { column, ValueType::Integer, QString::number(value) };
}

ColumnValue ColumnValue::money(const QString &column, Money value)
{
    return { column, ValueType::Money, value.toString() };
}

ColumnValue ColumnValue::text(const QString &column, const QString &value)
{
    return { column, ValueType::Text, value };
}

ColumnValue ColumnValue::null(const QString &column)
{
    return { column, ValueType::Null, QString() };
}

std::optional<QVariant> ColumnValue::bound(ValueType expected) const
{
    // Comes before the type comparison so that Null fits a column of any type. The null QVariant
    // means "store null", while nullopt means "refused".
    if (type == ValueType::Null)
        return QVariant();
    if (type != expected)
        return std::nullopt;
    int number = 0;
    switch (type) {
    case ValueType::Date:
        // A valid date is bound as its original text, not converted to a date type.
        return isDate(value) ? std::optional<QVariant>(value) : std::nullopt;
    case ValueType::Flag:
        // Exactly one character, 0 or 1, is accepted, and it is bound as an integer.
        return value == u'0' || value == u'1' ? std::optional<QVariant>(value.toInt()) : std::nullopt;
    case ValueType::Integer:
        return RequestReader::parseInteger(value, &number) ? std::optional<QVariant>(number) : std::nullopt;
    case ValueType::Money: {
        const std::optional<Money> amount = Money::parse(value);
        return amount ? std::optional<QVariant>(QVariant::fromValue(*amount)) : std::nullopt;
    }
    case ValueType::Text:
        return QVariant(value);
    case ValueType::Null:
        break;
    }
    return std::nullopt;
}

namespace ColumnValueList {
void append(QStringList &texts, const QList<ColumnValue> &values)
{
    // One true flag travels as four texts: 1, the column, 2, 1.
    texts << QString::number(values.size());
    for (const ColumnValue &value : values)
        texts << value.column << QString::number(int(value.type)) << value.value;
}

QList<ColumnValue> read(const RequestReader &reader, int first, int *next)
{
    const int count = reader.integer(first);
    // Messages count elements from one, hence first + 1.
    if (count < 0)
        throw RequestError(QStringLiteral("请求数据无效：第%1项不是字段数").arg(first + 1));
    QList<ColumnValue> values;
    int at = first + 1;
    for (int i = 0; i < count; ++i, at += 3) {
        const QString column = reader.text(at);
        const int type = reader.integer(at + 1);
        // Tested before the cast, and relies on the ValueType numbers running without gaps from
        // Null to Text.
        if (type < int(ValueType::Null) || type > int(ValueType::Text))
            throw RequestError(QStringLiteral("请求数据无效：第%1项不是值的类型").arg(at + 2));
        values.append({ column, ValueType(type), reader.text(at + 2) });
    }
    // With a count of zero this is first + 1, just past the count.
    if (next)
        *next = at;
    return values;
}
}
