/*
 * Converts field values between QVariant, text and the one C++ type each field type is held in,
 * and compares and formats them. convert() turns null into an invalid variant, sends text meant
 * for a non-text field to fromText(), and passes the rest through the to...() readers before it
 * applies size, range and scale. The readers can also be called alone: they give the type's zero
 * for null and raise AppError for a value that does not convert. compare() reads two values
 * directly when both have the type valueType() names and otherwise falls back to those readers.
 * format() uses the same readers, then a translated date pattern or a number pattern taken apart
 * once per thread.
 */
#include "platform/dataset/FieldValue.h"

#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/core/DayNumber.h"
#include "platform/core/UiText.h"
#include "platform/core/WallClock.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace FieldValue {
namespace {

// Reads the variant's own storage with no copy and no type check, so the caller must have matched
// the type first: with another T the bytes would be read as something they are not. The reference
// is good only while the variant lives unchanged.
template <typename T>
const T& ref(const QVariant& v)
{
    return *static_cast<const T*>(v.constData());
}

// An id can drive a switch. Money, TimeOfDay and Timestamp get their ids at run time and cannot be
// case labels, which is why the functions below test them with qMetaTypeId() beside the switch.
int typeId(const QVariant& v)
{
    return v.metaType().id();
}

// The refusals reach the user who typed the value: in the interface
// language.
[[noreturn]] void invalid(const QString& text, const char* what, const QString& fieldName)
{
    throw AppError(uiText("'%1' is not a valid %2 for field '%3'").arg(text, uiText(what), fieldName));
}

[[noreturn]] void outOfRange(const QVariant& value, const QString& fieldName)
{
    throw AppError(uiText("Value %1 is out of range for field '%2'").arg(toText(value), fieldName));
}

// Checks the range on 64 bits before narrowing, so a large value is refused and not wrapped: 255
// passes for a Byte, 256 is refused. The result is an int for the small types and a qlonglong for
// LargeInt, as valueType() has it.
QVariant checkedInteger(qint64 v, FieldType type, const QString& fieldName)
{
    qint64 low = INT32_MIN, high = INT32_MAX;
    if (type == FieldType::SmallInt) {
        low = -32768;
        high = 32767;
    } else if (type == FieldType::Byte) {
        low = 0;
        high = 255;
    } else if (type == FieldType::LargeInt) {
        // Every qint64 fits a LargeInt, so no range test is needed.
        return QVariant(qlonglong(v));
    }
    if (v < low || v > high)
        outOfRange(QVariant(qlonglong(v)), fieldName);
    return QVariant(int(v));
}

// Characters as the database counts them: a pair of surrogates is one.
qsizetype characterCount(const QString& s)
{
    // The letter "a" followed by one emoji has size() 3; the emoji's low surrogate is taken off,
    // which leaves 2 characters.
    qsizetype count = s.size();
    for (QChar c : s)
        count -= c.isLowSurrogate() ? 1 : 0;
    return count;
}

// Only a Decimal field has a scale of its own; a Money field keeps the decimals of the Money type.
// At scale 2, 1.2350 and 1.2450 both become 1.24, half to even.
Money roundedToScale(Money m, FieldType type, int scale)
{
    return type == FieldType::Decimal ? m.rounded(scale) : m;
}

// A date (with or without a time) read from text; refuses it naming the field.
Timestamp readDateText(const QString& text, const char* what, const QString& fieldName)
{
    const DateText::Result read = DateText::read(text);
    // Tested ahead of ok(), so that a text with two readings gets the message that tells the user
    // how to write it.
    if (read.reading == DateText::Reading::TwoDates)
        throw AppError(uiText("'%1' reads as two different dates for field '%2': write it as yyyy-mm-dd").arg(text, fieldName));
    if (!read.ok())
        invalid(text, what, fieldName);
    return read.value;
}

TimeOfDay readTimeText(const QString& text, const QString& fieldName)
{
    const TimeOfDay t = DateText::readTime(text);
    if (!t.isValid())
        invalid(text, "time", fieldName);
    return t;
}

// A day number with its fraction of a day, as stored date-times are kept in
// some columns and files: to the ten-thousandth of a second.
Timestamp fromDayFractionValue(double value)
{
    // The whole part is cut toward zero and the fraction taken without its sign, so the time
    // counts forward from midnight on either side of day 0: 2.75 is day 2 at 18:00, and -1.25 is
    // day -1 at 06:00.
    const double whole = std::trunc(value);
    qint64 ticks = std::llround(std::fabs(value - whole) * double(TimeOfDay::TicksPerDay));
    qint64 days = qint64(whole);
    // Rounding to ticks can fill up a whole day, which is no valid time of day: 1.9999999999
    // rounds to TicksPerDay ticks and so becomes day 2 at 00:00.
    if (ticks >= TimeOfDay::TicksPerDay) {
        ticks -= TimeOfDay::TicksPerDay;
        days += value < 0 ? -1 : 1;
    }
    return Timestamp(fromDayNumber(int(days)), TimeOfDay::fromTicks(ticks));
}

// The inverse of fromDayFractionValue(): day 2 at 18:00 gives 2.75, day -1 at 06:00 gives -1.25.
double dayFractionOf(const Timestamp& t)
{
    const int days = toDayNumber(t.date());
    const double fraction = double(t.time().ticks()) / double(TimeOfDay::TicksPerDay);
    // Before day 0 the fraction still counts forward from midnight, with the
    // whole part negative, as the stored form has it.
    return days >= 0 ? days + fraction : days - fraction;
}

// No value means the text is neither word. Empty text is such a case: toBool() refuses it, while
// fromText() has already made it null before it asks here.
std::optional<bool> parseBool(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"1")
        return true;
    if (t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"0")
        return false;
    return std::nullopt;
}

