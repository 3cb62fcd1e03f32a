/*
 * Chooses the interface language and translates texts through hash tables held in one shared
 * state. InitTranslate comes first: it installs the callbacks, resets the state and selects the
 * language. Lookups reach the tables through dictionaries(), which fills them on the first call,
 * so code that reads the tables directly could find them empty. A lookup tries the whole text,
 * then the text without its trailing blanks, and otherwise returns what it was given.
 * TranslateMessageText and the helpers built on it respect ArabicMode; the lookup functions
 * beneath it do not.
 */
#include "foundation/Translate.h"

#include "platform/core/UiText.h"

#include "foundation/ApplicData.h"
#include "foundation/DictionaryFormat.h"
#include "foundation/QtTranslations.h"
#include "platform/core/AppError.h"
#include "platform/core/LostRace.h"
#include "platform/core/UiText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacketFormats.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DialogSeam.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>

#include <utility>

QString LanguageName;
bool ArabicMode = false;

namespace {

const int ArabicLocale = 1025;
const int EnglishLocale = 1033;
const QString ArabicKeyboardLayout = QStringLiteral("00000401");
const QString Arabic = QStringLiteral("ARABIC");

// The case-folded text of one column mapped to the other column's text in
// the first row, in stored order, that holds it; nullopt when that row's
// other column is null. A row whose searched column is null matches nothing.
using TextIndex = QHash<QString, std::optional<QString>>;

// InitTranslate resets all of this by assigning an empty value. FinalizeTranslate empties the
// tables and memo texts but keeps the recorded locale and keyboard layout.
struct TranslateState {
    TextIndex messages;          // EngMsg -> ArbMsg
    TextIndex captions;          // Eng -> Arb
    TextIndex captionsByArabic;  // Arb -> Eng
    QStringList memoTexts;
    int resourceLocale = 0;
    QString keyboardLayout;
    bool dictionariesRead = false;
};

TranslateState translate;

// There are three outcomes: a null pointer when no row matches, a pointer to nullopt when the row
// has no text on the other side, and a pointer to the text. The pointer leads into the table and
// must not be kept across a change to it.
const std::optional<QString>* find(const TextIndex& index, const QString& text)
{
    const auto it = index.constFind(text.toCaseFolded());
    return it == index.constEnd() ? nullptr : &it.value();
}

void addFirst(TextIndex& index, const QVariant& key, const QVariant& value)
{
    if (key.isNull())
        return;
    const QString folded = key.toString().toCaseFolded();
    // QHash::insert would replace an existing entry, so this test is what lets the first row win.
    // A first row without a translation also holds its key, and a later duplicate does not fill
    // the gap.
    if (!index.contains(folded))
        index.insert(folded, value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
}

// The dictionary's file in the Bin folder, else in the current folder (its
// name in any letter case there: the install record spells it
// "DicFile.xml"), else empty.
QString dictionaryFile(const DictionaryFormat& format)
{
    const QString name = QString::fromLatin1(format.fileName);
    // The name is joined directly to the folder, so BinFolder() has to end with a separator.
    const QString inBin = ApplicData::BinFolder() + name;
    if (QFileInfo::exists(inBin))
        return inBin;
    if (QFileInfo::exists(name))
        return name;
    // Name filters ignore letter case.
    return QDir().entryList({name}, QDir::Files).value(0);
}

const Field& dictionaryField(const ClientDataSet& table, const char* name, const QString& file)
{
    const Field* field = table.findField(QString::fromLatin1(name));
    if (!field)
        throw AppError(QStringLiteral("The dictionary '%1' has no field '%2'").arg(file, QString::fromLatin1(name)));
    return *field;
}

void loadDictionary(const DictionaryFormat& format, TextIndex& byEnglish, TextIndex* byArabic)
{
    // Cleared before anything can fail, so a missing or unreadable file leaves empty tables and
    // not the texts of an earlier load.
    byEnglish.clear();
    if (byArabic)
        byArabic->clear();
    const QString file = dictionaryFile(format);
    if (file.isEmpty())
        return;
    ClientDataSet table;
    table.loadFromFile(file);
    // The fields are looked up once; their value() follows the current row as the loop advances.
    // The references are used only while the local table exists.
    const Field& english = dictionaryField(table, format.englishField, file);
    const Field& arabic = dictionaryField(table, format.arabicField, file);
    byEnglish.reserve(table.recordCount());
    for (table.first(); !table.eof(); table.next()) {
        addFirst(byEnglish, english.value(), arabic.value());
        // The Arabic text of a caption's sense ("Rate|exchange") gives the
        // caption itself back.
        if (byArabic) {
            // The forward table keeps the full key "Rate|exchange", while the reverse one gives
            // back "Rate". A null English text is passed on as null, so the entry records a
            // missing text and not an empty one.
            const QVariant caption = english.value().isNull() ? english.value() : english.value().toString().section(u'|', 0, 0);
            addFirst(*byArabic, arabic.value(), caption);
        }
    }
}

// A dictionary's file checked by its fields alone: a file that is no
// dictionary stops the start, whose rows are read at the first use. A
// binary packet is checked when it is read.
void checkDictionary(const DictionaryFormat& format)
{
    const QString file = dictionaryFile(format);
    if (file.isEmpty())
        return;
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The dictionary '%1' cannot be read: %2").arg(file, device.errorString()));
    // Peeking leaves the read position at the start, so the XML reader below still sees the whole
    // file. A file shorter than the mark compares unequal and is tried as XML.
    if (device.peek(sizeof DataPacketBinary::Magic) == QByteArray(DataPacketBinary::Magic, sizeof DataPacketBinary::Magic))
        return;
    QXmlStreamReader xml(&device);
    QStringList fields;
    // Stops at the end of METADATA, which leaves the rows unparsed and the check cheap. A parse
    // error also ends the loop, since atEnd() is then true, so the error is tested before the
    // field names.
    while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == u"METADATA")) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"FIELD")
            fields.append(xml.attributes().value(QLatin1String("attrname")).toString());
    }
    if (xml.hasError())
        throw AppError(QStringLiteral("The dictionary '%1' is no data packet: %2").arg(file, xml.errorString()));
    for (const char* name : {format.englishField, format.arabicField}) {
        if (!fields.contains(QLatin1String(name)))
            throw AppError(QStringLiteral("The dictionary '%1' has no field '%2'").arg(file, QLatin1String(name)));
    }
}

