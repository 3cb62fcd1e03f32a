/*
 * Drives the startup dialogs as a user would and checks what they return or store: the employee
 * picker, the short employee form and the form that sets a table's next key. The short form tests
 * share a fixture with employee 7 in a test database and a small list of levels. Dialog scripts
 * are installed before the action that raises the messages. Saved results are read back by SQL, so
 * they are judged apart from what the form shows.
 */
#include "foundation/Translate.h"
#include "foundation/ui/SelectRecordForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/PasswordHash.h"
#include "startup/ui/SetLastKeyForm.h"
#include "startup/ui/ShortEmpForm.h"
#include "startup/ui/StartupScreensUi.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The user id is the employee number as text, so employee 7 starts with the user id "7" but with
// no password set here.
void addEmployee(DbConnection& conn, qint64 id, const QString& name, const QDate& birth)
{
    conn.execute(u"INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, NATIONALITY, "
                 "BIRTH_DATE) VALUES (:ID, :NAME, 'Haddad', :USER, -1, 'JO', :BIRTH)"_s,
                 {{u"ID"_s, id}, {u"NAME"_s, name}, {u"USER"_s, QString::number(id)}, {u"BIRTH"_s, birth}});
}

// Fills both boxes and calls the exit handler directly, so no real change of focus is needed. The
// handler may raise a message, so the caller's script must already be in place.
void leaveConfirmation(TfmShortEmp& form, const QString& password, const QString& confirmation)
{
    form.edPasWrd->setText(password);
    form.edConfirmPasWrd->setText(confirmation);
    form.edConfirmPasWrdExit();
}
}

TEST(StartupPickListTest, TheEmployeePickListIsTheRecordPickerOverFullNames)
{
    StartupTestHome home;
    home.home.startProgram(home.exe);
    ClientDataSet employees;
    employees.fieldDefs().add(u"EMPLOYEE_ID"_s, FieldType::Integer);
    employees.fieldDefs().add(u"FullName"_s, FieldType::String, 131);
    employees.createDataSet();
    employees.appendRecord({4, u"Layla Haddad"_s});
    employees.appendRecord({9, u"Omar Khalil"_s});
    // Starts on employee 4, so a result of 9 can only come from the move made while the picker is
    // open.
    employees.first();
    StartupScreensUi screens;
    for (const bool ok : {true, false}) {
        // Arranged before selectEmployee is called, because that call does not return until the
        // picker is closed.
        whenModal<TfmSelectRecord>([&](TfmSelectRecord& shown) {
            EXPECT_EQ(shown.DBGrid1->columns()[0].fieldName(), u"FullName"_s);
            EXPECT_EQ(shown.DBGrid1->columns()[0].title(), u"Name"_s);
            // Moves the dataset rather than the grid: the picker returns the employee of the
            // current record. On reject the result is 0 although the cursor stands on 9.
            employees.last();
            ok ? shown.accept() : shown.reject();
        });
        EXPECT_EQ(screens.selectEmployee(employees), ok ? 9 : 0);
    }
    home.home.endProgram();
}

namespace {
class ShortEmpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The thirtieth birthday was yesterday, so the age shown is 30 on whatever day the test
        // runs. The row goes in before the dataset is opened, so that opening it reads the row.
        addEmployee(fixture.db().connection(), 7, u"Layla"_s, QDate::currentDate().addYears(-30).addDays(-1));
        fixture.dm().cdsEmployees->open();
        levels.fieldDefs().add(u"CODE"_s, FieldType::Integer);
        levels.fieldDefs().add(u"DESCRIPTION"_s, FieldType::String, 40);
        levels.createDataSet();
        levels.appendRecord({2, u"Authorized access as given"_s});
    }

    MisDmOnDatabase fixture;
    ClientDataSet levels;
};
}

