/*
 * Builds account numbers from a category, branch and component values, and reads them back into
 * parts that can be rewritten. Building and parsing walk the same signature positions through
 * codeAt, so a number must be parsed with the signature it was built with. Parse keeps separators
 * and digits as text, which lets Join and WithCurrencySuffix rewrite a number without the
 * company's separators.
 */
#include "ledger/AccountNumber.h"

#include <algorithm>

namespace AccountNumber {

namespace {
constexpr int Positions = 5;

// Positions count from 1. A short signature, or a character outside 1 to 5, reads as no component,
// so the result can index the six-element arrays directly.
int codeAt(const QString& signature, int position)
{
    if (position > signature.size())
        return 0;
    const QChar c = signature.at(position - 1);
    return c >= u'1' && c <= u'5' ? c.digitValue() : 0;
}

// The value's digits, at least `width` of them with leading zeros, added
// to `text` without a string of their own.
void appendPadded(QString& text, qint64 value, int width)
{
    // The digit loop needs a non-negative value, because % would give negative remainders.
    if (value < 0) {
        text += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        return;
    }
    // A qint64 has at most 19 digits. They are collected lowest first and written in reverse: 7 at
    // width 2 gives 07, 123 stays 123.
    char digits[20];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int pad = count; pad < width; ++pad)
        text += u'0';
    while (count > 0)
        text += QLatin1Char(digits[--count]);
}

// The separator before the component at that place (from 0): the
// company's, a hyphen where it gives a digit, a blank or none.
QChar separatorAt(const QString& companySeparators, int i)
{
    const QChar c = i < companySeparators.size() ? companySeparators.at(i) : QChar(u' ');
    return c.isDigit() || c.isSpace() ? QChar(u'-') : c;
}

QString withoutTrailingSeparators(QString text)
{
    while (!text.isEmpty() && !text.back().isDigit())
        text.chop(1);
    return text;
}
}

QString Separators(const QString& companySeparators)
{
    QString separators;
    for (int i = 0; i < Positions; ++i)
        separators += separatorAt(companySeparators, i);
    return separators;
}

QString Build(int category, int branch, const QString& signature, const QString& separators,
              const ComponentValues& components)
{
    QString number;
    number.reserve(4 + 3 + 3 * Positions);
    appendPadded(number, category, 4);
    number += u'-';
    appendPadded(number, branch, 2);
    for (int position = 1; position <= Positions; ++position) {
        const int code = codeAt(signature, position);
        if (code == 0)
            continue;
        number += separatorAt(separators, position - 1);
        // A null value leaves its separator standing, so later components keep their place:
        // structure 12000 with no department and division 12 gives 4210-01--12. Zero is not null
        // and is written as 00.
        const QVariant& value = components[size_t(code)];
        if (!value.isNull())
            appendPadded(number, value.toLongLong(), 2);
    }
    return withoutTrailingSeparators(std::move(number));
}

QString Category(int category)
{
    return QStringLiteral("%1").arg(category, 4, 10, QLatin1Char('0'));
}

Parts Parse(const QString& number, const QString& signature)
{
    Parts parts;
    qsizetype at = 0;
    const auto digitsFrom = [&number, &at] {
        const qsizetype start = at;
        while (at < number.size() && number.at(at).isDigit())
            ++at;
        return number.mid(start, at - start);
    };
    parts.category = digitsFrom();
    if (parts.category.isEmpty() || at >= number.size())
        return parts;
    ++at; // the hyphen after the category
    parts.branch = digitsFrom();
    parts.valid = !parts.branch.isEmpty();
    for (int position = 1; position <= Positions && at < number.size(); ++position) {
        parts.code[size_t(position)] = codeAt(signature, position);
        if (parts.code[size_t(position)] == 0)
            continue;
        parts.separator[size_t(position)] = number.at(at++);
        parts.digits[size_t(position)] = digitsFrom();
    }
    // With structure 12000, 1110-01-03-01-840 fills positions 1 and 2 with 03 and 01; the other
    // positions have no code, so -840 remains here.
    parts.suffix = number.mid(at);
    return parts;
}

QString Join(const Parts& parts, std::initializer_list<int> skipCodes)
{
    QString number = parts.category + u'-' + parts.branch;
    for (int position = 1; position <= Positions; ++position) {
        const int code = parts.code[size_t(position)];
        if (code == 0 || std::find(skipCodes.begin(), skipCodes.end(), code) != skipCodes.end())
            continue;
        number += parts.separator[size_t(position)] + parts.digits[size_t(position)];
    }
    return withoutTrailingSeparators(number + parts.suffix);
}

QString WithCurrencySuffix(const QString& number, const QString& signature, const QString& currency)
{
    Parts parts = Parse(number.trimmed(), signature);
    // The currency is added after Join, because Join would strip the bare hyphen that an empty
    // currency leaves.
    parts.suffix.clear();
    return Join(parts) + u'-' + currency;
}

}
