/*
 * Turns an amount of money into Arabic words, with number words, noun endings and adjectives
 * agreeing with the currency's gender and the chosen grammatical case. SetNumber splits the
 * decimal text into groups of three digits in NumberParts, and BuildWords turns each group into
 * words plus markers for the nouns and adjectives still to come. ResolvePlaceholders then replaces
 * the markers with inflected words, once the neighbours that decide their form are known. The
 * currency keeps a pointer to its owning amount: changing its values rebuilds the owner's words,
 * and its dual forms read the owner's case.
 */
#include "foundation/ArabicLingualAmount.h"

#include "platform/core/AppError.h"
#include "platform/core/Money.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Eight groups of three digits, matching NumberParts[1] to NumberParts[8], the highest group
// counting 10^21.
constexpr int MaxIntegerDigits = 24;
// With at most 1000 fraction units, and a full unit carried over, a fraction never exceeds 999 and
// fits the three digits of NumberParts[0].
constexpr int MaxFracsInUnit = 1000;

// The final letter by which this code tells a feminine noun from a masculine one; it also changes
// the dual and the accusative ending.
const QChar TaMarbuta = u'ة';
// Case characters of the word markers: accusative, genitive, the amount's case.
const QChar AccusativeMark = u'"';
const QChar GenitiveMark = u'#';
// Resolved late, because the case of these words is FInflectionalContext and not fixed by the
// grammar of counting.
const QChar ContextMark = u'~';

// The gender fields choose the number words; origin is the nationality adjective as it stands
// beside the unit, and FracOriginCountry derives the fraction's form from it.
struct CurrencyRow {
    TCountry country;
    const char16_t* single;
    const char16_t* plural;
    TGender gender;
    const char16_t* origin;
    const char16_t* fracSingle;
    const char16_t* fracPlural;
    TGender fracGender;
    int fracsInUnit;
};

constexpr TGender M = TGender::Masculine;
constexpr TGender F = TGender::Feminine;

// Rows are found by their country field, so their order is free. TCountry::Custom must have no
// row, since SetCountry recognises it by the failed lookup.
const CurrencyRow CurrencyRows[] = {
    {TCountry::SaudiaArabia, u"ريـال", u"ريالات", M, u"سعودي", u"هللة", u"هللات", F, 100},
    {TCountry::UAE, u"درهم", u"دراهم", M, u"إماراتي", u"فلس", u"فلوس", M, 100},
    {TCountry::Kuwait, u"دينار", u"دنانير", M, u"كويتي", u"فلس", u"فلوس", M, 1000},
    {TCountry::Qatar, u"ريـال", u"ريالات", M, u"قطري", u"درهم", u"دراهم", M, 100},
    {TCountry::Bahrain, u"دينار", u"دنانير", M, u"بحريني", u"فلس", u"فلوس", M, 1000},
    {TCountry::Egypt, u"جنيه", u"جنيهات", M, u"مصري", u"قرش", u"قروش", M, 100},
    {TCountry::Syria, u"ليرة", u"ليرات", F, u"سورية", u"قرش", u"قروش", M, 100},
    {TCountry::Lebanon, u"ليرة", u"ليرات", F, u"لبنانية", u"قرش", u"قروش", M, 100},
    {TCountry::Jordan, u"دينار", u"دنانير", M, u"أردني", u"فلس", u"فلوس", M, 1000},
    {TCountry::Iraq, u"دينار", u"دنانير", M, u"عراقي", u"فلس", u"فلوس", M, 1000},
    {TCountry::Libya, u"دينار", u"دنانير", M, u"ليبي", u"درهم", u"دراهم", M, 1000},
    {TCountry::Algeria, u"دينار", u"دنانير", M, u"جزائري", u"سنتيم", u"سنتيمات", M, 100},
    {TCountry::Morroco, u"درهم", u"دراهم", M, u"مغربي", u"سنتيم", u"سنتيمات", M, 100},
    {TCountry::Moritania, u"أوقية", u"أوقيات", M, u"موريتانية", u"سنتيم", u"سنتيمات", M, 100},
    {TCountry::Sudan, u"جنيه", u"جنيهات", M, u"سوداني", u"قرش", u"قروش", M, 100},
    {TCountry::USA, u"دولار", u"دولارات", M, u"أمريكي", u"سنت", u"سنتات", M, 100},
    {TCountry::UK, u"جنيه", u"جنيهات", M, u"استرليني", u"بنس", u"بنسات", M, 100},
    {TCountry::Europe, u"يورو", u"يوروات", M, u"أوروبي", u"سنت", u"سنتات", M, 100},
    {TCountry::Iran, u"ريـال", u"ريالات", M, u"إيراني", u"دينار", u"دنانير", M, 100},
    {TCountry::Turky, u"ليرة", u"ليرات", F, u"تركية", u"قرش", u"قروش", M, 100},
    {TCountry::Pakistan, u"ربية", u"ربيات", M, u"باكستانية", u"سنتيم", u"سنتيمات", M, 100},
    {TCountry::India, u"ربية", u"ربيات", M, u"هندية", u"سنتيم", u"سنتيمات", M, 100},
    {TCountry::Indonisia, u"ربية", u"ربيات", M, u"إندونيسية", u"سنتيم", u"سنتيمات", M, 100},
    {TCountry::Malizia, u"رنجنت", u"رنجنتات", M, u"ماليزي", u"سنتيم", u"سنتيمات", M, 100},
    {TCountry::China, u"يوان", u"يوانات", M, u"صينية", u"سنتيم", u"سنتيمات", M, 100},
    {TCountry::Japan, u"ين", u"ينات", M, u"ياباني", u"سنتيم", u"سنتيمات", M, 100},
};

