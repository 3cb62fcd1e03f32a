// The logins the employee editor gives, offscreen, through its buttons:
// "Add/set user and password", "Reset to random password", the status
// group, Delete and "Grant access", on a fresh book (employees 1 Sara, the
// manager of level 4 who is logged in, and 2 Omar, a clerk of level 1);
// then on a book of the test server, where the server itself checks every
// password, the temporary password and the login that asks for a new one.

#include "hr/ExtraDm.h"
#include "hr/ui/EmpEdForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"
#include "tests/startup/StartupTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class EmployeeLogins : public ::testing::Test {
protected:
    virtual TestDatabase::Where where() const { return TestDatabase::Where::Embedded; }
    void SetUp() override
    {
        book = std::make_unique<LedgerBook>(where());
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book->mis().OpenApplicationLists();
        book->mis().LoadPayrollTypes();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
    }
    void TearDown() override
    {
        delete fmEmpEd;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
        report.reset();
        book.reset();
    }

    ClientDataSet& employees() { return *book->mis().cdsEmployees; }
    DbConnection& admin() { return book->fixture.db().connection(); }
    QVariant read(const QString& sql) { return readValue(admin(), sql); }

    // The editor on the employee, as the list opens it.
    TfmEmpEd& openEditor(int employeeId)
    {
        EXPECT_TRUE(employees().locate(QStringLiteral("EMPLOYEE_ID"), employeeId));
        if (!fmEmpEd)
            fmEmpEd = new TfmEmpEd;
        fmEmpEd->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fmEmpEd));
        return *fmEmpEd;
    }
    // The user clicks the tab of the button's page, then the button.
    void click(QAbstractButton* button)
    {
        QTabWidget& pages = *fmEmpEd->PageControl1;
        for (int index = 0; index < pages.count(); ++index)
            if (pages.widget(index)->isAncestorOf(button))
                QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {}, pages.tabBar()->tabRect(index).center());
        ASSERT_TRUE(button->isVisible()) << button->text().toStdString();
        // A check box or radio button takes a click on its mark.
        QPoint point = button->rect().center();
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            point = button->style()
                        ->subElementRect(qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxIndicator
                                                                          : QStyle::SE_RadioButtonIndicator,
                                         &option, button)
                        .center();
        }
        QTest::mouseClick(button, Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
    }
    void clickStatus(const char* text)
    {
        for (QRadioButton* item : fmEmpEd->dbrEmpStatus->findChildren<QRadioButton*>())
            if (item->text() == QLatin1String(text))
                click(item);
    }
    // The password after the last ": " of the last message shown.
    static QString shownPassword(ScopedDialogScript& script)
    {
        const QString text = script->asked().last().text;
        return text.mid(text.lastIndexOf(QStringLiteral(": ")) + 2);
    }
    // "Add/set user and password" with the user id, the employee kept or
    // made active.
    QString addSetUser(const QString& userId, const QList<DialogStep>& after = {})
    {
        QList<DialogStep> steps{{DialogKind::YesNo, QStringLiteral("Changing the password"), DialogAnswer::Yes},
                                {DialogKind::Input, QStringLiteral("database user ID"), DialogAnswer::Ok, userId},
                                {DialogKind::YesNo, QStringLiteral("status to active"), DialogAnswer::Yes}};
        steps += after.isEmpty() ? QList<DialogStep>{{DialogKind::Message, QStringLiteral("The temporary password is: ")}} : after;
        ScopedDialogScript script(steps);
        click(fmEmpEd->Button7);
        script->verifyFinished();
        return after.isEmpty() ? shownPassword(script) : QString();
    }
    QString resetPassword()
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Changing the password"), DialogAnswer::Yes},
                                   {DialogKind::Message, QStringLiteral("The new password is: ")}});
        click(fmEmpEd->btnResetPasWrd);
        script->verifyFinished();
        return shownPassword(script);
    }
    QString login(int employeeId)
    {
        return read(QStringLiteral("SELECT USER_ID || ':' || STATUS || ':' || COALESCE(PASWRD_CHANGE_DUE, 0) FROM EMPLOYEES"
                                   " WHERE EMPLOYEE_ID = %1").arg(employeeId))
            .toString();
    }

    std::unique_ptr<LedgerBook> book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmExtra> extra;
};
}

