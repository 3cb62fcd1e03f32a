// The main window's work without the window: status texts, the mail sender,
// the unfinished set-up, the exchange-rate refresh, the personal options,
// the menus of the applications in use and the password change.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/InetUtl.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/HelpPages.h"
#include "shell/JcMainServices.h"
#include "startup/CompanyBooks.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/shell/ShellBook.h"

#include <QFile>
#include <gtest/gtest.h>

using Globals::ConfigRec;

// The folder directly above the database file is the one exchanged. In the second case
// "/home/demo/DEMO/Books/DEMO/PRUX.FDB" becomes "/home/demo/DEMO/Books/NEWCO/PRUX.FDB", so a plain
// search and replace of the old name would fail here. The third case keeps the server prefix and
// the backslashes of a Windows path.
TEST(JcMainServices, TheBookFolderAloneIsReplaced)
{
    struct Case {
        QString database;
        QString book;
        QString expected;
    } const cases[] = {
        {"/srv/books/DEMO/PRUX.FDB", "ACME", "/srv/books/ACME/PRUX.FDB"},
        // A base folder that holds the old book's name keeps it.
        {"/home/demo/DEMO/Books/DEMO/PRUX.FDB", "NEWCO", "/home/demo/DEMO/Books/NEWCO/PRUX.FDB"},
        {"server:C:\\Books\\DEMO\\PRUX.FDB", "NEWCO", "server:C:\\Books\\NEWCO\\PRUX.FDB"},
        {"", "NEWCO", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JcMain::ReplaceBookFolder(c.database, c.book), c.expected) << qPrintable(c.database);
}

TEST(JcMainServices, StatusTextsNameTheUserFirstAndTheAdministrator)
{
    // No log-in is made in this test, so the user and branch in the first check are the ones
    // ShellBook starts with.
    ShellBook book;
    EXPECT_EQ(JcMain::StatusPanelTexts(),
              (QStringList{QStringLiteral("User: Sara Haddad"), QStringLiteral("Branch: 1"), QStringLiteral("Status: ")}));
    // The administrator flag changes the source of both panels: the name comes from DbAdminLoginId
    // instead of the employee, and a fixed text stands where the branch number was. The third
    // panel is left out of this check by mid(0, 2).
    CurUserIsDbAdmin = true;
    ConfigRec.App.DbAdminLoginId = QStringLiteral("SYSDBA");
    EXPECT_EQ(JcMain::StatusPanelTexts().mid(0, 2),
              (QStringList{QStringLiteral("User: SYSDBA"), QStringLiteral("Branch: APPLICATION ADMINISTRATOR")}));
    // The flag is a global that outlives the test, so it is put back for the tests that run after
    // this one.
    CurUserIsDbAdmin = false;
}

TEST(JcMainServices, TheMailSenderFollowsTheBranchsPortAndItsPasswordIsKeptEnciphered)
{
    ShellBook book;
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET EMAIL_USER = 'office@acme.test'"));
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET EMAIL_USER = 'riyadh@acme.test' WHERE BRANCH_ID = 1"));
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET EMAIL = 'sara@acme.test' WHERE EMPLOYEE_ID = 1"));
    // A password is filed under a letter for the kind of owner and the owner's number: the company
    // with 0, branch 1 and employee 1. The three differ, so a sender paired with another owner's
    // password shows up below.
    book.mis().SetMailSenderPasWrd(u'C', 0, QStringLiteral("company-secret"));
    book.mis().SetMailSenderPasWrd(u'B', 1, QStringLiteral("branch-secret"));
    book.mis().SetMailSenderPasWrd(u'E', 1, QStringLiteral("sara-secret"));
    // At rest the book holds none of them in clear.
    for (const char* secret : {"company-secret", "branch-secret", "sara-secret"})
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM MAIL_PASSWORDS WHERE EMAIL_PASSWORD CONTAINING '%1'")
                                 .arg(QString::fromLatin1(secret)))
                      .toInt(),
                  0);
    // The addresses were written by SQL, past the open datasets, so these are read again before
    // the log-in and the choice of sender depend on them.
    book.mis().cdsCompany->refresh();
    book.mis().cdsEmployees->refresh();
    book.logIn(1);
    struct Case {
        int port;
        int kind;
        QString mail;
        QString password;
    } const cases[] = {
        {0, 1, "office@acme.test", "company-secret"},
        {1, 2, "riyadh@acme.test", "branch-secret"},
        {2, 3, "sara@acme.test", "sara-secret"},
    };
    // EMAIL_PORT acts here as a selector, and the resulting kind is one higher: 0 gives the
    // company (1), 1 the branch (2) and 2 the employee (3). The branch dataset is refreshed in
    // each round because the choice follows what it holds.
    for (const Case& c : cases) {
        book.conn().execute(QStringLiteral("UPDATE BRANCHES SET EMAIL_PORT = %1 WHERE BRANCH_ID = 1").arg(c.port));
        book.mis().cdsBranches->refresh();
        EXPECT_EQ(JcMain::ChooseMailSender(), c.kind);
        // The kind is both returned and left in the global MailSenderKind, and the two must agree.
        EXPECT_EQ(MailSenderKind, c.kind);
        EXPECT_EQ(CurMailServer.SenderMail, c.mail) << c.port;
        // The password comes back in clear, which shows that the enciphered value from
        // MAIL_PASSWORDS can be deciphered again for each kind of owner.
        EXPECT_EQ(CurMailServer.SenderPasWrd, c.password) << c.port;
    }
}

