// The payroll checks window, the vacation form and the daily schedule,
// offscreen, on a fresh company book.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/LocateRecordForm.h"
#include "hr/ExtraDm.h"
#include "payroll/ui/HourlyPlanForm.h"
#include "payroll/ui/MainPayrollForm.h"
#include "payroll/ui/PayrollChecksForm.h"
#include "payroll/ui/VacationForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/core/DateText.h"
#include "platform/db/DbConnection.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/EmpSalaryListPrint.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/payroll/PayRunBook.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace {
void click(QPushButton* button)
{
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

void clickRow(DBGrid& grid, int column, const QString& key)
{
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        if (grid.model()->index(row, column).data().toString() == key) {
            grid.setFocus();
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, column)).center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no row " << key.toStdString();
}

void clickTab(QTabWidget* pages, QWidget* page)
{
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
    QApplication::processEvents();
}

// Period 77 (March 2019, monthly, state 1) of branch 1 "Riyadh", paid
// from bank 5 in riyals and halalas. Heads: 1 "Basic" (earning), 2
// "Loan" (other deduction). Sara (1): basic 3,000, loan 250, net 2,750;
// Omar (2): basic 3,000, net 3,000; Huda (6) of branch 1 is paid weekly,
// Nabil (5) monthly in branch 2 "Jeddah": neither prints with the period.
// No check row is generated. Sara is the user.
class ChecksBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        for (const char* sql :
             {"UPDATE OR INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, UNIT_IDENT, FRAC_IDENT) VALUES (1, 'Saudi riyal',"
              " 'Riyals', 'Halalas') MATCHING (CURRENCY_ID)",
              "INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID) VALUES (5, 'Gulf Bank', '100', 1)",
              "UPDATE PA_PAY_PERIODS SET BANK_ID = 5 WHERE PERIOD_ID = 77",
              "INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE) VALUES (1, 'Basic', 2)",
              "INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE) VALUES (2, 'Loan', 1)",
              "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED,"
              " PAY_PERIOD, ADDRESS1, CITY, ZIP_CODE) VALUES (5, 'Nabil', 'Aziz', 'NABIL', 1, 2, 1, 0, 1, 'Corniche', 'Jeddah', '21411')",
              "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED,"
              " PAY_PERIOD) VALUES (6, 'Huda', 'Nasser', 'HUDA', 1, 1, 1, 0, 4)",
              "UPDATE EMPLOYEES SET ADDRESS1 = 'Olaya Street', ADDRESS2 = 'Building 7', CITY = 'Riyadh', ZIP_CODE = '11564'"
              " WHERE EMPLOYEE_ID = 1",
              "UPDATE EMPLOYEES SET ADDRESS2 = 'Malaz', CITY = 'Riyadh', ZIP_CODE = '11461' WHERE EMPLOYEE_ID = 2",
              "INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT) VALUES (77, 1, 1, 3000)",
              "INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT) VALUES (77, 1, 2, 250)",
              "INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT) VALUES (77, 2, 1, 3000)",
              "INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT) VALUES (77, 5, 1, 3000)"})
            book.execute(QString::fromLatin1(sql));
        book.mis().cdsEmployees->refresh();
        book.mis().UpdateEmployeeLookUp();
        report->UpdateEmpLeaveLu();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        ASSERT_TRUE(installReportFamilies({PayrollFamily}, ApplicData::ReportsFolder()));
        auto pdfs = std::make_unique<ToPdfFiles>();
        pdfs->folder = book.fixture.home().home.path(QStringLiteral("prints"));
        QDir().mkpath(pdfs->folder);
        printed = pdfs.get();
        ReportSystem::setInteraction(std::move(pdfs));
        Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    }

    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        Globals::PrefRec.PrintJob.PrintingLanguage = 0;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        extra.reset();
        dmExtra = nullptr;
        dmReport = nullptr;
    }

    std::unique_ptr<TfmPayrollChecks> showChecks()
    {
        auto window = std::make_unique<TfmPayrollChecks>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    QString printedText(int index) const { return plainText(pdfText(printed->files.value(index))); }
    int checkRows() { return readValue(book.conn(), QStringLiteral("SELECT COUNT(*) FROM PA_PAYMENT_CHECKS")).toInt(); }

    std::unique_ptr<TdmReport> report;
    PayRunBook book;
    std::unique_ptr<TdmExtra> extra;
    ToPdfFiles* printed = nullptr;
};
} // namespace

