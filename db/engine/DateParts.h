#pragma once

#include <QString>

// A part of a date or a time, stored as text that sorts ("yyyy-MM-dd hh:mm:ss"), as a whole number: where the
// renderer's year(), month() and day() and the schema's indexes by month must write it alike, so that the backend
// reads such an index for the renderer's expression. `integerType` as the backend's dialect spells it (SQLite
// matches an expression to an index's by its text).
namespace DateParts {
inline QString number(const QString &date, int start, int length, const QString &integerType)
{
    return QStringLiteral("CAST(NULLIF(substr(%1, %2, %3), '') AS %4)")
        .arg(date)
        .arg(start)
        .arg(length)
        .arg(integerType);
}

inline QString month(const QString &date, const QString &integerType)
{
    return number(date, 6, 2, integerType);
}
}
