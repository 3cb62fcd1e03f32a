/*
 * Checks and builds small texts, keeps lists of keys in a plain string, draws random letters,
 * shows message boxes and spells amounts in English. The functions hold no state between calls;
 * the wish not to see a notice again lasts in the settings store. Both notices take one path:
 * isSilenced looks up the flag, and when it is not set showSilenceableNotice asks through the
 * dialog seam and stores the flag if the box was ticked. NumberToWordsWithCents checks and splits
 * the amount, then leaves the whole part to the recursive IntegerToEnglishWords.
 */
#include "foundation/GenUtil.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DialogSeam.h"

#include <openssl/rand.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace GenUtil {

namespace {
const char RandomAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW XYZ";
// sizeof counts the closing zero byte of the literal, so one is taken off. 53 characters remain,
// which makes the limit below 256 / 53 * 53 = 212.
constexpr int RandomAlphabetSize = int(sizeof(RandomAlphabet)) - 1;
// The largest multiple of the alphabet's size that a byte holds: bytes at or
// above it are drawn again, so that every character is equally likely.
constexpr int RandomByteLimit = 256 / RandomAlphabetSize * RandomAlphabetSize;

constexpr qint64 MaxWordsValue = 999'999'999'999;

// 100 ms for each character of the message; none for an empty one.
int selfCloseTimeout(const QString& message)
{
    return 100 * int(message.size());
}

bool isSilenced(const QString& section, const QString& key)
{
    return ApplicData::SettingsStore().readBool(section, key, false);
}

// The self-closing information box; a ticked check box silences it.
void showSilenceableNotice(const QString& caption, const QString& text, int timeoutMs, const QString& section,
                           const QString& key)
{
    DialogRequest request;
    request.kind = DialogKind::Information;
    request.caption = caption;
    request.text = text;
    request.checkBoxText = TranslateMessageText(u"Don't show me this again"_s);
    request.timeoutMs = timeoutMs;
    if (Dialogs::instance().ask(request).checked)
        ApplicData::SettingsStore().writeBool(section, key, true);
}

const char* const SmallNumbers[20] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine",
                                      "Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen",
                                      "Seventeen", "Eighteen", "Nineteen"};
const char* const TensWords[10] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty",
                                   "Ninety"};

// The amount as the range error shows it: invariant, no trailing zeros.
QString plainAmount(Money value)
{
    QString text = value.toString();
    // The loop asks for a point each time, so the zeros of a whole number stay: "1200.50" becomes
    // "1200.5", "1200.00" becomes "1200." and then "1200", and "1200" is kept.
    while (text.contains(u'.') && text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}
}

QString upperAsciiLetters(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return out;
}

