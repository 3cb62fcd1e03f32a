// The employee list and the employee editor, offscreen, on fresh company
// books (employees 1 Sara Haddad and 2 Omar Saleh); questions answered
// through the dialog seam.

#include "foundation/Globals.h"
#include "hr/ExtraDm.h"
#include "hr/ui/EmpEdForm.h"
#include "hr/ui/EmpListForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/job_costing/GridTyping.h"
#include "platform/ui/DBNavigator.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/FrameRegistry.h"
#include "payroll/ui/PayPrefrenceFrame.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QSet>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {
class EmployeeWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        book.mis().LoadPayrollTypes();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
    }
    void TearDown() override
    {
        list.reset();
        delete fmEmpEd;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
    }
    ClientDataSet& employees() { return *book.mis().cdsEmployees; }
    QString current() { return employees().fieldByName(QStringLiteral("NAME")).asString(); }
    TfmEmpList& openList()
    {
        list = std::make_unique<TfmEmpList>();
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        return *list;
    }
    // Picks the entry whose text is shown for the key in a lookup combo, as
    // the user does with the list open.
    static void pick(DBLookupComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        EXPECT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    LedgerBook book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmEmpList> list;
};
}

// Ordered by name the search finds the first whose first name begins with
// the text in any case; ordered by number only the exact number; a text
// that matches nobody leaves the current one. Closing orders by LAST_NAME.
TEST_F(EmployeeWindows, TheListFindsByFirstNameOrExactNumberAndClosesInLastNameOrder)
{
    book.conn().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                       " STATUS, TERMINATED) VALUES (12, 'Omran', 'Aziz', '12', 0, 1, 1, 0)"));
    employees().refresh();
    TfmEmpList& window = openList();
    QTest::keyClicks(window.edTitle, QStringLiteral("om"));
    EXPECT_EQ(current(), QStringLiteral("Omar"));
    QTest::keyClicks(window.edTitle, QStringLiteral("R"));
    EXPECT_EQ(current(), QStringLiteral("Omran"));
    QTest::keyClicks(window.edTitle, QStringLiteral("x"));
    EXPECT_EQ(current(), QStringLiteral("Omran"));
    window.DBGrid1TitleClick(QStringLiteral("EMPLOYEE_ID"));
    EXPECT_TRUE(window.lblDigitsOnly->isVisible());
    window.edTitle->clear();
    QTest::keyClicks(window.edTitle, QStringLiteral("1"));
    EXPECT_EQ(current(), QStringLiteral("Sara"));
    QTest::keyClicks(window.edTitle, QStringLiteral("2"));
    EXPECT_EQ(current(), QStringLiteral("Omran"));
    QTest::mouseClick(window.btnClose, Qt::LeftButton);
    QStringList order;
    for (employees().first(); !employees().eof(); employees().next())
        order << employees().fieldByName(QStringLiteral("LAST_NAME")).asString();
    EXPECT_EQ(order, QStringList({"Aziz", "Haddad", "Saleh"}));
}