// Returns a pointer into the static table, or null when the country has no row.
const CurrencyRow* FindCurrencyRow(TCountry country)
{
    for (const CurrencyRow& row : CurrencyRows) {
        if (row.country == country)
            return &row;
    }
    return nullptr;
}

// Power words of 10^3 to 10^21 (index 1 to 7) per naming system.
struct PowerWords {
    // Index 0 is null because the lowest group counts the currency itself, whose noun comes from
    // TCurrency.
    const char16_t* singular[8];
    const char16_t* plural[8];
};

// Indexed by the numeric value of TNumberNamingSystem, so the rows must stay in the order of that
// enum. For 10^9 they give بليون, مليار and مليار.
const PowerWords PowerWordTable[] = {
    // AmericanSystem
    {{nullptr, u"ألف", u"مليون", u"بليون", u"ترليون", u"كَدْريليون", u"كِنتِليون", u"سَّكْسْتِلْيُوْن"},
     {nullptr, u"آلاف", u"ملايين", u"بليونات", u"ترليونات", u"كَدْريليونات", u"كِنتِليونات", u"سَّكْسْتِلْيُوْنات"}},
    // AmericanSystemWithMilliard
    {{nullptr, u"ألف", u"مليون", u"مليار", u"ترليون", u"كَدْريليون", u"كِنتِليون", u"سَّكْسْتِلْيُوْن"},
     {nullptr, u"آلاف", u"ملايين", u"مليارات", u"ترليونات", u"كَدْريليونات", u"كِنتِليونات", u"سَّكْسْتِلْيُوْنات"}},
    // EuropeanSystem
    {{nullptr, u"ألف", u"مليون", u"مليار", u"بليون", u"بليار", u"ترليون", u"ترليار"},
     {nullptr, u"آلاف", u"ملايين", u"مليارات", u"بليونات", u"بليارات", u"ترليونات", u"ترليارات"}},
};

// Number word forms by digit (index 3 to 9).
const char16_t* const UnitsMasculine[10] = {
    nullptr, nullptr, nullptr, u" و ثلاثة", u" و أربعة", u" و خمسة", u" و ستة", u" و سبعة", u" و ثمانية", u" و تسعة"};
// The table is chosen by the gender of the counted noun, not of the number word: a masculine noun
// takes the forms ending in "ة" (ثلاثة دراهم), a feminine one the short forms (ثلاث ليرات).
const char16_t* const UnitsFeminine[10] = {
    nullptr, nullptr, nullptr, u" و ثلاث", u" و أربع", u" و خمس", u" و ست", u" و سبع", u" و ثماني", u" و تسع"};
const char16_t* const Hundreds[10] = {
    nullptr, nullptr, nullptr, u" و ثلاثمئة", u" و أربعمئة", u" و خمسمئة", u" و ستمئة", u" و سبعمئة", u" و ثمانمئة",
    u" و تسعمئة"};
// Tens 2 to 9, before the plural character and "ن".
const char16_t* const TensStems[10] = {
    nullptr, nullptr, u" عشر", u" ثلاث", u" أربع", u" خمس", u" ست", u" سبع", u" ثمان", u" تسع"};

