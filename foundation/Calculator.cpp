/*
 * Computes on operands typed as text in the locale's form. CalculatorAnswer parses both into
 * Money, works on their raw ten-thousandths in 128 bits, and passes the result through the range
 * check before formatting it. CalcOperandKey filters single keys, but the parser checks the whole
 * text again and does not rely on it.
 */
#include "foundation/Calculator.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"

#include <QLocale>

namespace {
AppError notANumber(const QString& text)
{
    return AppError(u'\'' + text + QStringLiteral("' ")
                    + TranslateMessageText(QStringLiteral("is not a valid number")));
}

// Parser, formatter and key filter share this choice, so they agree even when a separator of
// several characters falls back to ".".
QChar decimalPointOf(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return point.size() == 1 ? point[0] : u'.';
}
}

Money CalcAmountFromUnits(__int128 units)
{
    // Checked before the cast, which would otherwise drop the high bits. INT64_MIN is refused too,
    // keeping the range symmetric.
    if (units > INT64_MAX || units < -INT64_MAX)
        throw AppError(TranslateMessageText(QStringLiteral("Amount is out of range")));
    return Money::fromRaw(std::int64_t(units));
}

Money ParseCalcAmount(const QString& text, const QLocale& locale)
{
    const QChar point = decimalPointOf(locale);
    const QString minus = locale.negativeSign();
    // Rebuilt in ASCII for tryParse: with a "," separator "1,5" becomes "1.5", while a typed "."
    // is refused.
    QString invariant;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit())
            invariant.append(QChar(u'0' + c.digitValue()));
        else if (c == point && !invariant.contains(u'.'))
            invariant.append(u'.');
        else if (i == 0 && (c == u'-' || QString(c) == minus))
            invariant.append(u'-');
        else
            throw notANumber(text);
    }
    Money value;
    if (!Money::tryParse(invariant, value))
        throw notANumber(text);
    return value;
}

QString FormatCalcAmount(Money value, const QLocale& locale)
{
    QString text = value.toString(Money::Decimals);
    // The point stops this loop, so zeros of the integer part survive: "100.0000" becomes "100."
    // and then "100".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', decimalPointOf(locale));
}

QString CalculatorAnswer(CalcOperation operation, const QString& first, const QString& second,
                         const QLocale& locale)
{
    const Money b = ParseCalcAmount(second, locale);
    if (operation == CalcOperation::Divide && b.isZero())
        throw AppError(TranslateMessageText(QStringLiteral("Can not divide by zero")));
    const Money a = ParseCalcAmount(first, locale);
    const __int128 x = a.raw();
    const __int128 y = b.raw();
    Money result;
    switch (operation) {
    case CalcOperation::Add:
        result = CalcAmountFromUnits(x + y);
        break;
    case CalcOperation::Subtract:
        result = CalcAmountFromUnits(x - y);
        break;
    case CalcOperation::Multiply:
        // The product carries the scale twice, so one is divided out: 1.5 * 2.25 is 15000 * 22500
        // / 10000 = 33750, or 3.375.
        result = CalcAmountFromUnits(Money::divideRounded(x * y, Money::Scale, Rounding::HalfEven));
        break;
    case CalcOperation::Divide:
        // Scaling up before dividing keeps the four decimals: 10 / 3 is 100000 * 10000 / 30000,
        // rounded to 33333, or 3.3333.
        result = CalcAmountFromUnits(Money::divideRounded(x * Money::Scale, y, Rounding::HalfEven));
        break;
    }
    return FormatCalcAmount(result, locale);
}

QString CalcOperandKey(QChar typed, const QString& rest, int caret, const QLocale& locale)
{
    const QChar decimalPoint = decimalPointOf(locale);
    if (typed >= u'0' && typed <= u'9')
        return QString(typed);
    if (typed == u'-')
        return caret == 0 && !rest.contains(u'-') ? QString(typed) : QString();
    if (typed == u'.' || typed == decimalPoint)
        return rest.contains(decimalPoint) ? QString() : QString(decimalPoint);
    return {};
}
