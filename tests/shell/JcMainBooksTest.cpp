// The company books of the main window: book names and paths, the settings
// snapshot of each book, switching books, a new basic or empty company and
// the change of user, on embedded books in a test home's base folder.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "configuration/ui/NewCompWizardForm.h"
#include "shell/JcMainBooks.h"
#include "shell/ui/JcMainForm.h"
#include "startup/CompanyBooks.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"
#include "tests/startup/BookTestSupport.h"
#include "tests/startup/StartupTestFixture.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <gtest/gtest.h>

using Globals::ConfigRec;

namespace {
const QString App = QStringLiteral("APPLICATION");

// The branch question that comes with entering a book. A script holds it once for each book
// entered, the one the program goes back to included; the first start and a change of user do not
// ask it.
DialogStep branchNumber()
{
    return {DialogKind::Input, QStringLiteral("Enter the branch number: "), DialogAnswer::Ok, QStringLiteral("0")};
}

// Reads the value as it is saved, so a test can compare the settings file with the records held in
// memory.
QString setting(const QString& section, const QString& key)
{
    return ApplicData::SettingsStore().readString(section, key);
}

// Saves the printer and reads the preferences again, so that Globals::PrefRec agrees with the
// file. The printer serves the tests as the mark by which the preferences of one book are told
// from those of another.
void setPrinter(const QString& printer)
{
    WriteSetting(App, QStringLiteral("PrinterName"), printer);
    Globals::ReadAllPrefs();
}

// Gives an empty text for a file that cannot be opened, so a missing file fails the checks that
// look for a text in it.
QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}

