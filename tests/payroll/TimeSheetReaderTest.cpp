// A login the book lets read the time sheets only (security level 1, the
// time-sheet application), in the main window's time recording on the test
// server: his row is shown, nothing of it can be changed, and the status
// bar says why in the user's language; the book keeps no day of his.

#include "hr/ExtraDm.h"
#include "payroll/ui/ShortTimeEntryFrame.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The bool parameter picks the language: false leaves the program in English, true starts the
// Arabic translation and selects the Arabic status text to expect. The fixture keeps no state, so
// each run builds its own book, modules and host in the test body.
class TimeSheetReader : public ::testing::TestWithParam<bool> {};

// The day cell of the employee's row: the first half of the day position.
QModelIndex dayCell(TfrShortTimeEntry& frame, int employee, int position)
{
    QAbstractItemModel& model = *frame.DBGrid1->model();
    // Column 0 holds the employee's number and each day position takes two columns from column 2
    // on, so position 2 gives 2 + 2 * (2 - 1) = 4. An employee without a row yields an invalid
    // index, which the caller has to check.
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, 0).data().toInt() == employee)
            return model.index(row, 2 + 2 * (position - 1));
    return {};
}

} // namespace

TEST_P(TimeSheetReader, AViewOnlyLoginIsOfferedNoChangeOfTheTimeSheets)
{
    // Has to precede the book, which is created on that server.
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    LedgerBook book(TestDatabase::Where::Server);
    const auto execute = [&book](const char* sql) { book.conn().execute(QString::fromLatin1(sql)); };
    execute("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1 WHERE BRANCH_ID = 1");
    execute("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')");
    // With no WHERE clause every employee gets the grade, pay period and access, so these values
    // can't be what limits the rows shown to employee 2.
    execute("UPDATE EMPLOYEES SET GRADE_ID = 1, PAY_PERIOD = 1, APPLIC_ACCESS = 128");
    // LAST_DATE and FISCAL_YEAR are bound as day numbers, while START_DATE and PERIOD are given as
    // date text.
    book.conn().execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE, PERIOD,"
                                       " FISCAL_YEAR, AMOUNT, POSTED, PERIOD_CYCLE) VALUES (7, 1, 1, '2024-04-01', :LAST,"
                                       " '2024-04-30', :YEAR, 0, 0, 1)"),
                        {{QStringLiteral("LAST"), toDayNumber(QDate(2024, 4, 30))},
                         {QStringLiteral("YEAR"), toDayNumber(QDate(2024, 1, 1))}});
    auto report = std::make_unique<TdmReport>();
    dmReport = report.get();
    report->LoadEngSetUpData();
    report->AdminLoadLookUpData(-1);
    book.mis().OpenApplicationLists();
    // The payroll module as the manager's first start left it.
    auto extra = std::make_unique<TdmExtra>();
    dmExtra = extra.get();
    extra->DataModuleCreate();
    ClerkLogin clerk(book, 2, {}, 1);
    FoundationTestHome& home = book.fixture.home().home;
    // Started before the host and its frame exist, so their texts are already created under the
    // translation.
    if (GetParam())
        home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    FrameRegistry::Register<TfrShortTimeEntry>();
    fmHost = new TfmHost;
    // Declared after the modules and the login, the guard runs before their destructors: the host
    // goes first, while both data modules still live, and the global pointers are cleared after
    // it.
    const auto back = qScopeGuard([&] {
        delete fmHost;
        fmHost = nullptr;
        FrameRegistry::Unregister(QStringLiteral("TfrShortTimeEntry"));
        dmExtra = nullptr;
        extra.reset();
        dmReport = nullptr;
        if (GetParam())
            home.endTranslation();
    });

    QList<int> shown;
    QString status, cellAfter;
    // These begin as true so that a run that never reaches the frame fails the checks below
    // instead of passing them.
    bool updateOffered = true, rowToolsOffered = true, menuOffered = true;
    // Queued before Enter, which holds the test until the host closes; the steps run from the
    // event loop inside that call.
    QTimer::singleShot(0, [&] {
        auto* frame = qobject_cast<TfrShortTimeEntry*>(fmHost->Frame());
        if (!frame)
            return;
        ScopedDialogScript none;
        QTest::mouseClick(frame->btnRefresh, Qt::LeftButton);
        QApplication::processEvents();
        for (int row = 0; row < frame->DBGrid1->model()->rowCount(); ++row)
            shown << frame->DBGrid1->model()->index(row, 0).data().toInt();
        const QModelIndex cell = dayCell(*frame, 2, 2);
        if (cell.isValid()) {
            // visualRect is in viewport coordinates, so the cell is scrolled into view before its
            // centre is clicked.
            frame->DBGrid1->scrollTo(cell);
            QTest::mouseClick(frame->DBGrid1->viewport(), Qt::LeftButton, {}, frame->DBGrid1->visualRect(cell).center());
            QTest::keyClicks(frame->DBGrid1, QStringLiteral("s"));
            QApplication::processEvents();
            // Sent to whichever widget has the focus, since an editor opened by the typing would
            // hold it instead of the grid; Tab would then commit the entry.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
            cellAfter = cell.data().toString();
        }
        // Read while the host is open, because a closed window's children report themselves as not
        // visible. A hidden label gives an empty string, which matches neither language.
        status = frame->lblReadOnly->isVisible() ? frame->lblReadOnly->text() : QString();
        updateOffered = frame->btnUpdate->isEnabled();
        // Joined with "or", so a single enabled button is enough to fail the check.
        rowToolsOffered = frame->Button2->isEnabled() || frame->Button4->isEnabled() || frame->btnEditDetail->isEnabled();
        menuOffered = frame->smTotalHours->isEnabled() || frame->smDaysType->isEnabled() || frame->sbLongVac->isEnabled();
        none->verifyFinished();
        // Closes the host and lets Enter return, so it comes after the last widget has been read.
        QTest::keyClick(fmHost, Qt::Key_Escape);
    });
    fmHost->Enter(QStringLiteral("TfrShortTimeEntry"), -1, {});

    EXPECT_EQ(shown, QList<int>{2});
    EXPECT_NE(cellAfter, QStringLiteral("S"));
    EXPECT_FALSE(updateOffered);
    EXPECT_FALSE(rowToolsOffered);
    EXPECT_FALSE(menuOffered);
    EXPECT_EQ(status, GetParam() ? QString::fromUtf8("يحق لحسابك قراءة سجلات الدوام دون تغييرها")
                                 : QStringLiteral("Your login may read the time sheets, not change them"));
    // Nothing above inserts a day, so one row anywhere in the table would mean the frame had
    // stored it.
    EXPECT_EQ(readValue(book.conn(), QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, TimeSheetReader, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Arabic") : std::string("English"); });
