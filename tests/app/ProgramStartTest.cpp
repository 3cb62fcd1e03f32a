/*
 * Runs the program as a child process with an obstacle put in place before start(), a truncated
 * XML file or a database already open here, and checks that it ends with a nonzero exit code,
 * naming the reason in a message and never showing fmJcMain.
 */
#include "platform/db/DbConnection.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
QString shownTexts(const ProgramRun& run)
{
    return run.shown().join(u'\n');
}

TEST(ProgramStart, DamagedErrorCodeFileEndsTheStartWithItsReasonAndNoMainWindow)
{
    ProgramRun run;
    // The XML breaks off with METADATA and FIELDS still open, so it is not well formed.
    putFile(run.binFolder() + QStringLiteral("IBErrorCodes.XML"), "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    run.start({QStringLiteral("QMessageBox\tclick=OK"), QStringLiteral("QMessageBox\tclick=OK")});
    ASSERT_TRUE(run.process.waitForFinished(30000)) << shownTexts(run).toStdString();
    // A crash can also leave a nonzero code, so a normal exit is checked separately.
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(run.process.exitCode(), 0);
    EXPECT_FALSE(run.wasShown(QStringLiteral("fmUserLogin")));
    EXPECT_FALSE(run.wasShown(QStringLiteral("fmJcMain")));
    EXPECT_TRUE(shownTexts(run).contains(QStringLiteral("IBErrorCodes.XML' is damaged"))) << shownTexts(run).toStdString();
}

TEST(ProgramStart, BookOpenedByAnotherProcessGivesTheEngineReason)
{
    ProgramRun run;
    DbConnection holder;
    holder.setLogin(DbLogin{run.bookPath, QStringLiteral("SYSDBA"), {}, {}});
    // The holder stays in scope until the test ends; connecting after start() would race with the
    // program's own opening.
    holder.connect();
    // No to "enter administrator or connection info?", then the end.
    run.start({QStringLiteral("QMessageBox\tclick=No"), QStringLiteral("QMessageBox\tclick=OK")});
    ASSERT_TRUE(run.process.waitForFinished(30000)) << shownTexts(run).toStdString();
    EXPECT_NE(run.process.exitCode(), 0);
    EXPECT_FALSE(run.wasShown(QStringLiteral("fmJcMain")));
    const QString texts = shownTexts(run);
    EXPECT_TRUE(texts.contains(QStringLiteral("Could not open the database \"%1\": ").arg(run.bookPath))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Database already opened"))) << texts.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("wrong database administrator password"))) << texts.toStdString();
    EXPECT_TRUE(run.clientErrorLog().join(u'\n').contains(run.bookPath));
}
}