// The program's date display format ("dd/mm/yyyy hh:nn:ss", "am/pm": mm is the
// month except after hours, nn the minutes) to Qt's.
QString qtDateFormat(const QString& format)
{
    QString out;
    // Set by hours and kept across separators such as ":", then cleared by the next other letter.
    // In "dd/mm/yyyy hh:mm" the first mm therefore becomes MM (month) and the second stays mm
    // (minutes).
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        // Quoted text in either kind of quote becomes a Qt literal in single quotes, with an
        // apostrophe inside it doubled. A quote that is not closed runs to the end of the format.
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            const QString literal = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            out += u'\'' + QString(literal).replace(u'\'', QLatin1String("''")) + u'\'';
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        // Matched before the letter runs, or its "m" would be taken for a month. Qt's AP prints AM
        // or PM and puts the hours on the twelve-hour clock.
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("AP");
            i += 5;
            continue;
        }
        // A run is the same letter repeated in either case, and the known letters go out in the
        // case Qt expects: "DD/MM/YYYY" gives "dd/MM/yyyy". Separators and other letters are
        // copied as typed.
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c.toLower())
            ++run;
        const QChar lower = c.toLower();
        QString token(run, lower);
        if (lower == u'm')
            token = afterHour ? QString(run, u'm') : QString(run, u'M');
        else if (lower == u'n')
            token = QString(run, u'm');
        else if (lower != u'd' && lower != u'y' && lower != u'h' && lower != u's' && lower != u'z')
            token = format.mid(i, run);
        if (lower == u'h')
            afterHour = true;
        else if (lower.isLetter())
            afterHour = false;
        out += token;
        i += run;
    }
    return out;
}

// Takes bare digits, without sign or decimals. A comma goes in wherever a multiple of three digits
// is left: in "1234567" before the 2 (six left) and before the 5 (three left), giving "1,234,567".
// The test on i keeps "123" from starting with a comma.
QString groupThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// A number pattern taken apart: the literal text around it, the decimals,
// the grouping and the least integer digits.
struct NumberPattern {
    QString prefix, suffix;
    // The most and the fewest digits after the point: "0.0#" gives 2 and 1, so 1.25 prints in full
    // and 1 prints as "1.0".
    int decimals = 0;
    int minDecimals = 0;
    int minInt = 0;
    bool group = false;
    bool literal = true; // no number in the pattern: printed as it stands
};