// In Arabic: the list, New, the editor right to left; a name, the grade,
// a salary of 2000 under the grade's 3000 (the minimum message), Update:
// the list shows him, saved at the minimum in his grade with its leave types.
TEST_F(EmployeeWindows, ANewEmployeeInArabicIsHeldAtTheGradesMinimum)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    book.conn().execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION, SALARY_MIN, SALARY_MAX)"
                                       " VALUES (5, 'Staff', 3000, 9000)"));
    book.conn().execute(QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, DESCRIPTION) VALUES (51, 5, 'Vacation')"));
    extra->cdsPayGrades->refresh();
    // He is no database user; the book has departments and divisions:
    // saving him without them is told.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("الراتب أقل من الحد الأدنى")},
                               {DialogKind::YesNoCancel, QStringLiteral("هل الموظف الجديد مستخدم"), DialogAnswer::No},
                               {DialogKind::Message, {}},
                               {DialogKind::Message, {}}});
    TfmEmpList& window = openList();
    EXPECT_TRUE(writesArabic(window.windowTitle())) << window.windowTitle().toStdString();
    bool edited = false;
    QTimer::singleShot(0, [&] {
        TfmEmpEd& editor = *fmEmpEd;
        EXPECT_EQ(editor.layoutDirection(), Qt::RightToLeft);
        EXPECT_TRUE(writesArabic(editor.btnUpdate->text()));
        QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("NAME")), QStringLiteral("Yusuf"));
        QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("LAST_NAME")), QStringLiteral("Nabil"));
        editor.PageControl1->setCurrentIndex(2);
        pick(editor.DBLookupComboBox9, book.mis().cdsEmpPayrollTypes->lookup(QStringLiteral("CODE"), 1,
                                                                             QStringLiteral("DESCRIPTION")).toString());
        pick(editor.DBLookupComboBox6, QStringLiteral("Staff"));
        EXPECT_TRUE(editor.edYearlySalary->isVisible());
        editor.edYearlySalary->setFocus();
        QTest::keyClicks(editor.edYearlySalary, QStringLiteral("2000"));
        QTest::mouseClick(editor.btnUpdate, Qt::LeftButton);
        QTest::mouseClick(editor.btnBack, Qt::LeftButton);
        edited = !editor.isVisible();
        if (!edited)
            editor.QDialog::done(0);
    });
    QTest::mouseClick(window.btnNew, Qt::LeftButton);
    EXPECT_TRUE(edited);
    script->verifyFinished();
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT NAME || ' ' || LAST_NAME || ':' || GRADE_ID || ':' ||"
                                                    " CAST(SALARY AS INTEGER) FROM EMPLOYEES WHERE NAME = 'Yusuf'"))
                  .toString(),
              QStringLiteral("Yusuf Nabil:5:3000"));
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT LIST(L.LEAVE_ID) FROM PA_EMP_LEAVES L JOIN EMPLOYEES E"
                                                    " ON E.EMPLOYEE_ID = L.EMPLOYEE_ID WHERE E.NAME = 'Yusuf'"))
                  .toString(),
              QStringLiteral("51"));
    EXPECT_TRUE(employees().locate(QStringLiteral("NAME"), QStringLiteral("Yusuf")));
    EXPECT_EQ(employees().fieldByName(QStringLiteral("FullName")).asString(), QStringLiteral("Yusuf Nabil"));
}

namespace {
QStringList columnTitles(TfmEmpList& window)
{
    QStringList titles;
    const QAbstractItemModel* model = window.DBGrid1->model();
    for (int column = 0; column < model->columnCount(); ++column)
        titles << model->headerData(column, Qt::Horizontal).toString();
    return titles;
}
}

// The list shows the employee's number, names, job, nationality, wage type
// and salary, each column titled in the interface language.
TEST_F(EmployeeWindows, TheListsColumnTitlesAreArabicOnTheArabicScreen)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    const QStringList titles = columnTitles(openList());
    EXPECT_EQ(titles.size(), 7);
    for (const QString& title : titles)
        EXPECT_TRUE(writesArabic(title)) << title.toStdString();
}

// The list lives between its showings: shown after a switch of the
// interface language it is titled in the new one, both ways.
TEST_F(EmployeeWindows, TheListIsRetitledAfterALanguageSwitch)
{
    const QStringList inEnglish = {"Employee No", "First name", "Last name", "Job Title", "Nationality", "Wage type", "Salary"};
    TfmEmpList& window = openList();
    EXPECT_EQ(columnTitles(window), inEnglish);
    window.hide();
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    auto english = qScopeGuard([&] { home.endTranslation(); });
    window.show();
    const QStringList inArabic = columnTitles(window);
    EXPECT_EQ(inArabic.first(), QStringLiteral("رقم الموظف"));
    EXPECT_EQ(inArabic.last(), QStringLiteral("الراتب"));
    window.hide();
    english.dismiss();
    home.endTranslation();
    sendFrameMessage(&window, RESET_FORM_LANGUAGE, 1, 0);
    EXPECT_EQ(columnTitles(window), inEnglish);
    window.show();
    EXPECT_EQ(columnTitles(window), inEnglish);
}