QString Text(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Judges by the last letter alone; TCurrency's setters use it as a default that SetGender or
// SetFracGender can override afterwards.
TGender GenderOfNoun(const QString& noun)
{
    return noun.endsWith(TaMarbuta) ? TGender::Feminine : TGender::Masculine;
}

bool IsCaseMark(QChar c)
{
    return c == AccusativeMark || c == GenitiveMark || c == ContextMark;
}

bool IsAccusativeOrGenitive(TArabicInflection inflection)
{
    return inflection == TArabicInflection::ArbInf_Nasb || inflection == TArabicInflection::ArbInf_Jar;
}

// The case a case mark asks for (context for the context mark); none for
// any other character.
std::optional<TArabicInflection> MarkedInflection(QChar caseMark, TArabicInflection context)
{
    if (caseMark == AccusativeMark)
        return TArabicInflection::ArbInf_Nasb;
    if (caseMark == GenitiveMark)
        return TArabicInflection::ArbInf_Jar;
    if (caseMark == ContextMark)
        return context;
    return std::nullopt;
}

QString FeminineOf(const QString& adjective)
{
    return adjective.endsWith(TaMarbuta) ? adjective : adjective + TaMarbuta;
}

// Accepts only "0" to "9", so signs, separators and other scripts' digits fail. An empty text
// passes, which lets SetNumber take "5.", ".5" and an empty string.
bool IsDecimalDigits(const QString& text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Adds one to a text of decimal digits.
QString Incremented(QString digits)
{
    // Trailing nines become zeros and the digit before them goes up: "199" gives "200". When no
    // digit is left a "1" is put in front, so "999" gives "1000" and an empty text gives "1".
    int i = digits.size() - 1;
    while (i >= 0 && digits[i] == u'9')
        digits[i--] = u'0';
    if (i < 0)
        return u'1' + digits;
    digits[i] = QChar(digits[i].unicode() + 1);
    return digits;
}

// The marker of the adjective that follows a text ending in a noun marker:
// its form and case follow the noun's.
QString AdjectiveMarker(const QString& text, const QString& brackets)
{
    // The text must still end in an unresolved noun marker, because its last characters tell the
    // noun's form and case.
    const QChar last = text.back();
    if (last == u'2')
        return brackets + u"*2"_s;
    // A genitive noun is either singular (form 1, after hundreds and powers) or plural (form 3,
    // after 3 to 10). The plural takes a feminine singular adjective, hence "1F": ثلاث ليرات
    // سورية.
    if (last == GenitiveMark)
        return brackets + (text.at(text.size() - 2) == u'1' ? u"*1#"_s : u"*1F#"_s);
    return brackets + u"*1"_s + last;
}

} // namespace

// ---------------------------------------------------------------- TCurrency

TCurrency::TCurrency(TArabicLingualAmount* Arabic_Lingual_Amount)
{
    // The defaults are loaded before the owner is stored, because the owner is still being
    // constructed at this point. RebuildOwner must find a null pointer here, or it would call
    // BuildWords on a half-built object.
    SetCountry(TCountry::Syria);
    ArabicLingualAmount = Arabic_Lingual_Amount;
}

void TCurrency::SetGender(TGender value)
{
    FGender = value;
    MarkCustom();
}

void TCurrency::SetInSingle(const QString& value)
{
    if (value.isEmpty())
        throw AppError(u"The currency name and the plural name should not be empty"_s);
    FSingle = value;
    // The gender follows the new name, so a SetGender meant to differ from it has to come after
    // this call.
    FGender = GenderOfNoun(value);
    MarkCustom();
}

void TCurrency::SetInPlural(const QString& value)
{
    if (value.isEmpty())
        throw AppError(u"The currency name and the plural name should not be empty"_s);
    FPlural = value;
    MarkCustom();
}

void TCurrency::SetToOriginCountry(const QString& value)
{
    FOriginCountry = value;
    MarkCustom();
}

void TCurrency::SetFracGender(TGender value)
{
    FFracGender = value;
    MarkCustom();
}

void TCurrency::SetFracInSingle(const QString& value)
{
    FFracSingle = value;
    FFracGender = GenderOfNoun(value);
    MarkCustom();
}

void TCurrency::SetFracInPlural(const QString& value)
{
    FFracPlural = value;
    MarkCustom();
}

void TCurrency::SetFracsInUnit(int value)
{
    // Zero is allowed and means a currency without fractions: SetNumber then drops the decimals.
    // Both checks come before the assignment, so a refused value changes nothing.
    if (value > MaxFracsInUnit)
        throw AppError(u"The maximum allowed fraction is 1000"_s);
    if (value < 0)
        throw AppError(u"The number of fractions in a unit cannot be negative"_s);
    FFracsInUnit = value;
    MarkCustom();
}

void TCurrency::SetCountry(TCountry value)
{
    FCountry = value;
    // A row overwrites every custom value. Custom keeps the present values and only rebuilds the
    // words, which is how the single-field setters take effect; another country without a row
    // changes FCountry alone.
    if (const CurrencyRow* row = FindCurrencyRow(value)) {
        SetAllValues(Text(row->single), Text(row->origin), Text(row->plural), row->gender, Text(row->fracSingle),
                     Text(row->fracPlural), row->fracGender, row->fracsInUnit);
    } else if (value == TCountry::Custom) {
        RebuildOwner();
    }
}

void TCurrency::SetCustomValue(const QString& InSingle, const QString& ToOriginCountry, const QString& InPlural,
                               TGender Gender, const QString& FracInSingle, const QString& FracInPlural,
                               TGender FracGender, int FracsInUnit)
{
    SetAllValues(InSingle, ToOriginCountry, InPlural, Gender, FracInSingle, FracInPlural, FracGender, FracsInUnit);
    // Set directly, since SetAllValues has already rebuilt the words, and only after it, so that a
    // refused value leaves the country as it was.
    FCountry = TCountry::Custom;
}

void TCurrency::SetCustomValue(const QString& InSingle, const QString& ToOriginCountry, const QString& InPlural,
                               const QString& FracInSingle, const QString& FracInPlural, int FracsInUnit)
{
    // Derives both genders from the endings of the singular names, as SetInSingle and
    // SetFracInSingle do.
    SetCustomValue(InSingle, ToOriginCountry, InPlural, GenderOfNoun(InSingle), FracInSingle, FracInPlural,
                   GenderOfNoun(FracInSingle), FracsInUnit);
}

QString TCurrency::Dual() const
{
    return MakeDual(FSingle);
}

QString TCurrency::FracDual() const
{
    return MakeDual(FFracSingle);
}

QString TCurrency::OriginCountryDual() const
{
    return MakeDual(FOriginCountry);
}

QString TCurrency::FracOriginCountry() const
{
    // The stored adjective agrees with the unit, so it serves the fraction unchanged when both
    // genders match.
    if (FOriginCountry.isEmpty() || FGender == FFracGender)
        return FOriginCountry;
    // سعودي beside the masculine ريـال becomes سعودية for the feminine هللة.
    if (FFracGender == TGender::Feminine)
        return FOriginCountry + TaMarbuta;
    // The opposite case removes the final "ة": سورية beside ليرة becomes سوري for قرش. This
    // expects the adjective of a feminine unit to end in that letter.
    return FOriginCountry.chopped(1);
}

QString TCurrency::FracOriginCountryDual() const
{
    return MakeDual(FracOriginCountry());
}

void TCurrency::SetAllValues(const QString& InSingle, const QString& ToOriginCountry, const QString& InPlural,
                             TGender Gender, const QString& FracInSingle, const QString& FracInPlural,
                             TGender FracGender, int FracsInUnit)
{
    // All checks run before the first assignment, so an exception leaves the old values whole. The
    // words are rebuilt once, after the last field, never from a mixture of two currencies.
    if (InSingle.isEmpty() || InPlural.isEmpty())
        throw AppError(u"Currency name and plural name should not be empty"_s);
    if (FracsInUnit > MaxFracsInUnit)
        throw AppError(u"The maximum allowed fraction is 1000"_s);
    if (FracsInUnit < 0)
        throw AppError(u"The number of fractions in a unit cannot be negative"_s);
    FSingle = InSingle;
    FOriginCountry = ToOriginCountry;
    FPlural = InPlural;
    FGender = Gender;
    FFracSingle = FracInSingle;
    FFracPlural = FracInPlural;
    FFracGender = FracGender;
    FFracsInUnit = FracsInUnit;
    RebuildOwner();
}

void TCurrency::MarkCustom()
{
    // Goes through SetCountry because its Custom branch also rebuilds the owner's words; setters
    // must therefore store their value before calling this.
    SetCountry(TCountry::Custom);
}

void TCurrency::RebuildOwner()
{
    // A currency used without an owner has no words to rebuild.
    if (ArabicLingualAmount)
        ArabicLingualAmount->BuildWords();
}

// A final "ة" becomes "ت"; then "ين" in the accusative and genitive, "ان"
// otherwise ("ليرة": ليرتان, ليرتين).
QString TCurrency::MakeDual(const QString& word) const
{
    QString dual = word;
    if (dual.endsWith(TaMarbuta))
        dual.back() = u'ت';
    // The dual depends on the owner's case, so it is computed at each call and not stored; without
    // an owner the "ان" ending is used.
    const bool oblique = ArabicLingualAmount && IsAccusativeOrGenitive(ArabicLingualAmount->InflectionalContext());
    return dual + (oblique ? u"ين"_s : u"ان"_s);
}

// ----------------------------------------------------- TArabicLingualAmount

TArabicLingualAmount::TArabicLingualAmount()
    : FCurrency(this)
{
    // The prefix and suffix are joined on around the finished words, so they need no BuildWords;
    // the call below fills in the words themselves.
    SetPrefix(u"فقط "_s);
    SetSuffix(u" لا غير"_s);
    BuildWords();
}

void TArabicLingualAmount::SetNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    const int point = trimmed.indexOf(u'.');
    QString integerDigits = point < 0 ? trimmed : trimmed.left(point);
    const QString fractionDigits = point < 0 ? QString() : trimmed.mid(point + 1);
    if (!IsDecimalDigits(integerDigits) || !IsDecimalDigits(fractionDigits))
        throw AppError(u"The submitted number contains none digital codes"_s);

    // Four fraction digits in fraction units, half to even; a full unit
    // carries into the integer part.
    const int tenThousandths = fractionDigits.left(4).leftJustified(4, u'0').toInt();
    // Works on the first four decimals only; further ones are cut off before rounding. With 100
    // fractions, ".125" is 1250 * 100 / 10000 = 12.5 and rounds to the even 12, while "1.995"
    // gives 99.5, rounds to 100 and becomes 2 with no fraction.
    const int fracsInUnit = FCurrency.FracsInUnit();
    int fraction = int(Money::divideRounded(__int128(tenThousandths) * fracsInUnit, 10000, Rounding::HalfEven));
    if (fracsInUnit > 0 && fraction == fracsInUnit) {
        fraction = 0;
        integerDigits = Incremented(integerDigits);
    }
    // Leading zeros go before the digits are counted, so they do not use up the capacity. An
    // amount below one unit ends with an empty integer part.
    while (integerDigits.startsWith(u'0'))
        integerDigits.remove(0, 1);

    // Clears every group first, as a shorter number does not overwrite the higher groups of the
    // previous one. Within a group the lowest digit is at place 0.
    NumberParts = {};
    for (int place = 0; place < 3; ++place) {
        NumberParts[0][place] = std::uint8_t(fraction % 10);
        fraction /= 10;
    }
    const int digitCount = qMin(int(integerDigits.size()), MaxIntegerDigits);
    for (int k = 0; k < digitCount; ++k) {
        // Counts k from the right: in "1250" the digit 1 has k = 3 and lands in NumberParts[2][0],
        // the units of the thousands.
        const QChar digit = integerDigits.at(integerDigits.size() - 1 - k);
        NumberParts[k / 3 + 1][k % 3] = std::uint8_t(digit.unicode() - u'0');
    }
    BuildWords();
    // Reported last: by now the lowest 24 digits are stored and the words built from them, so a
    // caller catching the error sees a changed object.
    if (integerDigits.size() > MaxIntegerDigits)
        throw AppError(u"The given number is larger than the current capacity"_s);
}

