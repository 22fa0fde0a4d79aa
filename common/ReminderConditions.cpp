#include "ReminderConditions.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace ReminderConditions {

namespace {
// The day of a date column, and days of the database server's clock, as texts "yyyy-mm-dd": compared with each other
// they are ranges of the stored column, which its index reads.
QString dayOf(const QString &column)
{
    return u"convert(nvarchar,%1,23)"_s.arg(column);
}

QString dayFromToday(int days)
{
    return days == 0 ? u"convert(nvarchar,getdate(),23)"_s
                     : u"convert(nvarchar,dateadd(d,%1,getdate()),23)"_s.arg(days);
}

// A day at all: an empty or missing date is none.
QString isDay(const QString &column)
{
    return u"%1>='1900-01-01'"_s.arg(dayOf(column));
}

// Up to `days` ahead of today, or before today, of a date column.
QString dueOrOverdue(const QString &column, int days)
{
    return u"(%1 and %2<=%3)"_s.arg(isDay(column), dayOf(column), dayFromToday(days));
}
} // namespace

int days(const QString &setting)
{
    constexpr int longest = 36600;
    bool ok = false;
    const int value = setting.trimmed().toInt(&ok);
    return ok && value >= 0 ? std::min(value, longest) : 0;
}

QString appointments(int mode, int days)
{
    switch (mode) {
    case 0:
        return u" a.billstate=0 and (%1>=%2 and %1<=%3)"_s.arg(
            dayOf(u"a.startordertime"_s), dayFromToday(0), dayFromToday(days));
    case 1:
        return u" a.billstate=0 and (%1 and %2<%3)"_s.arg(
            isDay(u"a.endordertime"_s), dayOf(u"a.endordertime"_s), dayFromToday(0));
    default:
        // The limit is the bill's own: only "started before today" is a range; the days are counted on those rows.
        return u" a.billstate=0 and a.timelimit>0 and %1<%2 and datediff(d,a.startdate,%2)>timelimit"_s.arg(
            dayOf(u"a.startdate"_s), dayFromToday(0));
    }
}

QString dueOrderLines(int days)
{
    return u" and b.useflag=0 and %1 and b.notqty>0"_s.arg(dueOrOverdue(u"a.revdate"_s, days));
}

QString dueItems(int billType, int days)
{
    return u"a.billtype=%1 and %2"_s.arg(billType).arg(dueOrOverdue(u"a.warndate"_s, days));
}

QString stockLimits(int mode)
{
    return mode == 0 ? u"a.minstock<>0 and a.minstock>a.stock"_s : u"a.maxstock<>0 and a.maxstock<stock"_s;
}

} // namespace ReminderConditions