TEST(JcMainBooks, TypedBookNamesAreCheckedAndStayInTheBaseFolder)
{
    // Allowed are Latin letters, digits, "_" and "-", up to 30 characters: the name of 30 passes
    // and the one of 31 does not. Blanks, path separators, Arabic letters and the empty name are
    // refused.
    struct Case {
        QString book;
        bool allowed;
    } const cases[] = {
        {"shop_2", true},
        {"Shop-1", true},
        {QString(30, u'a'), true},
        {QString(31, u'a'), false},
        {"../x", false},
        {"a/b", false},
        {"a b", false},
        {"", false},
        {QStringLiteral("شركة"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JcMainBooks::TypedBookNameProblem(c.book).isEmpty(), c.allowed) << qPrintable(c.book);
    // The reserved name is refused in whatever case it is typed, with a message of its own.
    for (const char* demo : {"demo", "DEMO", "Demo"})
        EXPECT_EQ(JcMainBooks::TypedBookNameProblem(QString::fromLatin1(demo)), QStringLiteral("DEMO is reserved by the system"));

    // ConfigRec is shared by the whole process and this test has no fixture to reset it, so the
    // old path is kept and put back at the end.
    const QString saved = ConfigRec.App.DatabaseName;
    ConfigRec.App.DatabaseName = QStringLiteral("/srv/books/ACME/PRUX.FDB");
    // Only the folder of the book is exchanged: ACME becomes shop_2, while the base folder
    // /srv/books and the file name PRUX.FDB stay.
    EXPECT_EQ(JcMainBooks::BookDatabaseName(QStringLiteral("shop_2")), QStringLiteral("/srv/books/shop_2/PRUX.FDB"));
    // Here a bad name throws instead of giving a message, so a caller that skipped the check of
    // the typed name still gets no path outside the base folder.
    for (const char* outside : {"..", ".", "../x", "a/b", "/etc", "x\\y"})
        EXPECT_THROW(JcMainBooks::BookDatabaseName(QString::fromLatin1(outside)), AppError) << outside;
    ConfigRec.App.DatabaseName = saved;
}

// Sets up a workstation on the book ACME, with the database images beside the program for the
// tests that make a new company. A test queues the logins, and lays out the dialogs in a script,
// before it starts an action; afterwards it looks at the connection, the current employee and the
// saved settings.
class JcMainBooksTest : public StartupTest {
protected:
    void SetUp() override
    {
        copyBuiltFiles(t.binFolder(), DatabaseImages);
        acme = t.makeBook(QStringLiteral("ACME"));
        t.configureWorkstation(acme);
    }
    void TearDown() override
    {
        // The wizard function and the remembered user outlast a test. The function may refer to
        // local variables that are gone by now, and a remembered user would turn the next change
        // of user into a return, so both are cleared before the program is taken down.
        JcMainBooks::NewCompanyWizard = {};
        JcMainBooks::ResetChangeUser();
        StartupTest::TearDown();
    }
    void startAsAdmin()
    {
        // One login is queued for the start. The empty script states that a plain start shows no
        // dialog at all.
        t.screens->logins = {employee()};
        ScopedDialogScript script;
        ASSERT_TRUE(start());
        script->verifyFinished();
    }
    // Takes the book from the path of the configured database, so it follows a switch of the
    // connection and not the company list or a title.
    QString bookOfConnection() const { return GetCompBookNameFromDbFilePath(ConfigRec.App.DatabaseName); }

    QString acme;
};

TEST_F(JcMainBooksTest, ASnapshotRestoresPreferencesButNeverTheConnection)
{
    startAsAdmin();
    const QString database = ConfigRec.App.DatabaseName;
    const QString snapshot = JcMainBooks::TakeSettingsSnapshot();
    // A snapshot is kept with each book, so neither the place of the database nor a password may
    // get into it.
    EXPECT_FALSE(snapshot.contains(QStringLiteral("DatabaseName")));
    EXPECT_FALSE(snapshot.contains(QStringLiteral("PasWrd"), Qt::CaseInsensitive));

    // Mixes keys that would redirect the connection or change the administrator with ordinary
    // preferences. The backslashes are doubled twice, once for C++ and once for the settings text,
    // so the printer meant is Office\Laser.
    JcMainBooks::EnterSettingsSnapshot(QStringLiteral("[APPLICATION]\nDatabaseName=/elsewhere/EVIL/PRUX.FDB\n"
                                                      "DatabaseServer=evil.example/3050:\nEncrebtedAdminPasWrd=abc\n"
                                                      "DbAdminLoginId=EVIL\nPrinterName=Office\\\\Laser\n"
                                                      "[COMPANY]\nCompBookLocation=EVIL\n[ACCOUNTS]\nJorVochLedger=7\n"));
    // The connection is checked in memory and in the saved settings: a changed file alone would
    // take effect at a later start.
    EXPECT_EQ(ConfigRec.App.DatabaseName, database);
    EXPECT_EQ(setting(App, QStringLiteral("DatabaseName")), database);
    EXPECT_TRUE(setting(App, QStringLiteral("DatabaseServer")).isEmpty());
    EXPECT_EQ(setting(App, QStringLiteral("DbAdminLoginId")), QStringLiteral("SYSDBA"));
    EXPECT_NE(setting(QStringLiteral("COMPANY"), QStringLiteral("CompBookLocation")), QStringLiteral("EVIL"));
    // PrinterName stands in the same section as the refused keys and still gets through, so the
    // keys are sorted out one by one and not by section.
    EXPECT_EQ(Globals::PrefRec.App.PrinterName, QStringLiteral("Office\\Laser"));
    // The preference pages find the entered values saved, not edited.
    EXPECT_TRUE(Globals::SavedPrefRec == Globals::PrefRec);
    // Entries from other sections are taken over too, while CompBookLocation above was held back.
    EXPECT_EQ(setting(QStringLiteral("ACCOUNTS"), QStringLiteral("JorVochLedger")), QStringLiteral("7"));
    // What went in comes out again.
    EXPECT_TRUE(JcMainBooks::TakeSettingsSnapshot().contains(QStringLiteral("PrinterName=Office\\\\Laser")));
}

TEST_F(JcMainBooksTest, SwitchingBooksKeepsEachBooksSnapshot)
{
    t.makeBook(QStringLiteral("shop_2"));
    startAsAdmin();
    setPrinter(QStringLiteral("acme-printer"));

    // Goes to a book the way the user does, with a new login and the branch question, and checks
    // that the connection, the database user and the company record all agree. The location is
    // compared in capitals because its case may differ from that of the name asked for.
    const auto switchTo = [this](const QString& book) {
        t.screens->logins = {employee()};
        ScopedDialogScript script({branchNumber()});
        EXPECT_TRUE(JcMainBooks::OpenCompanyBook(book));
        script->verifyFinished();
        EXPECT_EQ(bookOfConnection(), book);
        EXPECT_EQ(currentDbUser(), QStringLiteral("ADMIN"));
        EXPECT_EQ(ConfigRec.Comp.CompBookLocation.toUpper(), book.toUpper());
    };
    switchTo(QStringLiteral("shop_2"));
    setPrinter(QStringLiteral("shop-printer"));
    // Leaving shop_2 stores its printer, and entering ACME must bring back acme-printer, which was
    // stored when ACME was left. The next switch proves the same for shop_2.
    switchTo(QStringLiteral("ACME"));
    EXPECT_EQ(Globals::PrefRec.App.PrinterName, QStringLiteral("acme-printer"));
    switchTo(QStringLiteral("shop_2"));
    EXPECT_EQ(Globals::PrefRec.App.PrinterName, QStringLiteral("shop-printer"));
    // The saved path moves with the switch as well, so it names shop_2 in the same base folder as
    // ACME.
    EXPECT_EQ(setting(App, QStringLiteral("DatabaseName")), BookDatabasePath(GetBasePathFromDbFilePath(acme), QStringLiteral("shop_2")));
}

TEST_F(JcMainBooksTest, ACancelledLoginOnTheNewBookGoesBackToTheBookLeft)
{
    t.makeBook(QStringLiteral("shop_2"));
    startAsAdmin();
    // The logins are used in order: the empty one is the user cancelling on shop_2, the second is
    // the login on ACME when the program goes back.
    t.screens->logins = {std::nullopt, employee()};
    ScopedDialogScript script({branchNumber(), {DialogKind::Information, QStringLiteral("Switching back to the previous company")},
                               branchNumber()});
    // False means that the wanted book was not opened, although the program is connected and
    // logged in again at this point.
    EXPECT_FALSE(JcMainBooks::OpenCompanyBook(QStringLiteral("shop_2")));
    script->verifyFinished();
    EXPECT_EQ(bookOfConnection(), QStringLiteral("ACME"));
    EXPECT_EQ(currentDbUser(), QStringLiteral("ADMIN"));
    // Cancelling a login during a switch must not end the program, because there is a book to go
    // back to.
    EXPECT_FALSE(dmMis->terminating);
}

TEST_F(JcMainBooksTest, TypedBooksThatAreReservedOrLeaveTheBaseFolderAreRefused)
{
    startAsAdmin();
    struct Case {
        QString typed;
        QString message;
    } const cases[] = {
        {"demo", "DEMO is reserved by the system"},
        {"../x", "A company identifier holds"},
        {QString(31, u'x'), "A company identifier holds"},
    };
    // The count is taken before the first attempt; no refused or empty entry may add a row to the
    // company list.
    const int books = dmMis->cdsCompList->recordCount();
    // Creating a company asks for the identifier straight away, and the error must follow at once:
    // a dialog of any later step would not be in the script.
    for (const Case& c : cases) {
        ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter an identifier for the new company"), DialogAnswer::Ok, c.typed},
                                   {DialogKind::Error, c.message}});
        fmJcMain->action(QStringLiteral("actCreateCompany"))->trigger();
        script->verifyFinished();
    }
    // Adding a company to the list asks for its name first and then for the identifier, which has
    // to pass the same check with the same messages.
    for (const Case& c : cases) {
        ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter the company name"), DialogAnswer::Ok, QStringLiteral("Shop")},
                                   {DialogKind::Input, QStringLiteral("Enter an identifier"), DialogAnswer::Ok, c.typed},
                                   {DialogKind::Error, c.message}});
        fmJcMain->action(QStringLiteral("actAddCompToList"))->trigger();
        script->verifyFinished();
    }
    EXPECT_EQ(dmMis->cdsCompList->recordCount(), books);
    // An empty answer changes nothing either.
    ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter the company name"), DialogAnswer::Ok, QString()},
                               {DialogKind::Information, QStringLiteral("no value was entered")}});
    fmJcMain->action(QStringLiteral("actAddCompToList"))->trigger();
    script->verifyFinished();
    EXPECT_EQ(dmMis->cdsCompList->recordCount(), books);
}