void TArabicLingualAmount::SetNumber(Money amount)
{
    // Uses the decimal text so that both overloads share the same rounding, carry and capacity
    // rules.
    SetNumber(amount.toString(Money::Decimals));
}

QString TArabicLingualAmount::Number() const
{
    QString digits;
    // Writes all 24 places, highest first, then strips the leading zeros; a whole part of zero
    // comes back as "0".
    for (int group = 8; group >= 1; --group) {
        for (int place = 2; place >= 0; --place)
            digits += QChar(u'0' + NumberParts[group][place]);
    }
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty())
        digits = u"0"_s;

    // The fraction is stored as a count of fraction units, so it has to be turned back into
    // decimals through FracsInUnit.
    const int fracsInUnit = FCurrency.FracsInUnit();
    const int amount = NumberParts[0][2] * 100 + NumberParts[0][1] * 10 + NumberParts[0][0];
    if (amount == 0 || fracsInUnit == 0)
        return digits;
    // The lowest digits that the currency's fractions can fill, as a part
    // of the unit, with at most three decimals.
    int modulus = 1;
    // Finds the smallest power of ten not below fracsInUnit: 100 gives 100 (99, then 9) and 1000
    // gives 1000. Starting from fracsInUnit - 1 keeps exact powers from gaining a digit.
    for (int rest = fracsInUnit - 1; rest > 0; rest /= 10)
        modulus *= 10;
    // 25 of 1000 give 25, padded to "025", hence ".025"; 50 of 100 give 500, trimmed to ".5". The
    // padding must precede the trimming or the leading zeros would be lost.
    const int thousandths = (amount % modulus % fracsInUnit) * 1000 / fracsInUnit;
    QString decimals = QString::number(thousandths).rightJustified(3, u'0');
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    return decimals.isEmpty() ? digits : digits + u'.' + decimals;
}

