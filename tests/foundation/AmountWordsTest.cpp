/*
 * Checks how amounts are spelled in words, in Arabic through TArabicLingualAmount and the
 * TCurrency it holds, and in English through NumberToEnglishWords. The Arabic object keeps its
 * state between calls: currency, number, case marking and naming system last until they are
 * changed, and the words follow later changes. The currency comes before the number where
 * fractions matter, since it decides how many fractions make a unit. The English function keeps
 * nothing between the calls shown and gets the currency names with each amount. Money is given as
 * raw ten-thousandths, and refusals are checked by the text of the AppError.
 */
#include "foundation/ArabicLingualAmount.h"
#include "foundation/NumToWords.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "tests/support/TestEnvironment.h"

#include <QString>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Decodes a literal as UTF-8, so the Arabic words in the tables do not depend on the local
// character set.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The message of the AppError that the call raises (empty when none).
template <typename Call>
QString errorOf(Call call)
{
    // Only AppError is caught. An exception of another type passes through and fails the test
    // instead of being taken for a message.
    try {
        call();
    } catch (const AppError& e) {
        return e.message();
    }
    // A call that raises nothing gives an empty text, so comparing it with an expected message
    // fails as it should.
    return {};
}

} // namespace

// ------------------------------------------------------------ Arabic words

TEST(ArabicLingualAmount, WritesRiyalAmountsWithTheDefaults)
{
    TArabicLingualAmount amount;
    amount.Currency().SetCountry(TCountry::SaudiaArabia);
    // The counted noun changes with the number: plural for 3 to 10, singular with an ending for 11
    // to 99, and bare singular after a full hundred or thousand. Halves round to even: 0.985 is
    // 98.5 halalas and gives 98, while 0.995 is 99.5 and gives 100, which becomes one riyal.
    const struct { const char* number; const char* words; } cases[] = {
        {"0", "صفر"},
        {"", "صفر"},
        {"1", "ريـال سعودي"},
        {"2", "ريـالان سعوديان"},
        {"10", "عشرة ريالات سعودية"},
        {"11", "أحد عشر ريـالً سعوديً"},
        {"25", "خمسة و عشرون ريـالً سعوديً"},
        {"100", "مئة ريـال سعودي"},
        {"101", "مئة ريـال و ريـال سعودي"},
        {"200", "مئتا ريـال سعودي"},
        {"1000", "ألف ريـال سعودي"},
        {"2000", "ألفا ريـال سعودي"},
        {"3000", "ثلاثة آلاف ريـال سعودي"},
        {"11000", "أحد عشر ألف ريـال سعودي"},
        {"1000000", "مليون ريـال سعودي"},
        {"2000000", "مليونا ريـال سعودي"},
        {"3000005", "ثلاثة ملايين و خمسة ريالات سعودية"},
        {"1000000000", "بليون ريـال سعودي"},
        {" 12 ", "اثنا عشر ريـالً سعوديً"},
        // Fractions: the adjective follows the fraction only without whole riyals.
        {"0.5", "خمسون هللة سعودية"},
        {"0.05", "خمس هللات سعودية"},
        {".25", "خمس و عشرون هللة سعودية"},
        {"1.5", "ريـال سعودي و خمسون هللة"},
        {"0.985", "ثمان و تسعون هللة سعودية"},   // 98.5 halalas, half to even
        // A fraction that rounds to a full riyal carries into the riyals.
        {"0.995", "ريـال سعودي"},
        {"0.99999", "ريـال سعودي"},                 // four digits read: 99.99 halalas
        {"1.995", "ريـالان سعوديان"},
    };
    // One object serves all the cases, so every SetNumber must replace the previous words
    // completely.
    for (const auto& c : cases) {
        amount.SetNumber(u8(c.number));
        EXPECT_EQ(amount.LingualNumber(), u8(c.words)) << c.number;
    }
    amount.SetNumber(u8("0"));
    EXPECT_EQ(amount.LingualNumberWithPS(), u8("فقط صفر لا غير"));
}

