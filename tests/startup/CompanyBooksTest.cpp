/*
 * Tests the list of company books: how names and base folders are cut from database paths, how the
 * list is rebuilt from folders, saved with a backup and recovered, and how a book is registered or
 * made the default. Fixture tests begin with database files for ACME and Shop and a list that has
 * its fields but no rows. The functions take the current book from the global ConfigRec, so tests
 * change it before a call. Where a question is expected, its dialog script is set up first.
 */
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/CompanyBooks.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/BookTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using Globals::ConfigRec;

namespace {
// A path ending in PRUX.FDB, in either case, gives its folder as the book and the folder above as
// the base. Without a file name the book is empty, but the base is still the folder above, with or
// without a trailing slash. Another database file is no book, and its own folder becomes the base.
const struct {
    const char* path;
    const char* book;
    const char* base;
} BookPaths[] = {
    {"/srv/Books/Main/PRUX.FDB", "Main", "/srv/Books/"},
    {"/srv/Books/Main/prux.fdb", "Main", "/srv/Books/"},
    {"/srv/Books/Main/", "", "/srv/Books/"},
    {"/srv/Books/Main", "", "/srv/Books/"},
    {"/srv/Books/Main/OTHER.FDB", "", "/srv/Books/Main/"},
    {"/srv/دفاتر/الرئيسي/PRUX.FDB", "الرئيسي", "/srv/دفاتر/"},
    {"C:\\Books\\Main\\PRUX.FDB", "Main", "C:\\Books\\"},
    {"PRUX.FDB", "", ""},
    {"", "", ""},
};

TEST(CompanyBookPaths, BookNameAndBaseFolderKeepTheirCase)
{
    for (const auto& c : BookPaths) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(GetCompBookNameFromDbFilePath(path), QString::fromUtf8(c.book)) << c.path;
        EXPECT_EQ(GetBasePathFromDbFilePath(path), QString::fromUtf8(c.base)) << c.path;
    }
    EXPECT_EQ(BookDatabasePath(QStringLiteral("/srv/Books/"), QStringLiteral("Shop")), QStringLiteral("/srv/Books/Shop/PRUX.FDB"));
    // A missing separator is added, and the next case shows that a base written with backslashes
    // is continued with backslashes.
    EXPECT_EQ(BookDatabasePath(QStringLiteral("/srv/Books"), QStringLiteral("Shop")), QStringLiteral("/srv/Books/Shop/PRUX.FDB"));
    EXPECT_EQ(BookDatabasePath(QStringLiteral("C:\\Books\\"), QStringLiteral("SHOP")), QStringLiteral("C:\\Books\\SHOP\\PRUX.FDB"));
}

// A workstation with a folder of books: ACME and Shop hold a database,
// Empty holds none.
class CompanyBooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts the program and makes ACME the current book, so it has to run before anything
        // that reads ConfigRec or the list's file paths.
        base = startWithBookFolders(home);
        QDir().mkpath(base + QStringLiteral("Empty"));
        DefineCompList(list);
    }
    void TearDown() override { home.endProgram(); }

    QStringList books()
    {
        // Walks the list to its end, so the current record is lost. Sorting makes the comparisons
        // independent of row order.
        QStringList names;
        for (list.first(); !list.eof(); list.next())
            names.append(list.fieldByName(QStringLiteral("BOOK_LOCATION")).asString());
        names.sort();
        return names;
    }

    FoundationTestHome home;
    QString base;
    ClientDataSet list;
};
}

TEST_F(CompanyBooksTest, RebuildListsTheBookFoldersOnly)
{
    PopulateCompListTbl(list);
    EXPECT_EQ(books(), (QStringList{QStringLiteral("ACME"), QStringLiteral("Shop")}));
    EXPECT_TRUE(QFile::exists(CompListFile()));
    EXPECT_TRUE(QFile::exists(CompListBackupFile()));

    // Books on a server are no folders of this machine: the current book.
    ConfigRec.App.DatabaseServer = QStringLiteral("10.0.0.5/3050:");
    PopulateCompListTbl(list);
    EXPECT_EQ(books(), QStringList{QStringLiteral("ACME")});

    // With a blank path there is neither a base folder to search nor a current book to fall back
    // on, so the rebuild raises an error.
    ConfigRec.App.DatabaseName.clear();
    EXPECT_EQ(thrownMessage([&] { PopulateCompListTbl(list); }), QStringLiteral("The path to the database files is blank"));
}

