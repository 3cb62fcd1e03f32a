/*
 * Checks the calculator's arithmetic and key filter, then the average-cost and year-planner
 * functions, against exact expected results. Calculator operands go in as text together with a
 * locale and the answer comes back as text, while the cost functions take Money values built by
 * amount(). Refusals are tested through thrownMessage, which turns a raised AppError into its
 * message, so the wording of an error is part of what is checked. The tests share nothing but the
 * two constant locales and can run in any order.
 */
#include "foundation/Calculator.h"
#include "foundation/YearlyPlan.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Fixed locales keep the decimal separator independent of the machine: a point here, a comma in
// German below.
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

// A text that does not parse marks the test as failed, names the text and carries on with the
// default value. EXPECT is needed here because ASSERT can not be used in a function that returns a
// value.
Money amount(const char* text)
{
    Money value;
    EXPECT_TRUE(Money::tryParse(QString::fromLatin1(text), value)) << text;
    return value;
}

}

TEST(Calculator, AnswersInFourDecimalMoneyRoundedHalfToEven)
{
    // Expected texts carry no trailing zeros, so 1.5 * 1.5 is "2.25" and not "2.2500". Negative
    // ties round like positive ones: -0.00015 goes to -0.0002. The last row feeds Arabic-Indic
    // digits under the English locale and expects Latin digits back.
    const struct {
        CalcOperation operation;
        QString first;
        QString second;
        QLocale locale;
        QString expected;
    } cases[] = {
        {CalcOperation::Divide, u"10"_s, u"3"_s, English, u"3.3333"_s},
        {CalcOperation::Divide, u"2"_s, u"3"_s, English, u"0.6667"_s},
        {CalcOperation::Multiply, u"1.5"_s, u"1.5"_s, English, u"2.25"_s},
        {CalcOperation::Subtract, u"1"_s, u"3"_s, English, u"-2"_s},
        {CalcOperation::Add, u"0"_s, u"0"_s, English, u"0"_s},
        {CalcOperation::Divide, u"-10"_s, u"3"_s, English, u"-3.3333"_s},
        // 0.00005 and 0.00015 lie halfway: to the even last digit.
        {CalcOperation::Multiply, u"0.0001"_s, u"0.5"_s, English, u"0"_s},
        {CalcOperation::Multiply, u"0.0003"_s, u"0.5"_s, English, u"0.0002"_s},
        {CalcOperation::Multiply, u"-0.0003"_s, u"0.5"_s, English, u"-0.0002"_s},
        {CalcOperation::Add, u"1,5"_s, u"2,25"_s, German, u"3,75"_s},
        {CalcOperation::Divide, u"١٠"_s, u"٣"_s, English, u"3.3333"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalculatorAnswer(c.operation, c.first, c.second, c.locale), c.expected)
            << c.first.toStdString() << " " << int(c.operation) << " " << c.second.toStdString();
    }
}

TEST(Calculator, RefusesZeroDivisorsTextsThatAreNoNumbersAndAmountsOutOfRange)
{
    EXPECT_EQ(thrownMessage([] { CalculatorAnswer(CalcOperation::Divide, u"5"_s, u"0"_s, English); }),
              u"Can not divide by zero"_s);
    // The divisor is read first: a bad first operand is only found after it.
    EXPECT_EQ(thrownMessage([] { CalculatorAnswer(CalcOperation::Divide, u"x"_s, u"0.0"_s, English); }),
              u"Can not divide by zero"_s);
    // The message must quote the text exactly as typed, even when it is empty. "1,5" is refused
    // only because the locale is English; the German row above accepts the same text.
    for (const QString& text : {u""_s, u"-"_s, u"1-2"_s, u"1.2.3"_s, u"1,5"_s, u"12a"_s}) {
        EXPECT_EQ(thrownMessage([&] { CalculatorAnswer(CalcOperation::Add, text, u"1"_s, English); }),
                  u'\'' + text + u"' is not a valid number"_s);
    }
    EXPECT_EQ(thrownMessage([] {
                  CalculatorAnswer(CalcOperation::Multiply, u"900000000000000"_s, u"900000000000000"_s, English);
              }),
              u"Amount is out of range"_s);
    // The range also holds for sums: 1,800,000,000,000,000 is refused, not wrapped round.
    EXPECT_EQ(thrownMessage([] {
                  CalculatorAnswer(CalcOperation::Add, u"900000000000000"_s, u"900000000000000"_s, English);
              }),
              u"Amount is out of range"_s);
}

