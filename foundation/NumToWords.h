#pragma once

class Money;
class QString;

// An amount in English words for printed documents, capitalised words
// separated by single blanks ("Two Thousand, Five Hundred and Twenty").
// The sign is never written. With a currency, CurrencyNames is the unit name
// and, after a ";", the fraction name; the unit name follows the whole part
// and the truncated hundredths, when not zero, follow as " and " + words +
// " " + fraction name. Without one, the decimals follow " point " digit by
// digit, each word followed by a blank.
QString NumberToEnglishWords(bool WithCurrency, const QString& CurrencyNames, Money Value);
