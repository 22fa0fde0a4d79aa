#pragma once

#include <QString>

// The rows of one page of a list: the account set's "pagesize" setting when it is a whole number from 1 to 1000,
// else 30. The server pages by it and the client counts rows by it, so both read the setting alike.
namespace PageSize {
inline constexpr int standard = 30;
inline constexpr int largest = 1000;

inline int fromSetting(const QString &value)
{
    bool ok = false;
    const int size = value.trimmed().toInt(&ok);
    return ok && size >= 1 && size <= largest ? size : standard;
}
}