TEST(JcMainServices, AnAbandonedSetUpLosesItsListRowAndIsMarkedDone)
{
    ShellBook book;
    ClientDataSet& list = *book.mis().cdsCompList;
    // The list may already be open from the start of the program, so its fields are defined just
    // when it is not active.
    if (!list.active())
        DefineCompList(list);
    list.appendRecord({QStringLiteral("Demo"), QStringLiteral("DEMO")});
    list.appendRecord({QStringLiteral("New company"), QStringLiteral("NEWCO")});
    // A low level together with the path of a new book is the state of a set-up that was begun and
    // not completed, as the ASSERT below confirms before anything is abandoned.
    ConfigRec.Initialize.ApplicIniLevel = 1;
    ConfigRec.Initialize.NewCompanyDbName = QStringLiteral("/srv/books/NEWCO/PRUX.FDB");
    ASSERT_TRUE(JcMain::SetupIsUnfinished());

    JcMain::AbandonCompanySetup();
    // The row that goes is the one whose BOOK_LOCATION equals the book folder in NewCompanyDbName,
    // here NEWCO. The finished company next to it must survive.
    EXPECT_FALSE(list.locate(QStringLiteral("BOOK_LOCATION"), QStringLiteral("NEWCO")));
    EXPECT_TRUE(list.locate(QStringLiteral("BOOK_LOCATION"), QStringLiteral("DEMO")));
    // Both the list file and its backup are loaded into a fresh dataset, because the list in
    // memory would not prove that the removal reached the disk. A backup left with two rows could
    // bring the abandoned company back.
    for (const QString& file : {CompListFile(), CompListBackupFile()}) {
        ClientDataSet saved;
        DefineCompList(saved);
        ASSERT_TRUE(LoadCompListFile(saved, file)) << qPrintable(file);
        EXPECT_EQ(saved.recordCount(), 1) << qPrintable(file);
    }
    // The outcome is written to the settings store and to the ini file alike, so a reader of
    // either finds the same level, 5, for a completed set-up.
    for (SettingsFile* settings : std::initializer_list<SettingsFile*>{&ApplicData::SettingsStore(), &ApplicData::SettingsIniFile()}) {
        EXPECT_EQ(settings->readString(QStringLiteral("INITIALIZE"), QStringLiteral("ApplicIniLevel")), QStringLiteral("5"));
        // The default "x" would be returned if the key were absent, so this check also requires
        // that the key itself is still stored.
        EXPECT_EQ(settings->readString(QStringLiteral("INITIALIZE"), QStringLiteral("NewCompanyDbName"), QStringLiteral("x")),
                  QString());
    }
    EXPECT_FALSE(JcMain::SetupIsUnfinished());
}

