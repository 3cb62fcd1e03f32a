// The leave requests of the payroll window, offscreen, in Arabic.

#include "foundation/InetUtl.h"
#include "foundation/NetTransfer.h"
#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "payroll/ui/EmpLeaveRequestFrame.h"
#include "payroll/ui/MainPayrollForm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/sales/TestMailPeer.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QTableView>
#include <QToolButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTabBar>
#include <QTimer>
#include <QTabWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
void click(QPushButton* button)
{
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The row of the lookup's list whose key is `key`, picked as the user does.
void pick(DBLookupComboBox* box, const char* keyField, const QVariant& key)
{
    ClientDataSet& rows = *box->listSource()->dataSet();
    int row = -1;
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo)
        if (rows.valueAt(recNo, rows.fieldByName(QString::fromLatin1(keyField))) == key)
            row = recNo - 1;
    ASSERT_GE(row, 0) << key.toString().toStdString();
    box->showPopup();
    QAbstractItemView* list = box->view();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
}

// A picker that shows a date brought to another by the arrow keys,
// year, month and day in turn.
void typeDate(QDateTimeEdit* picker, const QDate& date)
{
    picker->setFocus();
    using Part = int (QDate::*)() const;
    for (const auto& [section, part] : {std::pair{QDateTimeEdit::YearSection, Part(&QDate::year)},
                                        {QDateTimeEdit::MonthSection, Part(&QDate::month)},
                                        {QDateTimeEdit::DaySection, Part(&QDate::day)}}) {
        picker->setCurrentSection(section);
        const int steps = (date.*part)() - (picker->date().*part)();
        for (int n = 0; n < std::abs(steps); ++n)
            QTest::keyClick(picker, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    }
    QTest::keyClick(picker, Qt::Key_Return);
    QApplication::processEvents();
}

// A blank picker's date chosen from its calendar, as the user does: the
// calendar opened by its arrow, the month reached by its buttons, the day
// clicked.
void pickFromCalendar(QDateTimeEdit* picker, const QDate& date)
{
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->layoutDirection() == Qt::RightToLeft ? 6 : picker->width() - 6,
                                                         picker->height() / 2));
    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_TRUE(calendar->isVisible());
    const int months = (date.year() - calendar->yearShown()) * 12 + date.month() - calendar->monthShown();
    auto* step = calendar->findChild<QToolButton*>(months < 0 ? QStringLiteral("qt_calendar_prevmonth") : QStringLiteral("qt_calendar_nextmonth"));
    for (int n = 0; n < std::abs(months); ++n)
        QTest::mouseClick(step, Qt::LeftButton);
    ASSERT_EQ(calendar->monthShown(), date.month());
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QAbstractItemModel* model = days->model();
    for (int row = 1; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            // The first rows may end the month before, the last begin the
            // next.
            if (cell.data().toInt() != date.day() || (row <= 2 && date.day() > 20) || (row >= 4 && date.day() < 10))
                continue;
            QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(cell).center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no day " << date.toString().toStdString();
}

void pickRow(DBGrid& grid, const QString& key)
{
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        if (grid.model()->index(row, 0).data().toString() == key) {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 0)).center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no row " << key.toStdString();
}

