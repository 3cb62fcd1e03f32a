/*
 * Tests the translation of messages, captions and memo texts, and the tool that builds the
 * dictionaries. The tests write small dictionary files into the program's bin folder, store a
 * language number in the settings and call InitTranslate, which picks the language and loads the
 * dictionaries; the lookups then run on what was loaded. A changed file or setting therefore takes
 * effect only after another InitTranslate. The language is global state, namely ArabicMode,
 * LanguageName and the layout direction, so the fixture resets mode and direction after each test.
 * The last two tests tie this to the real dictionary sources and to the tool as a separate
 * process.
 */
#include "foundation/ApplicData.h"
#include "foundation/DictionaryFormat.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// An entry without Arabic is not the same as one with an empty text in these tests: a null field
// gives the English text back on a direct hit.
struct DictionaryRow {
    QString english;
    std::optional<QString> arabic; // nullopt: the Arabic field is null
};

// Writes a dictionary file in the form InitTranslate loads. The format decides the two field names
// and the width; the English field is added first, so it is field 0 and the Arabic one field 1.
// Taking the format apart from the path lets a test store one kind of dictionary under the name of
// the other.
void writeDictionary(const QString& path, const DictionaryFormat& format, const QList<DictionaryRow>& rows)
{
    ClientDataSet table;
    table.fieldDefs().add(QString::fromLatin1(format.englishField), FieldType::String, format.width);
    table.fieldDefs().add(QString::fromLatin1(format.arabicField), FieldType::String, format.width);
    table.createDataSet();
    for (const DictionaryRow& row : rows) {
        table.append();
        table.field(0).setAsString(row.english);
        // Left unset, the field stays null in the saved row.
        if (row.arabic)
            table.field(1).setAsString(*row.arabic);
        table.post();
    }
    table.mergeChangeLog();
    QDir().mkpath(QFileInfo(path).path());
    table.saveToFile(path, DataFormat::Xml);
}

QString inBin(const DictionaryFormat& format)
{
    return ApplicData::BinFolder() + QString::fromLatin1(format.fileName);
}

// Stored as text, so a test can also store something that is no number, such as "abc".
void setApplicLang(const QString& value)
{
    ApplicData::SettingsStore().writeString(QStringLiteral("APPLICATION"), QStringLiteral("ApplicLang"), value);
}

// Entries of a dictionary source: English, tab, Arabic; "#" lines skipped.
QList<DictionaryRow> sourceEntries(const QString& path)
{
    QList<DictionaryRow> entries;
    for (const QString& line : fileLines(path)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Takes all behind the first tab, so a further tab stays in the Arabic text. A line "Save"
        // with a tab and nothing after it gives an entry without Arabic.
        const QString arabic = line.section(u'\t', 1);
        entries.append({line.section(u'\t', 0, 0), arabic.isEmpty() ? std::nullopt : std::optional(arabic)});
    }
    return entries;
}

class TranslateTest : public ::testing::Test {
protected:
    void SetUp() override { home.startProgram(home.installedExe()); }
    // ArabicMode and the layout direction belong to the whole process and would otherwise reach
    // the next test.
    void TearDown() override
    {
        FinalizeTranslate();
        ArabicMode = false;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Starts the service in Arabic on the given dictionaries.
    void startArabic(const QList<DictionaryRow>& messages, const QList<DictionaryRow>& captions)
    {
        writeDictionary(inBin(MessageDictionaryFormat), MessageDictionaryFormat, messages);
        writeDictionary(inBin(CaptionDictionaryFormat), CaptionDictionaryFormat, captions);
        // 1025 asks for Arabic whatever the locale is, hence the English locale in the next line.
        // The setting has to be stored before InitTranslate reads it.
        setApplicLang(QStringLiteral("1025"));
        InitTranslate(QLocale(QLocale::English));
        ASSERT_TRUE(ArabicMode);
    }

    FoundationTestHome home;
};

}

