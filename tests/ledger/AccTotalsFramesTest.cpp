// The account totals list and its budget detail on a ledger book: the
// periods of the chosen year for the current account, and the budget boxes
// that only a user the editing rule allows may change.

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/ui/AccTotalsFrames.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// A book with two accounts of category 1100, in branches 1 and 2. The first has a balance row for
// 2019 and one for 2020, the second has none, so a test can tell a year's figures from an account
// without any.
class AccTotalsFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        first = book.addAccount(1100, 1);
        second = book.addAccount(1100, 2);
        book.addCalendarYear(2019);
        book.addCalendarYear(2020);
        // 43466 is the key of fiscal year 2019 and 43831 that of 2020. The frames choose a year by
        // this number and not by 2019 or 2020.
        book.conn().execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE,"
                                           " PERIOD1_BUDGET) VALUES (%1, 43466, 50, 7, 3)").arg(first));
        book.conn().execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE)"
                                           " VALUES (%1, 43831, 80)").arg(first));
        // The balance rows are written by SQL, past the datasets, so the ledger is created and
        // loaded after them.
        book.createLedger();
        book.reloadLedger();
        // The frames show the account the cursor of cdsGlAccounts stands on. Tests that do not
        // move it rely on the first account being current.
        book.dm().cdsGlAccounts->first();
    }
    LedgerBook book;
    qint64 first = 0;
    qint64 second = 0;
};
}

TEST_F(AccTotalsFrames, TheListShowsTheChosenYearOfTheCurrentAccount)
{
    ScopedDialogScript script;
    TfrGlAccTotals list(nullptr);
    // findData gives -1 when no entry carries the key, so this check stops the test before it
    // chooses a year the box does not offer.
    const int index2019 = list.cbFiscalYear->findData(43466);
    ASSERT_GE(index2019, 0);
    list.SelectYear(43466);
    // The year shows all its twelve periods, although the row has a balance for the first one
    // alone.
    EXPECT_EQ(book.dm().cdsAccTotalByPeriod->recordCount(), 12);
    EXPECT_EQ(list.edOpeningBalance->text(), QStringLiteral("50.00"));
    // The opening 50 and the 7 of period 1 make 57. The budget of 3 takes no part in the closing
    // balance.
    EXPECT_EQ(list.edClosingBalance->text(), QStringLiteral("57.00"));
    list.SelectYear(43831);
    EXPECT_EQ(list.edOpeningBalance->text(), QStringLiteral("80.00"));
    // Another account without a row: nothing shown.
    book.dm().cdsGlAccounts->locate(QStringLiteral("ACCOUNT_ID"), second);
    // Moving the account cursor is enough: the periods and the opening box follow it without
    // another SelectYear.
    EXPECT_EQ(book.dm().cdsAccTotalByPeriod->recordCount(), 0);
    EXPECT_TRUE(list.edOpeningBalance->text().isEmpty());
}

TEST_F(AccTotalsFrames, BudgetBoxesFollowTheEditingRule)
{
    ScopedDialogScript script;
    TfrGlAccTotals list(nullptr);
    list.SelectYear(43466);
    {
        // The inner block ends this frame before the user changes, so the second half of the test
        // looks at a frame built under the new login.
        TfrGlAccBudjetDetail budget(nullptr);
        EXPECT_TRUE(budget.EditingIsAllowed);
        EXPECT_FALSE(budget.findChild<QLineEdit*>(QStringLiteral("edit1"))->isReadOnly());
        EXPECT_TRUE(budget.OkToClose());
    }
    // Omar: security level 1, heads nothing, manages nothing.
    book.logIn(2);
    // Both flags are globals beside the login. They are cleared after it and before the next frame
    // is built, as that frame's boxes are checked straight after its construction.
    CurUserIsDepHead = CurUserIsBranchManager = false;
    TfrGlAccBudjetDetail budget(nullptr);
    EXPECT_FALSE(budget.EditingIsAllowed);
    EXPECT_TRUE(budget.findChild<QLineEdit*>(QStringLiteral("edit1"))->isReadOnly());
    TfrGlAccTotalsDetail totals(nullptr);
    EXPECT_TRUE(totals.findChild<QLineEdit*>(QStringLiteral("edit1"))->isReadOnly());
}

