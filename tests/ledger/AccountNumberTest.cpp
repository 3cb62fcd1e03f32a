// Account numbers: the one builder and parser of every writer and reader,
// driven by the account's own structure.

#include "ledger/AccountNumber.h"

#include <gtest/gtest.h>

namespace {
using AccountNumber::ComponentValues;

ComponentValues components(QVariant department = {}, QVariant division = {}, QVariant fund = {}, QVariant job = {},
                           QVariant cost = {})
{
    return {QVariant(), department, division, fund, job, cost};
}
}

TEST(AccountNumber, TheBuilderWritesTheGrammar)
{
    const struct {
        int category, branch;
        const char* signature;
        const char* separators;
        ComponentValues values;
        const char* number;
    } cases[] = {
        {1230, 0, "00000", "-0000", components(), "1230-00"},
        {4210, 1, "12000", "-----", components(3, 12), "4210-01-03-12"},
        {4210, 1, "10000", "-----", components(), "4210-01"},
        {4210, 1, "21000", "./---", components(3, 120), "4210-01.120/03"},
        {990, 12, "45000", "-0 00", components({}, {}, {}, 7, 1001), "0990-12-07-1001"},
        {4210, 1, "12000", "-----", components({}, 4), "4210-01--04"},
        // Zeros keep their two places, wide values all their digits, and
        // a separator list shorter than the structure gives hyphens.
        {7, 0, "123", "/", components(0, 100000, 9), "0007-00/00-100000-09"},
        {12345, 123, "10000", "", components(5), "12345-123-05"},
    };
    for (const auto& c : cases) {
        const QString number = AccountNumber::Build(c.category, c.branch, QString::fromLatin1(c.signature),
                                                    QString::fromLatin1(c.separators), c.values);
        EXPECT_EQ(number, QString::fromLatin1(c.number)) << c.number;
        // Read back by its own structure, it gives the same number.
        EXPECT_EQ(AccountNumber::Join(AccountNumber::Parse(number, QString::fromLatin1(c.signature))), number) << c.number;
    }
}

TEST(AccountNumber, TheParserDropsJobAndCostWhereverTheyStand)
{
    const struct {
        const char* number;
        const char* signature;
        const char* withoutJobAndCost;
    } cases[] = {
        {"4210-01-03-07", "14000", "4210-01-03"},
        {"4210-01-07-03", "41000", "4210-01-03"},
        {"4210-01-03-120-1001", "1450", "4210-01-03"},
        {"2320-00-973", "00000", "2320-00-973"},
        {"4210-01-07-03-973", "41000", "4210-01-03-973"},
    };
    for (const auto& c : cases) {
        const AccountNumber::Parts parts = AccountNumber::Parse(QString::fromLatin1(c.number), QString::fromLatin1(c.signature));
        EXPECT_TRUE(parts.valid);
        EXPECT_EQ(AccountNumber::Join(parts, {AccountNumber::Job, AccountNumber::Cost}), QString::fromLatin1(c.withoutJobAndCost))
            << c.number;
    }
    EXPECT_FALSE(AccountNumber::Parse(QStringLiteral("abc"), QStringLiteral("00000")).valid);
}

// A currency's copy of an account: the account's number, its components
// as they stand, "-" and the currency, whatever suffix the account had.
TEST(AccountNumber, ACurrencyCopyTakesTheCurrencyAsItsSuffix)
{
    const struct {
        const char* number;
        const char* signature;
        const char* currency;
        const char* copy;
    } cases[] = {
        {"1110-01-03-01", "12450", "840", "1110-01-03-01-840"},
        {" 2320-00 ", "00000", "973", "2320-00-973"},
        {"2320-00-973", "00000", "840", "2320-00-840"},
        {"1110-01-03-01-", "12450", "978", "1110-01-03-01-978"},
        {"4210-01-03", "12000", "", "4210-01-03-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountNumber::WithCurrencySuffix(QString::fromLatin1(c.number), QString::fromLatin1(c.signature),
                                                    QString::fromLatin1(c.currency)),
                  QString::fromLatin1(c.copy))
            << c.number;
    EXPECT_EQ(AccountNumber::Category(990), QStringLiteral("0990"));
}