TEST_F(TranslateTest, MessagesMatchWholeTextsIgnoringCaseAndGiveTrailingBlanksBack)
{
    // "Total" and "TOTAL" are the same key when case is ignored, so the second entry can never be
    // reached; it is there to show which of the two wins.
    startArabic({{"Save changes?", "حفظ التغييرات؟"},
                 {"Total", "المجموع"},
                 {"TOTAL", "مكرر"},
                 {"Untranslated", std::nullopt}},
                {});
    struct Case {
        QString text;
        QString arabic;
    };
    // A text is first looked up as it stands. Only if that fails and it ends in a blank is it
    // tried again trimmed, and the blanks from its end are put behind the result: "Total" with
    // three blanks gives the Arabic word with three blanks. For " Total " the leading blank is
    // lost, and for a tab plus a blank only the blank returns. A text that is not found comes back
    // unchanged.
    const Case cases[] = {
        {"Save changes?", "حفظ التغييرات؟"},
        {"SAVE CHANGES?", "حفظ التغييرات؟"},
        {"Total", "المجموع"}, // the first entry in stored order wins
        {"Total ", "المجموع "},
        {"Total   ", "المجموع   "},
        {" Total ", "المجموع "}, // messages are retried trimmed at both ends
        {"Total\t ", "المجموع "}, // control characters are trimmed too
        {" Total", " Total"},    // a leading blank alone is no retry
        {"Tota", "Tota"},
        {"Total.", "Total."},
        {"Untranslated", "Untranslated"},
        {"Untranslated ", " "}, // the retry finds the entry: no Arabic counts as empty
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranslateMessageText(c.text), c.arabic) << qPrintable(c.text);
        EXPECT_EQ(LookupMessageTranslation(c.text), c.arabic) << qPrintable(c.text);
    }
    // TranslateMessageText now gives its argument back, while LookupMessageTranslation goes on
    // translating from the same loaded dictionary. Callers that want the interface language have
    // to use the first.
    ArabicMode = false;
    for (const Case& c : cases) {
        EXPECT_EQ(TranslateMessageText(c.text), c.text) << qPrintable(c.text);
        EXPECT_EQ(LookupMessageTranslation(c.text), c.arabic) << "does not look at ArabicMode: " << qPrintable(c.text);
    }
}

