// Finding and filtering the account totals list without a window: the
// number box, the category, branch and class boxes, chosen accounts, the
// accounts of vouchers and the orders.

#include "ledger/GlAccountFilters.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// Six accounts in five categories and three classes, spread over two branches, so that each box
// has something to keep and something to hide. The last argument of addCategory is the class.
class GlAccountFilters : public ::testing::Test {
protected:
    // The accounts go into the database before the ledger is loaded, and the category list is
    // opened last because the class box narrows it.
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        book.addCategory(1200, QStringLiteral("Bank"), 1);
        book.addCategory(2100, QStringLiteral("Payables"), 2);
        book.addCategory(2300, QStringLiteral("Loans"), 2);
        book.addCategory(4100, QStringLiteral("Rent"), 4);
        cash1 = book.addAccount(1100, 1);
        cash2 = book.addAccount(1100, 2);
        bank1 = book.addAccount(1200, 1);
        payables1 = book.addAccount(2100, 1);
        loans2 = book.addAccount(2300, 2);
        rent1 = book.addAccount(4100, 1);
        book.createLedger();
        book.reloadLedger();
        book.dm().cdsFinancial->open();
    }

    // Reads the rows by position, from 1, without moving the current row. The record count covers
    // only the rows that pass the filter.
    QList<qint64> shown()
    {
        QList<qint64> ids;
        ClientDataSet& rows = *book.dm().cdsGlAccounts;
        const Field& id = rows.fieldByName(QStringLiteral("ACCOUNT_ID"));
        for (int row = 1; row <= rows.recordCount(); ++row)
            ids << rows.valueAt(row, id).toLongLong();
        return ids;
    }

    // Writes straight to the database. Items are numbered from 1 in the order given, and an
    // account may be repeated to make two items of it.
    void voucher(qint64 id, std::initializer_list<qint64> accounts)
    {
        book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, BRANCH_ID, DESCRIPTION) VALUES (%1, 1, 'V')")
                                .arg(id));
        int item = 0;
        for (const qint64 account : accounts)
            book.conn().execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                               " VALUES (%1, %2, %3, 1)").arg(id).arg(++item).arg(account));
    }

    LedgerBook book;
    // These are the keys of the accounts, not the numbers users read; the digit in each name is
    // the branch.
    qint64 cash1 = 0, cash2 = 0, bank1 = 0, payables1 = 0, loans2 = 0, rent1 = 0;
};
}

TEST(GlAccountNumberBox, TheTextIsCutBackToAnAccountNumber)
{
    // The text is kept up to the first character that cannot belong to a number. A dash counts
    // only after a digit, so "-5" leaves nothing while "4300-" stays whole. Only the digits 0 to 9
    // are taken, so Arabic ones leave nothing either.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"1004", "1004"}, {"1004x", "1004"}, {"10x4", "10"},         {"abc", ""},           {"", ""},
                 {"-5", ""},       {"+5", ""},         {"12 ", "12"},         {"1' OR 1=1", "1"},    {"١٢", ""},
                 {"4300-00", "4300-00"}, {"4300-", "4300-"}, {"4300-0x", "4300-0"}, {"4300--01", "4300--01"}};
    for (const auto& c : cases)
        EXPECT_EQ(TGlAccountFilters::NumberText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
}

// The number box finds the account by its number as the user reads it
// (the whole number, or the first whose number begins with what is typed),
// never by the book's key.
TEST_F(GlAccountFilters, TheNumberBoxMakesTheAccountCurrent)
{
    TGlAccountFilters filters;
    ClientDataSet& rows = *book.dm().cdsGlAccounts;
    // "1200-01z" is first cut to 1200-01 and then matches in full. "1100-0" fits both cash
    // accounts and takes the first, and "23" is enough to reach 2300.
    const struct {
        const char* typed;
        qint64 current;
    } cases[] = {{"1200-01z", bank1}, {"1100-02", cash2}, {"1100-0", cash1}, {"23", loans2}, {"4", rent1}};
    for (const auto& c : cases) {
        EXPECT_TRUE(filters.GoToAccount(QString::fromLatin1(c.typed))) << c.typed;
        EXPECT_EQ(rows.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt(), c.current) << c.typed;
    }
    EXPECT_FALSE(filters.GoToAccount(QString::number(bank1))) << "a key is no number";
    EXPECT_FALSE(filters.GoToAccount(QStringLiteral("99999")));
    EXPECT_FALSE(filters.GoToAccount(QStringLiteral("x")));
    // The three failed searches left the current row where the last successful one had put it.
    EXPECT_EQ(rows.fieldByName(QStringLiteral("ACCOUNT_ID")).asLargeInt(), rent1);
}

TEST_F(GlAccountFilters, CategoryAndBranchBoxesCombine)
{
    TGlAccountFilters filters;
    filters.PickCategory(1100);
    EXPECT_EQ(shown(), (QList<qint64>{cash1, cash2}));
    // The branch is added to the category already picked: of the two cash accounts only the one in
    // branch 2 is left.
    filters.PickBranch(2);
    EXPECT_EQ(shown(), (QList<qint64>{cash2}));
    // A null value clears the category alone, so branch 2 still applies and its loan account comes
    // back.
    filters.PickCategory(QVariant());
    EXPECT_EQ(shown(), (QList<qint64>{cash2, loans2}));
    filters.PickBranch(QVariant());
    EXPECT_EQ(shown().size(), 6);
}

