/*
 * Reads and writes dates as text, in ISO form and in one configurable short format. read cuts the
 * text into a date and an optional time, tries the date part both ways and refuses it when the two
 * disagree. The configured format is shared by reading and formatting, so changing it affects both
 * at once.
 */
#include "platform/core/DateText.h"

#include <QDate>
#include <QLocale>

namespace DateText {
namespace {

QString& configuredFormat()
{
    static QString format = QStringLiteral("dd-MM-yyyy");
    return format;
}

// Besides the three fixed separators, the first non-letter of the format counts, so "yyyy_MM_dd"
// admits "_". A blank is left out because read already cuts the time off there.
bool isSeparator(QChar c)
{
    if (c == u'-' || c == u'/' || c == u'.')
        return true;
    for (QChar f : configuredFormat()) {
        if (!f.isLetter())
            return c == f && !c.isSpace() && !c.isDigit();
    }
    return false;
}

QDate readIso(QStringView text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    return QDate(digitsValue(text.mid(0, 4), 4, 4), digitsValue(text.mid(5, 2), 2, 2), digitsValue(text.mid(8, 2), 2, 2));
}

// The three parts in the order of the short date format.
QDate readShort(QStringView text)
{
    QStringView parts[3];
    qsizetype start = 0;
    int count = 0;
    // Runs one step past the end so that the last part is closed like the others; a fourth part
    // refuses the text.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i]))
            continue;
        if (count == 3)
            return {};
        parts[count++] = text.mid(start, i - start);
        start = i + 1;
    }
    if (count != 3)
        return {};
    int day = -1, month = -1, year = -1;
    int part = 0;
    const QString& format = configuredFormat();
    // Each first run of d, M or y takes the next part: under "dd-MM-yyyy", "5/3/2024" gives day 5,
    // month 3, year 2024.
    for (qsizetype i = 0; i < format.size() && part < 3; ++i) {
        const QChar letter = format[i];
        if (letter == u'd' && day < 0)
            day = digitsValue(parts[part++], 1, 2);
        else if (letter == u'M' && month < 0)
            month = digitsValue(parts[part++], 1, 2);
        else if (letter == u'y' && year < 0)
            year = digitsValue(parts[part++], 4, 4);
        while (i + 1 < format.size() && format[i + 1] == letter)
            ++i;
    }
    return QDate(year, month, day);
}

} // namespace

QString shortDateFormat()
{
    return configuredFormat();
}

void setShortDateFormat(const QString& format)
{
    configuredFormat() = format;
}

Result read(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype split = t.indexOf(u' ');
    // "T" counts only at index 10, right after a ten-character date, as in "2024-03-31T08:15".
    if (split < 0 && t.size() > 10 && t[10] == u'T')
        split = 10;
    const QStringView datePart = split < 0 ? t : t.left(split);
    const QDate iso = readIso(datePart);
    const QDate other = readShort(datePart);
    Result result;
    // Under a "yyyy-dd-MM" format, "2024-03-04" is 4 March as ISO but 3 April as short, so neither
    // is chosen.
    if (iso.isValid() && other.isValid() && iso != other) {
        result.reading = Reading::TwoDates;
        return result;
    }
    const QDate date = iso.isValid() ? iso : other;
    if (!date.isValid())
        return result;
    // A bad time makes the whole text NotADate; the date is not kept without it.
    const TimeOfDay time = split < 0 ? TimeOfDay(0, 0) : TimeOfDay::fromString(t.mid(split + 1).trimmed());
    if (!time.isValid())
        return result;
    result.reading = split < 0 ? Reading::Date : Reading::DateAndTime;
    result.value = Timestamp(date, time);
    return result;
}

QDate readDate(QStringView text)
{
    const Result result = read(text);
    return result.reading == Reading::Date ? result.value.date() : QDate();
}

TimeOfDay readTime(QStringView text)
{
    return TimeOfDay::fromString(text.trimmed());
}

// Accepts ASCII digits alone, without sign or blanks. The length is checked first, so "007" with
// lengths 1 to 2 gives -1.
int digitsValue(QStringView digits, int minLength, int maxLength)
{
    if (digits.size() < minLength || digits.size() > maxLength)
        return -1;
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString formatDate(const QDate& date)
{
    // The C locale keeps the digits ASCII, which digitsValue needs to read the text back.
    return QLocale::c().toString(date, configuredFormat());
}

QString refusal(const Result& result)
{
    switch (result.reading) {
    case Reading::TwoDates:
        return QStringLiteral("reads as two different dates");
    case Reading::NotADate:
        return QStringLiteral("is not a date");
    default:
        return {};
    }
}

}