TEST(ArabicLingualAmount, TakesMoneyAtItsFourDecimals)
{
    TArabicLingualAmount amount;
    amount.Currency().SetCountry(TCountry::SaudiaArabia);
    // Raw 15000 is 1.5, as Money counts in ten-thousandths.
    amount.SetNumber(Money::fromRaw(15000));
    EXPECT_EQ(amount.LingualNumber(), u8("ريـال سعودي و خمسون هللة"));
    // The fraction .5807 is 58.07 halalas and is written as 58.
    amount.SetNumber(Money::fromRaw(INT64_MAX)); // 922337203685477.5807
    EXPECT_EQ(amount.LingualNumber(),
              u8("تسعمئة و اثنان و عشرون ترليونً و ثلاثمئة و سبعة و ثلاثون بليونً و مئتان و ثلاثة ملايين"
                 " و ستمئة و خمسة و ثمانون ألفً و أربعمئة و سبعة و سبعون ريـالً سعوديً و ثمان و خمسون هللة"));
    // Raw -10000 is -1. The minus sign is refused like any character that is no digit, with the
    // same message as for text.
    EXPECT_EQ(errorOf([&] { amount.SetNumber(Money::fromRaw(-10000)); }),
              u8("The submitted number contains none digital codes"));
}

TEST(ArabicLingualAmount, AgreesWithEachCurrencysGendersAndNames)
{
    // Three units and a tenth: the counted unit's gender chooses ثلاثة or
    // ثلاث, the fraction's gender عشرة or عشر, and the fraction noun follows
    // the currency's fractions in a unit (100 or 1000).
    const struct { TCountry country; const char* words; } cases[] = {
        {TCountry::SaudiaArabia, "ثلاثة ريالات سعودية و عشر هللات"},
        {TCountry::UAE, "ثلاثة دراهم إماراتية و عشرة فلوس"},
        {TCountry::Kuwait, "ثلاثة دنانير كويتية و مئة فلس"},
        {TCountry::Qatar, "ثلاثة ريالات قطرية و عشرة دراهم"},
        {TCountry::Bahrain, "ثلاثة دنانير بحرينية و مئة فلس"},
        {TCountry::Egypt, "ثلاثة جنيهات مصرية و عشرة قروش"},
        {TCountry::Syria, "ثلاث ليرات سورية و عشرة قروش"},
        {TCountry::Lebanon, "ثلاث ليرات لبنانية و عشرة قروش"},
        {TCountry::Jordan, "ثلاثة دنانير أردنية و مئة فلس"},
        {TCountry::Iraq, "ثلاثة دنانير عراقية و مئة فلس"},
        {TCountry::Libya, "ثلاثة دنانير ليبية و مئة درهم"},
        {TCountry::Algeria, "ثلاثة دنانير جزائرية و عشرة سنتيمات"},
        {TCountry::Morroco, "ثلاثة دراهم مغربية و عشرة سنتيمات"},
        {TCountry::Moritania, "ثلاثة أوقيات موريتانية و عشرة سنتيمات"},
        {TCountry::Sudan, "ثلاثة جنيهات سودانية و عشرة قروش"},
        {TCountry::USA, "ثلاثة دولارات أمريكية و عشرة سنتات"},
        {TCountry::UK, "ثلاثة جنيهات استرلينية و عشرة بنسات"},
        {TCountry::Europe, "ثلاثة يوروات أوروبية و عشرة سنتات"},
        {TCountry::Iran, "ثلاثة ريالات إيرانية و عشرة دنانير"},
        {TCountry::Turky, "ثلاث ليرات تركية و عشرة قروش"},
        {TCountry::Pakistan, "ثلاثة ربيات باكستانية و عشرة سنتيمات"},
        {TCountry::India, "ثلاثة ربيات هندية و عشرة سنتيمات"},
        {TCountry::Indonisia, "ثلاثة ربيات إندونيسية و عشرة سنتيمات"},
        {TCountry::Malizia, "ثلاثة رنجنتات ماليزية و عشرة سنتيمات"},
        {TCountry::China, "ثلاثة يوانات صينية و عشرة سنتيمات"},
        {TCountry::Japan, "ثلاثة ينات يابانية و عشرة سنتيمات"},
    };
    TArabicLingualAmount amount;
    for (const auto& c : cases) {
        // The country is set before the number, because the tenth in 3.1 becomes 10 fractions
        // where a unit has 100 and 100 fractions where it has 1000, as in Kuwait.
        amount.Currency().SetCountry(c.country);
        amount.SetNumber(u8("3.1"));
        EXPECT_EQ(amount.LingualNumber(), u8(c.words)) << int(c.country);
        // Building the words must leave the chosen country as it was and not turn it into Custom.
        EXPECT_EQ(amount.Currency().Country(), c.country);
    }
}

