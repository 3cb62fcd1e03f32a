// Owners' drawings: a drawing becomes an unposted voucher for review, the
// entry marked with its key; no amount, no voucher.

#include "general_ledger/JournalPosting.h"
#include "general_ledger/MoneyDraw.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/general_ledger/JournalBook.h"
#include "tests/support/HeldByAnother.h"

#include <gtest/gtest.h>

namespace {
// Posts owners' drawings through MoneyDraw::PostMoneyDraw on a book with a dividend account and a
// bank, with March 2019 as the active period. Each test saves a drawing with enterDrawing, which
// leaves the dataset on the new row; PostMoneyDraw takes no argument and works from that row. The
// results are then read from the database as well as from the dataset, so a mark kept only in
// memory would not pass. Dialogs are answered by a script that has to be in place before the
// posting call.
class MoneyDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The member j has built its book before this runs, so the ledger is loaded again once the
        // dividend account has been added.
        j.book.addCategory(3500, QStringLiteral("Dividends"), 5);
        dividend = j.book.addAccount(3500, 1);
        j.book.reloadLedger();
        setDividend(3500);
        Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(JournalBook::March);
        draws().open();
    }
    // The active period is global state; left at March it would carry over into whatever test runs
    // next in the same process.
    void TearDown() override { Globals::PrefRec.Acc.ActivePostingPeriod = 6; }

    void setDividend(int category)
    {
        j.book.conn().execute(QStringLiteral("UPDATE COMPANY SET DIVIDEND = %1").arg(category));
        // The UPDATE goes past the dataset, so without the refresh cdsCompany would still hold the
        // previous category.
        j.book.mis().cdsCompany->refresh();
    }
    ClientDataSet& draws() { return *j.book.dm().cdsMoneyDraws; }
    // A saved drawing of the amount, paid from the bank.
    void enterDrawing(const char* amount)
    {
        draws().append();
        draws().fieldByName(QStringLiteral("DRAW_DATE")).setAsDate(QDate(2019, 3, 10));
        draws().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money(amount));
        draws().fieldByName(QStringLiteral("BANK_ACC_ID")).setAsLargeInt(j.bank);
        draws().post();
        // A result of 0 means no row failed to save. A failed ASSERT here leaves only this helper,
        // and the calling test runs on.
        ASSERT_EQ(draws().applyUpdates(0), 0);
    }
    int vouchers() { return j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")); }

    JournalBook j;
    qint64 dividend = 0;
};
}

TEST_F(MoneyDrawTest, ADrawingWithoutAnAmountWritesNoVoucher)
{
    enterDrawing("0");
    const int before = vouchers();
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("No amount was set")}});
    // A zero amount is reported by a notice and a result of 0, not by an exception, and the entry
    // can still be posted later.
    EXPECT_EQ(MoneyDraw::PostMoneyDraw(), 0);
    script->verifyFinished();
    EXPECT_EQ(vouchers(), before);
    EXPECT_EQ(draws().fieldByName(QStringLiteral("POSTED")).asInteger(), 0);
    EXPECT_TRUE(MoneyDraw::PostAllowed(draws()));
}

TEST_F(MoneyDrawTest, ADrawingBecomesABalancedUnpostedVoucherAndTheEntryKeepsItsKey)
{
    enterDrawing("500");
    // With an amount and a dividend category present, posting itself asks nothing; the script is
    // therefore empty.
    ScopedDialogScript script;
    const qint64 voucher = MoneyDraw::PostMoneyDraw();
    script->verifyFinished();
    ASSERT_GT(voucher, 0);
    const TStoredVoucher stored = ReadStoredVoucher(voucher);
    // The dividend account takes +500 and the bank -500, so the items add up to 0.
    EXPECT_EQ(stored.items, (QList<TStoredVoucher::Item>{{1, dividend, money("500")}, {2, j.bank, money("-500")}}));
    EXPECT_EQ(stored.balance(), Money());
    EXPECT_EQ(stored.posted, 0);
    EXPECT_EQ(stored.period, JournalBook::March);
    EXPECT_EQ(stored.ledger, 1);
    EXPECT_EQ(stored.subLedger, 103);
    EXPECT_EQ(stored.classId, 235);
    EXPECT_EQ(stored.description, QStringLiteral("Money drawing by owners "));
    // The link runs both ways: the voucher keeps the drawing's ENTRY_ID, and the drawing keeps the
    // VOUCHER_ID.
    EXPECT_EQ(stored.sourceKey, draws().fieldByName(QStringLiteral("ENTRY_ID")).asLargeInt());
    EXPECT_EQ(j.value(QStringLiteral("SELECT DEBIT_AMOUNT FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).value<Money>(),
              money("500"));
    // The entry is marked in the database too.
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM MONEY_DRAWS WHERE POSTED = 1 AND VOUCHER_ID = %1").arg(voucher)), 1);
    EXPECT_FALSE(MoneyDraw::PostAllowed(draws()));
}

TEST_F(MoneyDrawTest, WithoutADividendCategoryADeclinedPickWritesNothing)
{
    setDividend(0);
    enterDrawing("500");
    const int before = vouchers();
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Do you want to supply one?"), DialogAnswer::No}});
    // Declining leaves by an exception, unlike the zero amount.
    EXPECT_THROW(MoneyDraw::PostMoneyDraw(), AppError);
    script->verifyFinished();
    EXPECT_EQ(vouchers(), before);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM MONEY_DRAWS WHERE POSTED = 1")), 0);
}

// Another workstation holds the drawing's row while it is posted: the
// posting loses its race, runs again once the other has committed, and
// writes one voucher, the entry marked with it.
TEST_F(MoneyDrawTest, APostingThatLostTheEntryToAnotherWorkstationRunsAgain)
{
    enterDrawing("500");
    const qint64 entry = draws().fieldByName(QStringLiteral("ENTRY_ID")).asLargeInt();
    const int before = vouchers();
    qint64 voucher = 0;
    {
        // Setting AMOUNT to itself alters no value but still locks the row for the other
        // transaction.
        HeldByAnother other(j.book.fixture.db(), QStringLiteral("UPDATE MONEY_DRAWS SET AMOUNT = AMOUNT WHERE ENTRY_ID = :E"),
                            {{QStringLiteral("E"), entry}});
        ASSERT_EQ(other.changed(), 1);
        ScopedDialogScript script;
        voucher = MoneyDraw::PostMoneyDraw();
        script->verifyFinished();
    }
    ASSERT_GT(voucher, 0);
    // Exactly one more voucher shows that the lost attempt left none behind.
    EXPECT_EQ(vouchers(), before + 1);
    EXPECT_EQ(ReadStoredVoucher(voucher).items.size(), 2);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM MONEY_DRAWS WHERE POSTED = 1 AND VOUCHER_ID = %1").arg(voucher)), 1);
    EXPECT_EQ(draws().changeCount(), 0);
}
