// The monthly time import frame in the payroll window, offscreen, in
// Arabic, on a fresh company book.

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "payroll/ui/ImportedMonthlyTimeFrame.h"
#include "payroll/ui/MainPayrollForm.h"
#include "payroll/PayrollGen.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace monthly_time_frame_test {

// Branch 1 working 08:00 to 17:00, five days from Monday; the pay period of
// April 2024; employees 11 and 12.
class MonthlyTimeFrame : public ::testing::Test {
protected:
    // Sets up in dependency order: dmReport and dmExtra are pointed at objects the fixture owns,
    // and the frame class is registered, before open() builds a window.
    void SetUp() override
    {
        report = std::make_unique<TdmReport>();
        dmReport = report.get();
        report->LoadEngSetUpData();
        report->AdminLoadLookUpData(-1);
        book.mis().OpenApplicationLists();
        extra = std::make_unique<TdmExtra>();
        dmExtra = extra.get();
        extra->DataModuleCreate();
        // Registered anew for each test, because TearDown takes the class out again by its name.
        FrameRegistry::Register<TfrImportedMonthlyTime>();
        DbConnection& db = book.conn();
        // 08:00 to 17:00 less the 60 minutes of lunch is 8 hours, and 40 hours over 5 days gives
        // the same 8. A half day is therefore 4 hours, the TOTAL_HOURS the import test looks for.
        // With no WHERE clause the hours go to every branch.
        db.execute(QStringLiteral("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1,"
                                  " REPORT_TO_WORK_AT = '08:00', REPORT_OFF_WORK_AT = '17:00', LUNCH_BREAK_MINUTES = 60"));
        // LAST_DATE and FISCAL_YEAR are bound as day numbers, while START_DATE and PERIOD are
        // given as date text. April 2024 starts on a Monday and has 22 days from Monday to Friday,
        // so the largest import here, 20 days, fits in the period.
        db.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE,"
                                  " PERIOD, FISCAL_YEAR, AMOUNT, POSTED) VALUES (7, 1, 1, '2024-04-01', :LAST, '2024-04-30',"
                                  " :YEAR, 0, 0)"),
                   {{QStringLiteral("LAST"), toDayNumber(QDate(2024, 4, 30))},
                    {QStringLiteral("YEAR"), toDayNumber(QDate(2024, 1, 1))}});
        // No employee 13 is added: the import test names that number in its file to get a line
        // that is refused.
        for (int id : {11, 12})
            db.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                      " STATUS, TERMINATED) VALUES (:ID, 'Worker', :LAST_NAME, :USER_ID, 1, 1, 1, 0)"),
                       {{QStringLiteral("ID"), id},
                        {QStringLiteral("LAST_NAME"), QStringLiteral("No%1").arg(id)},
                        {QStringLiteral("USER_ID"), QStringLiteral("W%1").arg(id)}});
    }
    // Takes things down in the reverse of their use: the window first, while dmReport and dmExtra
    // still point at live objects, then the registration and the modules. The report object itself
    // is freed later, with the fixture's members.
    void TearDown() override
    {
        window.reset();
        // Objects handed to deleteLater wait for an event loop, and none runs here. They are
        // deleted by hand now, so that none of them outlives the data modules.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameRegistry::Unregister(QStringLiteral("TfrImportedMonthlyTime"));
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
    }

    // The payroll window (its warnings of missing masters answered) with
    // the frame of action 3.
    TfrImportedMonthlyTime& open()
    {
        // Stands until open() returns, so it covers building the window, showing it and the
        // toolbar click. It has to exist before the window does, as a modal warning without an
        // answer would block the test.
        ScopedDialogScript warnings({{DialogKind::Warning, QStringLiteral("")},
                                     {DialogKind::Warning, QStringLiteral("")},
                                     {DialogKind::Warning, QStringLiteral("")}});
        window = std::make_unique<TfmMainPayroll>();
        window->resize(1000, 700);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The click goes to the button the toolbar made for the action, so the frame is opened by
        // the user's route and not by a direct call.
        QToolBar* bar = window->findChild<QToolBar*>();
        QTest::mouseClick(bar->widgetForAction(window->ActionOf(TfmMainPayroll::ImportedMonthlyTime)), Qt::LeftButton);
        QApplication::processEvents();
        auto* frame = qobject_cast<TfrImportedMonthlyTime*>(window->CurFrame());
        EXPECT_NE(frame, nullptr);
        return *frame;
    }
    // Every call writes the same april.txt, and opening it with WriteOnly drops the earlier
    // content, so a test has one import file at a time. The QFile closes on return, which puts the
    // bytes on disk before the frame reads them.
    QString fileOf(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("april.txt"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }
    int count(const QString& sql) { return readValue(book.conn(), sql).toInt(); }

    // Declared first and so destroyed last: the report, the extra module and the window go before
    // the book whose database they were set up on.
    LedgerBook book;
    std::unique_ptr<TdmReport> report;
    std::unique_ptr<TdmExtra> extra;
    std::unique_ptr<TfmMainPayroll> window;
    QTemporaryDir dir;
};