// The dictionaries, read at their first use rather than at every start: a
// session in English may need none. A dictionary that cannot be read fails
// that use and leaves its texts untranslated afterwards.
const TranslateState& dictionaries()
{
    // The flag is set before loading, so a load that throws is not repeated at every later lookup.
    // FinalizeTranslate and InitTranslate clear it, and the next lookup reads the files again.
    if (!std::exchange(translate.dictionariesRead, true)) {
        loadDictionary(CaptionDictionaryFormat, translate.captions, &translate.captionsByArabic);
        loadDictionary(MessageDictionaryFormat, translate.messages, nullptr);
    }
    return translate;
}

// Blanks and control characters, as trimmed by the blank rules.
bool isTrimmed(QChar c)
{
    // This covers tabs and line breaks as well as blanks, but not the no-break space, whose code
    // is 160.
    return c.unicode() <= u' ';
}

QString trimEnd(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isTrimmed(text[end - 1]))
        --end;
    return text.left(end);
}

QString trimBothEnds(const QString& text)
{
    const QString left = trimEnd(text);
    qsizetype start = 0;
    while (start < left.size() && isTrimmed(left[start]))
        ++start;
    return left.mid(start);
}

// Counts blanks alone, unlike the trimming functions: "Total" followed by a tab counts 0 and is
// not retried.
qsizetype trailingBlanks(const QString& text)
{
    qsizetype count = 0;
    while (count < text.size() && text[text.size() - 1 - count] == u' ')
        ++count;
    return count;
}

// The trailing-blank rule: a text ending with blanks gets the Arabic text of
// its trimmed form's entry followed by the same blanks; any other text stays.
QString retryWithoutTrailingBlanks(const TextIndex& index, const QString& text, QString (*trim)(const QString&))
{
    // "Save" with two blanks counts 2, is searched as "Save" and returns its Arabic text plus two
    // blanks. Control characters trimmed before the search are not put back.
    const qsizetype blanks = trailingBlanks(text);
    if (blanks == 0)
        return text;
    const std::optional<QString>* found = find(index, trim(text));
    if (!found)
        return text;
    return found->value_or(QString()) + QString(blanks, u' ');
}

QString languageNameOf(qint64 applicLang, const QLocale& userLocale)
{
    // A French locale gives "FRENCH", which InitTranslate then treats like English, because it
    // compares only with "ARABIC".
    if (applicLang == 0 || applicLang == -1)
        return QLocale::languageToString(userLocale.language()).section(u' ', 0, 0).toUpper();
    return applicLang == ArabicLocale ? Arabic : QStringLiteral("ENGLISH");
}