TEST_F(JcMainBooksTest, TheWizardsEmployeeFileHoldsNoSecretAndGoesWithACancelledWizard)
{
    // Gives the employee an authority through a separate connection before the program starts, so
    // that there is access data to hand to the wizard.
    connectToBook(acme)->execute(QStringLiteral("INSERT INTO EMPLOYEE_AUTHORITY (EMPLOYEE_ID, APPLICATION_ID, VIEW_PRIV)"
                                                " VALUES (1, 1, 1)"));
    startAsAdmin();
    const QString folder = JcMainBooks::WizardFilesFolder();
    // The folder holds data about employees, so the group and other users may not read it and
    // others may not enter it.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
    QString employees;
    bool filesThere = false;
    // Takes the place of the wizard's window. The files exist only while the wizard is open, so
    // they have to be read in here and not after the action.
    JcMainBooks::NewCompanyWizard = [&](int) {
        employees = fileText(folder + QStringLiteral("EmpTempTbl.XML"));
        filesThere = QFile::exists(folder + QStringLiteral("EmpAccessTempTbl.XML"));
        return 0; // the user left the wizard
    };
    // One login is enough, for the return to ACME: the new, empty book is entered without the
    // login window.
    t.screens->logins = {employee()};
    // The No chooses the empty company and so the wizard. Since that ends below level 3, the
    // message about switching back and a second branch question follow.
    ScopedDialogScript script({
        {DialogKind::Input, QStringLiteral("Enter an identifier for the new company"), DialogAnswer::Ok, QStringLiteral("shop_3")},
        {DialogKind::Information, QStringLiteral("Basic company is a company")},
        {DialogKind::YesNo, QStringLiteral("Press \"Yes\" for Basic Company"), DialogAnswer::No},
        branchNumber(),
        {DialogKind::Information, QStringLiteral("Switching back to the previous company")},
        branchNumber(),
    });
    fmJcMain->action(QStringLiteral("actCreateCompany"))->trigger();
    script->verifyFinished();
    EXPECT_TRUE(employees.contains(QStringLiteral("Administrator")));
    // The first three are columns that must be left out of the file. The last is the
    // administrator's login name as the end of a quoted value; the quote keeps the search to whole
    // values.
    for (const char* secret : {"PASWRD", "EMAIL_PASSWORD", "USER_ID", "ADMIN\""})
        EXPECT_FALSE(employees.contains(QString::fromLatin1(secret))) << secret;
    EXPECT_TRUE(filesThere);
    // Leaving the wizard must remove both files, as nothing would use them any more.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("EmpTempTbl.XML")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("EmpAccessTempTbl.XML")));
    EXPECT_EQ(bookOfConnection(), QStringLiteral("ACME"));
    EXPECT_EQ(currentDbUser(), QStringLiteral("ADMIN"));
    EXPECT_EQ(ConfigRec.Initialize.InitialInvSetUpData, false);
}

