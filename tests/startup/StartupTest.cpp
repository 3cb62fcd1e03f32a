/*
 * Runs whole start-ups through the program body and checks what they leave: the database user, the
 * current employee's row, the user and branch globals, the main window and the stored settings.
 * Form answers go into t.screens and dialog answers into a ScopedDialogScript before start(),
 * since both are used up while it runs; a test that starts twice calls end() in between and queues
 * its login again. The idle tests need no start and work on a bare TdmMis. The last test replaces
 * the scripted screens with the real ones and answers the login form from a timer, because start()
 * does not return while the form is open.
 */
#include "app/ProgramBody.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/UserLoginForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbSecurity.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ApplicationTitle.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/JcMainForm.h"
#include "startup/MisDm.h"
#include "startup/PasswordCodec.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"
#include "startup/ui/StartupScreensUi.h"
#include "tests/startup/StartupTestFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QDirIterator>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {
using Steps = QList<DialogStep>;

TEST_F(StartupTest, ExistingBookReachesTheLoggedInEmployee)
{
    const QString book = t.makeBook();
    t.configureWorkstation(book);
    t.screens->logins = {employee()};
    // An empty script: apart from the login form, which t.screens answers, this start is expected
    // to ask nothing.
    ScopedDialogScript script;

    ASSERT_TRUE(start());
    script->verifyFinished();
    EXPECT_FALSE(dmMis->terminating);
    EXPECT_FALSE(ApplicData::StartingUp);
    // Comparing the whole list also proves that the form came up just once. ACME is the book's
    // folder name, while the main window shows the company as Demo Company.
    EXPECT_EQ(t.screens->loginCaptions, QStringList{QStringLiteral("Company: ACME")});
    // The connection now carries the employee's own login.
    EXPECT_EQ(currentDbUser(), QStringLiteral("ADMIN"));
    // Stops the test here if the row count is wrong, since the checks below read the current row.
    ASSERT_EQ(dmMis->cdsCurEmp->recordCount(), 1);
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("ADMIN"));
    EXPECT_EQ(curEmp("SECURITY_LEVEL"), QStringLiteral("4"));
    EXPECT_EQ(curEmp("FullName"), QStringLiteral("System Administrator"));
    EXPECT_FALSE(CurUserIsDbAdmin);
    EXPECT_EQ(CurBranchId, 0);
    EXPECT_EQ(CurBranchName, QStringLiteral("Main Branch"));
    EXPECT_TRUE(CurUserIsBranchManager);
    EXPECT_TRUE(dmMis->cdsEmpAccess->active());
    EXPECT_TRUE(dmMis->cdsGlobalConfigData->active());

    // The main window, as a screenshot would show it.
    ASSERT_TRUE(fmJcMain && fmJcMain->isVisible());
    EXPECT_EQ(fmJcMain->windowTitle(), QStringLiteral("Accounting Books for: Demo Company"));
    EXPECT_EQ(fmJcMain->layoutDirection(), Qt::LeftToRight);
    EXPECT_FALSE(fmJcMain->grab().isNull());
    // frameGeometry() includes the window frame, so the title bar and borders must fit on the
    // screen too, not just the contents.
    EXPECT_TRUE(fmJcMain->screen()->availableGeometry().contains(fmJcMain->frameGeometry()));
    EXPECT_FALSE(dmMis->StopGlobalChecBoxEvent);
    // The program's title is no display name that Qt would add to every
    // window's title: dialogs keep their own.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(applicationTitle(), QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"));
}