TEST(JcMainServices, ExchangeRatesAreDueOnTheFirstStartThenAfterTheirIntervalAndTheCheckWritesNothing)
{
    ShellBook book;
    book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (1, 'Riyal')"));
    book.createLedger();
    const QDate first(2024, 1, 10);
    // One currency and no card: nothing to refresh.
    EXPECT_FALSE(JcMain::ExchangeRateUpdateDue(first));
    book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION) VALUES (2, 'Dollar')"));
    // The second currency was inserted by SQL, and the check counts what the currency dataset
    // holds, hence the refresh.
    book.dm().cdsCurrency->refresh();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = 'UpdatingXchngRate'");
    // A row that the set-up may have made is removed first, so that the next check really meets a
    // book whose rates were never updated.
    book.conn().execute(QStringLiteral("DELETE FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = 'UpdatingXchngRate'"));
    book.mis().cdsGlobalConfigData->refresh();
    // Never updated: due, and the check makes no row (the update does).
    EXPECT_TRUE(JcMain::ExchangeRateUpdateDue(first));
    EXPECT_EQ(book.value(count).toInt(), 0);
    // STATUS holds the day number of the last update and ST_GROUP the interval in days, 72 here.
    book.conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('UpdatingXchngRate', :S, 72)"),
                        {{QStringLiteral("S"), toDayNumber(first)}});
    book.mis().cdsGlobalConfigData->refresh();
    // The rates become due when more than the interval has passed. Counted from 10 January 2024,
    // day 72 is 22 March and still not due, while 23 March is.
    struct Case {
        QDate day;
        bool due;
    } const cases[] = {
        {first.addDays(1), false},
        {first.addDays(72), false},
        {first.addDays(73), true},
        {first.addDays(400), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JcMain::ExchangeRateUpdateDue(c.day), c.due) << qPrintable(c.day.toString());
        // The stored day stays at the first date even when the answer is "due". If the check moved
        // it, asking a second time would give a different answer.
        EXPECT_EQ(book.value(QStringLiteral("SELECT STATUS FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = 'UpdatingXchngRate'")).toInt(),
                  toDayNumber(first));
    }
}

