/*
 * Turns Hijri day, month and year, typed or given as numbers, into Gregorian dates through Qt's
 * Islamic civil calendar, and raises one AppError for input that calendar does not hold.
 */
#include "startup/HijriDate.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"

#include <QCalendar>

namespace {
[[noreturn]] void notAHijriDate(const QString& text)
{
    throw AppError(TranslateMessageText(QStringLiteral("Not a valid Hijri date: ")) + text);
}

// The run of digits at the start of rest, taken off with the one
// character after it.
QString takeNumber(QString& rest)
{
    qsizetype digits = 0;
    while (digits < rest.size() && digits < 100 && rest.at(digits).isDigit())
        ++digits;
    const QString number = rest.left(digits);
    // For "1/9/1445" the first call returns "1" and leaves "9/1445". What remains after two calls
    // is the year, so text behind it makes toInt fail.
    rest.remove(0, digits + 1);
    return number;
}

QDate civilDate(int day, int month, int year)
{
    return QDate(year, month, day, QCalendar(QCalendar::System::IslamicCivil));
}

int number(const QString& part, const QString& text)
{
    bool ok = false;
    const int value = part.toInt(&ok);
    if (!ok)
        notAHijriDate(text);
    return value;
}
}

QDate ParseHijriDate(const QString& text)
{
    QString rest = text.trimmed();
    const QString day = takeNumber(rest);
    const QString month = takeNumber(rest);
    const QDate date = civilDate(number(day, text), number(month, text), number(rest, text));
    if (!date.isValid())
        notAHijriDate(text);
    return date;
}

QDate HijriToGregorian(int day, int month, int year)
{
    const QDate date = civilDate(day, month, year);
    if (!date.isValid())
        notAHijriDate(QStringLiteral("%1-%2-%3").arg(day).arg(month).arg(year));
    return date;
}

bool IsHijriLeapYear(int year)
{
    // Year 2 gives 36 mod 30 = 6, a leap year; year 1 gives 25, a common one.
    return (11 * year + 14) % 30 < 11;
}