TEST(Calculator, OperandKeysLetThroughDigitsOneSeparatorAndALeadingMinus)
{
    // rest is the text already in the field and caret the position where the key would go in. An
    // empty result swallows the key. A typed point becomes the locale's own separator, a second
    // separator is refused, and a minus passes only at position 0 of a text that has none yet.
    const struct {
        QChar typed;
        QString rest;
        int caret;
        QLocale locale;
        QString inserted;
    } cases[] = {
        {u'7', u"12"_s, 2, English, u"7"_s},       {u'a', u"12"_s, 2, English, u""_s},
        {u'.', u"12"_s, 2, English, u"."_s},       {u'.', u"1.2"_s, 3, English, u""_s},
        {u'.', u"12"_s, 2, German, u","_s},        {u',', u"12"_s, 2, German, u","_s},
        {u',', u"12"_s, 2, English, u""_s},        {u'-', u"12"_s, 0, English, u"-"_s},
        {u'-', u"12"_s, 1, English, u""_s},        {u'-', u"-12"_s, 0, English, u""_s},
        {u' ', u"12"_s, 2, English, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcOperandKey(c.typed, c.rest, c.caret, c.locale), c.inserted) << QString(c.typed).toStdString();
}

TEST(YearlyPlan, AverageCostAndTheWayBackGiveTheSameQuantities)
{
    // 10 at 5 plus 30 at 1 cost 80 for 40 pieces, an average of 2.
    const AverageCostResult result = CalculateAverageCost(amount("10"), amount("5"), amount("30"), amount("1"));
    EXPECT_EQ(result.TotalCost, amount("80"));
    EXPECT_EQ(result.TotalQuantity, amount("40"));
    EXPECT_EQ(result.AverageCost, amount("2"));
    EXPECT_EQ(CalculateAverageCost(amount("1"), amount("1"), amount("2"), amount("2")).AverageCost, amount("1.6667"));

    // The way back: 40 * (2 - 1) / (5 - 1) = 10 pieces at 5, leaving 30 at 1.
    const CostMix mix = SolveCostMix(amount("40"), amount("2"), amount("5"), amount("1"));
    EXPECT_EQ(mix.Quantity1, amount("10"));
    EXPECT_EQ(mix.Quantity2, amount("30"));
    EXPECT_EQ(mix.TotalCost, amount("80"));
    // 1.6667 is the rounded 5/3 from above. Plain algebra would give 3 * (2 - 1.6667) = 0.9999 for
    // the first quantity, so the solver has to absorb the rounding of the average to reach 1 and
    // 2.
    const CostMix rounded = SolveCostMix(amount("3"), amount("1.6667"), amount("1"), amount("2"));
    EXPECT_EQ(rounded.Quantity1, amount("1"));
    EXPECT_EQ(rounded.Quantity2, amount("2"));

    EXPECT_EQ(thrownMessage([] { CalculateAverageCost(amount("0"), amount("5"), amount("0"), amount("1")); }),
              u"Can not divide by zero"_s);
    EXPECT_EQ(thrownMessage([] { SolveCostMix(amount("40"), amount("2"), amount("3"), amount("3")); }),
              u"The two unit costs must differ"_s);
    EXPECT_EQ(thrownMessage([] { SolveCostMix(amount("40"), amount("6"), amount("5"), amount("1")); }),
              u"The average cost must lie between the two unit costs"_s);
}

TEST(YearlyPlan, DaysFallInTheirWeekdayColumnsFromTheChosenFirstDay)
{
    // Columns count from 0: the offset of the month's first day from weekStart, plus the day less
    // one. March 2024 gives 5 + 30 = 35. A weekStart runs from 1 for Sunday to 7 for Saturday.
    const struct {
        QDate date;
        int weekStart;
        int column;
    } cases[] = {
        {QDate(2024, 1, 1), 1, 1},   // a Monday, weeks from Sunday
        {QDate(2024, 1, 1), 2, 0},   // weeks from Monday
        {QDate(2024, 1, 1), 7, 2},   // weeks from Saturday
        {QDate(2024, 3, 31), 1, 35}, // March 2024 begins on a Friday
        {QDate(2025, 3, 31), 1, 36}, // March 2025 begins on a Saturday: the last column
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YearPlannerColumn(c.date, c.weekStart), c.column) << c.date.toString(Qt::ISODate).toStdString();
        // Qt counts Monday as 1 and Sunday as 7; the remainder turns that into Sunday 1 to
        // Saturday 7, the numbering of weekStart.
        EXPECT_EQ(YearPlannerWeekDay(c.column, c.weekStart), c.date.dayOfWeek() % 7 + 1);
    }
}

TEST(YearlyPlan, ABarCoversItsDaysMonthByMonthWithinOneYear)
{
    // A segment is the month, its first column and its last column, both included. January 2024
    // begins on a Monday, offset 1, so day 30 lies in column 1 + 29 = 30. February begins at
    // offset 4 and fills 4 to 32.
    EXPECT_EQ(YearPlannerBar(QDate(2024, 1, 30), QDate(2024, 3, 2), 1),
              (QList<PlannerSegment>{{1, 30, 31}, {2, 4, 32}, {3, 5, 6}}));
    EXPECT_EQ(YearPlannerBar(QDate(2024, 5, 5), QDate(2024, 5, 5), 1), (QList<PlannerSegment>{{5, 7, 7}}));
    EXPECT_EQ(thrownMessage([] { YearPlannerBar(QDate(2024, 5, 6), QDate(2024, 5, 5), 1); }),
              u"\"From\" date is greater than \"to\" date!!!"_s);
    EXPECT_EQ(thrownMessage([] { YearPlannerBar(QDate(2024, 12, 30), QDate(2025, 1, 2), 1); }),
              u"\"From\" date and \"to\" date do not fall in the same year!!!"_s);
}
