/*
 * Translates between the raw message buffers of Firebird statements and the program's values.
 * fieldsOf() reads a message's layout once into FbField records, and readField() and writeField()
 * then use their offsets to find each value and its null indicator. Reading hands plain values to
 * a DbValueSink, with a QVariant variant built on top; writing converts a QVariant and throws
 * DbError when it does not fit the parameter. Blobs are the exception to the flat buffer: the
 * message holds just an id, and the bytes travel through the attachment and transaction of the
 * FbBlobContext.
 */
#include "platform/db/FbMessage.h"

#include "platform/core/Money.h"
#include "platform/core/WallClock.h"
#include "platform/db/DbError.h"
#include "platform/db/DbValueSink.h"
#include "platform/db/FbClient.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace {
constexpr unsigned CharSetOctets = 1;
constexpr unsigned CharSetUnicodeFss = 3;
constexpr unsigned CharSetUtf8 = 4;
constexpr int TextBlobSubType = 1;
// ISC_DATE counts days from 17 November 1858, Julian day 2400001.
constexpr qint64 IscDateJulianDay = 2400001;
// Serves both directions: the size of the stack buffer readBlob() fills, and the largest piece
// writeBlob() puts at a time.
constexpr int BlobChunk = 32768;

// Indexed by exponent, 0 to 18; 10^19 would no longer fit a qint64. Larger divisors come from
// wideTen().
constexpr qint64 PowersOf10[] = {
    1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL, 100000000LL,
    1000000000LL, 10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
    100000000000000LL, 1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
    1000000000000000000LL,
};

__int128 wideTen(int exponent)
{
    // A signed 128-bit integer holds powers up to 10^38; parseDecimal() asks for 10^36 at most.
    __int128 power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

template <class T>
T load(const unsigned char* p)
{
    T value;
    // Copied byte by byte because a message is plain bytes: reading through a cast pointer would
    // depend on alignment and break the aliasing rules.
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class T>
void store(unsigned char* p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

unsigned bytesPerChar(unsigned charSet)
{
    switch (charSet) {
    case CharSetUtf8: return 4;
    case CharSetUnicodeFss: return 3;
    default: return 1;
    }
}

// The years the database stores.
bool inDateRange(const QDate& date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

bool isIntegerType(unsigned type)
{
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
}

DbError cannotWrite(const FbField& field, const QVariant& value)
{
    const QString text = value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>().toString()
                                                                          : value.toString();
    return DbError(QStringLiteral("The value \"%1\" (%2) cannot be written exactly to parameter %3")
                       .arg(text, QString::fromLatin1(value.typeName()), field.name));
}

// value, counted at 'from' decimals, rescaled to 'to' decimals, rounded half
// to even when it has more decimals than 'to'; false when it overflows.
bool rescale(qint64 value, int from, int to, qint64& out)
{
    // Gaining decimals multiplies and can overflow; losing them divides and cannot. 125 at 2
    // decimals becomes 12500 at 4. Going from 4 to 2, 12250 becomes 122 and 12350 becomes 124,
    // since a half goes to the even neighbour.
    if (to >= from)
        return !__builtin_mul_overflow(value, PowersOf10[to - from], &out);
    out = qint64(Money::divideRounded(value, PowersOf10[from - to], Rounding::HalfEven));
    return true;
}

// Decimal text ("-12.50") at the given number of decimals, rounded half to
// even when it has more; false when it is not a number or does not fit.
bool parseDecimal(const QString& text, int decimals, qint64& out)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == u'-';
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+'))
        ++i;
    // Digits gather in a 128-bit integer without the point, and fraction counts those after it.
    // "-12.505" at 2 decimals gives value 12505 and fraction 3, is divided by 10 to 1250 (half to
    // even), and leaves as -1250.
    __int128 value = 0;
    int fraction = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        // A second point also ends here, as do exponents, group separators and blanks inside the
        // number.
        if (c < u'0' || c > u'9')
            return false;
        seenDigit = true;
        // Checked before the multiplication, so the next digit cannot overflow the 128 bits.
        if (value > (__int128(1) << 100))
            return false;
        value = value * 10 + (c - u'0');
        if (seenPoint)
            ++fraction;
    }
    // A lone sign or point holds no digit and is no number. The limit of 36 keeps the divisor from
    // wideTen() within 128 bits.
    if (!seenDigit || fraction > 36)
        return false;
    if (fraction < decimals)
        value *= PowersOf10[decimals - fraction];
    else if (fraction > decimals)
        value = Money::divideRounded(value, wideTen(fraction - decimals), Rounding::HalfEven);
    // The magnitude is tested before the sign is applied, so negating it afterwards cannot
    // overflow.
    if (value > INT64_MAX)
        return false;
    out = negative ? -qint64(value) : qint64(value);
    return true;
}

// Gives the value as a count of units at the wanted number of decimals: the integer 12 at 2
// decimals becomes 1200. False means that the type is not supported, the text is no number or the
// result does not fit; the caller turns that into an error.
bool toScaled(const QVariant& value, int decimals, qint64& out)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return rescale(value.value<Money>().raw(), Money::Decimals, decimals, out);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return rescale(value.toLongLong(), 0, decimals, out);
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // The upper half of the unsigned range is refused before the cast, which would otherwise
        // make it negative.
        return u <= qulonglong(INT64_MAX) && rescale(qint64(u), 0, decimals, out);
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        // Never money: a double goes only to a column without decimals, and
        // only when it holds a whole number.
        const double d = value.toDouble();
        // The bound lies just under 2^63, where the cast to qint64 would be undefined. Writing the
        // test as a negated "less than" turns away NaN as well; infinity fails it too.
        if (decimals != 0 || d != std::trunc(d) || !(std::fabs(d) < 9.2e18))
            return false;
        out = qint64(d);
        return true;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return parseDecimal(value.toString(), decimals, out);
    default:
        return false;
    }
}

