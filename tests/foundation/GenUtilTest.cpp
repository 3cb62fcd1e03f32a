/*
 * Tests the GenUtil helpers: number and key texts, word counting, random strings, amounts in
 * English words, and the message boxes. The text functions are called directly with tables of
 * input and result. The box tests start the program in a fresh home and replace the real dialogs,
 * either with a script of expected questions and answers or with a recorder that gives one fixed
 * reply and keeps the requests. "Don't show again" choices travel through the settings store,
 * which the tests read back.
 */
#include "foundation/ApplicData.h"
#include "foundation/GenUtil.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QSet>
#include <gtest/gtest.h>

#include <climits>

using namespace GenUtil;
using namespace Qt::StringLiterals;

namespace {
Money invariantAmount(const char* invariantText)
{
    Money m;
    EXPECT_TRUE(Money::tryParse(QString::fromLatin1(invariantText), m)) << invariantText;
    return m;
}

// Answers every question with one reply and keeps the requests, so that a
// test sees the check box, the caption and the self-close time asked for.
class RecordingDialogs : public DialogSeam {
public:
    explicit RecordingDialogs(DialogReply reply) : m_reply(reply) {}
    DialogReply ask(const DialogRequest& request) override
    {
        // Stored before the reply is given, so the list keeps the order in which the boxes were
        // asked for.
        requests.append(request);
        return m_reply;
    }
    QList<DialogRequest> requests;

private:
    DialogReply m_reply;
};

// Installs a recorder for the length of a block and puts the previous dialogs back at its end.
// Nested recordings must end in reverse order, which block scope takes care of.
class ScopedRecording {
public:
    explicit ScopedRecording(DialogReply reply)
    {
        auto seam = std::make_unique<RecordingDialogs>(reply);
        // The plain pointer has to be taken before the move below empties seam. Dialogs owns the
        // recorder from then on; m_seam only looks at it and is valid as long as the recorder
        // stays installed.
        m_seam = seam.get();
        m_previous = Dialogs::install(std::move(seam));
    }
    ~ScopedRecording() { Dialogs::install(std::move(m_previous)); }
    const QList<DialogRequest>& requests() const { return m_seam->requests; }

private:
    RecordingDialogs* m_seam;
    std::unique_ptr<DialogSeam> m_previous;
};

class GenUtilBoxes : public ::testing::Test {
protected:
    void SetUp() override { home.startProgram(home.installedExe()); }
    // As a member, home is built before SetUp runs, so the environment already points to its
    // folders when the program starts. The framework builds a new fixture for each test, so no
    // silenced message carries over to the next one.
    FoundationTestHome home;
};
}