// Print checks with the period grid entered last, answered Yes: Sara and
// Omar, one run each, each PDF with the employee's address, his head
// amounts and his net pay in words with the bank currency's names; no
// check row is made for them.
TEST_F(ChecksBook, YesPrintsEveryEmployeeOfTheBranchOfThePeriodsType)
{
    auto window = showChecks();
    EXPECT_EQ(window->dbgPayPeriods->model()->rowCount(), 1);
    EXPECT_EQ(window->DBGrid4->model()->rowCount(), 2);
    {
        ScopedDialogScript yes({DialogStep(DialogKind::YesNo, QStringLiteral("All selected pay period employees"), DialogAnswer::Yes)});
        click(window->BtnPrint);
        yes->verifyFinished();
    }
    ASSERT_EQ(printed->files.size(), 2);
    const QString sara = printedText(0);
    for (const char* text : {"Sara Haddad", "Olaya Street, Building 7", "Riyadh 11564", "Basic", "3,000.00", "-250.00", "2,750.00",
                             "Two Thousand, Seven Hundred and Fifty Riyals"})
        EXPECT_TRUE(sara.contains(QString::fromLatin1(text))) << text << "\n" << sara.toStdString();
    const QString omar = printedText(1);
    for (const char* text : {"Omar Saleh", "Malaz", "3,000.00", "Three Thousand Riyals"})
        EXPECT_TRUE(omar.contains(QString::fromLatin1(text))) << text << "\n" << omar.toStdString();
    EXPECT_FALSE(omar.contains(QStringLiteral("Loan")));
    EXPECT_EQ(checkRows(), 0);
    // The employee list is left with the branch's employees of the type.
    EXPECT_EQ(dmMis->cdsEmployees->recordCount(), 2);
}

// With the employee grid entered last only its current employee prints,
// without a question.
TEST_F(ChecksBook, TheEmployeeGridEnteredLastPrintsItsEmployeeAlone)
{
    auto window = showChecks();
    clickRow(*window->DBGrid4, 0, QStringLiteral("2"));
    ScopedDialogScript none;
    click(window->BtnPrint);
    none->verifyFinished();
    ASSERT_EQ(printed->files.size(), 1);
    EXPECT_TRUE(printedText(0).contains(QStringLiteral("Three Thousand Riyals"))) << printedText(0).toStdString();
    EXPECT_EQ(checkRows(), 0);
}

// No, then the record chooser: the employee picked prints; nobody picked
// prints nothing.
TEST_F(ChecksBook, NoPrintsTheEmployeePickedOrNobody)
{
    auto window = showChecks();
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick);
        ScopedDialogScript no({DialogStep(DialogKind::YesNo, QStringLiteral("All selected pay period employees"), DialogAnswer::No)});
        whenModal<TfmLocateRecord>([pick](TfmLocateRecord& chooser) {
            if (!pick) {
                chooser.reject();
                return;
            }
            ClientDataSet& rows = *chooser.DataSource1->dataSet();
            rows.locate(QStringLiteral("EMPLOYEE_ID"), 1);
            chooser.accept();
        });
        click(window->BtnPrint);
        no->verifyFinished();
        EXPECT_EQ(printed->files.size(), pick ? 1 : 0);
    }
    EXPECT_TRUE(printedText(0).contains(QStringLiteral("Two Thousand, Seven Hundred and Fifty Riyals"))) << printedText(0).toStdString();
}

// Printed in Arabic: the words of the net pay in Arabic.
TEST_F(ChecksBook, TheArabicCheckWritesTheNetPayInArabicWords)
{
    Globals::PrefRec.PrintJob.PrintingLanguage = 1;
    auto window = showChecks();
    clickRow(*window->DBGrid4, 0, QStringLiteral("2"));
    ScopedDialogScript none;
    click(window->BtnPrint);
    ASSERT_EQ(printed->files.size(), 1);
    const QString text = printedText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("ثلاثة آلاف"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("شيك راتب الموظف"))) << text.toStdString();
}

// Turning to "Pay Periods" while the state-1 period is current makes the
// period list read-only: New fails with the data layer's refusal; closing
// the window makes it writable again.
TEST_F(ChecksBook, AStateOnePeriodTurnsThePeriodListReadOnlyUntilClose)
{
    auto window = showChecks();
    EXPECT_FALSE(dmExtra->cdsPayPeriods->readOnly());
    clickTab(window->PageControl1, window->tsPeriodCheck);
    EXPECT_FALSE(window->BtnPrint->isEnabled());
    clickTab(window->PageControl1, window->tsPayPeriods);
    EXPECT_TRUE(dmExtra->cdsPayPeriods->readOnly());
    {
        ScopedDialogScript refused({DialogStep(DialogKind::Error, {})});
        click(window->btnNew);
        refused->verifyFinished();
    }
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT COUNT(*) FROM PA_PAY_PERIODS")).toInt(), 1);
    click(window->btnClose);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(dmExtra->cdsPayPeriods->readOnly());
    EXPECT_FALSE(dmMis->cdsEmployees->filtered());
}