// "Add/set user and password" takes a checked id, keeps only the hash of a
// temporary password of 12 characters and raises the flag of the next
// login; "Reset to random password" gives another one and the flag again.
TEST_F(EmployeeLogins, AddSetUserAndResetGiveTemporaryPasswords)
{
    openEditor(2);
    const QString first = addSetUser(QStringLiteral("clerk_1"));
    EXPECT_EQ(first.size(), 12);
    EXPECT_EQ(login(2), QStringLiteral("clerk_1:1:1"));
    EXPECT_TRUE(VerifyUserPasWrd(first, book->mis().EmployeePasWrdHash(2)));
    EXPECT_EQ(read(QStringLiteral("SELECT PASWRD FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toString(), QStringLiteral("*"));

    // Refused ids are asked again; a blank answer changes nothing.
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Changing the password"), DialogAnswer::Yes},
                                   {DialogKind::Input, QStringLiteral("database user ID"), DialogAnswer::Ok, QStringLiteral("sara")},
                                   {DialogKind::Message, QStringLiteral("already used by another user")},
                                   {DialogKind::Input, QStringLiteral("database user ID"), DialogAnswer::Ok, QStringLiteral("1abc")},
                                   {DialogKind::Message, QStringLiteral("starts with a letter")},
                                   {DialogKind::Input, QStringLiteral("database user ID"), DialogAnswer::Ok, QString()}});
        click(fmEmpEd->Button7);
        script->verifyFinished();
    }
    EXPECT_EQ(login(2), QStringLiteral("clerk_1:1:1"));

    // On assignment the reset still goes and makes him active.
    book->mis().sqlConn.execute(QStringLiteral("UPDATE EMPLOYEES SET STATUS = 2, PASWRD_CHANGE_DUE = 0 WHERE EMPLOYEE_ID = 2"));
    employees().refresh();
    const QString second = resetPassword();
    EXPECT_EQ(second.size(), 12);
    EXPECT_NE(second, first);
    EXPECT_EQ(login(2), QStringLiteral("clerk_1:1:1"));
    EXPECT_TRUE(VerifyUserPasWrd(second, book->mis().EmployeePasWrdHash(2)));
    EXPECT_FALSE(VerifyUserPasWrd(first, book->mis().EmployeePasWrdHash(2)));

    // An employee on paid leave gets no new password.
    book->mis().sqlConn.execute(QStringLiteral("UPDATE EMPLOYEES SET STATUS = 3 WHERE EMPLOYEE_ID = 2"));
    employees().refresh();
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Changing the password"), DialogAnswer::Yes},
                               {DialogKind::Message, QStringLiteral("You can not change the password of an inactive employee")}});
    click(fmEmpEd->btnResetPasWrd);
    script->verifyFinished();
    EXPECT_TRUE(VerifyUserPasWrd(second, book->mis().EmployeePasWrdHash(2)));
}

// The security level box names the employee's level from the list of
// security levels.
TEST_F(EmployeeLogins, TheSecurityLevelIsNamedFromTheLevelsList)
{
    const struct {
        int employee;
        const char* shown;
    } cases[] = {{1, "Global access and manipulation"}, {2, "View access internet users"}};
    for (const auto& c : cases) {
        openEditor(c.employee);
        EXPECT_EQ(fmEmpEd->findChild<QComboBox*>(QStringLiteral("dbluSecurity"))->currentText(), QLatin1String(c.shown));
    }
}

// In Arabic the password is shown within the Arabic words.
TEST_F(EmployeeLogins, InArabicThePasswordIsShownWithItsWords)
{
    FoundationTestHome& home = book->fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    openEditor(2);
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("تغيير كلمة المرور"), DialogAnswer::Yes},
                               {DialogKind::Input, {}, DialogAnswer::Ok, QStringLiteral("clerk_1")},
                               {DialogKind::YesNo, {}, DialogAnswer::Yes},
                               {DialogKind::Message, QStringLiteral("كلمة المرور المؤقتة هي: ")}});
    click(fmEmpEd->Button7);
    script->verifyFinished();
    EXPECT_TRUE(VerifyUserPasWrd(shownPassword(script), book->mis().EmployeePasWrdHash(2)));
}

