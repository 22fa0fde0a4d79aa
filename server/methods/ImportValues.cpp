/*
 * Turns the text of a spreadsheet cell into the integer, amount or date text that a procedure
 * parameter takes, and cleans and cuts plain texts. Dates and times go through a small
 * left-to-right scanner: scanDate and scanTime each consume one part, and readDate and
 * readDateTime accept the result only when nothing is left over. dateText then picks the reader
 * and the output form by the field's kind. Nothing here reports an error: a cell that does not
 * convert gives 0, a default amount or an empty text, so a caller cannot tell a bad cell from an
 * empty one.
 */
#include "ImportValues.h"

#include "Formats.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace ImportValues {

namespace {
constexpr QChar dateSeparator = u'-';
constexpr QChar timeSeparator = u':';
// Day 0 of the calendar the sheets count from: a date up to it stands for a time of day alone.
const QDate dayZero(1899, 12, 30);
// Two-digit years fall within this many years before the current one and the years after it.
constexpr int twoDigitYearWindow = 50;

// Narrower than QChar::isDigit: digits of other scripts fail here, which keeps the subtraction of
// u'0' in Scanner::number right.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads a text from left to right the way the date and time rules take it apart.
class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) { }

    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && m_text.at(m_pos) == u' ')
            ++m_pos;
    }
    // Blanks before the character are consumed even when it is not there, so a caller that needs
    // the old position has to save it and rewind.
    bool take(QChar c)
    {
        skipBlanks();
        if (atEnd() || m_text.at(m_pos) != c)
            return false;
        ++m_pos;
        return true;
    }
    bool takeWord(QStringView word)
    {
        skipBlanks();
        if (!m_text.mid(m_pos).startsWith(word, Qt::CaseInsensitive))
            return false;
        m_pos += word.size();
        return true;
    }
    // Up to four digits after blanks; their count in `digits`.
    bool number(int *value, int *digits = nullptr)
    {
        skipBlanks();
        int count = 0;
        int result = 0;
        while (!atEnd() && isAsciiDigit(m_text.at(m_pos))) {
            // A fifth digit fails the whole number instead of starting a new one, so "20240506" is
            // no year and the result cannot overflow.
            if (count == 4)
                return false;
            result = result * 10 + (m_text.at(m_pos).unicode() - u'0');
            ++count;
            ++m_pos;
        }
        if (count == 0)
            return false;
        *value = result;
        if (digits)
            *digits = count;
        return true;
    }
    qsizetype position() const { return m_pos; }
    void rewind(qsizetype pos) { m_pos = pos; }

private:
    // Only a view: the scanned text has to outlive the scanner.
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Year, month and day, or month and day of the current year.
std::optional<QDate> scanDate(Scanner &scan)
{
    int first = 0;
    int firstDigits = 0;
    int second = 0;
    if (!scan.number(&first, &firstDigits) || !scan.take(dateSeparator) || !scan.number(&second))
        return std::nullopt;
    const int currentYear = QDate::currentDate().year();
    int year = currentYear;
    int month = first;
    int day = second;
    const qsizetype beforeThird = scan.position();
    int third = 0;
    // A second separator decides the meaning: "3-4" is 4 March of the current year, "2024-3-4" has
    // the year first. Once that separator is taken a third number must follow, so "3-4-" is no
    // date.
    if (scan.take(dateSeparator)) {
        if (!scan.number(&third))
            return std::nullopt;
        year = first;
        month = second;
        day = third;
        if (firstDigits <= 2) {
            year += currentYear / 100 * 100;
            if (year < currentYear - twoDigitYearWindow)
                year += 100;
        }
    } else {
        scan.rewind(beforeThird);
    }
    // QDate checks the day against the month and year, so "2-30" fails, and "2-29" passes only
    // while the current year is a leap year.
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return std::nullopt;
    scan.skipBlanks();
    return date;
}

// Hours, optionally minutes, seconds and milliseconds, optionally AM or PM.
std::optional<QTime> scanTime(Scanner &scan)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    if (!scan.number(&hour))
        return std::nullopt;
    if (scan.take(timeSeparator)) {
        if (!scan.number(&minute))
            return std::nullopt;
        if (scan.take(timeSeparator)) {
            if (!scan.number(&second))
                return std::nullopt;
            if (scan.take(u'.') && !scan.number(&millisecond))
                return std::nullopt;
        }
    }
    int baseHour = -1;
    if (scan.takeWord(u"AM"))
        baseHour = 0;
    else if (scan.takeWord(u"PM"))
        baseHour = 12;
    // With AM or PM the hour must be 1 to 12, and 12 counts as 0 before the half day is added:
    // "12:30 AM" is 0:30, "12:30 PM" is 12:30 and "1 PM" is 13:00.
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12)
            return std::nullopt;
        hour = (hour == 12 ? 0 : hour) + baseHour;
    }
    scan.skipBlanks();
    const QTime time(hour, minute, second, millisecond);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// A date alone, the whole text.
std::optional<QDate> readDate(QStringView text)
{
    Scanner scan(text);
    const std::optional<QDate> date = scanDate(scan);
    if (!date || !scan.atEnd())
        return std::nullopt;
    return date;
}

