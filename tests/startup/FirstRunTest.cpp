// The first-run set-up of a clean workstation, through the real start-up
// from the program body, every question and form answered by the test.
#include "app/ProgramBody.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/CompanyBooks.h"
#include "startup/MisDm.h"
#include "startup/PasswordCodec.h"
#include "tests/startup/BookTestSupport.h"
#include "tests/startup/StartupTestFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace {
// The two passwords differ, so a check shows which one was stored where, and they are unusual
// enough that a search through raw file bytes will not hit them by chance.
const QString ChosenAdminPassword = QStringLiteral("Chosen-admin-6620");
const QString ManagerPassword = QStringLiteral("Manager-pass-3318");
const QString SampleCompany = QStringLiteral("SAMPLE COMPANY WITH ITS DATA");

// First column of the first row, or an invalid QVariant when there is no row. The server test uses
// that to tell an unknown user from an inactive one.
QVariant value(DbConnection& connection, const QString& sql)
{
    DbQuery query(connection, sql);
    query.open();
    return query.eof() ? QVariant() : query.value(0);
}

QString setting(const char* section, const char* key)
{
    return SettingsStore(SettingsStore::defaultPath(QStringLiteral("ORBLEK")))
        .readString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"));
}

// The reminder of the manager's login, the login kept apart from the text's
// direction.
QString reminder(const QString& login)
{
    // U+2068 and U+2069 are Unicode's isolate marks. They keep a Latin login from being reordered
    // inside right-to-left text, and they are part of the message, so the expected text must carry
    // them.
    return QStringLiteral("use the following credentials; (User: ") + QChar(0x2068) + login + QChar(0x2069) + u')';
}

// The start of every first run: the explanations and the go-ahead.
QList<DialogStep> opening()
{
    // The go-ahead has to stay last: the test of giving up turns the last step into a Cancel.
    return {
        {DialogKind::Message, QStringLiteral("If you are connecting to a standalone computer")},
        {DialogKind::Message, QStringLiteral("Connecting to the database can be locally or remotely")},
        {DialogKind::Message, QStringLiteral("For remote connection")},
        {DialogKind::YesNoCancel, QStringLiteral("Continue with application configuration?"), DialogAnswer::Yes},
    };
}

// The main window of a book without a fiscal year (the empty company)
// offers to set one up; the tests leave it for later.
const QList<DialogStep> NoFiscalYearYet = {
    {DialogKind::Message, QStringLiteral("You have to add fiscal year data")},
    {DialogKind::YesNo, QStringLiteral("Do you want to do it now?"), DialogAnswer::No},
};

// Runs the whole start-up with two kinds of prepared answers: the lists and forms take theirs from
// t.screens, the plain dialogs from a ScopedDialogScript. Both are used up in order, so a new
// question in the program needs its answer at the same place here.
class FirstRunTest : public StartupTest {
protected:
    void SetUp() override
    {
        // The set-up makes the new book from these database images, and the script brings an empty
        // book up to date, so both must be in the bin folder before the start.
        copyBuiltFiles(t.binFolder(), DatabaseImages + QStringList{QStringLiteral("FireBirdChngs.Sql")});
        books = t.home.path(QStringLiteral("home/Books"));
        // The path the set-up is expected to arrive at from the folder typed in: the company's
        // folder and the file name are added to it. It is also the path entered on the connection
        // form and the one found in the settings afterwards.
        book = books + QStringLiteral("/DEMO/PRUX.FDB");
    }

    // A first run on this computer: the questions up to the administrator's login.
    QList<DialogStep> localBook(const QString& folder)
    {
        // The folder question is the seventh step, after four from opening() and two here. The
        // test of giving up cuts the list just before it, so steps added earlier change that
        // number.
        return opening()
            + QList<DialogStep>{
                {DialogKind::YesNoCancel, QStringLiteral("Are you connecting to a server established database?"), DialogAnswer::No},
                {DialogKind::Message, QStringLiteral("A Demo company will be created")},
                {DialogKind::Input, QStringLiteral("Enter the database file path"), DialogAnswer::Ok, folder},
                {DialogKind::Input, QStringLiteral("Enter the branch number"), DialogAnswer::Ok, QStringLiteral("0")},
                {DialogKind::Message, QStringLiteral("NOTE: What you are about to enter")},
            };
    }