bool isPatternChar(QChar c)
{
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

// Only the first unbroken run of pattern characters is the number; what follows is suffix, even if
// it holds further digits. "#,##0.00 kg" gives two decimals, both required, one integer digit at
// least, grouping, and the suffix " kg".
NumberPattern parseNumberPattern(const QString& pattern)
{
    NumberPattern parsed;
    qsizetype start = 0;
    while (start < pattern.size() && !isPatternChar(pattern[start]))
        ++start;
    // No pattern character at all, or an empty pattern: literal stays true and formatNumber()
    // returns the pattern itself.
    if (start == pattern.size())
        return parsed;
    qsizetype end = start;
    while (end < pattern.size() && isPatternChar(pattern[end]))
        ++end;
    const QString body = pattern.mid(start, end - start);
    const qsizetype point = body.indexOf(u'.');
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    parsed.prefix = pattern.left(start);
    parsed.suffix = pattern.mid(end);
    // Digits are counted, not placed: "0.#0" means the same as "0.0#", and a comma anywhere before
    // the point turns grouping on.
    parsed.decimals = int(fracPart.count(u'0') + fracPart.count(u'#'));
    parsed.minDecimals = int(fracPart.count(u'0'));
    parsed.minInt = int(intPart.count(u'0'));
    parsed.group = intPart.contains(u',');
    parsed.literal = false;
    return parsed;
}

// A list prints the same few patterns over and over: each is taken apart once.
const NumberPattern& numberPatternOf(const QString& pattern)
{
    // One table per thread, so no lock is needed. The reference returned points into the table and
    // holds only until the next call on this thread, which may clear it or move its entries.
    thread_local QHash<QString, NumberPattern> patterns;
    auto found = patterns.constFind(pattern);
    if (found == patterns.constEnd()) {
        // Keeps the table from growing without end when many different patterns pass through; the
        // ones still in use are simply parsed again.
        if (patterns.size() >= 64)
            patterns.clear();
        found = patterns.insert(pattern, parseNumberPattern(pattern));
    }
    return *found;
}

// "#,##0.00" style: decimals, optional decimals, grouping, minimum integer
// digits, literal prefix and suffix.
QString formatNumber(const QVariant& value, const QString& pattern)
{
    const NumberPattern& parsed = numberPatternOf(pattern);
    if (parsed.literal)
        return pattern;
    QString text;
    // A Money is written from its own decimal digits, without the detour over a double, unless the
    // pattern asks for more decimals than it has.
    if (typeId(value) == qMetaTypeId<Money>() && parsed.decimals <= Money::Decimals)
        text = ref<Money>(value).toString(parsed.decimals);
    else
        text = QString::number(toDouble(value, QString()), 'f', parsed.decimals);
    // The sign comes off first, because padding and grouping below work on bare digits.
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString frac = point < 0 ? QString() : text.mid(point + 1);
    // Drops only the optional decimals: with "0.0#", 1.50 becomes 1.5, while 1.00 stops at 1.0.
    while (frac.size() > parsed.minDecimals && frac.endsWith(u'0'))
        frac.chop(1);
    // With "#.##" a half prints as ".5". Zero loses both its decimals above, so frac is empty here
    // and the "0" stays; otherwise nothing would be printed.
    if (whole == u"0" && parsed.minInt == 0 && !frac.isEmpty())
        whole.clear();
    // Padding comes before grouping so that the added zeros are grouped too: "0,000" prints 7 as
    // "0,007".
    whole = whole.rightJustified(parsed.minInt, u'0');
    if (parsed.group)
        whole = groupThousands(whole);
    QString number = frac.isEmpty() ? whole : whole + u'.' + frac;
    const bool allZero = std::none_of(number.cbegin(), number.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    // A value that rounds to zero loses its minus: -0.004 with "0.00" prints "0.00". The sign goes
    // next to the digits, after the prefix.
    if (negative && !allZero)
        number.prepend(u'-');
    return parsed.prefix + number + parsed.suffix;
}

} // namespace

// The type convert() leaves a value in, and the one compare() needs on both sides for its direct
// path. A Single is held as a double already rounded to float. Unknown gives an invalid QMetaType,
// as its values keep whatever type they came with.
QMetaType valueType(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return QMetaType::fromType<QString>();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Byte:
        return QMetaType::fromType<int>();
    case FieldType::LargeInt:
        return QMetaType::fromType<qlonglong>();
    case FieldType::Single:
    case FieldType::Float:
        return QMetaType::fromType<double>();
    case FieldType::Money:
    case FieldType::Decimal:
        return QMetaType::fromType<Money>();
    case FieldType::Boolean:
        return QMetaType::fromType<bool>();
    case FieldType::Date:
        return QMetaType::fromType<QDate>();
    case FieldType::Time:
        return QMetaType::fromType<TimeOfDay>();
    case FieldType::DateTime:
        return QMetaType::fromType<Timestamp>();
    case FieldType::Blob:
        return QMetaType::fromType<QByteArray>();
    case FieldType::Unknown:
        break;
    }
    return {};
}