// A whole number as a dataset holds it, read in place; false for any other
// value.
bool plainInteger(const QVariant& value, qint64& out)
{
    switch (value.typeId()) {
    case QMetaType::LongLong: out = *static_cast<const qint64*>(value.constData()); return true;
    case QMetaType::Int: out = *static_cast<const int*>(value.constData()); return true;
    default: return false;
    }
}

qint64 scaledInteger(const FbField& field, const QVariant& value, qint64 min, qint64 max)
{
    // Whole numbers for a column without decimals skip the general conversion; everything else
    // goes through toScaled(). Engine scales are negative, so scale -2 means 2 decimals. The
    // limits of the column's storage type are checked for both paths, which is what lets
    // writeField() narrow the result without loss.
    qint64 out = 0;
    const bool whole = field.scale == 0 && plainInteger(value, out);
    if ((!whole && !toScaled(value, -field.scale, out)) || out < min || out > max)
        throw cannotWrite(field, value);
    return out;
}

QString decimalText(qint64 value, int decimals)
{
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const unsigned long long magnitude = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    // Padding to decimals + 1 digits guarantees one before the point: -5 at 2 decimals becomes
    // "005", then "0.05", then "-0.05".
    QString digits = QString::number(magnitude).rightJustified(decimals + 1, u'0');
    digits.insert(digits.size() - decimals, u'.');
    return negative ? u'-' + digits : digits;
}

// Integers without decimals read as qint64; with decimals as Money, rounded
// half to even when they have more than four.
void integerValue(qint64 raw, const FbField& field, int column, DbValueSink& sink)
{
    if (field.scale == 0)
        return sink.integer(column, raw);
    const int decimals = -field.scale;
    qint64 units = 0;
    // Amounts hold four decimals, so a column with fewer can exceed them: 10^17 units at 2
    // decimals would need 10^19 ten-thousandths, more than a qint64 holds.
    if (!rescale(raw, decimals, Money::Decimals, units))
        throw DbError(QStringLiteral("The value %1 of column %2 is out of the range of an amount")
                          .arg(decimalText(raw, decimals), field.name));
    sink.money(column, units);
}

