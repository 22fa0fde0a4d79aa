/*
 * Turns a date into the weekday and Chinese lunar date shown in the status bar. todayText counts
 * the days since 2000-02-05 and passes them to LunarDateText, which walks the year table month by
 * month, adding up lengths until the wanted day falls inside a month. Year, month and day names
 * are then picked by index from the constant strings. Days outside the table give an empty text.
 */
#include "shell/LunarCalendar.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {
// One value per lunar year, the first for the year that begins on 2000-02-05, the last for the one that begins in
// 2100. Bits 16 to 19: the month after which the year has its leap month (0: none, 12 months; else 13). Of the low
// 13 (or 12) bits the most significant is the first month; a set bit is a month of 30 days, a clear one 29.
// Generated from liblunar-date by scripts/lunar/lunar-year-table.c.
constexpr std::array<quint32, 101> LunarYearTable = { 0x00C96, 0x41A95, 0x00D4A, 0x00DA5, 0x20B55, 0x0056A, 0x7155B,
    0x0025D, 0x0092D, 0x5192B, 0x00A95, 0x00B4A, 0x416AA, 0x00AD5, 0x90AB5, 0x004BA, 0x00A5B, 0x60A57, 0x0052B, 0x00A93,
    0x40E95, 0x006AA, 0x00AD5, 0x209B5, 0x004B6, 0x614AE, 0x00A4E, 0x00D26, 0x51D26, 0x00D53, 0x005AA, 0x30D6A, 0x0096D,
    0xB095D, 0x004AD, 0x00A4D, 0x61A4B, 0x00D25, 0x00D52, 0x51B54, 0x00B5A, 0x0056D, 0x2095B, 0x0049B, 0x71497, 0x00A4B,
    0x00AA5, 0x516A5, 0x006D2, 0x00ADA, 0x30AB6, 0x00937, 0x8092F, 0x00497, 0x0064B, 0x60D4A, 0x00EA5, 0x006B2, 0x4156C,
    0x00AAE, 0x00A2E, 0x3192E, 0x00C96, 0x71A95, 0x00D4A, 0x00DA5, 0x50B55, 0x0056A, 0x00A6D, 0x40A5D, 0x0052D, 0x8152B,
    0x00A95, 0x00B4A, 0x616AA, 0x00AD5, 0x0055A, 0x414BA, 0x00A5B, 0x0052B, 0x31527, 0x00693, 0x70E53, 0x006AA, 0x00AD5,
    0x509B5, 0x004B6, 0x00A57, 0x40A4E, 0x00D16, 0x81D26, 0x00D52, 0x00DAA, 0x60D6A, 0x0056D, 0x004AE, 0x4149D, 0x00A2D,
    0x00D15, 0x21B25, 0x00D52 };

constexpr QStringView stems = u"甲乙丙丁戊己庚辛壬癸";
constexpr QStringView branches = u"子丑寅卯辰巳午未申酉戌亥";
constexpr QStringView animals = u"鼠牛虎兔龙蛇马羊猴鸡狗猪";
constexpr QStringView monthNames = u"正二三四五六七八九十冬腊";

QString dayName(int day)
{
    // The index starts at 0: 0 is 初一, 9 初十, 10 十一, 19 二十, 20 廿一 and 29 三十. The list is built once,
    // on the first call.
    static const QStringList names = [] {
        QStringList list;
        const QStringView digits = u"一二三四五六七八九十";
        for (int i = 0; i < 10; ++i)
            list.append(u"初"_s + digits.at(i));
        for (int i = 0; i < 9; ++i)
            list.append(u"十"_s + digits.at(i));
        list.append(u"二十"_s);
        for (int i = 0; i < 9; ++i)
            list.append(u"廿"_s + digits.at(i));
        list.append(u"三十"_s);
        return list;
    }();
    return names.at(day);
}
}

QString LunarCalendar::WeekdayText(const QDate &date)
{
    static const QStringList names
        = { u"星期天"_s, u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s, u"星期五"_s, u"星期六"_s };
    // Qt numbers Monday 1 to Sunday 7; the remainder moves Sunday to 0, the head of the list.
    return names.at(date.dayOfWeek() % 7);
}

QString LunarCalendar::LunarDateText(int days)
{
    if (days < 0)
        return QString();
    int total = 0;
    for (std::size_t year = 0; year < LunarYearTable.size(); ++year) {
        const quint32 value = LunarYearTable[year];
        const int leap = int((value >> 16) & 0xF);
        const int months = leap ? 13 : 12;
        for (int i = 0; i < months; ++i) {
            // The first month sits in the highest used bit, hence the shift by months - 1 - i. The
            // year 0x00C96 starts with the bits 1, 1, 0, so its months begin with 30, 30 and 29
            // days.
            const int length = (value >> (months - 1 - i)) & 1 ? 30 : 29;
            // With days 35 the first month ends at 30 and the second reaches 60, so the day lies
            // in month index 1 with offset 5: 二月初六.
            if (total + length > days) {
                // Table year 0 is 庚辰, the year of the dragon, which sets the offsets: stem 6,
                // branch 4 and animal 4.
                const int y = int(year);
                QString text = QString(stems.at((y + 6) % 10)) + branches.at((y + 4) % 12) + u'('
                    + animals.at((y + 4) % 12) + u")年"_s;
                // In a 13-month year index leap is the leap month itself. With leap 4, index 3 is
                // 四月, index 4 is 闰四月 and index 5 is 五月, so from the leap month on the name index
                // falls back by one.
                if (leap && i == leap)
                    text += u'闰';
                text += monthNames.at(leap && i >= leap ? i - 1 : i) + u'月' + dayName(days - total);
                return text;
            }
            total += length;
        }
    }
    return QString();
}

int LunarCalendar::daysSinceTableStart(const QDate &date)
{
    // Dates before the start give a negative count, which LunarDateText answers with an empty
    // text.
    return int(QDate(2000, 2, 5).daysTo(date));
}

QString LunarCalendar::todayText(const QDate &date)
{
    // For 2000-02-05 this gives "今天是：2000-02-05 星期六 庚辰(龙)年正月初一".
    return u"今天是："_s + date.toString(u"yyyy-MM-dd"_s) + u' ' + WeekdayText(date) + u' '
        + LunarDateText(daysSinceTableStart(date));
}