// Sara (1, the user, security level 4, manager of branch 1), Omar (2) and
// Nabil (5, no approval authority) in branch 1, whose weekend is Friday
// and Saturday; grade 1 has a vacation (VL) and a sick leave (SK); Omar
// and Nabil have a vacation balance of 21 days. The payroll window in
// Arabic shows the leave requests. The fiscal years are 2025 and 2026.
class LeaveRequestFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCalendarYear(2025);
        book.addCalendarYear(2026);
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        DbConnection& db = book.conn();
        for (const char* sql :
             {"INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')",
              "INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, SHORT_KEY, DESCRIPTION) VALUES (1, 1, 'VL', 'Vacation')",
              "INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, SHORT_KEY, DESCRIPTION) VALUES (2, 1, 'SK', 'Sick')",
              "INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE) VALUES (9, 'Basic', 2)",
              "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS, TERMINATED,"
              " SECURITY_PROFILE, HIRE_DATE) VALUES (5, 'Nabil', 'Aziz', 'NABIL', 1, 1, 1, 0, 1, '2025-01-01')",
              "UPDATE EMPLOYEES SET GRADE_ID = 1",
              "UPDATE BRANCHES SET FIRST_DAY_OF_THE_WEEK = 7, WEEKLY_WORK_DAYS_COUNT = 5, BRANCH_MANAGER = 1 WHERE BRANCH_ID = 1",
              "INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED) VALUES (1, 2, 21, 0)",
              "INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED) VALUES (1, 5, 21, 0)"})
            db.execute(QString::fromLatin1(sql));
        book.mis().cdsEmployees->refresh();
        book.mis().UpdateEmployeeLookUp();
        report->UpdateEmpLeaveLu();
        book.createLedger();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        FrameRegistry::Register<TfrEmpLeaveRequest>();
        book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    }

    void TearDown() override
    {
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameRegistry::Unregister(QStringLiteral("TfrEmpLeaveRequest"));
        book.fixture.home().home.endTranslation();
        extra.reset();
        dmExtra = nullptr;
        dmReport = nullptr;
    }

    TfrEmpLeaveRequest* openFrame()
    {
        window = std::make_unique<TfmMainPayroll>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QToolBar* bar = window->findChild<QToolBar*>();
        QTest::mouseClick(bar->widgetForAction(window->ActionOf(TfmMainPayroll::LeaveRequests)), Qt::LeftButton);
        QApplication::processEvents();
        auto* frame = qobject_cast<TfrEmpLeaveRequest*>(window->CurFrame());
        EXPECT_NE(frame, nullptr) << window->CurFrameClass().toStdString();
        return frame;
    }

    QString stored(const QString& sql) { return readValue(book.conn(), sql).toString(); }
    // A request not approved, of the employee's branch 1.
    void addRequest(int entry, int employee, int leave, int days, const char* begin, const char* end)
    {
        book.conn().execute(QStringLiteral("INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS, BEGIN_DATE,"
                                           " END_DATE, APPROVED, BRANCH_ID) VALUES (:E, :EMP, :L, :D, :B, :END, 0, 1)"),
                            {{QStringLiteral("E"), entry},
                             {QStringLiteral("EMP"), employee},
                             {QStringLiteral("L"), leave},
                             {QStringLiteral("D"), days},
                             {QStringLiteral("B"), QDate::fromString(QString::fromLatin1(begin), Qt::ISODate)},
                             {QStringLiteral("END"), QDate::fromString(QString::fromLatin1(end), Qt::ISODate)}});
    }

    std::unique_ptr<TdmReport> report;
    LedgerBook book;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmMainPayroll> window;
};
}

// Sara (the user, manager of branch 1) enters a vacation for Omar from
// Thursday 5 to Sunday 8 March 2026, Friday and Saturday the weekend, on
// the Arabic screen: only the leave types of Omar's balances are offered,
// the frame counts 4 days (none while the last day is cleared); Nabil (no approval authority, manages no
// branch) is refused as approver and Sara is taken; she is the named
// approver, yet may not approve what she entered.
TEST_F(LeaveRequestFrame, ANewRequestCountsItsDaysInArabic)
{
    auto first = std::make_unique<ScopedDialogScript>();
    TfrEmpLeaveRequest* frame = openFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(frame->btnShowCalendar->text(), QStringLiteral("عرض تقويم العطلات"));

    pickRow(*frame->grdEmp, QStringLiteral("2"));
    click(frame->btnNew);
    EXPECT_EQ(frame->dbluLeaves->count(), 1);
    pick(frame->dbluLeaves, "LEAVE_ID", 1);
    typeDate(frame->dtpFirstDay, QDate(2026, 3, 5));
    pickFromCalendar(frame->dtpLastDay, QDate(2026, 3, 8));
    EXPECT_EQ(frame->dtpLastDay->date(), QDate(2026, 3, 8));
    EXPECT_EQ(frame->edActualDays->text().toDouble(), 4.0);
    // The last day cleared leaves no days counted; picked again, four.
    click(frame->findChild<QPushButton*>(QStringLiteral("BitBtn1")));
    EXPECT_TRUE(F(frame->DataSet(), "END_DATE").isNull());
    EXPECT_TRUE(frame->edActualDays->text().isEmpty()) << frame->edActualDays->text().toStdString();
    pickFromCalendar(frame->dtpLastDay, QDate(2026, 3, 8));
    EXPECT_EQ(frame->edActualDays->text().toDouble(), 4.0);
    {
        ScopedDialogScript refused({DialogStep(DialogKind::Message, QStringLiteral("يلزم مدير الفرع أو موظف له صلاحية اعتماد الرواتب"))});
        pick(frame->dbluApproval, "EMPLOYEE_ID", 5);
        refused->verifyFinished();
    }
    EXPECT_TRUE(F(frame->DataSet(), "APPROVED_BY").isNull());
    {
        // Sara has no mail address: she is told, and stays the approver.
        ScopedDialogScript noMail({DialogStep(DialogKind::Message, {})});
        pick(frame->dbluApproval, "EMPLOYEE_ID", 1);
        noMail->verifyFinished();
    }
    click(frame->btnUpdate);
    (*first)->verifyFinished();
    first.reset();
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT EMPLOYEE_ID || ' ' || BEGIN_DATE || ' ' || COALESCE(END_DATE, '-') || ' ' || COALESCE(ACTUAL_DAYS, -1)"
                                           " || ' ' || APPROVED_BY || ' ' || APPROVED FROM PA_LEAVE_REQUESTS"))
                  .toString(),
              QStringLiteral("2 2026-03-05 2026-03-08 4.00 1 0"));

    // Sara is the named approver, but she entered the request: the box
    // stays closed to her.
    EXPECT_FALSE(frame->cbApproved->isEnabled());
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT APPROVED FROM PA_LEAVE_REQUESTS")).toInt(), 0);
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT CAST(YEARLY_USED AS INTEGER) FROM PA_EMP_LEAVES")).toInt(), 0);
}

