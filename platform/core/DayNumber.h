#pragma once

class QDate;
class QDateTime;
class QTime;

// Dates kept as day numbers count days from 30 December 1899 (day 0), as
// several columns and stored files do. Date-times add the time of day as a
// fraction of a day. These are the only conversions the program uses.
int toDayNumber(const QDate& date);
QDate fromDayNumber(int dayNumber);
double toDayFraction(const QDateTime& dateTime);
QDateTime fromDayFraction(double value);
double timeToDayFraction(const QTime& time);