TEST_F(ShortEmpTest, ClosingWaitsForALoginAndThenStoresOnlyThePasswordsHash)
{
    ClientDataSet& employees = *fixture.dm().cdsEmployees;
    TfmShortEmp form(fixture.dm(), {nullptr, &levels, nullptr});
    form.show();
    EXPECT_EQ(form.lblAge->text(), u"30"_s);

    // In order: closing without a login, an empty password, a confirmation one letter short, and a
    // matching pair with the user id cleared.
    ScopedDialogScript script({{DialogKind::Message, u"Add user access info (user name and password)"_s},
                               {DialogKind::Message, u"An empty password is not accepted"_s},
                               {DialogKind::Message, u"Password confirmation failure"_s},
                               {DialogKind::Message, u"User id is missing"_s}});
    form.accept();
    EXPECT_TRUE(form.isVisible());
    leaveConfirmation(form, {}, {});
    leaveConfirmation(form, u"Emp-7-pass"_s, u"Emp-7-pas"_s);
    EXPECT_FALSE(form.btnClose->isEnabled());
    // The record stays in edit from here on; the user id and job description set further down
    // belong to the same edit, which closing the form saves.
    employees.edit();
    employees.fieldByName(u"USER_ID"_s).clear();
    leaveConfirmation(form, u"Emp-7-pass"_s, u"Emp-7-pass"_s);
    EXPECT_FALSE(form.btnClose->isEnabled());
    // Checked here so that all four refusals are known to have happened before the valid login is
    // entered.
    script->verifyFinished();

    employees.fieldByName(u"USER_ID"_s).setAsString(u"LAYLA"_s);
    employees.fieldByName(u"JOB_DESCRIPTION"_s).setAsInteger(12);
    leaveConfirmation(form, u"Emp-7-pass"_s, u"Emp-7-pass"_s);
    ASSERT_TRUE(form.btnClose->isEnabled());
    form.edEmailPasWrd->setText(u"Mail-7-pass"_s);
    form.btnClose->click();
    EXPECT_FALSE(form.isVisible());
    // The mail password can be read back as typed, unlike the login password, of which only a hash
    // is kept.
    EXPECT_EQ(fixture.dm().MailSenderPasWrd(u'E', 7), u"Mail-7-pass"_s);

    DbConnection& conn = fixture.db().connection();
    // The employee row carries just a "*"; the hash lies in EMPLOYEE_PASSWORDS under the same
    // employee number.
    EXPECT_EQ(readValue(conn, u"SELECT PASWRD FROM EMPLOYEES WHERE EMPLOYEE_ID = 7"_s).toString(), u"*"_s);
    const QString stored = readValue(conn, u"SELECT PASWRD FROM EMPLOYEE_PASSWORDS WHERE EMPLOYEE_ID = 7"_s).toString();
    EXPECT_TRUE(VerifyUserPasWrd(u"Emp-7-pass"_s, stored));
    EXPECT_FALSE(stored.contains(u"Emp-7-pass"_s));
    EXPECT_EQ(readValue(conn, u"SELECT USER_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = 7"_s).toString(), u"LAYLA"_s);
    EXPECT_EQ(readValue(conn, u"SELECT JOB_DESCRIPTION FROM EMPLOYEES WHERE EMPLOYEE_ID = 7"_s).toInt(), 12);
    // This field was not touched in the form and must survive the save.
    EXPECT_EQ(readValue(conn, u"SELECT NATIONALITY FROM EMPLOYEES WHERE EMPLOYEE_ID = 7"_s).toString(), u"JO"_s);
}

// A new employee typed in as a user types him, Close clicked with the mouse
// straight from the confirmation box: the form closes and he is saved.
// Close stays disabled while an entry is missing or the two passwords
// differ.
TEST_F(ShortEmpTest, CloseFollowsTheLoginAsItIsTypedAndOneClickSaves)
{
    ClientDataSet& employees = *fixture.dm().cdsEmployees;
    // The new record is not posted here, so the row found at the end was saved by closing the
    // form.
    employees.append();
    employees.fieldByName(u"EMPLOYEE_ID"_s).setAsInteger(8);
    employees.fieldByName(u"NAME"_s).setAsString(u"Hana"_s);
    TfmShortEmp form(fixture.dm(), {nullptr, &levels, nullptr});
    form.show();
    form.PageControl1->setCurrentIndex(2);
    auto* userId = childOf<QLineEdit>(form, u"dbedUSER_ID"_s);
    ASSERT_NE(userId, nullptr);
    // Empties the user id, so that the third entry below fails for the missing id alone.
    userId->selectAll();
    QTest::keyClick(userId, Qt::Key_Delete);
    // Keys add to what a box already holds: "Hana-pass" and "-1" make up the full confirmation.
    // The final "x" turns the password into "Hana-pass-1x", which no longer matches, and Close
    // must go back to disabled.
    const struct {
        QLineEdit* box;
        const char* typed;
        bool closeEnabled;
    } entries[] = {{form.edPasWrd, "Hana-pass-1", false},
                   {form.edConfirmPasWrd, "Hana-pass", false},
                   {form.edConfirmPasWrd, "-1", false},           // no user id yet
                   {userId, "hana", true},
                   {form.edPasWrd, "x", false}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.typed);
        QTest::keyClicks(entry.box, QString::fromLatin1(entry.typed));
        EXPECT_EQ(form.btnClose->isEnabled(), entry.closeEnabled);
    }
    // Removes the extra "x", so the passwords agree again.
    QTest::keyClick(form.edPasWrd, Qt::Key_Backspace);
    form.edConfirmPasWrd->setFocus();
    ASSERT_TRUE(form.btnClose->isEnabled());
    QTest::mouseClick(form.btnClose, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    DbConnection& conn = fixture.db().connection();
    EXPECT_EQ(readValue(conn, u"SELECT USER_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = 8"_s).toString(), u"hana"_s);
    EXPECT_TRUE(VerifyUserPasWrd(
        u"Hana-pass-1"_s, readValue(conn, u"SELECT PASWRD FROM EMPLOYEE_PASSWORDS WHERE EMPLOYEE_ID = 8"_s).toString()));
}

