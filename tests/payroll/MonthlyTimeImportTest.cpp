/*
 * Checks how a month's time totals per employee become day rows of a time sheet, how a work day's
 * halves meet around lunch, and how separated text is read into such totals. The spreading tests
 * build a line with lineOf, run it through spread over the 30 days of April 2026, and pick rows by
 * their two period types with ofTypes. The reading tests go through read, which knows every
 * employee number but 99. No database is touched: the helpers build their data anew on each call,
 * and the shared constants stay unchanged, so the tests may run in any order.
 */
#include "payroll/MonthlyTimeImport.h"
#include "platform/core/DayNumber.h"
#include "startup/EmployeeRules.h"

#include <QDate>
#include <gtest/gtest.h>

namespace monthly_time_test {

// Takes the amount as decimal text, so that fractions such as 3.75 reach Money without passing
// through a double.
Money m(const char* text)
{
    Money value;
    Money::tryParse(QString::fromLatin1(text), value);
    return value;
}

// A monthly period of 30 days: April 2026, whose Fridays are weekends.
const PayPeriod April{7, toDayNumber(QDate(2026, 4, 1)), toDayNumber(QDate(2026, 4, 30)), 1};

// A prepared day of the time sheet, both its periods of one type.
TimeSheetDay dayOfType(int date, int type)
{
    // Only the date and the two types are set; hours and times keep the values a new TimeSheetDay
    // starts with.
    TimeSheetDay day;
    day.WorkedDate = date;
    day.Period1Type = type;
    day.Period2Type = type;
    return day;
}

// The last date is included in the walk. April 2026 has its Fridays on the 3rd, 10th, 17th and
// 24th, so four rows of type 3 come back and 26 dates stay free for the spreading.
std::vector<TimeSheetDay> aprilWeekends()
{
    std::vector<TimeSheetDay> rows;
    for (int day = April.StartDate; day <= April.LastDate; ++day)
        if (fromDayNumber(day).dayOfWeek() == Qt::Friday)
            rows.push_back(dayOfType(day, 3));
    return rows;
}

// Minutes since midnight in the order of the day: 480 and 720 bound the first period, 780 and 1020
// the second, leaving an hour between them.
const PlacedDayTimes EightToFive{8 * 60, 12 * 60, 13 * 60, 17 * 60};

// Values that are not named stay without a value, which is not the same as zero. The employee
// number 5 set here is the one that the log of a refused line ends with.
MonthlyTimeLine lineOf(std::initializer_list<std::pair<MonthlyTimeValue, const char*>> values)
{
    MonthlyTimeLine line;
    line.LineNo = 1;
    line.EmployeeId = 5;
    for (const auto& [value, text] : values)
        line.Values[size_t(value)] = m(text);
    return line;
}

// The prepared rows are taken by value and moved on, so a test can pass the same vector twice, and
// a default argument is built again for each call.
MonthlyTimeSpread spread(const MonthlyTimeLine& line, std::vector<TimeSheetDay> prepared = aprilWeekends(),
                         Money daily = Money::fromInt(8))
{
    return SpreadMonthlyTime(line, QStringLiteral("Sami"), April, std::move(prepared), daily, EightToFive);
}

// Keeps the order of the rows, on which the tests rely when they compare the dates of front() and
// back(). Both periods must match: a day of types 1 and 6 is not found under 1 and 1.
std::vector<TimeSheetDay> ofTypes(const std::vector<TimeSheetDay>& rows, int first, int second)
{
    std::vector<TimeSheetDay> found;
    for (const TimeSheetDay& row : rows)
        if (row.Period1Type == first && row.Period2Type == second)
            found.push_back(row);
    return found;
}

using V = MonthlyTimeValue;

TEST(MonthlyTimeSpread, HalfSickDayFollowsTheWholePresentDays)
{
    // 19.5 present days are 19 whole ones and a half, and the half shares its date with the half
    // day of sickness: 20 dates in all, the shared one with types 1 and 6.
    const MonthlyTimeSpread s = spread(lineOf({{V::Present, "19.5"}, {V::Sickness, "0.5"}}));
    ASSERT_TRUE(s.Saved);
    const auto whole = ofTypes(s.Rows, 1, 1);
    ASSERT_EQ(whole.size(), 19u);
    const auto half = ofTypes(s.Rows, 1, 6);
    ASSERT_EQ(half.size(), 1u);
    // Half of the default 8 daily hours.
    EXPECT_EQ(half[0].TotalHours, Money::fromInt(4));
    EXPECT_GT(half[0].WorkedDate, whole.back().WorkedDate);
    EXPECT_TRUE(s.Log.isEmpty());
}

TEST(MonthlyTimeSpread, TwoHalfLeavesMakeTwoHalfPresentDays)
{
    // Each half leave needs a present half beside it. The two halves use up one of the 19 present
    // days, which leaves 18 whole ones.
    const MonthlyTimeSpread s = spread(lineOf({{V::Present, "19"}, {V::Sickness, "0.5"}, {V::Absense, "0.5"}}));
    ASSERT_TRUE(s.Saved);
    EXPECT_EQ(ofTypes(s.Rows, 1, 1).size(), 18u);
    const auto absent = ofTypes(s.Rows, 1, 5);
    const auto sick = ofTypes(s.Rows, 1, 6);
    ASSERT_EQ(absent.size(), 1u);
    ASSERT_EQ(sick.size(), 1u);
    // The sick half is placed on an earlier date than the absent one, although both are equally
    // long.
    EXPECT_GT(absent[0].WorkedDate, sick[0].WorkedDate);
    EXPECT_EQ(absent[0].TotalHours, Money::fromInt(4));
    EXPECT_EQ(sick[0].TotalHours, Money::fromInt(4));
}

TEST(MonthlyTimeSpread, OnDutyTakesTheSecondHalvesOfTheFirstRegularDays)
{
    // Duty is taken out of the present days and not added to them: one day is two halves, so 2 of
    // the 20 dates get types 1 and 2 and 18 stay regular.
    const MonthlyTimeSpread s = spread(lineOf({{V::Present, "20"}, {V::OnDuty, "1"}}));
    ASSERT_TRUE(s.Saved);
    const auto duty = ofTypes(s.Rows, 1, 2);
    ASSERT_EQ(duty.size(), 2u);
    const auto regular = ofTypes(s.Rows, 1, 1);
    ASSERT_EQ(regular.size(), 18u);
    // The later of the two duty days still lies before the first regular one.
    EXPECT_LT(duty[1].WorkedDate, regular.front().WorkedDate);
    for (const TimeSheetDay& row : duty)
        EXPECT_EQ(row.TotalHours, Money::fromInt(4));
}

TEST(MonthlyTimeSpread, HoursWithoutPlaceAreLoggedAndTheRestKept)
{
    // One present day offers a single second half. Of the 2 extra days, 16 hours, it takes 4, and
    // the remaining 12 are what the last log entry ends with. The line still counts as saved.
    const MonthlyTimeSpread s = spread(lineOf({{V::Present, "1"}, {V::ExtraWork, "2"}}));
    ASSERT_TRUE(s.Saved);
    EXPECT_EQ(ofTypes(s.Rows, 1, 8).size(), 1u);
    ASSERT_EQ(s.Log.size(), 3);
    EXPECT_TRUE(s.Log[0].endsWith(QStringLiteral("Sami")));
    EXPECT_TRUE(s.Log[2].endsWith(QStringLiteral("12.00")));
}

TEST(MonthlyTimeSpread, TakenDatesArePassedOverAndNothingFallsAfterThePeriod)
{
    std::vector<TimeSheetDay> prepared = aprilWeekends();
    prepared.push_back(dayOfType(April.StartDate + 1, 7));  // an approved leave on the 2nd
    // 21 present days fit into the 25 free dates, so the spreading has to step over the leave and
    // the Fridays without running past the 30th.
    const MonthlyTimeSpread fits = spread(lineOf({{V::Present, "21"}}), prepared);
    ASSERT_TRUE(fits.Saved);
    for (const TimeSheetDay& row : ofTypes(fits.Rows, 1, 1)) {
        EXPECT_NE(row.WorkedDate, April.StartDate + 1);
        EXPECT_NE(fromDayNumber(row.WorkedDate).dayOfWeek(), Qt::Friday);
        EXPECT_LE(row.WorkedDate, April.LastDate);
    }
    // The prepared leave comes through with its own types, neither overwritten nor doubled.
    EXPECT_EQ(ofTypes(fits.Rows, 7, 7).size(), 1u);

    // 26 days are asked for, one more than there is room for. Unlike hours without a place, this
    // refuses the whole line: no rows come back, not even the prepared ones.
    const MonthlyTimeSpread tooMany = spread(lineOf({{V::Present, "20"}, {V::Sickness, "6"}}), prepared);  // 25 free days
    EXPECT_FALSE(tooMany.Saved);
    EXPECT_TRUE(tooMany.Rows.empty());
    ASSERT_FALSE(tooMany.Log.isEmpty());
    EXPECT_TRUE(tooMany.Log.back().endsWith(QStringLiteral(": 5")));
}

TEST(MonthlyTimeSpread, HalvesUseTheExactDailyHours)
{
    // 7.5 hours halve to 3.75. With rounded daily hours the halves would come to 4, as in the
    // tests above.
    const MonthlyTimeSpread s =
        spread(lineOf({{V::Present, "19.5"}, {V::Sickness, "0.5"}, {V::OnDuty, "0.5"}}), aprilWeekends(), m("7.5"));
    const auto sick = ofTypes(s.Rows, 1, 6);
    ASSERT_EQ(sick.size(), 1u);
    EXPECT_EQ(sick[0].TotalHours, m("3.75"));
    const auto duty = ofTypes(s.Rows, 1, 2);
    ASSERT_EQ(duty.size(), 1u);
    EXPECT_EQ(duty[0].TotalHours, m("3.75"));
}

TEST(MonthlyTimeSpread, PlacedDaysTakeTheBranchTimes)
{
    // With no prepared rows the result holds just the two placed days, the present half first.
    const MonthlyTimeSpread s = spread(lineOf({{V::Present, "0.5"}, {V::UnpaidLeave, "1"}}), {});
    ASSERT_EQ(s.Rows.size(), 2u);
    const TimeSheetDay& half = s.Rows[0];
    // Nothing shares this half day, so its second period has type 0 and no report time.
    EXPECT_EQ(half.Period2Type, 0);
    EXPECT_EQ(half.LeaveTime1, 12 * 60);
    EXPECT_FALSE(half.ReportTime2.has_value());
    const TimeSheetDay& unpaid = s.Rows[1];
    EXPECT_EQ(unpaid.Period1Type, 4);
    EXPECT_EQ(unpaid.ReportTime2, 13 * 60);
    EXPECT_EQ(unpaid.LeaveTime2, 17 * 60);
}

TEST(WorkDayInnerEnds, HalvesMeetAroundTheLunchBreak)
{
    // The first period ends half the daily hours after the start, and the second begins after the
    // lunch minutes. For 7.5 hours from 08:00 the half is 225 minutes, giving 11:45, then 12:15
    // after 30 minutes of lunch. From 22:00, 4 hours make 1560 minutes, which wrap by 1440 to 120.
    struct Case {
        int start;
        const char* daily;
        int lunch;
        int firstEnd, secondStart;
    } cases[] = {
        {8 * 60, "8", 60, 12 * 60, 13 * 60},             // 08:00 to 17:00
        {8 * 60, "7.5", 30, 11 * 60 + 45, 12 * 60 + 15},  // exact hours, no rounding to 8
        {22 * 60, "8", 0, 2 * 60, 2 * 60},                // a night that runs past midnight
    };
    for (const Case& c : cases) {
        const WorkDayInnerEnds ends = WorkDayInnerEndsOf(c.start, m(c.daily), c.lunch);
        EXPECT_EQ(ends.ReportOffWork1, c.firstEnd) << c.daily;
        EXPECT_EQ(ends.ReportToWork2, c.secondStart) << c.daily;
    }
}

// The predicate stands in for the employee table: 99 is the one unknown number.
MonthlyTimeFile read(const QString& text, QChar separator, const QLocale& locale = QLocale::c())
{
    return ReadMonthlyTime(text, separator, locale, [](int id) { return id != 99; });
}

TEST(MonthlyTimeReading, SeparatorsReadAlike)
{
    // The same two lines, once with tabs and plain line ends and once with semicolons and carriage
    // returns, which must not stick to the last value.
    const MonthlyTimeFile tabs = read(QStringLiteral("1\t25\t3\t4\t1\t0\t1\n2\t20\n"), QLatin1Char('\t'));
    const MonthlyTimeFile semis = read(QStringLiteral("1;25;3;4;1;0;1\r\n2;20\r\n"), QLatin1Char(';'));
    ASSERT_EQ(tabs.Lines.size(), 2u);
    ASSERT_EQ(semis.Lines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(tabs.Lines[i].EmployeeId, semis.Lines[i].EmployeeId);
        EXPECT_EQ(tabs.Lines[i].Values, semis.Lines[i].Values);
    }
    // The values add up to 34; without the 3 on duty they make 31.
    EXPECT_EQ(tabs.Lines[0].Total(), Money::fromInt(31));  // on duty not counted
    // A line may stop early: the columns it leaves out have no value, not a zero.
    EXPECT_FALSE(tabs.Lines[1].Values[size_t(V::OnDuty)].has_value());
}

TEST(MonthlyTimeReading, DecimalCommaUnderItsLocaleAndPointAlways)
{
    // Under the German locale a point groups thousands, so 19.5 must not be refused or read as
    // 195.
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* text;
        QLocale locale;
        QChar separator;
    } cases[] = {
        {"1;19,5", german, QLatin1Char(';')},
        {"1;19.5", german, QLatin1Char(';')},
        {"1\t19.5", QLocale::c(), QLatin1Char('\t')},
    };
    for (const Case& c : cases) {
        const MonthlyTimeFile file = read(QString::fromLatin1(c.text), c.separator, c.locale);
        ASSERT_EQ(file.Lines.size(), 1u) << c.text;
        EXPECT_EQ(file.Lines[0].value(V::Present), m("19.5")) << c.text;
    }
}

