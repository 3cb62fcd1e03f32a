#pragma once

#include "platform/core/WallClock.h"

#include <QString>

class QDate;

// The program's one grammar for dates and times written as text: what a
// user types into a field, what a filter compares with, what a text value
// converts to. A date is ISO ("2024-03-31") or in the short date format
// the program is configured with ("dd-MM-yyyy" unless set): its order of
// day, month and year, the day and month with one or two digits, the year
// with four, parted by the format's separator or by "-", "/" or ".". A
// date may be followed by a blank (or "T") and a time of day, "h:mm",
// "h:mm:ss" or "h:mm:ss.ffff" (up to four decimals of the second). A text
// that reads as two different dates (ISO and a year-first short format
// disagreeing) is refused. Files and SQL have formats of their own.
namespace DateText {

QString shortDateFormat();
// Qt's letters: "dd", "MM" and "yyyy" (or "d", "M", "yy") in any order
// with one separator between them.
void setShortDateFormat(const QString& format);

enum class Reading { Date, DateAndTime, NotADate, TwoDates };
struct Result {
    Reading reading = Reading::NotADate;
    Timestamp value; // midnight for a date alone; invalid unless read
    bool ok() const { return reading == Reading::Date || reading == Reading::DateAndTime; }
};
Result read(QStringView text);
// The date of read(text) when it holds a date alone; invalid otherwise.
QDate readDate(QStringView text);
// A time of day alone.
TimeOfDay readTime(QStringView text);

// A date in the short date format.
QString formatDate(const QDate& date);

// The number that a run of ASCII digits stands for; -1 when the text is not
// minLength to maxLength digits. For the fixed-width parts of date and time
// texts, here and in file formats.
int digitsValue(QStringView digits, int minLength, int maxLength);
// The reason to give for a text that is no date: "reads as two different
// dates" or "is not a date"; empty for a date.
QString refusal(const Result& result);

}