// The window in Arabic lies right to left, every grid title, page and
// caption in Arabic.
TEST_F(ChecksBook, TheArabicWindowShowsNoEnglish)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    auto window = showChecks();
    EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft);
    const auto latin = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
    };
    QStringList shown;
    for (QAbstractItemView* grid : std::initializer_list<QAbstractItemView*>{window->dbgPayPeriods, window->DBGrid4, window->DBGrid3,
                                                                             window->dbgCheckItems})
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            shown << grid->model()->headerData(column, Qt::Horizontal).toString();
    for (QLabel* label : window->tsTimeDetails->findChildren<QLabel*>())
        shown << label->text();
    for (int page = 0; page < window->PageControl1->count(); ++page)
        shown << window->PageControl1->tabText(page);
    for (QPushButton* button : window->findChildren<QPushButton*>())
        shown << button->text();
    for (const QString& text : shown)
        EXPECT_FALSE(latin(text)) << text.toStdString();
}

namespace {
// Omar's requests: 70 began yesterday (not approved), 71 begins in ten
// days and is approved, 72 begins in twenty days (not approved). Sara, the
// user, may change requests.
class VacationBook : public ChecksBook {
protected:
    void SetUp() override
    {
        ChecksBook::SetUp();
        const QDate today = QDate::currentDate();
        for (const auto& [entry, begin, approved] : {std::tuple{70, today.addDays(-1), 0}, std::tuple{71, today.addDays(10), 1},
                                                     std::tuple{72, today.addDays(20), 0}})
            book.execute(QStringLiteral("INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS, BEGIN_DATE,"
                                        " END_DATE, REQUEST_DATE, APPROVED_BY, ENTERED_BY, APPROVED, BRANCH_ID, LEAVE_CODE)"
                                        " VALUES (:E, 2, 1, 3, :B, :END, :R, 1, 2, :A, 1, 0)"),
                         {{QStringLiteral("E"), entry},
                          {QStringLiteral("B"), begin},
                          {QStringLiteral("END"), begin.addDays(2)},
                          {QStringLiteral("R"), today.addDays(-30)},
                          {QStringLiteral("A"), approved}});
        dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2);
    }

    std::unique_ptr<TfmVacation> showVacation()
    {
        auto form = std::make_unique<TfmVacation>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
};
} // namespace

// Each request chosen in the grid: one begun or approved is read-only;
// "&Edit" opens the unapproved ones, begun or not, and leaves the approved
// one read-only with the reason shown.
TEST_F(VacationBook, EditOpensOnlyUnapprovedRequests)
{
    struct Case {
        const char* entry;
        bool readOnly;
        bool opens;
    };
    for (const Case& c : {Case{"70", true, true}, Case{"71", true, false}, Case{"72", false, true}}) {
        SCOPED_TRACE(c.entry);
        auto form = showVacation();
        ClientDataSet& requests = *dmExtra->cdsEmpLeaveRequests;
        ASSERT_TRUE(requests.locate(QStringLiteral("ENTRY_ID"), QString::fromLatin1(c.entry).toInt()));
        EXPECT_EQ(requests.readOnly(), c.readOnly);
        ScopedDialogScript script(c.opens ? QList<DialogStep>{}
                                          : QList<DialogStep>{DialogStep(DialogKind::Error, QStringLiteral("approved"))});
        click(form->btnEdit);
        script->verifyFinished();
        EXPECT_EQ(requests.state() == DataSetState::Edit, c.opens);
        EXPECT_EQ(form->PageControl1->currentWidget() == form->tsDetails, c.opens);
        if (c.opens)
            click(form->btnCancel);
        else
            form->close();
        EXPECT_FALSE(requests.readOnly());
    }
}

// An unapproved request opened by "&Edit" and saved with "&Update" reaches
// the book through the leave requests' save.
TEST_F(VacationBook, AnEditedRequestIsSaved)
{
    auto form = showVacation();
    ClientDataSet& requests = *dmExtra->cdsEmpLeaveRequests;
    ASSERT_TRUE(requests.locate(QStringLiteral("ENTRY_ID"), 72));
    click(form->btnEdit);
    form->dbedActualDays->setFocus();
    form->dbedActualDays->selectAll();
    QTest::keyClicks(form->dbedActualDays, QStringLiteral("2"));
    QTest::keyClick(form->dbedActualDays, Qt::Key_Tab);
    ScopedDialogScript none;
    click(form->btnUpdate);
    none->verifyFinished();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT CAST(ACTUAL_DAYS AS INTEGER) FROM PA_LEAVE_REQUESTS WHERE ENTRY_ID = 72")).toInt(), 2);
}