TEST_F(StartupTest, CleanFolderAsksForTheBookThenStartsWithTheStoredLogin)
{
    const QString book = t.makeBook();
    // Used by the connection data form of the first start. The queue is empty afterwards, so the
    // second start would throw if it opened that form again.
    t.screens->connections = {ConnectionData{QStringLiteral("SYSDBA"), AdminPassword, {}, {}, book}};
    t.screens->logins = {employee()};
    {
        // The inner block ends this script before the second start installs its own, empty one.
        ScopedDialogScript script(FirstRunToExistingBook(*t.screens));
        ASSERT_TRUE(start());
        script->verifyFinished();
    }
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("ADMIN"));
    const QString stored = ApplicData::SettingsStore().readString(QStringLiteral("APPLICATION"),
                                                                  QStringLiteral("EncrebtedAdminPasWrd"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("aes128cbc$")));
    // The pass phrase is the one StartupTestHome writes into Installation.ini; the two must be
    // changed together.
    EXPECT_EQ(DecipherAdminPasWrd(stored, QStringLiteral("test codec pass")), AdminPassword);
    // Ends the first session now and clears the started flag, so TearDown() does not end it a
    // second time.
    end();

    // The next start connects with the stored login and asks nothing but
    // the employee's login.
    t.screens->logins = {employee()};
    {
        ScopedDialogScript script;
        ASSERT_TRUE(start());
        script->verifyFinished();
    }
    EXPECT_EQ(currentDbUser(), QStringLiteral("ADMIN"));
    end();

    // After a normal end the ini mirror holds what the store holds.
    SettingsStore store(SettingsStore::defaultPath(QStringLiteral("ORBLEK")));
    QStringList inis;
    // The place of the ini file is not assumed: the whole home is searched, hidden folders such as
    // .config included, and exactly one file must turn up.
    for (QDirIterator it(t.home.root(), {QStringLiteral("ORBLEK.ini")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        inis << it.next();
    ASSERT_EQ(inis.size(), 1);
    // The loop below goes from store to ini, so each stored key must be in the ini file with the
    // same value. The default "<missing>" keeps an absent key from passing as an empty value.
    IniFile ini(inis.first());
    for (const QString& section : store.sections())
        for (const QString& key : store.keys(section))
            EXPECT_EQ(ini.readString(section, key, QStringLiteral("<missing>")), store.readString(section, key))
                << section.toStdString() << "/" << key.toStdString();
    EXPECT_EQ(ini.readString(QStringLiteral("APPLICATION"), QStringLiteral("DatabaseName")), book);

    // No password is written in clear anywhere: settings, ini, logs, books.
    for (QDirIterator it(t.home.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        // next() moves the iterator, and filePath() in the messages below then names the file just
        // read.
        const QByteArray bytes = fileBytes(it.next());
        EXPECT_FALSE(bytes.contains(AdminPassword.toUtf8())) << it.filePath().toStdString();
        EXPECT_FALSE(bytes.contains(StartupTestHome::EmployeePassword.toUtf8())) << it.filePath().toStdString();
    }
}

TEST_F(StartupTest, WrongEmployeeLoginsAreRefusedAndNothingOpens)
{
    t.configureWorkstation(t.makeBook());
    // Taken in this order, one for each attempt: the right user with a lower-case password, no
    // user name, and a user name that does not exist.
    t.screens->logins = {
        employee(StartupTestHome::EmployeePassword.toLower()), // letter case counts in a password
        UserLoginEntry{QString(), StartupTestHome::EmployeePassword},
        UserLoginEntry{QStringLiteral("nobody"), StartupTestHome::EmployeePassword},
    };
    const QString refused = QStringLiteral("You entered either a wrong password or wrong user name, try again?");
    // Yes, Yes, No matches the three queued logins: two retries, then giving up. A further Yes
    // would ask for a fourth login and find the queue empty. Declining the connection data
    // afterwards leads to the terminating message.
    ScopedDialogScript script({{DialogKind::YesNoCancel, refused, DialogAnswer::Yes},
                               {DialogKind::YesNoCancel, refused, DialogAnswer::Yes},
                               {DialogKind::YesNoCancel, refused, DialogAnswer::No},
                               {DialogKind::YesNo, QStringLiteral("Would you like to enter connection data?"), DialogAnswer::No},
                               {DialogKind::Message, QStringLiteral("Application will be terminated")}});

    EXPECT_FALSE(start());
    script->verifyFinished();
    EXPECT_TRUE(dmMis->terminating);
    EXPECT_TRUE(dmMis->cdsCurEmp->isEmpty());
    // The connection still carries the administrator's login, since no employee login was
    // accepted. The query on ERROR_LOG below runs over this same connection.
    EXPECT_EQ(currentDbUser(), QStringLiteral("SYSDBA"));
    // The failed login is in the book's error log.
    DbQuery logged(dmMis->sqlConn, QStringLiteral("SELECT TABLES, ERROR FROM ERROR_LOG"));
    logged.open();
    ASSERT_FALSE(logged.eof());
    EXPECT_EQ(logged.value(0).toString(), QStringLiteral("TABLE: NA.; NA."));
    EXPECT_TRUE(logged.value(1).toString().startsWith(QStringLiteral("Login failure on: ")));
}

// The password checked at the login serves that login alone: once the
// employee is logged in, a check of the current user reads the stored hash
// again, and a password changed meanwhile by another administrator no
// longer passes.
TEST_F(StartupTest, ThePasswordCheckedAtTheLoginServesThatLoginAlone)
{
    const QString book = t.makeBook();
    t.configureWorkstation(book);
    t.screens->logins = {employee()};
    ScopedDialogScript script;
    ASSERT_TRUE(start());
    script->verifyFinished();
    // The stored hash still matches here. This makes sure that the refusal further down comes from
    // the changed password and not from the check itself.
    EXPECT_TRUE(dmReport->LogedUserIsCompanyEmployee());

    // Changes the hash over a second connection, so the running program is not told of it.
    connectToBook(book)->execute(QStringLiteral("UPDATE EMPLOYEES SET PASWRD = :P WHERE USER_ID = 'ADMIN'"),
                                 {{QStringLiteral("P"), HashUserPasWrd(QStringLiteral("Changed-pw-2"), 1000)}});
    // The text is the same as at the login, but it comes as a plain message and not as a question,
    // so there is no retry to answer.
    ScopedDialogScript refused(
        {{DialogKind::Message, QStringLiteral("You entered either a wrong password or wrong user name, try again?")}});
    // The session still holds the old password, which no longer fits the new hash.
    EXPECT_FALSE(dmReport->LogedUserIsCompanyEmployee());
    refused->verifyFinished();
}

TEST_F(StartupTest, ChangeUserRebuildsTheCurrentUser)
{
    const QString book = t.makeBook();
    {
        // The row and the grants are made before the start, over a connection that lives only in
        // this block.
        const auto direct = connectToBook(book);
        direct->execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, PASWRD, SECURITY_LEVEL,"
                                       " BRANCH_ID, STATUS, APPLIC_ACCESS) VALUES (2, 'Sara', 'Clerk', 'CLERK', :P, 1, 0, 1, 4)"),
                        {{QStringLiteral("P"), HashUserPasWrd(QStringLiteral("clerk-pw"), 1000)}});
        // After the change of user the program works as the database user CLERK, so the tables it
        // opens at login need grants to that name. The row in EMPLOYEES alone gives no rights on
        // them.
        DbSecurity::grantOnTable(*direct, DbSecurity::AllPrivileges, QStringLiteral("EMPLOYEES"), QStringLiteral("CLERK"));
        DbSecurity::grantOnTable(*direct, DbSecurity::AllPrivileges, QStringLiteral("EMPLOYEE_AUTHORITY"), QStringLiteral("CLERK"));
        DbSecurity::grantOnTable(*direct, DbSecurity::Select, QStringLiteral("GLOBAL_CONFIG_DATA"), QStringLiteral("CLERK"));
        DbSecurity::grantOnTable(*direct, DbSecurity::Select, QStringLiteral("GLOBAL_CONFIG_STRINGS"), QStringLiteral("CLERK"));
        // The login opens the design tables of the financial statements.
        for (const char* table : {"MAJOR_BAL_SHEET_ITEMS", "MINOR_BAL_SHEET_ITEMS", "DETAIL_BAL_SHEET_ITEMS",
                                  "FINANCIAL_BAL_SHEET_ITEMS", "FINANCIAL"})
            DbSecurity::grantOnTable(*direct, DbSecurity::Select, QString::fromLatin1(table), QStringLiteral("CLERK"));
    }
    t.configureWorkstation(book);
    // The first login is for start(), the second for ConnectToDatabase(1). It is typed as "clerk",
    // while the database user and the USER_ID field read CLERK.
    t.screens->logins = {employee(), UserLoginEntry{QStringLiteral("clerk"), QStringLiteral("clerk-pw")}};
    ScopedDialogScript script;
    ASSERT_TRUE(start());

    ASSERT_TRUE(dmReport->ConnectToDatabase(1));
    EXPECT_EQ(currentDbUser(), QStringLiteral("CLERK"));
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("CLERK"));
    EXPECT_EQ(curEmp("APPLIC_ACCESS"), QStringLiteral("4"));
    EXPECT_FALSE(CurUserIsBranchManager);
    // Holds the earlier user name as it was typed, in the lower case that employee() supplies, not
    // the USER_ID from the row.
    EXPECT_EQ(PrevUserDbUserId, QStringLiteral("admin"));

    // Goes back to the earlier user without a login form: both queued logins are used up, so a
    // form would throw.
    ASSERT_TRUE(dmReport->ConnectToDatabase(2));
    EXPECT_EQ(currentDbUser(), QStringLiteral("ADMIN"));
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("ADMIN"));
    EXPECT_TRUE(CurUserIsBranchManager);
    // Cleared by the way back, so no earlier user remains to return to.
    EXPECT_TRUE(PrevUserDbUserId.isEmpty());
    script->verifyFinished();
}