// In Arabic: the file chosen, semicolons, "Import data": the bad lines
// listed, the summary scrolled from right to left to its last column;
// Update writes the employee's days.
TEST_F(MonthlyTimeFrame, ImportScrollAndUpdateInArabic)
{
    // The translation starts before open(), so the window and its frame are built with Arabic in
    // force.
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Runs on every way out, including the early return of a failed ASSERT, so later tests are not
    // left in Arabic.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfrImportedMonthlyTime& frame = open();
    EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(writesArabic(frame.btnImport->text()));
    // The format help is no Hijri mark on the Arabic screen.
    EXPECT_EQ(frame.Button5->text(), QStringLiteral("?"));
    EXPECT_TRUE(writesArabic(frame.Button5->toolTip()));
    EXPECT_FALSE(frame.btnUpdate->isEnabled());

    // The first line gives employee 11 19.5 in the first value and 0.5 in the sixth, with the four
    // between left empty. The second has a value that is no number and the third an unknown
    // employee, so one row reaches the grid.
    const QString path = fileOf("11;19.5;;;;;0.5\n12;x\n13;20\n");
    {
        ScopedDialogScript choose({{DialogKind::OpenFile, {}, DialogAnswer::Ok, path}});
        QTest::mouseClick(frame.SpeedButton2, Qt::LeftButton);
        choose->verifyFinished();
    }
    EXPECT_EQ(frame.edFilePath->text(), path);
    // The separator has to be chosen before the import. The other tests write tabs and leave these
    // buttons alone.
    QTest::mouseClick(frame.rbSemicolon, Qt::LeftButton);
    QTest::mouseClick(frame.btnImport, Qt::LeftButton);
    ASSERT_EQ(frame.dbGrid1->rowCount(), 1);
    const QString memo = frame.Memo1->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("2")) && memo.contains(QStringLiteral("13"))) << memo.toStdString();
    // section with -1 takes the text after the last line break, so this looks at the memo's
    // closing line and not at the lines listed above it.
    EXPECT_TRUE(writesArabic(memo.section(QLatin1Char('\n'), -1))) << memo.toStdString();
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_FALSE(frame.btnImport->isEnabled());

    // Right to left: the first column at the right edge, the total out of
    // sight until the row's end is reached, at the left.
    QTableWidget* grid = frame.dbGrid1;
    const int last = grid->columnCount() - 1;
    const QRect view = grid->viewport()->rect();
    EXPECT_GT(grid->visualRect(grid->model()->index(0, 0)).right(), view.center().x());
    EXPECT_FALSE(view.contains(grid->visualRect(grid->model()->index(0, last))));
    // Gives the grid a current cell in row 0, the place from which End moves to the last column of
    // that row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    QTest::keyClick(grid, Qt::Key_End);
    // The bar counts from the first column in a right-to-left grid too, so a value above 0 means
    // the view has moved left, away from the right edge.
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(view.contains(grid->visualRect(grid->model()->index(0, last))));
    EXPECT_FALSE(view.contains(grid->visualRect(grid->model()->index(0, 0))));

    // The 19.5 and 0.5 days become 20 rows: 19 with type 1 in both halves, and one day shared
    // between type 1 and type 6. The shared day carries 4 hours, half of the branch's 8.
    QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(frame.dbGrid1->rowCount(), 0);
    EXPECT_FALSE(frame.btnUpdate->isEnabled());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = 11 AND PERIOD1_TYPE = 1"
                                   " AND PERIOD2_TYPE = 1")),
              19);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = 11 AND PERIOD1_TYPE = 1"
                                   " AND PERIOD2_TYPE = 6 AND TOTAL_HOURS = 4")),
              1);
    EXPECT_TRUE(writesArabic(frame.Memo1->toPlainText())) << frame.Memo1->toPlainText().toStdString();
}