namespace {
// The editor on Sara (employee 1) in edit state, as the list's Edit leaves
// it, shown on its first page.
class EmployeeEditor : public EmployeeWindows {
protected:
    TfmEmpEd& editSara()
    {
        EXPECT_TRUE(employees().locate(QStringLiteral("EMPLOYEE_ID"), 1));
        employees().edit();
        fmEmpEd = new TfmEmpEd;
        fmEmpEd->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fmEmpEd));
        return *fmEmpEd;
    }
    QVariant stored(const char* column)
    {
        return readValue(book.conn(), QStringLiteral("SELECT %1 FROM EMPLOYEES WHERE EMPLOYEE_ID = 1").arg(QString::fromLatin1(column)));
    }
    Field& saras(const char* column) { return employees().fieldByName(QString::fromLatin1(column)); }
    static void press(TfmEmpEd& editor, const char* button)
    {
        auto* found = editor.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(found) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }
};
}

// Each "H" reads a Hijri day-month-year into its own date; a cancelled
// box or one left blank changes nothing, and a day the calendar lacks is
// refused with its reason, the date kept.
TEST_F(EmployeeEditor, TheHijriButtonsWriteTheirDatesAndRefuseADayTheCalendarLacks)
{
    const struct {
        const char* button;
        const char* field;
    } buttons[] = {{"Button1", "PASSPORT_EXP_DATE"},
                   {"Button3", "IDENTITY_EXP_DATE"},
                   {"Button4", "DRIVING_LIC_NO_EXP_DATE"},
                   {"Button5", "BIRTH_DATE"}};
    TfmEmpEd& editor = editSara();
    for (const auto& b : buttons) {
        ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter the hijri date: "), DialogAnswer::Ok,
                                    QStringLiteral("1-9-1445")}});
        press(editor, b.button);
        script->verifyFinished();
        EXPECT_EQ(saras(b.field).asDate(), QDate(2024, 3, 11)) << b.field;
    }
    const struct {
        DialogAnswer answer;
        const char* typed;
        bool refused;
    } untouched[] = {{DialogAnswer::Cancel, "30-12-1400", false}, {DialogAnswer::Ok, "  ", false}, {DialogAnswer::Ok, "31-1-1445", true}};
    for (const auto& u : untouched) {
        QList<DialogStep> steps{{DialogKind::Input, {}, u.answer, QString::fromLatin1(u.typed)}};
        if (u.refused)
            steps << DialogStep{DialogKind::Error, QStringLiteral("Not a valid Hijri date: 31-1-1445")};
        ScopedDialogScript script(steps);
        press(editor, "Button5");
        script->verifyFinished();
        EXPECT_EQ(saras("BIRTH_DATE").asDate(), QDate(2024, 3, 11)) << u.typed;
    }
    ScopedDialogScript saving({{DialogKind::Message, {}}, {DialogKind::Message, {}}, {DialogKind::Message, {}}});
    QTest::mouseClick(editor.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(stored("BIRTH_DATE").toDate(), QDate(2024, 3, 11));
    EXPECT_EQ(stored("PASSPORT_EXP_DATE").toDate(), QDate(2024, 3, 11));
}

