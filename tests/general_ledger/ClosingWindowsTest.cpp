// The closing windows over a book: the period list of a branch and its
// "Close period" button, the year closing check list's steps.

#include "general_ledger/ui/FiscalPeriodDetailForm.h"
#include "general_ledger/ui/YearCloseCheckListForm.h"
#include "ledger/MainDm.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/general_ledger/ClosingBook.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

TEST(ClosingWindows, ClosePeriodIsOfferedForOpenPeriodsOnly)
{
    ClosingBook c;
    c.book.shutPeriods(1, ClosingBook::January);
    c.create();
    TfmFiscalPeriodDetail window;
    window.SetYearAndBranch(ClosingBook::Year2019, 1);
    ASSERT_EQ(window.dbgPeriods->rowCount(), 12);
    window.dbgPeriods->setCurrentCell(0, 0);
    EXPECT_FALSE(window.btnClosePeriod->isEnabled());
    window.dbgPeriods->setCurrentCell(1, 0);
    EXPECT_TRUE(window.btnClosePeriod->isEnabled());
}

TEST(ClosingWindows, TheYearCheckListRefusesAYearWithOpenPeriods)
{
    ClosingBook c;
    c.create();
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("All branches periods have to be closed first")}});
    TfmYearCloseCheckList window;
    EXPECT_FALSE(window.Prepare());
    script->verifyFinished();
}
