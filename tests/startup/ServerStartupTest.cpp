// The administrator connection and the employee login through the database
// server, where the server itself checks every password (the embedded
// engine checks none). Skipped unless the test server is configured.
#include "app/ProgramBody.h"
#include "foundation/ApplicData.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/DemoBook.h"
#include "startup/MisDm.h"
#include "startup/PasswordCodec.h"
#include "tests/startup/StartupTestFixture.h"
#include "tests/startup/StartupTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace {
// The codec password of the installation file StartupTestHome writes.
const QString TestCodecPassword = QStringLiteral("test codec pass");
const QString SysdbaPassword = qEnvironmentVariable("ORBLEK_TEST_FB_PASSWORD");

// A company book ACME on the test server, seeded through the server with
// one employee, who is also a user of the server. The book and the user are
// dropped at the end.
class ServerBook {
public:
    ServerBook()
        : db(TestDatabase::Where::Server, TestDatabase::Content::Schema, QStringLiteral("ACME")),
          database(db.file()),
          server(db.serverAddress()),
          // Fits EMPLOYEES.USER_ID and differs between test programs that
          // share the server.
          employee(QStringLiteral("EMP%1").arg(QCoreApplication::applicationPid() % 10000000))
    {
        SeedDemoBook(db.connection(), QStringLiteral("ACME"), employee, EmployeePassword);
        db.addUser(employee, EmployeePassword);
        db.connection().disconnect(); // the program makes its own connections
    }

    static inline const QString EmployeePassword = QStringLiteral("Srv-emp-4417");
    TestDatabase db;
    const QString database;   // the path as the server sees it
    const QString server;     // "host/port:", as "APPLICATION"/"DatabaseServer" holds it
    const QString employee;   // the employee's login and server user
};

QString storedAdminPasWrd()
{
    return ApplicData::SettingsStore().readString(QStringLiteral("APPLICATION"), QStringLiteral("EncrebtedAdminPasWrd"));
}

class ServerStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORBLEK_SKIP_WITHOUT_TEST_SERVER();
        book = std::make_unique<ServerBook>();
        t.configureWorkstation(book->database);
        t.presetSettings({{QStringLiteral("DatabaseServer"), book->server}});
    }

    void TearDown() override
    {
        if (started)
            EndProgram();
        started = false;
        book.reset();
    }

    bool start()
    {
        started = true;
        return StartProgram(t.exe, {});
    }

    void end()
    {
        EndProgram();
        started = false;
    }

    // No file of the workstation holds one of the passwords in clear.
    void expectNoClearPassword(const QStringList& passwords) const
    {
        for (QDirIterator it(t.home.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QByteArray bytes = fileBytes(it.next());
            for (const QString& password : passwords)
                EXPECT_FALSE(bytes.contains(password.toUtf8())) << it.filePath().toStdString();
        }
    }

    StartupTestHome t;
    std::unique_ptr<ServerBook> book;
    bool started = false;
};

TEST_F(ServerStartupTest, WrongAdministratorPasswordIsRefusedUntilTheUserGivesUp)
{
    // The stored password is wrong, so is the one typed in the recovery;
    // asked again, the user leaves the password dialog.
    const QString storedWrong = QStringLiteral("Stored-wrong-5120");
    const QString typedWrong = QStringLiteral("Typed-wrong-7781");
    const QString stored = EncipherAdminPasWrd(storedWrong, TestCodecPassword);
    t.presetSettings({{QStringLiteral("EncrebtedAdminPasWrd"), stored}});
    t.screens->logins = {UserLoginEntry{QStringLiteral("SYSDBA"), typedWrong}, std::nullopt};
    // Each question names the book and the server's own reason.
    const QString reason = QStringLiteral("Could not open the database \"%1\": ").arg(book->database);
    ScopedDialogScript script({
        {DialogKind::YesNoCancel, reason, DialogAnswer::Yes},
        {DialogKind::YesNoCancel, QStringLiteral("Press \"Yes\" to change the database file path"), DialogAnswer::No},
        {DialogKind::Message, QStringLiteral("NOTE: What you are about to enter")},
        {DialogKind::YesNoCancel, reason, DialogAnswer::Yes},
        {DialogKind::Message, QStringLiteral("Program is terminating")},
    });

    EXPECT_FALSE(start());
    script->verifyFinished();
    for (int question : {0, 3})
        EXPECT_TRUE(script->asked()[question].text.contains(QStringLiteral("user name and password are not defined")))
            << script->asked()[question].text.toStdString();
    EXPECT_TRUE(dmMis->terminating);
    EXPECT_TRUE(ApplicationTerminateRequested());
    // Two administrator logins were asked for, no employee login.
    EXPECT_EQ(t.screens->loginCaptions, (QStringList{QString(), QString()}));
    EXPECT_TRUE(t.screens->logins.isEmpty());
    EXPECT_FALSE(dmMis->sqlConn.isConnected());
    EXPECT_FALSE(dmMis->cdsCompany->active());
    EXPECT_FALSE(dmMis->cdsEmployees->active());
    EXPECT_FALSE(dmMis->cdsCurEmp->active());
    // The refused password is not stored; the stored one stays as it was.
    EXPECT_EQ(storedAdminPasWrd(), stored);
    end();
    expectNoClearPassword({storedWrong, typedWrong});
}

TEST_F(ServerStartupTest, RightAdministratorPasswordReachesTheEmployeeLoginAndTheServerChecksTheEmployee)
{
    // No stored password: the server refuses the connect, the recovery
    // takes the right one (Yes to the first question, No to the second: the
    // password dialog). The employee's wrong password is refused by the
    // server at the reconnect, the right one is let in.
    const UserLoginEntry employee{book->employee.toLower(), ServerBook::EmployeePassword};
    t.screens->logins = {UserLoginEntry{QStringLiteral("SYSDBA"), SysdbaPassword},
                         UserLoginEntry{employee.userId, QStringLiteral("Srv-emp-wrong")}, employee};
    {
        ScopedDialogScript script({
            {DialogKind::YesNoCancel, QStringLiteral("Do you want to enter administrator or connection info?"), DialogAnswer::Yes},
            {DialogKind::YesNoCancel, QStringLiteral("Press \"Yes\" to change the database file path"), DialogAnswer::No},
            {DialogKind::Message, QStringLiteral("NOTE: What you are about to enter")},
            {DialogKind::Message, QStringLiteral("Error connecting: ")},
            {DialogKind::YesNoCancel, QStringLiteral("You entered either a wrong password or wrong user name, try again?"),
             DialogAnswer::Yes},
        });
        ASSERT_TRUE(start());
        script->verifyFinished();
    }
    EXPECT_EQ(t.screens->loginCaptions,
              (QStringList{QString(), QStringLiteral("Company: ACME"), QStringLiteral("Company: ACME")}));
    EXPECT_TRUE(dmMis->ConnectsThroughServer());
    EXPECT_EQ(currentDbUser(), book->employee);
    EXPECT_EQ(dmMis->cdsCurEmp->fieldByName(QStringLiteral("USER_ID")).asString(), book->employee);
    EXPECT_EQ(DecipherAdminPasWrd(storedAdminPasWrd(), TestCodecPassword), SysdbaPassword);
    end();

    // The next start connects with the stored password and asks only for
    // the employee's login.
    t.screens->logins = {employee};
    {
        ScopedDialogScript script;
        ASSERT_TRUE(start());
        script->verifyFinished();
    }
    EXPECT_EQ(currentDbUser(), book->employee);
    end();
    expectNoClearPassword({SysdbaPassword, ServerBook::EmployeePassword});
}
}