TEST(ArabicLingualAmount, WritesFeminineUnitsAndMasculineFractions)
{
    TArabicLingualAmount amount; // Syria's lira from the start
    // The unit is feminine and its fraction masculine, the reverse of the Saudi pair above: 21
    // begins with the feminine one, while 1.05 counts its five piastres with the form used for
    // masculine nouns. The adjective follows the fraction only when there are no whole units, as
    // in 0.5.
    const struct { const char* number; const char* words; } cases[] = {
        {"1", "ليرة سورية"},
        {"2", "ليرتان سوريتان"},
        {"11", "إحدى عشرة ليرة سورية"},
        {"12", "اثنتا عشرة ليرة سورية"},
        {"21", "إحدى و عشرون ليرة سورية"},
        {"28", "ثمان و عشرون ليرة سورية"},
        {"0.01", "قرش سوري"},
        {"0.02", "قرشان سوريان"},
        {"0.5", "خمسون قرشً سوريً"},
        {"1.05", "ليرة سورية و خمسة قروش"},
    };
    for (const auto& c : cases) {
        amount.SetNumber(u8(c.number));
        EXPECT_EQ(amount.LingualNumber(), u8(c.words)) << c.number;
    }
}

TEST(ArabicLingualAmount, ThousandthsOfKuwaitiDinars)
{
    TArabicLingualAmount amount;
    amount.Currency().SetCountry(TCountry::Kuwait);
    // With 1000 fils in a dinar, 0.995 is exactly 995 fils and needs no rounding, although the
    // same number fills a whole riyal. Only 0.9999, at 999.9 fils, rounds up to a dinar.
    const struct { const char* number; const char* words; } cases[] = {
        {"0.5", "خمسمئة فلس كويتي"},
        {"0.995", "تسعمئة و خمسة و تسعون فلسً كويتيً"},
        {"0.9999", "دينار كويتي"}, // 999.9 fils carry into a dinar
    };
    for (const auto& c : cases) {
        amount.SetNumber(u8(c.number));
        EXPECT_EQ(amount.LingualNumber(), u8(c.words)) << c.number;
    }
}

TEST(ArabicLingualAmount, FollowsCaseMarkingAndNamingSystem)
{
    struct Case {
        TArabicInflection inflection;
        TTashkeelType tashkeel;
        TNumberNamingSystem system;
        const char* number;
        const char* words;
    };
    const auto raf3 = TArabicInflection::ArbInf_Raf3;
    const auto nasb = TArabicInflection::ArbInf_Nasb;
    const auto jar = TArabicInflection::ArbInf_Jar;
    const auto onAlef = TTashkeelType::ttTanweenNasbOnAlef;
    const auto american = TNumberNamingSystem::AmericanSystem;
    // Case marking shows in the duals and the tens: 2 and 20 change their endings in the nasb
    // form, and 2000 does so in the jar form. The naming systems differ from a thousand millions
    // on: the American one says بليون for 1000000000, the other two say مليار, and the European
    // one keeps بليون for a million millions.
    const Case cases[] = {
        {nasb, onAlef, american, "2", "ريـالين سعوديين"},
        {nasb, onAlef, american, "20", "عشرين ريـالً سعوديً"},
        {jar, onAlef, american, "2000", "ألفي ريـال سعودي"},
        {nasb, TTashkeelType::ttNothing, american, "11", "أحد عشر ريـالا سعوديا"},
        {raf3, TTashkeelType::ttTanween, american, "300", "ثلاثمئة ريـالٍ سعوديٍ"},
        {raf3, TTashkeelType::ttTanween, american, "1", "ريـالٌ سعوديٌ"},
        {raf3, TTashkeelType::ttTanween, american, "25", "خمسةٌ و عشرون ريـالاً سعودياً"},
        {raf3, TTashkeelType::ttTanween, american, "3000000", "ثلاثة ملايين ريـالٍ سعوديٍ"},
        {raf3, onAlef, TNumberNamingSystem::AmericanSystemWithMilliard, "1000000000", "مليار ريـال سعودي"},
        {raf3, onAlef, TNumberNamingSystem::EuropeanSystem, "1000000000", "مليار ريـال سعودي"},
        {raf3, onAlef, TNumberNamingSystem::EuropeanSystem, "1000000000000", "بليون ريـال سعودي"},
    };
    // A new object per case, so that no setting of one case lasts into the next.
    for (const Case& c : cases) {
        TArabicLingualAmount amount;
        amount.Currency().SetCountry(TCountry::SaudiaArabia);
        // The number is set before the case marking, the endings and the naming system, so the
        // words must follow settings that come after it.
        amount.SetNumber(u8(c.number));
        amount.SetInflectionalContext(c.inflection);
        amount.SetTashkeel(c.tashkeel);
        amount.SetNumberNamingSystem(c.system);
        EXPECT_EQ(amount.LingualNumber(), u8(c.words)) << c.number;
    }
}