// After an empty company's wizard reached level 3: the system manager is
// chosen among the employees, given the manager's rights when he has less,
// and the program logs in as him with the initial password the wizard gave
// him, which he replaces at once; from then on he, not the database
// administrator, is the current user.
TEST_F(JcMainBooksTest, AfterTheWizardTheChosenManagerLogsIn)
{
    startAsAdmin();
    // Does by SQL what the wizard's pages would have entered. The program is already connected to
    // the new book here, so the rows go into shop_4. The employee starts with security level 1 and
    // a password marked as due for change; the checks at the end depend on both.
    JcMainBooks::NewCompanyWizard = [](int) {
        dmMis->sqlConn.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, PASWRD, SECURITY_LEVEL,"
                                              " BRANCH_ID, STATUS, TERMINATED, PASWRD_CHANGE_DUE)"
                                              " VALUES (1, 'Lina', 'Haddad', 'lina', :P, 1, 0, 1, 0, 1)"),
                               {{QStringLiteral("P"), HashUserPasWrd(QStringLiteral("Lina-pw-1"))}});
        dmMis->sqlConn.execute(QStringLiteral("INSERT INTO BRANCHES (BRANCH_ID, NAME, BRANCH_MANAGER) VALUES (0, 'Head Office', 1)"));
        dmMis->sqlConn.execute(QStringLiteral("INSERT INTO COMPANY (BOOK_LOCATION, NAME, BRANCH_TYPE, COMPONENT_LOCATION,"
                                              " COMPONENT_SEPERATOR, MAIN_ACTIVITY) VALUES ('shop_4', 'Shop Four', 0, '00000', '-0000', 0)"));
        // As the wizard leaves them.
        for (ClientDataSet* table : {dmMis->cdsCompany, dmMis->cdsBranches}) {
            // The rows were inserted past the data sets, which show them only after being opened
            // again.
            table->close();
            table->open();
        }
        // Level 3 counts as a finished wizard, so the program goes on to choose a manager instead
        // of returning to ACME.
        return 3;
    };
    // The choice is made by the full name, first and last name joined by a blank.
    t.screens->picks = {QStringLiteral("Lina Haddad")};
    // The order of the steps is part of the test. After the manager is picked come the questions
    // about rights, then the new login with the initial password, and the replacement typed twice.
    // There is no message about switching back, so the program has to stay on the new book.
    ScopedDialogScript script({
        {DialogKind::Input, QStringLiteral("Enter an identifier for the new company"), DialogAnswer::Ok, QStringLiteral("shop_4")},
        {DialogKind::Information, QStringLiteral("Basic company is a company")},
        {DialogKind::YesNo, QStringLiteral("Press \"Yes\" for Basic Company"), DialogAnswer::No},
        branchNumber(),
        {DialogKind::Information, QStringLiteral("You need to select a system manager")},
        {DialogKind::YesNo, QStringLiteral("Do you want to give the user manager authorities?"), DialogAnswer::Yes},
        {DialogKind::YesNo, QStringLiteral("Do you want to add database manager user?"), DialogAnswer::Yes},
        {DialogKind::YesNoCancel, QStringLiteral("Are you sure to give administration authority to: Lina"), DialogAnswer::Yes},
        {DialogKind::YesNo, QStringLiteral("Do you want to add Database administrator user?"), DialogAnswer::No},
        {DialogKind::Information, QStringLiteral("Administration account was created on the database")},
        {DialogKind::YesNo, QStringLiteral("Do you want to relogin using the selected employee?"), DialogAnswer::Yes},
        {DialogKind::MaskedInput, QStringLiteral("lina"), DialogAnswer::Ok, QStringLiteral("Lina-pw-1")},
        {DialogKind::MaskedInput, QStringLiteral("Your password is a temporary one"), DialogAnswer::Ok, QStringLiteral("Lina-own-2")},
        {DialogKind::MaskedInput, QStringLiteral("again"), DialogAnswer::Ok, QStringLiteral("Lina-own-2")},
    });
    fmJcMain->action(QStringLiteral("actCreateCompany"))->trigger();
    script->verifyFinished();
    EXPECT_EQ(t.screens->pickTitles, QStringList{QStringLiteral("NAME")});
    EXPECT_EQ(bookOfConnection(), QStringLiteral("shop_4"));
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("lina"));
    // Raised from 1 to 2 by the Yes to giving the user manager authorities.
    EXPECT_EQ(curEmp("SECURITY_LEVEL"), QStringLiteral("2"));
    // Was 1 after the wizard; replacing the temporary password clears it, so the next login does
    // not ask again.
    EXPECT_EQ(curEmp("PASWRD_CHANGE_DUE"), QStringLiteral("0"));
    // The stored hash must fit the replacement, not the password the wizard gave.
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("Lina-own-2"), dmMis->EmployeePasWrdHash(1)));
    EXPECT_FALSE(CurUserIsDbAdmin);
    ASSERT_TRUE(dmMis->cdsCompList->locate(QStringLiteral("BOOK_LOCATION"), QStringLiteral("shop_4")));
    // The name comes from the COMPANY row of the new book; at the start only the identifier was
    // typed.
    EXPECT_EQ(dmMis->cdsCompList->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Shop Four"));
}