// Omar entered a vacation of Nabil from Sunday 1 to Tuesday 3 March 2026
// naming Sara. Sara ticks "Approved" and "Issue new service document" and
// saves: the balance is charged 3 days and a service document closes
// Nabil's service from his hire date to 28 February. She then corrects the
// dates to 1 and 2 March: 2 days, the balance back by one; an end before
// the begin is refused. A first-half one-day request she enters for Nabil
// is saved as half a day of its first day, not approved by its entry.
TEST_F(LeaveRequestFrame, TheNamedApproverApprovesAndCorrectsTheDates)
{
    book.conn().execute(QStringLiteral("INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS, BEGIN_DATE,"
                                       " END_DATE, APPROVED_BY, ENTERED_BY, APPROVED, BRANCH_ID, FISCAL_YEAR, LEAVE_CODE)"
                                       " VALUES (70, 5, 1, 3, '2026-03-01', '2026-03-03', 1, 2, 0, 1, 46022, 0)"));
    ScopedDialogScript quiet;
    TfrEmpLeaveRequest* frame = openFrame();
    ASSERT_NE(frame, nullptr);
    pickRow(*frame->grdEmp, QStringLiteral("5"));
    pickRow(*frame->DBGrid1, QStringLiteral("70"));
    click(frame->btnEdit);
    ASSERT_TRUE(frame->cbApproved->isEnabled());
    frame->cbApproved->setFocus();
    QTest::keyClick(frame->cbApproved, Qt::Key_Space);
    frame->cbNewService->setFocus();
    QTest::keyClick(frame->cbNewService, Qt::Key_Space);
    {
        ScopedDialogScript script({DialogStep(DialogKind::YesNo, {}, DialogAnswer::Yes),
                                   DialogStep(DialogKind::Message, QStringLiteral("تم إنشاء مستند إجراء الموظف، ويجب اعتماده"))});
        click(frame->btnUpdate);
        script->verifyFinished();
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT APPROVED || '/' || ENTERED_BY FROM PA_LEAVE_REQUESTS WHERE ENTRY_ID = 70")),
              QStringLiteral("1/1"));
    EXPECT_EQ(stored(QStringLiteral("SELECT '' || YEARLY_USED FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = 5")), QStringLiteral("3.0000"));
    EXPECT_EQ(stored(QStringLiteral("SELECT P.BEGIN_DATE || '/' || P.END_DATE FROM PA_SERVICE_PERIODS P JOIN PA_LEAVE_REQUESTS R"
                                    " ON R.RELEATED_REC_REF = P.PERIOD_ID WHERE R.ENTRY_ID = 70")),
              QStringLiteral("2025-01-01/2026-02-28"));
    EXPECT_FALSE(frame->cbApproved->isEnabled());

    ASSERT_TRUE(frame->btnCorrectLeaveDates->isVisible());
    click(frame->btnCorrectLeaveDates);
    ASSERT_TRUE(frame->pnlDates->isVisible());
    // The dates read left to right on the Arabic screen too.
    EXPECT_EQ(frame->dtpFirst->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(frame->dtpLast->layoutDirection(), Qt::LeftToRight);
    typeDate(frame->dtpLast, QDate(2026, 2, 27));
    {
        ScopedDialogScript refused({DialogStep(DialogKind::Error, {})});
        click(frame->btnChangeDates);
        refused->verifyFinished();
    }
    typeDate(frame->dtpLast, QDate(2026, 3, 2));
    click(frame->btnChangeDates);
    EXPECT_FALSE(frame->pnlDates->isVisible());
    EXPECT_EQ(stored(QStringLiteral("SELECT END_DATE || '/' || ACTUAL_DAYS FROM PA_LEAVE_REQUESTS WHERE ENTRY_ID = 70")),
              QStringLiteral("2026-03-02/2.00"));
    EXPECT_EQ(stored(QStringLiteral("SELECT '' || YEARLY_USED FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = 5")), QStringLiteral("2.0000"));

    click(frame->btnNew);
    pick(frame->dbluLeaves, "LEAVE_ID", 1);
    typeDate(frame->dtpFirstDay, QDate(2026, 3, 10));
    frame->rgOneDay->findChildren<QRadioButton*>().at(1)->click();
    click(frame->btnUpdate);
    EXPECT_EQ(stored(QStringLiteral("SELECT BEGIN_DATE || '/' || END_DATE || '/' || ACTUAL_DAYS || '/' || LEAVE_CODE || '/' || APPROVED"
                                    " FROM PA_LEAVE_REQUESTS WHERE ENTRY_ID <> 70")),
              QStringLiteral("2026-03-10/2026-03-10/0.50/2/0"));
}

// A vacation ending on Thursday, the day before the weekend, is cut to
// Wednesday with the message; a sick leave is not. The balance below
// follows the leave type picked.
TEST_F(LeaveRequestFrame, AVacationDoesNotEndBeforeTheWeekend)
{
    book.conn().execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED) VALUES (2, 5, 10, 0)"));
    ScopedDialogScript quiet;
    TfrEmpLeaveRequest* frame = openFrame();
    ASSERT_NE(frame, nullptr);
    pickRow(*frame->grdEmp, QStringLiteral("5"));
    const struct {
        int leave;
        bool cut;
        double earned;
    } cases[] = {{1, true, 21}, {2, false, 10}};
    for (const auto& c : cases) {
        click(frame->btnNew);
        EXPECT_EQ(frame->dbluLeaves->count(), 2);
        pick(frame->dbluLeaves, "LEAVE_ID", c.leave);
        // The balance shown is the one of the leave type picked.
        EXPECT_EQ(frame->findChild<DBEdit*>(QStringLiteral("edEarned"))->text().toDouble(), c.earned) << c.leave;
        typeDate(frame->dtpFirstDay, QDate(2026, 3, 2));
        {
            ScopedDialogScript script(c.cut ? QList{DialogStep(DialogKind::Message, QStringLiteral("اليوم التالي عطلة نهاية أسبوع وهذا غير مسموح"))}
                                            : QList<DialogStep>{});
            pickFromCalendar(frame->dtpLastDay, QDate(2026, 3, 5));
            script->verifyFinished();
        }
        EXPECT_EQ(F(frame->DataSet(), "END_DATE").asDate(), QDate(2026, 3, c.cut ? 4 : 5)) << c.leave;
        EXPECT_EQ(frame->edActualDays->text().toDouble(), c.cut ? 3.0 : 4.0) << c.leave;
        click(frame->btnCancel);
    }
}