TEST(ArabicLingualAmount, RefusesBadNumbersAndKeepsThePreviousWords)
{
    TArabicLingualAmount amount;
    amount.Currency().SetCountry(TCountry::SaudiaArabia);
    amount.SetNumber(u8("7"));
    // A letter, a sign, a thousands comma, a second point and Arabic-Indic digits: only the digits
    // 0 to 9 with a single decimal point are accepted.
    for (const char* bad : {"12a", "-5", "1,000", "1.2.3", "١٢"}) {
        EXPECT_EQ(errorOf([&] { amount.SetNumber(u8(bad)); }), u8("The submitted number contains none digital codes"))
            << bad;
        // These inputs are refused before anything is replaced, so the words still belong to 7.
        EXPECT_EQ(amount.LingualNumber(), u8("سبعة ريالات سعودية")) << bad;
    }
    // 25 integer digits: the lowest 24 are written, then the refusal.
    EXPECT_EQ(errorOf([&] { amount.SetNumber(u8("1000000000000000000000005")); }),
              u8("The given number is larger than the current capacity"));
    // This refusal leaves a different state from the ones above. The number is 1 followed by 23
    // zeros and a 5; its lowest 24 digits amount to 5, and the words already say five riyals when
    // the error is raised. A caller that catches the error must not expect the earlier words.
    EXPECT_EQ(amount.LingualNumber(), u8("خمسة ريالات سعودية"));
    // 24 digits reach the largest power word.
    amount.SetNumber(u8("100") + QString(21, u'0'));
    // The number is 100 followed by 21 zeros, 24 digits in all, so its top group of three is a
    // hundred of the largest power.
    EXPECT_EQ(amount.LingualNumber(), u8("مئة سَّكْسْتِلْيُوْن ريـال سعودي"));
    amount.SetNumber(u8("2") + QString(21, u'0'));
    // Two of the largest power take its dual form, which loses its final nun before the counted
    // noun, as the two thousand do above.
    EXPECT_EQ(amount.LingualNumber(), u8("سَّكْسْتِلْيُوْنا ريـال سعودي"));
}

TEST(ArabicLingualAmount, ReadsTheNumberBack)
{
    TArabicLingualAmount amount;
    // The number read back is the rounded one, without leading or trailing zeros. For Kuwait
    // 0.0015 is 1.5 fils and rounds to the even 2, which reads 0.002, while 0.0005 is half a fils
    // and rounds to 0. For riyals 1.995 carries to 2.
    const struct { TCountry country; const char* number; const char* readBack; } cases[] = {
        {TCountry::SaudiaArabia, "12.5", "12.5"},
        {TCountry::SaudiaArabia, "007.05", "7.05"},
        {TCountry::SaudiaArabia, "", "0"},
        {TCountry::SaudiaArabia, "1.995", "2"},
        {TCountry::Kuwait, "0.995", "0.995"},
        {TCountry::Kuwait, "0.0015", "0.002"},
        {TCountry::Kuwait, "0.0005", "0"},
    };
    for (const auto& c : cases) {
        // The table mixes currencies of 100 and 1000 fractions, so the country must be set before
        // each number is rounded.
        amount.Currency().SetCountry(c.country);
        amount.SetNumber(u8(c.number));
        EXPECT_EQ(amount.Number(), u8(c.readBack)) << c.number;
    }
}