void textValue(const unsigned char* p, unsigned length, const FbField& field, bool trimBlanks, int column,
               DbValueSink& sink)
{
    // The sink gets a pointer into the message itself, so it has to copy whatever it keeps beyond
    // the call.
    const char* bytes = reinterpret_cast<const char*>(p);
    // Decided before any trimming: in binary data a trailing 0x20 is a byte like the others.
    if (field.charSet == CharSetOctets)
        return sink.bytes(column, bytes, length);
    // Asked for by readField() for CHAR, whose blanks are padding. In a VARCHAR trailing blanks
    // belong to the value and stay.
    if (trimBlanks) {
        while (length > 0 && bytes[length - 1] == ' ')
            --length;
    }
    sink.text(column, bytes, length);
}

// A value as QVariant, as DbQuery::value() gives it.
class VariantSink final : public DbValueSink {
public:
    // Holds the result of the latest call; the column number is ignored, so one sink serves one
    // field at a time.
    QVariant value;
    // An invalid QVariant is null to isNull(), so a null that was read is written back as null by
    // writeField().
    void null(int) override { value = QVariant(); }
    void integer(int, qint64 v) override { value = QVariant(v); }
    void money(int, qint64 units) override { value = QVariant::fromValue(Money::fromRaw(units)); }
    void real(int, double v) override { value = v; }
    void text(int, const char* utf8, qsizetype size) override { value = QString::fromUtf8(utf8, size); }
    void bytes(int, const char* data, qsizetype size) override { value = QByteArray(data, size); }
    void date(int, qint64 julianDay) override { value = QDate::fromJulianDay(julianDay); }
    void time(int, qint32 ticks) override { value = QVariant::fromValue(TimeOfDay::fromTicks(ticks)); }
    void timestamp(int, qint64 julianDay, qint32 ticks) override
    {
        value = QVariant::fromValue(Timestamp(QDate::fromJulianDay(julianDay), TimeOfDay::fromTicks(ticks)));
    }
    void boolean(int, bool v) override { value = v; }
};

qint64 julianDayOf(ISC_DATE date)
{
    return IscDateJulianDay + date;
}

QDate dateValue(const FbField& field, const QVariant& value)
{
    // Stays null for a type not listed and for text that is not an ISO date, so the one range
    // check below rejects those along with years outside 1 to 9999. A time of day in the value is
    // dropped.
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else if (value.metaType() == QMetaType::fromType<Timestamp>())
        date = value.value<Timestamp>().date();
    else if (value.typeId() == QMetaType::QString)
        date = QDate::fromString(value.toString(), Qt::ISODate);
    if (!inDateRange(date))
        throw cannotWrite(field, value);
    return date;
}

ISC_TIME iscTime(const FbField& field, const QVariant& value)
{
    TimeOfDay time;
    if (value.metaType() == QMetaType::fromType<TimeOfDay>())
        time = value.value<TimeOfDay>();
    else if (value.metaType() == QMetaType::fromType<Timestamp>())
        time = value.value<Timestamp>().time();
    else if (value.typeId() == QMetaType::QTime)
        time = TimeOfDay::fromTime(value.toTime());
    else if (value.typeId() == QMetaType::QDateTime)
        time = TimeOfDay::fromTime(value.toDateTime().time());
    else if (value.typeId() == QMetaType::QString)
        time = TimeOfDay::fromString(value.toString());
    if (!time.isValid())
        throw cannotWrite(field, value);
    return ISC_TIME(time.ticks());
}