// The login with the temporary password asks twice for a new one (not the
// temporary one again) before the program opens; afterwards the temporary
// password no longer logs in, the new one does, and nothing asks again.
TEST_F(EmployeeLogins, ALoginWithATemporaryPasswordAsksForANewOne)
{
    openEditor(2);
    const QString temporary = addSetUser(QStringLiteral("clerk_1"));
    fmEmpEd->close();
    book->mis().sqlConn.execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 1"));
    book->mis().cdsBranches->refresh();
    auto& logins = book->fixture.home().screens->logins;
    logins = {UserLoginEntry{QStringLiteral("clerk_1"), temporary}};
    {
        ScopedDialogScript script({{DialogKind::MaskedInput, QStringLiteral("temporary"), DialogAnswer::Ok, temporary},
                                   {DialogKind::MaskedInput, QStringLiteral("again"), DialogAnswer::Ok, temporary},
                                   {DialogKind::Message, QStringLiteral("must differ from the temporary one")},
                                   {DialogKind::MaskedInput, QStringLiteral("temporary"), DialogAnswer::Ok, QStringLiteral("Own-pw-77")},
                                   {DialogKind::MaskedInput, QStringLiteral("again"), DialogAnswer::Ok, QStringLiteral("Own-pw-7")},
                                   {DialogKind::Message, QStringLiteral("The two passwords differ")},
                                   {DialogKind::MaskedInput, QStringLiteral("temporary"), DialogAnswer::Ok, QStringLiteral("Own-pw-7")},
                                   {DialogKind::MaskedInput, QStringLiteral("again"), DialogAnswer::Ok, QStringLiteral("Own-pw-7")}});
        ASSERT_TRUE(report->ProvidePasWrdAndLogInAsUser());
        script->verifyFinished();
    }
    EXPECT_EQ(book->mis().cdsCurEmp->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger(), 2);
    EXPECT_EQ(login(2), QStringLiteral("clerk_1:1:0"));
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("Own-pw-7"), book->mis().EmployeePasWrdHash(2)));

    logins = {UserLoginEntry{QStringLiteral("clerk_1"), temporary}, UserLoginEntry{QStringLiteral("clerk_1"), QStringLiteral("Own-pw-7")}};
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("wrong password"), DialogAnswer::Yes}});
    EXPECT_TRUE(report->ProvidePasWrdAndLogInAsUser());
    script->verifyFinished();
}

// Without a new password nobody is logged in and the flag stays.
TEST_F(EmployeeLogins, GivingNoNewPasswordLogsNobodyIn)
{
    openEditor(2);
    const QString temporary = addSetUser(QStringLiteral("clerk_1"));
    book->fixture.home().screens->logins = {UserLoginEntry{QStringLiteral("clerk_1"), temporary}};
    ScopedDialogScript script({{DialogKind::MaskedInput, QStringLiteral("temporary"), DialogAnswer::Cancel},
                               {DialogKind::Message, QStringLiteral("Application will be terminated")}});
    EXPECT_FALSE(report->ProvidePasWrdAndLogInAsUser());
    script->verifyFinished();
    EXPECT_EQ(login(2), QStringLiteral("clerk_1:1:1"));
    EXPECT_TRUE(VerifyUserPasWrd(temporary, book->mis().EmployeePasWrdHash(2)));
}

// "Grant access" refuses a level never chosen and gives a clerk of level 1
// his regular rights; Delete asks, then removes the employee.
TEST_F(EmployeeLogins, GrantAccessAndDeleteThroughTheButtons)
{
    openEditor(2);
    addSetUser(QStringLiteral("clerk_1"));
    book->mis().sqlConn.execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = -1 WHERE EMPLOYEE_ID = 2"));
    employees().refresh();
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("You have to set the security level first")}});
        click(fmEmpEd->btnGiveAccess);
        script->verifyFinished();
    }
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'CLERK_1'")).toInt(), 0);

    book->mis().sqlConn.execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 2"));
    employees().refresh();
    {
        ScopedDialogScript none;
        click(fmEmpEd->btnGiveAccess);
        none->verifyFinished();
    }
    const auto held = [&](const char* privilege) {
        return read(QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'CLERK_1'"
                                   " AND RDB$RELATION_NAME = 'ACCOUNTS' AND RDB$PRIVILEGE = '%1'")
                        .arg(QLatin1String(privilege)))
            .toInt();
    };
    EXPECT_EQ(held("S"), 1);
    EXPECT_EQ(held("D"), 0);

    book->mis().sqlConn.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL,"
                                               " BRANCH_ID, STATUS, TERMINATED) VALUES (7, 'Hadi', 'Fares', '7', 0, 1, 1, 0)"));
    employees().refresh();
    openEditor(7);
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("not recommended to delete"), DialogAnswer::No}});
        click(fmEmpEd->btnDelete);
        script->verifyFinished();
    }
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE EMPLOYEE_ID = 7")).toInt(), 1);
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("not recommended to delete"), DialogAnswer::Yes}});
    click(fmEmpEd->btnDelete);
    script->verifyFinished();
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE EMPLOYEE_ID = 7")).toInt(), 0);
}

