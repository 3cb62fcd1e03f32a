/*
 * Holds Money to its form, a 64-bit count of ten-thousandths, through parsing, printing, rounding,
 * multiplication and division. Most checks compare the raw count, where 12.5 is 125000, so an
 * error in the last digit shows. Parsing and products send ties to the even neighbour, while
 * rounded() takes its mode from the caller.
 */
#include "platform/core/Money.h"
#include "tests/support/TestEnvironment.h"

#include <QString>
#include <gtest/gtest.h>

TEST(Money, ParsesAndPrintsInvariantText)
{
    // The largest amount is INT64_MAX ten-thousandths, so 922337203685477.5808, one more, must be
    // refused and not wrap round.
    const struct { const char* text; bool ok; std::int64_t raw; const char* printed; } cases[] = {
        {"0", true, 0, "0.0000"},
        {"12.5", true, 125000, "12.5000"},
        {"-0.00005", true, 0, "0.0000"},          // half to even: 0
        {"0.00015", true, 2, "0.0002"},           // half to even: up to 2
        {"0.00025", true, 2, "0.0002"},           // half to even: stays 2
        {"-1234.56789", true, -12345679, "-1234.5679"},
        {"922337203685477.5807", true, INT64_MAX, "922337203685477.5807"},
        {"-922337203685477.5807", true, -INT64_MAX, "-922337203685477.5807"},
        {"922337203685477.5808", false, 0, ""},
        {"1,5", false, 0, ""},
        {"", false, 0, ""},
        {"-", false, 0, ""},
        {"\u0661", false, 0, ""},                 // Arabic-Indic digit is not invariant text
    };
    for (const auto& c : cases) {
        Money m;
        const bool ok = Money::tryParse(QString::fromUtf8(c.text), m);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok) {
            EXPECT_EQ(m.raw(), c.raw) << c.text;
            EXPECT_EQ(m.toString(), QString::fromLatin1(c.printed)) << c.text;
        }
    }
}

TEST(Money, RoundsAtNamedPoints)
{
    // Both raw and expected count ten-thousandths whatever decimals says: -12450 is -1.245, a tie
    // at two decimals but not at one, and at four decimals nothing is left to round.
    const struct { std::int64_t raw; int decimals; Rounding mode; std::int64_t expected; } cases[] = {
        {12500, 1, Rounding::HalfEven, 12000},    // 1.25 -> 1.2 (tie to even)
        {13500, 1, Rounding::HalfEven, 14000},    // 1.35 -> 1.4 (tie to even)
        {12500, 1, Rounding::HalfUp, 13000},      // 1.25 -> 1.3
        {12450, 1, Rounding::HalfEven, 12000},    // 1.245 -> 1.2 (no tie)
        {-12450, 2, Rounding::HalfUp, -12500},    // -1.245 -> -1.25
        {-12450, 2, Rounding::HalfEven, -12400},  // -1.245 -> -1.24
        {19999, 0, Rounding::TowardZero, 10000},
        {-19999, 0, Rounding::TowardZero, -10000},
        {12345, 4, Rounding::HalfEven, 12345},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromRaw(c.raw).rounded(c.decimals, c.mode).raw(), c.expected) << c.raw << " at " << c.decimals;
}

TEST(Money, ProductsUseWideIntermediates)
{
    // 900 billion times a rate of 3.75 does not overflow before rounding.
    const Money big = Money::fromInt(900'000'000'000);
    // The raw factors are 9e15 and 37500, whose product 3.375e20 is beyond 64 bits (about 9.2e18);
    // only after division by 10000 does the result, 3.375e16, fit again.
    EXPECT_EQ(big.multipliedBy(Money::fromRaw(37500)).toString(2), QStringLiteral("3375000000000.00"));
    // 10 / 3 at four decimals, half to even.
    EXPECT_EQ(Money::fromInt(10).dividedBy(Money::fromInt(3)).raw(), 33333);
    EXPECT_EQ(Money::fromRaw(1).multipliedBy(Money::fromRaw(5000)).raw(), 0);   // 0.00005 -> 0
    EXPECT_EQ(Money::fromRaw(3).multipliedBy(Money::fromRaw(5000)).raw(), 2);   // 0.00015 -> 0.0002
}
