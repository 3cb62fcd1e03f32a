// The employees' users of the database server, on a company book of the
// test server, where the server itself checks every password and right.
// Skipped unless the test server is configured.
#include "foundation/ApplicData.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/PasswordCodec.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"
#include "tests/startup/OrganisationBook.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
// Logins of their own for each test program on the shared server: they fit
// USER_ID (10 characters) and differ between programs.
QString uniqueLogin(const char* prefix)
{
    // The remainder has at most six digits, so a one-letter prefix gives at most 7 characters:
    // process 1234567 with "V" becomes "V234567". Within one program the number stays the same, so
    // logins used together need different prefixes.
    return QString::fromLatin1(prefix) + QString::number(QCoreApplication::applicationPid() % 1000000);
}

// Holds an organisation book on the test server and the logins whose server users have to be
// dropped afterwards. The usual order is addEmployee(), which only posts a row, then
// applyUpdates(0), which saves it and makes the server user, then ApplyEmpSecurityLevel(0), which
// grants the rights of the current row. Before the second step the employee cannot connect, and
// before the third he lacks the rights of his level.
class ServerUsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the book is made, so without a test server book stays null.
        ORBLEK_SKIP_WITHOUT_TEST_SERVER();
        book = std::make_unique<OrganisationBook>(TestDatabase::Where::Server);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown() after a skipped SetUp() too, and then there is no book to
        // work with.
        if (!book)
            return;
        // The users belong to the server and not to the book, so they would outlive it. This has
        // to come before the reset, because db() reaches the connection through the book. Some
        // tests end with the user already dropped or never made, hence the check.
        for (const QString& user : std::as_const(users)) {
            if (DbSecurity::userExists(db().connection(), user))
                DbSecurity::dropUser(db().connection(), user);
        }
        book.reset();
    }

    TdmMis& dm() { return book->dm(); }
    TestDatabase& db() { return book->fixture.db(); }
    ClientDataSet* employees() { return dm().cdsEmployees; }

    // A new employee with a login and applications, his password typed.
    void addEmployee(const QString& login, int level, const QString& password)
    {
        // Noted before anything can fail, so that TearDown() finds the user however the test ends.
        users.append(login);
        employees()->append();
        employees()->fieldByName(QStringLiteral("NAME")).setAsString(login);
        // The row holds the login in lower case while the server user is in upper case, so the
        // tests also cover the mapping between the two.
        employees()->fieldByName(QStringLiteral("USER_ID")).setAsString(login.toLower());
        employees()->fieldByName(QStringLiteral("SECURITY_PROFILE")).setAsInteger(3);
        employees()->fieldByName(QStringLiteral("SECURITY_LEVEL")).setAsInteger(level);
        // Called while the new row is still being edited, with the same password for both entries.
        dm().SetEmployeePasWrd(password, password);
        employees()->post();
    }
    // Changes one field and leaves that row current, which a following ApplyEmpSecurityLevel(0)
    // relies on. The change is only posted; it reaches the database and the server user with
    // applyUpdates().
    void setField(const QString& login, const char* name, const QVariant& value)
    {
        // The tests pass the login in upper case and the row holds it in lower case.
        ASSERT_TRUE(employees()->locate(QStringLiteral("USER_ID"), login, LocateOption::CaseInsensitive)) << login.toStdString();
        employees()->edit();
        employees()->fieldByName(QString::fromLatin1(name)).setValue(value);
        employees()->post();
    }
    // Tries a real login and lets the connection go at once. Any DbError counts as a refusal,
    // whatever its cause.
    bool canConnect(const QString& user, const QString& password)
    {
        try {
            db().connect(user, password);
            return true;
        } catch (const DbError&) {
            return false;
        }
    }
    bool userActive(const QString& user)
    {
        // SEC$USERS is the server's own list of users, so this tells what the server holds and not
        // what EMPLOYEES says.
        return readValue(db().connection(), QStringLiteral("SELECT SEC$ACTIVE FROM SEC$USERS WHERE SEC$USER_NAME = '%1'").arg(user))
            .toBool();
    }
    bool userExists(const QString& user) { return DbSecurity::userExists(db().connection(), user); }

    // Null when the test was skipped.
    std::unique_ptr<OrganisationBook> book;
    // The server users TearDown() drops. A test that makes one without addEmployee() has to add it
    // here itself.
    QStringList users;
};

