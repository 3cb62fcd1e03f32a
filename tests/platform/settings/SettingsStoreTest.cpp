/*
 * Exercises the settings files on real temporary folders: value round trips, defaults, order and
 * letter case, permissions, damaged input, failed saves and concurrent writers. Most tests write
 * through one object, or put raw bytes on disk, and then check through a second object opened on
 * the same path, so the file is what is being proved. The SettingsFiles tests cover behaviour
 * shared by the store and the ini file or the locking between writers, and the SettingsStore tests
 * cover the store format and its path. Each test that touches files has its own temporary folder,
 * so none depends on another having run.
 */
#include "platform/core/AppError.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "tests/platform/settings/SettingsTestFiles.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {
constexpr QFile::Permissions OwnerReadWrite = QFile::ReadOwner | QFile::WriteOwner;

// QFileInfo can also report flags for the current user, which repeat the owner's rights when the
// test owns the file. Masking them off lets the callers compare with an exact set of owner, group
// and other bits.
QFile::Permissions ownerGroupOther(const QString& path)
{
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return QFileInfo(path).permissions() & all;
}
}

TEST(SettingsFiles, AwkwardValuesRoundTripThroughBothFormats)
{
    // Each value would be misread if it were written without care: outer blanks could be trimmed,
    // brackets taken for a header, a semicolon for a comment, and a backslash before n for a line
    // break. The index in this array becomes the key number, Key0 being the empty text.
    const char* const values[] = {
        "",
        "   ",
        " leading",
        "trailing\t",
        "a=b=c",
        "[x]",
        "[SECTION]",
        "\"quoted\"",
        "\"",
        "; not a comment",
        "C:\\new\\tab\\",                       // backslashes before n and t
        "\\n is two characters",
        "line one\nline two\n",
        "crlf\r\nend",
        "مرحبا = عالم [١٢٣]",
        " \"inner\" ",
    };
    QTemporaryDir dir;
    {
        // The inner scope ends the writing store before the files are opened again below.
        SettingsStore store(dir.filePath(QStringLiteral("store.conf")));
        for (int i = 0; i < int(std::size(values)); ++i)
            store.writeString(QStringLiteral("VALUES"), QStringLiteral("Key%1").arg(i), QString::fromUtf8(values[i]));
        IniFile(dir.filePath(QStringLiteral("mirror.ini"))).replaceWith(store);
    }
    const SettingsStore store(dir.filePath(QStringLiteral("store.conf")));
    const IniFile ini(dir.filePath(QStringLiteral("mirror.ini")));
    SettingsStore imported(dir.filePath(QStringLiteral("imported.conf")));
    // This takes the values through a third step, from the ini file into a new store, so a loss in
    // either direction shows.
    imported.copyFrom(ini);
    for (int i = 0; i < int(std::size(values)); ++i) {
        const QString key = QStringLiteral("Key%1").arg(i);
        const QString expected = QString::fromUtf8(values[i]);
        // The default "?" is none of the values, so a key that was not found cannot pass for the
        // empty text of Key0.
        EXPECT_EQ(store.readString(QStringLiteral("VALUES"), key, QStringLiteral("?")), expected) << values[i];
        EXPECT_EQ(ini.readString(QStringLiteral("VALUES"), key, QStringLiteral("?")), expected) << values[i];
        EXPECT_EQ(imported.readString(QStringLiteral("VALUES"), key, QStringLiteral("?")), expected) << values[i];
    }
    // A value broken over two lines would leave a stray line behind, which these counts would
    // reveal.
    EXPECT_EQ(store.unreadableLines(), 0);
    EXPECT_EQ(ini.unreadableLines(), 0);
}

