/*
 * Checks the conversions between Qt dates and day numbers counted from 30 December 1899, in both
 * directions, with the time of day as the fraction.
 */
#include "platform/core/DayNumber.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

TEST(DayNumber, CountsFromTheLastDaysOf1899)
{
    const struct { QDate date; int day; } cases[] = {
        {QDate(1899, 12, 30), 0},
        {QDate(1899, 12, 31), 1},
        {QDate(1900, 3, 1), 61},
        {QDate(2024, 1, 1), 45292},
        {QDate(1899, 12, 29), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toDayNumber(c.date), c.day) << c.date.toString().toStdString();
        EXPECT_EQ(fromDayNumber(c.day), c.date);
    }
    // An invalid date gives 0, the same number as 30 December 1899, so 0 alone does not tell the
    // two apart.
    EXPECT_EQ(toDayNumber(QDate()), 0);
}

TEST(DayNumber, DateTimeKeepsTheTimeOfDay)
{
    const QDateTime noon(QDate(2024, 1, 1), QTime(12, 0));
    EXPECT_DOUBLE_EQ(toDayFraction(noon), 45292.5);
    EXPECT_EQ(fromDayFraction(45292.5), noon);
    const QDateTime late(QDate(2024, 1, 1), QTime(23, 59, 59, 999));
    EXPECT_EQ(fromDayFraction(toDayFraction(late)), late);
}
