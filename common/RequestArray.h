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