// Puts a level 1 and a level 2 user side by side, so the refusal of one can be set against the
// success of the other with the same kind of statement.
TEST_F(ServerUsersTest, ALevelOneUserIsRefusedAnUpdateByTheServer)
{
    const QString viewer = uniqueLogin("V");
    const QString manager = uniqueLogin("M");
    {
        ScopedDialogScript none;
        addEmployee(viewer, 1, QStringLiteral("View-pw-1"));
        addEmployee(manager, 2, QStringLiteral("Mgr-pw-2"));
        ASSERT_EQ(employees()->applyUpdates(0), 0);
        EXPECT_TRUE(dm().LastServerUserErrors.isEmpty()) << dm().LastServerUserErrors.join(u'\n').toStdString();
        for (const QString& login : {viewer, manager}) {
            // Rights are applied to the current row, and after two appends that is not the first
            // employee.
            ASSERT_TRUE(employees()->locate(QStringLiteral("USER_ID"), login.toLower()));
            EXPECT_EQ(dm().ApplyEmpSecurityLevel(0), QString());
        }
        none->verifyFinished();
    }
    // The typed password is kept in a table of its own in a form that can be verified, so it is
    // checked with VerifyUserPasWrd() and not compared as text.
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("View-pw-1"),
                                 readValue(db().connection(), QStringLiteral("SELECT P.PASWRD FROM EMPLOYEE_PASSWORDS P JOIN EMPLOYEES E"
                                                                             " ON E.EMPLOYEE_ID = P.EMPLOYEE_ID WHERE E.USER_ID = '%1'")
                                                                  .arg(viewer.toLower()))
                                     .toString()));

    // The login as typed, in any letter case, is the server user.
    const auto viewerConnection = db().connect(viewer.toLower(), QStringLiteral("View-pw-1"));
    // Reading works, so the refusal that follows concerns the right to update and not the
    // connection.
    EXPECT_EQ(readValue(*viewerConnection, QStringLiteral("SELECT NAME FROM BRANCHES WHERE BRANCH_ID = 2")),
              QVariant(QStringLiteral("Khobar")));
    // Caught by hand because the kind of error matters: a wrong statement or a lost connection
    // would throw a DbError as well.
    try {
        viewerConnection->execute(QStringLiteral("UPDATE BRANCHES SET NAME = 'Taken' WHERE BRANCH_ID = 2"));
        FAIL() << "a view-only user updated a branch";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::NoPermission) << error.message().toStdString();
    }
    const auto managerConnection = db().connect(manager, QStringLiteral("Mgr-pw-2"));
    // One row changed shows that the row exists and the statement is valid, so the viewer failed
    // for lack of rights.
    EXPECT_EQ(managerConnection->execute(QStringLiteral("UPDATE BRANCHES SET NAME = 'East' WHERE BRANCH_ID = 2")), 1);
    // Nobody but the administrator grants rights.
    EXPECT_THROW(managerConnection->executeDirect(QStringLiteral("GRANT SELECT ON BRANCHES TO PUBLIC")), DbError);
}

