#pragma once

#include <QString>
#include <array>
#include <cstdint>

class Money;

// A money amount written in Arabic words, as printed on invoices, orders and
// cheques between a prefix ("فقط ") and a suffix (" لا غير"): the number
// names agree with the currency's unit and fraction (gender, dual, plural,
// counted-noun case) and end with the currency's adjective of origin.

enum class TGender { Masculine, Feminine };

// The ordinal is the currency id of the documents; only some countries have
// names (see TCurrency::SetCountry).
enum class TCountry : int {
    Custom, SaudiaArabia, UAE, Kuwait, Qatar, Bahrain, Egypt, Syria, Lebanon, Jordan,
    Iraq, Libya, Algeria, Morroco, Moritania, Sudan, USA, UK, Europe, Iran, Turky,
    Pakistan, India, Indonisia, Malizia, Nigeeria, China, Japan
};

enum class TNumberNamingSystem { AmericanSystem, AmericanSystemWithMilliard, EuropeanSystem };

// Grammatical case of the whole expression: nominative, accusative, genitive;
// ArbInf_Jazm reads as the nominative.
enum class TArabicInflection { ArbInf_Raf3, ArbInf_Nasb, ArbInf_Jar, ArbInf_Jazm };

// Vowel marking of the endings. ttFull is refused (it acts as ttTanween).
enum class TTashkeelType { ttNothing, ttTanweenNasbOnAlef, ttTanween, ttFull };

class TArabicLingualAmount;

// The names of a currency's unit and fraction with their genders, the
// adjective of origin of the unit and the number of fractions in one unit.
// Choosing a country fills them all; any single change makes it Custom.
// Every change rebuilds the words of the owning amount.
class TCurrency {
public:
    // Starts as Syria's currency.
    explicit TCurrency(TArabicLingualAmount* Arabic_Lingual_Amount = nullptr);
    TCurrency(const TCurrency&) = delete;
    TCurrency& operator=(const TCurrency&) = delete;

    TGender Gender() const { return FGender; }
    void SetGender(TGender value);
    QString InSingle() const { return FSingle; }
    // Also takes the gender from the word: feminine when it ends in "ة".
    void SetInSingle(const QString& value);
    QString InPlural() const { return FPlural; }
    void SetInPlural(const QString& value);
    QString ToOriginCountry() const { return FOriginCountry; }
    void SetToOriginCountry(const QString& value);
    TGender FracGender() const { return FFracGender; }
    void SetFracGender(TGender value);
    QString FracInSingle() const { return FFracSingle; }
    // May be empty; also takes the fraction's gender from the word.
    void SetFracInSingle(const QString& value);
    QString FracInPlural() const { return FFracPlural; }
    void SetFracInPlural(const QString& value);
    int FracsInUnit() const { return FFracsInUnit; }
    // 0 to 1000; 0 means the amount is written without its fraction.
    void SetFracsInUnit(int value);
    TCountry Country() const { return FCountry; }
    // A country of the table fills every name; Custom keeps them; a country
    // without names (Nigeeria, or an ordinal past the table) is stored and
    // keeps the names in use.
    void SetCountry(TCountry value);

    void SetCustomValue(const QString& InSingle, const QString& ToOriginCountry, const QString& InPlural,
                        TGender Gender, const QString& FracInSingle, const QString& FracInPlural,
                        TGender FracGender, int FracsInUnit);
    // Genders taken from the singulars' endings.
    void SetCustomValue(const QString& InSingle, const QString& ToOriginCountry, const QString& InPlural,
                        const QString& FracInSingle, const QString& FracInPlural, int FracsInUnit);

    // Forms derived in the owning amount's case (nominative without one).
    QString Dual() const;
    QString FracDual() const;
    QString OriginCountryDual() const;
    // The origin adjective agreeing with the fraction noun.
    QString FracOriginCountry() const;
    QString FracOriginCountryDual() const;

private:
    void SetAllValues(const QString& InSingle, const QString& ToOriginCountry, const QString& InPlural,
                      TGender Gender, const QString& FracInSingle, const QString& FracInPlural,
                      TGender FracGender, int FracsInUnit);
    void MarkCustom();
    void RebuildOwner();
    QString MakeDual(const QString& word) const;