TEST(GenUtilTexts, NumericTexts)
{
    struct Case {
        const char* text;
        bool numeric;
    };
    // The rows pin the function's own rules, which are not those of a number parser. They fit
    // leading zeros being dropped first: "0" and "000" leave nothing and are refused, "007" leaves
    // "7", and "0-5" leaves "-5" and passes where "1-2" does not. Blanks around the text are
    // ignored, blanks inside are not. Since "1.2.3" passes, true is no promise that the text
    // converts to a number.
    const Case cases[] = {
        {"123", true},   {"007", true},    {"000", false},  {"0", false},   {"  42  ", true}, {"", false},
        {"   ", false},  {"12.", false},   {"1.2.", true},  {"1.2.3", true}, {"-5", true},    {"5-", false},
        {"1-2", false},  {"0-5", true},    {"12a", false},  {"a12", false}, {"1 2", false},  {".", false},
        {"0.5", true},   {"-1.5", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumericText(QString::fromLatin1(c.text)), c.numeric) << '"' << c.text << '"';
}

TEST(GenUtilKeyLists, KeysAreTwentyDigitsAndASemicolon)
{
    struct Case {
        qint64 key;
        const char* text;
    };
    // Zeros fill up on the left to twenty characters, and a minus sign counts as one of them and
    // stays next to its digits: -5 becomes eighteen zeros and "-5". LLONG_MIN needs all twenty
    // places, so no 64-bit key is too long.
    const Case cases[] = {
        {42, "00000000000000000042"},
        {0, "00000000000000000000"},
        {LLONG_MAX, "09223372036854775807"},
        {-5, "000000000000000000-5"},
        {LLONG_MIN, "-9223372036854775808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatKey20(c.key), QString::fromLatin1(c.text)) << c.key;

    // Every entry ends in a semicolon, the last one too, so appending needs no check for an empty
    // list.
    const QString list = KeyListAppend(KeyListAppend(QString(), 7), 42);
    EXPECT_EQ(list, u"00000000000000000007;00000000000000000042;"_s);
    EXPECT_TRUE(KeyListContains(list, 42));
    EXPECT_TRUE(KeyListContains(list, 7));
    // The fixed width keeps a key from being found inside another one: 4 is searched for with its
    // zeros and does not match the 42 in the list.
    EXPECT_FALSE(KeyListContains(list, 4));
    EXPECT_FALSE(KeyListContains(list, 0));
    // An empty list does not hold key 0; the next line shows that 0 is an ordinary key once it has
    // been appended.
    EXPECT_FALSE(KeyListContains(QString(), 0));
    EXPECT_TRUE(KeyListContains(KeyListAppend(QString(), 0), 0));
    const qint64 bigKey = 1234567890123456789;
    EXPECT_TRUE(KeyListContains(KeyListAppend(list, bigKey), bigKey));
    // The key asked for is the stored one without its leading 1. Padding puts a zero in that
    // place, so the shared tail is not taken for a match.
    EXPECT_FALSE(KeyListContains(KeyListAppend(list, bigKey), 234567890123456789));
}

TEST(GenUtilTexts, CountIndexAndReverse)
{
    // Matches do not overlap: after the first "aa" in "aaa" only one letter is left, so the count
    // is 1. An empty search text counts as 0.
    EXPECT_EQ(CountOccurrences(u"aa"_s, u"aaaa"_s), 2);
    EXPECT_EQ(CountOccurrences(u"aa"_s, u"aaa"_s), 1);
    EXPECT_EQ(CountOccurrences(u"ab"_s, u"xabyab"_s), 2);
    EXPECT_EQ(CountOccurrences(QString(), u"abc"_s), 0);
    EXPECT_EQ(CountOccurrences(u"x"_s, QString()), 0);

    const QStringList items{u"SELECT"_s, u"INSERT"_s, u"DELETE"_s, u"UPDATE"_s};
    // The third argument is the last index looked at, itself included, so 3 covers the four items.
    // The last argument asks for an exact match of upper and lower case. Not found is -1.
    EXPECT_EQ(IndexOfText(u"insert"_s, items, 3, false), 1);
    EXPECT_EQ(IndexOfText(u"insert"_s, items, 3, true), -1);
    EXPECT_EQ(IndexOfText(u"INSERT"_s, items, 3, true), 1);
    EXPECT_EQ(IndexOfText(u"update"_s, items, 2, false), -1); // beyond High
    EXPECT_EQ(IndexOfText(u"update"_s, items, 99, false), 3); // High past the end
    EXPECT_EQ(IndexOfText(u"x"_s, {}, 5, false), -1);

    EXPECT_EQ(ReverseWordOrder(u"Acme Trading Company"_s), u"Company Trading Acme"_s);
    EXPECT_EQ(ReverseWordOrder(u"one"_s), u"one"_s);
    EXPECT_EQ(ReverseWordOrder(u"شركة الأمل 123"_s), u"123 الأمل شركة"_s);
    // The leading blank disappears and does not come back as a trailing one.
    EXPECT_EQ(ReverseWordOrder(u" a b"_s), u"b a"_s);
}

TEST(GenUtilRandom, LettersFromTheAlphabetWithoutAClockSeed)
{
    // 53 characters: 26 small letters, 26 capitals and a blank between W and X.
    const QString alphabet = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW XYZ"_s;
    for (int length : {1, 8, 10}) {
        const QString s = RandomLetterString(length);
        EXPECT_EQ(s.size(), length);
    }
    // Two calls at once (the same clock reading) give different passwords.
    EXPECT_NE(RandomLetterString(10), RandomLetterString(10));

    // With 53 characters drawn evenly, the chance that one of them is missing from 20,000 draws is
    // practically nil, so the check for a complete alphabet below does not fail by bad luck.
    const QString many = RandomLetterString(20000);
    ASSERT_EQ(many.size(), 20000);
    QSet<QChar> seen;
    for (QChar c : many) {
        ASSERT_TRUE(alphabet.contains(c)) << QString(c).toStdString();
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), alphabet.size()); // every character comes up, the blank too
    EXPECT_THROW(RandomLetterString(0), AppError);
}

TEST(GenUtilWords, IntegerWordsKeepEveryPiecesBlanks)
{
    struct Case {
        qint64 n;
        const char* words;
    };
    // Expected texts keep the blanks the pieces bring along: "Twenty " and "Hundred " end in one,
    // "Seven" and "Nineteen" do not. In 100020 "One Hundred " meets " Thousand ", hence the double
    // blank. Zero gives an empty text. 4294967396 is 2^32 + 100, so a value cut to 32 bits would
    // come out as "One Hundred ".
    const Case cases[] = {
        {0, ""},
        {7, "Seven"},
        {19, "Nineteen"},
        {20, "Twenty "},
        {21, "Twenty One"},
        {100, "One Hundred "},
        {115, "One Hundred Fifteen"},
        {1000, "One Thousand "},
        {100020, "One Hundred  Thousand Twenty "},
        {2000001, "Two Million One"},
        {4294967396, "Four Billion Two Hundred Ninety Four Million Nine Hundred Sixty Seven Thousand Three "
                     "Hundred Ninety Six"},
        {999999999999, "Nine Hundred Ninety Nine Billion Nine Hundred Ninety Nine Million Nine Hundred Ninety "
                       "Nine Thousand Nine Hundred Ninety Nine"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntegerToEnglishWords(c.n), QString::fromLatin1(c.words)) << c.n;
}

TEST(GenUtilWords, AmountWithCents)
{
    struct Case {
        const char* value;
        const char* suffix;
        const char* words;
    };
    // The result is the words of the whole part, the suffix, then " and " and the cents, which are
    // not padded to two digits. A suffix brings its own leading blank. Rounding to cents comes
    // before the split: 19.995 lies halfway between 19.99 and 20.00, goes to the even 20.00 and so
    // reads "Twenty " with 0 cents.
    const Case cases[] = {
        {"123.45", "", "One Hundred Twenty Three and 45/100"},
        {"100", "", "One Hundred  and 0/100"},
        {"0", "", " and 0/100"},
        {"12", " Riyals", "Twelve Riyals and 0/100"},
        {"0.125", "", " and 12/100"},          // half to even
        {"0.135", "", " and 14/100"},
        {"0.0049", "", " and 0/100"},
        {"0.995", "", "One and 0/100"},        // carried into the whole part
        {"5.9999", " Dollars", "Six Dollars and 0/100"},
        {"19.995", "", "Twenty  and 0/100"},
        {"0.994", "", " and 99/100"},
        {"4294967396", "", "Four Billion Two Hundred Ninety Four Million Nine Hundred Sixty Seven Thousand Three "
                           "Hundred Ninety Six and 0/100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberToWordsWithCents(QString::fromLatin1(c.suffix), invariantAmount(c.value)),
                  QString::fromLatin1(c.words))
            << c.value;
}

TEST(GenUtilWords, AmountOutOfRangeRaises)
{
    struct Case {
        const char* value;
        const char* shown;
    };
    // The upper limit applies to the amount with its fraction: 999999999999.5 is refused although
    // its whole part is still allowed. The message begins with the amount as given, so rounding
    // must not have changed it before the error is raised.
    const Case cases[] = {{"1000000000000", "1000000000000"}, {"-0.01", "-0.01"}, {"999999999999.5", "999999999999.5"}};
    for (const Case& c : cases) {
        try {
            NumberToWordsWithCents(QString(), invariantAmount(c.value));
            ADD_FAILURE() << "no error for " << c.value;
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.shown)
                                       + u" there was a problem converting this number to words 0..999999999999"_s);
        }
    }
    EXPECT_TRUE(NumberToWordsWithCents(QString(), invariantAmount("999999999999")).endsWith(u"Ninety Nine and 0/100"_s));
}

TEST_F(GenUtilBoxes, ConfirmYesNoCancelIsTrueOnlyForYes)
{
    // Three answers for three calls. No and Cancel both come back as false, so a caller can not
    // tell them apart.
    ScopedDialogScript script({{DialogKind::YesNoCancel, u"Save the changes?"_s, DialogAnswer::Yes},
                               {DialogKind::YesNoCancel, u"Save the changes?"_s, DialogAnswer::No},
                               {DialogKind::YesNoCancel, u"Save the changes?"_s, DialogAnswer::Cancel}});
    EXPECT_TRUE(ConfirmYesNoCancel(u"Save the changes?"_s));
    EXPECT_FALSE(ConfirmYesNoCancel(u"Save the changes?"_s));
    EXPECT_FALSE(ConfirmYesNoCancel(u"Save the changes?"_s));
    script->verifyFinished();
}

TEST_F(GenUtilBoxes, TickedMessageOnceIsNotShownAgain)
{
    ::SettingsStore& store = ApplicData::SettingsStore();
    {
        // The last value of an entry is the state of the check box. Only two boxes are scripted
        // for the three calls below, because the tick in the second one silences the third call.
        ScopedDialogScript script({{DialogKind::Information, u"Prices changed"_s, DialogAnswer::Ok, {}, false},
                                   {DialogKind::Information, u"Prices changed"_s, DialogAnswer::Ok, {}, true}});
        ShowMessageOnce(u"Stock Warning"_s, u"Prices changed"_s, u"wPrices"_s); // not ticked
        // The settings section is the caption without its blank. An unticked box writes no key at
        // all, not even a false one.
        EXPECT_FALSE(store.keyExists(u"StockWarning"_s, u"wPrices"_s));
        ShowMessageOnce(u"Stock Warning"_s, u"Prices changed"_s, u"wPrices"_s); // ticked
        ShowMessageOnce(u"Stock Warning"_s, u"Prices changed"_s, u"wPrices"_s); // silenced: nothing asked
        script->verifyFinished();
        EXPECT_EQ(script->asked().size(), 2);
    }
    EXPECT_TRUE(store.readBool(u"StockWarning"_s, u"wPrices"_s, false));

    // Written straight to the store, so the silence has to come from the saved setting and not
    // from something remembered by an earlier call.
    store.writeBool(u"LowStock"_s, u"ReConfirmLow"_s, true); // silenced before
    // An empty script: no question is expected.
    ScopedDialogScript none;
    ShowMessageOnce(u"Low Stock"_s, u"Below minimum"_s, u"ReConfirmLow"_s);
    none->verifyFinished();
}

TEST_F(GenUtilBoxes, TickedDbActionNoticeIsSilencedPerProcedure)
{
    {
        // Two scripted boxes for three calls; the middle call finds the tick saved by the first.
        ScopedDialogScript script(
            {{DialogKind::Information, u"Wait for database action to finish..."_s, DialogAnswer::Ok, {}, true},
             {DialogKind::Information, u"Wait for database action to finish..."_s, DialogAnswer::Ok, {}, false}});
        ShowDbActionNotice(u"Wait for database action to finish..."_s, u"CH_PAYMENTS"_s);
        ShowDbActionNotice(u"Wait for database action to finish..."_s, u"CH_PAYMENTS"_s); // silenced
        ShowDbActionNotice(u"Wait for database action to finish..."_s, u"OTHER_PROC"_s);  // another key
        script->verifyFinished();
        EXPECT_EQ(script->asked().first().caption, u"DB action on progress"_s);
    }
    // The key is a fixed prefix followed by the procedure name, so a tick for CH_PAYMENTS leaves
    // OTHER_PROC alone.
    EXPECT_TRUE(ApplicData::SettingsStore().readBool(u"SYSTEM_DB_CONFIRMATION"_s,
                                                     u"FIRE_BIRD_PROC_DELAY_CH_PAYMENTS"_s, false));
    EXPECT_FALSE(ApplicData::SettingsStore().keyExists(u"SYSTEM_DB_CONFIRMATION"_s,
                                                       u"FIRE_BIRD_PROC_DELAY_OTHER_PROC"_s));
}

TEST_F(GenUtilBoxes, SelfClosingBoxesAskForTheirTimeAndCheckBox)
{
    {
        ScopedRecording seam({DialogAnswer::Ok, {}, false});
        ShowMessageOnce(u"Stock Warning"_s, u"12345"_s, u"wA"_s);
        ShowMessageOnce(u"Stock Warning"_s, QString(), u"wB"_s); // stays until closed
        ASSERT_EQ(seam.requests().size(), 2);
        const DialogRequest& r = seam.requests().first();
        EXPECT_EQ(r.kind, DialogKind::Information);
        EXPECT_EQ(r.caption, u"Stock Warning"_s);
        EXPECT_EQ(r.checkBoxText, u"Don't show me this again"_s);
        // 100 ms per character: the five of "12345" give 500. The empty text gives 0, which means
        // no timer.
        EXPECT_EQ(r.timeoutMs, 500);
        EXPECT_EQ(seam.requests().at(1).timeoutMs, 0);
    }
    {
        // The block ends the previous recording before this one is installed, so the two lists
        // stay apart.
        ScopedRecording seam({DialogAnswer::No, {}, false}); // the timer closed it
        EXPECT_FALSE(ConfirmWithTimeout(u"PROGRESS..."_s, u"Review and post"_s));
        const DialogRequest& r = seam.requests().first();
        EXPECT_EQ(r.kind, DialogKind::YesNo);
        EXPECT_EQ(r.caption, u"PROGRESS..."_s);
        // "Review and post" has 15 characters, hence 1500 ms. The timer's answer is No, so a box
        // nobody touches confirms nothing.
        EXPECT_EQ(r.timeoutMs, 1500);
        EXPECT_TRUE(r.checkBoxText.isEmpty());
    }
    ScopedRecording yes({DialogAnswer::Yes, {}, false});
    EXPECT_TRUE(ConfirmWithTimeout(u"PROGRESS..."_s, u"Review and post"_s));
}