TEST_F(JcMainBooksTest, ABasicCompanyIsMadeFromTheSampleImageAndEnteredAsItsFirstUser)
{
    startAsAdmin();
    // Set while ACME is open, to see further down that the new company begins with the preferences
    // in force when it was made.
    setPrinter(QStringLiteral("office-printer"));
    // Yes takes the basic company, so no wizard is shown: the names, the login name and the
    // password are asked for in dialogs. No login is queued, because the program enters the book
    // as the user just made.
    ScopedDialogScript script({
        {DialogKind::Input, QStringLiteral("Enter an identifier for the new company"), DialogAnswer::Ok, QStringLiteral("shop_2")},
        {DialogKind::Information, QStringLiteral("Basic company is a company")},
        {DialogKind::YesNo, QStringLiteral("Press \"Yes\" for Basic Company"), DialogAnswer::Yes},
        branchNumber(),
        {DialogKind::Input, QStringLiteral("Enter the name of your company"), DialogAnswer::Ok, QStringLiteral("Shop Two")},
        {DialogKind::Input, QStringLiteral("Enter user last name"), DialogAnswer::Ok, QStringLiteral("Haddad")},
        {DialogKind::Input, QStringLiteral("Enter user name"), DialogAnswer::Ok, QStringLiteral("Lina")},
        {DialogKind::Information, QStringLiteral("Write them down")},
        {DialogKind::Input, QStringLiteral("Enter user database ID"), DialogAnswer::Ok, QStringLiteral("lina")},
        {DialogKind::MaskedInput, QStringLiteral("Enter user database password"), DialogAnswer::Ok, QStringLiteral("Lina-pw-1")},
        {DialogKind::YesNoCancel, QStringLiteral("Are you sure to give administration authority to"), DialogAnswer::Yes},
    });
    fmJcMain->action(QStringLiteral("actCreateCompany"))->trigger();
    script->verifyFinished();
    EXPECT_EQ(bookOfConnection(), QStringLiteral("shop_2"));
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("lina"));
    ASSERT_TRUE(dmMis->cdsCompList->locate(QStringLiteral("BOOK_LOCATION"), QStringLiteral("shop_2")));
    EXPECT_EQ(dmMis->cdsCompList->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Shop Two"));
    // REG_DATA holds the settings snapshot of the company, and the printer in it was chosen in
    // ACME.
    EXPECT_TRUE(dmMis->cdsCompList->fieldByName(QStringLiteral("REG_DATA")).asString().contains(QStringLiteral("PrinterName=office-printer")));
    // The password is kept only as its hash, where the administrator alone
    // reads it.
    EXPECT_EQ(curEmp("PASWRD"), QStringLiteral("*"));
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("Lina-pw-1"), dmMis->EmployeePasWrdHash(curEmp("EMPLOYEE_ID").toLongLong())));
    // No set-up is left open; a level such as the 2 in the last test would make the program ask at
    // its next start whether to continue.
    EXPECT_EQ(ConfigRec.Initialize.ApplicIniLevel, -1);
}

