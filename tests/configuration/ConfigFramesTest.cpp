// The period set-up page and the company-wide configuration frame over a
// company book, driven as a user would, offscreen.

#include "configuration/ui/AccPeriodConfigFrame.h"
#include "configuration/ui/CompanyWideConfigFrame.h"
#include "foundation/ApplicData.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/ledger/LedgerBook.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Drives the period set-up page and the company-wide frame over a newly built ledger book and
// checks what reaches the database as well as what the widgets show. The book gets its years or
// categories and its ledger before a frame is built, and FrameShown is then called on the period
// page. Dialog answers are scripted in the order the questions come, while AskStartDate is
// replaced to supply a date. The book has three branches, so a count in BRANCH_PERIODS is the
// number of periods times three.
TEST(AccPeriodConfigFrame, AddsAYearAndDividesItIntoQuarters)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    TfrAccPeriodConfig frame(nullptr);
    frame.show();
    frame.FrameShown();
    EXPECT_EQ(frame.grdPeriods->model()->rowCount(), 12);
    EXPECT_TRUE(frame.btnDividePeriods->isEnabled());

    frame.AskStartDate = [] { return std::optional<QDate>(QDate(2020, 1, 1)); };
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Double click to set the start date")},
                                   {DialogKind::YesNo, QStringLiteral("01/01/2020"), DialogAnswer::Yes},
                                   {DialogKind::Information, QStringLiteral("The year was created.")}});
        frame.btnAddYear->click();
        script->verifyFinished();
    }
    // Puts the data set on the new year, because dividing works on the year it stands on. This is
    // an ASSERT since going on without the new row could divide 2019 instead.
    ASSERT_TRUE(book.dm().cdsFiscalYears->locate(QStringLiteral("FISCAL_YEAR_START"), toDayNumber(QDate(2020, 1, 1))));
    // The number of periods is asked first and decides how many descriptions follow: 4 gives Q1 to
    // Q4.
    ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter one of the following"), DialogAnswer::Ok, QStringLiteral("4")},
                               {DialogKind::Input, QStringLiteral("Enter period description"), DialogAnswer::Ok, QStringLiteral("Q1")},
                               {DialogKind::Input, QStringLiteral("Enter period description"), DialogAnswer::Ok, QStringLiteral("Q2")},
                               {DialogKind::Input, QStringLiteral("Enter period description"), DialogAnswer::Ok, QStringLiteral("Q3")},
                               {DialogKind::Input, QStringLiteral("Enter period description"), DialogAnswer::Ok, QStringLiteral("Q4")}});
    frame.btnDividePeriods->click();
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD_COUNT FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1")
                             .arg(toDayNumber(QDate(2020, 1, 1))))
                  .toInt(),
              4);
    // Four periods for each of three branches make 12 rows. Here 12 is not the number of months.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = %1")
                             .arg(toDayNumber(QDate(2020, 1, 1))))
                  .toInt(),
              12);
    EXPECT_EQ(frame.OkToClose(false), -1);
}

TEST(AccPeriodConfigFrame, ARefusedOperationIsShownAndChangesNothing)
{
    LedgerBook book;
    // The second argument makes the year a closed one, which is what the rename is refused for.
    book.addCalendarYear(2019, 1);
    book.createLedger();
    TfrAccPeriodConfig frame(nullptr);
    frame.FrameShown();
    frame.edPeriodDescription->setText(QStringLiteral("New name"));
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("Year is closed")}});
    frame.btnRenamePeriod->click();
    script->verifyFinished();
    // The book has a single year, so the query needs no condition. January still being there shows
    // that the refusal came before anything was written.
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD1_DESCRIPTION FROM FISCAL_YEAR_PERIODS")).toString(), QStringLiteral("January"));
}

