#pragma once

#include <QDateTime>
#include <QString>

// The date and time texts both programs and the database use: "yyyy-mm-dd", "hh:mm:ss" and
// "yyyy-mm-dd hh:mm:ss" (stored as text, so they sort and compare the same on every backend).
namespace Formats {
inline constexpr auto dateFormat = "yyyy-MM-dd";
inline constexpr auto timeFormat = "hh:mm:ss";
inline constexpr auto dateTimeFormat = "yyyy-MM-dd hh:mm:ss";

inline QString date(const QDate &value)
{
    return value.toString(QLatin1String(dateFormat));
}
inline QString time(const QTime &value)
{
    return value.toString(QLatin1String(timeFormat));
}
inline QString dateTime(const QDateTime &value)
{
    return value.toString(QLatin1String(dateTimeFormat));
}
inline QString now()
{
    return dateTime(QDateTime::currentDateTime());
}
inline QString today()
{
    return date(QDate::currentDate());
}
}
