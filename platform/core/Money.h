#pragma once

#include <compare>
#include <cstdint>

class QString;
class QVariant;

enum class Rounding { HalfEven, HalfUp, TowardZero };

// Fixed-point amount with four decimals, held as a 64-bit count of
// ten-thousandths, the same as the database's NUMERIC(18,4). Used for money,
// quantities and rates. Products and quotients go through a wide
// intermediate and round at the named mode.
class Money {
public:
    static constexpr int Decimals = 4;
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t units) { return Money(units); }
    static constexpr Money fromInt(std::int64_t whole) { return Money(whole * Scale); }
    // Rounds the double to the nearest ten-thousandth (half away from zero,
    // as the decimal text of the double reads).
    static Money fromDouble(double value);
    // Invariant text: optional sign, digits, "." and up to any number of
    // decimals (rounded half to even to four). Returns false on bad text.
    static bool tryParse(const QString& text, Money& out);

    constexpr std::int64_t raw() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    // Invariant text with the given number of decimals (rounded half to even).
    QString toString(int decimals = Decimals) const;

    Money rounded(int decimals, Rounding mode = Rounding::HalfEven) const;
    Money abs() const { return Money(m_units < 0 ? -m_units : m_units); }
    constexpr bool isZero() const { return m_units == 0; }

    // this * factor, both fixed-point with four decimals.
    Money multipliedBy(Money factor, Rounding mode = Rounding::HalfEven) const;
    // this / divisor; throws AppError on division by zero.
    Money dividedBy(Money divisor, Rounding mode = Rounding::HalfEven) const;
    Money multipliedBy(std::int64_t count) const { return Money(m_units * count); }

    constexpr Money operator-() const { return Money(-m_units); }
    constexpr Money operator+(Money o) const { return Money(m_units + o.m_units); }
    constexpr Money operator-(Money o) const { return Money(m_units - o.m_units); }
    Money& operator+=(Money o) { m_units += o.m_units; return *this; }
    Money& operator-=(Money o) { m_units -= o.m_units; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

    // Divides a wide numerator by a positive denominator with the given rounding.
    static __int128 divideRounded(__int128 numerator, __int128 denominator, Rounding mode);

private:
    constexpr explicit Money(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};

// An amount read from the database or a dataset: null reads as zero, a
// Money as it is; a number or a text of another type is converted.
Money moneyOf(const QVariant& value);
