/*
 * Computes the planner's cost exercise in both directions and maps dates to cells of the year
 * grid. YearPlannerBar checks its dates, then cuts the span into months and takes both ends of
 * each piece from YearPlannerColumn. Bad input raises a translated AppError before a result is
 * returned.
 */
#include "foundation/YearlyPlan.h"

#include "foundation/Calculator.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"

#include <QDate>

namespace {
AppError translatedError(const char* english)
{
    return AppError(TranslateMessageText(QString::fromLatin1(english)));
}

Money wholeNumber(Money value)
{
    return value.rounded(0, Rounding::HalfEven);
}

// Qt counts weekdays from Monday (1) to Sunday (7); the planner from Sunday.
int plannerWeekDay(const QDate& date)
{
    // Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday 7.
    return date.dayOfWeek() % 7 + 1;
}
}

AverageCostResult CalculateAverageCost(Money q1, Money c1, Money q2, Money c2)
{
    AverageCostResult result;
    result.TotalCost = q1.multipliedBy(c1) + q2.multipliedBy(c2);
    result.TotalQuantity = q1 + q2;
    // Tests the sum, so quantities of 5 and -5 are refused too.
    if (result.TotalQuantity.isZero())
        throw translatedError("Can not divide by zero");
    result.AverageCost = result.TotalCost.dividedBy(result.TotalQuantity);
    return result;
}

CostMix SolveCostMix(Money tq, Money ac, Money c1, Money c2)
{
    if (c1 == c2)
        throw translatedError("The two unit costs must differ");
    // The product is formed in 128 bits before dividing. For tq 10, ac 2.5, c1 3 and c2 2 this is
    // 10 * 0.5 / 1 = 5.
    const Money exact1 = CalcAmountFromUnits(
        Money::divideRounded(__int128(tq.raw()) * (ac - c2).raw(), (c1 - c2).raw(), Rounding::HalfEven));
    CostMix mix;
    mix.Quantity1 = wholeNumber(exact1);
    mix.Quantity2 = wholeNumber(tq - exact1);
    if (mix.Quantity1 < Money() || mix.Quantity2 < Money())
        throw translatedError("The average cost must lie between the two unit costs");
    mix.TotalCost = mix.Quantity1.multipliedBy(c1) + mix.Quantity2.multipliedBy(c2);
    return mix;
}

int YearPlannerColumn(const QDate& date, int weekStart)
{
    const int firstDay = plannerWeekDay(QDate(date.year(), date.month(), 1));
    // Adding 7 keeps the remainder from going negative. With weeks from Monday (2), 15 March 2024
    // follows a first on Friday (6): 4 + 14 = column 18.
    return (firstDay - weekStart + 7) % 7 + date.day() - 1;
}

int YearPlannerWeekDay(int column, int weekStart)
{
    return (weekStart - 1 + column) % 7 + 1;
}

QList<PlannerSegment> YearPlannerBar(const QDate& from, const QDate& to, int weekStart)
{
    if (from > to)
        throw translatedError("\"From\" date is greater than \"to\" date!!!");
    if (from.year() != to.year())
        throw translatedError("\"From\" date and \"to\" date do not fall in the same year!!!");
    QList<PlannerSegment> segments;
    for (int month = from.month(); month <= to.month(); ++month) {
        const QDate first = month == from.month() ? from : QDate(from.year(), month, 1);
        // From 20 January, 31 - 20 = 11 days lead to the 31st.
        const QDate last = month == to.month() ? to : first.addDays(first.daysInMonth() - first.day());
        segments.append({month, YearPlannerColumn(first, weekStart), YearPlannerColumn(last, weekStart)});
    }
    return segments;
}
