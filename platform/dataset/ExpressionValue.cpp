/*
 * Turns field variants and literal texts into the tagged values that expressions compute with,
 * combines and compares them, and turns results back into variants. A value enters through
 * fromVariant or a parse function, passes through arithmetic, negated, compareValues or truth, and
 * leaves through toVariant. The kind decides which member holds the payload, so code looks at it
 * before reading i, d or s. Two sorts of emptiness are kept apart: a null Value is an ordinary
 * result that flows on through later arithmetic, while an empty optional says that a text did not
 * read or that a question has no answer.
 */
#include "platform/dataset/ExpressionValue.h"

#include "platform/core/DateText.h"
#include "platform/core/Money.h"
#include "platform/core/WallClock.h"
#include "platform/dataset/DataSetTypes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>
#include <cmath>

namespace ExpressionImpl {

namespace {

constexpr qint64 TicksPerDay = TimeOfDay::TicksPerDay;

// The id of a custom type is known only at run time, so it cannot be a case label. It is looked up
// once and kept, since fromVariant asks for it for values that match none of its built-in cases.
int moneyTypeId()
{
    static const int id = QMetaType::fromType<Money>().id();
    return id;
}

Value dateTimeValue(const Timestamp& t)
{
    return t.isValid() ? makeValue(Kind::DateTime, t.ticks()) : Value();
}

// Reads the variant's content in place, without conversion or check. T must be exactly the type
// the variant holds, so callers test the type first; the reference is good only while the variant
// lives unchanged.
template<typename T>
const T& stored(const QVariant& v)
{
    return *static_cast<const T*>(v.constData());
}

// Meant for the number family. Money is cast before the division, so the fraction survives: a raw
// 12500 gives 1.25. Booleans take the default branch and give 0 or 1.
double asDouble(const Value& v)
{
    switch (v.kind) {
    case Kind::Double: return v.d;
    case Kind::Money: return double(v.i) / Money::Scale;
    default: return double(v.i);
    }
}

// Takes Int or Money only: a Double keeps its number in d, which is not read here. arithmetic
// therefore deals with doubles before it calls this.
Money asMoney(const Value& v)
{
    return v.kind == Kind::Money ? Money::fromRaw(v.i) : Money::fromInt(v.i);
}

// Any operator other than + - * is taken as division. A zero divisor gives null, and a result too
// large for a double becomes null in makeDouble.
Value doubleArithmetic(char op, double x, double y)
{
    switch (op) {
    case '+': return makeDouble(x + y);
    case '-': return makeDouble(x - y);
    case '*': return makeDouble(x * y);
    default: return y == 0 ? Value() : makeDouble(x / y);
    }
}

}

// Turning NaN and infinity into null here keeps them out of comparisons, where NaN has no order.
Value makeDouble(double d)
{
    if (!std::isfinite(d))
        return {};
    Value v;
    v.kind = Kind::Double;
    v.d = d;
    return v;
}

Value makeString(const QString& s)
{
    Value v;
    v.kind = Kind::String;
    v.s = s;
    return v;
}

// A null variant gives a null Value; a variant that holds an invalid date or time is not itself
// null, so those cases test validity separately. The commonest types are read in place, the other
// integers through Qt's conversion.
Value fromVariant(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
        return makeValue(Kind::Int, stored<int>(v));
    case QMetaType::LongLong:
        return makeValue(Kind::Int, stored<qlonglong>(v));
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::ULongLong:
        return makeValue(Kind::Int, v.toLongLong());
    case QMetaType::Double:
        return makeDouble(stored<double>(v));
    case QMetaType::Float:
        return makeDouble(stored<float>(v));
    case QMetaType::Bool:
        return makeValue(Kind::Bool, stored<bool>(v) ? 1 : 0);
    case QMetaType::QString:
        return makeString(stored<QString>(v));
    case QMetaType::QDate: {
        const QDate& date = stored<QDate>(v);
        // Scaling days to ticks puts dates on the scale of date-times. 2000-01-01 is Julian day
        // 2451545, so with 864000000 ticks a day it becomes 2118134880000000, the same as midnight
        // of that day as a date-time.
        return date.isValid() ? makeValue(Kind::Date, date.toJulianDay() * TicksPerDay) : Value();
    }
    case QMetaType::QTime: {
        const TimeOfDay time = TimeOfDay::fromTime(stored<QTime>(v));
        return time.isValid() ? makeValue(Kind::Time, time.ticks()) : Value();
    }
    case QMetaType::QDateTime:
        return dateTimeValue(Timestamp::fromDateTime(stored<QDateTime>(v)));
    default:
        if (v.typeId() == moneyTypeId())
            return makeValue(Kind::Money, stored<Money>(v).raw());
        if (v.metaType() == QMetaType::fromType<Timestamp>())
            return dateTimeValue(stored<Timestamp>(v));
        if (v.metaType() == QMetaType::fromType<TimeOfDay>()) {
            const TimeOfDay time = stored<TimeOfDay>(v);
            return time.isValid() ? makeValue(Kind::Time, time.ticks()) : Value();
        }
        // Other is not null, yet it belongs to no family: comparing it gives empty and computing
        // with it gives null.
        return makeValue(Kind::Other, 0);
    }
}