ISC_DATE iscDate(const FbField& field, const QVariant& value)
{
    // Days on either side of the engine's day zero: 18 November 1858 gives 1, and earlier dates
    // give negative numbers.
    return ISC_DATE(dateValue(field, value).toJulianDay() - IscDateJulianDay);
}

// The wall-clock date and time as they read, whatever the time zone.
ISC_TIMESTAMP iscTimestamp(const FbField& field, const QVariant& value)
{
    Timestamp timestamp;
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        timestamp = value.value<Timestamp>();
    else if (value.typeId() == QMetaType::QDateTime)
        timestamp = Timestamp::fromDateTime(value.toDateTime());
    else if (value.typeId() == QMetaType::QDate)
        timestamp = Timestamp(value.toDate(), TimeOfDay(0, 0));
    else if (value.typeId() == QMetaType::QString)
        timestamp = Timestamp::fromString(value.toString());
    if (!timestamp.isValid() || !inDateRange(timestamp.date()))
        throw cannotWrite(field, value);
    return ISC_TIMESTAMP{ISC_DATE(timestamp.date().toJulianDay() - IscDateJulianDay), ISC_TIME(timestamp.time().ticks())};
}

double doubleValue(const FbField& field, const QVariant& value)
{
    // Money and bool are handled by hand; other types rely on QVariant's own conversion, whose ok
    // flag tells text that is no number from a real zero.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        throw cannotWrite(field, value);
    return d;
}

bool boolValue(const FbField& field, const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    qint64 n = 0;
    // Text is refused before toScaled() could parse its digits. Numbers count as true when not
    // zero, so the integer 5 is true.
    if (value.typeId() == QMetaType::QString || !toScaled(value, 0, n))
        throw cannotWrite(field, value);
    return n != 0;
}

// Serves text and blob parameters alike. Byte arrays pass unchanged; other values are written as
// their text in UTF-8, so the integer 42 becomes the two bytes "42".
QByteArray bytesValue(const FbField& field, const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString().toUtf8();
    if (!value.canConvert<QString>())
        throw cannotWrite(field, value);
    return value.toString().toUtf8();
}

// Text of ASCII characters only, written straight from the string (its
// UTF-8 is the same bytes); false, with nothing promised of the message,
// for any other value or one that does not fit.
bool writeAsciiText(const FbField& field, unsigned char* p, const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString& text = *static_cast<const QString*>(value.constData());
    const unsigned size = unsigned(text.size());
    // Counts UTF-16 units, while the field's length is in bytes. UTF-8 never takes fewer bytes
    // than units, so what fails here cannot fit by the slower path either, and writeText() reports
    // it.
    if (size > field.length)
        return false;
    const char16_t* from = reinterpret_cast<const char16_t*>(text.constData());
    unsigned char* to = field.type == SQL_VARYING ? p + 2 : p;
    for (unsigned i = 0; i < size; ++i) {
        // Characters before this one are already in the message. That does no harm, since
        // writeText() then writes the field anew from its start or throws.
        if (from[i] >= 0x80)
            return false;
        to[i] = static_cast<unsigned char>(from[i]);
    }
    // A VARCHAR carries its length in the two bytes before the text, and what follows the text is
    // ignored. A CHAR has no length, so the rest is filled with blanks: "ab" in 5 bytes is
    // followed by three.
    if (field.type == SQL_VARYING)
        store<ISC_USHORT>(p, ISC_USHORT(size));
    else
        std::memset(p + size, ' ', field.length - size);
    return true;
}

void writeText(const FbField& field, unsigned char* p, const QVariant& value)
{
    if (writeAsciiText(field, p, value))
        return;
    const QByteArray bytes = bytesValue(field, value);
    // The limit is in bytes, not characters: "é" counts as two in UTF-8. Checked before the copies
    // below, which would otherwise run into the next field.
    if (unsigned(bytes.size()) > field.length)
        throw DbError(QStringLiteral("String right truncation: the value of parameter %1 takes %2 bytes, at most %3 fit")
                          .arg(field.name).arg(bytes.size()).arg(field.length));
    if (field.type == SQL_VARYING) {
        store<ISC_USHORT>(p, ISC_USHORT(bytes.size()));
        std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
    } else {
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        std::memset(p + bytes.size(), ' ', field.length - unsigned(bytes.size()));
    }
}