// Saves three passwords, the viewer's own, another employee's and another branch's, and then tries
// to reach them on the viewer's connection.
TEST_F(ServerUsersTest, MailPasswordsAreReadOnlyThroughTheProcedureAndOnlyTheUsersOwn)
{
    const QString viewer = uniqueLogin("V");
    {
        ScopedDialogScript none;
        addEmployee(viewer, 1, QStringLiteral("View-pw-1"));
        ASSERT_EQ(employees()->applyUpdates(0), 0);
        // The employee just added is still the current row, so no locate is needed.
        EXPECT_EQ(dm().ApplyEmpSecurityLevel(0), QString());
        none->verifyFinished();
    }
    // Read after the row is saved; his own password is addressed by this key below.
    const qint64 viewerId = employees()->fieldByName(QStringLiteral("EMPLOYEE_ID")).asLargeInt();
    dm().SetMailSenderPasWrd(u'E', viewerId, QStringLiteral("own-secret"));
    dm().SetMailSenderPasWrd(u'E', 2, QStringLiteral("omars-secret"));
    dm().SetMailSenderPasWrd(u'B', 2, QStringLiteral("khobar-secret"));

    const auto c = db().connect(viewer, QStringLiteral("View-pw-1"));
    // The table itself is closed to him, so what he reads below comes through the procedure's
    // rights.
    EXPECT_THROW(readValue(*c, QStringLiteral("SELECT EMAIL_PASSWORD FROM MAIL_PASSWORDS")), DbError);
    const auto read = [&c](const char* kind, qint64 id) {
        return readValue(*c, QStringLiteral("SELECT EMAIL_PASSWORD FROM MAIL_SENDER_PASSWORD('%1', %2)")
                                 .arg(QString::fromLatin1(kind))
                                 .arg(id))
            .toString();
    };
    // Kept enciphered: what the procedure gives deciphers to the password.
    EXPECT_NE(read("E", viewerId), QStringLiteral("own-secret"));
    EXPECT_EQ(DecipherMailPasWrd(read("E", viewerId)), QStringLiteral("own-secret"));
    // Reading another's password gives an empty value and no error, whereas trying to set it,
    // further down, throws.
    EXPECT_EQ(read("E", 2), QString());
    EXPECT_EQ(read("B", 2), QString());                                    // another branch's
    EXPECT_EQ(DecipherMailPasWrd(read("C", 0)), OrganisationBook::CompanyMailPasWrd); // his branch 0 has none
    EXPECT_THROW(c->execute(QStringLiteral("EXECUTE PROCEDURE SET_MAIL_SENDER_PASSWORD('E', 2, 'x')")), DbError);
    // Written by plain SQL without enciphering, so it is read back as it stands and not
    // deciphered.
    c->execute(QStringLiteral("EXECUTE PROCEDURE SET_MAIL_SENDER_PASSWORD('E', %1, 'changed')").arg(viewerId));
    EXPECT_EQ(read("E", viewerId), QStringLiteral("changed"));
}

// The company's mail password is set as the company row is changed: by a
// manager of the main branch or anyone above level 2; a manager of another
// branch is refused, and still sets his branch's.
TEST_F(ServerUsersTest, OnlyThoseWhoMayChangeTheCompanySetItsMailPassword)
{
    // One user who tries to set the company's password, with the outcome expected of him.
    struct Setter {
        const char* prefix;
        int level;
        int branch;
        bool setsCompany;
    };
    // The first two differ only in branch, 0 against 2, and the last two only in level, 2 against
    // 3. So the second is refused for his branch, and the third shows that level 3 lifts that
    // limit.
    const Setter setters[] = {{"M", 2, 0, true}, {"B", 2, 2, false}, {"D", 3, 2, true}};
    QList<QString> logins;
    {
        ScopedDialogScript none;
        for (const Setter& setter : setters) {
            logins.append(uniqueLogin(setter.prefix));
            addEmployee(logins.last(), setter.level, QStringLiteral("Set-pw-3"));
        }
        ASSERT_EQ(employees()->applyUpdates(0), 0);
        for (int i = 0; i < logins.size(); ++i) {
            // The branch is set in a second save, once the user exists. setField() also makes his
            // row current for the rights applied next.
            setField(logins[i], "BRANCH_ID", setters[i].branch);
            ASSERT_EQ(employees()->applyUpdates(0), 0);
            EXPECT_EQ(dm().ApplyEmpSecurityLevel(0), QString());
        }
        none->verifyFinished();
    }
    for (int i = 0; i < logins.size(); ++i) {
        const auto c = db().connect(logins[i], QStringLiteral("Set-pw-3"));
        // A different text for each user, "set-by-0" or "set-by-2", so that a password left by an
        // earlier one cannot pass for his.
        const QString password = QStringLiteral("set-by-%1").arg(i);
        const auto setCompany = [&c, &password] {
            c->execute(QStringLiteral("EXECUTE PROCEDURE SET_MAIL_SENDER_PASSWORD('C', 0, :P)"), {{QStringLiteral("P"), password}});
        };
        // The result is read on the book's own connection, so the change has to be visible outside
        // the user's connection.
        if (setters[i].setsCompany) {
            setCompany();
            EXPECT_EQ(readValue(db().connection(), QStringLiteral("SELECT EMAIL_PASSWORD FROM MAIL_PASSWORDS WHERE OWNER_KIND = 'C'"))
                          .toString(),
                      password);
        } else {
            EXPECT_THROW(setCompany(), DbError) << logins[i].toStdString();
            // The same user and connection succeed with his own branch, so the refusal was for the
            // company's password alone.
            c->execute(QStringLiteral("EXECUTE PROCEDURE SET_MAIL_SENDER_PASSWORD('B', 2, 'branch-own')"));
        }
    }
    // The second user alone writes this row; the third belongs to branch 2 too but sets the
    // company's password.
    EXPECT_EQ(readValue(db().connection(), QStringLiteral("SELECT EMAIL_PASSWORD FROM MAIL_PASSWORDS WHERE OWNER_KIND = 'B' AND OWNER_ID = 2"))
                  .toString(),
              QStringLiteral("branch-own"));
}

