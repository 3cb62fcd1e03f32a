/*
 * Converts between Qt dates and day numbers by offsetting Julian days, so 1 January 1900 is day 2.
 * The time of day travels as a fraction of a day, in milliseconds.
 */
#include "platform/core/DayNumber.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace {
const qint64 DayZeroJulian = QDate(1899, 12, 30).toJulianDay();
constexpr double MillisecondsPerDay = 86400000.0;
}

// An invalid date gives 0, the same number as day zero itself, so callers cannot tell the two
// apart afterwards.
int toDayNumber(const QDate& date)
{
    return date.isValid() ? int(date.toJulianDay() - DayZeroJulian) : 0;
}

QDate fromDayNumber(int dayNumber)
{
    return QDate::fromJulianDay(DayZeroJulian + dayNumber);
}

double timeToDayFraction(const QTime& time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / MillisecondsPerDay : 0.0;
}

double toDayFraction(const QDateTime& dateTime)
{
    const int days = toDayNumber(dateTime.date());
    const double fraction = timeToDayFraction(dateTime.time());
    // Before day 0 the fraction still counts forward from midnight, with the
    // whole part negative, as the stored form has it.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromDayFraction(double value)
{
    // The whole part is cut toward zero to match toDayFraction: -1.75 is day -1, 29 December 1899,
    // at 18:00.
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    qint64 ms = qint64(std::llround(fraction * MillisecondsPerDay));
    int days = int(whole);
    if (ms >= qint64(MillisecondsPerDay)) {
        ms -= qint64(MillisecondsPerDay);
        days += value < 0 ? -1 : 1;
    }
    return QDateTime(fromDayNumber(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}
