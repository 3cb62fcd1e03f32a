// Buying a currency: the voucher 1 / 105 / 25, its own source document,
// with its three lines in one transaction, the three period balances moved
// when the ledger posts it; no bank, no voucher; a failure at the last line
// leaves nothing behind.

#include "banking/CurrencyPurchase.h"
#include "banking/ui/CurrencyDetailFrame.h"
#include "foundation/Globals.h"
#include "general_ledger/JournalPosting.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/general_ledger/JournalBook.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using CurrencyPurchase::TPurchase;

namespace {
// The euro (currency 2) with the gain/loss category 4900; the source bank 7
// (City Bank) on account SA = j.bank, the destination bank 8 (Euro Bank) on
// DA, the gain/loss account G of branch 1.
class CurrencyPurchaseTest : public ::testing::Test {
protected:
    // Builds the books in dependency order: categories first, then the accounts under them, then
    // the bank and currency rows that refer to both. The datasets are reloaded last because the
    // BANKS and CURRENCY rows go in by direct SQL, behind their backs.
    void SetUp() override
    {
        j.book.addCategory(1160, QStringLiteral("Foreign banks"), 1);
        j.book.addCategory(4900, QStringLiteral("Exchange gain and loss"), 4);
        destination = j.book.addAccount(1160, 1);
        gainLoss = j.book.addAccount(4900, 1);
        j.book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (8, 'Euro Bank', '8-8', %1)")
                                  .arg(destination));
        j.book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE, EXCHANGE_GAIN_LOSE_ACC_ID)"
                                             " VALUES (2, 'Euro', 978, 4900)"));
        j.book.reloadLedger();
        j.book.dm().cdsBanks->opened().refresh();
        j.book.dm().cdsCurrency->opened().refresh();
        // Sets the posting period that the new voucher is expected to carry; the test below checks
        // stored.period against March, and marchCells() reads period 3 of each account.
        Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(JournalBook::March);
    }
    // The preference is a global that outlives the fixture, so it is set back for the tests that
    // run afterwards.
    void TearDown() override { Globals::PrefRec.Acc.ActivePostingPeriod = 6; }

    // Currency 2 bought from bank 7 for 1000 of local currency at rate 4.1. Only the resulting
    // amount and the destination bank vary between tests.
    TPurchase purchase(const char* newAmount, int destinationBank = 8)
    {
        return {2, 7, destinationBank, money("1000"), money(newAmount), QStringLiteral("4.1")};
    }
    // The order is destination, gain/loss, source, the same as the voucher's lines, so a balance
    // change can be compared with the line amount at the same index.
    QList<Money> marchCells() { return {j.cell(destination, 3), j.cell(gainLoss, 3), j.cell(j.bank, 3)}; }
    int vouchers() { return j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")); }

    JournalBook j;
    qint64 destination = 0, gainLoss = 0;
};
}

