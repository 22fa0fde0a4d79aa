#pragma once

#include <QDate>
#include <QString>

// The calendar texts of the main window's status bar: the weekday and the Chinese lunar date.
namespace LunarCalendar {
// "星期天" .. "星期六".
QString WeekdayText(const QDate &date);
// The lunar date of the day `days` after 2000-02-05 (day 0 is the first day of the lunar year that begins then),
// for example "壬辰(龙)年七月十四" or "丁酉(鸡)年闰六月初一"; empty before 2000-02-05 and after the table's last
// lunar year (the one that begins in 2100).
QString LunarDateText(int days);
// The days from 2000-02-05 to `date`.
int daysSinceTableStart(const QDate &date);
// "今天是：yyyy-mm-dd 星期x <lunar date>", the text of the date panel.
QString todayText(const QDate &date);
}