QVariant convert(const QVariant& value, FieldType type, int size, int scale, const QString& fieldName)
{
    // A null that still carries a type becomes the plain invalid variant here; compare()
    // recognises nulls by isValid() alone.
    if (!value.isValid() || value.isNull())
        return {};
    if (type == FieldType::Unknown)
        return value;
    const int id = typeId(value);
    // Text takes the path of typed input, where blank text means null. The readers used further
    // down would refuse it for numbers, dates and Booleans.
    if (id == QMetaType::QString && type != FieldType::String && type != FieldType::Memo)
        return fromText(ref<QString>(value), type, size, scale, fieldName);
    switch (type) {
    case FieldType::String: {
        if (id == QMetaType::QString && (size <= 0 || ref<QString>(value).size() <= size))
            return value; // fits as it is, in UTF-16 units and so in characters
        QString s = id == QMetaType::QString ? ref<QString>(value) : toText(value);
        // Characters never outnumber UTF-16 units, so they are counted only when the units exceed
        // the size. Three emoji are six units but three characters and fit a field of size 3.
        if (size > 0 && s.size() > size && characterCount(s) > size)
            throw AppError(QStringLiteral("The text for field '%1' has %2 characters; the field holds at most %3")
                               .arg(fieldName).arg(characterCount(s)).arg(size));
        return s;
    }
    case FieldType::Memo:
        return id == QMetaType::QString ? value : QVariant(toText(value));
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Byte:
    case FieldType::LargeInt:
        if (type == FieldType::LargeInt && id == QMetaType::LongLong)
            return value;
        // toInt64() rounds first and the range is checked on the result: for a Byte, 255.4 is
        // stored as 255, while 255.6 becomes 256 and is refused.
        return checkedInteger(toInt64(value, fieldName), type, fieldName);
    case FieldType::Single:
        // The detour over float leaves the value a single-precision column can hold: 0.1 becomes
        // about 0.1000000015.
        return double(float(toDouble(value, fieldName)));
    case FieldType::Float:
        return toDouble(value, fieldName);
    case FieldType::Money:
    case FieldType::Decimal:
        return QVariant::fromValue(roundedToScale(toMoney(value, fieldName), type, scale));
    case FieldType::Boolean:
        return toBool(value, fieldName);
    case FieldType::Date:
        return toDate(value, fieldName);
    case FieldType::Time:
        return QVariant::fromValue(toTimeOfDay(value, fieldName));
    case FieldType::DateTime: {
        const Timestamp t = toTimestamp(value, fieldName);
        // Beyond what a count of ten-thousandths of a second holds.
        constexpr qint64 maxDays = INT64_MAX / TimeOfDay::TicksPerDay - 1;
        // One day is held back in maxDays so that the time of day still fits on top of the last
        // day allowed. The limit is applied to the Julian day number, on both sides of its zero.
        if (t.isValid() && std::abs(t.date().toJulianDay()) > maxDays)
            outOfRange(value, fieldName);
        return QVariant::fromValue(t);
    }
    case FieldType::Blob:
        return toBytes(value);
    case FieldType::Unknown:
        break;
    }
    return value;
}