TEST_F(ShortEmpTest, InArabicTheEmployeeFormIsArabicRightToLeft)
{
    // The translation is started before the form is built, so that the form comes up in Arabic.
    fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BIN_DIR));
    TfmShortEmp form(fixture.dm(), {nullptr, &levels, nullptr});
    form.show();
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.windowTitle(), TranslateCaption(u"Short employee form"_s));
    // Needed beside the check above, which would also pass if the translation handed back the
    // English text.
    EXPECT_NE(form.windowTitle(), u"Short employee form"_s);
    ScopedDialogScript script({{DialogKind::Message, TranslateMessageText(u"User id is missing"_s)}});
    fixture.dm().cdsEmployees->edit();
    fixture.dm().cdsEmployees->fieldByName(u"USER_ID"_s).clear();
    leaveConfirmation(form, u"x"_s, u"x"_s);
    script->verifyFinished();
    // Drops the cleared user id instead of saving it.
    fixture.dm().cdsEmployees->cancel();
    fixture.home().home.endTranslation();
}

TEST(SetLastKeyTest, TheFormShowsTheHighestKeyAndSetsTheNextOne)
{
    MisDmOnDatabase fixture;
    DbConnection& conn = fixture.db().connection();
    // 2^33 + 5 = 8589934597, too large for 32 bits, so a key cut to an int anywhere on the way
    // would show.
    const qint64 big = (qint64(1) << 33) + 5;
    conn.executeDirect(u"CREATE TABLE VOUCHER_NOTES (NOTE_ID BIGINT NOT NULL PRIMARY KEY, NOTE VARCHAR(20))"_s);
    for (const qint64 key : {qint64(40), big, qint64(12)}) // the highest key is not the last row read
        conn.execute(u"INSERT INTO VOUCHER_NOTES VALUES (:ID, 'note')"_s, {{u"ID"_s, key}});
    int transCounter = 0;
    TfmSetLastKey form(conn, transCounter);
    form.show();
    ASSERT_FALSE(form.lbTables->findItems(u"VOUCHER_NOTES"_s, Qt::MatchExactly).isEmpty());
    // Selecting the row is what sets TblName, which the next steps work on.
    form.lbTables->setCurrentItem(form.lbTables->findItems(u"VOUCHER_NOTES"_s, Qt::MatchExactly).first());
    EXPECT_EQ(form.TblName, u"VOUCHER_NOTES"_s);
    form.btnGetInfoClick();
    EXPECT_EQ(form.edTableLastKey->text(), QString::number(big));
    // Stays empty until a next key has been set for the table.
    EXPECT_TRUE(form.edKeysLastKey->text().isEmpty());

    // A key above the highest one is taken as entered. 5 lies below it, so the table decides and
    // the next key is big + 2 = 8589934599. This also shows that the earlier, higher setting can
    // be lowered again.
    const struct {
        qint64 entered;
        qint64 next;
    } cases[] = {{big + 100, big + 100}, {5, big + 2}};
    for (const auto& c : cases) {
        form.edNewKey->setText(QString::number(c.entered));
        form.btnSetLastKeyClick();
        EXPECT_EQ(PeekNextTableKey(conn, u"VOUCHER_NOTES"_s, transCounter), c.next) << c.entered;
    }
    form.btnGetInfoClick();
    // Still the value seen by PeekNextTableKey, so peeking did not use up the key.
    EXPECT_EQ(form.edKeysLastKey->text(), QString::number(big + 2));

    form.edNewKey->setText(u"12a"_s);
    ScopedDialogScript script({{DialogKind::Error, u"12a"_s}});
    // Clicks the button itself instead of calling its handler, so the bad entry takes the user's
    // route and ends in an error dialog that names it.
    childOf<QPushButton>(form, u"btnSetLastKey"_s)->click();
    script->verifyFinished();
}