TEST(MonthlyTimeReading, EveryRejectedLineIsListedWithItsNumber)
{
    const MonthlyTimeFile file =
        read(QStringLiteral("1\t20\n2\t21\n3\tx1\n4\t22\n99\t18\n6\t19\n"), QLatin1Char('\t'));
    ASSERT_EQ(file.Rejected.size(), 2u);
    EXPECT_EQ(file.Rejected[0].LineNo, 3);
    EXPECT_TRUE(file.Rejected[0].Reason.contains(QStringLiteral("x1")));
    EXPECT_EQ(file.Rejected[1].LineNo, 5);
    EXPECT_TRUE(file.Rejected[1].Reason.contains(QStringLiteral("99")));
    std::vector<int> kept;
    for (const MonthlyTimeLine& line : file.Lines)
        kept.push_back(line.EmployeeId);
    EXPECT_EQ(kept, (std::vector<int>{1, 2, 4, 6}));
}

TEST(MonthlyTimeReading, BadLinesOfOtherKinds)
{
    // The second line is refused for its value, so its employee 1 does not count as listed yet:
    // the third line is kept, and only the fourth is a repetition.
    const MonthlyTimeFile file = read(QStringLiteral("\tx\n1\t-2\n1\t3\n1\t4\n"), QLatin1Char('\t'));
    std::vector<int> rejected;
    for (const RejectedTimeLine& line : file.Rejected)
        rejected.push_back(line.LineNo);
    EXPECT_EQ(rejected, (std::vector<int>{1, 2, 4}));  // no number, below zero, listed twice
    ASSERT_EQ(file.Lines.size(), 1u);
}

} // namespace monthly_time_test