// Every "Clear" empties its own field, and a cleared date shows a blank;
// Update stores the empty fields.
TEST_F(EmployeeEditor, TheClearButtonsEmptyTheirFieldsAndTheBookKeepsThemEmpty)
{
    book.conn().execute(QStringLiteral("INSERT INTO BENEFICIARY_BANKS (BANK_ID, NAME) VALUES (7, 'City bank')"));
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET BANK_ID = 7, COUNTRY_CODE = 1, ORIGIN_COUNTRY_CODE = 400,"
                                       " BIRTH_DATE = '1990-05-01', PASSPORT_EXP_DATE = '2030-01-01', IDENTITY_EXP_DATE = '2031-01-01',"
                                       " DRIVING_LIC_NO_EXP_DATE = '2032-01-01', HIRE_DATE = '2020-02-01',"
                                       " TERMINATION_DATE = '2025-03-01' WHERE EMPLOYEE_ID = 1"));
    employees().refresh();
    TfmEmpEd& editor = editSara();
    EXPECT_TRUE(editor.dbdBirthDate->text().contains(QStringLiteral("1990")));
    const struct {
        const char* button;
        const char* field;
    } clears[] = {{"BitBtn1", "COUNTRY_CODE"},      {"BitBtn2", "ORIGIN_COUNTRY_CODE"}, {"BitBtn3", "BANK_ID"},
                  {"BitBtn4", "BIRTH_DATE"},        {"BitBtn7", "PASSPORT_EXP_DATE"},  {"BitBtn8", "IDENTITY_EXP_DATE"},
                  {"BitBtn9", "DRIVING_LIC_NO_EXP_DATE"}, {"BitBtn5", "HIRE_DATE"}, {"BitBtn6", "TERMINATION_DATE"}};
    for (const auto& c : clears) {
        EXPECT_FALSE(saras(c.field).isNull()) << c.field;
        press(editor, c.button);
        EXPECT_TRUE(saras(c.field).isNull()) << c.field;
    }
    for (TDBDateTimePicker* picker : {editor.dbdBirthDate, editor.dbldHiredOn, editor.dbldTerminatedON})
        EXPECT_EQ(picker->text().trimmed(), QString()) << picker->objectName().toStdString();
    ScopedDialogScript saving({{DialogKind::Message, {}}, {DialogKind::Message, {}}, {DialogKind::Message, {}}});
    QTest::mouseClick(editor.btnUpdate, Qt::LeftButton);
    for (const auto& c : clears)
        EXPECT_TRUE(stored(c.field).isNull()) << c.field;
}

// The origin country is kept as its code and shown by its name in the
// interface language: chosen in Arabic, it reads in English too. An older
// row's name the country list lacks shows as it was typed until a country
// is chosen, which replaces it.
TEST_F(EmployeeEditor, TheOriginCountryIsKeptAsItsCodeAndNamedInTheInterfaceLanguage)
{
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET ORIGIN_COUNTRY = 'Atlantis' WHERE EMPLOYEE_ID = 1"));
    employees().refresh();
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    auto english = qScopeGuard([&] { home.endTranslation(); });
    book.mis().SetCountryNames(true);
    {
        TfmEmpEd& editor = editSara();
        EXPECT_EQ(editor.dbluCountry->currentText(), QString());
        EXPECT_EQ(editor.dbluCountry->placeholderText(), QStringLiteral("Atlantis"));
        pick(editor.dbluCountry, QStringLiteral("الأردن"));
        EXPECT_EQ(editor.dbluCountry->placeholderText(), QString());
        ScopedDialogScript saving({{DialogKind::Message, {}}, {DialogKind::Message, {}}, {DialogKind::Message, {}}});
        QTest::mouseClick(editor.btnUpdate, Qt::LeftButton);
        EXPECT_EQ(stored("ORIGIN_COUNTRY_CODE").toInt(), 400);
        EXPECT_TRUE(stored("ORIGIN_COUNTRY").isNull());
        ScopedDialogScript none;
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        delete fmEmpEd;
        fmEmpEd = nullptr;
    }
    english.dismiss();
    home.endTranslation();
    book.mis().SetCountryNames(false);
    TfmEmpEd& editor = editSara();
    EXPECT_EQ(editor.dbluCountry->currentText(), QStringLiteral("Jordan"));
}