TEST(CompanyWideConfig, TheGlAccountsPageSetsTheYearEndCategories)
{
    LedgerBook book;
    book.addCategory(3900, QStringLiteral("Income summary"), 5);
    book.addCategory(3100, QStringLiteral("Retained earnings"), 5);
    book.logIn(1);
    book.createLedger();
    // The part accounts are set, so that the frame asks after none of them.
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 3100, PROD_PART_INVENTORY_ACC = 3100,"
                                       " VEND_PART_SALE_COST_ACC = 3100, PROD_PART_SALE_COST_ACC = 3100,"
                                       " VEND_PART_SALE_ACC = 3100, PROD_PART_SALE_ACC = 3100"));
    // The part accounts were set by SQL, and the frame's constructor looks at the data set, so the
    // row is read again first.
    book.mis().cdsCompany->refresh();
    TfrCompanyWideConfig frame(nullptr);
    frame.show();
    ASSERT_EQ(frame.PageControl1->count(), 7);
    EXPECT_EQ(frame.PageControl1->tabText(1), QStringLiteral("GL Accounts"));
    auto* incomeSummary = frame.findChild<DBEdit*>(QStringLiteral("edINCOME_SUMMARY"));
    ASSERT_NE(incomeSummary, nullptr);
    EXPECT_FALSE(frame.btnSave->isEnabled());
    ClientDataSet& company = *book.mis().cdsCompany;
    // The row is changed through the data set and not through the boxes. The frame has to notice
    // this by itself and enable Save.
    company.edit();
    company.fieldByName(QStringLiteral("INCOME_SUMMARY")).setAsInteger(3900);
    company.fieldByName(QStringLiteral("RETAINED_EARNINGS")).setAsInteger(3100);
    EXPECT_TRUE(frame.btnSave->isEnabled());
    auto* byName = frame.findChild<DBLookupComboBox*>(QStringLiteral("dbluINCOME_SUMMARY"));
    ASSERT_NE(byName, nullptr);
    // The row holds the number 3900, and the lookup box shows the name of that category.
    EXPECT_EQ(byName->currentText(), QStringLiteral("Income summary"));
    // With true the pending change is saved without a question and the answer is 1. The calls with
    // false further down ask first: No gives 0, and -1 means that nothing was pending.
    EXPECT_EQ(frame.OkToClose(true), 1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT INCOME_SUMMARY FROM COMPANY")).toInt(), 3900);

    // A change the user drops on closing is undone.
    company.edit();
    company.fieldByName(QStringLiteral("DIVIDEND")).setAsInteger(3100);
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Changes are not saved"), DialogAnswer::No}});
    EXPECT_EQ(frame.OkToClose(false), 0);
    script->verifyFinished();
    EXPECT_TRUE(book.value(QStringLiteral("SELECT DIVIDEND FROM COMPANY")).isNull());
    // A second call finds nothing to ask about, so No really dropped the edit and did not just let
    // the frame close.
    EXPECT_EQ(frame.OkToClose(false), -1);
}

namespace {
// The events go to the viewport, the part of an item view that receives the mouse. The position
// comes from visualRect, so the grid must be shown and the row must be on the screen. The single
// click comes first, as with a real mouse.
void doubleClickRow(DBGrid* grid, int row)
{
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}
}

TEST(AccPeriodConfigFrame, TheOnlyYearIsRedatedAndItsStartUpPeriodsShut)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    TfrAccPeriodConfig frame(nullptr);
    frame.resize(1200, 800);
    frame.show();
    frame.FrameShown();
    EXPECT_FALSE(frame.pnlStartup->isVisible());

    // Counts the year does not allow are asked again.
    frame.AskStartDate = [] { return std::optional<QDate>(QDate(2019, 7, 1)); };
    // The steps are collected in a list because their number follows from the loops below. They
    // must be in the order in which the page asks.
    QList<DialogStep> steps{{DialogKind::YesNo, QStringLiteral("Sure you want to change the year to start on: 01/07/2019"), DialogAnswer::Yes}};
    // 0, 5 and 13 are not among the counts offered, so each brings the same question again, and 4
    // is accepted. That makes four input steps for one answer.
    for (const char* count : {"0", "5", "13", "4"})
        steps << DialogStep{DialogKind::Input, QStringLiteral("Enter one of the following (12,6,4,3,2)"), DialogAnswer::Ok, QString::fromLatin1(count)};
    for (int n = 1; n <= 4; ++n)
        steps << DialogStep{DialogKind::Input, QStringLiteral("Enter period description"), DialogAnswer::Ok, QStringLiteral("Q%1").arg(n)};
    steps << DialogStep{DialogKind::Information, QStringLiteral("Fiscal year starting on: 01/07/2019 has to close all periods")};
    {
        ScopedDialogScript script(steps);
        doubleClickRow(frame.grdYears, 0);
        script->verifyFinished();
    }
    const int july = toDayNumber(QDate(2019, 7, 1));
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD4_DESCRIPTION FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1").arg(july)).toString(),
              QStringLiteral("Q4"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = %1").arg(july)).toInt(), 12);
    EXPECT_TRUE(frame.pnlStartup->isVisible());

    // The third quarter opens the postings: the two before it are shut.
    QTest::mouseClick(frame.grdPeriods->viewport(), Qt::LeftButton, {},
                      frame.grdPeriods->visualRect(frame.grdPeriods->model()->index(2, 0)).center());
    QCoreApplication::processEvents(); // the row the grid follows
    // The button works on the period selected in the grid, the third one in row 2, so the queued
    // events had to be handled before this click.
    QTest::mouseClick(frame.btnStartupPeriod, Qt::LeftButton);
    EXPECT_FALSE(frame.pnlStartup->isVisible());
    // Two quarters come before the selected one, and each is shut in three branches: 2 times 3
    // makes 6.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 1")).toInt(), 6);
    // The quarters of a year starting on 1 July 2019 end in September, December, March and June.
    // The third one therefore ends on 31 March 2020 and becomes the active period.
    EXPECT_EQ(book.value(QStringLiteral("SELECT ACTIVE_PERIOD FROM FISCAL_YEAR_PERIODS")).toDate(), QDate(2020, 3, 31));
}