    TGender FGender = TGender::Masculine;
    TGender FFracGender = TGender::Masculine;
    QString FSingle;
    QString FPlural;
    QString FFracSingle;
    QString FFracPlural;
    QString FOriginCountry;
    int FFracsInUnit = 0;
    TCountry FCountry = TCountry::Custom;
    TArabicLingualAmount* ArabicLingualAmount = nullptr;
};

class TArabicLingualAmount {
public:
    // Syria's currency, AmericanSystem, nominative, ttTanweenNasbOnAlef,
    // prefix "فقط ", suffix " لا غير"; the words read "صفر".
    TArabicLingualAmount();
    TArabicLingualAmount(const TArabicLingualAmount&) = delete;
    TArabicLingualAmount& operator=(const TArabicLingualAmount&) = delete;

    // Decimal text: digits, optionally "." and fraction digits (four are
    // read, rounded half to even to the currency's fractions; a full unit
    // carries into the integer part). Anything else raises AppError and
    // keeps the previous amount. More than 24 integer digits raise AppError
    // after the words of the lowest 24 are built.
    void SetNumber(const QString& text);
    // The same with the amount's invariant text (a negative amount is refused).
    void SetNumber(Money amount);
    // The integer digits, and "." with up to three decimals of the fraction
    // when it is not zero.
    QString Number() const;
    QString LingualNumber() const { return FLnglNmbr; }
    QString LingualNumberWithPS() const { return FPLnglNmbrS; }
    // The words with the older spelling of the hundreds ("مائة", "مائت").
    QString Osvin_El_Maltreb() const;
    QString Osvin_El_Maltreb_PS() const;

    QString Prefix() const { return FPrefix; }
    void SetPrefix(const QString& value);
    QString Suffix() const { return FSuffix; }
    void SetSuffix(const QString& value);
    TCurrency& Currency() { return FCurrency; }
    const TCurrency& Currency() const { return FCurrency; }
    TNumberNamingSystem NumberNamingSystem() const { return FNmngSstm; }
    void SetNumberNamingSystem(TNumberNamingSystem value);
    TArabicInflection InflectionalContext() const { return FInflectionalContext; }
    void SetInflectionalContext(TArabicInflection value);
    TTashkeelType Tashkeel() const { return FTashkeel; }
    // ttFull is stored, the words are built as with ttTanween, then AppError.
    void SetTashkeel(TTashkeelType value);

private:
    friend class TCurrency;
    void BuildWords();
    QString GroupWords(int group) const;
    QString ResolvePlaceholders(QString text) const;
    QString ApplyTanween(const QString& word, TArabicInflection inflection) const;
    QString NounForm(int index, QChar form, QChar caseChar) const;
    QString AdjectiveForm(QChar brackets, const QString& form, QChar caseChar) const;
    QChar ContextProperDualChar() const;
    QChar ContextProperPluralChar() const;
    QString ThousandPowersDual(int power) const;
    QString ThousandPowersDualMinus(int power) const;

    TNumberNamingSystem FNmngSstm = TNumberNamingSystem::AmericanSystem;
    TArabicInflection FInflectionalContext = TArabicInflection::ArbInf_Raf3;
    TTashkeelType FTashkeel = TTashkeelType::ttTanweenNasbOnAlef;
    TCurrency FCurrency;
    // Group 0: the fraction amount in fraction units; groups 1 to 8: the
    // integer part in groups of three from the right. Per group: units,
    // tens, hundreds digit.
    std::array<std::array<std::uint8_t, 3>, 9> NumberParts{};
    QString FLnglNmbr;
    QString FPLnglNmbrS;
    QString FPrefix;
    QString FSuffix;
};
