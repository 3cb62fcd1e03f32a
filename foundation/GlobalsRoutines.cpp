/*
 * Supports the settings and import code with bit-set tests, month limits, conversion of imported
 * date texts, client-dataset field set-up and the cutting up of database paths and company rows.
 * ConvertMonthNameDate first turns a month name into digits, then pads the parts; a numeric date
 * goes straight to the padding. ImportDateSeparator has to be set before that, as numeric dates
 * are recognised by it and results are written with it. Nothing is kept between calls.
 */
#include "foundation/GlobalsRoutines.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace Globals {

namespace {
// The mask keeps the shift within 0 to 31, since a shift by 32 or more is undefined: 33 gives bit
// 1, -1 gives bit 31.
quint32 bitOf(int n)
{
    return quint32(1) << (n & 31);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Two-digit day and month parts, "20" before a two-digit year.
QString normaliseDateText(QString text)
{
    const QChar s = ImportDateSeparator;
    // The order matters: the month can be found at its place only once the day has two digits.
    // With separator "/", "5/1/20" becomes "05/1/20", then "05/01/20", and at eight characters
    // "05/01/2020". A date with a four-digit year is ten long by then and keeps it.
    if (text.size() > 1 && text.at(1) == s)
        text.prepend(u'0');
    if (text.size() > 4 && text.at(4) == s)
        text.insert(3, u'0');
    if (text.size() == 8)
        text.insert(6, u"20"_s);
    return text;
}

struct MonthToken {
    const char* token;
    const char* month;
};

const MonthToken MonthTokens[] = {
    {"JAN-", "01"}, {"JAN.", "01"}, {"FEB-", "02"}, {"FEB.", "02"}, {"MAR-", "03"}, {"MAR.", "03"},
    {"APR-", "04"}, {"APR.", "04"}, {"MAY-", "05"}, {"MAY.", "05"}, {"JUN-", "06"}, {"JUN.", "06"},
    {"JUL-", "07"}, {"JUL.", "07"}, {"AUG-", "08"}, {"AUG.", "08"}, {"SEP-", "09"}, {"SEP.", "09"},
    {"OCT-", "10"}, {"OCT.", "10"}, {"NOV-", "11"}, {"NOV.", "11"}, {"DEC-", "12"}, {"DEC.", "12"},
};

// The abbreviation has to be followed directly by "-" or ".", so "JANUARY-" finds nothing. The
// result points into the static table, so it stays valid; null means no month name.
const MonthToken* findMonthToken(const QString& text)
{
    const QString upper = text.toUpper();
    for (const MonthToken& t : MonthTokens) {
        if (upper.contains(QLatin1String(t.token)))
            return &t;
    }
    return nullptr;
}

// The digits kept, the token's separator turned into the import separator,
// the first other character (the month name's first letter) turned into the
// month number and the rest dropped.
QString monthNameToDigits(const QString& text, const MonthToken& token)
{
    // The token's last character is the separator this text uses. "JAN.5.20" with import separator
    // "/" gives "01/5/20": J writes 01, A and N are dropped.
    const QChar x = QLatin1Char(token.token[3]);
    QString out;
    bool monthWritten = false;
    for (QChar c : text) {
        if (isDigit(c)) {
            out += c;
        } else if (c == x) {
            out += ImportDateSeparator;
        } else if (!monthWritten) {
            out += QLatin1String(token.month);
            monthWritten = true;
        }
    }
    return out;
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}
}

bool IsBitSet(qint32 Set, int N)
{
    return (quint32(Set) & bitOf(N)) != 0;
}

qint32 SetBit(qint32 Set, int N)
{
    return qint32(quint32(Set) | bitOf(N));
}

qint32 ClearBit(qint32 Set, int N)
{
    return qint32(quint32(Set) & ~bitOf(N));
}

bool AllBitsSet(qint32 Set, int Count)
{
    if (Count <= 0)
        return false;
    // Stops at 32 because IsBitSet wraps the index; a larger Count asks the same as 32.
    for (int n = 0; n < Count && n < 32; ++n) {
        if (!IsBitSet(Set, n))
            return false;
    }
    return true;
}

QDate FirstDayOfMonth(const QDate& Date)
{
    return Date.isValid() ? QDate(Date.year(), Date.month(), 1) : QDate();
}

QDate LastDayOfMonth(const QDate& Date)
{
    // Stepping back from the first of the next month handles every month length: 10 February 2024
    // goes to 1 February, 1 March, then 29 February.
    return Date.isValid() ? FirstDayOfMonth(Date).addMonths(1).addDays(-1) : QDate();
}

int FirstDayOfMonth(int DayNumber)
{
    return toDayNumber(FirstDayOfMonth(fromDayNumber(DayNumber)));
}

int LastDayOfMonth(int DayNumber)
{
    return toDayNumber(LastDayOfMonth(fromDayNumber(DayNumber)));
}

bool IsDateText(const QString& Text)
{
    int separators = 0;
    for (QChar c : Text) {
        if (c == ImportDateSeparator)
            ++separators;
        else if (!isDigit(c))
            return false;
    }
    return separators == 2;
}

bool ConvertMonthNameDate(QString& Text)
{
    // Month names are tried first, as IsDateText rejects letters.
    if (const MonthToken* token = findMonthToken(Text)) {
        Text = normaliseDateText(monthNameToDigits(Text, *token));
        return true;
    }
    if (!IsDateText(Text))
        return false;
    Text = normaliseDateText(Text);
    return true;
}

void CreateMissingFields(ClientDataSet& DataSet)
{
    const FieldDefs defs = DataSet.fieldDefs();
    for (const FieldDef& def : defs) {
        if (!DataSet.findField(def.name))
            DataSet.addField(def);
    }
}

void AddLookupField(ClientDataSet& DataSet, const QString& FieldName, ClientDataSet* LookupDataSet,
                    const QString& KeyFields, const QString& LookupKeyFields, const QString& LookupResultField)
{
    // A field of that name is kept as it is, even if its lookup properties differ from the ones
    // given here.
    if (DataSet.findField(FieldName))
        return;
    DataSet.addField(FieldName, FieldType::String, 50, FieldKind::Lookup)
        .setLookup(KeyFields, LookupDataSet, LookupKeyFields, LookupResultField);
}

QString GetDatabaseFolderName(const QString& Path)
{
    int last = Path.size() - 1;
    while (last >= 0 && !isSeparator(Path.at(last)))
        --last;
    int previous = last - 1;
    while (previous >= 0 && !isSeparator(Path.at(previous)))
        --previous;
    // Two separators with at least one character between them are needed.
    // "/srv/Books/ACME/PRUX.FDB" has them at 15 and 10, so four characters from 11 are taken;
    // "C:\PRUX.FDB" has only one and is refused.
    if (last < 0 || previous < 0 || last - previous < 2)
        throw AppError(TranslateMessageText(u"wrong database file name"_s));
    return Path.mid(previous + 1, last - previous - 1);
}

bool ExtractCompanyBookRow(const QString& BookLocation, QStringList& Lines)
{
    const QString text = Lines.join(u'\n');
    // The closing quote is part of the search, so location "B1" does not match a row for "B10".
    const int match = text.indexOf(u"BOOK_LOCATION=\""_s + BookLocation + u'"');
    if (match < 0)
        return false;
    const int rowStart = text.lastIndexOf(u'<', match);
    const int rowEnd = text.indexOf(u'<', match);
    if (rowStart < 0 || rowEnd < 0)
        return false;
    const QString row = text.mid(rowStart, rowEnd - rowStart);

    const QString nameKey = u"CompanyName="_s;
    const int name = row.indexOf(nameKey);
    if (name < 0)
        return false;
    // A start of -1 would make lastIndexOf search from the end of the row, hence the test on name.
    const int equalBefore = name > 0 ? row.lastIndexOf(u'=', name - 1) : -1;
    const int blankAfter = row.indexOf(u' ', name + nameKey.size());
    if (equalBefore < 0 || blankAfter < 0)
        return false;

    // For location B1, the row <R BOOK_LOCATION="B1" CompanyName="Old" ID="2"/> becomes <R
    // BOOK_LOCATION=B1 CompanyName=B1 ID="2"/>.
    const QString newRow = row.left(equalBefore + 1) + BookLocation + u' ' + nameKey + BookLocation
        + row.mid(blankAfter);
    Lines = newRow.split(u'\n');
    return true;
}

}
