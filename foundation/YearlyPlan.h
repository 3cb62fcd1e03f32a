#pragma once

#include "platform/core/Money.h"

#include <QList>

class QDate;

// The sums of the yearly planner window: its average-cost exercise and the
// layout of its year grid.

struct AverageCostResult {
    Money TotalCost;
    Money TotalQuantity;
    Money AverageCost;
};

// q1 at unit cost c1 and q2 at c2: the total cost q1 c1 + q2 c2, the total
// quantity q1 + q2 and the average cost (total cost / total quantity), each
// rounded half to even to four decimals. A total quantity of 0 raises
// "Can not divide by zero" (translated).
AverageCostResult CalculateAverageCost(Money q1, Money c1, Money q2, Money c2);

struct CostMix {
    Money Quantity1;    // at unit cost c1
    Money Quantity2;    // at unit cost c2
    Money TotalCost;    // Quantity1 c1 + Quantity2 c2
};

// The way back: the quantities at c1 and c2 whose mix has the total quantity
// tq and the average cost ac, Quantity1 = tq (ac - c2) / (c1 - c2) and
// Quantity2 = tq - Quantity1, each rounded half to even to a whole number.
// Equal unit costs raise "The two unit costs must differ", an average
// outside the two costs (a negative quantity) "The average cost must lie
// between the two unit costs" (both translated).
CostMix SolveCostMix(Money tq, Money ac, Money c1, Money c2);

// The year grid: a row per month, 37 day columns. A day's column is its
// day of the month - 1 plus the days from the week's first day to the
// month's first day. weekStart: 1 Sunday, 2 Monday, ... 7 Saturday.
inline constexpr int YearPlannerColumns = 37;
int YearPlannerColumn(const QDate& date, int weekStart);
// The weekday (1 Sunday ... 7 Saturday) of a column.
int YearPlannerWeekDay(int column, int weekStart);

struct PlannerSegment {
    int Month;          // 1 to 12
    int FirstColumn;
    int LastColumn;
    bool operator==(const PlannerSegment&) const = default;
};

// The cells of a bar from one date to another, a segment per month. Raises
// "\"From\" date is greater than \"to\" date!!!" or "\"From\" date and
// \"to\" date do not fall in the same year!!!" (translated).
QList<PlannerSegment> YearPlannerBar(const QDate& from, const QDate& to, int weekStart);
