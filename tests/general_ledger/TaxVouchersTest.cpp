// The income-tax accrual of a period and the due-VAT voucher on its
// schedule: what they work out and write, and that a run repeated or
// failed leaves the book as it should.

#include "general_ledger/PeriodClosing.h"
#include "ledger/MainDm.h"
#include "ledger/TaxVouchers.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReconcileErrorDialog.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/general_ledger/ClosingBook.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Checks two calculations that serve the ledger's tax vouchers. CreateIncomeTaxAccruals turns a
// branch's revenue and expense cells of a period into a hash of account and amount and leaves the
// balances alone. SubmitVatReturn asks for the interval, writes a posted voucher that clears the
// VAT accounts against the bank, and records the day in GLOBAL_CONFIG_DATA. Credits are negative
// throughout, so revenue of 1000 stands as -1000. The fixtures add accounts but do not call
// create(): each test first puts in its own accounts or amounts.
class IncomeTax : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Branch 0's tax accounts, told apart by category: 4900 takes the tax itself, 2900 the
        // counter entry of a profit, 1900 that of a loss.
        tax = c.book.addAccount(4900, 0);
        accrued = c.book.addAccount(2900, 0);
        deferred = c.book.addAccount(1900, 0);
    }

    ClosingBook c;
    qint64 tax = 0, accrued = 0, deferred = 0;
};

// The accrual is worked out, not written: the balances move only with the
// income tax voucher's items.
TEST_F(IncomeTax, APeriodsProfitAndLossAccrueAtTheBranchRate)
{
    struct Case {
        const char* revenue;
        const char* expense;
        const char* taxAccrual;
        const char* accruedAccrual;
        const char* deferredAccrual;
    };
    // The rate is 15 percent. Revenue -1000 plus expense 600 is -400, a profit of 400: tax gets 60
    // and accrued -60. A loss of 1000 turns the sign, tax -150 against deferred 150. The three
    // accruals of each row add up to zero.
    const Case cases[] = {
        {"-1000", "600", "60", "-60", "0"},      // profit of 400
        {"0", "1000", "-150", "0", "150"},       // loss of 1000
        {"0", "0", "0", "0", "0"},               // nothing
        {"-0.0003", "0", "0", "0", "0"},         // 0.000045 rounds to 0
        {"-1000.0001", "0", "150", "-150", "0"}, // 150.000015 rounds to 150
    };
    const qint64 revenue = c.book.addAccount(3100, 0);
    const qint64 expense = c.book.addAccount(4100, 0);
    c.create();
    for (const Case& row : cases) {
        c.setCell(revenue, 3, row.revenue);
        c.setCell(expense, 3, row.expense);
        for (int run = 0; run < 2; ++run) { // a second run gives the same accruals
            const QHash<qint64, Money> accruals = CreateIncomeTaxAccruals(0, ClosingBook::Year2019, ClosingBook::March);
            // QHash::value gives a default Money for an account that is not in the hash, so an
            // expected 0 covers an account left out as well as one with a zero amount.
            EXPECT_EQ(accruals.value(tax), money(row.taxAccrual)) << row.revenue << " run " << run;
            EXPECT_EQ(accruals.value(accrued), money(row.accruedAccrual)) << row.revenue << " run " << run;
            EXPECT_EQ(accruals.value(deferred), money(row.deferredAccrual)) << row.revenue << " run " << run;
            for (qint64 account : {tax, accrued, deferred})
                EXPECT_EQ(c.cell(account, 3), Money()) << row.revenue << " run " << run;
        }
    }
}

TEST_F(IncomeTax, DepartmentsSharingOneTaxAccountEndWithTheSum)
{
    // The last argument is the department. Department 3 makes 400 and accrues 60, department 5
    // makes 1000 and accrues 150; the tax accounts were added without a department, so both land
    // on the same pair: 210. Overwriting instead of adding would leave just one of the two.
    const qint64 revenue3 = c.book.addAccount(3100, 0, 3), expense3 = c.book.addAccount(4100, 0, 3);
    const qint64 revenue5 = c.book.addAccount(3100, 0, 5), expense5 = c.book.addAccount(4100, 0, 5);
    c.setCell(revenue3, 3, "-1000");
    c.setCell(expense3, 3, "600");
    c.setCell(revenue5, 3, "-2000");
    c.setCell(expense5, 3, "1000");
    c.create();
    c.book.mis().cdsAccountingDep->cloneCursor(*c.book.mis().cdsDepartments, true);
    for (int run = 0; run < 2; ++run) {
        const QHash<qint64, Money> accruals = CreateIncomeTaxAccruals(0, ClosingBook::Year2019, ClosingBook::March);
        EXPECT_EQ(accruals.value(tax), money("210")) << run;
        EXPECT_EQ(accruals.value(accrued), money("-210")) << run;
    }
}