// The manager of level 4 (Sara, logged in) changes the others' rights but
// not her own: her boxes are off, "Grant access" on her row is refused, and
// the data module refuses her own rights columns whatever the screen.
TEST_F(EmployeeLogins, AManagerChangesNoRightsOfHerOwn)
{
    openEditor(1);
    for (QCheckBox* box : fmEmpEd->accessBoxes + fmEmpEd->approvalBoxes)
        EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
    book->mis().sqlConn.execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = 'sara_h' WHERE EMPLOYEE_ID = 1"));
    employees().refresh();
    {
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("You can not change your own security level or rights")}});
        click(fmEmpEd->btnGiveAccess);
        script->verifyFinished();
    }
    employees().edit();
    employees().fieldByName(QStringLiteral("SECURITY_PROFILE")).setAsInteger(6);
    employees().post();
    EXPECT_THROW(employees().applyUpdates(0), AppError);
    employees().cancelUpdates();
    EXPECT_EQ(read(QStringLiteral("SELECT COALESCE(SECURITY_PROFILE, 0) FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).toInt(), 0);

    openEditor(2);
    click(fmEmpEd->accessBoxes[7]);
    ScopedDialogScript none;
    click(fmEmpEd->btnUpdate);
    none->verifyFinished();
    EXPECT_EQ(read(QStringLiteral("SELECT APPLIC_ACCESS FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toInt(), 256);
}

// ---- On the test server ----

namespace {
// Logins of their own for each test program on the shared server.
QString uniqueLogin(const char* prefix)
{
    return QString::fromLatin1(prefix) + QString::number(QCoreApplication::applicationPid() % 1000000);
}

class EmployeeLoginsOnServer : public EmployeeLogins {
protected:
    TestDatabase::Where where() const override { return TestDatabase::Where::Server; }
    void SetUp() override
    {
        ORBLEK_SKIP_WITHOUT_TEST_SERVER();
        EmployeeLogins::SetUp();
    }
    void TearDown() override
    {
        if (book)
            for (const QString& user : std::as_const(users))
                if (DbSecurity::userExists(admin(), user.toUpper()))
                    DbSecurity::dropUser(admin(), user.toUpper());
        EmployeeLogins::TearDown();
    }
    bool canConnect(const QString& user, const QString& password)
    {
        try {
            book->fixture.db().connect(user.toUpper(), password);
            return true;
        } catch (const DbError&) {
            return false;
        }
    }
    bool userExists(const QString& user) { return DbSecurity::userExists(admin(), user.toUpper()); }
    // Omar's login, made through the editor.
    QString omarsLogin(const QString& user)
    {
        users << user;
        admin().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = '2', SECURITY_PROFILE = 256 WHERE EMPLOYEE_ID = 2"));
        employees().refresh();
        openEditor(2);
        return addSetUser(user);
    }

    QStringList users;
};
}

// "Not active" makes his server user inactive; "Active" lets his own
// password in again, asking for none.
TEST_F(EmployeeLoginsOnServer, NotActiveRefusesHisLoginAndActiveLetsHisOwnPasswordIn)
{
    const QString user = uniqueLogin("a");
    const QString password = omarsLogin(user);
    ASSERT_TRUE(canConnect(user, password));
    const struct {
        const char* status;
        const char* question;
        bool connects;
    } steps[] = {
        {"Not active", "will not be able to access the database", false},
        {"Active", "using his previous password", true},
    };
    for (const auto& step : steps) {
        ScopedDialogScript script({{DialogKind::YesNo, QString::fromLatin1(step.question), DialogAnswer::Yes}});
        clickStatus(step.status);
        click(fmEmpEd->btnUpdate);
        script->verifyFinished();
        EXPECT_EQ(canConnect(user, password), step.connects) << step.status;
        EXPECT_TRUE(userExists(user));
    }
}

// The reset: the old password is refused at once, the temporary one logs
// in once and is replaced there; then only the new one works.
TEST_F(EmployeeLoginsOnServer, AResetPasswordLogsInOnceThenTheNewOne)
{
    const QString user = uniqueLogin("r");
    const QString old = omarsLogin(user);
    const QString temporary = resetPassword();
    EXPECT_EQ(temporary.size(), 12);
    EXPECT_FALSE(canConnect(user, old));
    EXPECT_TRUE(canConnect(user, temporary));
    fmEmpEd->close();

    book->mis().sqlConn.execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 1"));
    book->mis().cdsBranches->refresh();
    auto& logins = book->fixture.home().screens->logins;
    logins = {UserLoginEntry{user, temporary}};
    {
        ScopedDialogScript script({{DialogKind::MaskedInput, QStringLiteral("temporary"), DialogAnswer::Ok, QStringLiteral("Own-pw-9")},
                                   {DialogKind::MaskedInput, QStringLiteral("again"), DialogAnswer::Ok, QStringLiteral("Own-pw-9")}});
        ASSERT_TRUE(report->ProvidePasWrdAndLogInAsUser());
        script->verifyFinished();
    }
    EXPECT_EQ(readValue(book->mis().sqlConn, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")).toString(), user.toUpper());
    EXPECT_EQ(login(2), user + QStringLiteral(":1:0"));
    EXPECT_FALSE(canConnect(user, temporary));
    EXPECT_TRUE(canConnect(user, QStringLiteral("Own-pw-9")));
}

// Another user id: the new server user is made, then the old one dropped.
// When the new one cannot be made (the administrator's login fails), the
// employee keeps his former login, which still works, and is told why.
TEST_F(EmployeeLoginsOnServer, AnotherUserIdDropsTheOldUserOnlyOnceTheNewOneIsMade)
{
    const QString first = uniqueLogin("f");
    const QString second = uniqueLogin("s");
    const QString password = omarsLogin(first);
    users << second;

    const QString adminPasWrd = book->mis().DbAdminPasWrd;
    book->mis().DbAdminPasWrd = QStringLiteral("not the password");
    addSetUser(second, {{DialogKind::Error, QStringLiteral("The employee keeps his former login")}});
    book->mis().DbAdminPasWrd = adminPasWrd;
    EXPECT_EQ(login(2), first + QStringLiteral(":1:1"));
    EXPECT_EQ(employees().fieldByName(QStringLiteral("USER_ID")).asString(), first);
    EXPECT_EQ(employees().changeCount(), 0);
    EXPECT_TRUE(canConnect(first, password));
    EXPECT_FALSE(userExists(second));

    const QString temporary = addSetUser(second);
    EXPECT_EQ(login(2), second + QStringLiteral(":1:1"));
    EXPECT_FALSE(userExists(first));
    EXPECT_TRUE(canConnect(second, temporary));
}

// Under her own login on the server, the manager of level 4 changes a
// clerk's rights but not her own.
TEST_F(EmployeeLoginsOnServer, AManagerChangesNoRightsOfHerOwnUnderHerOwnLogin)
{
    const QString manager = uniqueLogin("m");
    users << manager;
    DbSecurity::createUser(admin(), manager.toUpper(), QStringLiteral("Mgr-pw-1"));
    admin().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = :U WHERE EMPLOYEE_ID = 1"), {{QStringLiteral("U"), manager}});
    DbSecurity::grantOnTable(admin(), DbSecurity::Select | DbSecurity::Update, QStringLiteral("EMPLOYEES"), manager.toUpper());
    const auto refusal = [&](const char* sql) {
        try {
            book->fixture.db().connect(manager.toUpper(), QStringLiteral("Mgr-pw-1"))->execute(QString::fromLatin1(sql));
            return QString();
        } catch (const DbError& error) {
            return error.message();
        }
    };
    EXPECT_TRUE(refusal("UPDATE EMPLOYEES SET SECURITY_PROFILE = 256 WHERE EMPLOYEE_ID = 1").contains(QStringLiteral("his own login")));
    EXPECT_TRUE(refusal("UPDATE EMPLOYEES SET SECURITY_LEVEL = 2 WHERE EMPLOYEE_ID = 1").contains(QStringLiteral("his own login")));
    EXPECT_EQ(refusal("UPDATE EMPLOYEES SET SECURITY_PROFILE = 256 WHERE EMPLOYEE_ID = 2"), QString());
    EXPECT_EQ(read(QStringLiteral("SELECT COALESCE(SECURITY_PROFILE, 0) || ':' || SECURITY_LEVEL FROM EMPLOYEES"
                                  " WHERE EMPLOYEE_ID = 1")).toString(),
              QStringLiteral("0:4"));
}

// Delete removes the employee, then his server user.
TEST_F(EmployeeLoginsOnServer, DeleteRemovesTheRowThenHisServerUser)
{
    const QString user = uniqueLogin("d");
    users << user;
    admin().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, SECURITY_PROFILE,"
                                   " BRANCH_ID, STATUS, TERMINATED) VALUES (7, 'Hadi', 'Fares', '7', 1, 256, 1, 1, 0)"));
    employees().refresh();
    openEditor(7);
    const QString password = addSetUser(user);
    ASSERT_TRUE(canConnect(user, password));
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("not recommended to delete"), DialogAnswer::Yes}});
    click(fmEmpEd->btnDelete);
    script->verifyFinished();
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE EMPLOYEE_ID = 7")).toInt(), 0);
    EXPECT_FALSE(userExists(user));
}
