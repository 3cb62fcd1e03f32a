// The income tax vouchers of a period being closed: the amounts the user
// settles on become the tax expense of the period, the counter accounts
// follow, and units sharing one tax account get vouchers of their own.

#include "general_ledger/IncomeTaxEntry.h"
#include "general_ledger/PeriodClosing.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/general_ledger/ClosingBook.h"
#include "tests/support/HeldByAnother.h"

#include <gtest/gtest.h>

namespace {

// A book per test, set up for closing March in the head office (branch 0). The tests add their own
// accounts and balances first and then call c.create(), so the three tax accounts made in SetUp
// are there before it as well. ClosingPeriodState() is set anew each time because the functions
// under test take no period argument.
class IncomeTaxEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        tax = c.book.addAccount(4900, 0);
        accrued = c.book.addAccount(2900, 0);
        deferred = c.book.addAccount(1900, 0);
        ClosingPeriodState() = {ClosingBook::March, 0};
    }

    // Runs the step with the amounts given to the units in order.
    qint64 run(QList<const char*> amounts)
    {
        // One question is expected and answered Yes; verifyFinished() below fails the test if it
        // never came.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Sure to continue?"), DialogAnswer::Yes}});
        // The callback takes the place of the amounts dialog: it gets the prepared units, changes
        // their amounts in place, and its result says whether to go on.
        const qint64 key = CreateIncomeTaxVoucher([&](TTaxEntries& entries) {
            EXPECT_EQ(entries.Units.size(), amounts.size());
            // Bounded by both lists, since EXPECT_EQ reports a difference in size but does not
            // stop the loop from running past the shorter one.
            for (int n = 0; n < entries.Units.size() && n < amounts.size(); ++n)
                entries.Units[n].Amount = money(amounts.at(n));
            // True settles the amounts; false would end the step with "Changes were aborted", as
            // the last test of this fixture shows.
            return true;
        });
        script->verifyFinished();
        return key;
    }

    // Joins five header fields into one string, so that a single comparison covers them and a
    // failure shows them together. 43466|110|1|70.0000|-70.0000 reads as fiscal year 2019 by its
    // day number, sub-ledger 110, posted, debit 70 and credit -70.
    QString header(qint64 key)
    {
        return c.value(QStringLiteral("SELECT FISCAL_YEAR || '|' || SUB_LEDGER || '|' || POSTED || '|' || DEBIT_AMOUNT || '|' ||"
                                      " CREDIT_AMOUNT FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1")
                           .arg(key))
            .toString();
    }

    ClosingBook c;
    qint64 tax = 0, accrued = 0, deferred = 0;
};

TEST_F(IncomeTaxEntry, TheEnteredAmountBecomesThePeriodsTaxExpense)
{
    const qint64 revenue = c.book.addAccount(3100, 0), expense = c.book.addAccount(4100, 0);
    // Credit balances are negative: revenue of 1000 less expense of 600 leaves the 400 expected as
    // PeriodIncome, and the proposed tax of 60 is 15 percent of it.
    c.setCell(revenue, 3, "-1000");
    c.setCell(expense, 3, "600");
    c.create();
    {
        // Nothing is scripted, as preparing the entries is expected to ask nothing.
        ScopedDialogScript none;
        const TTaxEntries entries = PrepareIncomeTaxEntries();
        ASSERT_EQ(entries.Units.size(), 1);
        EXPECT_EQ(entries.Units.at(0).PeriodTax, money("60"));
        EXPECT_EQ(entries.Units.at(0).PeriodIncome, money("400"));
        EXPECT_EQ(entries.Units.at(0).AcrTaxAcc, accrued);
        EXPECT_EQ(entries.PeriodTaxSum, money("60"));
    }
    // Differs from the proposed 60 on purpose, so the checks below can tell the entered amount
    // from the proposal.
    const qint64 key = run({"70"});
    EXPECT_EQ(header(key), QStringLiteral("43466|110|1|70.0000|-70.0000"));
    EXPECT_EQ(c.cell(tax, 3), money("70"));
    EXPECT_EQ(c.cell(accrued, 3), money("-70"));
    // The query selects the flag itself, not a number of rows: the step marks the period with 6
    // and, as the next check shows, leaves it open.
    EXPECT_EQ(c.count(QStringLiteral("SELECT CLOSING_FLAG FROM BRANCH_PERIODS WHERE BRANCH_ID = 0 AND END_DATE = '2019-03-31'")), 6);
    EXPECT_EQ(c.count(QStringLiteral("SELECT SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = 0 AND END_DATE = '2019-03-31'")), 0);
}

// Another workstation holds the tax account's balances of the year while
// the vouchers are written: the writing loses its race, runs again once
// the other has committed, and the period ends with one voucher and its
// tax once.
TEST_F(IncomeTaxEntry, VouchersThatLostThePeriodToAnotherWorkstationAreWrittenAgain)
{
    const qint64 revenue = c.book.addAccount(3100, 0);
    c.setCell(revenue, 3, "-1000");
    c.create();
    TTaxEntries entries;
    {
        // Prepared before the other workstation takes the row, so that the race can only be lost
        // in the writing.
        ScopedDialogScript none;
        entries = PrepareIncomeTaxEntries();
    }
    ASSERT_EQ(entries.Units.size(), 1);
    entries.Units[0].Amount = money("70");
    // Gives the tax account a balance row of the year for the update below to hold, without adding
    // an amount to the expected 70.
    c.setCell(tax, 1, "0");
    qint64 key = 0;
    {
        // Setting the column to itself locks the row but changes no value, so the final balances
        // come from the vouchers alone.
        HeldByAnother other(c.book.fixture.db(), QStringLiteral("UPDATE GL_ACC_BALANCES SET OPEN_BALANCE = OPEN_BALANCE"
                                                                " WHERE ACCOUNT_ID = :A"),
                            {{QStringLiteral("A"), tax}});
        // Without a held row there would be no race, and the test would pass without trying the
        // second run.
        ASSERT_EQ(other.changed(), 1);
        key = WriteIncomeTaxVouchers(SplitTaxEntries(entries.Units));
    }
    EXPECT_EQ(header(key), QStringLiteral("43466|110|1|70.0000|-70.0000"));
    // A first attempt that left something behind would show here as a second voucher, or below as
    // 140 instead of 70.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 110")), 1);
    EXPECT_EQ(c.cell(tax, 3), money("70"));
    EXPECT_EQ(c.cell(accrued, 3), money("-70"));
}

