/*
 * Lays out a year so that a column is the same week day in every month row. Weekends are written
 * first, then day numbers, which replace the text but keep the weekend kind, then holidays.
 */
#include "payroll/YearCalendar.h"

#include "platform/core/DayNumber.h"

#include <QDate>
#include <algorithm>

namespace YearCalendar {

namespace {
int columnOf(const QDate& date)
{
    // A month starting on Wednesday puts its 1st in column 3; the widest, 31 days from a Sunday,
    // ends at 7 + 31 - 1 = 37.
    return QDate(date.year(), date.month(), 1).dayOfWeek() + date.day() - 1;
}
}

Grid Build(int year, const std::vector<int>& weekendDays, const std::vector<BranchHoliday>& holidays)
{
    Grid grid;
    const auto isWeekend = [&](int column) {
        return std::find(weekendDays.begin(), weekendDays.end(), WeekDayOfColumn(column)) != weekendDays.end();
    };
    for (int row = 1; row < Rows; ++row) {
        for (int column = 1; column < Columns; ++column)
            if (isWeekend(column))
                grid[row][column] = {QStringLiteral("W"), CellKind::Weekend};
        const QDate first(year, row, 1);
        for (int day = 1; day <= first.daysInMonth(); ++day)
            grid[row][columnOf(QDate(year, row, day))].text = QString::number(day);
    }
    for (const BranchHoliday& holiday : holidays)
        for (int day = holiday.TheDate; day <= holiday.TheDate + holiday.Additional; ++day) {
            const QDate date = fromDayNumber(day);
            if (date.year() != year)
                continue;
            int column = columnOf(date);
            // Two moves at most, enough to take a holiday from column 6 over 7 to 8.
            for (int moves = 0; moves < 2 && column + 1 < Columns && isWeekend(column); ++moves)
                ++column;
            grid[date.month()][column] = {QStringLiteral("H"), CellKind::Holiday};
        }
    return grid;
}

}