bool IsNumericText(const QString& Text)
{
    QString text = Text.trimmed();
    int zeros = 0;
    while (zeros < text.size() && text.at(zeros) == u'0')
        ++zeros;
    text.remove(0, zeros);
    if (text.isEmpty())
        return false;
    // Without a point indexOf gives -1, which cannot equal size - 1 here because the empty text
    // was turned away above. "12." fails, ".5" passes.
    if (text.indexOf(u'.') == text.size() - 1)
        return false;
    if (text.lastIndexOf(u'-') > 0)
        return false;
    for (QChar c : text) {
        if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

QString FormatKey20(qint64 Key)
{
    return QString::number(Key).rightJustified(20, u'0');
}

bool KeyListContains(const QString& List, qint64 Key)
{
    // Every entry is 20 characters and ";", so a hit of 21 characters ending in ";" is a whole
    // entry: key 5 is not found inside key 15. Even the smallest qint64 has just 20 characters, so
    // no key breaks the width.
    return List.contains(FormatKey20(Key) + u';');
}

QString KeyListAppend(const QString& List, qint64 Key)
{
    return List + FormatKey20(Key) + u';';
}

int CountOccurrences(const QString& Sub, const QString& Text)
{
    if (Sub.isEmpty())
        return 0;
    int count = 0;
    // The search goes on behind the hit, so "aa" in "aaaa" is found at 0 and 2 and counts 2. An
    // empty Sub would be found at the same place for ever, hence the test above.
    for (qsizetype at = Text.indexOf(Sub); at >= 0; at = Text.indexOf(Sub, at + Sub.size()))
        ++count;
    return count;
}

QString RandomLetterString(int Length)
{
    if (Length < 1)
        throw AppError(u"RandomLetterString needs a length of at least 1"_s);
    QString out;
    out.reserve(Length);
    unsigned char bytes[64];
    while (out.size() < Length) {
        if (RAND_bytes(bytes, int(sizeof(bytes))) != 1)
            throw AppError(TranslateMessageText(u"The system's random generator failed"_s));
        for (unsigned char b : bytes) {
            // The length is tested again here because one block of 64 bytes can hold more letters
            // than are still wanted; when dropped bytes leave too few, the outer loop draws
            // another block.
            if (b < RandomByteLimit && out.size() < Length)
                out += QLatin1Char(RandomAlphabet[b % RandomAlphabetSize]);
        }
    }
    return out;
}

int IndexOfText(const QString& Text, const QStringList& Items, int High, bool CaseSensitive)
{
    // A negative High or an empty list makes this negative, so the loop does not run and the
    // answer is -1.
    const int last = std::min<int>(High, int(Items.size()) - 1);
    const QString wanted = CaseSensitive ? Text : upperAsciiLetters(Text);
    for (int i = 0; i <= last; ++i) {
        if ((CaseSensitive ? Items.at(i) : upperAsciiLetters(Items.at(i))) == wanted)
            return i;
    }
    return -1;
}

void ShowMessageOnce(const QString& Caption, const QString& Message, const QString& Key)
{
    // The section comes from the caption as passed, not from its translation, so a silenced notice
    // stays silent when the language changes.
    const QString section = QString(Caption).remove(u' ');
    if (isSilenced(section, Key))
        return;
    showSilenceableNotice(TranslateMessageText(Caption), Message, selfCloseTimeout(Message), section, Key);
}

void ShowDbActionNotice(const QString& Message, const QString& ProcedureName)
{
    const QString section = u"SYSTEM_DB_CONFIRMATION"_s;
    const QString key = u"FIRE_BIRD_PROC_DELAY_"_s + ProcedureName;
    if (isSilenced(section, key))
        return;
    showSilenceableNotice(TranslateMessageText(u"DB action on progress"_s), TranslateMessageText(Message),
                          selfCloseTimeout(Message), section, key);
}

bool ConfirmWithTimeout(const QString& Caption, const QString& Message)
{
    DialogRequest request;
    request.kind = DialogKind::YesNo;
    request.caption = Caption;
    request.text = Message;
    request.timeoutMs = selfCloseTimeout(Message);
    return Dialogs::instance().ask(request).answer == DialogAnswer::Yes;
}

bool ConfirmYesNoCancel(const QString& Message)
{
    return Dialogs::instance().askYesNoCancel({}, Message) == DialogAnswer::Yes;
}

QString ReverseWordOrder(const QString& Text)
{
    QStringList words = Text.split(u' ');
    std::reverse(words.begin(), words.end());
    return words.join(u' ').trimmed();
}

QString IntegerToEnglishWords(qint64 N)
{
    struct Scale {
        qint64 value;
        const char* name;
    };
    static const Scale Scales[] = {{1'000'000'000, " Billion "}, {1'000'000, " Million "}, {1'000, " Thousand "}};
    if (N <= 0)
        return {};
    if (N < 20)
        return QLatin1String(SmallNumbers[N]);
    if (N < 100)
        return QLatin1String(TensWords[N / 10]) + u' ' + IntegerToEnglishWords(N % 10);
    // The scales must run from the largest down: the first that fits splits N into two smaller
    // calls, so 2,005 gives "Two" + " Thousand " + "Five". Starting with the thousands would spell
    // a million as a thousand thousands.
    for (const Scale& s : Scales) {
        if (N >= s.value)
            return IntegerToEnglishWords(N / s.value) + QLatin1String(s.name) + IntegerToEnglishWords(N % s.value);
    }
    return IntegerToEnglishWords(N / 100) + u" Hundred "_s + IntegerToEnglishWords(N % 100);
}

QString NumberToWordsWithCents(const QString& Suffix, Money Value)
{
    if (Value < Money() || Value > Money::fromInt(MaxWordsValue))
        throw AppError(plainAmount(Value) + u' '
                       + TranslateMessageText(u"there was a problem converting this number to words"_s) + u' '
                       + u"0.."_s + QString::number(MaxWordsValue));
    qint64 whole = Value.raw() / Money::Scale;
    const qint64 fraction = Value.raw() % Money::Scale;
    qint64 cents = qint64(Money::divideRounded(fraction, Money::Scale / 100, Rounding::HalfEven));
    // A fraction of 0.995 is 99.5 cents and rounds to 100, so 4.995 is carried to "Five" and
    // 0/100. The carry cannot pass MaxWordsValue, since an amount with that whole part and a
    // fraction was refused above.
    if (cents == 100) {
        ++whole;
        cents = 0;
    }
    return IntegerToEnglishWords(whole) + Suffix + u" and "_s + QString::number(cents) + u"/100"_s;
}

}
