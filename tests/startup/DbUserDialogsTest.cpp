// The database user dialogs offscreen: no held password in a widget, the
// management window's choices and what it stores, the authority dialog,
// the same on the test server, Arabic.
#include "foundation/Globals.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ReportDm.h"
#include "startup/ui/AccessControlForm.h"
#include "startup/ui/AuthorityForm.h"
#include "startup/ui/DbUserManagementForm.h"
#include "startup/ui/UserControlForm.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/startup/AdminFormsSupport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <gtest/gtest.h>

using Globals::ConfigRec;

namespace {
const QString Success = QStringLiteral("Request was done successfully");

void choose(QComboBox* box, int employeeId)
{
    box->setCurrentIndex(box->findData(employeeId));
    ASSERT_GE(box->currentIndex(), 0) << employeeId;
    emit box->activated(box->currentIndex());
}

// Every line edit of the form that shows a password.
QStringList shownPasswords(const QWidget& form)
{
    QStringList shown;
    for (const QLineEdit* edit : form.findChildren<QLineEdit*>()) {
        if (edit->echoMode() == QLineEdit::Password && !edit->text().isEmpty())
            shown.append(edit->objectName());
    }
    return shown;
}

class DbUserDialogsTest : public ::testing::Test {
protected:
    DbUserDialogsTest()
    {
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = 'omar', PASWRD = :P WHERE EMPLOYEE_ID = 2"),
                            {{QStringLiteral("P"), HashUserPasWrd(QStringLiteral("omars-pw"))}});
        book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL,"
                                           " STATUS, TERMINATED) VALUES (4, 'Hind', 'Amin', '', 1, 1, 0)"));
        dm().cdsEmployees->refresh();
        dm().UpdateEmployeeLookUp();
        // An embedded book takes any password; the session still holds one.
        dm().DbAdminPasWrd = QStringLiteral("held-admin-pw");
    }
    TdmMis& dm() { return book.dm(); }
    QString stored(const char* column, int employee)
    {
        return readValue(book.conn(), QStringLiteral("SELECT %1 FROM EMPLOYEES WHERE EMPLOYEE_ID = %2")
                                          .arg(QString::fromLatin1(column))
                                          .arg(employee))
            .toString();
    }
    bool enabled(const QWidget& form, const char* name) { return control<QPushButton>(form, name)->isEnabled(); }

    AdminFormsBook book;
};

TEST_F(DbUserDialogsTest, TheUserControlDialogShowsNoHeldPasswordAndCaptionsEachRequest)
{
    ASSERT_FALSE(dm().DbAdminPasWrd.isEmpty());
    ASSERT_TRUE(dm().cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2));
    TfmUserControl form(dm());
    const struct {
        int action;
        const char* caption;
        const char* button;
        bool nameEnabled, passwordEnabled;
    } requests[] = {
        {2, "Modify User Form", "Modify User", false, true},
        {3, "Delete User Form", "Delete User", false, false},
        {1, "Add New User Form", "&Add user", true, true},   // after a modify: the add caption again
    };
    for (const auto& r : requests) {
        form.Prepare(r.action, 1);
        form.show();
        EXPECT_EQ(form.windowTitle(), QString::fromLatin1(r.caption));
        EXPECT_EQ(form.Button1->text(), QString::fromLatin1(r.button));
        EXPECT_EQ(form.edUserName->isEnabled(), r.nameEnabled) << r.action;
        EXPECT_EQ(form.edUserPasWrd->isEnabled(), r.passwordEnabled) << r.action;
        if (r.action != 1) {
            EXPECT_EQ(form.edUserName->text(), QStringLiteral("omar"));
        }
        EXPECT_EQ(form.edAdmin->text(), dm().DbAdminLoginId);
        EXPECT_TRUE(shownPasswords(form).isEmpty()) << shownPasswords(form).join(u' ').toStdString();
        EXPECT_FALSE(form.edAdminPasWrd->placeholderText().isEmpty());
        form.hide();
    }

    // Missing data is asked for; on a book without a server the request is
    // done at once, without asking any server.
    form.Prepare(1, 1);
    form.show();
    form.edUserName->setText(QStringLiteral("hind"));
    {
        ScopedDialogScript script({{DialogKind::Error, "make sure required data is entered"}});
        form.Button1Click();
        script->verifyFinished();
    }
    form.edUserPasWrd->setText(QStringLiteral("hinds-pw"));
    for (DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
        QList<DialogStep> steps = {{DialogKind::YesNoCancel, "Are you sure you want to ADD this user", answer}};
        if (answer == DialogAnswer::Yes)
            steps.append({DialogKind::Message, Success});
        ScopedDialogScript script(steps);
        form.Button1Click();
        script->verifyFinished();
        EXPECT_EQ(form.ServerWasChanged, answer == DialogAnswer::Yes ? 1 : 0);
    }

    // A user who may not change rights must type the administrator's password.
    CurUserIsDbAdmin = false;
    book.logIn(2);
    form.hide();
    form.Prepare(1, 1);
    form.show();
    EXPECT_TRUE(form.edAdminPasWrd->placeholderText().isEmpty());
    form.edUserName->setText(QStringLiteral("hind"));
    form.edUserPasWrd->setText(QStringLiteral("hinds-pw"));
    ScopedDialogScript script({{DialogKind::Error, "make sure required data is entered"}});
    form.Button1Click();
    script->verifyFinished();
}