TEST_F(IncomeTax, AShutBranchPeriodIsLeftAlone)
{
    const qint64 revenue = c.book.addAccount(3100, 0);
    c.setCell(revenue, 3, "-1000");
    // The revenue of 1000 would accrue 150 were March open; with the branch's period shut the hash
    // has nothing, or zero, for the tax account.
    c.book.shutPeriods(0, ClosingBook::March);
    c.create();
    EXPECT_EQ(CreateIncomeTaxAccruals(-1, ClosingBook::Year2019, ClosingBook::March).value(tax), Money());
}

// A branch without its tax accounts gets them made for the run; a new
// account that the database refuses, or whose number another account has
// already, stops the run with the reason: no account of the run is left,
// in the book or pending.
TEST_F(IncomeTax, MissingTaxAccountsAreMadeOrTheRunStopsWithTheReason)
{
    // The refused row is shown and left as it is, as the user's "Update
    // Error" window does when closed.
    struct ShownRefusal : ReconcileErrorDialog {
        QStringList& shown;
        explicit ShownRefusal(QStringList& shown) : shown(shown) {}
        ReconcileAction ask(ClientDataSet&, const ReconcileError& E, UpdateKind, ReconcileAction proposed) override
        {
            shown << E.message;
            return proposed;
        }
    };
    QStringList shown;
    auto previous = ReconcileErrorDialog::install(std::make_unique<ShownRefusal>(shown));
    // Puts the earlier dialog back on every way out, a failed ASSERT or an exception included. The
    // guard is declared after shown and so runs before that list is destroyed, while the
    // replacement still refers to it.
    const auto restore = qScopeGuard([&previous] { ReconcileErrorDialog::install(std::move(previous)); });
    c.setCell(c.book.addAccount(3100, 1), 3, "-1000");
    c.setCell(c.book.addAccount(3100, 2), 3, "-1000");
    // Branch 2 has no deferred-tax account, but another account carries
    // the number a new one would take.
    c.book.conn().execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE,"
                                         " SUSPENDED) VALUES (9001, '1900-02', 1200, 2, '00000', 0)"));
    c.book.conn().execute(QStringLiteral("UPDATE BRANCHES SET INCOME_TAX_RATE = 15"));
    c.book.conn().execute(QStringLiteral("CREATE EXCEPTION TEST_NO_ACCOUNT 'No new accrued tax account'"));
    // Refuses category 2900 alone. The 4900 account has nothing against it, so the check that
    // neither exists shows the whole run is undone.
    c.book.conn().execute(QStringLiteral("CREATE TRIGGER TEST_NO_ACCOUNT FOR ACCOUNTS BEFORE INSERT AS BEGIN"
                                         " IF (NEW.FINANCIAL_ID = 2900) THEN EXCEPTION TEST_NO_ACCOUNT; END"));
    c.create();
    const auto made = [&](int branch) {
        return c.value(QStringLiteral("SELECT LIST(TRIM(ACCOUNT_NAME), ' ') FROM (SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE"
                                      " BRANCH_ID = %1 AND FINANCIAL_ID IN (4900, 2900) ORDER BY ACCOUNT_NAME)")
                           .arg(branch))
            .toString();
    };
    const QString refused = thrownMessage([] { CreateIncomeTaxAccruals(1, ClosingBook::Year2019, ClosingBook::March); });
    EXPECT_TRUE(refused.contains(QStringLiteral("The income tax account could not be created: 2900-01"))) << refused.toStdString();
    EXPECT_TRUE(shown.join(u' ').contains(QStringLiteral("No new accrued tax account"))) << shown.join(u' ').toStdString();
    EXPECT_EQ(made(1), QString()) << "the run made nothing";
    // A refused insert left pending in cdsAccounts would go to the database again with the next
    // update.
    EXPECT_EQ(c.book.dm().cdsAccounts->changeCount(), 0);

    c.book.conn().execute(QStringLiteral("DROP TRIGGER TEST_NO_ACCOUNT"));
    // The first pass makes the two accounts and the second has to find them: the list still holds
    // two names, and 15 percent of 1000 is accrued once.
    for (int run = 0; run < 2; ++run) {
        const QHash<qint64, Money> accruals = CreateIncomeTaxAccruals(1, ClosingBook::Year2019, ClosingBook::March);
        EXPECT_EQ(made(1), QStringLiteral("2900-01 4900-01")) << run;
        EXPECT_EQ(accruals.value(c.value(QStringLiteral("SELECT ACCOUNT_ID FROM ACCOUNTS WHERE ACCOUNT_NAME = '2900-01'")).toLongLong()),
                  money("-150"))
            << run;
    }

    // 1900-02 belongs to account 9001 of category 1200. A profit needs no deferred amount, yet the
    // missing 1900 account is still asked for, and its clash stops the run.
    EXPECT_EQ(thrownMessage([] { CreateIncomeTaxAccruals(2, ClosingBook::Year2019, ClosingBook::March); }),
              QStringLiteral("this record is duplicate"));
    EXPECT_EQ(made(2), QString());
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE BRANCH_ID = 2 AND FINANCIAL_ID = 1900")), 0);
    EXPECT_EQ(c.book.dm().cdsAccounts->changeCount(), 0);
}