TEST_F(TranslateTest, CaptionsAreRetriedWithoutTrailingBlanksOnlyAndSearchBothWays)
{
    startArabic({}, {{"&Ok", "&موافق"}, {"Close", "إغلاق"}, {"Name", std::nullopt}});
    struct Case {
        QString text;
        QString arabic;
    };
    // The "&" is part of the key. " Close " is tried again as " Close", which is no entry, so the
    // text comes back whole. "Name" with two blanks finds its entry in the retry, and having no
    // Arabic there leaves just the two blanks.
    const Case cases[] = {
        {"&OK", "&موافق"},
        {"Close ", "إغلاق "},
        {" Close ", " Close "}, // captions keep their leading blanks in the retry
        {"Name", "Name"},
        {"Name  ", "  "},
        {"Open", "Open"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateCaption(c.text), c.arabic) << qPrintable(c.text);

    struct Find {
        QString text;
        bool toArabic;
        std::optional<QString> found;
    };
    // FindCaptionText searches one column and returns the other, ignoring case but with no retry
    // for trailing blanks. An entry without Arabic is found and gives an empty text; nullopt means
    // there is no such entry, as for "Close" looked up among the Arabic texts.
    const Find finds[] = {
        {"close", true, "إغلاق"},
        {"إغلاق", false, "Close"},
        {"Name", true, ""},
        {"Close ", true, std::nullopt},
        {"Close", false, std::nullopt},
    };
    for (const Find& f : finds)
        EXPECT_EQ(FindCaptionText(f.text, f.toArabic), f.found) << qPrintable(f.text);
}

TEST_F(TranslateTest, ShowTranslatedMessageShowsThePlainBoxInTheInterfaceLanguage)
{
    startArabic({{"Status", "الحالة"}}, {});
    ScopedDialogScript script({{DialogKind::Message, "الحالة"}, {DialogKind::Message, "Status"}});
    // Written in lower case to show that the box uses the same lookup as the messages, ignoring
    // case.
    ShowTranslatedMessage(QStringLiteral("status"));
    ArabicMode = false;
    ShowTranslatedMessage(QStringLiteral("Status"));
    script->verifyFinished();
    ASSERT_EQ(script->asked().size(), 2);
    EXPECT_EQ(script->asked()[0].text, QStringLiteral("الحالة"));
    EXPECT_EQ(script->asked()[0].caption, QString());
    EXPECT_EQ(script->asked()[1].text, QStringLiteral("Status"));
}

TEST_F(TranslateTest, LanguageComesFromApplicLangOrTheLocale)
{
    struct Case {
        std::optional<QString> applicLang; // nullopt: not stored
        QLocale locale;
        QString languageName;
        bool arabic;
    };
    const QLocale saudi(QLocale::Arabic, QLocale::SaudiArabia);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // A missing value, 0 and a text that is no number leave the choice to the locale. Any positive
    // number here decides by itself: 1025 gives Arabic even under an English locale, and 1033, 1
    // and 3073 give English even under a Saudi one. French and Norwegian are named as such, but
    // the mode stays off.
    const Case cases[] = {
        {std::nullopt, saudi, "ARABIC", true},
        {"0", QLocale(QLocale::Arabic, QLocale::Egypt), "ARABIC", true},
        {"-1", english, "ENGLISH", false},
        {"0", QLocale(QLocale::French, QLocale::France), "FRENCH", false},
        {"0", QLocale(QLocale::NorwegianBokmal, QLocale::Norway), "NORWEGIAN", false},
        {"abc", saudi, "ARABIC", true},
        {"1025", english, "ARABIC", true},
        {"1033", saudi, "ENGLISH", false},
        {"1", saudi, "ENGLISH", false},
        {"3073", saudi, "ENGLISH", false},
    };
    for (const Case& c : cases) {
        const QString name = c.applicLang.value_or(QStringLiteral("(none)")) + u' ' + c.locale.name();
        if (c.applicLang)
            setApplicLang(*c.applicLang);
        else
            ApplicData::SettingsStore().deleteKey(QStringLiteral("APPLICATION"), QStringLiteral("ApplicLang"));
        // The case before may have left right-to-left behind, so each case starts from the same
        // direction.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        InitTranslate(c.locale);
        EXPECT_EQ(LanguageName, c.languageName) << qPrintable(name);
        EXPECT_EQ(ArabicMode, c.arabic) << qPrintable(name);
        EXPECT_EQ(QGuiApplication::layoutDirection(), c.arabic ? Qt::RightToLeft : Qt::LeftToRight) << qPrintable(name);
        // 0 and an empty layout name mean that nothing special is asked for; only Arabic mode
        // requests a resource locale and a keyboard.
        EXPECT_EQ(RequestedResourceLocale(), c.arabic ? 1025 : 0) << qPrintable(name);
        EXPECT_EQ(RequestedKeyboardLayout(), c.arabic ? QStringLiteral("00000401") : QString()) << qPrintable(name);
    }
}

TEST_F(TranslateTest, DictionariesComeFromTheBinFolderThenTheCurrentFolderElseAllStaysEnglish)
{
    // The two message files differ on purpose: "Status" has another Arabic text in each, and
    // "Port" is in the current folder's file alone.
    const QString inCurrent = QDir::current().filePath(QString::fromLatin1(MessageDictionaryFormat.fileName));
    writeDictionary(inBin(MessageDictionaryFormat), MessageDictionaryFormat, {{"Status", "الحالة"}});
    writeDictionary(inCurrent, MessageDictionaryFormat, {{"Status", "حالة أخرى"}, {"Port", "المنفذ"}});
    writeDictionary(QDir::current().filePath(QString::fromLatin1(CaptionDictionaryFormat.fileName)),
                    CaptionDictionaryFormat, {{"Close", "إغلاق"}});
    setApplicLang(QStringLiteral("1025"));

    InitTranslate(QLocale(QLocale::English));
    EXPECT_EQ(TranslateMessageText(QStringLiteral("Status")), QStringLiteral("الحالة"));
    // The two files are not merged. Since the bin folder has a message dictionary, the entry for
    // "Port" in the other one is not seen.
    EXPECT_EQ(TranslateMessageText(QStringLiteral("Port")), QStringLiteral("Port"));
    // The search is made for each dictionary by itself: the captions come from the current folder
    // although the messages came from the bin folder.
    EXPECT_EQ(TranslateCaption(QStringLiteral("Close")), QStringLiteral("إغلاق"));

    // With the first choice gone, a new InitTranslate takes the file in the current folder, and
    // "Port" is now found.
    ASSERT_TRUE(QFile::remove(inBin(MessageDictionaryFormat)));
    InitTranslate(QLocale(QLocale::English));
    EXPECT_EQ(TranslateMessageText(QStringLiteral("Port")), QStringLiteral("المنفذ"));

    ASSERT_TRUE(QFile::remove(inCurrent));
    ASSERT_TRUE(QFile::remove(QDir::current().filePath(QString::fromLatin1(CaptionDictionaryFormat.fileName))));
    InitTranslate(QLocale(QLocale::English));
    // Missing dictionaries are no error and do not switch the mode off; lookups just give the text
    // back, trailing blank included.
    EXPECT_TRUE(ArabicMode);
    EXPECT_EQ(TranslateMessageText(QStringLiteral("Status ")), QStringLiteral("Status "));
    EXPECT_EQ(TranslateCaption(QStringLiteral("Close")), QStringLiteral("Close"));
    EXPECT_EQ(FindCaptionText(QStringLiteral("Close"), true), std::nullopt);
}

TEST_F(TranslateTest, AFileThatIsNoDictionaryStopsTheStart)
{
    // The XML breaks off after the opening tags, so it cannot be loaded.
    putFile(inBin(CaptionDictionaryFormat), "<DATAPACKET Version=\"2.0\"><METADATA>");
    EXPECT_THROW(InitTranslate(QLocale(QLocale::English)), AppError);
    // Taken away so that the next error can only come from the message dictionary.
    QFile::remove(inBin(CaptionDictionaryFormat));
    // A caption dictionary under the message dictionary's name.
    writeDictionary(inBin(MessageDictionaryFormat), CaptionDictionaryFormat, {{"Status", "الحالة"}});
    // Caught by hand because the text of the error matters: it has to contain "EngMsg", so that
    // someone can see what the file lacks.
    try {
        InitTranslate(QLocale(QLocale::English));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("EngMsg"))) << qPrintable(e.message());
    }
}