// Collects the whole blob in memory, joining its segments without a trace of where they ended. The
// transaction of the context must still be open.
QByteArray readBlob(const FbBlobContext& context, const unsigned char* idInMessage)
{
    FbStatus& status = *context.status;
    ISC_QUAD id = load<ISC_QUAD>(idInMessage);
    IBlob* blob = context.attachment->openBlob(status.get(), context.transaction, &id, 0, nullptr);
    status.check();
    QByteArray data;
    char chunk[BlobChunk];
    for (;;) {
        unsigned length = 0;
        const int result = blob->getSegment(status.get(), sizeof chunk, chunk, &length);
        if (result == IStatus::RESULT_NO_DATA)
            break;
        // RESULT_SEGMENT is no failure: the buffer filled up before the segment ended, and the
        // next call brings the remainder.
        if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT) {
            const DbError error = status.error();
            blob->release();
            throw error;
        }
        data.append(chunk, length);
    }
    blob->close(status.get());
    // A successful close gives up the blob interface, so release() is called just when closing
    // failed; doing both would release it twice.
    if (status.failed()) {
        blob->release();
        status.check();
    }
    return data;
}

void writeBlob(const FbBlobContext& context, unsigned char* idInMessage, const QByteArray& data)
{
    FbStatus& status = *context.status;
    ISC_QUAD id{};
    IBlob* blob = context.attachment->createBlob(status.get(), context.transaction, &id, 0, nullptr);
    status.check();
    // Cuts the data into segments: 70000 bytes go as 32768, 32768 and 4464. Empty data puts none
    // and leaves an empty blob, which is not the same as null. The loop stops at the first
    // failure.
    for (qsizetype at = 0; at < data.size() && !status.failed(); at += BlobChunk)
        blob->putSegment(status.get(), unsigned(std::min<qsizetype>(BlobChunk, data.size() - at)), data.constData() + at);
    if (!status.failed())
        blob->close(status.get());
    if (status.failed()) {
        const DbError error = status.error();
        blob->release();
        throw error;
    }
    // The id reaches the message only once the blob is closed without error, so the statement
    // cannot refer to a half-written one.
    store(idInMessage, id);
}
}

std::vector<FbField> fieldsOf(IMessageMetadata* metadata, FbStatus& status)
{
    CheckStatusWrapper* s = status.get();
    const unsigned count = metadata->getCount(s);
    std::vector<FbField> fields(count);
    for (unsigned i = 0; i < count && !status.failed(); ++i) {
        FbField& f = fields[i];
        f.name = QString::fromUtf8(metadata->getAlias(s, i));
        f.table = QString::fromUtf8(metadata->getRelation(s, i));
        f.field = QString::fromUtf8(metadata->getField(s, i));
        // The lowest bit of an SQL type flags nullability. Masked off, the type can be compared
        // with the SQL_ constants; isNullable() supplies the flag separately.
        f.type = metadata->getType(s, i) & ~1u;
        f.subType = metadata->getSubType(s, i);
        f.length = metadata->getLength(s, i);
        f.scale = metadata->getScale(s, i);
        // Keeps the character set number in the low byte and drops the collation above it, so the
        // CharSet constants match under any collation.
        f.charSet = metadata->getCharSet(s, i) & 0xFF;
        f.nullable = metadata->isNullable(s, i);
        // Offsets hold for this metadata's layout alone; a message laid out by other metadata
        // needs its own fieldsOf().
        f.offset = metadata->getOffset(s, i);
        f.nullOffset = metadata->getNullOffset(s, i);
    }
    status.check();
    return fields;
}

