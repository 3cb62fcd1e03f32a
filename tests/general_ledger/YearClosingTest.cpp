// Closing a fiscal year: the closing vouchers of period 13, a regeneration
// that fails leaving the earlier ones, the new year's opening balances, the
// year closed once every branch is marked and its closing vouchers dated on
// the year's last day, still moving the period-13 balances.

#include "general_ledger/YearClosing.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/general_ledger/ClosingBook.h"
#include "tests/support/HeldByAnother.h"

#include <gtest/gtest.h>

namespace {

// Takes the year 2019 through its closing in the order the code needs: PrepareYearClosing checks
// the branches and fills a TYearClosing, GenerateClosingVouchers writes a branch's vouchers,
// SetOpeningBalances carries its balances into 2020 and marks the branch, and CloseYear closes the
// year once the branches are marked. The state passes from call to call with the two years and the
// log. The amounts are followed in the journal and in the accounts' period-13 cells, which the
// posted vouchers move. Where closing vouchers exist, the next generation asks before it replaces
// them.
class YearClosing : public ::testing::Test {
protected:
    void SetUp() override
    {
        revenue = c.book.addAccount(3100, 0);
        expense = c.book.addAccount(4100, 0);
        summary = c.book.addAccount(5100, 0);
        retained = c.book.addAccount(5200, 0);
        drawings = c.book.addAccount(5300, 0);
        cash = c.book.addAccount(1100, 0);
        // Revenue 1000 less expense 600 is a profit of 400, the amount expected on retained
        // earnings in the tests. Drawings stand at zero and get no voucher, and cash is carried
        // over rather than closed.
        c.setCell(revenue, 5, "-1000");
        c.setCell(expense, 7, "600");
        c.setCell(cash, 2, "250");
        c.setCell(drawings, 3, "0");
        // The balances move into 2020, so that year has to exist before the closing is prepared.
        c.book.addCalendarYear(2020);
        // PrepareYearClosing refuses while a branch still has an open period in 2019.
        for (int branch = 0; branch <= 2; ++branch)
            c.book.shutPeriods(branch, QDate(2019, 12, 31));
        c.create();
    }

    QString vouchers()
    {
        // One entry per item, voucher:item/account=amount, in a fixed order. The voucher id is
        // part of it, so two equal texts mean the same ids as well as the same lines.
        return c.value(QStringLiteral("SELECT LIST(V, ' ') FROM (SELECT J.VOUCHER_ID || ':' || I.ITEM_NO || '/' || I.ACCOUNT_ID || '='"
                                      " || I.AMOUNT AS V FROM JOURNAL_VOUCHERS J JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID ="
                                      " J.VOUCHER_ID WHERE J.SUB_LEDGER = 107 ORDER BY J.VOUCHER_ID, I.ITEM_NO)"))
            .toString();
    }

