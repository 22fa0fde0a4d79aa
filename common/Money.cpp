#include "Money.h"

#include <cmath>

namespace {
// Divides rounding half away from zero; 128-bit intermediates keep products exact.
std::int64_t divideRounded(__int128 numerator, __int128 denominator)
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
    return std::int64_t(negative ? -quotient : quotient);
}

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
    while (pos < text.size() && text[pos].isDigit()) {
        whole = whole * 10 + (text[pos].unicode() - u'0');
        if (++wholeDigits > 15)
            return std::nullopt;
        ++pos;
    }
    __int128 fraction = 0;
    int fractionDigits = 0;
    if (pos < text.size() && text[pos] == u'.') {
        ++pos;
        while (pos < text.size() && text[pos].isDigit()) {
            if (fractionDigits < 18) {
                fraction = fraction * 10 + (text[pos].unicode() - u'0');
                ++fractionDigits;
            }
            ++pos;
        }
    }
    if (pos != text.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;
    __int128 fractionUnits = fraction;
    if (fractionDigits <= decimals)
        fractionUnits *= powerOfTen(decimals - fractionDigits);
    else
        fractionUnits = divideRounded(fraction, __int128(powerOfTen(fractionDigits - decimals)));
    const __int128 units = whole * scale + fractionUnits;
    return fromUnits(std::int64_t(negative ? -units : units));
}

Money Money::fromDouble(double value)
{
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
    const std::int64_t units = rounded(fixedDecimals).m_units;
    const std::int64_t magnitude = units < 0 ? -units : units;
    QString text = QString::number(magnitude / scale);
    if (fixedDecimals > 0) {
        const std::int64_t fraction = (magnitude % scale) / powerOfTen(decimals - fixedDecimals);
        text += u'.' + QString::number(fraction).rightJustified(fixedDecimals, u'0');
    }
    return units < 0 ? u'-' + text : text;
}

Money Money::rounded(int toDecimals) const
{
    toDecimals = qBound(0, toDecimals, decimals);
    const std::int64_t step = powerOfTen(decimals - toDecimals);
    return fromUnits(divideRounded(m_units, step) * step);
}

Money Money::operator*(Money other) const
{
    return fromUnits(divideRounded(__int128(m_units) * other.m_units, scale));
}

std::optional<Money> Money::dividedBy(Money divisor) const
{
    if (divisor.m_units == 0)
        return std::nullopt;
    return fromUnits(divideRounded(__int128(m_units) * scale, divisor.m_units));
}