TEST(JcMainServices, TheTimeSheetOptionAloneOpensThePayPeriods)
{
    ShellBook book;
    book.createLedger();
    ClientDataSet& options = *book.mis().cdsGlobalConfigData;
    options.open();
    book.conn().execute(QStringLiteral("DELETE FROM GLOBAL_CONFIG_DATA"));
    // Another option standing current with all bits set opens nothing.
    book.conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP) VALUES ('Other', 7, 0)"));
    options.refresh();
    ConfigRec.Initialize.InitialPayroll = 1;
    // The presence of the PersonalTimeSheet row opens both time sheets, whatever its STATUS, even
    // 0. The pay periods ask for more: 1 does not open them and 7 does, so the lowest bit alone is
    // not enough.
    struct Case {
        const char* timeSheet; // null: no row
        bool empTimeSheet;
        bool jobTimeSheet;
        bool payPeriods;
    } const cases[] = {
        {nullptr, false, false, false},
        {"1", true, true, false},
        {"7", true, true, true},
        {"0", true, true, false},
    };
    for (const Case& c : cases) {
        book.conn().execute(QStringLiteral("DELETE FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = 'PersonalTimeSheet'"));
        if (c.timeSheet)
            book.conn().execute(QStringLiteral("INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS, ST_GROUP)"
                                               " VALUES ('PersonalTimeSheet', %1, 0)").arg(QString::fromLatin1(c.timeSheet)));
        options.refresh();
        // The cursor is parked on the row with STATUS 7 before the call. Code that read the
        // current record, instead of finding its own option, would open the pay periods in the
        // first round, where no time sheet row exists.
        options.locate(QStringLiteral("DESCRIPTION"), QStringLiteral("Other"));
        const JcMain::TMenuAdjustment menus = JcMain::AdjustMenusToApplications();
        EXPECT_EQ(menus.empTimeSheet, c.empTimeSheet) << (c.timeSheet ? c.timeSheet : "none");
        EXPECT_EQ(menus.jobTimeSheet, c.jobTimeSheet) << (c.timeSheet ? c.timeSheet : "none");
        EXPECT_EQ(menus.payPeriods, c.payPeriods) << (c.timeSheet ? c.timeSheet : "none");
    }
    ConfigRec.Initialize.InitialPayroll = 0;
    EXPECT_FALSE(JcMain::AdjustMenusToApplications().payPeriods);

    // The leave request option is made on first use and refuses.
    EXPECT_FALSE(JcMain::PersonalOptionAllows(QStringLiteral("PersonalLeavRequest")));
    EXPECT_EQ(book.value(QStringLiteral("SELECT STATUS FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = 'PersonalLeavRequest'")).toInt(), 0);
    book.conn().execute(QStringLiteral("UPDATE GLOBAL_CONFIG_DATA SET STATUS = 1 WHERE DESCRIPTION = 'PersonalLeavRequest'"));
    // No refresh follows the UPDATE above, and the answer must still change, so the call itself
    // has to fetch the current value.
    EXPECT_TRUE(JcMain::PersonalOptionAllows(QStringLiteral("PersonalLeavRequest")));
}

TEST(JcMainServices, ThePasswordChangeStoresOnlyTheNewHashAndNothingForAnEmployeeWithoutALogin)
{
    ShellBook book;
    // Sara's login is her employee number: she has no database user.
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = '1', PASWRD = NULL WHERE EMPLOYEE_ID = 1"));
    book.mis().cdsEmployees->refresh();
    // A USER_ID equal to the employee number marks an employee without a database login. The
    // change stops before anything is stored, and PASWRD stays null.
    EXPECT_EQ(JcMain::ChangePassword(QStringLiteral("New-pass-1")), JcMain::PasswordChange::NoDatabaseUser);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT PASWRD FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).isNull());

    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = 'SARA', PASWRD = :P WHERE EMPLOYEE_ID = 1"),
                        {{QStringLiteral("P"), HashUserPasWrd(QStringLiteral("Old-pass-1"))}});
    book.mis().cdsEmployees->refresh();
    // An empty script expects no dialog at all, so a successful change must pass without a
    // message.
    ScopedDialogScript none;
    EXPECT_EQ(JcMain::ChangePassword(QStringLiteral("New-pass-2")), JcMain::PasswordChange::Changed);
    none->verifyFinished();
    // The old hash was written through EMPLOYEES, while the result is read from
    // EMPLOYEE_PASSWORDS, the table where the stored hash is found.
    const QString stored = book.value(QStringLiteral("SELECT PASWRD FROM EMPLOYEE_PASSWORDS WHERE EMPLOYEE_ID = 1")).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("New-pass-2")));
    // The stored value is checked through VerifyUserPasWrd, not against a newly computed hash, so
    // the test does not depend on hashing giving the same text twice.
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("New-pass-2"), stored));
    EXPECT_FALSE(VerifyUserPasWrd(QStringLiteral("Old-pass-1"), stored));
}