TEST_F(TranslateTest, MemoSectionsEndAtTheirMarkerInItsExactCase)
{
    InitTranslate(QLocale(QLocale::English));
    // The same marker opens and closes a section. The opening line may differ in case from the
    // name asked for, the closing one may not: for TfmHelp.mmoText the section opens at the
    // lower-case line, and "help 2" is already behind its end.
    const QString memos = QStringLiteral("[TfmAbout.mmoInfo]\n"
                                         "سطر أول\n"
                                         "\n"
                                         "second line\n"
                                         "[TfmAbout.mmoInfo]\n"
                                         "[tfmhelp.MMOTEXT]\n"
                                         "help 1\n"
                                         "[TfmHelp.mmoText]\n"
                                         "help 2\n"
                                         "[tfmhelp.MMOTEXT]\n"
                                         "[TfmLast.mmoEnd]\n"
                                         "last 1\n"
                                         "last 2\n"
                                         "[TfmEmpty.mmoEnd]\n");
    // Starts with the UTF-8 byte-order mark, which must not become part of the first marker. The
    // lines end in LF here and come back with CR LF.
    putFile(ApplicData::DocFolder() + QStringLiteral("ARB_MEMOS.TXT"), "\xEF\xBB\xBF" + memos.toUtf8());
    LoadMemoTexts(true);
    struct Case {
        const char* form;
        const char* memo;
        QString text;
    };
    // A marker of another section inside an open one is ordinary text, as in the third case. A
    // section opened on the last line is empty, and so is the answer for a memo that is not in the
    // file.
    const Case cases[] = {
        {"TfmAbout", "mmoInfo", "سطر أول\r\n\r\nsecond line\r\n"},
        // Opened by "[tfmhelp.MMOTEXT]", closed only by "[TfmHelp.mmoText]".
        {"TfmHelp", "mmoText", "help 1\r\n"},
        // No closing marker: the section runs to the end.
        {"TfmLast", "mmoEnd", "last 1\r\nlast 2\r\n[TfmEmpty.mmoEnd]\r\n"},
        {"TfmEmpty", "mmoEnd", ""},
        {"TfmAbout", "mmoOther", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMemoText(QString::fromLatin1(c.form), QString::fromLatin1(c.memo)), c.text) << c.form;

    // English memos in UTF-16 with its byte-order mark and CR LF line ends.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    putFile(ApplicData::DocFolder() + QStringLiteral("ENG_MEMOS.TXT"),
            utf16.encode(QStringLiteral("[TfmAbout.mmoInfo]\r\nFirst line\r\n[TfmAbout.mmoInfo]\r\n")));
    LoadMemoTexts(false);
    EXPECT_EQ(GetMemoText(QStringLiteral("TfmAbout"), QStringLiteral("mmoInfo")), QStringLiteral("First line\r\n"));

    // A file that cannot be read is reported and the lines stay.
    QFile::remove(ApplicData::DocFolder() + QStringLiteral("ARB_MEMOS.TXT"));
    ScopedDialogScript script({{DialogKind::Message, "ARB_MEMOS.TXT"}});
    // The Arabic file is gone, so the box names it and the English lines from the load before go
    // on answering.
    LoadMemoTexts(true);
    script->verifyFinished();
    EXPECT_EQ(GetMemoText(QStringLiteral("TfmAbout"), QStringLiteral("mmoInfo")), QStringLiteral("First line\r\n"));
}