TEST_F(CompanyBooksTest, DamagedListIsTakenFromItsCopyThenFromTheFoldersNeverLeftEmpty)
{
    AddCompanyBook(list, QStringLiteral("ACME"));
    list.edit();
    list.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("شركة أكمي"));
    list.post();
    SaveCompList(list);

    // Only the main file is damaged; SaveCompList wrote the backup as well. The single record
    // expected below proves the backup was used, since a rebuild from the folders would give two,
    // ACME and Shop, without the company name.
    putFile(CompListFile(), "<DATAPACKET Version=\"2.0\"><METADATA>");
    ClientDataSet loaded;
    LoadCompanyBookList(loaded, false);
    ASSERT_EQ(loaded.recordCount(), 1);
    EXPECT_EQ(loaded.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("شركة أكمي"));
    // The list file is whole again.
    ClientDataSet reread;
    DefineCompList(reread);
    EXPECT_TRUE(LoadCompListFile(reread, CompListFile()));

    // Both copies damaged, or an empty list: the folders.
    for (const QByteArray& damage : {QByteArray("garbage"), QByteArray()}) {
        // Covers an unreadable file and one of zero length. Two records mean a rebuild from the
        // folders, where Empty does not count because it holds no database.
        putFile(CompListFile(), damage);
        putFile(CompListBackupFile(), damage);
        LoadCompanyBookList(loaded, false);
        EXPECT_EQ(loaded.recordCount(), 2);
    }
    // A first run adds its own book: nothing is rebuilt, nothing raised.
    QFile::remove(CompListFile());
    QFile::remove(CompListBackupFile());
    // A blank path makes a rebuild raise an error, as the previous test shows, so a quiet return
    // with an empty list proves that passing true skips the rebuild.
    ConfigRec.App.DatabaseName.clear();
    LoadCompanyBookList(loaded, true);
    EXPECT_TRUE(loaded.isEmpty());
}

TEST_F(CompanyBooksTest, BookNamesAreUniqueWithoutLetterCase)
{
    AddCompanyBook(list, QStringLiteral("ACME"));
    EXPECT_FALSE(thrownMessage([&] { AddCompanyBook(list, QStringLiteral("acme")); }).isEmpty());
    EXPECT_EQ(list.recordCount(), 1);
    // The refused record must not stay pending: back in Browse state, the list can be used again
    // at once.
    EXPECT_EQ(list.state(), DataSetState::Browse);
    AddCurrentBookToList(list); // ACME is listed already
    EXPECT_EQ(list.recordCount(), 1);
}

TEST_F(CompanyBooksTest, RefreshFollowsTheFoldersWithTheirSpelling)
{
    // Against the folders ACME and Shop, OLD1 and OLD2 are dropped, ACME is added and SHOP takes
    // the folder's spelling, Shop.
    for (const char* book : {"OLD1", "OLD2", "SHOP"})
        AddCompanyBook(list, QString::fromLatin1(book));
    RefreshCompList(list, ListBookFolders(base));
    EXPECT_EQ(books(), (QStringList{QStringLiteral("ACME"), QStringLiteral("Shop")}));
    // An empty folder list leaves the rows alone, so a base folder that yields nothing does not
    // wipe the list.
    RefreshCompList(list, {});
    EXPECT_EQ(list.recordCount(), 2);
}

