#pragma once

// The values the expression evaluator (Expression.h) computes with.
// Internal to platform/dataset.

#include <QString>
#include <optional>

class QMetaType;
class QVariant;

namespace ExpressionImpl {

// What a value is at run time, and what a term is known to give at parse
// time (Unknown when only the row will tell). Other stands for values the
// expressions do not compute with, such as binary data.
enum class Kind : quint8 { Null, Bool, Int, Money, Double, String, Date, Time, DateTime, Other, Unknown };

// One value during evaluation. Dates and date-times are held as
// ten-thousandths of a second from the start of Julian day 0, so that they
// compare with each other directly; times as ten-thousandths of the day.
struct Value {
    Kind kind = Kind::Null;
    qint64 i = 0;       // Bool (0 or 1), Int, Money (ten-thousandths), Date, Time, DateTime
    double d = 0;       // Double
    QString s;          // String

    bool isNull() const { return kind == Kind::Null; }
};

inline Value makeValue(Kind kind, qint64 i)
{
    Value v;
    v.kind = kind;
    v.i = i;
    return v;
}
inline Value boolValue(bool b) { return makeValue(Kind::Bool, b ? 1 : 0); }
// A double; null when it is not finite.
Value makeDouble(double d);
Value makeString(const QString& s);

Value fromVariant(const QVariant& v);
QVariant toVariant(const Value& v);
// The kind of a field's values; Unknown for a type the evaluator does not know.
Kind kindOf(QMetaType type);

inline bool isNumber(Kind k) { return k == Kind::Int || k == Kind::Money || k == Kind::Double; }

// Values of one family compare with each other; Booleans count as 0 and 1.
enum class Family { None, Number, Text, Date, Time };
Family familyOf(Kind k);

// -1, 0 or 1; empty when either value is null or the two do not compare.
// Numbers compare exactly across integers and money; a double side makes it
// a comparison of doubles, so that a float field equals the literal 0.09.
// Text compares case-sensitively unless asked otherwise.
std::optional<int> compareValues(const Value& a, const Value& b, bool caseInsensitive = false);

// + - * / on numbers: a double operand gives a double; otherwise money
// gives money (products and quotients rounded half to even to four
// decimals); integers stay integers except for the quotient, a double. A
// null or non-numeric operand, or a division by zero, gives null.
Value arithmetic(char op, const Value& a, const Value& b);
Value negated(const Value& v);
// True, false, or empty for null (and for a value that is not a condition).
std::optional<bool> truth(const Value& v);

// Literals. A number is an integer, or a decimal: money with up to four
// decimals, else a double. Dates and times follow the program's date-text
// grammar (DateText.h): ISO or the short date format, optionally with a
// time of day.
// A Boolean is True, False, 1 or 0. Empty when the text does not read.
std::optional<Value> parseNumber(const QString& text);
std::optional<Value> parseDate(const QString& text);
std::optional<Value> parseTime(const QString& text);
std::optional<Value> parseBool(const QString& text);

}