TEST_F(CurrencyPurchaseTest, APurchaseWritesItsVoucherWhoseBalancesMoveWhenTheLedgerPostsIt)
{
    // The difference is 1000 less the new amount: 1000 - 800 = 200, 1000 - 1100 = -100, and 0 when
    // they agree. The zero case still expects a gain/loss line, so the voucher has three lines
    // every time.
    const struct {
        const char* newAmount;
        const char* difference;
    } cases[] = {{"800", "200"}, {"1100", "-100"}, {"1000", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newAmount);
        // Read anew for each case, because the voucher posted by the previous case has already
        // moved these balances.
        const QList<Money> before = marchCells();
        ScopedDialogScript script;
        const qint64 voucher = CurrencyPurchase::WriteCurrencyPurchaseVoucher(purchase(c.newAmount));
        script->verifyFinished();
        const TStoredVoucher stored = ReadStoredVoucher(voucher);
        QList<Money> lines;
        QList<qint64> accounts;
        for (const TStoredVoucher::Item& item : stored.items) {
            accounts << item.account;
            lines << item.amount;
        }
        // The three amounts cancel out, for example 800 + 200 - 1000 = 0, which is what the zero
        // balance below confirms.
        const QList<Money> expected{money(c.newAmount), money(c.difference), money("-1000")};
        EXPECT_EQ(accounts, (QList<qint64>{destination, gainLoss, j.bank}));
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(stored.balance(), Money());
        EXPECT_EQ(stored.ledger, 1);
        EXPECT_EQ(stored.subLedger, 105);
        EXPECT_EQ(stored.classId, 25);
        // The voucher is its own source document, so its source key is its own id.
        EXPECT_EQ(stored.sourceKey, voucher);
        EXPECT_EQ(stored.posted, 0);
        EXPECT_EQ(stored.period, JournalBook::March);
        EXPECT_EQ(stored.description, QStringLiteral("Money transfer from local currency to : Euro At rate: 4.1"));
        // Writing the voucher moves no balance; only the Post() below does.
        EXPECT_EQ(marchCells(), before);
        // Post() acts on the voucher shown in the entry, so the new one has to be brought up
        // first.
        j.show(voucher);
        ASSERT_EQ(j.entry->Post(), TPostOutcome::Posted);
        const QList<Money> after = marchCells();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(after[i] - before[i], expected[i]) << i;
    }
}

TEST_F(CurrencyPurchaseTest, WithoutADestinationBankNothingIsWritten)
{
    const int before = vouchers();
    // 0 stands for no bank chosen and 99 for an id that this fixture never inserts; both must end
    // in the same refusal.
    for (int bank : {0, 99}) {
        ScopedDialogScript script;
        EXPECT_EQ(thrownMessage([&] { CurrencyPurchase::WriteCurrencyPurchaseVoucher(purchase("800", bank)); }),
                  QStringLiteral("Edit company data and add a default bank "))
            << bank;
    }
    EXPECT_EQ(vouchers(), before);
}

TEST_F(CurrencyPurchaseTest, WithoutAGainLossCategoryADeclinedPickWritesNothing)
{
    // The category is removed by SQL after SetUp has loaded the currencies, so the refresh that
    // follows is needed for the dataset to show it as missing.
    j.book.conn().execute(QStringLiteral("UPDATE CURRENCY SET EXCHANGE_GAIN_LOSE_ACC_ID = NULL WHERE CURRENCY_ID = 2"));
    j.book.dm().cdsCurrency->refresh();
    const int before = vouchers();
    // The missing category is first offered for correction; answering No turns the offer into the
    // exception checked below.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Euro: Exchange gain/loss account category is missing"),
                                DialogAnswer::No}});
    EXPECT_EQ(thrownMessage([&] { CurrencyPurchase::WriteCurrencyPurchaseVoucher(purchase("800")); }),
              QStringLiteral("Euro: exchange gain/loss account category was not found, Order can not be posted"));
    script->verifyFinished();
    EXPECT_EQ(vouchers(), before);
}

TEST_F(CurrencyPurchaseTest, AFailureAtTheLastLineLeavesNoVoucherAndNoBalanceMoved)
{
    j.book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'the source line is refused'"));
    // Fires only for the source bank's account, which is the voucher's third line. The header and
    // the first two lines are therefore accepted before the failure, so there is something to roll
    // back.
    j.book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_REFUSE_SOURCE FOR JOURNAL_VOUCHER_ITEMS BEFORE INSERT POSITION 50 AS"
                                               " BEGIN IF (NEW.ACCOUNT_ID = %1) THEN EXCEPTION TEST_REFUSED; END")
                                    .arg(j.bank));
    const QList<Money> before = marchCells();
    const int vouchersBefore = vouchers();
    ScopedDialogScript script;
    const QString message = thrownMessage([&] { CurrencyPurchase::WriteCurrencyPurchaseVoucher(purchase("800")); });
    EXPECT_TRUE(message.contains(QStringLiteral("the source line is refused"))) << message.toStdString();
    EXPECT_EQ(vouchers(), vouchersBefore);
    // Looks for the two lines that were accepted before the refusal; a count above 0 would mean
    // they had been kept outside the voucher's transaction.
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE ACCOUNT_ID IN (%1, %2)").arg(destination).arg(gainLoss)), 0);
    EXPECT_EQ(marchCells(), before);
}