TEST_F(TranslateTest, TheBuiltDictionariesTranslateEveryEntryOfTheirSources)
{
    const QString built = TestEnvironment::buildPath(ORBLEK_BIN_DIR);
    // InitTranslate reads from the test program's bin folder, so the built files are copied there
    // first. QFile::copy does not overwrite, so an existing file would fail the test here.
    for (const DictionaryFormat* format : {&MessageDictionaryFormat, &CaptionDictionaryFormat})
        ASSERT_TRUE(QFile::copy(built + u'/' + QString::fromLatin1(format->fileName), inBin(*format)));
    setApplicLang(QStringLiteral("1025"));
    InitTranslate(QLocale(QLocale::English));

    const QString sources = TestEnvironment::buildPath(ORBLEK_DICTIONARY_SOURCES);
    const QList<DictionaryRow> messages = sourceEntries(sources + QStringLiteral("/messages.txt"));
    // Without this an empty or missing source would let the loop below pass without checking
    // anything.
    ASSERT_FALSE(messages.isEmpty());
    // An entry without Arabic has to come back in English, which is what the direct lookup gives
    // for a null field.
    for (const DictionaryRow& entry : messages)
        EXPECT_EQ(TranslateMessageText(entry.english), entry.arabic.value_or(entry.english)) << qPrintable(entry.english);
    for (const DictionaryRow& entry : sourceEntries(sources + QStringLiteral("/captions.txt")))
        EXPECT_EQ(TranslateCaption(entry.english), entry.arabic.value_or(entry.english)) << qPrintable(entry.english);
}

TEST(MakeDictionaries, RefusesAFaultySourceNamingFileAndLine)
{
    struct Case {
        const char* name;
        QString line; // the faulty line, put on line 4 of the source
        QString fault;
    };
    const Case cases[] = {
        {"duplicate", "save\tحفظ ثان", "already on line 2"},
        {"no tab", "Save changes", "no tab"},
        {"trailing blank", "Save all \tحفظ الكل", "ends with blanks"},
        {"Arabic too long", QStringLiteral("Long\t") + QString(401, u'ع'), "Arabic text has 401 characters"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("messages.txt"));
        const QString output = dir.filePath(QStringLiteral("Bin/MsgFile.XML"));
        putFile(source, (QStringLiteral("# English\tArabic\nSave\tحفظ\nTotal\tالمجموع\n") + c.line + u'\n').toUtf8());
        QProcess tool;
        tool.start(TestEnvironment::buildPath(MAKE_DICTIONARIES), {QStringLiteral("messages"), source, output});
        // False as well when the tool could not be started, so a missing program is not taken for
        // a refusal.
        ASSERT_TRUE(tool.waitForFinished(30000)) << c.name;
        const QString errors = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_EQ(tool.exitCode(), 1) << c.name;
        EXPECT_TRUE(errors.contains(source + QStringLiteral(":4: "))) << c.name << ": " << qPrintable(errors);
        EXPECT_TRUE(errors.contains(c.fault)) << c.name << ": " << qPrintable(errors);
        // The good lines before the fault must not leave a partly filled dictionary behind.
        EXPECT_FALSE(QFile::exists(output)) << c.name;
    }
}
