/*
 * Tests the window that lists the company books: renaming a book, adding one, restoring a damaged
 * list file and what a user without administrator rights meets. The fixture fills one list in
 * memory, a test hands it to the form, and a script of expected dialogs supplies the answers.
 * Handlers are called directly, so a script must be in place before the call that raises its
 * dialogs. Outcomes are checked in the shared list for unsaved edits and in the list file, loaded
 * afresh, for what was stored.
 */
#include "foundation/Globals.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/CompanyBooks.h"
#include "startup/ReportDm.h"
#include "startup/ui/CompanyListForm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/startup/BookTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QToolButton>
#include <gtest/gtest.h>

using Globals::ConfigRec;

namespace {
// The workstation's books ACME and Shop, listed and saved; ACME is current.
class CompanyListFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = startWithBookFolders(home);
        DefineCompList(list);
        PopulateCompListTbl(list);
        CurUserIsDbAdmin = true;
    }
    void TearDown() override
    {
        // The flag is a global and would carry over into later tests of the same process if it
        // stayed set.
        CurUserIsDbAdmin = false;
        home.endProgram();
    }

    // Shows the window; its first message is the hint about renaming.
    void show(TfmCompanyList& form, QList<DialogStep> before = {})
    {
        // Appended last, so dialogs passed in before are expected ahead of the hint. The script
        // ends with this method, which leaves the caller free to start its own.
        before.append({DialogKind::Message, QStringLiteral("double click the data grid")});
        ScopedDialogScript script(before);
        form.show();
        script->verifyFinished();
    }

    // Loads the file into a separate dataset, so a rename that is still only in the shared list
    // cannot pass for a saved one.
    QString savedName(const QString& book)
    {
        ClientDataSet saved;
        DefineCompList(saved);
        EXPECT_TRUE(LoadCompListFile(saved, CompListFile()));
        return saved.lookup(QStringLiteral("BOOK_LOCATION"), book, QStringLiteral("NAME")).toString();
    }

    FoundationTestHome home;
    QString base;
    ClientDataSet list;
};
}

TEST_F(CompanyListFormTest, RenameCancelledKeepsTheNameAndASavedRenameReachesTheFile)
{
    TfmCompanyList form(list);
    show(form);
    // The double click renames the current row, so the cursor has to stand on Shop first.
    ASSERT_TRUE(list.locate(QStringLiteral("BOOK_LOCATION"), QStringLiteral("Shop")));
    {
        ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter Description"), DialogAnswer::Cancel}});
        form.DBGrid1DblClick();
        script->verifyFinished();
    }
    EXPECT_EQ(list.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Shop"));
    EXPECT_FALSE(form.DataWasPosted);

    // The two steps are used up across the double click and the closing, so the script is verified
    // only after reject().
    ScopedDialogScript script({
        {DialogKind::Input, QStringLiteral("Enter Description"), DialogAnswer::Ok, QStringLiteral("متجر الرياض")},
        {DialogKind::YesNoCancel, QStringLiteral("Data was changed. Save?"), DialogAnswer::Yes},
    });
    form.DBGrid1DblClick();
    EXPECT_TRUE(form.DataWasPosted);
    form.reject();
    script->verifyFinished();
    EXPECT_EQ(savedName(QStringLiteral("Shop")), QStringLiteral("متجر الرياض"));
}

// The title names the folder of the books, kept left to right: in an
// Arabic title "/home/me/Books" must not read "home/me/Books/".
TEST_F(CompanyListFormTest, TheTitlesFolderReadsLeftToRight)
{
    TfmCompanyList form(list);
    show(form);
    const QString folder = QDir::toNativeSeparators(QFileInfo(ConfigRec.App.DatabaseName).path());
    // U+2066 and U+2069 are the Unicode left-to-right isolate and its end mark. They are invisible
    // but count in the comparison, so a title without them fails.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Companies located at: ") + QChar(0x2066) + folder + QChar(0x2069));
}

TEST_F(CompanyListFormTest, ChangesNotSavedAreDiscardedWhenItCloses)
{
    TfmCompanyList form(list);
    show(form);
    ScopedDialogScript script({
        {DialogKind::Input, QStringLiteral("Enter Description"), DialogAnswer::Ok, QStringLiteral("Renamed")},
        {DialogKind::YesNoCancel, QStringLiteral("Data was changed. Save?"), DialogAnswer::Cancel},
    });
    form.DBGrid1DblClick();
    form.accept();
    script->verifyFinished();
    // The rename was already in the shared list when the window closed; answering Cancel must take
    // it out again and still leave both rows, ACME and Shop.
    EXPECT_FALSE(list.locate(QStringLiteral("NAME"), QStringLiteral("Renamed")));
    EXPECT_EQ(list.recordCount(), 2);
}

TEST_F(CompanyListFormTest, NewBookMustHaveItsDatabase)
{
    TfmCompanyList form(list);
    show(form);
    // Only Third gets a database file, so Missing is refused before a description is asked for.
    // The first click uses the first three steps, the second click the other three.
    putFile(BookDatabasePath(base, QStringLiteral("Third")), "database");
    ScopedDialogScript script({
        {DialogKind::YesNoCancel, QStringLiteral("Enter the new company name only"), DialogAnswer::Yes},
        {DialogKind::Input, QStringLiteral("company book name"), DialogAnswer::Ok, QStringLiteral("Missing")},
        {DialogKind::Message, QStringLiteral("No such file path exists")},
        {DialogKind::YesNoCancel, QStringLiteral("Enter the new company name only"), DialogAnswer::Yes},
        {DialogKind::Input, QStringLiteral("company book name"), DialogAnswer::Ok, QStringLiteral("Third")},
        {DialogKind::Input, QStringLiteral("Description"), DialogAnswer::Ok, QStringLiteral("Third Company")},
    });
    form.btnNewClick();
    form.btnNewClick();
    script->verifyFinished();
    EXPECT_EQ(savedName(QStringLiteral("Third")), QStringLiteral("Third Company"));
}

TEST_F(CompanyListFormTest, MovedBaseFolderNotGivenPutsTheLastGoodCopyBack)
{
    // Has to come before the file is overwritten below: the copy put back must hold these two
    // books.
    SaveCompList(list);
    ConfigRec.App.DatabaseName = home.path(QStringLiteral("elsewhere/MOVED/PRUX.FDB"));
    // This text is no loadable list, so the successful load at the end shows that the file was
    // replaced.
    putFile(CompListFile(), "damaged");
    TfmCompanyList form(list);
    show(form, {
        {DialogKind::YesNoCancel, QStringLiteral("Your are changing the path"), DialogAnswer::No},
        {DialogKind::Message, QStringLiteral("press on refresh button")},
    });
    ClientDataSet restored;
    DefineCompList(restored);
    EXPECT_TRUE(LoadCompListFile(restored, CompListFile()));
    EXPECT_EQ(restored.recordCount(), 2);
}

TEST_F(CompanyListFormTest, UserWithoutTheRightChangesNothing)
{
    CurUserIsDbAdmin = false;
    TfmCompanyList form(list);
    show(form);
    // isHidden() tells whether the button itself was hidden, whatever the state of its parents.
    for (auto which : {DBNavigator::Button::Delete, DBNavigator::Button::Edit, DBNavigator::Button::Post})
        EXPECT_TRUE(form.DBNavigator1->button(which)->isHidden());
    // An empty script expects no dialog at all, so closing must not ask about saving either.
    ScopedDialogScript script;
    form.DBGrid1DblClick(); // no question: nothing to rename
    form.reject();
    script->verifyFinished();
}