// A full stop typed in a list empties its field.
TEST_F(EmployeeEditor, AFullStopInAListEmptiesItsField)
{
    book.conn().execute(QStringLiteral("INSERT INTO BENEFICIARY_BANKS (BANK_ID, NAME) VALUES (7, 'City bank')"));
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET BANK_ID = 7, COUNTRY_CODE = 1 WHERE EMPLOYEE_ID = 1"));
    employees().refresh();
    extra->cdsBeneficerBanks->refresh();
    TfmEmpEd& editor = editSara();
    for (const auto& [list, column] : {std::pair("DBLookupComboBox8", "BANK_ID"), std::pair("DBLookupComboBox3", "COUNTRY_CODE")}) {
        auto* box = editor.findChild<DBLookupComboBox*>(QString::fromLatin1(list));
        ASSERT_TRUE(box) << list;
        EXPECT_FALSE(saras(column).isNull()) << column;
        QTest::keyClicks(box, QStringLiteral("."));
        EXPECT_TRUE(saras(column).isNull()) << column;
    }
}

// A click on an empty birth, hire or termination date puts today in; a
// filled date keeps its day, and the expiry dates have no such click.
TEST_F(EmployeeEditor, AClickOnAnEmptyPersonalDateGivesToday)
{
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET BIRTH_DATE = NULL, TERMINATION_DATE = NULL,"
                                       " PASSPORT_EXP_DATE = NULL, HIRE_DATE = '2020-02-01' WHERE EMPLOYEE_ID = 1"));
    employees().refresh();
    TfmEmpEd& editor = editSara();
    const auto click = [&](const char* picker) {
        auto* found = editor.findChild<TDBDateTimePicker*>(QString::fromLatin1(picker));
        ASSERT_TRUE(found) << picker;
        QTest::mouseClick(found->findChild<QLineEdit*>(), Qt::LeftButton);
    };
    click("dbdBirthDate");
    click("dbldTerminatedON");
    editor.PageControl1->setCurrentIndex(1);
    click("dbldHiredOn");
    editor.PageControl1->setCurrentIndex(0);
    click("dbdPassportExp");
    QTest::mouseClick(editor.findChild<QLineEdit*>(QStringLiteral("CITY")), Qt::LeftButton);
    EXPECT_EQ(saras("BIRTH_DATE").asDate(), QDate::currentDate());
    EXPECT_EQ(saras("TERMINATION_DATE").asDate(), QDate::currentDate());
    EXPECT_EQ(saras("HIRE_DATE").asDate(), QDate(2020, 2, 1));
    EXPECT_TRUE(saras("PASSPORT_EXP_DATE").isNull());
}

// A new employee comes with nothing chosen for him that is his own: no
// wage type, no gender, no birth date; he is hired today.
TEST_F(EmployeeEditor, ANewEmployeeShowsNoWageTypeGenderOrBirthDate)
{
    TfmEmpList& window = openList();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        TfmEmpEd& editor = *fmEmpEd;
        EXPECT_EQ(editor.DBLookupComboBox9->currentText(), QString());
        auto* gender = editor.findChild<DBRadioGroup*>(QStringLiteral("DBRadioGroup3"));
        ASSERT_TRUE(gender);
        EXPECT_EQ(gender->itemIndex(), -1);
        EXPECT_EQ(editor.dbdBirthDate->text().trimmed(), QString());
        EXPECT_EQ(editor.dbldHiredOn->date(), QDate::currentDate());
        seen = true;
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        QTest::mouseClick(editor.btnBack, Qt::LeftButton);
        if (editor.isVisible())
            editor.QDialog::done(0);
    });
    QTest::mouseClick(window.btnNew, Qt::LeftButton);
    EXPECT_TRUE(seen);
}


