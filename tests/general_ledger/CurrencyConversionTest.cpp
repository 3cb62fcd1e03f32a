// The currency conversion voucher of a period being closed: foreign
// receivable, payable and bank balances revalued at the current rate, one
// balanced voucher per period and branch.

#include "general_ledger/CurrencyConversion.h"
#include "general_ledger/PeriodClosing.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/general_ledger/ClosingBook.h"

#include <gtest/gtest.h>

namespace {

class CurrencyConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& [id, cls] : {std::pair(1300, 1), std::pair(1310, 1), std::pair(2300, 2), std::pair(2310, 2),
                                      std::pair(3900, 3), std::pair(1120, 1)})
            c.book.addCategory(id, QStringLiteral("Category %1").arg(id), cls);
        DbConnection& db = c.book.conn();
        db.execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE) VALUES (1, 'Riyal', 682)"));
        db.execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE, ACC_REC_ACCOUNT_ID,"
                                  " RECEIVABLE_EXCHANGE_ADJUSTMENT, ACC_PAY_ACCOUNT_ID, PAYABLE_EXCHANGE_ADJUSTMENT,"
                                  " EXCHANGE_GAIN_LOSE_ACC_ID) VALUES (2, 'Dollar', 840, 1300, 1310, 2300, 2310, 3900)"));
        db.execute(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (840, 2, 3.75)"));
        receivable = c.book.addAccount(1300, 0);
        receivableAdjustment = c.book.addAccount(1310, 0);
        payable = c.book.addAccount(2300, 0);
        payableAdjustment = c.book.addAccount(2310, 0);
        gainLoss = c.book.addAccount(3900, 0);
        bank = c.book.addAccount(1120, 0);
        db.execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID) VALUES (8, 'Dollar Bank',"
                                  " '8-8', 2, :ACC)"),
                   {{QStringLiteral("ACC"), bank}});
        ClosingPeriodState() = {ClosingBook::March, 0};
    }

    TConversionStatus create()
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to continue?"), DialogAnswer::Yes}});
        const TConversionStatus status = CreateCurrencyConversion();
        script->verifyFinished();
        return status;
    }

    ClosingBook c;
    qint64 receivable = 0, receivableAdjustment = 0, payable = 0, payableAdjustment = 0, gainLoss = 0, bank = 0;
};

TEST_F(CurrencyConversion, CreateTwiceWritesOneBalancedVoucher)
{
    c.setCell(receivable, 2, "100");
    c.setCell(payable, 3, "-40");
    c.setCell(bank, 1, "10");
    c.create();
    EXPECT_EQ(create(), TConversionStatus::Written);
    EXPECT_EQ(c.value(QStringLiteral("SELECT LIST(ACCOUNT_ID || '=' || AMOUNT, ' ') FROM (SELECT * FROM JOURNAL_VOUCHER_ITEMS"
                                     " ORDER BY ITEM_NO)"))
                  .toString(),
              QStringLiteral("%1=110.0000 %2=-110.0000 %3=275.0000 %1=-275.0000 %4=27.5000 %1=-27.5000")
                  .arg(gainLoss)
                  .arg(payableAdjustment)
                  .arg(receivableAdjustment)
                  .arg(bank));
    EXPECT_EQ(c.value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS")).value<Money>(), Money());
    EXPECT_EQ(c.value(QStringLiteral("SELECT LEDGER_ID || '|' || SUB_LEDGER || '|' || AUTO_REVERSE || '|' || COALESCE(POSTED, 0)"
                                     " || '|' || DEBIT_AMOUNT FROM JOURNAL_VOUCHERS"))
                  .toString(),
              QStringLiteral("1|106|1|0|412.5000"));
    EXPECT_EQ(c.cell(gainLoss, 3), money("-192.5"));
    EXPECT_EQ(c.cell(bank, 3), money("27.5"));

    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to continue?"), DialogAnswer::Yes}});
    EXPECT_EQ(thrownMessage([] { CreateCurrencyConversion(); }),
              QStringLiteral("The currency conversion voucher of this period was already created"));
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
}

TEST_F(CurrencyConversion, NothingToConvertWritesNoHeader)
{
    c.create();
    EXPECT_EQ(create(), TConversionStatus::NothingToConvert);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    EXPECT_EQ(create(), TConversionStatus::NothingToConvert) << "a second Create does not clash";
}

TEST_F(CurrencyConversion, DecliningTheQuestionWritesNothing)
{
    c.setCell(receivable, 2, "100");
    c.create();
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to continue?"), DialogAnswer::No}});
    EXPECT_EQ(CreateCurrencyConversion(), TConversionStatus::Nothing);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
}

} // namespace