QString TArabicLingualAmount::Osvin_El_Maltreb() const
{
    // Gives the older spelling of hundred with an alef. The second replacement is needed for the
    // dual (مئتان), which has "ت" in place of "ة".
    return QString(FLnglNmbr).replace(u"مئة"_s, u"مائة"_s).replace(u"مئت"_s, u"مائت"_s);
}

QString TArabicLingualAmount::Osvin_El_Maltreb_PS() const
{
    // Runs over the joined text, so a prefix or suffix containing these letters is respelled too.
    return QString(FPLnglNmbrS).replace(u"مئة"_s, u"مائة"_s).replace(u"مئت"_s, u"مائت"_s);
}

void TArabicLingualAmount::SetPrefix(const QString& value)
{
    FPrefix = value;
    FPLnglNmbrS = FPrefix + FLnglNmbr + FSuffix;
}

void TArabicLingualAmount::SetSuffix(const QString& value)
{
    FSuffix = value;
    FPLnglNmbrS = FPrefix + FLnglNmbr + FSuffix;
}

void TArabicLingualAmount::SetNumberNamingSystem(TNumberNamingSystem value)
{
    FNmngSstm = value;
    BuildWords();
}

void TArabicLingualAmount::SetInflectionalContext(TArabicInflection value)
{
    FInflectionalContext = value;
    BuildWords();
}