    qint64 revenue = 0, expense = 0, summary = 0, retained = 0, drawings = 0, cash = 0;
    ClosingBook c;
};

TEST_F(YearClosing, GenerateWritesTheThreeClosingVouchersIntoPeriod13)
{
    TYearClosing state = PrepareYearClosing();
    EXPECT_EQ(state.Year, ClosingBook::Year2019);
    // A year is named by the day number of its first day; 2019 is 43466, and 365 days later 2020
    // begins at 43831.
    EXPECT_EQ(state.BalanceMovingYear, 43831);
    ASSERT_TRUE(GenerateClosingVouchers(state, 0));
    // Until the year is closed the vouchers lie on 1 January 2020, a date outside 2019 that stands
    // for period 13; FISCAL_YEAR and ENTERED_ON still belong to 2019.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE PERIOD = '2020-01-01' AND CAST(ENTERED_ON AS DATE) ="
                                     " '2019-12-31' AND FISCAL_YEAR = 43466 AND PERIOD_NO = 13 AND LEDGER_ID = 1 AND SUB_LEDGER = 107"
                                     " AND CLASS_ID = 25 AND POSTED = 1 AND BRANCH_ID = 0")),
              3);
    const QString first = vouchers();
    const QStringList lines = first.split(u' ');
    // Three vouchers of two lines; fatal if not, because the lines are then read by index.
    ASSERT_EQ(lines.size(), 6) << first.toStdString();
    const auto line = [&](int n) { return lines.at(n).section(u':', 1); };
    // Traced from the balances: revenue -1000 is cleared by 1000 against income summary -1000,
    // expense 600 by -600 against summary 600. Summary then stands at -400, cleared by 400 with
    // -400 going to retained earnings.
    EXPECT_EQ(line(0), QStringLiteral("1/%1=1000.0000").arg(revenue));
    EXPECT_EQ(line(1), QStringLiteral("2/%1=-1000.0000").arg(summary));
    EXPECT_EQ(line(2), QStringLiteral("1/%1=-600.0000").arg(expense));
    EXPECT_EQ(line(3), QStringLiteral("2/%1=600.0000").arg(summary));
    EXPECT_EQ(line(4), QStringLiteral("1/%1=400.0000").arg(summary));
    EXPECT_EQ(line(5), QStringLiteral("2/%1=-400.0000").arg(retained));
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107 AND DEBIT_AMOUNT > 0")), 3)
        << "every closing voucher has its totals";
    // IS DISTINCT FROM counts a NULL total as a difference; with a plain inequality such a voucher
    // would drop out of the count unseen.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS J JOIN (SELECT VOUCHER_ID, SUM(IIF(AMOUNT > 0, AMOUNT, 0)) D,"
                                     " SUM(IIF(AMOUNT < 0, AMOUNT, 0)) C FROM JOURNAL_VOUCHER_ITEMS GROUP BY VOUCHER_ID) S"
                                     " ON S.VOUCHER_ID = J.VOUCHER_ID WHERE J.SUB_LEDGER = 107"
                                     " AND (J.DEBIT_AMOUNT IS DISTINCT FROM S.D OR J.CREDIT_AMOUNT IS DISTINCT FROM S.C)")),
              0)
        << "the totals are those of the voucher's lines";
    EXPECT_EQ(c.cell(revenue, 13), money("1000"));
    EXPECT_EQ(c.cell(expense, 13), money("-600"));
    // -1000 + 600 + 400 = 0: the profit merely passes through income summary.
    EXPECT_EQ(c.cell(summary, 13), Money());
    EXPECT_EQ(c.cell(retained, 13), money("-400"));
    // -1 marks a year whose vouchers are generated but which is not closed; CloseYear turns it
    // into 1.
    EXPECT_EQ(c.value(QStringLiteral("SELECT YEAR_IS_CLOSED || '|' || PERIOD13_END_DATE FROM FISCAL_YEAR_PERIODS WHERE"
                                     " FISCAL_YEAR_START = 43466"))
                  .toString(),
              QStringLiteral("-1|2020-01-01"));
    ClientDataSet& years = *c.book.dm().cdsFiscalYears;
    EXPECT_EQ(years.lookup(QStringLiteral("FISCAL_YEAR_START"), ClosingBook::Year2019,
                           QStringLiteral("YEAR_IS_CLOSED;PERIOD13_END_DATE")),
              QVariant(QVariantList{-1, QDate(2020, 1, 1)}))
        << "the years' list shows the year as the generation left it";
    ClientDataSet& totals = *c.book.dm().cdsGlAccTotalsByYear;
    // The totals belong to the year on which the list stands, so the lookup below means 2019 only
    // with the list on it.
    ASSERT_EQ(years.fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger(), ClosingBook::Year2019);
    EXPECT_EQ(totals.lookup(QStringLiteral("ACCOUNT_ID"), revenue, QStringLiteral("PERIOD13_BALANCE")).value<Money>(),
              money("1000"))
        << "the year's account totals show the period-13 balances the generation moved";

    // A regeneration that fails midway leaves the earlier vouchers and a
    // manual period-13 voucher as they were.
    const qint64 manual = c.addVoucher(0, QDate(2020, 1, 1), 1);
    c.book.conn().execute(QStringLiteral("CREATE EXCEPTION TEST_STOP 'stopped by the test'"));
    // Retained earnings comes in the last of the three vouchers, so the run fails with part of its
    // work done and has to take that back.
    c.book.conn().execute(QStringLiteral("CREATE TRIGGER TEST_STOP_RETAINED FOR JOURNAL_VOUCHER_ITEMS BEFORE INSERT AS BEGIN"
                                         " IF (NEW.ACCOUNT_ID = %1) THEN EXCEPTION TEST_STOP; END")
                              .arg(retained));
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("reclose the year?"), DialogAnswer::Yes}});
        EXPECT_THROW(GenerateClosingVouchers(state, 0), AppError);
        script->verifyFinished();
    }
    EXPECT_EQ(vouchers(), first);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(manual)), 1);
    EXPECT_EQ(c.cell(retained, 13), money("-400"));

    // Regenerated, the vouchers take their ids again.
    c.book.conn().execute(QStringLiteral("DROP TRIGGER TEST_STOP_RETAINED"));
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("reclose the year?"), DialogAnswer::Yes}});
        ASSERT_TRUE(GenerateClosingVouchers(state, 0));
        script->verifyFinished();
    }
    // The same text as after the first generation, ids included: the vouchers were replaced under
    // their old ids. The manual one, also of period 13, was not taken for a closing voucher.
    EXPECT_EQ(vouchers(), first);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(manual)), 1);
}