// The number box takes the account's number with its dash and finds that
// account; the list shows each account's number and name under those
// titles, the periods their debit before their credit.
TEST_F(AccTotalsFrames, TheNumberBoxAndTheTitlesOfTheAccountList)
{
    ScopedDialogScript script;
    TfrGlAccTotals list(nullptr);
    ClientDataSet& accounts = *book.dm().cdsGlAccounts;
    // The box drops the letter q and keeps the dash. What remains, 1100-02, is category 1100 in
    // branch 2, so the cursor moves to the second account.
    list.edAccNumber->setText(QStringLiteral("1100-02q"));
    EXPECT_EQ(list.edAccNumber->text(), QStringLiteral("1100-02"));
    EXPECT_EQ(accounts.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt(), second);
    list.edAccNumber->setText(QStringLiteral("abc"));
    EXPECT_TRUE(list.edAccNumber->text().isEmpty());
    GridColumns& columns = list.grdOwners->columns();
    QStringList titles;
    for (int n = 0; n < columns.count(); ++n)
        titles << columns.at(n).title();
    EXPECT_EQ(titles.mid(0, 2), (QStringList{QStringLiteral("Number"), QStringLiteral("Name")}));
    const QAbstractItemModel& shown = *list.grdOwners->model();
    accounts.locate(QStringLiteral("ACCOUNT_ID"), second);
    // recNo counts from 1 and the rows of the grid's model from 0.
    const int row = accounts.recNo() - 1;
    EXPECT_EQ(shown.index(row, 0).data().toString(), QStringLiteral("1100-02"));
    EXPECT_EQ(shown.index(row, 1).data().toString(), QStringLiteral("Cash"));
    GridColumns& periods = list.grdPeriods->columns();
    EXPECT_LT(periods.indexOf(periods.find(QStringLiteral("Debit"))), periods.indexOf(periods.find(QStringLiteral("Credit"))));
    // The number title orders the list and is bold; the next title takes the bold.
    list.TitleClick(columns.at(0));
    // The column titled "Number" sorts by ACCOUNT_NAME, the field that holds numbers such as
    // 1100-02.
    EXPECT_EQ(accounts.indexFieldNames(), QStringLiteral("ACCOUNT_NAME"));
    EXPECT_TRUE(columns.at(0).titleBold());
    list.TitleClick(columns.at(2));
    EXPECT_FALSE(columns.at(0).titleBold());
    EXPECT_TRUE(columns.at(2).titleBold());
    // Clicking the third title moved the bold but left the order as it was: the bold marks the
    // title clicked last, which need not be the sorted one.
    EXPECT_EQ(accounts.indexFieldNames(), QStringLiteral("ACCOUNT_NAME"));
}

TEST_F(AccTotalsFrames, OnlyARowOfBudgetsIsDeleted)
{
    // The second account: budgets only, in 2019.
    book.conn().execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, PERIOD2_BUDGET)"
                                       " VALUES (%1, 43466, 40)").arg(second));
    // The new row went in by SQL after SetUp had loaded the ledger, so the ledger is loaded again
    // before the list is built.
    book.reloadLedger();
    ScopedDialogScript script;
    TfrGlAccTotals list(nullptr);
    list.SelectYear(43466);
    ClientDataSet& accounts = *book.dm().cdsGlAccounts;
    ASSERT_TRUE(accounts.locate(QStringLiteral("ACCOUNT_ID"), first));
    {
        TfrGlAccBudjetDetail budget(nullptr);
        // The button is enabled here, so the refusal that follows comes from the balances in the
        // row and not from the user's rights.
        EXPECT_TRUE(budget.btnDelete->isEnabled());
        // The message has to be in the script before the click that raises it. verifyFinished then
        // shows that it did appear.
        script->expect({DialogKind::Information, QStringLiteral("cannot be deleted")});
        EXPECT_FALSE(budget.btnDeleteClick());
        script->verifyFinished();
    }
    // Both rows of the first account, 2019 and 2020, are still there after the refusal.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = %1").arg(first)).toInt(), 2);
    ASSERT_TRUE(accounts.locate(QStringLiteral("ACCOUNT_ID"), second));
    {
        TfrGlAccBudjetDetail budget(nullptr);
        EXPECT_TRUE(budget.btnDeleteClick());
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = %1").arg(second)).toInt(), 0);
    // A user the editing rule refuses deletes nothing.
    book.logIn(2);
    CurUserIsDepHead = CurUserIsBranchManager = false;
    TfrGlAccTotalsDetail totals(nullptr);
    EXPECT_FALSE(totals.btnDelete->isEnabled());
    // The handler is called directly, past the disabled button, and must refuse by itself.
    EXPECT_FALSE(totals.btnDeleteClick());
}

// The period table's titles read as words, each with its Arabic caption, so
// an Arabic screen shows no English title.
TEST_F(AccTotalsFrames, ThePeriodTitlesAreWordsWithArabicCaptions)
{
    ScopedDialogScript script;
    TfrGlAccTotals list(nullptr);
    const FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Ends the Arabic translation however the test leaves, also when ASSERT_NE returns early, so
    // that it does not carry over into later tests.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    // The first name is the dataset field, whose spelling "Budjet" must stay as it is for the
    // column to be found. The second is the title shown.
    const struct {
        const char* field;
        const char* title;
    } columns[] = {{"PeriodEnd", "Period end"}, {"Description", "Description"}, {"Budjet", "Budget"}, {"Credit", "Credit"},
                   {"Debit", "Debit"}};
    for (const auto& c : columns) {
        SCOPED_TRACE(c.field);
        const GridColumn* column = list.grdPeriods->columns().find(QString::fromLatin1(c.field));
        ASSERT_NE(column, nullptr);
        // title() still gives the English words while Arabic is on. They are the key under which
        // the next line looks for the Arabic caption.
        EXPECT_EQ(column->title(), QString::fromLatin1(c.title));
        EXPECT_TRUE(FindCaptionText(column->title(), true).has_value());
    }
}