TEST_F(JcMainBooksTest, ChangeUserTwiceReturnsToTheFirstUser)
{
    {
        // The clerk is put into the book before the program starts, over a connection that is used
        // in this block only.
        const auto direct = connectToBook(acme);
        direct->execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, PASWRD, SECURITY_LEVEL,"
                                       " BRANCH_ID, STATUS, APPLIC_ACCESS) VALUES (2, 'Sara', 'Clerk', 'CLERK', :P, 1, 0, 1, 4)"),
                        {{QStringLiteral("P"), HashUserPasWrd(QStringLiteral("clerk-pw"), 1000)}});
        // The clerk reads what his applications open.
        for (const QString& table : DbMetadata::tables(*direct)) {
            // The private tables are left out of the grants, so the clerk works with the rights of
            // an ordinary user.
            if (!TdmMis::IsPrivateTable(table))
                DbSecurity::grantOnTable(*direct, DbSecurity::AllPrivileges, table, QStringLiteral("CLERK"));
        }
    }
    startAsAdmin();
    QAction* changeUser = fmJcMain->action(QStringLiteral("actChangeUser"));
    // The login name is typed in small letters although the employee is stored as CLERK; the
    // database user below is CLERK all the same.
    t.screens->logins = {UserLoginEntry{QStringLiteral("clerk"), QStringLiteral("clerk-pw")}};
    {
        ScopedDialogScript script;
        changeUser->trigger();
        script->verifyFinished();
    }
    EXPECT_EQ(currentDbUser(), QStringLiteral("CLERK"));
    // The same action now leads back, and its text tells the user so.
    EXPECT_EQ(changeUser->text(), QStringLiteral("Previous user"));
    {
        ScopedDialogScript script;
        // No further login is queued and the script is empty: the return to the first user asks
        // for nothing.
        changeUser->trigger();
        script->verifyFinished();
    }
    EXPECT_EQ(currentDbUser(), QStringLiteral("ADMIN"));
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("ADMIN"));
    // With the first user back, the action is ready for a new change.
    EXPECT_EQ(changeUser->text(), QStringLiteral("Change user"));
}

