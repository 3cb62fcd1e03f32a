/*
 * Checks the ini format from both sides: parsing a file typed by hand, and writing a whole
 * settings store out and importing it into another store. The first test feeds raw bytes to the
 * reader and compares sections, keys and values. The second compares the exact bytes written, then
 * reopens the importing store from disk, so that its checks cover what was saved and not only what
 * was held in memory.
 */
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "tests/platform/settings/SettingsTestFiles.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(IniFile, ReadsHandWrittenProfileFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ORBLEK.ini"));
    // The text mixes a byte order mark, both line endings, padded names and words after a section
    // header, none of which may count as unreadable. The second [application] header differs from
    // the first only in letter case.
    putFile(path, "\xEF\xBB\xBF; written by hand\r\n"
                  "\r\n"
                  "  [ APPLICATION ]  trailing words\r\n"
                  "  DatabaseName = C:\\Books\\new\\PRUX.FDB  \r\n"
                  "ServerNetName=\"  spaced  \"\r\n"
                  "Half=\"open\r\n"
                  "Formula = a=b \r\n"
                  "# another comment\n"
                  "junk line\n"
                  "=no key\n"
                  "[COMPANY]\n"
                  "CompanyName=\xd8\xa7\xd9\x84\xd8\xb4\xd8\xb1\xd9\x83\xd8\xa9\n"   // Arabic, UTF-8
                  "[application]\n"
                  "applicLang=1025\n"
                  "DATABASENAME=second value is ignored\n"
                  "[]\n"
                  "Orphan=1\n");

    const IniFile ini(path);
    EXPECT_EQ(ini.unreadableLines(), 4);   // junk line, "=no key", "[]" and its key
    // Both spellings of the application header make one section, listed under the first spelling,
    // and "[]" makes none.
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("APPLICATION"), QStringLiteral("COMPANY")}));
    // The repeated DATABASENAME adds no key, while applicLang joins the section begun earlier in
    // the file.
    EXPECT_EQ(ini.keys(QStringLiteral("APPLICATION")),
              QStringList({QStringLiteral("DatabaseName"), QStringLiteral("ServerNetName"), QStringLiteral("Half"),
                           QStringLiteral("Formula"), QStringLiteral("applicLang")}));
    // Unquoted values lose their outer spaces and quoted ones keep them. A quote that is never
    // closed is part of the value, and only the first equals sign splits a line, so Formula reads
    // a=b.
    const struct { const char* section; const char* key; const char* value; } cases[] = {
        {"APPLICATION", "DatabaseName", "C:\\Books\\new\\PRUX.FDB"},   // unquoted: backslashes literal
        {"APPLICATION", "ServerNetName", "  spaced  "},
        {"APPLICATION", "Half", "\"open"},
        {"APPLICATION", "Formula", "a=b"},
        {"APPLICATION", "ApplicLang", "1025"},
        {"COMPANY", "CompanyName", "الشركة"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), QString::fromUtf8(c.value)) << c.key;
}

TEST(IniFile, CopiesTheWholeStoreAndImportsItBack)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.conf")));
    store.writeString(QStringLiteral("INITIALIZE"), QStringLiteral("FirstTimeToRun"), QStringLiteral("0"));
    store.writeString(QStringLiteral("COMPANY"), QStringLiteral("CompanyName"), QStringLiteral("شركة ACME"));
    store.writeString(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"), QStringLiteral("-1"));
    store.writeString(QStringLiteral("PURCHASING"), QStringLiteral("DeliveryRemarks"), QStringLiteral("Gate 2\nafter 9 "));
    store.writeString(QStringLiteral("EMPTY"), QStringLiteral("x"), QStringLiteral("1"));
    // Deleting the only key leaves the section itself, which the copy must still write as a bare
    // header.
    store.deleteKey(QStringLiteral("EMPTY"), QStringLiteral("x"));

    // The copy replaces whatever the ini file held.
    const QString iniPath = dir.filePath(QStringLiteral("ORBLEK.ini"));
    putFile(iniPath, "[OLD]\nStale=1\n");
    IniFile ini(iniPath);
    ini.replaceWith(store);
    // Only DeliveryRemarks needs quotes and an escape, because it holds a line break and ends in a
    // space.
    EXPECT_EQ(QString::fromUtf8(fileBytes(iniPath)),
              QStringLiteral("[INITIALIZE]\nFirstTimeToRun=0\n"
                             "[COMPANY]\nCompanyName=شركة ACME\nBRANCH_ID=-1\n"
                             "[PURCHASING]\nDeliveryRemarks=\"Gate 2\\nafter 9 \"\n"
                             "[EMPTY]\n"));

    // The import writes every section and key of the ini file over the store's
    // own, which keep their place; keys the ini file lacks stay.
    SettingsStore other(dir.filePath(QStringLiteral("other.conf")));
    // The lower-case names and the different value show that the import matches without regard to
    // case, keeps the store's spelling and still replaces 4 with -1.
    other.writeString(QStringLiteral("company"), QStringLiteral("branch_id"), QStringLiteral("4"));
    other.writeString(QStringLiteral("company"), QStringLiteral("CompBookLocation"), QStringLiteral("/srv/books/ACME"));
    other.copyFrom(IniFile(iniPath));
    const SettingsStore reopened(other.path());
    // The section already present stays in front; the others follow in the order of the ini file.
    EXPECT_EQ(reopened.sections(), QStringList({QStringLiteral("company"), QStringLiteral("INITIALIZE"),
                                                QStringLiteral("PURCHASING"), QStringLiteral("EMPTY")}));
    EXPECT_EQ(reopened.keys(QStringLiteral("COMPANY")),
              QStringList({QStringLiteral("branch_id"), QStringLiteral("CompBookLocation"), QStringLiteral("CompanyName")}));
    EXPECT_EQ(reopened.readInteger(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"), 0), -1);
    EXPECT_EQ(reopened.readString(QStringLiteral("COMPANY"), QStringLiteral("CompBookLocation")), QStringLiteral("/srv/books/ACME"));
    EXPECT_EQ(reopened.readString(QStringLiteral("PURCHASING"), QStringLiteral("DeliveryRemarks")), QStringLiteral("Gate 2\nafter 9 "));
}
