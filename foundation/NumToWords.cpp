/*
 * Spells a number in English by splitting off its largest named power and calling itself for the
 * count of that power and for the rest. The public function drops the sign, sends the whole part
 * through that recursion and then adds either the hundredths as a second amount or the decimals
 * digit by digit.
 */
#include "foundation/NumToWords.h"

#include "platform/core/Money.h"

#include <QString>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

const char* const Ones[20] = {"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine",
                              "Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen",
                              "Seventeen", "Eighteen", "Nineteen"};
const char* const Tens[10] = {nullptr, nullptr, "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy",
                              "Eighty", "Ninety"};

struct Power {
    std::uint64_t value;
    const char* name;
};
// Largest first.
const Power Powers[] = {{1'000'000'000'000'000, "Quadrillion"},
                        {1'000'000'000'000, "Trillion"},
                        {1'000'000'000, "Billion"},
                        {1'000'000, "Million"}};

QString Word(const char* word)
{
    return QString::fromLatin1(word);
}

QString IntegerWords(std::uint64_t n)
{
    if (n <= 19)
        return Word(Ones[n]);
    if (n <= 99)
        return Word(Tens[n / 10]) + (n % 10 ? u' ' + Word(Ones[n % 10]) : QString());
    if (n <= 999)
        return Word(Ones[n / 100]) + u" Hundred"_s + (n % 100 ? u" and "_s + IntegerWords(n % 100) : QString());
    if (n <= 999'999) {
        const std::uint64_t rest = n % 1000;
        QString words = IntegerWords(n / 1000) + u" Thousand"_s;
        // Even hundreds are joined with "and", any other rest with a comma: 2500 gives "Two
        // Thousand and Five Hundred", 2520 gives "Two Thousand, Five Hundred and Twenty".
        if (rest >= 100 && rest % 100 == 0)
            words += u" and "_s + Word(Ones[rest / 100]) + u" Hundred"_s;
        else if (rest != 0)
            words += u", "_s + IntegerWords(rest);
        return words;
    }
    const Power* power = Powers;
    while (n < power->value) // stops at the million at the latest
        ++power;
    const std::uint64_t rest = n % power->value;
    return IntegerWords(n / power->value) + u' ' + Word(power->name)
        + (rest ? u", "_s + IntegerWords(rest) : QString());
}

} // namespace

QString NumberToEnglishWords(bool WithCurrency, const QString& CurrencyNames, Money Value)
{
    const std::int64_t raw = Value.raw();
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart and
    // negating it signed would overflow.
    const std::uint64_t magnitude = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
    const std::uint64_t scale = Money::Scale;
    const int fraction = int(magnitude % scale); // ten-thousandths

    QString result = IntegerWords(magnitude / scale);
    if (WithCurrency) {
        const int separator = CurrencyNames.indexOf(u';');
        const QString unitName = separator < 0 ? CurrencyNames : CurrencyNames.left(separator);
        const QString fractionName = separator < 0 ? QString() : CurrencyNames.mid(separator + 1);
        result += u' ' + unitName;
        // Cut, not rounded: a fraction of 3499 gives 34.
        const int hundredths = fraction / 100;
        if (hundredths > 0)
            result += u" and "_s + IntegerWords(hundredths) + u' ' + fractionName;
    } else if (fraction != 0) {
        // The padding restores leading zeros that the number has lost: 500 becomes "0500", then
        // "05" without its trailing zeros, and is read "Zero Five". The chopping ends because
        // fraction is not 0.
        QString decimals = QString::number(fraction).rightJustified(Money::Decimals, u'0');
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        result += u" point "_s;
        for (QChar digit : decimals)
            result += Word(Ones[digit.unicode() - u'0']) + u' ';
    }
    return result;
}