TEST_F(DbUserDialogsTest, TheManagementWindowOffersByTheLoginAndStoresWhatWasDone)
{
    TfmDbUserManagement form(dm());
    form.show();
    for (const char* name : {"NewBtn", "btnModify", "DelBtn"})
        EXPECT_FALSE(enabled(form, name)) << name;
    {
        ScopedDialogScript script({{DialogKind::Message, "You have to select a user first"}});
        form.NewBtnClick();
        script->verifyFinished();
    }
    choose(form.dbluEmp, 2);   // omar
    EXPECT_FALSE(enabled(form, "NewBtn"));
    EXPECT_TRUE(enabled(form, "btnModify"));
    EXPECT_TRUE(enabled(form, "DelBtn"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("omar"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("********"));
    for (DialogAnswer answer : {DialogAnswer::Yes, DialogAnswer::No}) {
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Error in user id", answer}});
        choose(form.dbluEmp, 4);   // no login at all
        script->verifyFinished();
        EXPECT_EQ(enabled(form, "NewBtn"), answer == DialogAnswer::Yes);
        EXPECT_EQ(enabled(form, "btnModify"), answer != DialogAnswer::Yes);
    }
    {   // terminated: no longer among the employees
        ScopedDialogScript script({{DialogKind::Error, "Employee was not found"}});
        choose(form.dbluEmp, 3);
        script->verifyFinished();
    }

    // A new user for Sara (no login of her own yet): typed in the dialog,
    // stored as her login and her password's hash.
    choose(form.dbluEmp, 1);
    EXPECT_TRUE(enabled(form, "NewBtn"));
    EXPECT_FALSE(enabled(form, "btnModify"));
    whenModal<TfmUserControl>([](TfmUserControl& dialog) {
        dialog.edUserName->setText(QStringLiteral("sara"));
        dialog.edUserPasWrd->setText(QStringLiteral("saras-pw"));
        dialog.Button1->click();
    });
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Are you sure you want to ADD this user", DialogAnswer::Yes},
                                   {DialogKind::Message, Success}});
        click(form, "NewBtn");
        script->verifyFinished();
    }
    EXPECT_EQ(stored("USER_ID", 1), QStringLiteral("sara"));
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("saras-pw"), dm().EmployeePasWrdHash(1)));
    EXPECT_TRUE(form.fmUserControl().edUserPasWrd->text().isEmpty());
    EXPECT_TRUE(enabled(form, "btnModify"));

    // Closing the dialog without a request stores nothing.
    whenModal<TfmUserControl>([](TfmUserControl& dialog) { dialog.Button2->click(); });
    {
        ScopedDialogScript script({{DialogKind::Message, "Database user credentials were not set"}});
        click(form, "btnModify");
        script->verifyFinished();
    }
    EXPECT_TRUE(VerifyUserPasWrd(QStringLiteral("saras-pw"), dm().EmployeePasWrdHash(1)));

    // Removing the user takes her back to no login of her own.
    whenModal<TfmUserControl>([](TfmUserControl& dialog) { dialog.Button1->click(); });
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, "Are you sure you want to DELETE this user", DialogAnswer::Yes},
                                   {DialogKind::Message, Success}});
        click(form, "DelBtn");
        script->verifyFinished();
    }
    EXPECT_EQ(stored("USER_ID", 1), QStringLiteral("1"));
    EXPECT_EQ(stored("PASWRD", 1), QString());
    EXPECT_EQ(dm().EmployeePasWrdHash(1), QString());
    EXPECT_TRUE(enabled(form, "NewBtn"));
}

TEST_F(DbUserDialogsTest, TheAuthorityDialogShowsTheLevelAndGrantsItsSetOnEveryTable)
{
    TfmAuthority form(dm());
    form.show();
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 2"));
    dm().cdsEmployees->refresh();
    choose(form.dbluEmp, 2);
    EXPECT_EQ(form.rbSecurity->checkedId(), 2);
    choose(form.dbluEmp, 1);   // level 4: no item
    EXPECT_EQ(form.rbSecurity->checkedId(), -1);

    choose(form.dbluEmp, 2);
    form.rbAuthority->button(1)->setChecked(true);   // "Edit and insert"
    ScopedDialogScript none;
    click(form, "Button2");
    none->verifyFinished();
    // Of the balance rows only the budgets are updated, and the error log
    // is only added to below a manager.
    const QSet<QString> keptByTheBooks{QStringLiteral("GL_ACC_BALANCES:IS") + QString(13, u'U'), QStringLiteral("ERROR_LOG:IS")};
    for (const QString& right : RightsOf(book.conn(), QStringLiteral("OMAR")))
        EXPECT_TRUE(right.endsWith(QStringLiteral(":ISU")) || keptByTheBooks.contains(right)) << right.toStdString();
    EXPECT_TRUE(RightsOf(book.conn(), QStringLiteral("OMAR")).contains(keptByTheBooks));
    // Omar reads no pay (level 1, no payroll application): the employees
    // without their pay, not their table.
    EXPECT_TRUE(RightsOf(book.conn(), QStringLiteral("OMAR")).contains(QStringLiteral("EMPLOYEES_SEEN:ISU")));
    EXPECT_FALSE(RightsOf(book.conn(), QStringLiteral("OMAR")).contains(QStringLiteral("EMPLOYEES:ISU")));
    EXPECT_FALSE(RightsOf(book.conn(), QStringLiteral("OMAR")).contains(QStringLiteral("MAIL_PASSWORDS:ISU")));

    // "Set authority" opens the access control window.
    bool opened = false;
    whenModal<TfmAccessControl>([&opened](TfmAccessControl& accessControl) {
        opened = true;
        accessControl.close();
    });
    click(form, "Button1");
    EXPECT_TRUE(opened);
}