TEST_F(StartupTest, FileArgumentOpensTheBookBesideForThisSession)
{
    // Both books lie in sibling folders below books/, and this is how the bare name SHOP can be
    // found from the configured ACME path.
    const QString main = t.makeBook(QStringLiteral("ACME"));
    const QString shop = t.makeBook(QStringLiteral("SHOP"));
    t.configureWorkstation(main);
    t.screens->logins = {employee()};
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("for this session only"), DialogAnswer::Yes}});

    ASSERT_TRUE(start({QStringLiteral("FILE=SHOP")}));
    script->verifyFinished();
    // The configuration in memory points to the SHOP book, while the stored setting checked at the
    // end still names ACME, so the next start without an argument is not affected.
    EXPECT_EQ(Globals::ConfigRec.App.DatabaseName, shop);
    EXPECT_EQ(t.screens->loginCaptions, QStringList{QStringLiteral("Company: SHOP")});
    EXPECT_EQ(ApplicData::SettingsStore().readString(QStringLiteral("APPLICATION"), QStringLiteral("DatabaseName")), main);
}

TEST_F(StartupTest, ArabicStartTranslatesAndMirrorsTheMainWindow)
{
    const QString title = QStringLiteral("دفاتر الحسابات لـ: ");
    // Must be written before start(). It holds just the texts this test looks at.
    t.writeMessageDictionary({{QStringLiteral("Accounting Books for: "), title},
                              {QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"), QStringLiteral("نظام كويلمير المحاسبي")},
                              {QStringLiteral("You entered either a wrong password or wrong user name, try again?"),
                               QStringLiteral("أدخلت كلمة سر أو اسم مستخدم خاطئ، هل تحاول ثانية؟")}});
    t.configureWorkstation(t.makeBook());
    // Comes on top of the workstation's settings and switches the start to Arabic, as ArabicMode
    // confirms below.
    t.presetSettings({{QStringLiteral("ApplicLang"), QStringLiteral("1025")}});
    // The wrong password is there on purpose: it brings up the refusal question, whose translated
    // text the script then expects. The second entry lets the start succeed.
    t.screens->logins = {employee(QStringLiteral("wrong")), employee()};
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("أدخلت كلمة سر"), DialogAnswer::Yes}});

    ASSERT_TRUE(start());
    script->verifyFinished();
    EXPECT_TRUE(ArabicMode);
    // Only the fixed part of the title is translated; the company name is appended unchanged.
    EXPECT_EQ(fmJcMain->windowTitle(), title + QStringLiteral("Demo Company"));
    EXPECT_EQ(fmJcMain->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(fmJcMain->centralWidget()->layoutDirection(), Qt::RightToLeft);
    const QPixmap shot = fmJcMain->grab();
    EXPECT_FALSE(shot.isNull());
    // A grabbed pixmap is measured in device pixels, so the sizes are equal at a device pixel
    // ratio of 1.
    EXPECT_EQ(shot.size(), fmJcMain->size());
}