TEST(SettingsStore, ReadsDefaultsForMissingAndMalformedValues)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("s.conf")));
    // Each text is read both as an integer with default 77 and as a Boolean with default true. A
    // Boolean is the integer compared with zero, so "-1" is true and "0" alone is false here.
    const struct { const char* text; qint64 integer; bool boolean; } cases[] = {
        // Malformed integers give the default, here 77 and true.
        {"42", 42, true},
        {"-1", -1, true},
        {"0", 0, false},
        {"+5", 5, true},
        {" 8 ", 8, true},
        {"9223372036854775807", INT64_MAX, true},
        {"9223372036854775808", 77, true},         // out of range
        {"", 77, true},
        {"12abc", 77, true},
        {"0x10", 77, true},
        {"1.5", 77, true},
        {"true", 77, true},
        {"\u0663", 77, true},                        // Arabic-Indic digit three
    };
    // The position in the table names the key, so N0 holds "42" and N11 holds "true". Adding or
    // moving a row changes what the N11 check below reads.
    for (int i = 0; i < int(std::size(cases)); ++i)
        store.writeString(QStringLiteral("NUMBERS"), QStringLiteral("N%1").arg(i), QString::fromUtf8(cases[i].text));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString key = QStringLiteral("N%1").arg(i);
        EXPECT_EQ(store.readInteger(QStringLiteral("NUMBERS"), key, 77), cases[i].integer) << cases[i].text;
        EXPECT_EQ(store.readBool(QStringLiteral("NUMBERS"), key, true), cases[i].boolean) << cases[i].text;
    }
    // With the default true, the loop cannot tell a parsed "true" from a rejected one; the default
    // false can.
    EXPECT_FALSE(store.readBool(QStringLiteral("NUMBERS"), QStringLiteral("N11"), false));   // "true" is not an integer

    // Missing section, missing key, and a present empty text.
    store.writeString(QStringLiteral("TEXTS"), QStringLiteral("Blank"), QString());
    EXPECT_EQ(store.readString(QStringLiteral("NOWHERE"), QStringLiteral("Key"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(store.readString(QStringLiteral("TEXTS"), QStringLiteral("Other"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    // A key that is present with an empty text gives that text, not the default.
    EXPECT_EQ(store.readString(QStringLiteral("TEXTS"), QStringLiteral("Blank"), QStringLiteral("dflt")), QString());
    // Typed reads fall back in the same way when the section or the key does not exist.
    EXPECT_EQ(store.readInteger(QStringLiteral("NOWHERE"), QStringLiteral("Key"), -1), -1);
    EXPECT_TRUE(store.readBool(QStringLiteral("TEXTS"), QStringLiteral("Other"), true));
    EXPECT_FALSE(store.sectionExists(QStringLiteral("NOWHERE")));
    EXPECT_TRUE(store.keys(QStringLiteral("NOWHERE")).isEmpty());

    // Integers and Booleans are stored as decimal text and "1" / "0".
    store.writeInteger(QStringLiteral("TEXTS"), QStringLiteral("Int"), -1234567890123);
    store.writeBool(QStringLiteral("TEXTS"), QStringLiteral("Yes"), true);
    store.writeBool(QStringLiteral("TEXTS"), QStringLiteral("No"), false);
    // Reading the typed writes back as text pins the stored form, which a matching pair of typed
    // calls would not show.
    EXPECT_EQ(store.readString(QStringLiteral("TEXTS"), QStringLiteral("Int")), QStringLiteral("-1234567890123"));
    EXPECT_EQ(store.readString(QStringLiteral("TEXTS"), QStringLiteral("Yes")), QStringLiteral("1"));
    EXPECT_EQ(store.readString(QStringLiteral("TEXTS"), QStringLiteral("No")), QStringLiteral("0"));
}

TEST(SettingsStore, KeepsOrderAndFirstSpellingAfterReopen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.conf"));
    {
        // The writes mix new names with other spellings of names already present, so both the
        // order and the spelling of the first use can be checked after reopening.
        SettingsStore store(path);
        store.writeString(QStringLiteral("USER_CONFIG"), QStringLiteral("wZebra"), QStringLiteral("1"));
        store.writeString(QStringLiteral("Default"), QStringLiteral("b"), QStringLiteral("1"));
        store.writeString(QStringLiteral("APPLICATION"), QStringLiteral("ApplicLang"), QStringLiteral("1033"));
        // This finds the section begun as USER_CONFIG and adds a key to it, without a second
        // section or a new spelling.
        store.writeString(QStringLiteral("user_config"), QStringLiteral("ReConfirmX"), QStringLiteral("0"));
        store.writeString(QStringLiteral("USER_CONFIG"), QStringLiteral("Alpha"), QStringLiteral("1"));
        // The value becomes 1025, but the key keeps its first spelling, ApplicLang.
        store.writeString(QStringLiteral("application"), QStringLiteral("APPLICLANG"), QStringLiteral("1025"));
        store.writeString(QStringLiteral("Default"), QStringLiteral("a"), QStringLiteral("1"));
        // Deleting ignores letter case too, and it gives up the key's place: the order b, a
        // becomes a, and the next write of b makes it a, b.
        store.deleteKey(QStringLiteral("DEFAULT"), QStringLiteral("B"));
        store.writeString(QStringLiteral("Default"), QStringLiteral("b"), QStringLiteral("2"));   // back at the end
        store.writeString(QStringLiteral("GONE"), QStringLiteral("x"), QStringLiteral("1"));
        store.eraseSection(QStringLiteral("gone"));
    }
    const SettingsStore store(path);
    EXPECT_EQ(store.sections(), QStringList({QStringLiteral("USER_CONFIG"), QStringLiteral("Default"), QStringLiteral("APPLICATION")}));
    EXPECT_EQ(store.keys(QStringLiteral("user_config")), QStringList({QStringLiteral("wZebra"), QStringLiteral("ReConfirmX"), QStringLiteral("Alpha")}));
    EXPECT_EQ(store.keys(QStringLiteral("Default")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(store.keys(QStringLiteral("Application")), QStringList({QStringLiteral("ApplicLang")}));
    EXPECT_EQ(store.readInteger(QStringLiteral("Application"), QStringLiteral("applicLANG"), 0), 1025);
    EXPECT_EQ(store.readInteger(QStringLiteral("default"), QStringLiteral("B"), 0), 2);
    EXPECT_TRUE(store.keyExists(QStringLiteral("User_Config"), QStringLiteral("WZEBRA")));
    // A longer name that begins with an existing key must not match it.
    EXPECT_FALSE(store.keyExists(QStringLiteral("USER_CONFIG"), QStringLiteral("wZebra_Value")));
    EXPECT_FALSE(store.sectionExists(QStringLiteral("GONE")));
}

// A long file: each key is found in another letter case, in scripts with and
// without case and beyond the 16-bit characters; escaped values among plain
// ones read back as written; a key repeated in another case keeps its first
// value and place; a line that is not UTF-8 far into the file is left out
// alone.
TEST(SettingsStore, FindsEveryKeyOfALongFileInAnyLetterCase)
{
    // The first spelling goes into the file and the second is used to ask for the key. The Deseret
    // letters take two 16-bit units each in a QString, so folding one unit at a time would not
    // match them.
    const struct { const char* written; const char* asked; } names[] = {
        {"Column", "cOLUMN"},
        {"\u00c4rger", "\u00e4RGER"},                 // Ärger, äRGER
        {"\u03a3\u038a\u0393\u039c\u0391", "\u03c3\u03af\u03b3\u03bc\u03b1"},   // Greek capitals, small letters
        {"\U00010400x", "\U00010428X"},              // Deseret capital and small letter
        {"\u0639\u0645\u0648\u062f", "\u0639\u0645\u0648\u062f"},               // Arabic, no case
    };
    constexpr int Keys = 1000;
    QByteArray file;
    for (int n = 0; n < int(std::size(names)); ++n) {
        file += "[Section" + QByteArray::number(n) + "]\n";
        for (int k = 0; k < Keys; ++k) {
            // Even keys hold a plain number and odd keys an escaped text. For k = 1 the file holds
            // line\nnext\\1 with its backslashes as characters, which must read back as line, a
            // line break, then next\1.
            const QByteArray value = k % 2 ? "line\\nnext\\\\" + QByteArray::number(k) : QByteArray::number(k);
            file += names[n].written + QByteArray::number(k) + '=' + value + '\n';
            // One line with an invalid byte goes into the middle of the Deseret section, after key
            // 500, so the keys on both sides of it show that nothing else was dropped.
            if (n == 3 && k == Keys / 2)
                file += "Bad\xff" + QByteArray::number(k) + "=not UTF-8\n";
        }
        // This repeats key 0 of each section in the other spelling. The Arabic names have no case,
        // so there it is an exact duplicate.
        file += names[n].asked + QByteArrayLiteral("0=repeated\n");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.conf"));
    putFile(path, file);

    const SettingsStore store(path);
    // Only the line with the invalid byte counts; the five repeated keys are ignored without being
    // counted as unreadable.
    EXPECT_EQ(store.unreadableLines(), 1);
    for (int n = 0; n < int(std::size(names)); ++n) {
        const QString section = QStringLiteral("SECTION%1").arg(n);
        const QString written = QString::fromUtf8(names[n].written);
        const QString asked = QString::fromUtf8(names[n].asked);
        const QStringList keys = store.keys(section);
        // Exactly 1000 keys means that neither the repeated key nor the bad line was added. ASSERT
        // stops here because front and back below need a list that is not empty.
        ASSERT_EQ(keys.size(), Keys) << names[n].written;
        EXPECT_EQ(keys.front(), written + u'0');
        EXPECT_EQ(keys.back(), written + QString::number(Keys - 1));
        // At k = 0 the expected text is "0", so this also proves that the later "repeated" did not
        // replace the first value.
        for (int k = 0; k < Keys; ++k) {
            const QString expected = k % 2 ? QStringLiteral("line\nnext\\%1").arg(k) : QString::number(k);
            ASSERT_EQ(store.readString(section, asked + QString::number(k), QStringLiteral("missing")), expected)
                << names[n].written << k;
        }
        // Key 1000 is one past the last, so a lookup that settles for a near match would fail
        // here.
        EXPECT_FALSE(store.keyExists(section, asked + QString::number(Keys)));
    }
}

TEST(SettingsStore, CreatesOwnerOnlyFilesAndFolders)
{
    QTemporaryDir dir;
    // Two levels that do not exist yet, so the first write has to create both, and both are
    // checked for their rights.
    const QString folder = dir.filePath(QStringLiteral("QUILLMERE/ORBLEK"));
    SettingsStore store(folder + QStringLiteral("/settings.conf"));
    IniFile ini(folder + QStringLiteral("/Txt/ORBLEK.ini"));
    EXPECT_FALSE(QFileInfo::exists(folder));                 // opening creates nothing
    store.writeString(QStringLiteral("APPLICATION"), QStringLiteral("EncrebtedAdminPasWrd"), QStringLiteral("x9Q"));
    // The ini file lies one folder deeper, so Txt is created by this call and not by the store's
    // write.
    ini.replaceWith(store);

    // A folder also needs the execute bit, or its owner could not enter it.
    const QFile::Permissions ownerFolder = OwnerReadWrite | QFile::ExeOwner;
    EXPECT_EQ(ownerGroupOther(dir.filePath(QStringLiteral("QUILLMERE"))), ownerFolder);
    EXPECT_EQ(ownerGroupOther(folder), ownerFolder);
    EXPECT_EQ(ownerGroupOther(folder + QStringLiteral("/Txt")), ownerFolder);
    EXPECT_EQ(ownerGroupOther(store.path()), OwnerReadWrite);
    EXPECT_EQ(ownerGroupOther(ini.path()), OwnerReadWrite);
    // The atomic save leaves no temporary file behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList(QStringLiteral("settings.conf")));

    // A file made readable by others is closed again by the next save.
    QFile::setPermissions(store.path(), OwnerReadWrite | QFile::ReadGroup | QFile::ReadOther);
    // Opening alone is not expected to mend the rights; the write after it saves the file and
    // does.
    SettingsStore reopened(store.path());
    reopened.writeString(QStringLiteral("APPLICATION"), QStringLiteral("EncrebtedAdminPasWrd"), QStringLiteral("y7R"));
    EXPECT_EQ(ownerGroupOther(store.path()), OwnerReadWrite);
}

TEST(SettingsStore, ReadsWhatItCanOfADamagedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.conf"));
    // Six lines are unreadable: the orphan key, the line without an equals sign, the one with
    // invalid UTF-8, the binary line, the broken header and the key under it. The binary piece is
    // given its length of 8 because it starts with a zero byte, at which a plain C string would
    // end.
    const QByteArray damaged = QByteArray("orphan=before any section\n"
                                          "[APPLICATION]\n"
                                          "ApplicLang=1025\n"
                                          "no equals sign\n"
                                          "Bad\xff\xfeUtf8=1\n")
        + QByteArray("\0\x01\x02\x89PNG\n", 8)
        + "[COMPANY\n"                 // broken header: its keys are unreadable too
          "CompanyName=Lost\n"
          "[COMPANY]\n"
          "BRANCH_ID=3\n"
          "ApplicLang=";               // cut short: an empty value
    putFile(path, damaged);

    SettingsStore store(path);
    EXPECT_EQ(store.unreadableLines(), 6);
    // The broken header creates no section, and the correct one after it starts COMPANY as usual.
    EXPECT_EQ(store.sections(), QStringList({QStringLiteral("APPLICATION"), QStringLiteral("COMPANY")}));
    EXPECT_EQ(store.readInteger(QStringLiteral("APPLICATION"), QStringLiteral("ApplicLang"), 0), 1025);
    EXPECT_EQ(store.readInteger(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"), -1), 3);
    // The key under the broken header belongs neither to COMPANY nor to the section before it.
    EXPECT_FALSE(store.keyExists(QStringLiteral("COMPANY"), QStringLiteral("CompanyName")));
    // A last line with no line break still counts, and its key exists with an empty value.
    EXPECT_TRUE(store.keyExists(QStringLiteral("COMPANY"), QStringLiteral("ApplicLang")));
    // The original bytes are already kept beside the file at this point, before the first write
    // replaces them.
    EXPECT_EQ(fileBytes(path + QStringLiteral(".damaged")), damaged);

    // The next change writes a clean file.
    store.writeString(QStringLiteral("COMPANY"), QStringLiteral("CompanyName"), QStringLiteral("ACME"));
    // The readable entries keep their order, the new key goes to the end of its section, and the
    // six unreadable lines are gone.
    EXPECT_EQ(fileBytes(path), QByteArray("[APPLICATION]\nApplicLang=1025\n[COMPANY]\nBRANCH_ID=3\nApplicLang=\nCompanyName=ACME\n"));
    EXPECT_EQ(SettingsStore(path).unreadableLines(), 0);
}

TEST(SettingsStore, RefusesBadNamesAndReportsFailedSaves)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("s.conf")));
    // These names could not be read back from a line of the file: outer spaces are trimmed, an
    // equals sign would split the name early, and brackets, comment marks or a line break would
    // change what the line means.
    const char* const badNames[] = {"", " lead", "trail ", "a=b", "[x", "x]", ";c", "#c", "line\nbreak"};
    for (const char* name : badNames) {
        // The name is tried as a section here and as a key in the next line, since both must be
        // refused.
        EXPECT_THROW(store.writeString(QString::fromUtf8(name), QStringLiteral("k"), QStringLiteral("v")), AppError) << name;
        EXPECT_THROW(store.writeString(QStringLiteral("S"), QString::fromUtf8(name), QStringLiteral("v")), AppError) << name;
    }
    // The refused keys were aimed at section S, which must not be left behind empty.
    EXPECT_TRUE(store.sections().isEmpty());

    // A folder where the file should be cannot be read.
    QDir(dir.path()).mkdir(QStringLiteral("folder.conf"));
    // Here the constructor itself throws, unlike for a path where nothing exists, which opens as
    // an empty store.
    EXPECT_THROW(SettingsStore(dir.filePath(QStringLiteral("folder.conf"))), AppError);

    // A file where a folder should be: the write fails and changes nothing.
    putFile(dir.filePath(QStringLiteral("plain")), "x");
    // Opening succeeds although "plain" is a file and can hold no folder; the error comes with the
    // first write.
    SettingsStore blocked(dir.filePath(QStringLiteral("plain/sub/s.conf")));
    EXPECT_THROW(blocked.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")), AppError);
    // The object in memory must agree with the disk, so the value that could not be saved is not
    // kept.
    EXPECT_FALSE(blocked.sectionExists(QStringLiteral("S")));
}

// Two running copies of the program, each with the file open since its
// start: neither undoes the other's changes, in either format.
TEST(SettingsFiles, TwoCopiesKeepEachOthersChanges)
{
    QTemporaryDir dir;
    // The steps work on the common base type, and reopen makes a new object of the format under
    // test, so both formats run the same sequence. The two objects take turns, so each write
    // happens while the writer's own copy lacks the other's latest change.
    const auto check = [](SettingsFile& first, SettingsFile& second, const QString& path, const auto& reopen) {
        first.writeString(QStringLiteral("APPLICATION"), QStringLiteral("ApplicLang"), QStringLiteral("1025"));
        second.writeString(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"), QStringLiteral("3"));
        first.writeString(QStringLiteral("COMPANY"), QStringLiteral("Name"), QStringLiteral("شركة"));
        // This is the second object's last change. It comes after the first one wrote Name, so it
        // must preserve Name on disk and also bring it into the second object.
        second.deleteKey(QStringLiteral("COMPANY"), QStringLiteral("OldKey"));
        first.eraseSection(QStringLiteral("GONE"));
        // A third object reads the file afresh, so the result does not rest on what either writer
        // holds in memory.
        const auto disk = reopen(path);
        EXPECT_EQ(disk->readString(QStringLiteral("APPLICATION"), QStringLiteral("ApplicLang")), QStringLiteral("1025"));
        EXPECT_EQ(disk->readString(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID")), QStringLiteral("3"));
        EXPECT_EQ(disk->readString(QStringLiteral("COMPANY"), QStringLiteral("Name")), QStringLiteral("شركة"));
        EXPECT_FALSE(disk->keyExists(QStringLiteral("COMPANY"), QStringLiteral("OldKey")));
        // Kept was in the starting file and neither writer touches it, so it shows that merging
        // drops no bystander.
        EXPECT_TRUE(disk->keyExists(QStringLiteral("COMPANY"), QStringLiteral("Kept")));
        EXPECT_FALSE(disk->sectionExists(QStringLiteral("GONE")));
        // A copy sees the other's changes made before its own last one.
        EXPECT_EQ(second.readString(QStringLiteral("COMPANY"), QStringLiteral("Name")), QStringLiteral("شركة"));
    };
    const QByteArray start("[COMPANY]\nOldKey=1\nKept=2\n[GONE]\nx=1\n");
    const QString storePath = dir.filePath(QStringLiteral("s.conf"));
    putFile(storePath, start);
    // Both objects are opened before the first change, so each starts from the same old contents.
    SettingsStore store1(storePath);
    SettingsStore store2(storePath);
    check(store1, store2, storePath, [](const QString& p) { return std::make_unique<SettingsStore>(p); });
    const QString iniPath = dir.filePath(QStringLiteral("m.ini"));
    putFile(iniPath, start);
    IniFile ini1(iniPath);
    IniFile ini2(iniPath);
    check(ini1, ini2, iniPath, [](const QString& p) { return std::make_unique<IniFile>(p); });
    // The lock file beside the store must be gone once the changes are done.
    EXPECT_FALSE(QFileInfo::exists(storePath + QStringLiteral(".lock")));
}

// Changes made at the same moment wait for each other's lock.
TEST(SettingsFiles, SimultaneousChangesAreAllKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.conf"));
    constexpr int Writers = 4;
    constexpr int Keys = 10;
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w) {
        // Each thread opens its own store, so the writers meet only through the file. The number w
        // is captured by value because the loop goes on changing it, while path is shared and
        // outlives the threads, which are joined below.
        writers.emplace_back([&path, w] {
            SettingsStore store(path);
            for (int k = 0; k < Keys; ++k)
                store.writeInteger(QStringLiteral("W%1").arg(w), QStringLiteral("K%1").arg(k), k);
        });
    }
    // The file is read only after the last writer has ended.
    for (std::thread& t : writers)
        t.join();
    const SettingsStore store(path);
    // Each writer has a section of its own, W0 to W3, with ten keys. If one writer saved over
    // another's change, a section would come up short of 10.
    for (int w = 0; w < Writers; ++w)
        EXPECT_EQ(store.keys(QStringLiteral("W%1").arg(w)).size(), Keys) << w;
}

TEST(SettingsStore, DefaultPathFollowsXdgConfigHome)
{
    // Only the last folder name is passed in; defaultPath supplies the rest. The expected path
    // lies under the test environment's isolated root, so the user's own configuration is not
    // involved.
    EXPECT_EQ(SettingsStore::defaultPath(QStringLiteral("ORBLEK")),
              TestEnvironment::isolatedRoot() + QStringLiteral("/home/.config/QUILLMERE/ORBLEK/settings.conf"));
}
