/*
 * Tests CreateDatabase, which makes a company book from a database image, either as a local file
 * beside the current book or through a restore on a database server. Fixture tests run in a
 * temporary home with a live data module, and ConfigRec.App names the current book, from whose
 * path and server the place of the new book follows. Results are checked by comparing file bytes
 * or by reading the company name over a separate connection. Questions and messages are answered
 * by a dialog script, which has to exist before the call that raises them.
 */
#include "foundation/Globals.h"
#include "foundation/WinGenUtil.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/BookCreation.h"
#include "startup/CompanyBooks.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/BookTestSupport.h"
#include "tests/startup/StartupTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>

using Globals::ConfigRec;

namespace {
// Shared by the local and the server test, so both expect the same question whichever way the book
// is made.
const QString ReplaceQuestion = QStringLiteral("if replaced all of its data will be lost");

QString companyName(const QString& database, const QString& password = {})
{
    DbConnection book;
    book.setLogin(DbLogin{database, QStringLiteral("SYSDBA"), password, {}});
    book.connect();
    // MAX over an empty table still gives one row, holding NULL, and COALESCE turns it into ''. A
    // book without a company therefore reads as an empty string, with no special case for a
    // missing row.
    DbQuery query(book, QStringLiteral("SELECT COALESCE(MAX(NAME), '') FROM COMPANY"));
    query.open();
    return query.value(0).toString();
}

// The first data module in a test home whose Bin folder holds the images.
class BookCreationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The images have to be in the Bin folder before a test calls CreateDatabase. The blank
        // server set below makes books local, and MAIN serves as a path only: books/MAIN/PRUX.FDB
        // leads a book named Shop to books/Shop/PRUX.FDB.
        copyBuiltFiles(t.binFolder(), DatabaseImages);
        t.home.startProgram(t.exe);
        dm = std::make_unique<TdmMis>();
        dmMis = dm.get();
        ConfigRec.App.DatabaseServer.clear();
        ConfigRec.App.DatabaseName = t.home.path(QStringLiteral("books/MAIN/PRUX.FDB"));
    }
    void TearDown() override
    {
        // Teardown reverses SetUp: the module goes while the program is still started, and the
        // global pointer is cleared because dm owned the object it pointed to.
        dm.reset();
        dmMis = nullptr;
        t.home.endProgram();
    }

    StartupTestHome t;
    std::unique_ptr<TdmMis> dm;
};
}

TEST(WinGenUtil, ComponentsAreFoundByNameWithoutLetterCase)
{
    QObject module;
    auto* first = new QObject(&module);
    first->setObjectName(QStringLiteral("cdsCompList"));
    auto* second = new QObject(&module);
    second->setObjectName(QStringLiteral("CDSCOMPLIST"));
    // Both children match when case is ignored, so this also fixes which one wins: the first in
    // child order. A name that matches no child gives null.
    EXPECT_EQ(FindComponentByName(QStringLiteral("cdscomplist"), module), first);
    EXPECT_EQ(FindComponentByName(QStringLiteral("cdsNone"), module), nullptr);
    EXPECT_EQ(GetThisComputerName(), QSysInfo::machineHostName());
}

