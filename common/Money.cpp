/*
 * Decimal amounts are held as whole 64-bit units of the fourth decimal, so sums of money avoid
 * binary fractions. Parsing, rounding, multiplying and dividing work in 128 bits where a product
 * may outgrow 64, and share divideRounded, so they round halves alike. The functions that return
 * an optional then pass the result through a range test and give nothing when it does not fit.
 */
#include "Money.h"

#include <cmath>
#include <limits>

// Rounds halves away from zero: -5 / 2 has magnitude 5, quotient 2 and remainder 1, and 1 * 2 >= 2
// makes it -3. The denominator must not be zero.
__int128 divideRounded(__int128 numerator, __int128 denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    __int128 quotient = magnitude / denominator;
    if ((magnitude % denominator) * 2 >= denominator)
        ++quotient;
    return negative ? -quotient : quotient;
}

namespace {
std::optional<std::int64_t> fitting(__int128 units)
{
    // The lowest 64-bit value is left out so that any accepted result can be negated, as parse and
    // toString do.
    if (units > std::numeric_limits<std::int64_t>::max() || units < -std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    return std::int64_t(units);
}

// A Money in a QVariant converts to its plain text, as numbers do.
const bool textConversion
    = QMetaType::registerConverter<Money, QString>([](const Money &money) { return money.toString(); });

std::int64_t powerOfTen(int exponent)
{
    std::int64_t result = 1;
    while (exponent-- > 0)
        result *= 10;
    return result;
}
}

std::optional<Money> Money::parse(QStringView text)
{
    // Only ASCII digits: QChar::isDigit() also admits full-width and Arabic-Indic digits, whose code points are
    // no digit values.
    const auto isAsciiDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype pos = 0;
    if (text.front() == u'-' || text.front() == u'+') {
        negative = text.front() == u'-';
        ++pos;
    }
    __int128 whole = 0;
    int wholeDigits = 0;
    while (pos < text.size() && isAsciiDigit(text[pos])) {
        whole = whole * 10 + (text[pos].unicode() - u'0');
        ++wholeDigits;
        // Tested at each digit, so a text of any length stops before the accumulator can overflow.
        if (whole > std::numeric_limits<std::int64_t>::max() / scale)
            return std::nullopt;
        ++pos;
    }
    __int128 fraction = 0;
    int fractionDigits = 0;
    if (pos < text.size() && text[pos] == u'.') {
        ++pos;
        while (pos < text.size() && isAsciiDigit(text[pos])) {
            // Digits past the 18th cannot move the rounding at four decimals across its half.
            if (fractionDigits < 18) {
                fraction = fraction * 10 + (text[pos].unicode() - u'0');
                ++fractionDigits;
            }
            ++pos;
        }
    }
    // Rejects trailing characters, a lone sign and a lone point, while "5." and ".5" pass.
    if (pos != text.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;
    __int128 fractionUnits = fraction;
    // Brings the fraction to four decimals: ".5" is 5 * 1000 = 5000 units, and ".99995" is 99995 /
    // 10 rounded to 10000, a carry into the whole part that the sum below absorbs.
    if (fractionDigits <= decimals)
        fractionUnits *= powerOfTen(decimals - fractionDigits);
    else
        fractionUnits = divideRounded(fraction, __int128(powerOfTen(fractionDigits - decimals)));
    const std::optional<std::int64_t> units = fitting(whole * scale + fractionUnits);
    if (!units)
        return std::nullopt;
    return fromUnits(negative ? -*units : *units);
}

Money Money::fromDouble(double value)
{
    // The caller must pass a finite value whose units fit 64 bits; nothing here tests the range.
    return fromUnits(std::int64_t(std::llround(value * scale)));
}

QString Money::toString() const
{
    QString text = toString(decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString Money::toString(int fixedDecimals) const
{
    fixedDecimals = qBound(0, fixedDecimals, decimals);
    // The sign is taken after rounding, so -0.004 at two decimals becomes 0 units and prints
    // "0.00" without a minus.
    const std::int64_t units = rounded(fixedDecimals).m_units;
    const std::int64_t magnitude = units < 0 ? -units : units;
    QString text = QString::number(magnitude / scale);
    if (fixedDecimals > 0) {
        const std::int64_t fraction = (magnitude % scale) / powerOfTen(decimals - fixedDecimals);
        // The padding restores leading zeros: 1.05 at two decimals leaves a fraction of 5, written
        // as "05".
        text += u'.' + QString::number(fraction).rightJustified(fixedDecimals, u'0');
    }
    return units < 0 ? u'-' + text : text;
}

Money Money::rounded(int toDecimals) const
{
    if (toDecimals >= decimals)
        return *this; // every amount holds four decimals at most
    // Negative places round to tens, hundreds and so on. The floor of -14 keeps the step at 10^18,
    // the largest power of ten a 64-bit integer holds.
    toDecimals = qBound(-14, toDecimals, decimals);
    const std::int64_t step = powerOfTen(decimals - toDecimals);
    return fromUnits(std::int64_t(divideRounded(m_units, step) * step));
}

Money Money::operator*(Money other) const
{
    // The product carries the scale twice, so one is divided out: 1.5 * 2 is 15000 * 20000 / 10000
    // = 30000 units. The result must fit 64 bits; multipliedBy is the form that tests this.
    return fromUnits(std::int64_t(divideRounded(__int128(m_units) * other.m_units, scale)));
}

std::optional<Money> Money::multipliedBy(Money other) const
{
    const std::optional<std::int64_t> units = fitting(divideRounded(__int128(m_units) * other.m_units, scale));
    return units ? std::optional(fromUnits(*units)) : std::nullopt;
}

std::optional<Money> Money::dividedBy(Money divisor) const
{
    if (divisor.m_units == 0)
        return std::nullopt;
    // Scaling the numerator first keeps the four decimals: 1 / 3 is 10000 * 10000 / 30000 = 3333
    // units, or 0.3333.
    const std::optional<std::int64_t> units = fitting(divideRounded(__int128(m_units) * scale, divisor.m_units));
    return units ? std::optional(fromUnits(*units)) : std::nullopt;
}