void TArabicLingualAmount::SetTashkeel(TTashkeelType value)
{
    FTashkeel = value;
    BuildWords();
    // Thrown after the value is stored and the words are built; ApplyTanween then treats ttFull
    // like ttTanween.
    if (value == TTashkeelType::ttFull)
        throw AppError(u"Full tashkeel is not supported in the current version"_s);
}

void TArabicLingualAmount::BuildWords()
{
    bool allZero = true;
    for (const auto& group : NumberParts) {
        for (std::uint8_t digit : group)
            allZero = allZero && digit == 0;
    }
    // Zero gets no currency name, and the steps below rely on at least one group producing words.
    if (allZero) {
        FLnglNmbr = u"صفر"_s;
        FPLnglNmbrS = FPrefix + FLnglNmbr + FSuffix;
        return;
    }

    QString s;
    // Highest power first. A group of three zeros yields an empty text, so it leaves neither a
    // power word nor a conjunction.
    for (int group = 8; group >= 1; --group)
        s += GroupWords(group - 1);
    if (!s.isEmpty()) {
        // No units of the currency: its name follows the last power word.
        if (!s.contains(u"(00)"_s)) {
            // The last power word now governs the currency noun and loses its own case ending: for
            // 1000, "(01)*1~" becomes "(01)*1" followed by "(00)*1#".
            if (IsCaseMark(s.back()))
                s.chop(1);
            // A dual before its noun drops its final "ن", which the "-" asks for: 2000 becomes
            // "(01)*-2(00)*1#", read as ألفا ليرة.
            if (s.endsWith(u"*2"_s))
                s.insert(s.size() - 1, u'-');
            s += u"(00)*1#"_s;
        }
        // The adjective is added while the noun marker is still at the end, and before the
        // fraction is joined on.
        s += AdjectiveMarker(s, u"[]"_s);
    }
    QString fraction = GroupWords(-1);
    // Only an amount below one unit names the country on its fraction; otherwise the adjective
    // after the unit serves for both.
    if (s.isEmpty())
        fraction += AdjectiveMarker(fraction, u"{}"_s);
    s += fraction;
    // The words of each group open with " و ", and the first ones must not start with a
    // conjunction.
    s.remove(0, s.startsWith(u" و"_s) ? 3 : 1);

    FLnglNmbr = ResolvePlaceholders(s);
    FPLnglNmbrS = FPrefix + FLnglNmbr + FSuffix;
}