TEST_F(DbUserDialogsTest, TheDialogsShowInArabic)
{
    book.startArabic();
    ScopedDialogScript none;
    TfmDbUserManagement management(dm());
    TfmAuthority authority(dm());
    TfmUserControl userControl(dm());
    userControl.Prepare(1, 1);
    for (QDialog* form : std::initializer_list<QDialog*>{&management, &authority, &userControl})
        expectArabicAndBack(form, {QStringLiteral("LocalHost")});
    none->verifyFinished();
}

// The hint of the administrator's password box shows whole in both
// languages: the box's font elides nothing of it within the room its
// contents leave for text (the style's contents less the text margins and
// the two pixels a line edit keeps on each side).
TEST_F(DbUserDialogsTest, TheAdministratorPasswordHintShowsWhole)
{
    const auto hintFits = [](const QLineEdit& box) {
        QStyleOptionFrame option;
        option.initFrom(&box);
        option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
        const QMargins margins = box.textMargins();
        const int room = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box).width() - margins.left()
                         - margins.right() - 4;
        return box.fontMetrics().elidedText(box.placeholderText(), Qt::ElideRight, room) == box.placeholderText();
    };
    for (const bool arabic : {false, true}) {
        if (arabic)
            book.startArabic();
        ScopedDialogScript none;
        TfmUserControl form(dm());
        form.Prepare(1, 1);
        form.show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(form.edAdminPasWrd->placeholderText().isEmpty());
        EXPECT_EQ(form.edAdminPasWrd->placeholderText().contains(QRegularExpression(QStringLiteral("\\p{Arabic}"))), arabic);
        EXPECT_TRUE(hintFits(*form.edAdminPasWrd))
            << form.edAdminPasWrd->placeholderText().toStdString() << " in " << form.edAdminPasWrd->width();
        none->verifyFinished();
    }
}

// On a book of the test server, where the server keeps its users.
TEST(DbUserDialogsOnServer, AnExistingUserIsReportedAndNothingIsStored)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    OrganisationBook book(TestDatabase::Where::Server);
    CurUserIsDbAdmin = true;
    book.logIn(1);
    const QString login = QStringLiteral("du") + QString::number(QCoreApplication::applicationPid() % 1000000);
    book.fixture.db().addUser(login.toUpper(), QStringLiteral("existing-pw"));
    TfmDbUserManagement form(book.dm());
    form.show();
    choose(form.dbluEmp, 2);   // Omar, no login of his own
    whenModal<TfmUserControl>([&login](TfmUserControl& dialog) {
        dialog.edUserName->setText(login);
        dialog.edUserPasWrd->setText(QStringLiteral("new-pw"));
        dialog.Button1->click();
    });
    ScopedDialogScript script(
        {{DialogKind::YesNoCancel, "Are you sure you want to ADD this user", DialogAnswer::Yes},
         {DialogKind::Error, "user exists in the database, if you do not want to add more users just close the form"},
         {DialogKind::Message, "Database user credentials were not set"}});
    click(form, "NewBtn");
    script->verifyFinished();
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT USER_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toString(),
              QStringLiteral("2"));
    EXPECT_NO_THROW(book.fixture.db().connect(login.toUpper(), QStringLiteral("existing-pw")));

    // A new one is made on the server with the typed password.
    const QString fresh = login + QStringLiteral("n");
    whenModal<TfmUserControl>([&fresh](TfmUserControl& dialog) {
        dialog.edUserName->setText(fresh);
        dialog.edUserPasWrd->setText(QStringLiteral("fresh-pw"));
        dialog.Button1->click();
    });
    ScopedDialogScript again({{DialogKind::YesNoCancel, "Are you sure you want to ADD this user", DialogAnswer::Yes},
                              {DialogKind::Message, Success}});
    click(form, "NewBtn");
    again->verifyFinished();
    EXPECT_NO_THROW(book.fixture.db().connect(fresh.toUpper(), QStringLiteral("fresh-pw")));
    DbSecurity::dropUser(book.fixture.db().connection(), fresh.toUpper());
    CurUserIsDbAdmin = false;
}
}