// The due VAT of branch 1: payable less receivable is paid from the company's default bank, whose
// ledger account is in branch 0.
class VatReturn : public ::testing::Test {
protected:
    void SetUp() override
    {
        payable = c.book.addAccount(2200, 1);
        receivable = c.book.addAccount(1200, 1);
        bank = c.book.addAccount(1100, 0);
        c.book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (7, 'City Bank',"
                                             " '7-7', :ACC)"),
                              {{QStringLiteral("ACC"), bank}});
        c.book.conn().execute(QStringLiteral("UPDATE COMPANY SET PAYROL_BANK_ID = 7"));
        // The tax names categories, not accounts: 2200 and 1200 in branch 1 lead to the two
        // accounts added above.
        c.book.conn().execute(QStringLiteral("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID,"
                                             " TAX_RECEIVABLE_CATAG_ID) VALUES (1, 'VAT', 15, 'G', 1, 2200, 1200)"));
    }

    int vouchers() { return c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 111")); }
    QVariant scheduled() { return c.value(QStringLiteral("SELECT STATUS FROM GLOBAL_CONFIG_DATA WHERE DESCRIPTION = 'LastVATsubmission'")); }

    ClosingBook c;
    qint64 payable = 0, receivable = 0, bank = 0;
    const QDate today{2019, 4, 2};
};

TEST_F(VatReturn, TwoRunsWithinTheIntervalWriteOneVoucher)
{
    c.setCell(payable, 3, "-500");
    c.setCell(receivable, 3, "200");
    c.create();
    {
        // The interval is asked for on the first run. The second call below meets no such question
        // and still keeps to the interval.
        ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter days count"), DialogAnswer::Ok, QStringLiteral("90")}});
        EXPECT_EQ(SubmitVatReturn(ClosingBook::March, today), TVatSubmission::Written);
        script->verifyFinished();
    }
    EXPECT_EQ(vouchers(), 1);
    EXPECT_EQ(scheduled().toInt(), toDayNumber(today));
    EXPECT_EQ(c.value(QStringLiteral("SELECT POSTED || '|' || LEDGER_ID || '|' || CLASS_ID || '|' || BRANCH_ID || '|' || DEBIT_AMOUNT"
                                     " || '|' || CREDIT_AMOUNT FROM JOURNAL_VOUCHERS WHERE SUB_LEDGER = 111"))
                  .toString(),
              QStringLiteral("1|1|25|1|500.0000|-500.0000"));
    // Payable -500 is cleared by 500, receivable 200 by -200, and the bank pays the difference of
    // 300; the items add up to zero. The header above carries the debits and credits separately,
    // 500 and -500.
    EXPECT_EQ(c.value(QStringLiteral("SELECT LIST(ITEM_NO || ':' || ACCOUNT_ID || '=' || AMOUNT, ' ') FROM (SELECT * FROM"
                                     " JOURNAL_VOUCHER_ITEMS ORDER BY ITEM_NO)"))
                  .toString(),
              QStringLiteral("1:%1=500.0000 2:%2=-200.0000 3:%3=-300.0000").arg(payable).arg(receivable).arg(bank));
    EXPECT_EQ(c.cell(payable, 3), Money());
    EXPECT_EQ(c.cell(receivable, 3), Money());
    EXPECT_EQ(c.cell(bank, 3), money("-300"));

    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("This command can not be executed before")}});
    EXPECT_EQ(SubmitVatReturn(ClosingBook::March, today.addDays(30)), TVatSubmission::TooEarly);
    script->verifyFinished();
    EXPECT_EQ(vouchers(), 1);
}