// The words of one group of three digits with markers for the counted noun:
// group -1 is the fraction, 0 the units of the currency, 1 to 7 the powers.
QString TArabicLingualAmount::GroupWords(int group) const
{
    // Index shift: the fraction is at 0, so group n lies at n + 1.
    const auto& digits = NumberParts[group + 1];
    const int u = digits[0];
    const int t = digits[1];
    const int h = digits[2];
    // The power words count as masculine; only the unit and the fraction take their gender from
    // the currency.
    const bool masculine = group >= 1 || (group == 0 && FCurrency.Gender() == TGender::Masculine)
        || (group == -1 && FCurrency.FracGender() == TGender::Masculine);
    // Two characters for each index, so that BuildWords can search for "(00)" to learn whether the
    // unit was named.
    const QString index = group < 0 ? u"-1"_s : QString::number(group).rightJustified(2, u'0');
    const auto marker = [&index](QChar form, const QString& caseMark) {
        return u'(' + index + u")*"_s + form + caseMark;
    };
    const QChar dualChar = ContextProperDualChar();
    const TArabicInflection context = FInflectionalContext;
    const QString unitsForm = u >= 3 ? Text(masculine ? UnitsMasculine[u] : UnitsFeminine[u]) : QString();

    // The hundreds are written here as if a number followed them; if the noun follows directly,
    // the end of this method changes them to the form used before a noun.
    QString H;
    if (h == 1)
        H = u" و مئة~"_s;
    else if (h == 2)
        H = u" و مئت"_s + dualChar + u'ن';
    else if (h >= 3)
        H = ApplyTanween(Text(Hundreds[h]), TArabicInflection::ArbInf_Jar);

    QString U;
    // From 20 up the units come before the tens, joined by "و": 25 reads خمس و عشرون. Exact tens
    // keep only the conjunction, which T continues.
    if (t >= 2) {
        if (u == 0)
            U = u" و"_s;
        else if (u == 1)
            U = masculine ? ApplyTanween(u" و واحد"_s, context) + u" و"_s : u" و إحدى و"_s;
        else if (u == 2)
            U = (masculine ? u" و اثن"_s : u" و اثنت"_s) + dualChar + u"ن و"_s;
        else if (u == 8 && !masculine)
            U = (context == TArabicInflection::ArbInf_Nasb ? u" و ثماني"_s
                                                           : ApplyTanween(u" و ثمان"_s, TArabicInflection::ArbInf_Jar))
                + u" و"_s;
        else
            U = ApplyTanween(unitsForm, context) + u" و"_s;
    } else if (t == 1) {
        // 10 to 19: 11 and 12 have their own words, and 12 lacks the "ن" of the dual (اثنا عشر); 3
        // to 9 take no case ending here.
        if (u == 0)
            U = u" و"_s;
        else if (u == 1)
            U = masculine ? u" و أحد"_s : u" و إحدى"_s;
        else if (u == 2)
            U = (masculine ? u" و اثن"_s : u" و اثنت"_s) + dualChar;
        else
            U = unitsForm;
    } else {
        // For one and two the noun itself carries the number, as singular or dual, so no number
        // word is written.
        if (u == 1)
            U = u" و "_s + marker(u'1', ContextMark);
        else if (u == 2)
            U = u" و "_s + marker(u'2', {});
        else if (u >= 3)
            U = unitsForm;
    }

    QString T;
    // At 10 the word is opposite in gender to the noun (عشرة دراهم, عشر ليرات); from 11 to 19 it
    // agrees (خمسة عشر درهما, خمس عشرة ليرة).
    if (t == 1)
        T = masculine == (u != 0) ? u" عشر"_s : u" عشرة"_s;
    else if (t >= 2)
        T = Text(TensStems[t]) + ContextProperPluralChar() + u'ن';

    if (!T.isEmpty()) {
        // Exactly 10 takes a genitive plural, 11 to 99 an accusative singular.
        T += u == 0 && t == 1 ? marker(u'3', GenitiveMark) : marker(u'1', AccusativeMark);
    } else if (u >= 3) {
        // 3 to 9 take a genitive plural, also after hundreds.
        U += marker(u'3', GenitiveMark);
    } else if (!H.isEmpty()) {
        // The noun follows the hundreds directly, so the dual loses its "ن" and the others their
        // case ending. This also holds for 101 and 102, where the noun appears twice: مئة ليرة و
        // ليرة.
        if (H == u" و مئتان"_s)
            H = u" و مئتا"_s;
        else if (H == u" و مئتين"_s)
            H = u" و مئتي"_s;
        else
            H.remove(ContextMark).remove(u'ٍ'); // each occurs at most once
        H += marker(u'1', GenitiveMark);
    }
    return H + U + T;
}

QString TArabicLingualAmount::ResolvePlaceholders(QString text) const
{
    // Nouns: "(" index ")*" form [case].
    for (int open = text.indexOf(u'('); open >= 0; open = text.indexOf(u'(')) {
        // For "(01)*-2" the index is 1 and the character after "-" is skipped; a case mark is
        // consumed only if present, so the exact marker is replaced.
        const int close = text.indexOf(u')', open);
        const int index = text.mid(open + 1, close - open - 1).toInt();
        int end = close + 2;
        QChar form = text.at(end++);
        if (form == u'-')
            ++end;
        const QChar caseMark = end < text.size() && IsCaseMark(text.at(end)) ? text.at(end++) : QChar();
        text.replace(open, end - open, u' ' + NounForm(index, form, caseMark));
    }
    // Only hundreds followed by a number of 3 or more still carry the mark; GroupWords removed it
    // where a noun follows.
    text.replace(u"مئة~"_s, ApplyTanween(u"مئة"_s, FInflectionalContext));
    // Adjectives: "[]*" (the unit's) or "{}*" (the fraction's), form "1",
    // "1F" or "2", [case].
    for (const QChar brackets : {u'[', u'{'}) {
        const QString start = QString(brackets) + (brackets == u'[' ? u']' : u'}') + u'*';
        for (int at = text.indexOf(start); at >= 0; at = text.indexOf(start)) {
            int end = at + 3;
            QString form = text.mid(end++, 1);
            if (end < text.size() && text.at(end) == u'F')
                form += text.at(end++);
            const QChar caseMark = end < text.size() && IsCaseMark(text.at(end)) ? text.at(end++) : QChar();
            const QString adjective = AdjectiveForm(brackets, form, caseMark);
            // Without a country adjective the whole marker disappears, leaving no extra blank.
            text.replace(at, end - at, adjective.isEmpty() ? QString() : u' ' + adjective);
        }
    }
    // Removes the leading blank and the double blanks left where a noun, inserted with its own
    // blank, follows " و ".
    return text.simplified();
}

