#pragma once

#include "Money.h"
#include "RequestArray.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The values a state move writes into a bill's head, typed: the client says "this date", "this flag", and the
// server checks the column against the operation's row of its family's table and binds the value. No SQL text
// travels for a state move.

// What a column of a state move holds. Null clears a column of any type.
enum class ValueType { Null = 0, Date = 1, Flag = 2, Integer = 3, Money = 4, Text = 5 };

// One column's new value; the value travels as its canonical text (a date "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss",
// a flag 0 or 1, a whole number, an exact decimal, the text itself) and is read back strictly by bound().
struct ColumnValue
{
    QString column;
    ValueType type = ValueType::Null;
    QString value;

    static ColumnValue date(const QString &column, const QDateTime &value);
    static ColumnValue day(const QString &column, const QDate &value);
    static ColumnValue flag(const QString &column, bool value);
    static ColumnValue integer(const QString &column, int value);
    static ColumnValue money(const QString &column, Money value);
    static ColumnValue text(const QString &column, const QString &value);
    static ColumnValue null(const QString &column);

    // The value to bind when the column holds `expected` (a null for a Null value); none when the value is not of
    // that type or its text is not a value of it.
    std::optional<QVariant> bound(ValueType expected) const;

    friend bool operator==(const ColumnValue &, const ColumnValue &) = default;
};

namespace ColumnValueList {
// On the wire: the number of values, then three texts each (column, type, value).
void append(QStringList &texts, const QList<ColumnValue> &values);
// The values from element `first` of `reader` on; `next` receives the element after them. Throws RequestError when
// the count is no whole number or negative, a value is missing or its type is none of ValueType.
QList<ColumnValue> read(const RequestReader &reader, int first, int *next = nullptr);
}