// Nabil has a vacation balance and no sick-leave balance: his sick-leave
// request shows the balance panel empty, not the vacation's figures of the
// request shown before it; back on the vacation, its figures again.
TEST_F(LeaveRequestFrame, ALeaveTypeWithoutABalanceShowsTheBalanceEmpty)
{
    addRequest(70, 5, 1, 3, "2026-03-01", "2026-03-03");
    addRequest(71, 5, 2, 2, "2026-04-05", "2026-04-06");
    ScopedDialogScript quiet;
    TfrEmpLeaveRequest* frame = openFrame();
    ASSERT_NE(frame, nullptr);
    pickRow(*frame->grdEmp, QStringLiteral("5"));
    const auto shown = [frame] {
        QStringList texts;
        for (const char* name : {"edForwarded", "edEarned", "edUsed", "edBalance"})
            texts << frame->findChild<DBEdit*>(QString::fromLatin1(name))->text();
        return texts.join(u'|');
    };
    const struct {
        const char* request;
        bool hasBalance;
    } cases[] = {{"70", true}, {"71", false}, {"70", true}};
    for (const auto& c : cases) {
        pickRow(*frame->DBGrid1, QString::fromLatin1(c.request));
        ASSERT_EQ(F(frame->DataSet(), "ENTRY_ID").asString(), QString::fromLatin1(c.request));
        if (c.hasBalance)
            EXPECT_EQ(frame->findChild<DBEdit*>(QStringLiteral("edEarned"))->text().toDouble(), 21.0) << c.request;
        else
            EXPECT_EQ(shown(), QStringLiteral("|||")) << c.request;
    }
}

