#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

// A fixed-point amount with four decimals. Amounts are computed and compared in Money,
// never as doubles; every rounding is half away from zero, as the bills were always rounded.
class Money
{
public:
    static constexpr int decimals = 4;
    static constexpr std::int64_t scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units)
    {
        Money m;
        m.m_units = units;
        return m;
    }
    static constexpr Money fromInt(std::int64_t whole) { return fromUnits(whole * scale); }
    // Parses "12", "-3.5", "0.12345" (rounded to four decimals) in ASCII digits. Nothing for empty text, "1e3",
    // digits of other scripts and a value beyond the range of the units.
    static std::optional<Money> parse(QStringView text);
    // Rounds a double half away from zero to four decimals; only for values that arrive as doubles.
    static Money fromDouble(double value);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / scale; }
    // Plain decimal text without trailing zeros ("12.5", "-0.0001", "3").
    QString toString() const;
    // Text with exactly the given number of decimals (0..4), rounded half away from zero.
    QString toString(int fixedDecimals) const;

    // Rounded to the given decimals; from -14 (hundreds of trillions) to 4, as SQL's round() takes them.
    Money rounded(int toDecimals) const;
    Money operator-() const { return fromUnits(-m_units); }
    Money operator+(Money other) const { return fromUnits(m_units + other.m_units); }
    Money operator-(Money other) const { return fromUnits(m_units - other.m_units); }
    Money &operator+=(Money other)
    {
        m_units += other.m_units;
        return *this;
    }
    Money &operator-=(Money other)
    {
        m_units -= other.m_units;
        return *this;
    }
    // Product of two amounts (price x quantity), rounded to four decimals.
    Money operator*(Money other) const;
    // The same product; nothing when it does not fit.
    std::optional<Money> multipliedBy(Money other) const;
    // Quotient rounded to four decimals; division by zero and a quotient that does not fit give nothing.
    std::optional<Money> dividedBy(Money divisor) const;

    constexpr auto operator<=>(const Money &) const = default;

private:
    std::int64_t m_units = 0;
};

// Divides rounding half away from zero, the one rounding of amounts; 128-bit operands keep products exact.
__int128 divideRounded(__int128 numerator, __int128 denominator);

Q_DECLARE_METATYPE(Money)