TEST_F(GlAccountFilters, AClassShowsItsCategoriesRangeUntilACategoryIsPicked)
{
    TGlAccountFilters filters;
    // Picked first so that the class can be seen to drop it: payables1 belongs to branch 1 and is
    // shown below all the same.
    filters.PickBranch(2);
    ASSERT_TRUE(filters.PickClass(2));
    // The class replaces every other part.
    EXPECT_EQ(shown(), (QList<qint64>{payables1, loans2}));
    // The class also narrows the list offered in the category box, here to 2100 and 2300.
    EXPECT_EQ(book.dm().cdsFinancial->recordCount(), 2);
    filters.PickCategory(2300);
    EXPECT_EQ(shown(), (QList<qint64>{loans2}));
    // Delete in the category box: every account again, the class range not restored.
    filters.PickCategory(QVariant());
    EXPECT_EQ(shown().size(), 6);
    // Emptying the class box lists every category; the account filter stays.
    filters.PickCategory(1200);
    filters.ClearClass();
    // All five categories are offered again, although the accounts are still filtered by 1200.
    EXPECT_EQ(book.dm().cdsFinancial->recordCount(), 5);
    EXPECT_EQ(shown(), (QList<qint64>{bank1}));
    // A class without categories changes nothing.
    EXPECT_FALSE(filters.PickClass(5));
    EXPECT_EQ(shown(), (QList<qint64>{bank1}));
}

TEST_F(GlAccountFilters, ChosenAccountsAndTheAccountsOfVouchers)
{
    TGlAccountFilters filters;
    filters.ShowAccounts({rent1, cash2});
    // The rows keep the order of the list, not the order in which the accounts were chosen.
    EXPECT_EQ(shown(), (QList<qint64>{cash2, rent1}));
    // An empty choice takes the filter away instead of hiding every account.
    filters.ShowAccounts({});
    EXPECT_EQ(shown().size(), 6);
    // A voucher using one account twice names it once.
    voucher(501, {cash1, rent1, cash1});
    voucher(502, {bank1, rent1});
    EXPECT_EQ(TGlAccountFilters::AccountsOfVouchers({501}), (QList<qint64>{cash1, rent1}));
    // Accounts come in the order they are first met, voucher by voucher, so rent1 keeps its place
    // from 501 and only bank1 is added by 502.
    EXPECT_EQ(TGlAccountFilters::AccountsOfVouchers({501, 502}), (QList<qint64>{cash1, rent1, bank1}));
    // No vouchers give no accounts. Handed on to ShowAccounts, that would show the whole list.
    EXPECT_TRUE(TGlAccountFilters::AccountsOfVouchers({}).isEmpty());
    filters.ShowAccounts(TGlAccountFilters::AccountsOfVouchers({502}));
    EXPECT_EQ(shown(), (QList<qint64>{bank1, rent1}));
    filters.RemoveFilter();
    EXPECT_EQ(shown().size(), 6);
}

TEST_F(GlAccountFilters, TheChoicesOfTheSelectionDialog)
{
    voucher(601, {cash1});
    ClientDataSet accounts;
    TGlAccountFilters::FillAccountChoices(accounts);
    ASSERT_EQ(accounts.recordCount(), 6);
    // Finds the row by key, so the check does not depend on the order in which the choices are
    // listed.
    accounts.locate(QStringLiteral("ACCOUNT_ID"), rent1);
    EXPECT_EQ(accounts.fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Rent"));
    ClientDataSet vouchers;
    TGlAccountFilters::FillVoucherChoices(vouchers);
    ASSERT_EQ(vouchers.recordCount(), 1);
    // The first column of the voucher choices holds the voucher's key.
    EXPECT_EQ(vouchers.field(0).asLargeInt(), 601);
}

// The order is set on the ledger's shared account list, so it can be checked there without a
// filter object.
TEST_F(GlAccountFilters, OnlyTheNumberAndNameTitlesOrderTheList)
{
    ClientDataSet& rows = *book.dm().cdsGlAccounts;
    EXPECT_TRUE(TGlAccountFilters::SortBy(QStringLiteral("ACCOUNT_NAME")));
    EXPECT_EQ(rows.indexFieldNames(), QStringLiteral("ACCOUNT_NAME"));
    // A refused column returns false and leaves the order chosen before in place.
    EXPECT_FALSE(TGlAccountFilters::SortBy(QStringLiteral("SUSPENDED")));
    EXPECT_EQ(rows.indexFieldNames(), QStringLiteral("ACCOUNT_NAME"));
    EXPECT_TRUE(TGlAccountFilters::SortBy(QStringLiteral("ACCOUNT_ID")));
    EXPECT_EQ(rows.indexFieldNames(), QStringLiteral("ACCOUNT_ID"));
}