// In Arabic, a file that is empty, binary junk, of the older Arabic code
// page or gone by the time "Import data" is clicked: the cause is told in
// Arabic, no line is taken, nothing can be updated and the book keeps no day.
TEST_F(MonthlyTimeFrame, ABadFileIsRefusedWithItsCauseInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfrImportedMonthlyTime& frame = open();
    // The junk bytes carry their length, 14, because a plain literal would end at its first zero
    // byte. The literal is split after \x7f and after \x00, as the E and the 1 that follow would
    // be read as more hex digits. The junk and the code page file both hold a readable 11, tab,
    // 20, and still no row may come of it.
    const struct {
        const char* what;
        QByteArray bytes; // none: the file is gone
        const char* cause;
    } cases[] = {
        {"empty", "", "فارغ"},
        {"binary junk", QByteArray("\x7f" "ELF\x02\x01\x00\x00" "11\t20\n", 14), "ليس ملفا نصيا"},
        {"the older Arabic code page", "11\t20\t\xc7\xe1\xcd\xc7\xd6\xd1\n", "ليس نصا بترميز UTF-8"},
        {"gone", QByteArray(), "لا يمكن قراءة الملف"},
    };
    // One frame serves all the cases in turn, so each refusal must leave it ready for the next
    // file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("april.txt"));
        QFile::remove(path);
        // Compared as QByteArray, since two const char pointers would be compared by address. For
        // the missing file nothing is written, yet the scripted dialog still hands over its path
        // and the failure comes at the import.
        if (QByteArray(c.what) != "gone")
            fileOf(c.bytes);
        {
            // Kept in its own block so that this script is over before the one for the error
            // begins.
            ScopedDialogScript choose({{DialogKind::OpenFile, {}, DialogAnswer::Ok, path}});
            QTest::mouseClick(frame.SpeedButton2, Qt::LeftButton);
        }
        if (QByteArray(c.what) == "gone")
            QFile::remove(path);
        ScopedDialogScript refused({{DialogKind::Error, QString::fromUtf8(c.cause)}});
        QTest::mouseClick(frame.btnImport, Qt::LeftButton);
        refused->verifyFinished();
        EXPECT_EQ(frame.dbGrid1->rowCount(), 0);
        EXPECT_FALSE(frame.btnUpdate->isEnabled());
        // A good import disables this button; a refused one leaves it on, so another file can be
        // tried.
        EXPECT_TRUE(frame.btnImport->isEnabled());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS")), 0);
}

// A user whom the period rule does not allow to change the period (worker
// 11, a clerk of level 1 given the payroll application, which opens the
// import) is told so in Arabic at Update; nothing is written and his
// summary stays.
TEST_F(MonthlyTimeFrame, AClerkIsRefusedInArabic)
{
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = 256 WHERE EMPLOYEE_ID = 11"));
    // The UPDATE went straight to the table, so the employee list held in memory is read again
    // before the login.
    book.mis().cdsEmployees->refresh();
    book.logIn(11);
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    TfrImportedMonthlyTime& frame = open();
    frame.edFilePath->setFocus();
    QTest::keyClicks(frame.edFilePath, fileOf("11\t20\n"));
    QTest::mouseClick(frame.btnImport, Qt::LeftButton);
    ASSERT_EQ(frame.dbGrid1->rowCount(), 1);
    // The import itself is open to this user and has filled a row by now; the refusal comes at the
    // write.
    ScopedDialogScript refused({{DialogKind::Error, QString::fromUtf8("غير مسموح لك بتعديل سجلات الدوام لفترة الرواتب هذه")}});
    QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
    refused->verifyFinished();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS")), 0);
    // A successful Update empties the grid and disables the button, so both still standing shows
    // that nothing was taken as written.
    EXPECT_EQ(frame.dbGrid1->rowCount(), 1);
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
}