TEST_F(CompanyBooksTest, DefaultCompanyTakesTheListsSpellingAndAsksTheBranch)
{
    AddCompanyBook(list, QStringLiteral("ACME"));
    ConfigRec.Comp = {};
    {
        // Not listed; then the branch question cancelled: nothing changes.
        ScopedDialogScript script({{DialogKind::Input, QStringLiteral("branch number"), DialogAnswer::Cancel}});
        EXPECT_FALSE(SetAsDefaultCompany(list, QStringLiteral("NONE")));
        EXPECT_FALSE(SetAsDefaultCompany(list, QStringLiteral("acme")));
        script->verifyFinished();
        EXPECT_TRUE(ConfigRec.Comp.CompBookLocation.isEmpty());
    }
    // A branch number with a letter in it brings the message and then the question again, so "x1"
    // is refused and "2" is taken.
    ScopedDialogScript script({
        {DialogKind::Input, QStringLiteral("branch number"), DialogAnswer::Ok, QStringLiteral("x1")},
        {DialogKind::Message, QStringLiteral("Only digits are allowed")},
        {DialogKind::Input, QStringLiteral("branch number"), DialogAnswer::Ok, QStringLiteral("2")},
    });
    EXPECT_TRUE(SetAsDefaultCompany(list, QStringLiteral("acme")));
    script->verifyFinished();
    // The two places differ in spelling: ConfigRec keeps the name as the caller gave it, "acme",
    // while the settings store gets the list's "ACME".
    EXPECT_EQ(ConfigRec.Comp.CompBookLocation, QStringLiteral("acme"));
    EXPECT_EQ(ConfigRec.Comp.BRANCH_ID, 2);
    auto& store = ApplicData::SettingsStore();
    EXPECT_EQ(store.readString(QStringLiteral("COMPANY"), QStringLiteral("CompBookLocation")), QStringLiteral("ACME"));
    EXPECT_EQ(store.readString(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID")), QStringLiteral("2"));
}

TEST_F(CompanyBooksTest, ABookReachedAnewIsListedUnderTheNameGiven)
{
    // Shop has a folder but no row in the list, so registering it asks for a company name. Cancel
    // adds no row.
    ConfigRec.App.DatabaseName = BookDatabasePath(base, QStringLiteral("Shop"));
    {
        ScopedDialogScript script({{DialogKind::Input, QStringLiteral("company name"), DialogAnswer::Cancel}});
        RegisterCompanyBook(list);
        script->verifyFinished();
        EXPECT_TRUE(list.isEmpty());
    }
    ScopedDialogScript script({{DialogKind::Input, QStringLiteral("company name"), DialogAnswer::Ok, QStringLiteral("Shop Ltd")}});
    RegisterCompanyBook(list);
    script->verifyFinished();
    // Reading the file into a fresh dataset shows that the new row was saved, not just added in
    // memory. The location comes from the database path and the name from the answer.
    ClientDataSet saved;
    DefineCompList(saved);
    ASSERT_TRUE(LoadCompListFile(saved, CompListFile()));
    EXPECT_TRUE(saved.locate(QStringLiteral("NAME"), QStringLiteral("Shop Ltd")));
    EXPECT_EQ(saved.fieldByName(QStringLiteral("BOOK_LOCATION")).asString(), QStringLiteral("Shop"));
}

// Two users run the program from one build tree: each keeps his own list
// of books in his own data folder, so a new user starts with none of the
// other's companies, and nothing of the list lies in the shared tree.
TEST(CompanyBookList, EachUserOfABuildTreeKeepsHisOwnList)
{
    FoundationTestHome home;
    putFile(home.path(QStringLiteral("src/CMakeLists.txt")), "project(ORBLEK VERSION 0.1 LANGUAGES CXX)\n");
    // The cache names the project and points back to its source folder, which makes the program in
    // build/Bin count as run from a build tree, as the assertion on RunningUnderIde requires.
    putFile(home.path(QStringLiteral("build/CMakeCache.txt")),
            QStringLiteral("CMAKE_PROJECT_NAME:STATIC=ORBLEK\nCMAKE_HOME_DIRECTORY:INTERNAL=%1\n")
                .arg(home.path(QStringLiteral("src")))
                .toUtf8());
    const QString exe = home.path(QStringLiteral("build/Bin/ORBLEK"));
    putFile(exe, {});
    home.startProgram(exe);
    ASSERT_TRUE(ApplicData::RunningUnderIde());
    ClientDataSet first;
    DefineCompList(first);
    // The values follow the field order: company name, book location, and a last field left null.
    first.appendRecord({QStringLiteral("New company"), QStringLiteral("NEWCO"), QVariant()});
    SaveCompList(first);
    EXPECT_EQ(CompListFile(), home.path(QStringLiteral("home/.local/share/QUILLMERE/ORBLEK/Data/COMPANIES.XML")));
    EXPECT_TRUE(QFile::exists(CompListFile()));
    EXPECT_FALSE(QFile::exists(ApplicData::DataFolder() + QStringLiteral("COMPANIES.XML")));
    home.endProgram();

    // The second user is the same program with other home variables. They change between
    // endProgram and startProgram, so the new start works out its folders from them.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(variable, home.path(QStringLiteral("second/") + QString::fromLatin1(variable)).toLocal8Bit());
    home.startProgram(exe);
    ClientDataSet second;
    // Passing true keeps the list from being rebuilt, so a row here could only have come from the
    // first user's file.
    LoadCompanyBookList(second, true);
    EXPECT_TRUE(second.isEmpty());
    EXPECT_TRUE(CompListFile().startsWith(home.path(QStringLiteral("second/")))) << CompListFile().toStdString();
    home.endProgram();
}