QVariant fromText(const QString& text, FieldType type, int size, int scale, const QString& fieldName)
{
    // convert() handles these two types itself and does not come back here, so the calls cannot go
    // round in a circle.
    if (type == FieldType::String || type == FieldType::Memo)
        return convert(QVariant(text), type, size, scale, fieldName);
    // Taken before the trimming: blanks belong to a blob's content, and empty text gives empty
    // bytes, not null.
    if (type == FieldType::Blob)
        return text.toUtf8();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Byte:
    case FieldType::LargeInt: {
        // "300" for a Byte passes here and is refused by checkedInteger() as out of range; digits
        // beyond 64 bits already fail here, as no integer value.
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            invalid(text, "integer value", fieldName);
        return checkedInteger(v, type, fieldName);
    }
    case FieldType::Single:
    case FieldType::Float: {
        // The C locale keeps "." as the decimal point whatever the user's regional settings are.
        const double v = QLocale::c().toDouble(t, &ok);
        if (!ok)
            invalid(text, "floating point value", fieldName);
        return type == FieldType::Single ? double(float(v)) : v;
    }
    case FieldType::Money:
    case FieldType::Decimal: {
        Money m;
        if (!Money::tryParse(t, m))
            invalid(text, "number", fieldName);
        return QVariant::fromValue(roundedToScale(m, type, scale));
    }
    case FieldType::Boolean: {
        const auto b = parseBool(t);
        if (!b)
            invalid(text, "Boolean value", fieldName);
        return *b;
    }
    // A time of day in the text is accepted and dropped, as the field holds the date alone.
    case FieldType::Date:
        return readDateText(t, "date", fieldName).date();
    case FieldType::Time:
        return QVariant::fromValue(readTimeText(t, fieldName));
    case FieldType::DateTime:
        return QVariant::fromValue(readDateText(t, "date and time", fieldName));
    default:
        return text;
    }
}

// Writes the shortest form: 12.5000 gives "12.5" and 12.0000 gives "12". The loop halts at the
// point, so zeros of the integer part stay: 100.0000 becomes "100." and then "100".
QString moneyText(Money value)
{
    QString text = value.toString(Money::Decimals);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString toText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (typeId(value)) {
    case QMetaType::QString:
        return ref<QString>(value);
    case QMetaType::Double:
        // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 prints as 0.3.
        return QString::number(ref<double>(value), 'g', 15);
    case QMetaType::Bool:
        return ref<bool>(value) ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return DateText::formatDate(ref<QDate>(value));
    case QMetaType::QTime:
        return TimeOfDay::fromTime(ref<QTime>(value)).toString();
    case QMetaType::QDateTime:
        // Goes through Timestamp so that a QDateTime and a stored date-time of the same moment
        // read alike.
        return toText(QVariant::fromValue(Timestamp::fromDateTime(ref<QDateTime>(value))));
    case QMetaType::QByteArray:
        return QString::fromUtf8(ref<QByteArray>(value));
    default:
        break;
    }
    if (typeId(value) == qMetaTypeId<Money>())
        return moneyText(ref<Money>(value));
    if (typeId(value) == qMetaTypeId<TimeOfDay>())
        return ref<TimeOfDay>(value).toString();
    if (typeId(value) == qMetaTypeId<Timestamp>()) {
        const Timestamp& t = ref<Timestamp>(value);
        const QString date = DateText::formatDate(t.date());
        // Midnight is left out, so a date-time at 00:00 has the same text as the plain date. Text
        // comparisons in compare() and startsWith() see that form.
        return t.time() == TimeOfDay(0, 0) ? date : date + u' ' + t.time().toString();
    }
    return value.toString();
}

// Fractions are rounded, not cut, and a date gives its day number. The result covers 64 bits; the
// narrower limits of a field type are applied by checkedInteger().
qint64 toInt64(const QVariant& value, const QString& fieldName)
{
    if (value.isNull())
        return 0;
    switch (typeId(value)) {
    case QMetaType::Int: // the usual kinds, read as they lie
        return ref<int>(value);
    case QMetaType::LongLong:
        return ref<qlonglong>(value);
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong v = value.toULongLong();
        // A larger unsigned value would turn negative in the cast.
        if (v > qulonglong(INT64_MAX))
            outOfRange(value, fieldName);
        return qint64(v);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Converting a double outside the qint64 range is undefined in C++. The bound lies a
        // little below 2^63, about 9.22e18, and infinities and NaN are refused with it.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            outOfRange(value, fieldName);
        // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        return qint64(std::nearbyint(d)); // half to even, as every rounding to a field's decimals
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 v = ref<QString>(value).trimmed().toLongLong(&ok);
        if (!ok)
            invalid(ref<QString>(value), "integer value", fieldName);
        return v;
    }
    case QMetaType::QDate:
        return toDayNumber(ref<QDate>(value));
    default:
        break;
    }
    // Rounded before the division, which alone would cut the decimals: 2.75 becomes 3.00 and then
    // 3, not 2.
    if (typeId(value) == qMetaTypeId<Money>())
        return ref<Money>(value).rounded(0).raw() / Money::Scale;
    // Times, date-times and bytes end here. invalid() does not return, so no value is needed after
    // it.
    invalid(toText(value), "integer value", fieldName);
}