TEST_F(VatReturn, NothingDueWritesNoVoucherAndRecordsNoDate)
{
    c.setCell(payable, 3, "-100");
    c.setCell(receivable, 3, "100");
    c.create();
    // -100 against 100 leaves nothing to pay. That is found after the interval was asked, so both
    // dialogs are scripted, in this order.
    ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter days count"), DialogAnswer::Ok, QStringLiteral("90")},
                               {DialogKind::Message, QStringLiteral("VAT processing will be delayed for next submission date")}});
    EXPECT_EQ(SubmitVatReturn(ClosingBook::March, today), TVatSubmission::NothingDue);
    script->verifyFinished();
    EXPECT_EQ(vouchers(), 0);
    EXPECT_TRUE(scheduled().isNull());
}

TEST_F(VatReturn, AFailingWriteRecordsNoDate)
{
    c.setCell(payable, 3, "-500");
    c.create();
    // The constraint allows the payable line and refuses the bank line, so a voucher begun has to
    // be rolled back together with any balance it moved.
    c.book.conn().execute(QStringLiteral("ALTER TABLE JOURNAL_VOUCHER_ITEMS ADD CONSTRAINT TEST_NO_BANK_LINE CHECK (ACCOUNT_ID <> %1)")
                              .arg(bank));
    ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter days count"), DialogAnswer::Ok, QStringLiteral("90")}});
    EXPECT_THROW(SubmitVatReturn(ClosingBook::March, today), AppError);
    script->verifyFinished();
    EXPECT_EQ(vouchers(), 0);
    EXPECT_TRUE(scheduled().isNull());
    EXPECT_EQ(c.cell(payable, 3), money("-500"));
}

TEST_F(VatReturn, TwoTaxesShareOneBankLine)
{
    c.book.conn().execute(QStringLiteral("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID,"
                                         " TAX_RECEIVABLE_CATAG_ID) VALUES (2, 'Luxury', 5, 'H', 1, 2900, 1900)"));
    const qint64 payable2 = c.book.addAccount(2900, 1), receivable2 = c.book.addAccount(1900, 1);
    c.setCell(payable, 3, "-500");
    c.setCell(receivable, 3, "200");
    c.setCell(payable2, 3, "-50");
    c.setCell(receivable2, 3, "10");
    c.create();
    EXPECT_GT(CreateVatDueJournal(true, ClosingBook::March), 0);
    // 300 from VAT and 40 from the second tax (50 less 10) meet in one bank line of -340.
    EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) || '|' || SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE ACCOUNT_ID = %1").arg(bank))
                  .toString(),
              QStringLiteral("1|-340.0000"));
    EXPECT_EQ(c.value(QStringLiteral("SELECT BR_DEP_ID FROM JOURNAL_VOUCHERS")).toInt(), 0);
}

TEST_F(VatReturn, WithoutADefaultBankNothingIsWritten)
{
    // Bank 0 undoes the choice made in SetUp; the 500 due has nowhere to be paid from, and the
    // call stops with the reason.
    c.book.conn().execute(QStringLiteral("UPDATE COMPANY SET PAYROL_BANK_ID = 0"));
    c.setCell(payable, 3, "-500");
    c.create();
    EXPECT_EQ(thrownMessage([] { CreateVatDueJournal(true, ClosingBook::March); }),
              QStringLiteral("Edit company data and add a default bank "));
    EXPECT_EQ(vouchers(), 0);
}

} // namespace