TEST_F(ServerUsersTest, ATerminatedEmployeeCannotLogIn)
{
    const QString login = uniqueLogin("T");
    ScopedDialogScript none;
    addEmployee(login, 2, QStringLiteral("Term-pw-1"));
    ASSERT_EQ(employees()->applyUpdates(0), 0);
    // Shows that the login worked before, so the later refusal comes from the termination.
    ASSERT_TRUE(canConnect(login, QStringLiteral("Term-pw-1")));

    setField(login, "TERMINATED", 1);
    ASSERT_EQ(employees()->applyUpdates(0), 0);
    EXPECT_TRUE(dm().LastServerUserErrors.isEmpty()) << dm().LastServerUserErrors.join(u'\n').toStdString();
    EXPECT_FALSE(canConnect(login, QStringLiteral("Term-pw-1")));
    // The user is deactivated and not dropped, so he exists but cannot connect.
    EXPECT_TRUE(userExists(login));
    EXPECT_FALSE(userActive(login));
    // The test set TERMINATED alone; STATUS has gone to 0 along with it.
    EXPECT_EQ(readValue(db().connection(), QStringLiteral("SELECT STATUS FROM EMPLOYEES WHERE USER_ID = '%1'").arg(login.toLower())),
              QVariant(qint16(0)));
    none->verifyFinished();

    // The login dialog of the program refuses him: the employees' list
    // holds him no more, and the server would not let him connect.
    employees()->close();
    employees()->open();
    EXPECT_FALSE(employees()->locate(QStringLiteral("USER_ID"), login, LocateOption::CaseInsensitive));
    // The entry the login dialog will return. One is enough, because the answer Cancel to the
    // question about trying again ends the attempts.
    book->fixture.home().screens->logins = {UserLoginEntry{login.toLower(), QStringLiteral("Term-pw-1")}};
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("You entered either a wrong password or wrong user name"),
                                DialogAnswer::Cancel},
                               {DialogKind::Message, QStringLiteral("Application will be terminated")}});
    TdmReport report;
    EXPECT_FALSE(report.ProvidePasWrdAndLogInAsUser());
    script->verifyFinished();
    // The failed login leaves the program's connection with the administrator.
    EXPECT_EQ(readValue(dm().sqlConn, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")), QVariant(QStringLiteral("SYSDBA")));
}

// Server users may change only if all rows are saved. One refused row is put among two good
// changes, and the users must stay as they were until a later apply succeeds.
TEST_F(ServerUsersTest, AFailedApplyLeavesEveryServerUserAsItWas)
{
    const QString staying = uniqueLogin("S");
    const QString joining = uniqueLogin("J");
    {
        ScopedDialogScript none;
        addEmployee(staying, 2, QStringLiteral("Stay-pw-1"));
        ASSERT_EQ(employees()->applyUpdates(0), 0);
        none->verifyFinished();
    }
    // Three changes: one deactivates a user, one makes a user, and one the
    // database refuses (a key that is taken).
    setField(staying, "STATUS", 0);
    addEmployee(joining, 2, QStringLiteral("Join-pw-2"));
    employees()->append();
    // Employee 1 already exists, so the database rejects this insert.
    employees()->fieldByName(QStringLiteral("EMPLOYEE_ID")).setAsInteger(1);
    employees()->post();
    // Kept to find the row again; it has no login to locate it by.
    const Bookmark refused = employees()->bookmark();
    // Skip leaves the refused change pending and lets the apply finish without a dialog.
    employees()->onReconcileError = [](ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction& action) {
        action = ReconcileAction::Skip;
    };
    {
        ScopedDialogScript none;
        EXPECT_GT(employees()->applyUpdates(0), 0);
        none->verifyFinished();
    }
    // The deactivation was acceptable in itself, yet it was not carried out, nor was the new user
    // made. All three changes are still pending.
    EXPECT_TRUE(canConnect(staying, QStringLiteral("Stay-pw-1")));
    EXPECT_FALSE(userExists(joining));
    EXPECT_EQ(employees()->changeCount(), 3);

    // Once the refused row is mended, the same changes go through without
    // asking for the typed password again.
    employees()->gotoBookmark(refused);
    // The row was never saved, so deleting it takes its insert out of the pending changes and
    // leaves the two good ones.
    employees()->deleteRecord();
    {
        ScopedDialogScript none;
        // The empty script shows that the password typed for the new user was kept through the
        // failed apply.
        ASSERT_EQ(employees()->applyUpdates(0), 0);
        none->verifyFinished();
    }
    EXPECT_FALSE(canConnect(staying, QStringLiteral("Stay-pw-1")));
    EXPECT_TRUE(canConnect(joining, QStringLiteral("Join-pw-2")));
}

// A user who lost access and gets it back needs a new password, asked for during the apply. The
// test types two that differ first, to see the question start over.
TEST_F(ServerUsersTest, AReactivatedUserGetsThePasswordTypedTwice)
{
    const QString login = uniqueLogin("R");
    {
        ScopedDialogScript none;
        addEmployee(login, 2, QStringLiteral("First-pw-1"));
        ASSERT_EQ(employees()->applyUpdates(0), 0);
        setField(login, "STATUS", 3);   // paid leave
        ASSERT_EQ(employees()->applyUpdates(0), 0);
        none->verifyFinished();
    }
    EXPECT_FALSE(canConnect(login, QStringLiteral("First-pw-1")));

    setField(login, "STATUS", 1);
    // Set up after the status change is posted and before the apply, which is when the questions
    // come. "Back-pw-1" and "Back-pw-X" differ, so a message follows and both entries are asked
    // for again; "Back-pw-2" twice is accepted.
    ScopedDialogScript script({{DialogKind::MaskedInput, login, DialogAnswer::Ok, QStringLiteral("Back-pw-1")},
                               {DialogKind::MaskedInput, QStringLiteral("again"), DialogAnswer::Ok, QStringLiteral("Back-pw-X")},
                               {DialogKind::Message, QStringLiteral("The two passwords differ")},
                               {DialogKind::MaskedInput, login, DialogAnswer::Ok, QStringLiteral("Back-pw-2")},
                               {DialogKind::MaskedInput, QStringLiteral("again"), DialogAnswer::Ok, QStringLiteral("Back-pw-2")}});
    ASSERT_EQ(employees()->applyUpdates(0), 0);
    script->verifyFinished();
    // The old password does not come back with the user, and the server and the stored hash both
    // hold the new one.
    EXPECT_FALSE(canConnect(login, QStringLiteral("First-pw-1")));
    EXPECT_TRUE(canConnect(login, QStringLiteral("Back-pw-2")));
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("Back-pw-2"),
                                 dm().EmployeePasWrdHash(employees()->fieldByName(QStringLiteral("EMPLOYEE_ID")).asLargeInt())));
}

