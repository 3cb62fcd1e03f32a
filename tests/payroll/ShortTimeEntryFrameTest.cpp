// The all-employee time grid in the payroll window, offscreen, on fresh
// company books: the worked example typed into the grid, letters refused
// in the cell, the total-hours box cancelled, a closed period shown only,
// and the grid right to left in Arabic. Questions are answered through the
// dialog seam.

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "payroll/ui/MainPayrollForm.h"
#include "payroll/ui/ShortTimeEntryFrame.h"
#include "payroll/ui/TimeSheetDetailForm.h"
#include "payroll/ui/TimeSheetInputForm.h"
#include "payroll/TimeSheetEdits.h"
#include "platform/ui/DbControls.h"
#include "platform/core/DateText.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Branch 1: 40 hours in five days (8 a day), 08:00 to 16:00, a partly
// present day counting half; the open monthly period 7 of April 2024 from
// the 1st; Sara (1, logged in, level 4) and Omar (2) paid monthly.
class ShortTimeEntryFrame : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        execute("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1,"
                " REPORT_TO_WORK_AT = '08:00', REPORT_OFF_WORK_AT = '16:00', USE_MINIMUM_PRESENT_TIME = 1 WHERE BRANCH_ID = 1");
        // The masters whose absence the payroll window warns of.
        execute("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')");
        execute("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, GRADE_ID, SHORT_KEY, DESCRIPTION) VALUES (1, 1, 'VL', 'Vacation')");
        execute("INSERT INTO PA_SALARY_HEADS (HEAD_ID, DESCRIPTION, PAY_HD_TYPE) VALUES (9, 'Basic', 2)");
        execute("UPDATE EMPLOYEES SET GRADE_ID = 1, PAY_PERIOD = 1");
        addPeriod(7, QDate(2024, 4, 1), QDate(2024, 4, 30), 0);
        book.mis().cdsEmployees->refresh();
        book.mis().UpdateEmployeeLookUp();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        FrameRegistry::Register<TfrShortTimeEntry>();
    }
    void TearDown() override
    {
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameRegistry::Unregister(QStringLiteral("TfrShortTimeEntry"));
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
        if (arabic)
            book.fixture.home().home.endTranslation();
    }

    void execute(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromUtf8(sql), params); }
    void addPeriod(qint64 id, const QDate& first, const QDate& last, int state)
    {
        execute("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD, FISCAL_YEAR,"
                " AMOUNT, POSTED, PERIOD_CYCLE) VALUES (:ID, 1, 1, :START, :LAST, :END, :YEAR, 0, :STATE, 1)",
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("START"), first},
                 {QStringLiteral("LAST"), toDayNumber(last)},
                 {QStringLiteral("END"), last},
                 {QStringLiteral("YEAR"), toDayNumber(QDate(first.year(), 1, 1))},
                 {QStringLiteral("STATE"), state}});
    }
    int count(const QString& where)
    {
        return readValue(book.conn(), QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE ") + where).toInt();
    }

    // The payroll window with "All employee timesheet" (action 4) shown.
    TfrShortTimeEntry& open()
    {
        if (GetParam()) {
            book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
            arabic = true;
        }
        window = std::make_unique<TfmMainPayroll>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QToolBar* bar = window->findChild<QToolBar*>();
        QTest::mouseClick(bar->widgetForAction(window->ActionOf(TfmMainPayroll::AllEmployeesTimeSheet)), Qt::LeftButton);
        QApplication::processEvents();
        auto* frame = qobject_cast<TfrShortTimeEntry*>(window->CurFrame());
        EXPECT_NE(frame, nullptr) << window->CurFrameClass().toStdString();
        return *frame;
    }
    static void click(QPushButton* button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A click on the grid's cell: the row of the employee, the column of
    // the day position's half.
    static void clickCell(TfrShortTimeEntry& frame, int employee, int position, bool second)
    {
        QAbstractItemModel& model = *frame.DBGrid1->model();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, 0).data().toInt() == employee) {
                const QModelIndex cell = model.index(row, 2 + 2 * (position - 1) + (second ? 1 : 0));
                frame.DBGrid1->scrollTo(cell);
                QTest::mouseClick(frame.DBGrid1->viewport(), Qt::LeftButton, {}, frame.DBGrid1->visualRect(cell).center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no row " << employee;
    }
    // A letter typed into the current cell, then Tab to leave it.
    static void typeLetter(TfrShortTimeEntry& frame, const char* letter)
    {
        QTest::keyClicks(frame.DBGrid1, QString::fromLatin1(letter));
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static QString cellText(TfrShortTimeEntry& frame, int row, int position, bool second)
    {
        return frame.DBGrid1->model()->index(row, 2 + 2 * (position - 1) + (second ? 1 : 0)).data().toString();
    }
    static void setTimeType(TfrShortTimeEntry& frame, int employee, const char* letter)
    {
        clickCell(frame, employee, 1, false);
        frame.comHourType->setCurrentText(QString::fromLatin1(letter));
        ScopedDialogScript yes({{DialogKind::YesNo, QStringLiteral("\"%1\"").arg(QLatin1String(letter)), DialogAnswer::Yes}});
        click(frame.Button2);
        yes->verifyFinished();
    }

    std::unique_ptr<TdmReport> report;
    LedgerBook book;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmMainPayroll> window;
    bool arabic = false;
};

// The worked example: E1 all present but a half day of sickness typed on
// the 5th, E2 all unpaid; Update writes their hours and leaves nothing to
// save.
TEST_P(ShortTimeEntryFrame, AGridSaveWritesWhatTheCellsAndRowsSay)
{
    TfrShortTimeEntry& frame = open();
    EXPECT_EQ(frame.layoutDirection(), GetParam() ? Qt::RightToLeft : Qt::LeftToRight);
    EXPECT_EQ(writesArabic(frame.btnRefresh->text()), GetParam()) << frame.btnRefresh->text().toStdString();
    click(frame.btnRefresh);
    ASSERT_EQ(frame.DBGrid1->model()->rowCount(), 2);
    EXPECT_TRUE(frame.btnUpdate->isEnabled());  // the missing days were filled
    EXPECT_FALSE(frame.DBGrid1->isColumnHidden(2 + 2 * 29));
    EXPECT_TRUE(frame.DBGrid1->isColumnHidden(2 + 2 * 30));
    setTimeType(frame, 1, "P");
    clickCell(frame, 1, 5, true);
    typeLetter(frame, "s");
    EXPECT_EQ(cellText(frame, 0, 5, true), QStringLiteral("S"));
    setTimeType(frame, 2, "U");
    {
        ScopedDialogScript none;
        click(frame.btnUpdate);
        none->verifyFinished();
    }
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 1 AND PERIOD1_TYPE = 1 AND PERIOD2_TYPE = 1 AND TOTAL_HOURS = 8")), 29);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 1 AND WORKED_DATE = %1 AND PERIOD1_TYPE = 1 AND PERIOD2_TYPE = 6 AND TOTAL_HOURS = 4")
                        .arg(toDayNumber(QDate(2024, 4, 5)))),
              1);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 2 AND PERIOD1_TYPE = 4 AND PERIOD2_TYPE = 4 AND TOTAL_HOURS = 0")), 30);
    EXPECT_FALSE(frame.btnUpdate->isEnabled());
    EXPECT_FALSE(frame.btnCancel->isEnabled());
}