    // No file of the workstation holds one of the passwords in clear.
    void expectNoClearPassword(const QStringList& passwords)
    {
        // Goes through hidden files and subfolders too. The book lies under the same root, so the
        // search covers the database file as well as the settings and logs.
        for (QDirIterator it(t.home.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QByteArray bytes = fileBytes(it.next());
            for (const QString& password : passwords)
                EXPECT_FALSE(bytes.contains(password.toUtf8())) << it.filePath().toStdString();
        }
    }

    // The folder the user types in, and below it the full path of the book expected there.
    QString books;
    QString book;
};
}

TEST_F(FirstRunTest, SampleBookOnThisComputerWithASampleEmployeeAsItsManager)
{
    // Answers for the two lists in the order they open: first the language, then the kind of
    // company.
    t.screens->picks = {QStringLiteral("ENGLISH"), SampleCompany};
    // The third value is the server and stays empty for a book on this computer; the server test
    // fills it in.
    t.screens->connections = {ConnectionData{QStringLiteral("SYSDBA"), ChosenAdminPassword, {}, {}, book}};
    // The number is the employee's EMPLOYEE_ID, not his place in the list.
    t.screens->employeePicks = {1};
    // Typed in small letters although the book has KHALID: the case of the login must not matter
    // here.
    t.screens->logins = {UserLoginEntry{QStringLiteral("khalid"), ManagerPassword}};
    {
        // The employee already has a login, so he is asked just for a password, twice, and no
        // employee form opens. Compare the next test, where the form takes the place of both
        // questions.
        ScopedDialogScript script(localBook(books) + QList<DialogStep>{
            {DialogKind::Message, QStringLiteral("You are logged in as an administrator")},
            {DialogKind::YesNoCancel, QStringLiteral("Do you want to relogin using one of the existing employees?"), DialogAnswer::Yes},
            {DialogKind::MaskedInput, QStringLiteral("Enter the password of the database user KHALID"), DialogAnswer::Ok, ManagerPassword},
            {DialogKind::MaskedInput, QStringLiteral("Enter the password again"), DialogAnswer::Ok, ManagerPassword},
            {DialogKind::Message, reminder(QStringLiteral("KHALID"))},
            // The note names the File menu's item as the menu shows it.
            {DialogKind::Message, QStringLiteral("Select \"Create new company database\" from (Main menu/File)")},
        });
        ASSERT_TRUE(start());
        // Fails if a step was left over, so a question that is no longer asked is noticed too.
        script->verifyFinished();
    }
    EXPECT_EQ(t.screens->welcomes, 1);
    // Each list opened on the language spoken, the sample company and the
    // first employee: none on the row its dataset was left on last.
    EXPECT_EQ(t.screens->openedOn, QStringList({QStringLiteral("ENGLISH"), SampleCompany, QStringLiteral("Khalid Al-Harbi")}));
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("KHALID"));
    // The sample employee is raised to the same level as the managers made through the short form
    // in the other tests.
    EXPECT_EQ(curEmp("SECURITY_LEVEL"), QStringLiteral("4"));
    // Only a mark in his row; the hash where the administrator alone reads it.
    EXPECT_EQ(curEmp("PASWRD"), QStringLiteral("*"));
    // The prefix shows that a derived hash was stored and not the password itself.
    EXPECT_TRUE(dmMis->EmployeePasWrdHash(curEmp("EMPLOYEE_ID").toLongLong()).startsWith(QStringLiteral("pbkdf2-")));
    EXPECT_TRUE(dmMis->cdsCompany->fieldByName(QStringLiteral("NAME")).asString().contains(QStringLiteral("Sample")));
    // Written when the set-up has been completed; a set-up given up halfway leaves the key out
    // altogether.
    EXPECT_EQ(setting("INITIALIZE", "FirstTimeToRun"), QStringLiteral("0"));
    // 1033 is the Windows language number of US English, matching the language picked; the Arabic
    // test expects 1025.
    EXPECT_EQ(setting("APPLICATION", "ApplicLang"), QStringLiteral("1033"));
    EXPECT_EQ(setting("APPLICATION", "DatabaseName"), book);
    // Just the folder's name is kept here, while DatabaseName above holds the full path.
    EXPECT_EQ(setting("COMPANY", "CompBookLocation"), QStringLiteral("DEMO"));
    // This password has to be readable again for administrator connections, so it is stored
    // enciphered and not hashed. The round trip shows that the one entered on the form is the one
    // in force.
    EXPECT_EQ(DecipherStoredAdminPasWrd(setting("APPLICATION", "EncrebtedAdminPasWrd")).password, ChosenAdminPassword);
    ASSERT_TRUE(dmMis->cdsCompList->locate(QStringLiteral("BOOK_LOCATION"), QStringLiteral("DEMO")));
    // The other sample employees still have no password.
    EXPECT_EQ(value(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE PASWRD IS NOT NULL")).toInt(), 1);
    // Ends the first run before the second start, which has to find everything it needs in the
    // saved settings and the book.
    end();

    // The next start goes straight to the login.
    t.screens->logins = {UserLoginEntry{QStringLiteral("KHALID"), ManagerPassword}};
    // An empty script: no dialog is expected at all. The count of welcomes carries on from the
    // first start, so a 1 below means that no second one was shown.
    ScopedDialogScript script;
    ASSERT_TRUE(start());
    script->verifyFinished();
    EXPECT_EQ(t.screens->welcomes, 1);
    end();
    // Searched after both runs have ended, so the files are looked at in the state they are left
    // in.
    expectNoClearPassword({ChosenAdminPassword, ManagerPassword});
}

// A sample employee without a login of his own (James Carter, 5) picked as
// the manager is given one in the short employee form, on his own row: the
// book keeps one James Carter, with that login, as its manager, and the
// next login is his.
TEST_F(FirstRunTest, ASampleEmployeeWithoutALoginIsGivenOneAndStaysOneEmployee)
{
    t.screens->picks = {QStringLiteral("ENGLISH"), SampleCompany};
    t.screens->connections = {ConnectionData{QStringLiteral("SYSDBA"), ChosenAdminPassword, {}, {}, book}};
    // Employee 5 exists in the book but has no login, which leads to the short form instead of the
    // password questions.
    t.screens->employeePicks = {5};
    // The form is given the employee's own name. The checks below make sure this updates his row
    // instead of adding a namesake.
    t.screens->shortEmployees = {ShortEmployeeEntry{QStringLiteral("James"), QStringLiteral("Carter"), QStringLiteral("james"), ManagerPassword}};
    t.screens->logins = {UserLoginEntry{QStringLiteral("james"), ManagerPassword}};
    {
        ScopedDialogScript script(localBook(books) + QList<DialogStep>{
            {DialogKind::Message, QStringLiteral("You are logged in as an administrator")},
            {DialogKind::YesNoCancel, QStringLiteral("Do you want to relogin using one of the existing employees?"), DialogAnswer::Yes},
            {DialogKind::Message, QStringLiteral("This employee has no login of his own: give him a login and a password")},
            {DialogKind::Message, reminder(QStringLiteral("james"))},
            {DialogKind::Message, QStringLiteral("A demo company was created")},
        });
        ASSERT_TRUE(start());
        script->verifyFinished();
    }
    // A list with one entry: the form opened once, and for an administrator.
    EXPECT_EQ(t.screens->shortEmployeeAsAdministrator, QList<bool>{true});
    EXPECT_EQ(curEmp("EMPLOYEE_ID"), QStringLiteral("5"));
    EXPECT_EQ(curEmp("SECURITY_LEVEL"), QStringLiteral("4"));
    // Two rows here would mean that the form had inserted a second James Carter.
    EXPECT_EQ(value(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE LAST_NAME = 'Carter'")).toInt(), 1);
    // TRIM takes off any blanks the column is padded with, so that the comparison is on the login
    // alone.
    EXPECT_EQ(value(dmMis->sqlConn, QStringLiteral("SELECT TRIM(USER_ID) FROM EMPLOYEES WHERE EMPLOYEE_ID = 5")).toString(),
              QStringLiteral("james"));
    end();
}

// The language chosen first is the start-up language the preferences show
// and write back, not the default English that was read before it was chosen.
TEST_F(FirstRunTest, TheChosenArabicIsThePreferencesStartUpLanguage)
{
    // The escapes spell the Arabic word for the language, as its row in the list shows it.
    t.screens->picks = {QStringLiteral("\u0639\u0631\u0628\u064a"), SampleCompany};
    t.screens->connections = {ConnectionData{QStringLiteral("SYSDBA"), ChosenAdminPassword, {}, {}, book}};
    t.screens->employeePicks = {1};
    t.screens->logins = {UserLoginEntry{QStringLiteral("khalid"), ManagerPassword}};
    // The questions come in Arabic: each is answered by its kind.
    QList<DialogStep> steps;
    // Copies each step without its text and keeps the kind, the answer and the value typed. The
    // order and the kinds are still checked, just not the wording, so the English list from
    // localBook can be used again.
    for (const DialogStep& step : localBook(books) + QList<DialogStep>{
             {DialogKind::Message, {}},
             {DialogKind::YesNoCancel, {}, DialogAnswer::Yes},
             {DialogKind::MaskedInput, {}, DialogAnswer::Ok, ManagerPassword},
             {DialogKind::MaskedInput, {}, DialogAnswer::Ok, ManagerPassword},
             {DialogKind::Message, {}},
             {DialogKind::Message, {}},
         })
        steps.append({step.kind, {}, step.answer, step.value});
    ScopedDialogScript script(steps);
    ASSERT_TRUE(start());
    script->verifyFinished();
    EXPECT_EQ(setting("APPLICATION", "ApplicLang"), QStringLiteral("1025"));
    ASSERT_FALSE(t.screens->openedOn.isEmpty());
    // The last list opened is that of the employees, and it stands on the same first employee, now
    // under his Arabic name.
    EXPECT_EQ(t.screens->openedOn.last(), QStringLiteral("خالد الحربي"));
    // Both copies must have followed the choice. If one still held the English 1033, the
    // preferences would show it or write it back over the Arabic.
    EXPECT_EQ(Globals::PrefRec.App.ApplicLang, 1025);
    EXPECT_EQ(Globals::SavedPrefRec.App.ApplicLang, 1025);
}

TEST_F(FirstRunTest, EmptyBookGetsItsCompanyAndANewManager)
{
    // No employee pick is prepared: an empty company has nobody to choose from, so the manager
    // comes from the short form.
    t.screens->picks = {QStringLiteral("ENGLISH"), QStringLiteral("EMPTY COMPANY")};
    t.screens->connections = {ConnectionData{QStringLiteral("SYSDBA"), ChosenAdminPassword, {}, {}, book}};
    t.screens->shortEmployees = {ShortEmployeeEntry{QStringLiteral("Hana"), QStringLiteral("Saleh"), QStringLiteral("hana"), ManagerPassword}};
    t.screens->logins = {UserLoginEntry{QStringLiteral("hana"), ManagerPassword}};
    // Unlike the sample company, this one asks for its name, and the main window goes on to ask
    // about the missing fiscal year. Those two steps come last because the window opens after the
    // login.
    ScopedDialogScript script(localBook(books) + QList<DialogStep>{
        {DialogKind::Input, QStringLiteral("Enter the company name"), DialogAnswer::Ok, QStringLiteral("شركة هناء")},
        {DialogKind::Message, QStringLiteral("You need to add a user to the database")},
        {DialogKind::Message, QStringLiteral("The added user has manager access")},
        {DialogKind::Message, reminder(QStringLiteral("hana"))},
        {DialogKind::Message, QStringLiteral("A demo company was created")},
    } + NoFiscalYearYet);
    ASSERT_TRUE(start());
    script->verifyFinished();
    EXPECT_EQ(t.screens->shortEmployeeAsAdministrator, QList<bool>{true});
    EXPECT_EQ(curEmp("NAME"), QStringLiteral("Hana"));
    EXPECT_EQ(curEmp("SECURITY_LEVEL"), QStringLiteral("4"));
    // The Arabic name typed during an English set-up must come back from the book unchanged.
    EXPECT_EQ(dmMis->cdsCompany->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("شركة هناء"));
    // Branch 0 is the number typed in localBook. Zero is a valid branch and must not be taken for
    // a missing one.
    EXPECT_TRUE(dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), 0));
    // The empty book is stamped current with the update script.
    EXPECT_EQ(value(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM KEYS WHERE TABLE_NAME = 'FIREBIRD'")).toInt(), 1);
}

TEST_F(FirstRunTest, GivingUpMarksNothingAndTheNextStartAsksAgain)
{
    // No value stands for a cancelled list, here the very first one, the language.
    t.screens->picks = {std::nullopt};
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The first-run set-up was not finished")}});
        EXPECT_FALSE(start());
        script->verifyFinished();
    }
    // The key is absent rather than 0, and that is why the next start asks everything again.
    EXPECT_EQ(setting("INITIALIZE", "FirstTimeToRun"), QStringLiteral("<none>"));
    end();
    // Cancelled at the go-ahead, then at the folder.
    t.screens->picks = {QStringLiteral("ENGLISH"), QStringLiteral("ENGLISH"), SampleCompany};
    {
        QList<DialogStep> steps = opening();
        // The same opening as in a normal run, with its final question cancelled.
        steps.last().answer = DialogAnswer::Cancel;
        steps.append({DialogKind::Message, QStringLiteral("The first-run set-up was not finished")});
        ScopedDialogScript script(steps);
        EXPECT_FALSE(start());
        script->verifyFinished();
        end();
    }
    // The first six steps lead up to the folder question, which is then cancelled instead of
    // answered.
    ScopedDialogScript script(localBook(books).mid(0, 6) + QList<DialogStep>{
        {DialogKind::Input, QStringLiteral("Enter the database file path"), DialogAnswer::Cancel},
        {DialogKind::Message, QStringLiteral("The first-run set-up was not finished")},
    });
    EXPECT_FALSE(start());
    script->verifyFinished();
    // Two welcomes for three starts: the one cancelled at the language list ended before its
    // welcome.
    EXPECT_EQ(t.screens->welcomes, 2);
    EXPECT_EQ(setting("INITIALIZE", "FirstTimeToRun"), QStringLiteral("<none>"));
    // Giving up at the folder comes before any file is made, so no half-built book is left in the
    // way of the next try.
    EXPECT_FALSE(QFile::exists(book));
}

TEST_F(FirstRunTest, SampleBookOnTheServerHasItsEmployeesServerUsersAndItsManagerLogsIn)
{
    // Leaves the test as skipped when no test server is set up, before anything is created on one.
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    ServerBookFolder folder;
    folder.makeBookFolder(QStringLiteral("DEMO"));
    const QString serverBook = folder.base() + QStringLiteral("DEMO/PRUX.FDB");
    // Users belong to the server and not to one book, so the process number keeps runs that share
    // a server apart. At most five digits are kept: process 1234567 gives BOSS34567.
    const QString manager = QStringLiteral("BOSS%1").arg(QCoreApplication::applicationPid() % 100000);
    const QStringList sampleUsers{QStringLiteral("KHALID"), QStringLiteral("SARA"), QStringLiteral("OMAR"), QStringLiteral("LAYLA")};
    t.screens->picks = {QStringLiteral("ENGLISH"), SampleCompany};
    // The server is filled in and the path is the server's own, so nothing is opened on this
    // computer.
    t.screens->connections = {ConnectionData{QStringLiteral("SYSDBA"), ServerBookFolder::adminPassword(),
                                             ServerBookFolder::databaseServer(), {}, serverBook}};
    // The manager is a new employee here and not one picked from the sample list, so the steps
    // about adding a user take the place of the question about logging in again.
    t.screens->shortEmployees = {ShortEmployeeEntry{QStringLiteral("Boss"), QStringLiteral("Manager"), manager, ManagerPassword}};
    t.screens->logins = {UserLoginEntry{manager, ManagerPassword}};
    // Answering Yes to the server question brings two more: whether to create the database, and
    // the server's address. The folder and branch questions then follow as in a local run.
    ScopedDialogScript script(opening() + QList<DialogStep>{
        {DialogKind::YesNoCancel, QStringLiteral("Are you connecting to a server established database?"), DialogAnswer::Yes},
        {DialogKind::YesNoCancel, QStringLiteral("Create database?"), DialogAnswer::Yes},
        {DialogKind::Message, QStringLiteral("A Demo company will be created")},
        {DialogKind::Input, QStringLiteral("Enter the server IP address"), DialogAnswer::Ok, ServerBookFolder::server()},
        {DialogKind::Input, QStringLiteral("Enter the database file path"), DialogAnswer::Ok, folder.base()},
        {DialogKind::Input, QStringLiteral("Enter the branch number"), DialogAnswer::Ok, QStringLiteral("0")},
        {DialogKind::Message, QStringLiteral("NOTE: What you are about to enter")},
        {DialogKind::Message, QStringLiteral("You need to add a user to the database")},
        {DialogKind::Message, QStringLiteral("The added user has manager access")},
        {DialogKind::Message, reminder(manager)},
        {DialogKind::Message, QStringLiteral("The connection to the database was established successfully")},
    });
    // The result is kept and asserted further down, so that a dialog out of order is reported even
    // when the start fails.
    const bool started = start();
    script->verifyFinished();

    // The server itself knows every sample employee with a login: inactive
    // until a password is set for them. The terminated one has none.
    DbConnection admin;
    // A connection of the test's own as SYSDBA: in Firebird an ordinary user sees just himself in
    // SEC$USERS.
    admin.setLogin(DbLogin{ServerBookFolder::databaseServer() + serverBook, QStringLiteral("SYSDBA"),
                           ServerBookFolder::adminPassword(), {}});
    admin.connect();
    // Gives true or false for a known user and a null value for one the server does not have.
    const auto active = [&](const QString& user) {
        return value(admin, QStringLiteral("SELECT SEC$ACTIVE FROM SEC$USERS WHERE SEC$USER_NAME = '%1'").arg(user));
    };
    ASSERT_TRUE(started);
    // The session must run under the manager's own server user and not under the SYSDBA that
    // created the book.
    EXPECT_EQ(currentDbUser(), manager);
    EXPECT_EQ(curEmp("SECURITY_LEVEL"), QStringLiteral("4"));
    for (const QString& user : sampleUsers)
        EXPECT_EQ(active(user), QVariant(false)) << user.toStdString();
    // Null and not false: she must have no server user at all, not an inactive one.
    EXPECT_TRUE(active(QStringLiteral("NORA")).isNull());
    EXPECT_EQ(active(manager), QVariant(true));
    // Closes the program's session first, since the manager's user is about to be dropped.
    end();
    // Removing the book would leave these users on the server, where they would be found by the
    // next run. Each is looked up before it is dropped, because dropping one that does not exist
    // is an error in Firebird.
    for (const QString& user : sampleUsers + QStringList{manager}) {
        if (DbSecurity::userExists(admin, user))
            DbSecurity::dropUser(admin, user);
    }
}
