// The days a leave request counts against its branch's calendar.

#include "payroll/LeaveDays.h"
#include "payroll/YearCalendar.h"
#include "platform/core/DayNumber.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
int day(int month, int d)
{
    return toDayNumber(QDate(2026, month, d));
}

// A branch working Sunday to Thursday: Friday and Saturday are its weekend.
WorkCalendar calendar(std::vector<BranchHoliday> holidays = {})
{
    BranchWorkTime branch;
    branch.WeeklyWorkDaysCount = 5;
    branch.FirstDayOfTheWeek = 7;
    return BuildWorkCalendar(branch, holidays, day(1, 1), day(12, 31));
}
}

// Thursday 5 March to Sunday 8 March: 4 days, or 2 when weekend days are
// not leave days; a holiday inside (Sunday) lowers either by 1.
TEST(LeaveRequestDays, AThursdayToSundayLeave)
{
    const struct {
        bool holiday;
        bool weekendNotCounted;
        int days;
    } cases[] = {{false, false, 4}, {false, true, 2}, {true, false, 3}, {true, true, 1}};
    for (const auto& c : cases) {
        const WorkCalendar days = c.holiday ? calendar({{day(3, 8), 0}}) : calendar();
        EXPECT_EQ(LeaveRequestDays::Count(days, day(3, 5), day(3, 8), c.weekendNotCounted), Money::fromInt(c.days))
            << c.holiday << c.weekendNotCounted;
    }
}

// A leave ending on Thursday runs into the weekend; one ending on Saturday
// or Wednesday, or on the day before a holiday, does not; nor does one
// running into the year's last non-working day (Saturday 26 December).
TEST(LeaveRequestDays, TheNextDayIsWeekend)
{
    EXPECT_TRUE(LeaveRequestDays::NextDayIsWeekend(calendar(), day(3, 5)));
    EXPECT_FALSE(LeaveRequestDays::NextDayIsWeekend(calendar(), day(3, 7)));
    EXPECT_FALSE(LeaveRequestDays::NextDayIsWeekend(calendar(), day(3, 4)));
    EXPECT_FALSE(LeaveRequestDays::NextDayIsWeekend(calendar({{day(3, 6), 0}}), day(3, 5)));
    EXPECT_FALSE(LeaveRequestDays::NextDayIsWeekend(calendar(), day(12, 25)));
}

TEST(LeaveRequestDays, AHalfDayCountsHalf)
{
    EXPECT_EQ(LeaveRequestDays::OneDay(1), Money::fromInt(1));
    EXPECT_EQ(LeaveRequestDays::OneDay(2), Money::fromDouble(0.5));
    EXPECT_EQ(LeaveRequestDays::OneDay(3), Money::fromDouble(0.5));
}

// The year calendar's grid: weekend columns by the branch's week, months
// laid on their week days, holidays moved past weekend cells.
TEST(YearCalendar, WeekendColumnsMonthsAndHolidays)
{
    const struct {
        std::vector<int> weekend;
        std::vector<int> columns;
    } weeks[] = {{{5}, {5, 12, 19, 26, 33}}, {{6, 7}, {6, 7, 13, 14, 20, 21, 27, 28, 34, 35}}};
    for (const auto& w : weeks) {
        const YearCalendar::Grid grid = YearCalendar::Build(2026, w.weekend, {});
        for (int row = 1; row <= 12; ++row)
            for (int column = 1; column <= 37; ++column) {
                const bool weekend = std::find(w.columns.begin(), w.columns.end(), column) != w.columns.end();
                EXPECT_EQ(grid[row][column].kind == YearCalendar::CellKind::Weekend, weekend) << row << ' ' << column;
            }
    }
    // March 2026 starts on a Sunday: day 1 in column 7, day 31 in column 37.
    const YearCalendar::Grid grid = YearCalendar::Build(2026, {5, 6}, {{day(3, 19), 1}});
    EXPECT_EQ(grid[3][4].text, QString());
    EXPECT_EQ(grid[3][7].text, QStringLiteral("1"));
    EXPECT_EQ(grid[3][37].text, QStringLiteral("31"));
    // Thursday 19 March and the next day, a Friday moved past the weekend
    // to Sunday 22 March.
    EXPECT_EQ(grid[3][25].text, QStringLiteral("H"));
    EXPECT_EQ(grid[3][26].kind, YearCalendar::CellKind::Weekend);
    EXPECT_EQ(grid[3][27].kind, YearCalendar::CellKind::Weekend);
    EXPECT_EQ(grid[3][28].text, QStringLiteral("H"));
    EXPECT_EQ(grid[3][28].kind, YearCalendar::CellKind::Holiday);
}