// A date with an optional time, or a time alone (on day zero), the whole text.
std::optional<QDateTime> readDateTime(QStringView text)
{
    Scanner scan(text);
    if (const std::optional<QDate> date = scanDate(scan)) {
        if (scan.atEnd())
            return QDateTime(*date, QTime(0, 0));
        if (const std::optional<QTime> time = scanTime(scan); time && scan.atEnd())
            return QDateTime(*date, *time);
    }
    // Starts again from the first character, because the date attempt has already moved the other
    // scanner: in "8:30" it read the 8 before it missed the separator.
    Scanner timeOnly(text);
    const std::optional<QTime> time = scanTime(timeOnly);
    if (!time || !timeOnly.atEnd())
        return std::nullopt;
    return QDateTime(dayZero, *time);
}

QString timeText(const QTime &time)
{
    return Formats::time(time);
}

QString looseText(const QDateTime &value)
{
    // Must come before the midnight test: a cell "0:00" lies on day zero and has to give a time,
    // not the date of day zero.
    if (value.date() <= dayZero)
        return timeText(value.time());
    if (value.time() == QTime(0, 0))
        return Formats::date(value.date());
    return Formats::date(value.date()) + u' ' + timeText(value.time());
}

// "12", "-3.5", ".5", "5." as an exact amount.
std::optional<Money> plainDecimal(QStringView text)
{
    qsizetype pos = 0;
    QString normalised;
    if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+')) {
        if (text.at(pos) == u'-')
            normalised += u'-';
        ++pos;
    }
    QString whole;
    while (pos < text.size() && isAsciiDigit(text.at(pos)))
        whole += text.at(pos++);
    QString fraction;
    bool point = false;
    if (pos < text.size() && text.at(pos) == u'.') {
        point = true;
        ++pos;
        while (pos < text.size() && isAsciiDigit(text.at(pos)))
            fraction += text.at(pos++);
    }
    // Anything left over, such as a second point, a thousands separator or an exponent, refuses
    // the text, as does a sign or point without a digit.
    if (pos != text.size() || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    // Brings the accepted spellings to one form for Money::parse: ".5" becomes "0.5", "5." becomes
    // "5" and "+3" becomes "3".
    normalised += whole.isEmpty() ? u"0"_s : whole;
    if (point && !fraction.isEmpty())
        normalised += u'.' + fraction;
    return Money::parse(normalised);
}
} // namespace

int integer(QStringView cell)
{
    qsizetype start = 0;
    while (start < cell.size() && cell.at(start) == u' ')
        ++start;
    const QStringView text = cell.mid(start);
    // Twelve characters hold a sign and eleven digits, well inside a qlonglong, so the range test
    // below sees the true value. Only leading blanks were skipped; a trailing one makes the cell
    // 0.
    if (text.isEmpty() || text.size() > 12)
        return 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isAsciiDigit(c) && !(i == 0 && (c == u'-' || c == u'+')))
            return 0;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // A value outside int becomes 0 rather than the nearest limit: "3000000000" gives 0. A lone
    // sign ends here too, as it does not convert.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return int(value);
}

Money number(QStringView cell)
{
    const QStringView text = cell.trimmed();
    if (text.isEmpty())
        return Money();
    // The exact reading goes first so that ordinary amounts like "0.1" never pass through a binary
    // double.
    if (const std::optional<Money> exact = plainDecimal(text))
        return *exact;
    // Only a number with an exponent is left to read through a double.
    if (!text.contains(u'e', Qt::CaseInsensitive))
        return Money();
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // The largest whole amount whose scaled units still fit in 64 bits; anything from there up is
    // dropped before fromDouble could overflow.
    constexpr double largest = double(std::numeric_limits<std::int64_t>::max() / Money::scale);
    if (!ok || !std::isfinite(value) || std::fabs(value) >= largest)
        return Money();
    return Money::fromDouble(value);
}

QString dateText(Kind kind, QStringView cell)
{
    if (cell.isEmpty())
        return QString();
    switch (kind) {
    case Kind::LooseDate: {
        if (const std::optional<QDate> date = readDate(cell))
            return looseText(QDateTime(*date, QTime(0, 0)));
        const std::optional<QDateTime> value = readDateTime(cell);
        return value ? looseText(*value) : QString();
    }
    // Takes a date alone: a cell that also has a time gives an empty text, where DayOfTime accepts
    // it and drops the time.
    case Kind::Day: {
        const std::optional<QDate> date = readDate(cell);
        return date ? Formats::date(*date) : QString();
    }
    case Kind::DayOfTime: {
        const std::optional<QDateTime> value = readDateTime(cell);
        return value ? Formats::date(value->date()) : QString();
    }
    case Kind::TimeStamp: {
        const std::optional<QDateTime> value = readDateTime(cell);
        return value ? Formats::dateTime(*value) : QString();
    }
    case Kind::Text:
    case Kind::Flag:
    case Kind::Integer:
    case Kind::Number:
        break;
    }
    return QString();
}

QString withoutControls(const QString &cell, bool lines)
{
    QString kept;
    kept.reserve(cell.size());
    for (const QChar c : cell) {
        const bool lineBreak = c == u'\r' || c == u'\n' || c == u'\t';
        // Without `lines`, breaks and tabs are dropped and not replaced by a blank, so the words
        // around them join: "a", a line break and "b" give "ab".
        if (c.category() != QChar::Other_Control || (lines && lineBreak))
            kept.append(c);
    }
    return kept;
}

QString LeftText(const QString &text, int n)
{
    // Needed for negative counts, for which QString::left would return the whole text. The count
    // is in UTF-16 units, so a character outside the basic plane uses two.
    if (n <= 0)
        return QString();
    return text.size() <= n ? text : text.left(n);
}

} // namespace ImportValues