// "All Employees" lists every employee's requests that begin in the chosen
// fiscal year, the employee list set aside: Omar's of March 2026 in 2026,
// Nabil's of June 2025 when 2025 is picked, which Edit opens under him;
// "One employee" lists Nabil's own again.
TEST_F(LeaveRequestFrame, AllEmployeesRequestsOfAFiscalYear)
{
    addRequest(80, 2, 1, 2, "2026-03-05", "2026-03-06");
    addRequest(81, 5, 1, 1, "2025-06-01", "2025-06-01");
    ScopedDialogScript quiet;
    TfrEmpLeaveRequest* frame = openFrame();
    ASSERT_NE(frame, nullptr);
    const auto listed = [&] {
        QStringList keys;
        for (int row = 0; row < frame->DBGrid1->model()->rowCount(); ++row)
            keys << frame->DBGrid1->model()->index(row, 0).data().toString();
        return keys.join(u' ');
    };
    QTest::mouseClick(frame->rbAllEmployees, Qt::LeftButton, {}, QPoint(frame->rbAllEmployees->isRightToLeft() ? frame->rbAllEmployees->width() - 6 : 6, frame->rbAllEmployees->height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(frame->rbAllEmployees->isChecked());
    EXPECT_FALSE(frame->grdEmp->isEnabled());
    ASSERT_TRUE(frame->dbluFiscalYear->isEnabled());
    pick(frame->dbluFiscalYear, "YearNo", 2026);
    EXPECT_EQ(listed(), QStringLiteral("80"));
    pick(frame->dbluFiscalYear, "YearNo", 2025);
    EXPECT_EQ(listed(), QStringLiteral("81"));
    // Edit opens Nabil's request under Nabil.
    click(frame->btnEdit);
    EXPECT_EQ(F(frame->DataSet(), "ENTRY_ID").asLargeInt(), 81);
    EXPECT_EQ(F(*frame->dsEmp->dataSet(), "EMPLOYEE_ID").asInteger(), 5);
    QTabBar* pages = frame->PageControl1->tabBar();
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(0).center());
    QApplication::processEvents();

    QTest::mouseClick(frame->rbOneEmployee, Qt::LeftButton, {}, QPoint(frame->rbOneEmployee->isRightToLeft() ? frame->rbOneEmployee->width() - 6 : 6, frame->rbOneEmployee->height() / 2));
    QApplication::processEvents();
    EXPECT_TRUE(frame->grdEmp->isEnabled());
    pickRow(*frame->grdEmp, QStringLiteral("5"));
    EXPECT_EQ(listed(), QStringLiteral("81"));
}

// In the modal host window the frame serves the logged-in employee alone:
// Sara's own request listed, the employee list and the branch choice
// hidden, the approval shown in words.
TEST_F(LeaveRequestFrame, TheHostShowsTheUsersOwnRequests)
{
    for (const char* sql : {"INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS, BEGIN_DATE, END_DATE, APPROVED,"
                            " BRANCH_ID) VALUES (90, 1, 1, 2, '2026-03-05', '2026-03-06', 1, 1)",
                            "INSERT INTO PA_LEAVE_REQUESTS (ENTRY_ID, EMPLOYEE_ID, LEAVE_ID, ACTUAL_DAYS, BEGIN_DATE, END_DATE, APPROVED,"
                            " BRANCH_ID) VALUES (91, 2, 1, 1, '2026-03-09', '2026-03-09', 0, 1)"})
        book.conn().execute(QString::fromLatin1(sql));
    ScopedDialogScript none;
    fmHost = new TfmHost;
    const auto freed = qScopeGuard([] {
        delete fmHost;
        fmHost = nullptr;
    });
    QStringList rows;
    bool employeesShown = true, branchShown = true;
    QTimer::singleShot(0, [&] {
        if (auto* frame = qobject_cast<TfrEmpLeaveRequest*>(fmHost->Frame())) {
            for (int row = 0; row < frame->DBGrid1->model()->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < frame->DBGrid1->model()->columnCount(); ++column)
                    cells << frame->DBGrid1->model()->index(row, column).data().toString();
                rows << cells.join(u'|');
            }
            employeesShown = frame->grdEmp->isVisible();
            branchShown = frame->dbluBranches->isVisible() || frame->findChild<QLabel*>(QStringLiteral("lblBranch"))->isVisible();
            QTest::keyClick(fmHost, Qt::Key_Escape);
        }
    });
    fmHost->Enter(QStringLiteral("TfrEmpLeaveRequest"), -1, {});
    ASSERT_EQ(rows.size(), 1) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("90|"))) << rows[0].toStdString();
    ASSERT_TRUE(report->cdsYesNo->locate(QStringLiteral("CODE"), 1));
    EXPECT_TRUE(rows[0].endsWith(u'|' + report->cdsYesNo->fieldByName(QStringLiteral("DESCRIPTION")).asString())) << rows[0].toStdString();
    EXPECT_FALSE(employeesShown);
    EXPECT_FALSE(branchShown);
}