// A set-up stopped at level 2: at the next start the main window asks,
// and "Yes" reconnects to the book being built and shows the wizard from
// level 2; left there (still below 3), the program goes back to the book
// it started on.
TEST_F(JcMainBooksTest, AnUnfinishedSetUpResumesAtItsLevelFromTheStartUpQuestion)
{
    const QString building = t.makeBook(QStringLiteral("shop_6"));
    // Leaves the settings as an interrupted set-up would, with the level reached and the path of
    // the book being built. They have to be there before start(), which is where the question is
    // asked.
    t.presetSettings({{QStringLiteral("ApplicIniLevel"), QStringLiteral("2")},
                      {QStringLiteral("NewCompanyDbName"), building},
                      {QStringLiteral("DataBaseLanguage"), QStringLiteral("100")}},
                     QStringLiteral("INITIALIZE"));
    QList<int> shownFrom;
    QString wizardBook;
    // The wizard is modal and opens inside start(), so the test cannot reach it in sequence. The
    // timer looks every 20 milliseconds and plays the user once the wizard is the active window;
    // for other windows, or none, the cast gives null and it waits.
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* wizard = qobject_cast<TfmNewCompWizard*>(QApplication::activeModalWidget())) {
            shownFrom << wizard->Level;
            // Noted while the wizard is open, because the program is back on ACME by the time
            // start() returns.
            wizardBook = bookOfConnection();
            // The wizard resumes in the middle: starting afresh is not offered, going on is.
            EXPECT_FALSE(wizard->btnStart->isEnabled());
            EXPECT_TRUE(wizard->btnNext->isEnabled());
            // Leaves the wizard at level 2, so the set-up stays unfinished and the program turns
            // back.
            wizard->close();
        }
    });
    user.start();
    t.screens->logins = {employee(), employee()}; // the start, and back on the book left
    ScopedDialogScript script({
        {DialogKind::YesNo, QStringLiteral("Do you want to continue from the last step?"), DialogAnswer::Yes},
        {DialogKind::Information, QStringLiteral("When asked to log in, use DB system administrator credentials")},
        branchNumber(),
        {DialogKind::Information, QStringLiteral("Switching back to the previous company")},
        branchNumber(),
    });
    // Returns only after the whole round trip: ACME, the book being built, the wizard, and ACME
    // again.
    ASSERT_TRUE(start());
    user.stop();
    script->verifyFinished();
    // One entry of 2 shows that the wizard opened at the saved level, and that it was met only
    // once.
    EXPECT_EQ(shownFrom, QList<int>{2});
    EXPECT_EQ(wizardBook, QStringLiteral("shop_6"));
    EXPECT_EQ(bookOfConnection(), QStringLiteral("ACME"));
}