// The line dialog, once the frame opened it: its fields filled as the user
// types, then the button chosen clicked.
void onLineDialog(const std::function<void(TfmEditImpTimeSheet&)>& use)
{
    // Must be called before the click that opens the dialog: that click does not return until the
    // dialog closes, and the timer fires inside the dialog's own event loop. The callback is
    // copied because this function has returned by then. The callers' lambdas may hold references,
    // as their locals outlive the click.
    QTimer::singleShot(0, [use] {
        auto* dialog = qobject_cast<TfmEditImpTimeSheet*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the line dialog is not open";
            // Any other modal dialog is closed, or the click that opened it would never return and
            // the test would hang.
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        use(*dialog);
    });
}

// The field may open with the line's own value, and typed keys are added to what is there, so the
// text is selected and deleted first.
void retype(QLineEdit* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

QLineEdit* valueField(TfmEditImpTimeSheet& dialog, MonthlyTimeValue value)
{
    return dialog.Values[size_t(value)];
}

// Reads the frame's summary and not the grid's cells. A value the file left out reads as 0; the -1
// for a missing line matches no value the tests expect.
double shownValue(const TfrImportedMonthlyTime& frame, int employee, MonthlyTimeValue value)
{
    for (const MonthlyTimeLine& line : frame.Summary()) {
        if (line.EmployeeId == employee)
            return line.value(value).toDouble();
    }
    ADD_FAILURE() << "no line of employee " << employee;
    return -1;
}

// Edit on the second employee's line: his present days retyped and a sick
// day added, Update; the first employee's line changed and cancelled. The
// dialog opens with the line's own values, the changes reach that line
// only, in the grid and then in the book.
TEST_F(MonthlyTimeFrame, EditWritesTheChosenLineAndCancelWritesNothing)
{
    TfrImportedMonthlyTime& frame = open();
    frame.edFilePath->setText(fileOf("11\t20\n12\t18\n"));
    QTest::mouseClick(frame.btnImport, Qt::LeftButton);
    QTableWidget* grid = frame.dbGrid1;
    ASSERT_EQ(grid->rowCount(), 2);
    // Rows follow the employee number: row 0 is employee 11 and row 1 employee 12.
    const auto chooseRow = [&](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
    };

    chooseRow(1);
    QString opened;
    onLineDialog([&](TfmEditImpTimeSheet& dialog) {
        opened = valueField(dialog, MonthlyTimeValue::Present)->text();
        EXPECT_TRUE(dialog.windowTitle().contains(QStringLiteral("12 Worker No12"))) << dialog.windowTitle().toStdString();
        retype(valueField(dialog, MonthlyTimeValue::Present), QStringLiteral("17"));
        retype(valueField(dialog, MonthlyTimeValue::Sickness), QStringLiteral("1"));
        QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    });
    QTest::mouseClick(frame.Button4, Qt::LeftButton);
    EXPECT_EQ(opened, QLocale().toString(18.0, 'f', 1));
    EXPECT_EQ(shownValue(frame, 12, MonthlyTimeValue::Present), 17.0);
    EXPECT_EQ(shownValue(frame, 12, MonthlyTimeValue::Sickness), 1.0);
    EXPECT_EQ(shownValue(frame, 11, MonthlyTimeValue::Present), 20.0);
    EXPECT_EQ(shownValue(frame, 11, MonthlyTimeValue::Sickness), 0.0);
    // The value columns start at 2, in the order of MonthlyTimeValue, and the last column holds
    // the total: 17 present and 1 sick make 18.
    EXPECT_EQ(grid->item(1, 2 + int(MonthlyTimeValue::Sickness))->text(), QLocale().toString(1.0, 'f', 1));
    EXPECT_EQ(grid->item(1, grid->columnCount() - 1)->text(), QLocale().toString(18.0, 'f', 1));

    chooseRow(0);
    onLineDialog([](TfmEditImpTimeSheet& dialog) {
        retype(valueField(dialog, MonthlyTimeValue::Present), QStringLiteral("5"));
        retype(valueField(dialog, MonthlyTimeValue::Vacation), QStringLiteral("3"));
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(frame.Button4, Qt::LeftButton);
    EXPECT_EQ(shownValue(frame, 11, MonthlyTimeValue::Present), 20.0);
    EXPECT_EQ(shownValue(frame, 11, MonthlyTimeValue::Vacation), 0.0);
    EXPECT_EQ(grid->item(0, 2)->text(), QLocale().toString(20.0, 'f', 1));

    QTest::mouseClick(frame.btnUpdate, Qt::LeftButton);
    // Counts by the first half of the day alone, which is enough for whole days. A day shared
    // between two types would be counted under its first.
    const QString days = QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = %1 AND PERIOD1_TYPE = %2");
    const auto of = [&](int employee, PayDayType type) { return count(days.arg(employee).arg(int(type))); };
    EXPECT_EQ(of(11, PayDayType::Present), 20);
    EXPECT_EQ(of(11, PayDayType::Vacation), 0);
    EXPECT_EQ(of(12, PayDayType::Present), 17);
    EXPECT_EQ(of(12, PayDayType::Sickness), 1);
}

// New for an employee the file left out: Cancel adds no line, a value that
// is no number of days is refused with the dialog kept open, and Update
// puts the line in employee order with the values typed.
TEST_F(MonthlyTimeFrame, NewAddsALineOnlyOnUpdate)
{
    TfrImportedMonthlyTime& frame = open();
    frame.edFilePath->setText(fileOf("12\t18\n"));
    QTest::mouseClick(frame.btnImport, Qt::LeftButton);
    // Picked by the employee number stored with the entry, so the test does not depend on how the
    // list words the name.
    frame.dbluEmp->setCurrentIndex(frame.dbluEmp->findData(11));

    onLineDialog([](TfmEditImpTimeSheet& dialog) {
        EXPECT_TRUE(valueField(dialog, MonthlyTimeValue::Present)->text().isEmpty());
        retype(valueField(dialog, MonthlyTimeValue::Present), QStringLiteral("4"));
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(frame.SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(frame.Summary().size(), 1u);
    EXPECT_EQ(frame.dbGrid1->rowCount(), 1);

    // One text that is no number and one number below zero; both must give the same message.
    for (const char* wrong : {"x", "-1"}) {
        SCOPED_TRACE(wrong);
        bool stayed = false;
        // The error opens on top of the line dialog, so its script is set inside the callback,
        // just before the click that causes it.
        onLineDialog([&](TfmEditImpTimeSheet& dialog) {
            retype(valueField(dialog, MonthlyTimeValue::Absense), QString::fromLatin1(wrong));
            {
                ScopedDialogScript refused({{DialogKind::Error, QStringLiteral("Absence: is not a number of days")}});
                QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
                refused->verifyFinished();
            }
            // Read before Cancel closes the dialog: it must still be open, with the focus on the
            // field that was refused. Cancel is then needed to let the outer click return.
            stayed = dialog.isVisible() && dialog.focusWidget() == valueField(dialog, MonthlyTimeValue::Absense);
            QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(frame.SpeedButton1, Qt::LeftButton);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(frame.Summary().size(), 1u);
    }

    onLineDialog([](TfmEditImpTimeSheet& dialog) {
        retype(valueField(dialog, MonthlyTimeValue::Present), QStringLiteral("4"));
        retype(valueField(dialog, MonthlyTimeValue::Holiday), QStringLiteral("0.5"));
        // Return in a field does the work of the Update button, which is not clicked here.
        QTest::keyClick(valueField(dialog, MonthlyTimeValue::Holiday), Qt::Key_Return);
    });
    QTest::mouseClick(frame.SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(frame.Summary().size(), 2u);
    // Employee 11 was added after 12 was imported and still comes first.
    EXPECT_EQ(frame.Summary()[0].EmployeeId, 11);
    EXPECT_EQ(frame.Summary()[1].EmployeeId, 12);
    EXPECT_EQ(shownValue(frame, 11, MonthlyTimeValue::Present), 4.0);
    EXPECT_EQ(shownValue(frame, 11, MonthlyTimeValue::Holiday), 0.5);
    // A field left blank stays without a value instead of becoming 0, and the refused entries of
    // the earlier dialogs have left nothing behind.
    EXPECT_FALSE(frame.Summary()[0].Values[size_t(MonthlyTimeValue::Absense)].has_value());
    EXPECT_EQ(frame.dbGrid1->item(0, 0)->text(), QStringLiteral("11"));
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
}

} // namespace monthly_time_frame_test