TEST(IdleSynchronisationTest, TimerTickSynchronisesAfterFiveIdleMinutesOfTheHour)
{
    // Stands alone without a started program; the test sets the two fields it needs and calls the
    // timer's handler itself, so no time has to pass.
    TdmMis dm;
    constexpr quint32 Minute = 60u * 1000u;
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    // The minutes count within the hour of idling: 62 leaves 2 and does nothing, 65 leaves 5 and
    // synchronises, just as 3 does not and 6 does.
    struct Case {
        quint32 idleMinutes;
        bool synchronised;
    } const cases[] = {{3, false}, {6, true}, {62, false}, {65, true}};
    for (const auto& c : cases) {
        // Set again for each case because a synchronisation moves it, and a moved value is how the
        // check below recognises one.
        dm.lastRegistryUpdate = hourAgo;
        // Puts the start of idling into the past. The largest case, 65 minutes, is 3,900,000
        // milliseconds and fits easily into 32 bits.
        dm.FStartIdle = TdmMis::TickCount() - c.idleMinutes * Minute;
        dm.Timer1Timer();
        EXPECT_EQ(dm.lastRegistryUpdate != hourAgo, c.synchronised) << c.idleMinutes;
    }
}

TEST(IdleSynchronisationTest, IdleStartsTheTimerAndUserInputStopsIt)
{
    TdmMis dm;
    // Has no tie to dm, so dm must notice the events at application level and not on a window of
    // its own.
    QObject target;
    dm.ApplicationIdle();
    EXPECT_TRUE(dm.Timer1->isActive());
    // Letting go of a key does not count as input: the timer must keep running until a key is
    // pressed.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
    EXPECT_TRUE(dm.Timer1->isActive());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_FALSE(dm.Timer1->isActive());
}
}

