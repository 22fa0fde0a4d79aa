#pragma once

#include "MessageError.h"
#include "Money.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

// The framework's error for a request that cannot be read (an element missing, a non-integer
// where an integer is read, a parameter of the wrong kind). It ends the call before any database
// work; the caller's proxy raises the text. Nothing is logged.
class RequestError : public MessageError
{
public:
    using MessageError::MessageError;
};

// Reads the elements of a request array: every element is a JSON string; numbers travel as
// decimal text and are converted strictly (no spaces, no fraction, 32-bit range).
class RequestReader
{
public:
    explicit RequestReader(QJsonArray array) : m_array(std::move(array)) { }

    int size() const { return int(m_array.size()); }
    QString text(int index) const;
    int integer(int index) const;
    // An exact decimal number (ASCII digits, an optional sign and point), never read through a double.
    Money decimal(int index) const;

    static bool parseInteger(const QString &text, int *value);

private:
    QJsonArray m_array;
};

// Walks one flat array of detail rows, a row of `width` strings after the other; a row the array lacks fails as a
// missing element does.
class RowCursor
{
public:
    RowCursor(const QJsonArray &rows, int width) : m_rows(rows), m_width(width) { }

    QStringList next()
    {
        QStringList row;
        for (int i = 0; i < m_width; ++i)
            row.append(m_rows.text(m_position + i));
        m_position += m_width;
        return row;
    }

private:
    RequestReader m_rows;
    int m_width;
    int m_position = 0;
};

// A reply array: JSON strings, element 0 the message (empty for success) unless a method says otherwise.
inline QJsonArray replyArray(const QStringList &elements)
{
    return QJsonArray::fromStringList(elements);
}