// A case character selects the case; without one the bare form.
QString TArabicLingualAmount::NounForm(int index, QChar form, QChar caseMark) const
{
    const int system = int(FNmngSstm);
    // Occurs for power words only, as BuildWords inserts the "-" just when the unit's own marker
    // is absent.
    if (form == u'-')
        return ThousandPowersDualMinus(index);
    if (form == u'2') {
        if (index == 0)
            return FCurrency.Dual();
        return index > 0 ? ThousandPowersDual(index) : FCurrency.FracDual();
    }
    QString word;
    if (index == 0)
        word = form == u'1' ? FCurrency.InSingle() : FCurrency.InPlural();
    else if (index > 0)
        word = Text(form == u'1' ? PowerWordTable[system].singular[index] : PowerWordTable[system].plural[index]);
    else
        word = form == u'1' ? FCurrency.FracInSingle() : FCurrency.FracInPlural();
    // An empty mark gives no case, and the word stays bare, as for a power word directly before
    // the currency.
    if (const std::optional<TArabicInflection> inflection = MarkedInflection(caseMark, FInflectionalContext))
        return ApplyTanween(word, *inflection);
    return word;
}

QString TArabicLingualAmount::AdjectiveForm(QChar brackets, const QString& form, QChar caseMark) const
{
    const bool ofUnit = brackets == u'[';
    const QString adjective = ofUnit ? FCurrency.ToOriginCountry() : FCurrency.FracOriginCountry();
    if (adjective.isEmpty())
        return {};
    // The dual ending already contains the case, so the case mark is not consulted.
    if (form == u"2"_s)
        return ofUnit ? FCurrency.OriginCountryDual() : FCurrency.FracOriginCountryDual();
    const QString word = form == u"1F"_s ? FeminineOf(adjective) : adjective;
    if (const std::optional<TArabicInflection> inflection = MarkedInflection(caseMark, FInflectionalContext))
        return ApplyTanween(word, *inflection);
    return word;
}

// The ending of a word (or of a phrase, by its last letter) in a case under
// the chosen vowel marking.
QString TArabicLingualAmount::ApplyTanween(const QString& word, TArabicInflection inflection) const
{
    // These words keep one form in every case and marking; the comparison is with the whole word,
    // not its ending.
    static const QString Unchanged[] = {u"ملايين"_s, u"دنانير"_s, u"دراهم"_s, u"يورو"_s};
    for (const QString& fixed : Unchanged) {
        if (word == fixed)
            return word;
    }
    const bool endsInTa = word.endsWith(TaMarbuta);
    const bool accusative = inflection == TArabicInflection::ArbInf_Nasb;
    switch (FTashkeel) {
    case TTashkeelType::ttNothing:
        // Without vowel marks only the accusative shows, as an added alef: درهم becomes درهما,
        // while ليرة stays because words in "ة" take none.
        return accusative && !endsInTa ? word + u'ا' : word;
    case TTashkeelType::ttTanweenNasbOnAlef:
        return accusative && !endsInTa ? word + u'ً' : word;
    case TTashkeelType::ttTanween:
    case TTashkeelType::ttFull:
        if (accusative)
            return word + (endsInTa ? u"ً"_s : u"اً"_s);
        // The genitive and the remaining case add only their mark, whatever the last letter.
        if (inflection == TArabicInflection::ArbInf_Jar)
            return word + u'ٍ';
        return word + u'ٌ';
    }
    return word;
}

QChar TArabicLingualAmount::ContextProperDualChar() const
{
    return IsAccusativeOrGenitive(FInflectionalContext) ? u'ي' : u'ا';
}

QChar TArabicLingualAmount::ContextProperPluralChar() const
{
    // Completes the tens before their "ن": عشرون, or عشرين in the accusative and genitive.
    return IsAccusativeOrGenitive(FInflectionalContext) ? u'ي' : u'و';
}

// ألفان / ألفين: the dual of a power word standing alone.
QString TArabicLingualAmount::ThousandPowersDual(int power) const
{
    return ThousandPowersDualMinus(power) + u'ن';
}

// ألفا / ألفي: the dual of a power word before the noun it counts.
QString TArabicLingualAmount::ThousandPowersDualMinus(int power) const
{
    // The singular from the chosen naming system plus the dual letter, so 2 * 10^9 uses بليون or
    // مليار as the system has it; ThousandPowersDual adds the "ن".
    return Text(PowerWordTable[int(FNmngSstm)].singular[power]) + ContextProperDualChar();
}