namespace {
// Types into the login dialog once it is shown modally and ready() holds
// (asked again while the dialog waits), and presses OK.
void answerLoginFormWhenShown(const QString& userId, const QString& password, std::function<bool()> ready = {})
{
    // Lives on the heap because the function returns before the dialog exists; the handler deletes
    // the timer once it has answered.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, userId, password, ready] {
        // Null while no modal window is open or another dialog is in front; the handler then
        // simply waits for the next tick.
        auto* form = qobject_cast<TfmUserLogin*>(QApplication::activeModalWidget());
        if (!form || (ready && !ready()))
            return;
        // Stopped before the click, so that a tick during the click's own processing cannot answer
        // the form twice.
        poll->stop();
        form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(userId);
        form->findChild<QLineEdit*>(QStringLiteral("edPasWrd"))->setText(password);
        form->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        // Deletion is put off because this code is still running inside the timer's own signal.
        poll->deleteLater();
    });
    // Call this before start(): the ticks are delivered by the event loop of the modal dialog,
    // while start() itself is still waiting.
    poll->start(10);
}

// The start's lists are read while the login dialog waits for the user,
// still with the administrator's rights, before the employee's own login.
TEST_F(StartupTest, RealLoginFormLogsTheEmployeeIn)
{
    t.configureWorkstation(t.makeBook());
    // The scripted screens are kept, not destroyed, so t.screens remains valid and they can be put
    // back after the start.
    auto previous = StartupScreens::install(std::make_unique<StartupScreensUi>());
    ScopedDialogScript script;
    bool listsRead = false;
    QString readBy;
    // After ten seconds ready() lets the form be answered even without the lists. The test then
    // fails at EXPECT_TRUE(listsRead) instead of waiting for ever.
    const QDeadlineTimer deadline(10000);
    answerLoginFormWhenShown(QStringLiteral("ADMIN"), StartupTestHome::EmployeePassword, [&] {
        listsRead = dmReport->cdsBranchLu->active() && !dmReport->cdsBranchLu->isEmpty();
        // Read again at each poll, so the value kept is from the moment just before OK is pressed.
        readBy = currentDbUser();
        return listsRead || deadline.hasExpired();
    });
    const bool running = start();
    // Put back before the assert, because a failing ASSERT_TRUE leaves the test at once and would
    // skip this step.
    StartupScreens::install(std::move(previous));
    ASSERT_TRUE(running);
    script->verifyFinished();
    EXPECT_TRUE(listsRead);
    EXPECT_EQ(readBy, QStringLiteral("SYSDBA"));
    EXPECT_EQ(currentDbUser(), QStringLiteral("ADMIN"));
    EXPECT_EQ(curEmp("USER_ID"), QStringLiteral("ADMIN"));
}
}