// "Enter month hours" over Sara's month, all present and saved: 4 typed in
// the unpaid-leave row of the 3rd and 2 in the overtime row of the 4th,
// "&Update". Her row shows "P"/"U" and "P"/"D" on those days and the other
// days as they were; the grid's Update stores them with their hours: 4
// present on the 3rd, 2 of overtime on the 4th.
TEST_P(ShortTimeEntryFrame, TheMonthHoursEnteredForAnEmployeeReachHisTimeSheet)
{
    TfrShortTimeEntry& frame = open();
    click(frame.btnRefresh);
    setTimeType(frame, 1, "P");
    {
        ScopedDialogScript none;
        click(frame.btnUpdate);
    }
    const auto rowLetters = [&frame] {
        QStringList letters;
        for (int position = 1; position <= 30; ++position)
            letters << cellText(frame, 0, position, false) + cellText(frame, 0, position, true);
        return letters;
    };
    clickCell(frame, 1, 2, false);
    QStringList expected = rowLetters();
    expected[2] = QStringLiteral("PU");
    expected[3] = QStringLiteral("PD");
    bool shown = false;
    whenModal<TfmTimeSheetInput>([&](TfmTimeSheetInput& input) {
        shown = true;
        QTest::mouseClick(input.btnRefresh, Qt::LeftButton);
        QTableWidget* grid = input.grid;
        const auto typeIn = [grid](int row, int column, const char* hours) {
            grid->setCurrentCell(row, column);
            grid->editItem(grid->item(row, column));
            QApplication::processEvents();
            QWidget* editor = QApplication::focusWidget();
            ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QString::fromLatin1(hours));
            QTest::keyClick(editor, Qt::Key_Tab);
            QApplication::processEvents();
        };
        typeIn(input.Matrix()->rowOf(4), 2, "4");
        typeIn(input.Matrix()->rowOf(9), 3, "2");
        EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("4.0"));
        // The days' titles in the interface language.
        EXPECT_EQ(writesArabic(grid->horizontalHeaderItem(0)->text()), GetParam()) << grid->horizontalHeaderItem(0)->text().toStdString();
        QTest::mouseClick(input.btnUpdate, Qt::LeftButton);
    });
    click(frame.btnMonthInput);
    ASSERT_TRUE(shown);
    EXPECT_EQ(rowLetters(), expected);
    {
        ScopedDialogScript none;
        click(frame.btnUpdate);
        none->verifyFinished();
    }
    const auto day = [&](int date, int first, int second, int hours) {
        return count(QStringLiteral("EMPLOYEE_ID = 1 AND WORKED_DATE = %1 AND PERIOD1_TYPE = %2 AND PERIOD2_TYPE = %3 AND TOTAL_HOURS = %4")
                         .arg(toDayNumber(QDate(2024, 4, date)))
                         .arg(first)
                         .arg(second)
                         .arg(hours));
    };
    EXPECT_EQ(day(3, 1, 4, 4), 1);
    EXPECT_EQ(day(4, 1, 9, 2), 1);
    EXPECT_EQ(day(5, 1, 1, 8), 1);
}

