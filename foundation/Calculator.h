#pragma once

#include "platform/core/Money.h"

#include <QString>

class QLocale;

// The arithmetic of the calculator strip, in four-decimal money.
enum class CalcOperation { Add, Subtract, Multiply, Divide };

// Units (ten-thousandths) as an amount; beyond the money range AppError
// "Amount is out of range" (translated).
Money CalcAmountFromUnits(__int128 units);

// An amount typed in the locale's form: an optional "-" (or the locale's
// minus sign) first, digits (any script's decimal digits), and at most one
// locale decimal separator; rounded half to even to four decimals. Anything
// else raises AppError "'" + text + "' " + "is not a valid number"
// (translated); an amount beyond the money range raises "Amount is out of
// range" (translated).
Money ParseCalcAmount(const QString& text, const QLocale& locale);

// The amount as a plain number: ASCII digits, "-" for a negative amount, the
// locale's decimal separator, no group separators, no trailing zeros
// ("2.25", "-2", "3.3333").
QString FormatCalcAmount(Money value, const QLocale& locale);

// The Answer of first and second: sum, difference, product or quotient,
// rounded half to even to four decimals, as FormatCalcAmount. For Divide the
// second operand is read first, and a zero raises "Can not divide by zero"
// (translated). Failures raise AppError with a translated text.
QString CalculatorAnswer(CalcOperation operation, const QString& first, const QString& second,
                         const QLocale& locale);

// What a key typed into an operand inserts, given the operand's text without
// its selected part (rest) and the place of the caret in it: a digit 0 to 9
// itself; "-" only at the start of an operand that has none; "." or the
// locale's decimal separator itself that separator, unless the operand has one;
// anything else nothing (the key is swallowed).
QString CalcOperandKey(QChar typed, const QString& rest, int caret, const QLocale& locale);
