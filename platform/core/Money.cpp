/*
 * Does the arithmetic, parsing and formatting of four-decimal amounts on whole ten-thousandths.
 * Products, quotients, parsing and rounding all meet in divideRounded, which works in 128 bits, so
 * the rounding modes are decided in one place. moneyOf turns database values into amounts.
 */
#include "platform/core/Money.h"

#include "platform/core/AppError.h"

#include <QString>
#include <QVariant>
#include <cmath>

namespace {
Money fromWide(__int128 units)
{
    // The lowest 64-bit value is refused too, so a result can always be negated.
    if (units > INT64_MAX || units < -INT64_MAX)
        throw AppError(QStringLiteral("Amount is out of range"));
    return Money::fromRaw(std::int64_t(units));
}
}

__int128 Money::divideRounded(__int128 numerator, __int128 denominator, Rounding mode)
{
    if (denominator == 0)
        throw AppError(QStringLiteral("Division by zero"));
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder == 0 || mode == Rounding::TowardZero)
        return quotient;
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    // The sign comes from the numerator because the quotient may be 0: -7 / 10 cuts to 0 and must
    // round to -1.
    const int sign = numerator < 0 ? -1 : 1;
    bool away = false;
    if (twice > denominator)
        away = true;
    else if (twice == denominator)
        away = mode == Rounding::HalfUp || (quotient % 2 != 0);
    if (away)
        quotient += sign;
    return quotient;
}

Money Money::fromDouble(double value)
{
    return Money(std::int64_t(std::llround(value * Scale)));
}

bool Money::tryParse(const QString& text, Money& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int pos = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        pos = 1;
    }
    __int128 digits = 0;
    __int128 scale = 1;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; pos < t.size(); ++pos) {
        const QChar c = t[pos];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9')
            return false;
        seenDigit = true;
        // Stops the digits early enough that the later product with Scale still fits 128 bits.
        if (digits > (__int128(1) << 100))
            return false;
        digits = digits * 10 + (c.unicode() - '0');
        if (seenPoint)
            scale *= 10;
    }
    if (!seenDigit)
        return false;
    // "1.00005" is 100005 over 100000, or 10000.5 units, and rounds to the even 10000. The sign is
    // applied afterwards.
    const __int128 units = Money::divideRounded(digits * Scale, scale, Rounding::HalfEven);
    if (units > INT64_MAX)
        return false;
    out = Money(negative ? -std::int64_t(units) : std::int64_t(units));
    return true;
}

QString Money::toString(int decimals) const
{
    const Money r = rounded(decimals);
    std::int64_t units = r.m_units;
    const bool negative = units < 0;
    // The minus is kept apart since the whole part can be 0: -500 units with two decimals give "0"
    // and "05", hence "-0.05".
    const unsigned long long magnitude = negative ? 0ULL - (unsigned long long)units : (unsigned long long)units;
    QString text = QString::number(magnitude / Scale);
    if (decimals > 0) {
        QString frac = QString::number(magnitude % Scale).rightJustified(Decimals, u'0');
        text += u'.' + frac.left(decimals);
    }
    return negative ? u'-' + text : text;
}

Money Money::rounded(int decimals, Rounding mode) const
{
    if (decimals >= Decimals)
        return *this;
    std::int64_t step = 1;
    // Step is the size of the last kept decimal in units: for two decimals it is 100, so 12350
    // becomes 124 steps, or 1.24.
    for (int i = decimals; i < Decimals; ++i)
        step *= 10;
    return Money(std::int64_t(divideRounded(m_units, step, mode) * step));
}

Money Money::multipliedBy(Money factor, Rounding mode) const
{
    // Both factors carry Scale, so one is divided out: 1.5 * 2.25 is 15000 * 22500 / 10000 = 33750
    // units, 3.375.
    return fromWide(divideRounded(__int128(m_units) * factor.m_units, Scale, mode));
}

Money Money::dividedBy(Money divisor, Rounding mode) const
{
    // Scaling up before dividing keeps the four decimals: 1 / 3 is 100000000 / 30000, or 3333
    // units.
    return fromWide(divideRounded(__int128(m_units) * Scale, divisor.m_units, mode));
}

Money moneyOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    Money parsed;
    if (value.metaType() == QMetaType::fromType<QString>() && Money::tryParse(value.toString(), parsed))
        return parsed;
    return Money::fromDouble(value.toDouble());
}