TEST(ArabicLingualAmount, PrefixSuffixAndOlderSpelling)
{
    TArabicLingualAmount amount;
    amount.Currency().SetCountry(TCountry::SaudiaArabia);
    amount.SetNumber(u8("200"));
    EXPECT_EQ(amount.LingualNumberWithPS(), u8("فقط مئتا ريـال سعودي لا غير"));
    // The older spelling differs in the word for hundred, مائتا in place of مئتا.
    EXPECT_EQ(amount.Osvin_El_Maltreb(), u8("مائتا ريـال سعودي"));
    // The new prefix brings its own trailing blank. It replaces only the default prefix; the
    // suffix stays, and the prefix lasts through the next SetNumber.
    amount.SetPrefix(u8("المبلغ: "));
    amount.SetNumber(u8("100"));
    EXPECT_EQ(amount.Osvin_El_Maltreb_PS(), u8("المبلغ: مائة ريـال سعودي لا غير"));
    // Asking for the older spelling does not change the words the object keeps.
    EXPECT_EQ(amount.LingualNumber(), u8("مئة ريـال سعودي"));
}

TEST(ArabicLingualAmount, FullTashkeelIsRefusedAfterBuildingAsTanween)
{
    TArabicLingualAmount amount;
    amount.Currency().SetCountry(TCountry::SaudiaArabia);
    amount.SetNumber(u8("1"));
    // The refusal comes after the setting is taken: the type reads ttFull afterwards, and the
    // words carry the same endings as with ttTanween. Catching the error therefore does not bring
    // back the earlier endings.
    EXPECT_EQ(errorOf([&] { amount.SetTashkeel(TTashkeelType::ttFull); }),
              u8("Full tashkeel is not supported in the current version"));
    EXPECT_EQ(amount.Tashkeel(), TTashkeelType::ttFull);
    EXPECT_EQ(amount.LingualNumber(), u8("ريـالٌ سعوديٌ"));
}

TEST(Currency, CustomNamesAndRefusals)
{
    TArabicLingualAmount amount;
    TCurrency& currency = amount.Currency();
    // Genders from the endings; no adjective of origin.
    currency.SetCustomValue(u8("دينار"), QString(), u8("دنانير"), u8("هللة"), u8("هللات"), 1000);
    EXPECT_EQ(currency.Country(), TCountry::Custom);
    // No gender is passed in; the ending of هللة makes it feminine.
    EXPECT_EQ(currency.FracGender(), TGender::Feminine);
    amount.SetNumber(u8("2"));
    // No dual is passed in either, so it is formed from the singular by adding the ending. With no
    // adjective given, nothing follows the noun.
    EXPECT_EQ(amount.LingualNumber(), u8("ديناران"));
    amount.SetNumber(u8("0.5"));
    // SetCustomValue asked for 1000 fractions in a unit, so 0.5 is 500 of them.
    EXPECT_EQ(amount.LingualNumber(), u8("خمسمئة هللة"));

    // A single change makes the currency Custom and rebuilds the words.
    currency.SetCountry(TCountry::Syria);
    amount.SetNumber(u8("1"));
    // Only the singular is replaced. The adjective سورية stays from Syria, and the words change
    // without another SetNumber.
    currency.SetInSingle(u8("ليرة جديدة"));
    EXPECT_EQ(currency.Country(), TCountry::Custom);
    EXPECT_EQ(amount.LingualNumber(), u8("ليرة جديدة سورية"));

    // The single setters share this message; SetCustomValue, called below with an empty plural,
    // words its refusal a little differently.
    const QString emptyName = u8("The currency name and the plural name should not be empty");
    EXPECT_EQ(errorOf([&] { currency.SetInSingle(QString()); }), emptyName);
    EXPECT_EQ(errorOf([&] { currency.SetInPlural(QString()); }), emptyName);
    EXPECT_EQ(errorOf([&] { currency.SetCustomValue(u8("ين"), QString(), QString(), u8("سن"), u8("سنات"), 100); }),
              u8("Currency name and plural name should not be empty"));
    // 1001 is the first value above the limit and -1 the first below zero.
    EXPECT_EQ(errorOf([&] { currency.SetFracsInUnit(1001); }), u8("The maximum allowed fraction is 1000"));
    EXPECT_EQ(errorOf([&] { currency.SetFracsInUnit(-1); }),
              u8("The number of fractions in a unit cannot be negative"));
    // The refused calls changed nothing: the name given before them and Syria's 100 fractions are
    // still in place.
    EXPECT_EQ(currency.InSingle(), u8("ليرة جديدة"));
    EXPECT_EQ(currency.FracsInUnit(), 100);
}