// The revenue of 1000 is in the book, so it is the zero rate and not a lack of income that clears
// HasIncome and leaves the tax at zero.
TEST_F(IncomeTaxEntry, ABranchWithoutARateShowsNoIncome)
{
    c.book.conn().execute(QStringLiteral("UPDATE BRANCHES SET INCOME_TAX_RATE = 0 WHERE BRANCH_ID = 0"));
    const qint64 revenue = c.book.addAccount(3100, 0);
    c.setCell(revenue, 3, "-1000");
    c.create();
    const TTaxEntries entries = PrepareIncomeTaxEntries();
    ASSERT_EQ(entries.Units.size(), 1);
    EXPECT_FALSE(entries.Units.at(0).HasIncome);
    EXPECT_EQ(entries.Units.at(0).PeriodTax, Money());
}

TEST_F(IncomeTaxEntry, UnitsSharingATaxAccountGetVouchersOfTheirOwnAndTheSum)
{
    // Two units with revenue of their own, so run() must be given two amounts, in the order of the
    // units.
    const qint64 revenue3 = c.book.addAccount(3100, 0, 3), revenue5 = c.book.addAccount(3100, 0, 5);
    c.setCell(revenue3, 3, "-1000");
    c.setCell(revenue5, 3, "-2000");
    c.create();
    // Puts cdsAccountingDep over the rows of cdsDepartments before run() prepares the units.
    c.book.mis().cdsAccountingDep->cloneCursor(*c.book.mis().cdsDepartments, true);
    const qint64 key = run({"100", "200"});
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 110")), 2);
    // The key returned is that of the first unit's voucher, with its 100 and not the sum of 300.
    EXPECT_EQ(header(key), QStringLiteral("43466|110|1|100.0000|-100.0000"));
    EXPECT_EQ(c.cell(tax, 3), money("300")) << "the cell is set once, then each entry added";
    EXPECT_EQ(c.cell(accrued, 3), money("-300"));
    // Here the period ends shut, while the single unit of the first test left it open.
    EXPECT_EQ(c.count(QStringLiteral("SELECT SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = 0 AND END_DATE = '2019-03-31'")), 1);
}

TEST_F(IncomeTaxEntry, UnpostedVouchersAndACancelledDialogWriteNothing)
{
    c.create();
    c.addVoucher(0, ClosingBook::March, 0);
    // The callback would accept, and no question is scripted: the refusal has to come before both.
    EXPECT_EQ(thrownMessage([] { CreateIncomeTaxVoucher([](TTaxEntries&) { return true; }); }),
              QStringLiteral("There are journal voucher unposted records. Have them posted first"));
    // Clears the way to the question and the dialog, and makes the final count of zero mean that
    // the cancelled step wrote nothing.
    c.book.conn().execute(QStringLiteral("DELETE FROM JOURNAL_VOUCHERS"));
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Sure to continue?"), DialogAnswer::Yes}});
    EXPECT_EQ(thrownMessage([] { CreateIncomeTaxVoucher([](TTaxEntries&) { return false; }); }),
              QStringLiteral("Changes were aborted"));
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
}

// The department picker: offered only for units split by department and
// division, each department once; picking one shows its pages only.
TEST(IncomeTaxDepartments, ThePickerListsEachDepartmentOnceAndShowsItsPages)
{
    const auto unit = [](int dep, int div, const char* name) {
        TTaxUnitEntry entry;
        entry.DepId = dep;
        entry.DivId = div;
        entry.DepName = QString::fromUtf8(name);
        return entry;
    };
    // Four pages of two departments; the Arabic name checks that text outside Latin-1 comes
    // through unchanged.
    const QList<TTaxUnitEntry> split{unit(3, 1, "Sales"), unit(3, 2, "Sales"), unit(5, 1, "المبيعات"), unit(5, 2, "المبيعات")};
    EXPECT_EQ(TaxEntryDepartments(split),
              (QList<TTaxDepartment>{{3, QStringLiteral("Sales")}, {5, QString::fromUtf8("المبيعات")}}));
    // One flag per page, in page order. Department -1 stands for no choice and shows all pages; 7
    // has no page and shows none.
    const struct {
        int dep;
        QList<bool> shown;
    } cases[] = {{-1, {true, true, true, true}}, {3, {true, true, false, false}}, {5, {false, false, true, true}},
                 {7, {false, false, false, false}}};
    for (const auto& c : cases)
        EXPECT_EQ(TaxPagesShown(split, c.dep), c.shown) << c.dep;
    // Departments alone, or the branch alone: no picker.
    EXPECT_TRUE(TaxEntryDepartments({unit(3, -1, "Sales"), unit(5, -1, "Stores")}).isEmpty());
    // -1 marks a unit that is not split by department or by division.
    EXPECT_TRUE(TaxEntryDepartments({unit(-1, -1, "")}).isEmpty());
}

} // namespace
