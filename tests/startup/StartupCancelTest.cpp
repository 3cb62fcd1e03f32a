/*
 * Starts the program against scripted dialogs and checks what a cancelled or refused answer leaves
 * behind, both in the running session and in the stored settings. Each test writes the workstation
 * settings, queues the logins and installs the dialog script before it calls start, since the
 * start consumes them. verifyFinished then shows that the scripted dialogs were used up. Tests
 * that loop over cases call end before the next start.
 */
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/PasswordCodec.h"
#include "startup/ReportDm.h"
#include "tests/startup/StartupTestFixture.h"

#include <gtest/gtest.h>

namespace {
const QString AdminInfoAgain = QStringLiteral("Do you want to enter administrator info?");

QString storedSetting(const char* section, const char* key)
{
    return SettingsStore(SettingsStore::defaultPath(QStringLiteral("ORBLEK")))
        .readString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"));
}

TEST_F(StartupTest, CancelGivesUpTheAdministratorConnectionAndChangesNothing)
{
    // No book is made at this path, and the same path must still be stored after the cancel.
    const QString missing = t.home.path(QStringLiteral("books/MISSING/PRUX.FDB"));
    // Each case goes one question further than the one before and cancels there: at the first, the
    // second, then the repeated administrator question.
    const QList<QList<DialogStep>> cases = {
        {{DialogKind::YesNoCancel, AdminInfo, DialogAnswer::Cancel}},
        {{DialogKind::YesNoCancel, AdminInfo, DialogAnswer::Yes}, {DialogKind::YesNoCancel, ChangePath, DialogAnswer::Cancel}},
        {{DialogKind::YesNoCancel, AdminInfo, DialogAnswer::Yes},
         {DialogKind::YesNoCancel, ChangePath, DialogAnswer::No},
         {DialogKind::Message, QStringLiteral("NOTE: What you are about to enter")},
         {DialogKind::YesNoCancel, AdminInfoAgain, DialogAnswer::Cancel}},
    };
    // Taken by value, because the closing message common to all three routes is appended to the
    // copy.
    for (QList<DialogStep> steps : cases) {
        SCOPED_TRACE(steps.last().text.toStdString());
        t.configureWorkstation(missing);
        t.screens->logins = {UserLoginEntry{QStringLiteral("SYSDBA"), AdminPassword}};
        steps.append({DialogKind::Message, QStringLiteral("Program is terminating")});
        ScopedDialogScript script(steps);
        EXPECT_FALSE(start());
        script->verifyFinished();
        EXPECT_TRUE(dmMis->terminating);
        EXPECT_EQ(storedSetting("APPLICATION", "DatabaseName"), missing);
        // Compared inside EXPECT_TRUE, so a failure prints the expression and not the stored
        // password text.
        EXPECT_TRUE(storedSetting("APPLICATION", "EncrebtedAdminPasWrd") == QStringLiteral("<none>"));
        end();
    }
}

TEST_F(StartupTest, BranchPromptTakesOnlyAnExistingBranchAndCancelEndsTheStartWithNothingStored)
{
    // In the first case "x" is not a number and 7 is no branch, so the prompt returns twice; " 0 "
    // is then accepted and stored as "0" without its spaces.
    const struct {
        QList<DialogStep> steps;
        bool started;
        QString stored;
    } cases[] = {
        {{{DialogKind::Input, QStringLiteral("Enter the branch number"), DialogAnswer::Ok, QStringLiteral("x")},
          {DialogKind::Message, QStringLiteral("Only digits are allowed")},
          {DialogKind::Input, QStringLiteral("Enter the branch number"), DialogAnswer::Ok, QStringLiteral("7")},
          {DialogKind::Message, QStringLiteral("Branch was not found")},
          {DialogKind::Input, QStringLiteral("Enter the branch number"), DialogAnswer::Ok, QStringLiteral(" 0 ")}},
         true, QStringLiteral("0")},
        {{{DialogKind::Input, QStringLiteral("Enter the branch number"), DialogAnswer::Cancel},
          {DialogKind::Message, QStringLiteral("No branch number was given")}},
         false, QStringLiteral("<none>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Both cases run in one test home, so each gets a book of its own name.
        const QString book = t.makeBook(c.started ? QStringLiteral("ONE") : QStringLiteral("TWO"));
        t.configureWorkstation(book);
        SettingsStore(SettingsStore::defaultPath(QStringLiteral("ORBLEK"))).deleteKey(QStringLiteral("COMPANY"), QStringLiteral("BRANCH_ID"));
        t.screens->logins = {employee()};
        ScopedDialogScript script(c.steps);
        EXPECT_EQ(start(), c.started);
        script->verifyFinished();
        EXPECT_EQ(storedSetting("COMPANY", "BRANCH_ID"), c.stored);
        end();
    }
}

TEST_F(StartupTest, ActiveBranchPromptTakesOnlyAnExistingBranchAndCancelGoesBackToTheLogin)
{
    const QString book = t.makeBook();
    // Adds branch 3, the number the last prompt is answered with.
    connectToBook(book)->execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME, BRANCH_MANAGER, WEEKLY_HOURS, WEEKLY_WORK_DAYS_COUNT,"
                                                " FIRST_DAY_OF_THE_WEEK, OVERHEAD_TYPE, OVERHEAD_RATE, HEADER_FILE_EXT, FOOTER_FILE_EXT)"
                                                " VALUES (3, 'Harbour Branch', 1, 40, 5, 5, 1, 1, 'bmp', 'bmp')"));
    t.configureWorkstation(book);
    // With the administrator password already in the settings, the script holds none of the
    // administrator questions from the first test.
    t.presetSettings({{QStringLiteral("EncrebtedAdminPasWrd"), EncipherAdminPasWrd(AdminPassword, QStringLiteral("test codec pass"))}});
    const QString prompt = QStringLiteral("Enter the branch number");
    const auto typed = [&](const char* text) { return DialogStep{DialogKind::Input, prompt, DialogAnswer::Ok, QString::fromLatin1(text)}; };
    // 100 lies outside 0 to 99, yet the script has no message after it: the prompt simply comes
    // again. 5 is in range but has no branch, which does bring a message.
    const QList<DialogStep> steps = {
        typed("x"), {DialogKind::Message, QStringLiteral("Only number from 0 to 99 are accepted.")},
        typed("100"),
        typed("5"), {DialogKind::Message, QStringLiteral("Branch was not found")},
        {DialogKind::Input, prompt, DialogAnswer::Cancel},
        // The login dialog again: the administrator once more.
        typed("3"),
    };
    t.screens->logins = {UserLoginEntry{QStringLiteral("SYSDBA"), AdminPassword},
                         UserLoginEntry{QStringLiteral("SYSDBA"), AdminPassword}};
    ScopedDialogScript script(steps);
    ASSERT_TRUE(start());
    script->verifyFinished();
    // Two logins were queued, so an empty list proves that the cancelled prompt led back to the
    // login dialog and took the second one.
    EXPECT_TRUE(t.screens->logins.isEmpty());
    EXPECT_TRUE(CurUserIsDbAdmin);
    EXPECT_EQ(CurBranchId, 3);
}

TEST_F(StartupTest, FileArgumentQuestionCancelledKeepsTheConfiguredBook)
{
    const QString main = t.makeBook(QStringLiteral("ACME"));
    const QString shop = t.makeBook(QStringLiteral("SHOP"));
    // Yes opens SHOP for this session and leaves ACME stored, No makes SHOP the stored book as
    // well, and Cancel stays with ACME in both.
    const struct {
        DialogAnswer answer;
        QString session;
        QString stored;
    } cases[] = {
        {DialogAnswer::Yes, shop, main},
        {DialogAnswer::No, shop, shop},
        {DialogAnswer::Cancel, main, main},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Sets the stored book back to ACME, which the No case replaces with SHOP.
        t.configureWorkstation(main);
        t.screens->logins = {employee()};
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("for this session only"), c.answer}});
        ASSERT_TRUE(start({QStringLiteral("FILE=SHOP")}));
        script->verifyFinished();
        EXPECT_EQ(Globals::ConfigRec.App.DatabaseName, c.session);
        EXPECT_EQ(storedSetting("APPLICATION", "DatabaseName"), c.stored);
        end();
    }
}
}