TEST(Currency, CountryWithoutNamesKeepsThePreviousCurrency)
{
    TArabicLingualAmount amount;
    amount.Currency().SetCountry(TCountry::Kuwait);
    // One country of the list and one value cast from a bare number, neither of which brings
    // names. Country() reports the new value, yet the words still use the Kuwaiti names, so the
    // two can disagree after such a call.
    for (TCountry country : {TCountry::Nigeeria, TCountry(40)}) {
        amount.Currency().SetCountry(country);
        amount.SetNumber(u8("1"));
        EXPECT_EQ(amount.Currency().Country(), country);
        EXPECT_EQ(amount.LingualNumber(), u8("دينار كويتي"));
    }
}

TEST(Currency, FractionAdjectiveAgreesWithTheFractionNoun)
{
    TCurrency currency; // no amount: duals in the nominative
    // A new TCurrency starts with Syria. Its fraction noun is masculine, so the adjective is too,
    // although the lira itself is feminine.
    EXPECT_EQ(currency.FracOriginCountry(), u8("سوري"));
    EXPECT_EQ(currency.Dual(), u8("ليرتان"));
    currency.SetCountry(TCountry::SaudiaArabia);
    // The halala is feminine, so its adjective takes the feminine form, and so does the dual. The
    // fils checked below turns it back to the masculine.
    EXPECT_EQ(currency.FracOriginCountry(), u8("سعودية"));
    EXPECT_EQ(currency.FracOriginCountryDual(), u8("سعوديتان"));
    currency.SetCountry(TCountry::Kuwait);
    EXPECT_EQ(currency.FracOriginCountry(), u8("كويتي"));
}

// ----------------------------------------------------------- English words

TEST(NumberToEnglishWords, WritesAmounts)
{
    // Raw values are ten-thousandths: 15200000 is 1520. The names are parted by a semicolon, unit
    // first; with "Dinar" alone the fraction has no name, and the text ends in a blank that
    // belongs to the expected words. Raw 9950 is 0.995: with a currency it is cut to 99
    // hundredths, and without one it is read digit by digit, its last zero dropped.
    const struct { std::int64_t raw; bool withCurrency; const char* names; const char* words; } cases[] = {
        {0, true, "Rials;Halala", "Zero Rials"},
        {0, false, "", "Zero"},
        {10000, false, "", "One"},
        {20000, false, "", "Two"},
        {110000, false, "", "Eleven"},
        {210000, false, "", "Twenty One"},
        {1000000, false, "", "One Hundred"},
        {5200000, false, "", "Five Hundred and Twenty"},
        {10000000, false, "", "One Thousand"},
        {15000000, false, "", "One Thousand and Five Hundred"},
        {15200000, false, "", "One Thousand, Five Hundred and Twenty"},
        {100500000, false, "", "Ten Thousand, Fifty"},
        {210000000, false, "", "Twenty One Thousand"},
        {10000000000, false, "", "One Million"},
        {10000050000, false, "", "One Million, Five"},
        {20000000000000, false, "", "Two Billion"},
        {INT64_MAX, true, "Rials;Halala",
         "Nine Hundred and Twenty Two Trillion, Three Hundred and Thirty Seven Billion, Two Hundred and Three "
         "Million, Six Hundred and Eighty Five Thousand, Four Hundred and Seventy Seven Rials and Fifty Eight Halala"},
        // Hundredths with a currency, truncated: no carry into the whole part.
        {125000, true, "Rials;Halala", "Twelve Rials and Fifty Halala"},
        {125050, true, "Rials;Halala", "Twelve Rials and Fifty Halala"},
        {120040, true, "Rials;Halala", "Twelve Rials"},
        {500, true, "Rials;Halala", "Zero Rials and Five Halala"},
        {9950, true, "Rials;Halala", "Zero Rials and Ninety Nine Halala"},
        {9999, true, "Rials;Halala", "Zero Rials and Ninety Nine Halala"},
        {32500, true, "Dinar", "Three Dinar and Twenty Five "},
        // Decimals digit by digit without one.
        {125000, false, "", "Twelve point Five "},
        {500, false, "", "Zero point Zero Five "},
        {9950, false, "", "Zero point Nine Nine Five "},
        // The sign is not written.
        {-125000, true, "Rials;Halala", "Twelve Rials and Fifty Halala"},
        {-30500, false, "", "Three point Zero Five "},
    };
    for (const auto& c : cases) {
        // The raw value is printed on failure, which finds the case unless the same amount appears
        // with and without a currency.
        EXPECT_EQ(NumberToEnglishWords(c.withCurrency, u8(c.names), Money::fromRaw(c.raw)), u8(c.words)) << c.raw;
    }
}