TEST(JcMainServices, APasswordTheServerRefusesLeavesTheStoredOneAsItWas)
{
    // The refusal has to come from a real user service, so the test is skipped where no test
    // server is set up.
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    ShellBook book(TestDatabase::Where::Server);
    // The server knows no user of this name: changing his password fails.
    const QString old = HashUserPasWrd(QStringLiteral("Old-pass-1"));
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = 'NOUSER91', PASWRD = :P WHERE EMPLOYEE_ID = 1"),
                        {{QStringLiteral("P"), old}});
    book.mis().cdsEmployees->refresh();
    // The refusal is shown as the user service words it.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("not found in the security database")}});
    EXPECT_EQ(JcMain::ChangePassword(QStringLiteral("New-pass-3")), JcMain::PasswordChange::Failed);
    script->verifyFinished();
    // The hash must be stored after the server has accepted the change. In the other order a
    // refusal would leave the book and the server with different passwords.
    EXPECT_EQ(book.value(QStringLiteral("SELECT PASWRD FROM EMPLOYEE_PASSWORDS WHERE EMPLOYEE_ID = 1")).toString(), old);
}

TEST(HelpPages, AWindowsPageComesByItsContextElseByItsNameElseTheContents)
{
    FoundationTestHome home;
    home.startProgram(home.installedExe());
    const QString help = ApplicData::BinFolder() + QStringLiteral("Help/");
    // Each line of the map is a key, a tab and a page. The key is a context number or a window's
    // name, and 0 stands for the contents.
    putFile(help + QStringLiteral("HelpPages.txt"), "# map\n0\tindex.html\n7\tledger.html\nfmMainAcc\tworkbook.html\n");
    for (const char* language : {"ENG/", "ARB/"})
        for (const char* page : {"index.html", "ledger.html", "workbook.html"})
            putFile(help + QString::fromLatin1(language) + QString::fromLatin1(page), "<html></html>");
    // Context 7 wins over the name fmMainAcc, which has a page of its own. Context 0 counts as no
    // context, so the name decides although the map has a line for 0. With 99 and fmOther both
    // unknown, the contents page remains.
    struct Case {
        bool arabic;
        int context;
        const char* window;
        QString page;
    } const cases[] = {
        {false, 7, "fmMainAcc", "ENG/ledger.html"},
        {true, 0, "fmMainAcc", "ARB/workbook.html"},
        {false, 99, "fmOther", "ENG/index.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpPages::PageFor(c.arabic, c.context, QString::fromLatin1(c.window)), help + c.page) << c.context;
    // The map still names the page, but its file is gone. The English contents page exists and is
    // not offered in its place.
    QFile::remove(help + QStringLiteral("ARB/index.html"));
    EXPECT_EQ(HelpPages::ContentsPage(true), QString());
    home.endProgram();
}

// A frame the map names gives its page before the window that shows it;
// a frame it does not name leaves the window's own page.
TEST(HelpPages, AFramesPageComesBeforeTheWindowsPage)
{
    FoundationTestHome home;
    home.startProgram(home.installedExe());
    const QString help = ApplicData::BinFolder() + QStringLiteral("Help/");
    putFile(help + QStringLiteral("HelpPages.txt"), "0\tindex.html\nfmMainAcc\tworkbook.html\nfrCurrency\tcurrencies.html\n");
    for (const char* page : {"index.html", "workbook.html", "currencies.html"})
        putFile(help + QStringLiteral("ARB/") + QString::fromLatin1(page), "<html></html>");
    // The names run from the innermost frame outwards to the window, and the first one the map
    // knows decides. frCurrencyDetail is not in the map, so frCurrency gives the page; frJornales
    // is not either, so the window's own page is used.
    const struct {
        QStringList names;
        const char* page;
    } cases[] = {
        {{QStringLiteral("frCurrencyDetail"), QStringLiteral("frCurrency"), QStringLiteral("fmMainAcc")}, "currencies.html"},
        {{QStringLiteral("frJornales"), QStringLiteral("fmMainAcc")}, "workbook.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpPages::PageFor(true, 0, c.names), help + QStringLiteral("ARB/") + QString::fromLatin1(c.page)) << c.page;
    home.endProgram();
}