// Dates and times become days since day 0 with the time as a fraction: 18:00 alone is 0.75, and
// 1-1-1900 at 18:00 is 2.75.
double toDouble(const QVariant& value, const QString& fieldName)
{
    if (value.isNull())
        return 0.0;
    switch (typeId(value)) {
    case QMetaType::Double:
        return ref<double>(value);
    case QMetaType::QString: {
        bool ok = false;
        const double v = QLocale::c().toDouble(ref<QString>(value).trimmed(), &ok);
        if (!ok)
            invalid(ref<QString>(value), "floating point value", fieldName);
        return v;
    }
    case QMetaType::QDate:
        return toDayNumber(ref<QDate>(value));
    case QMetaType::QTime:
        return timeToDayFraction(ref<QTime>(value));
    case QMetaType::QDateTime:
        return toDayFraction(ref<QDateTime>(value));
    default:
        break;
    }
    if (typeId(value) == qMetaTypeId<Money>())
        return ref<Money>(value).toDouble();
    if (typeId(value) == qMetaTypeId<TimeOfDay>())
        return double(ref<TimeOfDay>(value).ticks()) / double(TimeOfDay::TicksPerDay);
    if (typeId(value) == qMetaTypeId<Timestamp>())
        return dayFractionOf(ref<Timestamp>(value));
    // What is left, the integers above all, goes through QVariant's own conversion, and a type it
    // cannot turn into a number is refused.
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        invalid(toText(value), "floating point value", fieldName);
    return v;
}

Money toMoney(const QVariant& value, const QString& fieldName)
{
    if (value.isNull())
        return Money();
    if (typeId(value) == qMetaTypeId<Money>())
        return ref<Money>(value);
    switch (typeId(value)) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // A Money is a 64-bit count of its smallest unit, Scale to the whole, so the bound is that
        // much lower than the one in toInt64().
        if (!std::isfinite(d) || std::fabs(d) > 9.2e14)
            outOfRange(value, fieldName);
        return Money::fromDouble(d);
    }
    case QMetaType::QString: {
        Money m;
        if (!Money::tryParse(ref<QString>(value), m))
            invalid(ref<QString>(value), "number", fieldName);
        return m;
    }
    default: {
        const qint64 whole = toInt64(value, fieldName);
        // Tested before the whole number is scaled up, since the product could overflow 64 bits.
        if (whole > INT64_MAX / Money::Scale || whole < -INT64_MAX / Money::Scale)
            outOfRange(value, fieldName);
        return Money::fromInt(whole);
    }
    }
}

bool toBool(const QVariant& value, const QString& fieldName)
{
    if (value.isNull())
        return false;
    if (typeId(value) == QMetaType::Bool)
        return ref<bool>(value);
    if (typeId(value) == QMetaType::QString) {
        const auto b = parseBool(ref<QString>(value));
        if (!b)
            invalid(ref<QString>(value), "Boolean value", fieldName);
        return *b;
    }
    if (typeId(value) == qMetaTypeId<Money>())
        return !ref<Money>(value).isZero();
    // Any number other than zero is true; a date counts by its day number, so only day 0 is false.
    return toDouble(value, fieldName) != 0.0;
}