TEST_F(CurrencyPurchaseTest, ThePurchasePanelOfTheRecordReadsTheTypedAmountsAndWritesTheVoucher)
{
    // The frame works on the current record of the currency dataset, so the euro has to be current
    // before the frame is used.
    ASSERT_TRUE(j.book.dm().cdsCurrency->locate(QStringLiteral("CURRENCY_ID"), 2));
    TfrCurrencyDetail frame(nullptr);
    frame.show();
    EXPECT_FALSE(frame.pnlMoneyTrans->isVisible());
    // Clicks 4 pixels from the left edge, on the box itself, since the middle of a wide check box
    // may lie outside the area that reacts.
    QTest::mouseClick(frame.CheckBox1, Qt::LeftButton, {}, QPoint(4, frame.CheckBox1->height() / 2));
    ASSERT_TRUE(frame.pnlMoneyTrans->isVisible());
    QCoreApplication::processEvents(); // the panel laid out, as before the user's next click
    // Replaces the content through key events rather than setText(), so the edit's handlers run as
    // they would for a user.
    const auto retype = [](QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    };
    // Typed with a thousands separator; the -1000 in the last line of the stored voucher shows
    // that it was read as one thousand.
    retype(frame.edLocAmount, QStringLiteral("1,000"));
    frame.dbluSrcBank->setFocus();
    // Neither list has a choice yet, so the first Down selects the first bank and a second Down
    // the next one.
    QTest::keyClick(frame.dbluSrcBank, Qt::Key_Down);   // City Bank
    frame.dbluDstBank->setFocus();
    QTest::keyClick(frame.dbluDstBank, Qt::Key_Down);
    QTest::keyClick(frame.dbluDstBank, Qt::Key_Down);   // Euro Bank
    retype(frame.edRate, QStringLiteral("4.1"));
    const int before = vouchers();
    ASSERT_TRUE(frame.btnConvert->isVisible());
    ASSERT_TRUE(frame.btnConvert->isEnabled());
    {
        // Capital letters O in place of zeros. The block ends this dialog script before the one
        // for the successful attempt is installed.
        retype(frame.edNewAmuont, QStringLiteral("8OO"));
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("The number is not correct: 8OO")}});
        QTest::mouseClick(frame.btnConvert, Qt::LeftButton);
        script->verifyFinished();
        EXPECT_EQ(vouchers(), before);
    }
    // After the failure "Convert" stays off until "Amount" is clicked again.
    retype(frame.edNewAmuont, QStringLiteral("800"));
    // Correcting the amount is not enough to enable the button; the click on edLocAmount below is
    // what does it.
    EXPECT_FALSE(frame.btnConvert->isEnabled());
    QTest::mouseClick(frame.edLocAmount, Qt::LeftButton);
    ASSERT_TRUE(frame.btnConvert->isEnabled());
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Review and post the created journal voucher")}});
    QTest::mouseClick(frame.btnConvert, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(vouchers(), before + 1);
    // The panel does not hand back the voucher's id, so the newest voucher is read; the count just
    // above showed that exactly one was added.
    const TStoredVoucher stored =
        ReadStoredVoucher(j.value(QStringLiteral("SELECT MAX(VOUCHER_ID) FROM JOURNAL_VOUCHERS")).toLongLong());
    QList<Money> lines;
    for (const TStoredVoucher::Item& item : stored.items)
        lines << item.amount;
    EXPECT_EQ(lines, (QList<Money>{money("800"), money("200"), money("-1000")}));
    // The panel writes the voucher without posting it, and nothing else in this test posts, so all
    // three balances are still zero.
    EXPECT_EQ(marchCells(), (QList<Money>{Money(), Money(), Money()}));
}