TEST_F(BookCreationTest, LocalBookIsTheImageUnchangedBesideTheCurrentBook)
{
    // The last argument picks the image: 0 the empty one, 1 the Arabic sample, 2 the English
    // sample. 3 picks none and raises the error checked below.
    const QString made = CreateDatabase(*dm, {}, QStringLiteral("Shop"), 1);
    EXPECT_EQ(made, t.home.path(QStringLiteral("books/Shop/PRUX.FDB")));
    // Bytes are compared before companyName opens the book, because attaching to a database can
    // write to its file even when the query just reads.
    EXPECT_EQ(fileBytes(made), fileBytes(t.binFolder() + QStringLiteral("ARABIC_DB.FDB")));
    // The mask must leave nothing: neither the group nor others may read the new book.
    EXPECT_EQ(QFile(made).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // The English sample is the same company in English; the empty image
    // has no company.
    const QString english = CreateDatabase(*dm, {}, QStringLiteral("Shop2"), 2);
    EXPECT_EQ(fileBytes(english), fileBytes(t.binFolder() + QStringLiteral("ENGLISH_DB.FDB")));
    EXPECT_EQ(companyName(made), QStringLiteral("الشركة النموذجية للتجارة"));
    EXPECT_EQ(companyName(english), QStringLiteral("Sample Trading Company"));
    EXPECT_TRUE(companyName(CreateDatabase(*dm, {}, QStringLiteral("Empty"), 0)).isEmpty());
    EXPECT_EQ(thrownMessage([&] { CreateDatabase(*dm, {}, QStringLiteral("Other"), 3); }),
              QStringLiteral("Because of internal error, I was not able to create the database"));
    // An image the program misses is named.
    const QString image = t.binFolder() + QStringLiteral("EMPTY_DB.FDB");
    // This removes the test home's copy, not the built image, and the next SetUp copies it again.
    // The error then gains a second line with the full path, which an unknown image number does
    // not give.
    ASSERT_TRUE(QFile::remove(image));
    EXPECT_EQ(thrownMessage([&] { CreateDatabase(*dm, {}, QStringLiteral("Missing"), 0); }),
              QStringLiteral("Because of internal error, I was not able to create the database\nThe database image is missing: ") + image);
}

TEST_F(BookCreationTest, AnExistingBookIsReplacedOnlyWhenTheUserSaysSo)
{
    // Starting from the empty image makes the outcome visible: the name stays empty after Cancel
    // and is filled once image 1 has really replaced the book.
    const QString made = CreateDatabase(*dm, {}, QStringLiteral("Shop"), 0);
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, ReplaceQuestion, DialogAnswer::Cancel}});
        EXPECT_EQ(thrownMessage([&] { CreateDatabase(*dm, {}, QStringLiteral("Shop"), 1); }),
                  QStringLiteral("The file was not created. Operation was aborted"));
        script->verifyFinished();
        EXPECT_TRUE(companyName(made).isEmpty());
    }
    // The open book is let go before it is replaced.
    ConfigRec.App.DatabaseName = made;
    dm->CurUserDbUserId = QStringLiteral("SYSDBA");
    // Connects the module to the very book about to be replaced. Afterwards sqlConn is expected to
    // be disconnected, so a caller has to reconnect before using the new file.
    dm->ReconnectDb();
    ScopedDialogScript script({{DialogKind::YesNoCancel, ReplaceQuestion, DialogAnswer::Yes}});
    EXPECT_EQ(CreateDatabase(*dm, {}, QStringLiteral("Shop"), 1), made);
    script->verifyFinished();
    EXPECT_FALSE(dm->sqlConn.isConnected());
    EXPECT_FALSE(companyName(made).isEmpty());
}

TEST_F(BookCreationTest, BookOnTheServerIsRestoredWithTheAdministratorsLoginOnly)
{
    // Has to come before ServerBookFolder, whose constructor builds its path from the test
    // server's environment variables.
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    ServerBookFolder folder;
    ConfigRec.App.DatabaseServer = ServerBookFolder::databaseServer();
    ConfigRec.App.DatabaseName = folder.base() + QStringLiteral("MAIN/PRUX.FDB");
    dm->DbAdminLoginId = QStringLiteral("SYSDBA");
    dm->DbAdminPasWrd = ServerBookFolder::adminPassword();

    // The server makes no folders: the engine's reason is shown.
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("could not copy company database files")}});
        // A failed restore shows a message and returns an empty path, whereas a declined
        // replacement raises an error, as the No answer below shows.
        EXPECT_TRUE(CreateDatabase(*dm, {}, QStringLiteral("SHOP"), 1).isEmpty());
        script->verifyFinished();
    }
    folder.makeBookFolder(QStringLiteral("SHOP"));
    const QString made = CreateDatabase(*dm, {}, QStringLiteral("SHOP"), 1);
    EXPECT_EQ(made, folder.base() + QStringLiteral("SHOP/PRUX.FDB"));
    // CreateDatabase returns the path without the server, so the "host/port:" prefix is put back
    // for a direct connection.
    const QString address = ServerBookFolder::databaseServer() + made;
    EXPECT_TRUE(companyName(address, dm->DbAdminPasWrd).contains(QStringLiteral("الشركة")));

    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, ReplaceQuestion, DialogAnswer::No}});
        EXPECT_FALSE(thrownMessage([&] { CreateDatabase(*dm, {}, QStringLiteral("SHOP"), 0); }).isEmpty());
        script->verifyFinished();
        EXPECT_FALSE(companyName(address, dm->DbAdminPasWrd).isEmpty());
    }
    ScopedDialogScript script({{DialogKind::YesNoCancel, ReplaceQuestion, DialogAnswer::Yes}});
    EXPECT_EQ(CreateDatabase(*dm, {}, QStringLiteral("SHOP"), 0), made);
    script->verifyFinished();
    EXPECT_TRUE(companyName(address, dm->DbAdminPasWrd).isEmpty());

    // A wrong administrator password makes nothing.
    dm->DbAdminPasWrd = QStringLiteral("not-the-password");
    // With the folder in place, the wrong password is the one thing left that can make this call
    // fail.
    folder.makeBookFolder(QStringLiteral("SHOP2"));
    ScopedDialogScript refused({{DialogKind::Message, QStringLiteral("could not copy company database files")}});
    EXPECT_TRUE(CreateDatabase(*dm, {}, QStringLiteral("SHOP2"), 1).isEmpty());
    refused->verifyFinished();
}