QDate toDate(const QVariant& value, const QString& fieldName)
{
    if (value.isNull())
        return fromDayNumber(0);
    switch (typeId(value)) {
    case QMetaType::QDate:
        return ref<QDate>(value);
    case QMetaType::QDateTime:
        return ref<QDateTime>(value).date();
    case QMetaType::QString:
        return readDateText(ref<QString>(value), "date", fieldName).date();
    case QMetaType::Double:
        // The fraction is the time of day and is dropped: 2.75 gives day 2.
        return fromDayFractionValue(ref<double>(value)).date();
    default:
        break;
    }
    if (typeId(value) == qMetaTypeId<Timestamp>())
        return ref<Timestamp>(value).date();
    // Other numbers count as day numbers: 1 gives 31-12-1899. A time without a date is refused by
    // toInt64().
    return fromDayNumber(int(toInt64(value, fieldName)));
}

TimeOfDay toTimeOfDay(const QVariant& value, const QString& fieldName)
{
    if (value.isNull())
        return TimeOfDay(0, 0);
    switch (typeId(value)) {
    case QMetaType::QTime:
        return TimeOfDay::fromTime(ref<QTime>(value));
    case QMetaType::QDateTime:
        return TimeOfDay::fromTime(ref<QDateTime>(value).time());
    case QMetaType::QString:
        return readTimeText(ref<QString>(value).trimmed(), fieldName);
    default:
        break;
    }
    if (typeId(value) == qMetaTypeId<TimeOfDay>())
        return ref<TimeOfDay>(value);
    if (typeId(value) == qMetaTypeId<Timestamp>())
        return ref<Timestamp>(value).time();
    // A number is taken as days and only its fraction counts: 2.75 gives 18:00, and a plain date
    // gives midnight.
    return fromDayFractionValue(toDouble(value, fieldName)).time();
}

Timestamp toTimestamp(const QVariant& value, const QString& fieldName)
{
    if (value.isNull())
        return Timestamp(fromDayNumber(0), TimeOfDay(0, 0));
    switch (typeId(value)) {
    case QMetaType::QDateTime: {
        const Timestamp t = Timestamp::fromDateTime(ref<QDateTime>(value));
        // An invalid QDateTime is refused here, so that it does not pass on as a timestamp with no
        // meaning.
        if (!t.isValid())
            invalid(toText(value), "date and time", fieldName);
        return t;
    }
    case QMetaType::QDate:
        return Timestamp(ref<QDate>(value), TimeOfDay(0, 0));
    case QMetaType::QTime:
        return Timestamp(fromDayNumber(0), TimeOfDay::fromTime(ref<QTime>(value)));
    case QMetaType::QString:
        return readDateText(ref<QString>(value), "date and time", fieldName);
    default:
        break;
    }
    if (typeId(value) == qMetaTypeId<Timestamp>())
        return ref<Timestamp>(value);
    if (typeId(value) == qMetaTypeId<TimeOfDay>())
        return Timestamp(fromDayNumber(0), ref<TimeOfDay>(value));
    return fromDayFractionValue(toDouble(value, fieldName));
}

// QTime counts milliseconds, so the last digit of a ten-thousandth of a second is lost;
// toTimeOfDay() keeps it.
QTime toTime(const QVariant& value, const QString& fieldName)
{
    return toTimeOfDay(value, fieldName).toTime();
}

QDateTime toDateTime(const QVariant& value, const QString& fieldName)
{
    return toTimestamp(value, fieldName).toDateTime();
}

// Values other than bytes give their toText() form in UTF-8, and null gives an empty array.
QByteArray toBytes(const QVariant& value)
{
    if (typeId(value) == QMetaType::QByteArray)
        return ref<QByteArray>(value);
    return toText(value).toUtf8();
}