// A new employee's nationality is offered in the interface language, as
// the sample employees' are kept: "Saudi" in English, its Arabic word on
// the Arabic screen.
TEST_F(EmployeeEditor, ANewEmployeesNationalityReadsInTheInterfaceLanguage)
{
    FoundationTestHome& home = book.fixture.home().home;
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    for (const bool arabic : {false, true}) {
        if (arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        TfmEmpList& window = openList();
        QString shown;
        QTimer::singleShot(0, [&] {
            TfmEmpEd& editor = *fmEmpEd;
            auto* nationality = editor.findChild<QLineEdit*>(QStringLiteral("DBEdit28"));
            ASSERT_TRUE(nationality);
            shown = nationality->text();
            QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
            QTest::mouseClick(editor.btnBack, Qt::LeftButton);
            if (editor.isVisible())
                editor.QDialog::done(0);
        });
        QTest::mouseClick(window.btnNew, Qt::LeftButton);
        EXPECT_EQ(shown, arabic ? QString::fromUtf8("سعودي") : QStringLiteral("Saudi"));
        window.close();
    }
}
// "Add new job designation" opens the payroll preferences on the job
// designations, the list of tables locked; a designation added and saved
// there is offered in the job title at once and kept with the employee.
TEST_F(EmployeeEditor, ANewJobDesignationIsAddedInThePreferencesAndGivenToTheEmployee)
{
    FrameRegistry::Register<TfrPayPrefrence>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrPayPrefrence")); });
    TfmEmpEd& editor = editSara();
    editor.PageControl1->setCurrentIndex(1);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* host = qobject_cast<TfmHost*>(QApplication::activeModalWidget());
        ASSERT_NE(host, nullptr);
        auto* frame = qobject_cast<TfrPayPrefrence*>(host->Frame());
        ASSERT_NE(frame, nullptr);
        seen = true;
        EXPECT_FALSE(frame->ListBox1->isEnabled());
        EXPECT_EQ(frame->PageControl1->currentWidget(), frame->tsConfigData);
        QTest::mouseClick(frame->DBNavigator2->button(DBNavigator::Button::Insert), Qt::LeftButton);
        typeIntoCell(*frame->dbgDbTbls, "DESCRIPTION", QStringLiteral("Accountant"));
        QTest::mouseClick(frame->btnTblUpdate, Qt::LeftButton);
        host->done(0);
    });
    QTest::mouseClick(editor.Button8, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT COUNT(*) FROM PA_EMP_DESIGNATIONS WHERE DESCRIPTION = 'Accountant'")).toInt(), 1);
    ScopedDialogScript script({{DialogKind::Message, {}}, {DialogKind::Message, {}}, {DialogKind::Message, {}}});
    pick(editor.DBLookupComboBox10, QStringLiteral("Accountant"));
    QTest::mouseClick(editor.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT D.DESCRIPTION FROM EMPLOYEES E JOIN PA_EMP_DESIGNATIONS D"
                                                    " ON D.JOB_ID = E.DESIGNATION WHERE E.EMPLOYEE_ID = 1"))
                  .toString(),
              QStringLiteral("Accountant"));
}

// Saving a new employee asks whether he is a database user: Yes gives him
// the level of a regular user and sends the user to the Admin page, where
// his login is made; No leaves the level unchosen.
TEST_F(EmployeeEditor, ANewEmployeeIsAskedWhetherHeIsADatabaseUser)
{
    const struct {
        DialogAnswer answer;
        const char* name;
        int level;
    } cases[] = {{DialogAnswer::Yes, "Huda", 1}, {DialogAnswer::No, "Lina", -1}, {DialogAnswer::Cancel, "Maha", -1}};
    for (const auto& c : cases) {
        QList<DialogStep> steps{{DialogKind::YesNoCancel, QStringLiteral("Is the new employee a database user?"), c.answer}};
        steps << DialogStep{DialogKind::Message, {}} << DialogStep{DialogKind::Message, {}};
        if (c.answer == DialogAnswer::Yes)
            steps << DialogStep{DialogKind::Message, QStringLiteral("The employee was not added to the database")};
        ScopedDialogScript script(steps);
        employees().insert();
        auto editor = std::make_unique<TfmEmpEd>();
        editor->show();
        QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("NAME")), QString::fromLatin1(c.name));
        QTest::mouseClick(editor->btnUpdate, Qt::LeftButton);
        EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT SECURITY_LEVEL FROM EMPLOYEES WHERE NAME = '%1'")
                                             .arg(QString::fromLatin1(c.name)))
                      .toInt(),
                  c.level)
            << c.name;
        EXPECT_EQ(editor->PageControl1->tabText(editor->PageControl1->currentIndex()),
                  c.answer == DialogAnswer::Yes ? QStringLiteral("Admin") : QStringLiteral("General info"));
    }
}