// "Q" typed into a cell is refused there: the cell keeps its letter and
// the status bar says why; nothing waits to be saved for it.
TEST_P(ShortTimeEntryFrame, ALetterOutsideTheTableIsRefusedInTheCell)
{
    TfrShortTimeEntry& frame = open();
    click(frame.btnRefresh);
    clickCell(frame, 1, 3, false);
    typeLetter(frame, "q");
    EXPECT_EQ(cellText(frame, 0, 3, false), QStringLiteral("P"));
    EXPECT_EQ(frame.Grid().Rows[0].Days[2].First, QStringLiteral("P"));
    EXPECT_TRUE(frame.StatusBar1->currentMessage().contains(tr("Only the day type letters can be entered")))
        << frame.StatusBar1->currentMessage().toStdString();
}

// Cancel on the total-hours box changes no day of the row.
TEST_P(ShortTimeEntryFrame, CancelOnTheTotalHoursBoxChangesNothing)
{
    TfrShortTimeEntry& frame = open();
    click(frame.btnRefresh);
    clickCell(frame, 2, 1, false);
    const TimeGrid before = frame.Grid();
    ScopedDialogScript cancel({{DialogKind::Input, tr("Enter the default hour count: "), DialogAnswer::Cancel}});
    frame.smTotalHours->trigger();
    QApplication::processEvents();
    cancel->verifyFinished();
    for (size_t row = 0; row < before.Rows.size(); ++row)
        for (size_t day = 0; day < before.Rows[row].Days.size(); ++day)
            EXPECT_EQ(frame.Grid().Rows[row].Days[day].Hours, before.Rows[row].Days[day].Hours) << row << " " << day;
}