// A user the request rule does not allow (Huda: security level 1, no
// application right) is refused "&Edit" even on an unapproved request.
TEST_F(VacationBook, TheRequestRuleRefusesEditToOtherUsers)
{
    book.logIn(6);
    dmMis->cdsEmployees->locate(QStringLiteral("EMPLOYEE_ID"), 2);
    auto form = showVacation();
    ClientDataSet& requests = *dmExtra->cdsEmpLeaveRequests;
    ASSERT_TRUE(requests.locate(QStringLiteral("ENTRY_ID"), 72));
    EXPECT_TRUE(requests.readOnly());
    ScopedDialogScript refused({DialogStep(DialogKind::Error, QStringLiteral("not allowed"))});
    click(form->btnEdit);
    refused->verifyFinished();
    EXPECT_EQ(requests.state(), DataSetState::Browse);
    EXPECT_TRUE(requests.readOnly());
}

// "Vacation leave" of the checks window opens the vacation form over the
// requests of the employee current in the employee grid.
TEST_F(VacationBook, VacationLeaveOpensTheVacationForm)
{
    auto window = showChecks();
    clickRow(*window->DBGrid4, 0, QStringLiteral("2"));
    int shown = -1;
    whenModal<TfmVacation>([&shown](TfmVacation& form) {
        shown = form.DBGrid1->model()->rowCount();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    click(window->Button6);
    EXPECT_EQ(shown, 3);
}

// Choosing an employee filters the requests to his; "All records" empties
// the choice and lists every loaded request again.
TEST_F(VacationBook, AllRecordsListsEveryLoadedRequestAgain)
{
    auto form = showVacation();
    ClientDataSet& requests = *dmExtra->cdsEmpLeaveRequests;
    const int loaded = form->DBGrid1->model()->rowCount();
    ASSERT_EQ(loaded, 3);
    form->DBLookupComboBox2->setFocus();
    form->DBLookupComboBox2->showPopup();
    QAbstractItemView* list = form->DBLookupComboBox2->view();
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 0).data().toString().startsWith(QStringLiteral("Omar")))
            list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(requests.filtered());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 3);
    click(form->btnShowAll);
    EXPECT_FALSE(requests.filtered());
    EXPECT_EQ(form->DBLookupComboBox2->currentIndex(), -1);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), loaded);
}

// The daily schedule for a day D: 97 rows and 8 columns, the hours from
// 08:00 with their quarters; the header row the days from D - 4 back.
TEST(HourlyPlan, TheGridOfADay)
{
    TfmHourlyPlan plan;
    const QDate day(2026, 12, 16);
    plan.BuildGrid(day);
    ASSERT_EQ(plan.StringGrid1->rowCount(), 97);
    ASSERT_EQ(plan.StringGrid1->columnCount(), 8);
    EXPECT_EQ(plan.StringGrid1->item(1, 0)->text(), QStringLiteral("08:00"));
    EXPECT_EQ(plan.StringGrid1->item(2, 0)->text(), QStringLiteral("15"));
    EXPECT_EQ(plan.StringGrid1->item(3, 0)->text(), QStringLiteral("30"));
    EXPECT_EQ(plan.StringGrid1->item(4, 0)->text(), QStringLiteral("45"));
    EXPECT_EQ(plan.StringGrid1->item(5, 0)->text(), QStringLiteral("09:00"));
    EXPECT_EQ(plan.StringGrid1->item(93, 0)->text(), QStringLiteral("07:00"));
    EXPECT_EQ(plan.StringGrid1->item(0, 1)->text(), DateText::formatDate(day.addDays(-4)));
    EXPECT_EQ(plan.StringGrid1->item(0, 7)->text(), DateText::formatDate(day.addDays(-10)));
    EXPECT_EQ(plan.StringGrid1->columnWidth(0), 100);
}

// In Arabic the calendar names its months and days in Arabic and shows
// whole beside the schedule.
TEST_F(ChecksBook, TheDailyScheduleInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfmHourlyPlan plan;
    plan.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plan));
    EXPECT_EQ(plan.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(plan.MonthCalendar1->locale().language(), QLocale::Arabic);
    EXPECT_GE(plan.MonthCalendar1->width(), plan.MonthCalendar1->minimumSizeHint().width());
    EXPECT_EQ(plan.StringGrid1->item(1, 1)->text(), QStringLiteral("هذا اختبار"));
    EXPECT_EQ(plan.StringGrid1->item(1, 0)->text(), QStringLiteral("08:00"));
}