TEST_F(ServerUsersTest, ServerUserFailuresAreShownLoggedAndTheRowsStaySaved)
{
    const QString login = uniqueLogin("F");
    // The book's connection is already open and goes on saving rows, while the work on server
    // users, which needs this password, fails.
    dm().DbAdminPasWrd = QStringLiteral("not the password");
    addEmployee(login, 2, QStringLiteral("Fail-pw-1"));
    const int logged = ApplicData::ErrorLogList().size();
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("I was not able to give the user database access (") + login}});
    // The result counts refused rows, so a failure with the server user still gives 0. It has to
    // be looked for in LastServerUserErrors.
    ASSERT_EQ(employees()->applyUpdates(0), 0);
    script->verifyFinished();
    ASSERT_EQ(dm().LastServerUserErrors.size(), 1);
    EXPECT_TRUE(dm().LastServerUserErrors.first().contains(login));
    EXPECT_EQ(ApplicData::ErrorLogList().size() - logged, 2);   // a separator line and the entry
    EXPECT_EQ(readValue(db().connection(), QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE USER_ID = '%1'").arg(login.toLower()))
                  .toInt(),
              1);
    // The employee is saved without a server user, so the two can differ after such a failure.
    EXPECT_FALSE(userExists(login));
}

// Calls the add, modify and delete methods directly, first for a user who exists and then for one
// who does not.
TEST_F(ServerUsersTest, TheServerUserMethodsMapExistingAndMissingUsers)
{
    const QString login = uniqueLogin("U");
    // Made without addEmployee(), so the login is noted here for TearDown().
    users.append(login);
    // In the order they come: the second add, the change of a missing user and the deletion of a
    // missing user.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("user already added to the database")},
                               {DialogKind::Message, QStringLiteral("not found in the security database")},
                               {DialogKind::Message, QStringLiteral("not found in the security database")}});
    EXPECT_TRUE(dm().AddDbUserToDatabase(login.toLower(), QStringLiteral("Add-pw-1"), {}));
    EXPECT_TRUE(canConnect(login, QStringLiteral("Add-pw-1")));
    // Adding a user who exists shows a message and still counts as success.
    EXPECT_TRUE(dm().AddDbUserToDatabase(login, QStringLiteral("other"), {}));
    EXPECT_TRUE(dm().ModifyDatabaseUser(login, QStringLiteral("Mod-pw-2")));
    EXPECT_TRUE(canConnect(login, QStringLiteral("Mod-pw-2")));
    EXPECT_TRUE(dm().DeleteDbUserFromDatabase(login, {}));
    EXPECT_FALSE(userExists(login));
    // For a missing user a change fails but a deletion succeeds, since he is gone either way. Both
    // show the same message.
    EXPECT_FALSE(dm().ModifyDatabaseUser(login, QStringLiteral("x")));
    EXPECT_TRUE(dm().DeleteDbUserFromDatabase(login, {}));
    script->verifyFinished();
}
}