// The counter accounts come from the book as the generation finds them:
// income summary and retained earnings accounts another workstation added
// after this one read its account list are the ones the branch's vouchers
// take.
TEST_F(YearClosing, CounterAccountsAddedAfterTheAccountListWasReadAreFound)
{
    // Opened before the accounts are added, so that the list in memory lacks them.
    ClientDataSet& accounts = c.book.dm().cdsAccounts->opened();
    const qint64 revenue2 = c.book.addAccount(3100, 2);
    const qint64 summary2 = c.book.addAccount(5100, 2);
    const qint64 retained2 = c.book.addAccount(5200, 2);
    c.setCell(revenue2, 4, "-300");
    // Confirms the list is out of date; had it been reloaded, the rest would prove nothing about
    // reading the book.
    ASSERT_TRUE(accounts.lookup(QStringLiteral("ACCOUNT_ID"), summary2, QStringLiteral("ACCOUNT_ID")).isNull());
    TYearClosing state = PrepareYearClosing();
    ASSERT_TRUE(GenerateClosingVouchers(state, 2));
    // Revenue -300 is cleared by 300, and the same amount goes through income summary to retained
    // earnings as -300.
    EXPECT_EQ(c.cell(revenue2, 13), money("300"));
    EXPECT_EQ(c.cell(summary2, 13), Money());
    EXPECT_EQ(c.cell(retained2, 13), money("-300"));
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107 AND BRANCH_ID = 2 AND POSTED = 1")), 2)
        << "the revenue and income summary vouchers; the expense one, without lines, is not kept";
}

TEST_F(YearClosing, OpeningBalancesMarkTheBranchAndTheLastBranchClosesTheYear)
{
    TYearClosing state = PrepareYearClosing();
    ASSERT_TRUE(GenerateClosingVouchers(state, 0));
    // The vouchers alone are not enough: the branch has to be marked by SetOpeningBalances before
    // CloseYear accepts it.
    EXPECT_EQ(thrownMessage([&] { CloseYear(state, 0); }), QStringLiteral("Set the accounts opening balances of this branch first"));

    SetOpeningBalances(state, 0);
    // Adding instead of setting would show below as -800 on retained earnings and 500 on cash.
    SetOpeningBalances(state, 0); // a second run gives the same balances
    const auto opening = [&](qint64 account) {
        return c.value(QStringLiteral("SELECT OPEN_BALANCE FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = %1 AND FISCAL_YEAR_START = 43831")
                           .arg(account))
            .value<Money>();
    };
    // The carried amount is the sum of the year's cells with period 13 included: revenue -1000 +
    // 1000 = 0, retained earnings 0 - 400 = -400, cash 250 unchanged.
    EXPECT_EQ(opening(revenue), money("0"));
    EXPECT_EQ(opening(expense), money("0"));
    EXPECT_EQ(opening(summary), money("0"));
    EXPECT_EQ(opening(drawings), money("0"));
    EXPECT_EQ(opening(retained), money("-400"));
    EXPECT_EQ(opening(cash), money("250"));

    {
        // The message about the new working year comes on both outcomes; the return value tells
        // whether the year itself was closed.
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The active working year was set to the new year")}});
        EXPECT_FALSE(CloseYear(state, 0)) << "branches 1 and 2 are not marked";
        script->verifyFinished();
    }
    SetOpeningBalances(state, 1);
    SetOpeningBalances(state, 2);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The active working year was set to the new year")}});
    // CloseYear was never called for branch 1. Its mark from SetOpeningBalances is enough for this
    // last call to close the year.
    EXPECT_TRUE(CloseYear(state, 2));
    script->verifyFinished();
    EXPECT_EQ(c.count(QStringLiteral("SELECT YEAR_IS_CLOSED FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = 43466")), 1);
    // No closing step or mark may be left pending in a closed year.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = 43466 AND CLOSING_FLAG <> 0")), 0);
    // The closing vouchers sit on the year's last day, still of period 13:
    // a list of 2019 by dates holds them, one of 2020 does not, and their
    // amounts stay in the period-13 cells.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107 AND PERIOD = '2019-12-31'"
                                     " AND PERIOD_NO = 13 AND POSTED = 1")),
              3);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107"
                                     " AND PERIOD BETWEEN '2019-01-01' AND '2019-12-31'")),
              3);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE PERIOD >= '2020-01-01'")), 0);
    // PERIOD now says 31 December, but the amounts did not shift to cell 12: PERIOD_NO 13 decides
    // the cell, not the date.
    EXPECT_EQ(c.cell(revenue, 13), money("1000"));
    EXPECT_EQ(c.cell(revenue, 12), Money());
    EXPECT_EQ(c.cell(retained, 13), money("-400"));
    EXPECT_EQ(c.cell(retained, 12), Money());
}