// The lines of a plain-text file: the encoding of its byte-order mark, else UTF-8.
QStringList textLines(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    // Pairs are replaced before single carriage returns; the other way round, each CR LF would
    // become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A final line break ends the last line and does not start another. split() returns at least
    // one element, so last() is valid even for an empty file, which ends up with no lines.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}

void InitTranslate(const QLocale& userLocale)
{
    setUiTextTranslator(&TranslateMessageText);
    // TranslateCaption ignores ArabicMode, so the callback tests it. As the mode is read at each
    // call, the callbacks stay valid when the language changes later.
    setUiCaptionTranslator([](const QString& caption) { return ArabicMode ? TranslateCaption(caption) : caption; });
    setUiCaptionMissing([](const QString& caption) { return ArabicMode && !FindCaptionText(caption, true).has_value(); });
    ArabicMode = false;
    InstallQtTranslations(false);
    // Must precede the choice of language, because SetArabicMode records its locale and keyboard
    // layout in this state.
    translate = {};
    LanguageName = languageNameOf(ApplicData::SettingsStore().readInteger(QStringLiteral("APPLICATION"),
                                                                          QStringLiteral("ApplicLang"), 0),
                                  userLocale);
    if (LanguageName == Arabic) {
        SetArabicMode();
        // Loads both tables now, so a damaged dictionary raises its error during the start and not
        // at the first text shown.
        dictionaries();
    } else {
        SetEnglishMode();
        checkDictionary(CaptionDictionaryFormat);
        checkDictionary(MessageDictionaryFormat);
    }
}

void FinalizeTranslate()
{
    InstallQtTranslations(false);
    translate.messages.clear();
    translate.captions.clear();
    translate.captionsByArabic.clear();
    translate.memoTexts.clear();
    translate.dictionariesRead = false;
}

void SetArabicMode()
{
    translate.resourceLocale = ArabicLocale;
    translate.keyboardLayout = ArabicKeyboardLayout;
    // Layout direction belongs to a GUI application. With a plain QCoreApplication, or none at
    // all, the cast gives null and the step is skipped.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    InstallQtTranslations(true);
    ArabicMode = true;
}

void SetEnglishMode()
{
}

void SetEnglishResources()
{
    // Changes only the recorded requests and the layout direction. Qt's installed texts and
    // ArabicMode are left alone, so messages are still translated afterwards.
    translate.resourceLocale = EnglishLocale;
    translate.keyboardLayout.clear();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

int RequestedResourceLocale()
{
    return translate.resourceLocale;
}

QString RequestedKeyboardLayout()
{
    return translate.keyboardLayout;
}

QString TranslateMessageText(const QString& text)
{
    return ArabicMode ? LookupMessageTranslation(text) : text;
}

void ShowTranslatedMessage(const QString& text)
{
    Dialogs::instance().showMessage(DialogKind::Message, {}, ShownErrorText(text));
}

QString ShownErrorText(const QString& text)
{
    // Translation comes first, so shownText receives the translated text; a text without an entry
    // reaches it in its original words.
    return LostRace::shownText(TranslateMessageText(text));
}

QString tr(const char* english)
{
    return TranslateMessageText(QString::fromUtf8(english));
}

void fail(const char* english)
{
    // The exception carries the text already translated into the language in force when it is
    // thrown.
    throw AppError(tr(english));
}

void tell(const char* english)
{
    // Unlike ShowTranslatedMessage, this does not pass the text through LostRace::shownText.
    Dialogs::instance().showMessage(DialogKind::Message, {}, tr(english));
}

void inform(const char* english)
{
    Dialogs::instance().showMessage(DialogKind::Information, {}, tr(english));
}

QString LookupMessageTranslation(const QString& text)
{
    const std::optional<QString>* found = find(dictionaries().messages, text);
    // The second test sends an entry without Arabic text to the retry as well, so its empty side
    // is not returned as a translation here.
    return found && *found ? **found : AddMessageToDictionary(text);
}

QString AddMessageToDictionary(const QString& text)
{
    // Leading blanks are dropped for the search and not restored: a text with two blanks before
    // "Done" and one after it returns the Arabic text and one blank.
    return retryWithoutTrailingBlanks(dictionaries().messages, text, trimBothEnds);
}

QString TranslateCaption(const QString& text)
{
    const std::optional<QString>* found = find(dictionaries().captions, text);
    return found && *found ? **found : AddCaptionToDictionary(text);
}

QString AddCaptionToDictionary(const QString& text)
{
    // Leading blanks remain part of the key here, so an indented caption matches only an entry
    // with the same indentation.
    return retryWithoutTrailingBlanks(dictionaries().captions, text, trimEnd);
}

std::optional<QString> FindCaptionText(const QString& text, bool toArabic)
{
    const std::optional<QString>* found = find(toArabic ? dictionaries().captions : dictionaries().captionsByArabic, text);
    if (!found)
        return std::nullopt;
    // An empty string means that an entry exists without a text, which callers can tell apart from
    // nullopt.
    return found->value_or(QString());
}

void LoadMemoTexts(bool arabic)
{
    const QString fileName =
        ApplicData::DocFolder() + (arabic ? QStringLiteral("ARB_MEMOS.TXT") : QStringLiteral("ENG_MEMOS.TXT"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
        return;
    }
    // Assigned only after the file has opened, which is why a failed open keeps the earlier lines.
    translate.memoTexts = textLines(file.readAll());
}

QString GetMemoText(const QString& formName, const QString& componentName)
{
    const QStringList& lines = translate.memoTexts;
    const QString marker = u'[' + formName + u'.' + componentName + u']';
    qsizetype i = 0;
    while (i < lines.size() && lines[i].compare(marker, Qt::CaseInsensitive) != 0)
        ++i;
    QString result;
    // Steps past the marker and covers two cases at once: no marker found, where i already equals
    // the size, and a marker on the last line.
    if (++i >= lines.size())
        return result;
    const QString lineBreak = QStringLiteral("\r\n");
    result += lines[i] + lineBreak;
    // Another section's marker does not end this one; only the same marker does. The lines
    // "[F.M]", "One", "Two", "[F.M]" give "One" and "Two", each with its line break.
    for (++i; i < lines.size() && lines[i] != marker; ++i)
        result += lines[i] + lineBreak;
    return result;
}
