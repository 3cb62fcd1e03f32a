/*
 * Runs the make_demo_book program as a separate process and checks what it leaves on disk. The
 * first run passes the password as an argument and must be refused; the second sends it through
 * standard input, after which the test reads the settings and opens the new book to check the
 * stored password.
 */
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/settings/SettingsStore.h"
#include "startup/PasswordHash.h"
#include "tests/app/ProgramPaths.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Runs make_demo_book with the arguments, writing input to its standard input.
QProcess& runTool(QProcess& tool, const QStringList& arguments, const QByteArray& input)
{
    tool.start(ProgramPaths::binFolder() + QStringLiteral("/make_demo_book"), arguments);
    tool.write(input);
    // Ends the input, so a tool waiting for more sees its end instead of hanging, even when
    // nothing was written.
    tool.closeWriteChannel();
    // The exit code is meaningful only once the process has ended; the wait is limited to 60
    // seconds.
    tool.waitForFinished(60000);
    return tool;
}

TEST(DemoBookTool, TakesThePasswordFromStandardInputOnly)
{
    FoundationTestHome home;
    const QString folder = home.path(QStringLiteral("books/DEMO"));
    const QString password = QStringLiteral("Demo pass 4411");

    // A password given as an argument would show in the process list.
    QProcess refused;
    runTool(refused, {QStringLiteral("--configure"), ProgramPaths::emptyDbImage(), folder, password}, {});
    EXPECT_EQ(refused.exitCode(), 2);
    // The refusal must come before a book is created.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/PRUX.FDB")));

    QProcess tool;
    runTool(tool, {QStringLiteral("--configure"), ProgramPaths::emptyDbImage(), folder}, password.toUtf8() + "\n");
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString book = folder + QStringLiteral("/PRUX.FDB");
    EXPECT_EQ(SettingsStore(SettingsStore::defaultPath(QStringLiteral("ORBLEK")))
                  .readString(QStringLiteral("APPLICATION"), QStringLiteral("DatabaseName")),
              book);
    DbConnection connection;
    connection.setLogin(DbLogin{book, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    DbQuery query(connection, QStringLiteral("SELECT PASWRD FROM EMPLOYEES WHERE USER_ID = 'ADMIN'"));
    query.open();
    // The column is checked through the verifying function, not compared with the typed text.
    EXPECT_TRUE(VerifyUserPasWrd(password, query.value(0).toString()));
}
}
