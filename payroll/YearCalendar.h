#pragma once

#include "payroll/WorkCalendar.h"

#include <QString>
#include <array>

// A year as twelve month rows of 37 day columns, each column one ISO week
// day starting with Monday; row 0 and column 0 hold the headings (filled by
// the screen). The branch's weekend columns show "W", the month's days
// their numbers and the branch's holidays "H" (moved past weekend cells).
namespace YearCalendar {

enum class CellKind { Plain, Weekend, Holiday };
struct Cell {
    QString text;
    CellKind kind = CellKind::Plain;
};
inline constexpr int Columns = 38;
inline constexpr int Rows = 13;
using Grid = std::array<std::array<Cell, Columns>, Rows>;

// The ISO week day a day column stands for.
inline int WeekDayOfColumn(int column)
{
    return (column - 1) % 7 + 1;
}

Grid Build(int year, const std::vector<int>& weekendDays, const std::vector<BranchHoliday>& holidays);

}