// Naming an approver with the payroll approval bit mails him through the
// test mail server from the company's mailbox (the branch's mail mode 0):
// the plain-text body names the request and the employee, whose name
// holding "<b>" arrives as typed.
TEST_F(LeaveRequestFrame, TheNamedApproverIsMailedInPlainText)
{
    const QString server = qEnvironmentVariable("ORBLEK_TEST_SMTP_STARTTLS");
    if (server.isEmpty())
        GTEST_SKIP() << "the test network peers are not running";
    const TMailServer saved = CurMailServer;
    const auto restored = qScopeGuard([&] { CurMailServer = saved; });
    NetTransfer::setTrustedCaFile(qEnvironmentVariable("ORBLEK_TEST_PEER_CA"));
    CurMailServer.OutgoingServer = server.section(u':', 0, 0);
    CurMailServer.SMTPPort = server.section(u':', 1).toInt();
    DbConnection& db = book.conn();
    db.execute(QStringLiteral("UPDATE COMPANY SET EMAIL_USER = :USER"), {{QStringLiteral("USER"), qEnvironmentVariable("ORBLEK_TEST_SMTP_USER")}});
    db.execute(QStringLiteral("UPDATE BRANCHES SET EMAIL_PORT = 0"));
    db.execute(QStringLiteral("UPDATE EMPLOYEES SET NAME = 'Omar <b>' WHERE EMPLOYEE_ID = 2"));
    db.execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_PROFILE = 256, EMAIL = 'nabil@example.com' WHERE EMPLOYEE_ID = 5"));
    book.mis().SetMailSenderPasWrd(u'C', 0, qEnvironmentVariable("ORBLEK_TEST_SMTP_PASSWORD"));
    for (ClientDataSet* refreshed : {book.mis().cdsCompany, book.mis().cdsBranches, book.mis().cdsEmployees})
        refreshed->refresh();
    ScopedDialogScript quiet;
    TfrEmpLeaveRequest* frame = openFrame();
    ASSERT_NE(frame, nullptr);
    pickRow(*frame->grdEmp, QStringLiteral("2"));
    click(frame->btnNew);
    const qint64 request = F(frame->DataSet(), "ENTRY_ID").asLargeInt();
    pick(frame->dbluLeaves, "LEAVE_ID", 1);
    pick(frame->dbluApproval, "EMPLOYEE_ID", 5);
    EXPECT_EQ(F(frame->DataSet(), "APPROVED_BY").asInteger(), 5);

    const QJsonObject mail = TestMailPeer::Received(QStringLiteral("PAYROLL: Leave request approval"));
    ASSERT_FALSE(mail.isEmpty());
    EXPECT_EQ(mail[QStringLiteral("rcpt_tos")].toArray().first().toString(), QStringLiteral("nabil@example.com"));
    EXPECT_EQ(mail[QStringLiteral("mail_from")].toString(), qEnvironmentVariable("ORBLEK_TEST_SMTP_USER"));
    const QJsonObject part = mail[QStringLiteral("parts")].toArray().first().toObject();
    EXPECT_EQ(part[QStringLiteral("content_type")].toString(), QStringLiteral("text/plain"));
    const QString body = QString::fromUtf8(QByteArray::fromBase64(part[QStringLiteral("data")].toString().toLatin1()));
    EXPECT_TRUE(body.contains(QString::number(request))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Omar <b>"))) << body.toStdString();
}