// The type may differ from the one that came in: an int returns as qint64, a QTime as TimeOfDay
// and a QDateTime as Timestamp. Null, Other and Unknown give an invalid variant.
QVariant toVariant(const Value& v)
{
    switch (v.kind) {
    case Kind::Bool: return QVariant(v.i != 0);
    case Kind::Int: return QVariant(qint64(v.i));
    case Kind::Money: return QVariant::fromValue(Money::fromRaw(v.i));
    case Kind::Double: return QVariant(v.d);
    case Kind::String: return QVariant(v.s);
    case Kind::Date: return QVariant(QDate::fromJulianDay(v.i / TicksPerDay));
    case Kind::Time: return QVariant::fromValue(TimeOfDay::fromTicks(v.i));
    case Kind::DateTime: return QVariant::fromValue(Timestamp::fromTicks(v.i));
    default: return {};
    }
}

// The parse-time counterpart of fromVariant: a type must get the same kind in both, or a term
// would promise one kind and its rows give another. A type added to one belongs in the other too.
Kind kindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::ULongLong:
        return Kind::Int;
    case QMetaType::Double: case QMetaType::Float: return Kind::Double;
    case QMetaType::Bool: return Kind::Bool;
    case QMetaType::QString: return Kind::String;
    case QMetaType::QDate: return Kind::Date;
    case QMetaType::QTime: return Kind::Time;
    case QMetaType::QDateTime: return Kind::DateTime;
    case QMetaType::QByteArray: return Kind::Other;
    default:
        if (type == QMetaType::fromType<Money>())
            return Kind::Money;
        if (type == QMetaType::fromType<Timestamp>())
            return Kind::DateTime;
        if (type == QMetaType::fromType<TimeOfDay>())
            return Kind::Time;
        return Kind::Unknown;
    }
}

// Bool sits with the numbers here, so True compares equal to 1, but isNumber leaves it out, so
// arithmetic on it gives null.
Family familyOf(Kind k)
{
    switch (k) {
    case Kind::Bool: case Kind::Int: case Kind::Money: case Kind::Double: return Family::Number;
    case Kind::String: return Family::Text;
    case Kind::Date: case Kind::DateTime: return Family::Date;
    case Kind::Time: return Family::Time;
    default: return Family::None;
    }
}

std::optional<int> compareValues(const Value& a, const Value& b, bool caseInsensitive)
{
    const Family family = familyOf(a.kind);
    if (family == Family::None || family != familyOf(b.kind))
        return std::nullopt;
    switch (family) {
    case Family::Number:
        if (a.kind == Kind::Double || b.kind == Kind::Double)
            return threeWay(asDouble(a), asDouble(b));
        if (a.kind == Kind::Money || b.kind == Kind::Money) {
            // The integer is raised to the scale of money, in 128 bits because the product may not
            // fit in 64. Integer 3 against money 3.00 compares 30000 with 30000 and gives 0.
            const auto scaled = [](const Value& v) { return v.kind == Kind::Money ? __int128(v.i) : __int128(v.i) * Money::Scale; };
            return threeWay(scaled(a), scaled(b));
        }
        return threeWay(a.i, b.i);
    case Family::Text:
        // QString::compare promises only a sign, so threeWay brings it down to -1, 0 or 1.
        return threeWay(QString::compare(a.s, b.s, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive), 0);
    default:
        return threeWay(a.i, b.i);
    }
}