// Replaces the CHAR fields of a message by VARCHAR ones, which carry their own length. The caller
// goes on with the returned pointer alone: it is either the metadata passed in or a new one, for
// which the old has been released. Offsets read earlier do not apply to the new layout. When this
// throws, the caller still owns what it passed.
IMessageMetadata* withVaryingText(IMessageMetadata* metadata, FbStatus& status)
{
    const std::vector<FbField> fields = fieldsOf(metadata, status);
    if (std::none_of(fields.begin(), fields.end(), [](const FbField& f) { return f.type == SQL_TEXT; }))
        return metadata;
    IMetadataBuilder* builder = metadata->getBuilder(status.get());
    status.check();
    CheckStatusWrapper* s = status.get();
    for (unsigned i = 0; i < fields.size() && !status.failed(); ++i) {
        if (fields[i].type == SQL_TEXT)
            builder->setType(s, i, SQL_VARYING);
    }
    IMessageMetadata* varying = status.failed() ? nullptr : builder->getMetadata(s);
    // Released before the check, so that a failure does not leak the builder.
    builder->release();
    status.check();
    metadata->release();
    return varying;
}

DbColumn columnOf(const FbField& f)
{
    DbColumn c;
    c.name = f.name;
    c.table = f.table;
    c.field = f.table.isEmpty() ? QString() : f.field;   // an expression has no source column
    c.nullable = f.nullable;
    c.scale = -f.scale;
    // The engine stores NUMERIC and DECIMAL as integers; a negative scale or the subtype 1 or 2
    // tells them apart. NUMERIC(9,0) therefore counts as Numeric through its subtype, although
    // integerValue() reads it as a plain integer.
    const bool numeric = isIntegerType(f.type) && (f.scale < 0 || f.subType == 1 || f.subType == 2);
    switch (f.type) {
    // For numerics, size is the count of digits the storage is sure to hold: 4 in 16 bits, 9 in 32
    // and 18 in 64. A 32-bit field of scale -2 becomes Numeric, size 9, scale 2.
    case SQL_SHORT: c.type = numeric ? DbFieldType::Numeric : DbFieldType::SmallInt; c.size = numeric ? 4 : 0; break;
    case SQL_LONG: c.type = numeric ? DbFieldType::Numeric : DbFieldType::Integer; c.size = numeric ? 9 : 0; break;
    case SQL_INT64: c.type = numeric ? DbFieldType::Numeric : DbFieldType::BigInt; c.size = numeric ? 18 : 0; break;
    case SQL_FLOAT: c.type = DbFieldType::Float; break;
    case SQL_DOUBLE: case SQL_D_FLOAT: c.type = DbFieldType::Double; break;
    // Lengths arrive in bytes and sizes are given in characters: 80 bytes of UTF-8 make a size of
    // 20.
    case SQL_TEXT: c.type = DbFieldType::Char; c.size = int(f.length / bytesPerChar(f.charSet)); break;
    case SQL_VARYING: c.type = DbFieldType::VarChar; c.size = int(f.length / bytesPerChar(f.charSet)); break;
    case SQL_TYPE_DATE: c.type = DbFieldType::Date; break;
    case SQL_TYPE_TIME: c.type = DbFieldType::Time; break;
    case SQL_TIMESTAMP: c.type = DbFieldType::Timestamp; break;
    case SQL_BLOB: c.type = f.subType == TextBlobSubType ? DbFieldType::TextBlob : DbFieldType::Blob; break;
    case SQL_BOOLEAN: c.type = DbFieldType::Boolean; break;
    // An unknown type can still be described here; it is reading its value that raises an error.
    default: c.type = DbFieldType::Other; break;
    }
    return c;
}