int compare(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive)
{
    // Stored nulls are invalid variants; isValid() is cheap where isNull() is not.
    const bool an = !a.isValid();
    const bool bn = !b.isValid();
    // Null sorts before every value, and two nulls are equal.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    auto three = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    const QMetaType ma = a.metaType();
    const bool same = ma == b.metaType();
    // The type test that ref() needs: the direct reads below run only when both variants hold
    // exactly the type named.
    auto both = [&](QMetaType t) { return same && ma == t; };
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        if (both(QMetaType::fromType<QString>())) {
            // QString gives any negative or positive number; callers get -1, 0 or 1 as from the
            // other branches.
            const int c = ref<QString>(a).compare(ref<QString>(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        break;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Byte:
        if (both(QMetaType::fromType<int>()))
            return three(ref<int>(a), ref<int>(b));
        break;
    case FieldType::LargeInt:
        if (both(QMetaType::fromType<qlonglong>()))
            return three(ref<qlonglong>(a), ref<qlonglong>(b));
        break;
    case FieldType::Single:
    case FieldType::Float:
        if (both(QMetaType::fromType<double>()))
            return three(ref<double>(a), ref<double>(b));
        break;
    case FieldType::Money:
    case FieldType::Decimal:
        if (both(QMetaType::fromType<Money>()))
            return three(ref<Money>(a), ref<Money>(b));
        break;
    case FieldType::Boolean:
        if (both(QMetaType::fromType<bool>()))
            return three(ref<bool>(a), ref<bool>(b));
        break;
    case FieldType::Date:
        if (both(QMetaType::fromType<QDate>()))
            return three(ref<QDate>(a), ref<QDate>(b));
        break;
    case FieldType::Time:
        if (both(QMetaType::fromType<TimeOfDay>()))
            return three(ref<TimeOfDay>(a), ref<TimeOfDay>(b));
        break;
    case FieldType::DateTime:
        if (both(QMetaType::fromType<Timestamp>()))
            return three(ref<Timestamp>(a), ref<Timestamp>(b));
        break;
    case FieldType::Blob:
        if (both(QMetaType::fromType<QByteArray>()))
            return three(ref<QByteArray>(a), ref<QByteArray>(b));
        break;
    case FieldType::Unknown:
        break;
    }
    // Values of other types than the field's (aggregates, keys not yet
    // converted): compare through the widest common form.
    if (typeId(a) == QMetaType::QString || typeId(b) == QMetaType::QString) {
        // If either side is text, both are compared as text: the number 10 comes before "9". For
        // numeric order a text key has to go through convert() first.
        const int c = toText(a).compare(toText(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // With a Money on either side both are compared as Money, without a double's binary fractions.
    // A number too large for Money raises AppError, with no field name in the message.
    if (typeId(a) == qMetaTypeId<Money>() || typeId(b) == qMetaTypeId<Money>())
        return three(toMoney(a, QString()), toMoney(b, QString()));
    // A date and a date-time meet as day numbers: 1-1-1900 is 2 and the same day at 18:00 is 2.75,
    // so the date comes first.
    return three(toDouble(a, QString()), toDouble(b, QString()));
}

bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::Memo;
}

// Works on the text form of both sides, so the number 123 starts with "12". A null value starts
// with nothing, not even an empty prefix.
bool startsWith(const QVariant& value, const QVariant& prefix, bool caseInsensitive)
{
    if (value.isNull())
        return false;
    return toText(value).startsWith(toText(prefix), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// The field type, not the type held in the variant, chooses how the format is read; the value is
// converted to suit. Null shows as empty text, and without a format the toText() form is shown.
QString format(const QVariant& value, FieldType type, const QString& displayFormat)
{
    if (value.isNull())
        return {};
    if (displayFormat.isEmpty())
        return toText(value);
    switch (type) {
    case FieldType::Date:
        return toDate(value, QString()).toString(qtDateFormat(displayFormat));
    case FieldType::Time:
        return toTime(value, QString()).toString(qtDateFormat(displayFormat));
    case FieldType::DateTime: {
        // Shown as the wall clock reads, also inside a daylight-saving gap.
        const Timestamp t = toTimestamp(value, QString());
        // UTC has no daylight-saving changes, so each wall-clock reading is a valid QDateTime; as
        // local time, one inside a gap would not be.
        return QDateTime(t.date(), t.time().toTime(), Qt::UTC).toString(qtDateFormat(displayFormat));
    }
    // These types have no pattern of their own, so a display format set on them has no effect.
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Boolean:
    case FieldType::Blob:
        return toText(value);
    default:
        return formatNumber(value, displayFormat);
    }
}

// Runs through format(), so a figure written outside a field looks like a Money field whose
// display format is FigureFormat.
QString figureText(Money value)
{
    return format(QVariant::fromValue(value), FieldType::Money, FigureFormat);
}

} // namespace FieldValue