// A manager deletes a branch: the branch's mail password goes with it, which
// the trigger does with its own rights, not the manager's.
TEST_F(ServerUsersTest, AManagerDeletesABranchWithItsMailPassword)
{
    const QString manager = uniqueLogin("M");
    {
        ScopedDialogScript none;
        addEmployee(manager, 2, QStringLiteral("Mgr-pw-2"));
        ASSERT_EQ(employees()->applyUpdates(0), 0);
        EXPECT_EQ(dm().ApplyEmpSecurityLevel(0), QString());
        none->verifyFinished();
    }
    // A branch made for this test, so that deleting it disturbs none of the book's own.
    db().connection().execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME) VALUES (5, 'Dammam')"));
    dm().SetMailSenderPasWrd(u'B', 5, QStringLiteral("dammam-secret"));
    const auto managerConnection = db().connect(manager, QStringLiteral("Mgr-pw-2"));
    // One row deleted: the manager's own rights suffice for the branch itself.
    EXPECT_EQ(managerConnection->execute(QStringLiteral("DELETE FROM BRANCHES WHERE BRANCH_ID = 5")), 1);
    // Counted on the book's own connection, so the result does not depend on what the manager may
    // read.
    EXPECT_EQ(readValue(db().connection(), QStringLiteral("SELECT COUNT(*) FROM MAIL_PASSWORDS WHERE OWNER_KIND = 'B' AND OWNER_ID = 5"))
                  .toInt(),
              0);
}