void readField(const FbField& f, const unsigned char* message, const FbBlobContext& blobs, int column,
               DbValueSink& sink)
{
    // The indicator decides alone; the data bytes of a null field are not looked at.
    if (load<short>(message + f.nullOffset) != 0)
        return sink.null(column);
    const unsigned char* p = message + f.offset;
    switch (f.type) {
    case SQL_SHORT: return integerValue(load<ISC_SHORT>(p), f, column, sink);
    case SQL_LONG: return integerValue(load<ISC_LONG>(p), f, column, sink);
    case SQL_INT64: return integerValue(load<ISC_INT64>(p), f, column, sink);
    case SQL_FLOAT: return sink.real(column, double(load<float>(p)));
    case SQL_DOUBLE: case SQL_D_FLOAT: return sink.real(column, load<double>(p));
    case SQL_TEXT: return textValue(p, f.length, f, true, column, sink);
    // The first two bytes hold the actual length, and the text starts after them.
    case SQL_VARYING: return textValue(p + 2, load<ISC_USHORT>(p), f, false, column, sink);
    case SQL_TYPE_DATE: return sink.date(column, julianDayOf(load<ISC_DATE>(p)));
    // ISC_TIME counts ten-thousandths of a second, as TimeOfDay does.
    case SQL_TYPE_TIME: return sink.time(column, qint32(load<ISC_TIME>(p)));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(p);
        return sink.timestamp(column, julianDayOf(ts.timestamp_date), qint32(ts.timestamp_time));
    }
    case SQL_BOOLEAN: return sink.boolean(column, *p != 0);
    case SQL_BLOB: {
        // Lives until the sink call returns, so the sink must not keep the pointer.
        const QByteArray data = readBlob(blobs, p);
        if (f.subType == TextBlobSubType)
            return sink.text(column, data.constData(), data.size());
        return sink.bytes(column, data.constData(), data.size());
    }
    default:
        throw DbError(QStringLiteral("Column %1 has a type that cannot be read").arg(f.name));
    }
}

QVariant readField(const FbField& f, const unsigned char* message, const FbBlobContext& blobs)
{
    VariantSink sink;
    readField(f, message, blobs, 0, sink);
    // Moved explicitly, because returning a member of a local object would otherwise copy it.
    return std::move(sink.value);
}

void writeField(const FbField& f, unsigned char* message, const QVariant& value, const FbBlobContext& blobs)
{
    const bool null = value.isNull();
    // The indicator is written for every value, not just for nulls: a reused message could still
    // hold -1 from the row before.
    store<short>(message + f.nullOffset, null ? -1 : 0);
    if (null)
        return;
    unsigned char* p = message + f.offset;
    switch (f.type) {
    case SQL_SHORT: store(p, ISC_SHORT(scaledInteger(f, value, INT16_MIN, INT16_MAX))); break;
    case SQL_LONG: store(p, ISC_LONG(scaledInteger(f, value, INT32_MIN, INT32_MAX))); break;
    case SQL_INT64: store(p, ISC_INT64(scaledInteger(f, value, INT64_MIN, INT64_MAX))); break;
    case SQL_FLOAT: store(p, float(doubleValue(f, value))); break;
    case SQL_DOUBLE: case SQL_D_FLOAT: store(p, doubleValue(f, value)); break;
    case SQL_TEXT: case SQL_VARYING: writeText(f, p, value); break;
    case SQL_TYPE_DATE: store(p, iscDate(f, value)); break;
    case SQL_TYPE_TIME: store(p, iscTime(f, value)); break;
    case SQL_TIMESTAMP: store(p, iscTimestamp(f, value)); break;
    case SQL_BOOLEAN: *p = boolValue(f, value) ? 1 : 0; break;
    case SQL_BLOB: writeBlob(blobs, p, bytesValue(f, value)); break;
    // A parameter used just to ask whether it is null has no data; its indicator, set above, says
    // it all.
    case SQL_NULL: break;
    default: throw cannotWrite(f, value);
    }
}