// A posted period: missing days "-", no cell takes a letter, Update stays
// disabled.
TEST_P(ShortTimeEntryFrame, AClosedPeriodIsShownOnly)
{
    execute("UPDATE PA_PAY_PERIODS SET POSTED = 3 WHERE PERIOD_ID = 7");
    TfrShortTimeEntry& frame = open();
    frame.cbShowAll->setChecked(true);
    QApplication::processEvents();
    click(frame.btnRefresh);
    ASSERT_EQ(frame.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(cellText(frame, 0, 1, false), QStringLiteral("-"));
    clickCell(frame, 1, 2, false);
    QTest::keyClicks(frame.DBGrid1, QStringLiteral("p"));
    QApplication::processEvents();
    EXPECT_EQ(cellText(frame, 0, 2, false), QStringLiteral("-"));
    EXPECT_FALSE(frame.btnUpdate->isEnabled());
    EXPECT_FALSE(frame.Button2->isEnabled());
}

// The frame fits the portal beside its action list on a screen 1,400
// pixels wide, and every title of the loaded grid shows whole in its column
// (a day two narrow columns: the weekday over the first, the date over the
// second).
TEST_P(ShortTimeEntryFrame, TheGridFitsItsWindowAndEveryTitleItsColumn)
{
    TfrShortTimeEntry& frame = open();
    click(frame.btnRefresh);
    EXPECT_LE(frame.minimumSizeHint().width(), 1200);
    const QHeaderView& header = *frame.DBGrid1->horizontalHeader();
    const QFontMetrics metrics(header.font());
    for (int column = 0; column < frame.DBGrid1->model()->columnCount(); ++column) {
        if (frame.DBGrid1->isColumnHidden(column))
            continue;
        const QString title = frame.DBGrid1->model()->headerData(column, Qt::Horizontal).toString();
        for (const QString& line : title.split(QLatin1Char('\n')))
            EXPECT_LE(metrics.horizontalAdvance(line) + 8, header.sectionSize(column)) << column << " " << line.toStdString();
        if (column >= 2) {
            EXPECT_LE(header.sectionSize(column), 40) << column;
        }
    }
}

// In the modal host (the main window's time recording) an employee of
// level 1 sees his own row alone; his day typed and saved, Update closes
// the host by itself.
TEST_P(ShortTimeEntryFrame, InTheModalHostAnEmployeeKeepsHisOwnRow)
{
    execute("UPDATE EMPLOYEES SET SECURITY_LEVEL = 1 WHERE EMPLOYEE_ID = 1");
    book.mis().cdsEmployees->refresh();
    book.logIn(1);
    if (GetParam()) {
        book.fixture.home().home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        arabic = true;
    }
    fmHost = new TfmHost;
    const auto freed = qScopeGuard([] {
        delete fmHost;
        fmHost = nullptr;
    });
    bool limited = false, leftOpen = false;
    QList<int> shown;
    QTimer::singleShot(0, [&] {
        auto* frame = qobject_cast<TfrShortTimeEntry*>(fmHost->Frame());
        if (!frame)
            return;
        ScopedDialogScript none;
        limited = frame->LimitedAccessToUserData;
        click(frame->btnRefresh);
        for (int row = 0; row < frame->DBGrid1->model()->rowCount(); ++row)
            shown << frame->DBGrid1->model()->index(row, 0).data().toInt();
        clickCell(*frame, 1, 2, true);
        typeLetter(*frame, "s");
        click(frame->btnUpdate);
        // A host left open fails the test instead of waiting for ever.
        QTimer::singleShot(5000, fmHost, [&leftOpen] {
            leftOpen = true;
            QTest::keyClick(fmHost, Qt::Key_Escape);
        });
    });
    fmHost->Enter(QStringLiteral("TfrShortTimeEntry"), -1, {});
    EXPECT_TRUE(limited);
    EXPECT_EQ(shown, QList<int>{1});
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 1 AND WORKED_DATE = %1 AND PERIOD1_TYPE = 1 AND PERIOD2_TYPE = 6 AND TOTAL_HOURS = 4")
                        .arg(toDayNumber(QDate(2024, 4, 2)))),
              1);
    EXPECT_EQ(count(QStringLiteral("EMPLOYEE_ID = 2")), 0);
}

// "Edit selected employee day details" on the second employee's 3rd: the
// day dialog names him and that day; six hours typed and updated are his
// alone, and the grid, loaded again, has nothing waiting. Cancel on the
// first employee's 4th leaves his day as it was.
TEST_P(ShortTimeEntryFrame, TheDayDetailChangesTheClickedEmployeesDay)
{
    TfrShortTimeEntry& frame = open();
    click(frame.btnRefresh);
    {
        ScopedDialogScript none;
        click(frame.btnUpdate);  // the filled days stored
    }
    const auto hours = [&](int employee, int day) {
        return readValue(book.conn(), QStringLiteral("SELECT TOTAL_HOURS FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = %1 AND WORKED_DATE = %2")
                                          .arg(employee)
                                          .arg(toDayNumber(QDate(2024, 4, day))))
            .toDouble();
    };
    const int stored = count(QStringLiteral("1 = 1"));
    struct Case {
        int employee;
        int day;
        bool update;
        double hours;
    } const cases[] = {{2, 3, true, 6}, {1, 4, false, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.employee);
        clickCell(frame, c.employee, c.day, false);
        const QString name = frame.DBGrid1->model()->index(frame.DBGrid1->currentIndex().row(), 1).data().toString();
        QString shownName, shownDate;
        bool handled = false;
        std::function<void()> drive = [&] {
            auto* dialog = qobject_cast<TfmTimeSheetDetail*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(10, drive);
                return;
            }
            handled = true;
            shownName = dialog->lblEmployee->text();
            shownDate = dialog->edRecDate->text();
            if (!c.update) {
                QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
                return;
            }
            dialog->activateWindow();
            dialog->dbedTotalHours->setFocus();
            dialog->dbedTotalHours->selectAll();
            QTest::keyClicks(dialog->dbedTotalHours, QStringLiteral("6"));
            QTest::mouseClick(dialog->btnUpdate, Qt::LeftButton);
        };
        QTimer::singleShot(0, drive);
        click(frame.btnEditDetail);
        ASSERT_TRUE(handled);
        EXPECT_EQ(shownName, name);
        EXPECT_EQ(shownDate, DateText::formatDate(QDate(2024, 4, c.day)));
        EXPECT_EQ(hours(c.employee, c.day), c.hours);
        EXPECT_EQ(hours(3 - c.employee, c.day), 8.0);
        EXPECT_EQ(count(QStringLiteral("1 = 1")), stored);
        EXPECT_FALSE(frame.btnUpdate->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShortTimeEntryFrame, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Arabic" : "English"; });

} // namespace