// The widest kind wins, and the order of the tests decides it: double, then money, then integer.
// Integer 2 plus money 1.50 is computed as money and gives 3.50.
Value arithmetic(char op, const Value& a, const Value& b)
{
    if (!isNumber(a.kind) || !isNumber(b.kind))
        return {};
    if (a.kind == Kind::Double || b.kind == Kind::Double)
        return doubleArithmetic(op, asDouble(a), asDouble(b));
    if (a.kind == Kind::Money || b.kind == Kind::Money) {
        const Money x = asMoney(a);
        const Money y = asMoney(b);
        switch (op) {
        case '+': return makeValue(Kind::Money, (x + y).raw());
        case '-': return makeValue(Kind::Money, (x - y).raw());
        case '*': return makeValue(Kind::Money, x.multipliedBy(y).raw());
        default: return y.isZero() ? Value() : makeValue(Kind::Money, x.dividedBy(y).raw());
        }
    }
    // The builtins report overflow instead of wrapping. The operation is then repeated in doubles,
    // so 9223372036854775807 + 1 gives about 9.22e18 as a Double. Division goes straight to
    // doubles: 7 / 2 is 3.5.
    qint64 r = 0;
    bool overflow = false;
    switch (op) {
    case '+': overflow = __builtin_add_overflow(a.i, b.i, &r); break;
    case '-': overflow = __builtin_sub_overflow(a.i, b.i, &r); break;
    case '*': overflow = __builtin_mul_overflow(a.i, b.i, &r); break;
    default: return doubleArithmetic(op, double(a.i), double(b.i));
    }
    return overflow ? doubleArithmetic(op, double(a.i), double(b.i)) : makeValue(Kind::Int, r);
}

Value negated(const Value& v)
{
    switch (v.kind) {
    case Kind::Int: case Kind::Money: return makeValue(v.kind, -v.i);
    case Kind::Double: return makeDouble(-v.d);
    default: return {};
    }
}

// A number is not a condition, not even 1; only a Bool gives an answer.
std::optional<bool> truth(const Value& v)
{
    if (v.kind != Kind::Bool)
        return std::nullopt;
    return v.i != 0;
}

// Tries the exact kinds first and falls back to double. "12" gives an Int, "12.5" Money, and
// "12.34567" a Double for its fifth decimal. "1e3" has no point but fails as an integer, so it
// ends as the Double 1000, as does a whole number too long for 64 bits.
std::optional<Value> parseNumber(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(u'.');
    bool ok = false;
    if (point < 0) {
        const qint64 i = t.toLongLong(&ok);
        if (ok)
            return makeValue(Kind::Int, i);
    } else if (t.size() - point - 1 <= Money::Decimals) {
        Money m;
        if (Money::tryParse(t, m))
            return makeValue(Kind::Money, m.raw());
    }
    const double d = t.toDouble(&ok);   // locale-independent
    if (ok && std::isfinite(d))
        return makeDouble(d);
    return std::nullopt;
}

std::optional<Value> parseDate(const QString& text)
{
    const DateText::Result read = DateText::read(text);
    if (read.reading == DateText::Reading::Date)
        return makeValue(Kind::Date, read.value.date().toJulianDay() * TicksPerDay);
    if (read.reading == DateText::Reading::DateAndTime)
        return dateTimeValue(read.value);
    return std::nullopt;
}

std::optional<Value> parseTime(const QString& text)
{
    const TimeOfDay time = DateText::readTime(text);
    if (!time.isValid())
        return std::nullopt;
    return makeValue(Kind::Time, time.ticks());
}

// The words match in any letter case, the digits only as a single 1 or 0 after trimming; "01" does
// not read.
std::optional<Value> parseBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1")
        return boolValue(true);
    if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0")
        return boolValue(false);
    return std::nullopt;
}

}