// A branch that closed the year regenerates its vouchers while another
// branch has not closed it yet: the moved ones are replaced, not doubled;
// and a manager's later change of a closing voucher moves the period-13
// cell, not the last period's.
TEST_F(YearClosing, TheClosingVouchersOnTheYearsLastDayKeepMovingPeriod13)
{
    TYearClosing state = PrepareYearClosing();
    ASSERT_TRUE(GenerateClosingVouchers(state, 0));
    SetOpeningBalances(state, 0);
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The active working year was set to the new year")}});
        // The year stays open because branches 1 and 2 are unmarked, yet this branch's vouchers
        // already move to 31 December. The regeneration has to find them there.
        EXPECT_FALSE(CloseYear(state, 0));
        script->verifyFinished();
    }
    const QString moved = vouchers();
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("reclose the year?"), DialogAnswer::Yes}});
        ASSERT_TRUE(GenerateClosingVouchers(state, 0));
        script->verifyFinished();
    }
    EXPECT_EQ(vouchers(), moved);
    // Three, not six: the vouchers on 31 December were replaced, and the new ones lie on 1 January
    // again until the next CloseYear.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107 AND PERIOD = '2020-01-01'")), 3);
    EXPECT_EQ(c.cell(retained, 13), money("-400"));
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The active working year was set to the new year")}});
        // No new SetOpeningBalances is needed; the branch's mark outlived the regeneration.
        EXPECT_FALSE(CloseYear(state, 0));
        script->verifyFinished();
    }
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107 AND PERIOD = '2019-12-31'")), 3);

    const qint64 toRetained = c.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS WHERE ACCOUNT_ID = %1").arg(retained))
                                  .toLongLong();
    DbConnection& manager = c.book.conn();
    // Unposted before its items change and posted afterwards, so the cells follow the new amounts.
    manager.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 0 WHERE VOUCHER_ID = %1").arg(toRetained));
    // -400 - 50 = -450 on retained earnings; the next statement raises income summary from 400 to
    // 450, so the voucher still balances.
    manager.execute(QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET AMOUNT = AMOUNT - 50 WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                        .arg(toRetained)
                        .arg(retained));
    manager.execute(QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET AMOUNT = AMOUNT + 50 WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                        .arg(toRetained)
                        .arg(summary));
    // Posted again with the totals of its changed items.
    manager.execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1,"
                                   " DEBIT_AMOUNT = (SELECT SUM(IIF(AMOUNT > 0, AMOUNT, 0)) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1),"
                                   " CREDIT_AMOUNT = (SELECT SUM(IIF(AMOUNT < 0, AMOUNT, 0)) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1)"
                                   " WHERE VOUCHER_ID = %1")
                        .arg(toRetained));
    EXPECT_EQ(c.cell(retained, 13), money("-450"));
    // -1000 + 600 + 450 = 50 remains on income summary.
    EXPECT_EQ(c.cell(summary, 13), money("50"));
    EXPECT_EQ(c.cell(retained, 12), Money());
    EXPECT_EQ(c.cell(summary, 12), Money());
}

// The refusal names each branch that keeps periods open, how many and
// where the first ends; a branch whose periods are shut is not named.
TEST_F(YearClosing, ABranchWithOpenPeriodsIsRefusedByName)
{
    // Two periods end on or after 30 November, those of November and December, hence the count of
    // 2 for Riyadh; Jeddah has December alone, and Head Office stays shut and unnamed.
    c.book.conn().execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 0 WHERE BRANCH_ID = 1 AND END_DATE >= '2019-11-30'"));
    c.book.conn().execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 0 WHERE BRANCH_ID = 2 AND END_DATE = '2019-12-31'"));
    EXPECT_EQ(thrownMessage([] { PrepareYearClosing(); }),
              QStringLiteral("All branches periods have to be closed first\n"
                             "Branch Riyadh has 2 open periods in this year, the first ending on 30/11/2019: close them first\n"
                             "Branch Jeddah has 1 open periods in this year, the first ending on 31/12/2019: close them first"));
}

