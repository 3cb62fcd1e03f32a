#pragma once

#include <QDate>
#include <QString>

// Dates of the Hijri calendar in its Islamic civil (arithmetical) form: a
// year of twelve months of 30 and 29 days in turn, the last month of a
// leap year 30 days; eleven leap years in each cycle of thirty.

// A Hijri date written day, one separator, month, one separator, year
// ("30-12-1401", "1/9/1445": any one character that is not a digit
// separates), as its Gregorian date. Raises AppError "Not a valid Hijri
// date: " followed by the text when a part is missing or not a number, or
// when the calendar has no such day.
QDate ParseHijriDate(const QString& text);
// The Gregorian date of that Hijri day; the same AppError when the
// calendar has no such day.
QDate HijriToGregorian(int day, int month, int year);
// Whether the Hijri year has 355 days: (11 * year + 14) mod 30 below 11,
// the years 2, 5, 7, 10, 13, 16, 18, 21, 24, 26 and 29 of each cycle.
bool IsHijriLeapYear(int year);
