#include "ReminderConditions.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace ReminderConditions {

namespace {
const QString today = u"convert(nvarchar,getdate(),23)"_s;

// From today to `days` ahead, or before today, of a date column.
QString dueOrOverdue(const QString &column, int days)
{
    const QString difference = u"datediff(d,%1,%2)"_s.arg(today, column);
    return u"((%1 between 0 and %2) or (%1<0))"_s.arg(difference).arg(days);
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
        return u" a.billstate=0 and (datediff(d,%1,a.startordertime) between 0 and %2)"_s.arg(today).arg(days);
    case 1:
        return u" a.billstate=0 and datediff(d,%1,a.endordertime)<0"_s.arg(today);
    default:
        return u" a.billstate=0 and a.timelimit>0 and datediff(d,a.startdate,%1)>timelimit"_s.arg(today);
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