// The new-company set-up enters its first employee on the first page only;
// Update keeps him posted for the set-up, which then stores his login.
TEST_F(EmployeeEditor, TheNewCompanyEntryKeepsTheEmployeeForTheSetUpToSave)
{
    fmEmpEd = new TfmEmpEd;
    TfmEmpEd& editor = *fmEmpEd;
    QStringList visible;
    QTimer::singleShot(0, [&] {
        for (int page = 0; page < editor.PageControl1->count(); ++page)
            if (editor.PageControl1->isTabVisible(page))
                visible << editor.PageControl1->tabText(page);
        QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("NAME")), QStringLiteral("Founder"));
        QTest::mouseClick(editor.btnUpdate, Qt::LeftButton);
        if (editor.isVisible())
            editor.QDialog::done(0);
    });
    ScopedDialogScript none;
    EXPECT_TRUE(editor.NewCompanyEmployee());
    none->verifyFinished();
    EXPECT_EQ(visible, QStringList{QStringLiteral("General info")});
    EXPECT_FALSE(editor.NewCompProcess);
    EXPECT_TRUE(editor.PageControl1->isTabVisible(editor.PageControl1->count() - 1));
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE NAME = 'Founder'")).toInt(), 0);
    ScopedDialogScript told({{DialogKind::Message, {}}, {DialogKind::Message, {}},
                             {DialogKind::Message, QStringLiteral("An account for the employee was created on the database")}});
    editor.UpdateEmpDatabaseCredintials(QStringLiteral("founder_1"), QStringLiteral("Temp-pass-4417"));
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT USER_ID FROM EMPLOYEES WHERE NAME = 'Founder'")).toString(),
              QStringLiteral("founder_1"));
}

// In Arabic every text of the editor reads Arabic, and no two fields of a
// page carry the same caption.
TEST_F(EmployeeEditor, InArabicEveryPageNamesItsFieldsApart)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfmEmpEd& editor = editSara();
    // The pickers' calendars show months and years, not captions.
    QSet<const void*> calendars;
    for (QCalendarWidget* calendar : editor.findChildren<QCalendarWidget*>()) {
        calendars << calendar;
        for (QWidget* part : calendar->findChildren<QWidget*>())
            calendars << part;
    }
    for (const FormText& shown : formTexts(&editor))
        EXPECT_TRUE(calendars.contains(shown.owner) || shown.text.trimmed().isEmpty() || writesArabic(shown.text))
            << shown.text.toStdString();
    for (int page = 0; page < editor.PageControl1->count(); ++page) {
        QStringList captions;
        for (const QLabel* label : editor.PageControl1->widget(page)->findChildren<QLabel*>())
            if (label->buddy() && !label->text().trimmed().isEmpty())
                captions << label->text();
        EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), captions.size())
            << editor.PageControl1->tabText(page).toStdString() << ": " << captions.join(u',').toStdString();
    }
    // A date's calendar names its month in Arabic too.
    auto* expiry = editor.findChild<TDBDateTimePicker*>(QStringLiteral("dbdPassportExp"));
    QTest::mouseClick(expiry, Qt::LeftButton, {}, QPoint(expiry->width() - 6, expiry->height() / 2));
    auto* month = expiry->calendarWidget()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_TRUE(month);
    EXPECT_TRUE(writesArabic(month->text())) << month->text().toStdString();
    QTest::keyClick(expiry->calendarWidget()->window(), Qt::Key_Escape);
    ScopedDialogScript none;
    QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
}

