/*
 * Two start-ups that meet trouble: one finds no database at the configured path and ends in
 * termination, the other finds its settings folder blocked by a file and goes on after a warning.
 * Each test fills the home folder and the form queues, then builds a ScopedDialogScript with the
 * expected questions, and only then calls start(), because the program asks its questions during
 * that call. Afterwards the asked texts, dmMis, the error log and the settings store show how far
 * the start got.
 */
#include "foundation/ApplicData.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/startup/StartupTestFixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
// Reads through the running program's store object, so it also answers when the settings could not
// be written to their folder.
QString storedSetting(const char* key)
{
    return ApplicData::SettingsStore().readString(QStringLiteral("APPLICATION"), QString::fromLatin1(key));
}

TEST_F(StartupTest, AdministratorConnectionGivenUpShowsTheEngineReasonAndTerminates)
{
    // A book that is not where the settings say, and a new password that
    // does not help: each question names the path and the engine's reason.
    const QString missing = t.home.path(QStringLiteral("books/MISSING/PRUX.FDB"));
    // Turns the first run off, so the start goes straight to connecting and the set-up questions
    // do not come in between.
    t.configureWorkstation(missing);
    // One entry only: a second login form would find the queue empty and throw, so this also
    // limits how often the password may be asked for.
    t.screens->logins = {UserLoginEntry{QStringLiteral("SYSDBA"), AdminPassword}};
    // Only the front of the question. What follows the colon is the engine's text, which is
    // checked on its own below together with the closing AdminInfo.
    const QString reason = QStringLiteral("Could not open the database \"%1\": ").arg(missing);
    ScopedDialogScript script({
        {DialogKind::YesNoCancel, reason, DialogAnswer::Yes},
        {DialogKind::YesNoCancel, ChangePath, DialogAnswer::No},
        {DialogKind::Message, QStringLiteral("NOTE: What you are about to enter")},
        {DialogKind::YesNoCancel, reason, DialogAnswer::No},
        {DialogKind::Message, QStringLiteral("Program is terminating")},
    });

    EXPECT_FALSE(start());
    script->verifyFinished();
    const DialogQuestion first = script->asked().first();
    EXPECT_TRUE(first.text.contains(QStringLiteral("I/O error"))) << first.text.toStdString();
    EXPECT_TRUE(first.text.endsWith(AdminInfo)) << first.text.toStdString();
    EXPECT_TRUE(dmMis->terminating);
    EXPECT_TRUE(ApplicationTerminateRequested());
    EXPECT_FALSE(dmMis->sqlConn.isConnected());
    EXPECT_FALSE(dmMis->cdsEmployees->active());
    EXPECT_FALSE(dmMis->cdsCurEmp->active());
    // A password that did not connect is not stored; the reason is logged.
    EXPECT_TRUE(storedSetting("EncrebtedAdminPasWrd").isEmpty());
    EXPECT_TRUE(ApplicData::ErrorLogList().last().contains(QStringLiteral("I/O error")))
        << ApplicData::ErrorLogList().last().toStdString();
}

TEST_F(StartupTest, SettingsFolderThatCannotBeMadeIsNamedAndTheSessionStillStarts)
{
    const QString book = t.makeBook();
    // The configuration folder is taken by a file.
    QDir(t.home.path(QStringLiteral("home/.config"))).removeRecursively();
    // A plain file where a folder must be makes the creation of every folder below it fail.
    putFile(t.home.path(QStringLiteral("home/.config")), "not a folder");
    t.screens->connections = {ConnectionData{QStringLiteral("SYSDBA"), AdminPassword, {}, {}, book}};
    t.screens->logins = {employee()};
    const QString folder = t.home.path(QStringLiteral("home/.config/QUILLMERE/ORBLEK"));
    // The warning stands before the first-run steps because the start is expected to give it
    // before its other questions.
    QList<DialogStep> steps{{DialogKind::Warning, QStringLiteral("The settings cannot be kept in the folder \"%1\": ").arg(folder)}};
    steps.append(FirstRunToExistingBook(*t.screens));
    ScopedDialogScript script(steps);

    ASSERT_TRUE(start());
    script->verifyFinished();
    const QString warning = script->asked().first().text;
    EXPECT_TRUE(warning.contains(QStringLiteral("home/.config\" is not a folder"))) << warning.toStdString();
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("ADMIN"));
    // The value is readable for this session although the settings folder does not exist.
    EXPECT_EQ(storedSetting("DatabaseName"), book);
    // The blocking file must survive: the start may neither replace it nor write into it.
    EXPECT_EQ(fileBytes(t.home.path(QStringLiteral("home/.config"))), QByteArray("not a folder"));
}
}