// Once the vouchers were generated the window no longer asks for every
// branch's periods shut: a regeneration for a branch whose period a manager
// opened again is refused, its earlier vouchers left as they were, while
// another branch's open period does not stop it.
TEST_F(YearClosing, ARegenerationForABranchWithAPeriodOpenedAgainIsRefused)
{
    TYearClosing state = PrepareYearClosing();
    ASSERT_TRUE(GenerateClosingVouchers(state, 0));
    const QString first = vouchers();
    c.book.conn().execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 0 WHERE BRANCH_ID = 1 AND END_DATE = '2019-12-31'"));
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("reclose the year?"), DialogAnswer::Yes}});
        ASSERT_TRUE(GenerateClosingVouchers(state, 0));
        script->verifyFinished();
    }
    EXPECT_EQ(vouchers(), first);
    c.book.conn().execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 0 WHERE BRANCH_ID = 0 AND END_DATE = '2019-06-30'"));
    {
        // The question comes first and the refusal follows the Yes, as a message and a false
        // return rather than an exception as in PrepareYearClosing.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("reclose the year?"), DialogAnswer::Yes},
                                   {DialogKind::Message, QStringLiteral("The selected branch periods are not completely closed\n"
                                                                        "Branch Head Office has 1 open periods in this year, the"
                                                                        " first ending on 30/06/2019: close them first")}});
        EXPECT_FALSE(GenerateClosingVouchers(state, 0));
        script->verifyFinished();
    }
    EXPECT_EQ(vouchers(), first);
    EXPECT_EQ(c.cell(retained, 13), money("-400"));
}

// Another workstation holds the year's row, then the branch's periods,
// while the vouchers are generated, the opening balances set and the year
// closed: each step loses its race, runs again once the other has
// committed and is done once, its log lines once.
TEST_F(YearClosing, StepsThatLostTheYearToAnotherWorkstationRunAgain)
{
    // Setting the column to itself changes no value but holds the row against other writers until
    // commit.
    const QString year = QStringLiteral("UPDATE FISCAL_YEAR_PERIODS SET PERIOD13_END_DATE = PERIOD13_END_DATE WHERE FISCAL_YEAR_START = 43466");
    TYearClosing state = PrepareYearClosing();
    {
        HeldByAnother other(c.book.fixture.db(), year);
        // Without a row held there would be no race and the step would pass untested.
        ASSERT_EQ(other.changed(), 1);
        ASSERT_TRUE(GenerateClosingVouchers(state, 0));
    }
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107")), 3);
    // A log line kept from the lost attempt would make this 2.
    EXPECT_EQ(state.Log.count(QStringLiteral("Resetting period 13 balance for branch Accounts")), 1);
    EXPECT_EQ(c.cell(retained, 13), money("-400"));
    {
        HeldByAnother other(c.book.fixture.db(), QStringLiteral("UPDATE BRANCH_PERIODS SET CLOSING_FLAG = CLOSING_FLAG"
                                                                " WHERE BRANCH_ID = 0 AND FISCAL_YEAR_START = 43466"));
        ASSERT_GT(other.changed(), 0);
        SetOpeningBalances(state, 0);
    }
    EXPECT_EQ(state.Log.count(QStringLiteral("Moving account balance of customer: ")), 1);
    // The attempt that lost must not have added to the balance: -400, not -800.
    EXPECT_EQ(c.value(QStringLiteral("SELECT OPEN_BALANCE FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = %1 AND FISCAL_YEAR_START = 43831")
                          .arg(retained))
                  .value<Money>(),
              money("-400"));
    SetOpeningBalances(state, 1);
    SetOpeningBalances(state, 2);
    {
        HeldByAnother other(c.book.fixture.db(), year);
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The active working year was set to the new year")}});
        // Branches 1 and 2 were marked without a race just above, so branch 0's call is the one
        // that closes the year.
        EXPECT_TRUE(CloseYear(state, 0));
        script->verifyFinished();
    }
    EXPECT_EQ(c.count(QStringLiteral("SELECT YEAR_IS_CLOSED FROM FISCAL_YEAR_PERIODS WHERE FISCAL_YEAR_START = 43466")), 1);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 107 AND PERIOD = '2019-12-31'")), 3);
}

} // namespace