// Escape closes as Close does: with a change pending it asks whether to
// save it; No leaves the book as it was, Cancel keeps the window open.
TEST_F(EmployeeEditor, EscapeAsksAboutAPendingChange)
{
    TfmEmpEd& editor = editSara();
    QLineEdit* city = editor.findChild<QLineEdit*>(QStringLiteral("CITY"));
    QTest::keyClicks(city, QStringLiteral("Irbid"));
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"), DialogAnswer::Cancel}});
        QTest::keyClick(&editor, Qt::Key_Escape);
        script->verifyFinished();
        EXPECT_TRUE(editor.isVisible());
    }
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified, Do you want to save"), DialogAnswer::No}});
    QTest::keyClick(&editor, Qt::Key_Escape);
    script->verifyFinished();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(employees().changeCount(), 0);
    EXPECT_EQ(employees().state(), DataSetState::Browse);
    EXPECT_TRUE(stored("CITY").toString().isEmpty());
}

// An empty expiry date is picked from its calendar, which opens on this
// month; closing the calendar without a pick leaves the date empty.
TEST_F(EmployeeEditor, AnEmptyDatesCalendarOpensOnThisMonth)
{
    TfmEmpEd& editor = editSara();
    auto* expiry = editor.findChild<TDBDateTimePicker*>(QStringLiteral("dbdPassportExp"));
    ASSERT_TRUE(expiry);
    ASSERT_TRUE(saras("PASSPORT_EXP_DATE").isNull());
    const auto openCalendar = [&] {
        QTest::mouseClick(expiry, Qt::LeftButton, {}, QPoint(expiry->width() - 6, expiry->height() / 2));
        return expiry->calendarWidget();
    };
    QCalendarWidget* calendar = openCalendar();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->yearShown(), QDate::currentDate().year());
    EXPECT_EQ(calendar->monthShown(), QDate::currentDate().month());
    QTest::keyClick(calendar->window(), Qt::Key_Escape);
    QTest::mouseClick(editor.findChild<QLineEdit*>(QStringLiteral("CITY")), Qt::LeftButton);
    EXPECT_TRUE(saras("PASSPORT_EXP_DATE").isNull());
    calendar = openCalendar();
    // The 15th is on the month's page once.
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_TRUE(days);
    QModelIndex fifteenth;
    for (int row = 0; row < days->model()->rowCount() && !fifteenth.isValid(); ++row)
        for (int column = 0; column < days->model()->columnCount(); ++column)
            if (days->model()->index(row, column).data().toString() == QLatin1String("15"))
                fifteenth = days->model()->index(row, column);
    ASSERT_TRUE(fifteenth.isValid());
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(fifteenth).center());
    QTest::mouseClick(editor.findChild<QLineEdit*>(QStringLiteral("CITY")), Qt::LeftButton);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(saras("PASSPORT_EXP_DATE").asDate(), QDate(today.year(), today.month(), 15));
}

// The pages follow the user: from security level 2 every page; a level-1
// payroll user the general, pay, admin and accounting pages; another
// level-1 user the general page; the approvals page stays as it was.
TEST_F(EmployeeEditor, ThePagesFollowTheUsersLevelAndPayrollAccess)
{
    const struct {
        int user;
        int access;
        const char* pages;
    } cases[] = {
        {1, 0, "General info,Work info,Payroll,Admin,Application access,Document flow,Accounting"},
        {2, 1 << 8, "General info,Payroll,Admin,Document flow,Accounting"},
        {2, 1 << 6, "General info,Document flow"},
    };
    for (const auto& c : cases) {
        book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = %1 WHERE EMPLOYEE_ID = %2").arg(c.access).arg(c.user));
        employees().refresh();
        book.logIn(c.user);
        TfmEmpEd& editor = editSara();
        QStringList shown;
        for (int page = 0; page < editor.PageControl1->count(); ++page)
            if (editor.PageControl1->isTabVisible(page))
                shown << editor.PageControl1->tabText(page);
        EXPECT_EQ(shown.join(u','), QString::fromLatin1(c.pages)) << c.user << " " << c.access;
        ScopedDialogScript none;
        QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        delete fmEmpEd;
    }
}