// The period lists tick the periods that hold transactions, say in words
// whether a branch has shut a period, and name each branch, never showing
// a 0 or 1 code.
TEST(AccPeriodConfigFrame, ThePeriodsShowWhichAreUsed)
{
    LedgerBook book;
    ScopedDialogScript none;
    TdmReport report;
    dmReport = &report;
    // dmReport is a global pointer to the local report module. The guard is declared after the
    // module and so runs before it is destroyed, leaving no pointer to a dead object for later
    // tests.
    const auto noReport = qScopeGuard([] { dmReport = nullptr; });
    report.OpenGenLookUpTbls();
    report.LoadEngSetUpData();
    report.AdminLoadLookUpData(-1);
    book.addCalendarYear(2019);
    // The two updates prepare one row of each kind: February is the period with transactions, and
    // January is shut in branch 1 while its other months stay open.
    book.conn().execute(QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET PERIOD2_CONTAINS_TRANSACTIONS = 1"));
    book.conn().execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 1 WHERE BRANCH_ID = 1 AND END_DATE = '2019-01-31'"));
    book.createLedger();
    TfrAccPeriodConfig frame(nullptr);
    frame.show();
    frame.FrameShown();
    // The expected words are taken from the lookup the report module loaded, so the test does not
    // depend on how they are worded.
    const auto yesNo = [&report](int code) {
        return report.cdsYesNo->lookup(QStringLiteral("CODE"), code, QStringLiteral("DESCRIPTION")).toString();
    };
    // With an empty lookup both sides of the later comparisons could be blank and still match.
    ASSERT_FALSE(yesNo(0).isEmpty());
    const QAbstractItemModel& years = *frame.grdYears->model();
    ASSERT_EQ(years.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Closed"));
    EXPECT_EQ(years.index(0, 2).data().toString(), yesNo(0));
    const QAbstractItemModel& periods = *frame.grdPeriods->model();
    ASSERT_EQ(periods.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Has transactions"));
    EXPECT_EQ(periods.index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(periods.index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The tick is held in the check-state role. The text must be empty, or a code would stand next
    // to the tick.
    EXPECT_TRUE(periods.index(1, 2).data().toString().isEmpty()) << periods.index(1, 2).data().toString().toStdString();
    const QAbstractItemModel& branches = *frame.grdBranchPeriods->model();
    ASSERT_EQ(branches.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Branch"));
    ASSERT_EQ(branches.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Closed"));
    // Each row becomes "branch|closed", so a branch and its state are compared as a pair. Branch 1
    // has to appear with both words, once for January and once for an open month.
    QStringList shown;
    for (int row = 0; row < branches.rowCount(); ++row)
        shown << branches.index(row, 0).data().toString() + u'|' + branches.index(row, 2).data().toString();
    const QString branch = book.value(QStringLiteral("SELECT NAME FROM BRANCHES WHERE BRANCH_ID = 1")).toString();
    ASSERT_FALSE(branch.isEmpty());
    EXPECT_TRUE(shown.contains(branch + u'|' + yesNo(1))) << shown.join(u',').toStdString();
    EXPECT_TRUE(shown.contains(branch + u'|' + yesNo(0))) << shown.join(u',').toStdString();
}

namespace {
// The script of the questions, noting whether the start-up panel was on the
// screen when the note on the start-up periods was shown.
struct StartupNoteWatch : ScriptedDialogs {
    using ScriptedDialogs::ScriptedDialogs;
    // The panel is looked at before the reply is returned, at the moment the user would be reading
    // the note. After that the panel could change and the answer would say nothing about the note.
    DialogReply ask(const DialogRequest& request) override
    {
        if (request.text.contains(QStringLiteral("has to close all periods")))
            panelShownWithNote = panel->isVisible();
        return ScriptedDialogs::ask(request);
    }
    // Not owned. The test sets it before the script is installed, because ask reads it as soon as
    // the note comes.
    QWidget* panel = nullptr;
    bool panelShownWithNote = false;
};
}

TEST(AccPeriodConfigFrame, WhileTheProgramStartsADoubleClickMovesOnlyTheFirstDay)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    TfrAccPeriodConfig frame(nullptr);
    frame.resize(1200, 800);
    frame.show();
    frame.FrameShown();
    frame.AskStartDate = [] { return std::optional<QDate>(QDate(2018, 12, 1)); };
    {
        // Puts StartingUp back to its former value when the block ends, so the start-up behaviour
        // does not reach other tests.
        QScopedValueRollback starting(ApplicData::StartingUp, true);
        // No period count is asked: the periods stay. The note names the
        // start-up button, which is on the screen while it is read.
        auto seam = std::make_unique<StartupNoteWatch>(
            QList<DialogStep>{{DialogKind::YesNo, QStringLiteral("Sure you want to change the year to start on: 01/12/2018"), DialogAnswer::Yes},
                              {DialogKind::Information, QStringLiteral("Fiscal year starting on: 01/12/2018 has to close all periods")}});
        seam->panel = frame.pnlStartup;
        // install takes over the ownership, so this reference is the way left to reach the script.
        // It is good only until the previous seam is installed again, and the flag is therefore
        // copied and verifyFinished called before that.
        StartupNoteWatch& watch = *seam;
        std::unique_ptr<DialogSeam> previous = Dialogs::install(std::move(seam));
        doubleClickRow(frame.grdYears, 0);
        const bool shownWithNote = watch.panelShownWithNote;
        watch.verifyFinished();
        Dialogs::install(std::move(previous));
        EXPECT_TRUE(shownWithNote);
    }
    const int december = toDayNumber(QDate(2018, 12, 1));
    // The start moves to 1 December 2018, but the first period still ends on 31 January 2019. That
    // period now covers two months, and the later ones are left alone.
    EXPECT_EQ(book.value(QStringLiteral("SELECT PERIOD1_END_DATE FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = %1").arg(december)).toDate(),
              QDate(2019, 1, 31));
    // Twelve periods in three branches make 36 rows, so the year was not divided anew.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = %1").arg(december)).toInt(), 36);
    EXPECT_TRUE(frame.pnlStartup->isVisible());
}

// A user of the view level sees the years and periods with every change
// disabled; a double click, which no button stands for, is refused with
// the manager's message and changes nothing.
TEST(AccPeriodConfigFrame, AUserBelowAManagerSeesThePeriodsAndChangesNone)
{
    LedgerBook book;
    book.addCalendarYear(2019);
    book.createLedger();
    // The start of the year and the active period are joined into one string, so a single
    // comparison catches a change in either of them.
    const QString yearState = QStringLiteral("SELECT FISCAL_YEAR_START || ':' || ACTIVE_PERIOD FROM FISCAL_YEAR_PERIODS");
    const QString year = book.value(yearState).toString();
    book.logIn(2);
    TfrAccPeriodConfig frame(nullptr);
    frame.show();
    frame.FrameShown();
    EXPECT_EQ(frame.grdPeriods->model()->rowCount(), 12);
    for (QPushButton* button : {frame.btnAddYear, frame.btnDeleteYear, frame.btnDefaultPeriods, frame.btnDividePeriods,
                                frame.btnRenamePeriod, frame.btnStartupPeriod})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();

    // A date is ready in case the page should ask for one. The unchanged year at the end therefore
    // comes from the refusal and not from a missing date.
    frame.AskStartDate = [] { return std::optional<QDate>(QDate(2019, 2, 1)); };
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("A manager is needed to modify this info")},
                               {DialogKind::Error, QStringLiteral("A manager is needed to modify this info")}});
    // One double click on a year and one on a period, each answered by its own error, which is why
    // the script holds the same step twice.
    doubleClickRow(frame.grdYears, 0);
    doubleClickRow(frame.grdPeriods, 2);
    script->verifyFinished();
    EXPECT_EQ(book.value(yearState).toString(), year);
    EXPECT_FALSE(frame.btnAddYear->isEnabled());
}
