// The currency conversion voucher of a period being closed: foreign
// receivable, payable and bank balances revalued at the current rate, one
// balanced voucher per period and branch.

#include "foundation/ApplicData.h"
#include "general_ledger/CurrencyConversion.h"
#include "general_ledger/PeriodClosing.h"
#include "general_ledger/ui/CurConvertJvWizardForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/general_ledger/ClosingBook.h"
#include "tests/support/TestEnvironment.h"

#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Holds a riyal company with one foreign currency, the dollar at 3.75, and one account for each
// role in the conversion. SetUp stops short of c.create(): a test first writes its balance cells,
// then calls c.create() to open the book, and only then the fixture's own create(), which writes
// the voucher.
class CurrencyConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& [id, cls] : {std::pair(1300, 1), std::pair(1310, 1), std::pair(2300, 2), std::pair(2310, 2),
                                      std::pair(3900, 3), std::pair(1120, 1)})
            c.book.addCategory(id, QStringLiteral("Category %1").arg(id), cls);
        DbConnection& db = c.book.conn();
        db.execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE) VALUES (1, 'Riyal', 682)"));
        // The currency's columns take category numbers, in spite of names that end in ACCOUNT_ID
        // or ACC_ID. The conversion has to find the accounts inside these categories, which is why
        // one account is added to each below.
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
        // Unlike the currency row, the bank names its ledger account itself, by the key that
        // addAccount returned.
        db.execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, GLACCOUNT_ID) VALUES (8, 'Dollar Bank',"
                                  " '8-8', 2, :ACC)"),
                   {{QStringLiteral("ACC"), bank}});
        // The conversion takes no period argument and reads this state instead. It lives outside
        // the fixture, so it is set anew for each test. March is period 3, the column in which the
        // tests look for the result.
        ClosingPeriodState() = {ClosingBook::March, 0};
    }

    // Runs the conversion with the question answered Yes and checks that it was really asked. A
    // call expected to throw or to be declined needs its own script.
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

// At 3.75 a foreign balance gains 2.75 times its amount in company currency: the receivable's 100
// gives 275, the payable's -40 gives -110 and the bank's 10 gives 27.5. Each difference makes a
// pair of items with the gain/loss account on the other side. Receivable and payable are corrected
// through their adjustment accounts, the bank in its own account.
TEST_F(CurrencyConversion, CreateTwiceWritesOneBalancedVoucher)
{
    // The balances sit in periods 2, 3 and 1 on purpose: all that has built up by the end of March
    // is converted, not March's cell alone.
    c.setCell(receivable, 2, "100");
    c.setCell(payable, 3, "-40");
    c.setCell(bank, 1, "10");
    c.create();
    EXPECT_EQ(create(), TConversionStatus::Written);
    // The inner query sorts by ITEM_NO before LIST joins the rows, so the text can be compared as
    // a whole, order included.
    EXPECT_EQ(c.value(QStringLiteral("SELECT LIST(ACCOUNT_ID || '=' || AMOUNT, ' ') FROM (SELECT * FROM JOURNAL_VOUCHER_ITEMS"
                                     " ORDER BY ITEM_NO)"))
                  .toString(),
              QStringLiteral("%1=110.0000 %2=-110.0000 %3=275.0000 %1=-275.0000 %4=27.5000 %1=-27.5000")
                  .arg(gainLoss)
                  .arg(payableAdjustment)
                  .arg(receivableAdjustment)
                  .arg(bank));
    EXPECT_EQ(c.value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS")).value<Money>(), Money());
    // The debit total adds the positive sides only: 110 + 275 + 27.5 = 412.5. The voucher is
    // marked for automatic reversal and is not posted.
    EXPECT_EQ(c.value(QStringLiteral("SELECT LEDGER_ID || '|' || SUB_LEDGER || '|' || AUTO_REVERSE || '|' || COALESCE(POSTED, 0)"
                                     " || '|' || DEBIT_AMOUNT FROM JOURNAL_VOUCHERS"))
                  .toString(),
              QStringLiteral("1|106|1|0|412.5000"));
    // The balance cells move although the voucher is still unposted: 110 - 275 - 27.5 = -192.5 for
    // the gain/loss account.
    EXPECT_EQ(c.cell(gainLoss, 3), money("-192.5"));
    EXPECT_EQ(c.cell(bank, 3), money("27.5"));

    // The second attempt must fail before it writes: one voucher remains, and its message tells
    // the user why.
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
    // With no header left behind by the first run, the second has nothing to collide with and ends
    // the same way.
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

// The credit cards' accounts: a card paid in dollars, its category's other
// accounts with and without a currency, and a customers' card service
// through the dollar bank.
class CardConversion : public CurrencyConversion {
protected:
    void SetUp() override
    {
        // The base comes first, as the statements below use its currency rows and bank 8.
        CurrencyConversion::SetUp();
        c.book.addCategory(2400, QStringLiteral("Cards"), 2);
        DbConnection& db = c.book.conn();
        // Card conversion takes the gain/loss category from the company's own currency, not from
        // the dollar, so the riyal needs one as well.
        db.execute(QStringLiteral("UPDATE CURRENCY SET EXCHANGE_GAIN_LOSE_ACC_ID = 3900 WHERE CURRENCY_ID = 1"));
        card = c.book.addAccount(2400, 0, {}, {}, {}, {}, 840);
        atThreshold = c.book.addAccount(2400, 0, {}, {}, {}, {}, 840);
        inCompanyCurrency = c.book.addAccount(2400, 0, {}, {}, {}, {}, 682);
        withoutCurrency = c.book.addAccount(2400, 0);
        // Shares category 1120 with the dollar bank's account. The second card names only the
        // bank, and this account is found through that category.
        serviceAccount = c.book.addAccount(1120, 0, {}, {}, {}, {}, 840);
        db.execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, ACCOUNT_ID) VALUES (1, 'Visa', 1, :A)"),
                   {{QStringLiteral("A"), card}});
        db.execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, BANK_ID) VALUES (2, 'Service', 0, 8)"));
        // The amounts lie around the limit of 0.05: exactly 0.05 does not count as a balance,
        // while -0.0501 does, so the size is compared without its sign. The account without a
        // currency has a clear balance of 10, which leaves the missing currency as the only reason
        // to skip it.
        c.setCell(card, 2, "-200");
        c.setCell(atThreshold, 2, "0.05");
        c.setCell(inCompanyCurrency, 2, "50");
        c.setCell(withoutCurrency, 2, "10");
        c.setCell(serviceAccount, 1, "-0.0501");
    }

    // The card counterpart of create(): it answers Yes and checks that the question came. The
    // accounts to convert are passed in, not collected by the call.
    TConversionStatus createCards(const QList<qint64>& accounts)
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to continue?"), DialogAnswer::Yes}});
        const TConversionStatus status = CreateCardCurrencyConversion(accounts);
        script->verifyFinished();
        return status;
    }

    qint64 card = 0, atThreshold = 0, inCompanyCurrency = 0, withoutCurrency = 0, serviceAccount = 0;
};

TEST_F(CardConversion, CollectsTheCardAccountsWithACurrencyAndABalance)
{
    c.create();
    const TCardConversionAccounts found = CollectCardConversionAccounts();
    EXPECT_EQ(found.Accounts, (QList<qint64>{card, inCompanyCurrency, serviceAccount}))
        << "a balance of exactly 0.05 and an account without a currency are left out";
    // The account in riyals is collected, yet its currency is not listed: only currencies other
    // than the company's appear here.
    EXPECT_EQ(found.Currencies, QList<qint64>{840});
}

TEST_F(CardConversion, CreateTwiceWritesOneBalancedVoucherBesideThePlainOne)
{
    // Gives the plain conversion something to write, so that both vouchers exist for the same
    // period.
    c.setCell(receivable, 2, "100");
    c.create();
    ASSERT_EQ(create(), TConversionStatus::Written) << "the plain voucher does not stand in the cards' way";
    const QList<qint64> accounts = CollectCardConversionAccounts().Accounts;
    qint64 key = 0;
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to continue?"), DialogAnswer::Yes}});
        ASSERT_EQ(CreateCardCurrencyConversion(accounts, &key), TConversionStatus::Written);
    }
    // Limits the queries to the card voucher, since the plain one is in the same tables.
    const QString of = QStringLiteral(" WHERE VOUCHER_ID = %1").arg(key);
    // The card's -200 gives -200 x 2.75 = -550, and the service account's -0.0501 gives -0.137775,
    // rounded to -0.1378. Both are corrected in the accounts themselves, without adjustment
    // accounts. The collected riyal account adds no items, because its balance is already in
    // company currency.
    EXPECT_EQ(c.value(QStringLiteral("SELECT LIST(ACCOUNT_ID || '=' || AMOUNT, ' ') FROM (SELECT * FROM JOURNAL_VOUCHER_ITEMS%1"
                                     " ORDER BY ITEM_NO)")
                          .arg(of))
                  .toString(),
              QStringLiteral("%1=-550.0000 %2=550.0000 %3=-0.1378 %2=0.1378").arg(card).arg(gainLoss).arg(serviceAccount));
    EXPECT_EQ(c.value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS") + of).value<Money>(), Money());
    // SUB_LEDGER is 106 here as for the plain voucher, so that number alone cannot tell which of
    // the two a period already has.
    EXPECT_EQ(c.value(QStringLiteral("SELECT SUB_LEDGER || '|' || AUTO_REVERSE || '|' || DEBIT_AMOUNT || '|' || CREDIT_AMOUNT"
                                     " FROM JOURNAL_VOUCHERS")
                      + of)
                  .toString(),
              QStringLiteral("106|1|550.1378|-550.1378"));
    EXPECT_EQ(c.cell(card, 3), money("-550"));

    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to continue?"), DialogAnswer::Yes}});
    EXPECT_EQ(thrownMessage([&] { CreateCardCurrencyConversion(accounts); }),
              QStringLiteral("The currency conversion voucher of this period was already created"));
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 2);
    // The count of vouchers would not reveal a balance changed before the refusal; a second pass
    // would have left -1100 here.
    EXPECT_EQ(c.cell(card, 3), money("-550")) << "no second revaluation";
}

TEST_F(CardConversion, WithoutAGainLossCategoryNothingIsWritten)
{
    // Only the riyal loses its category; the dollar keeps 3900. The message naming the riyal shows
    // which currency is asked, and that there is no falling back on the other.
    c.book.conn().execute(QStringLiteral("UPDATE CURRENCY SET EXCHANGE_GAIN_LOSE_ACC_ID = NULL WHERE CURRENCY_ID = 1"));
    c.create();
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to continue?"), DialogAnswer::Yes}});
    EXPECT_EQ(thrownMessage([&] { CreateCardCurrencyConversion({card}); }),
              QStringLiteral("Riyal: exchange gain/loss account category was not found, Order can not be posted"));
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    // Checked beside the voucher count, as the balance cell is a separate write that must not
    // happen either.
    EXPECT_EQ(c.cell(card, 3), Money());
}

// The offer to review the written voucher: Yes makes it the voucher list's
// current row with its lines, for the entry frame; No leaves the list be.
TEST_F(CardConversion, TheWrittenVoucherIsOfferedForReview)
{
    c.create();
    qint64 key = 0;
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to continue?"), DialogAnswer::Yes}});
        // The voucher's key comes back through the second argument and is what the review offer
        // needs.
        ASSERT_EQ(CreateCardCurrencyConversion(CollectCardConversionAccounts().Accounts, &key), TConversionStatus::Written);
    }
    ClientDataSet& journals = *dmMain->cdsJournals;
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("check, correct and post the voucher now"), DialogAnswer::No},
                                   {DialogKind::Message, QStringLiteral("Continue closing the period")}});
        // An empty name means that no frame is to be opened and the closing goes on.
        EXPECT_TRUE(OfferConversionVoucherReview(key).isEmpty());
        script->verifyFinished();
    }
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("check, correct and post the voucher now"), DialogAnswer::Yes}});
    // Yes returns the name of the frame to open. By then the voucher list must already stand on
    // this voucher, for the frame has no key passed to it.
    EXPECT_EQ(OfferConversionVoucherReview(key), QStringLiteral("TfrJornaleDetail"));
    script->verifyFinished();
    EXPECT_EQ(journals.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt(), key);
    EXPECT_EQ(journals.fieldByName(QStringLiteral("POSTED")).asInteger(), 0);
    // Two items for the card and two for the service account; a larger count would mean that lines
    // of other vouchers are mixed in.
    EXPECT_EQ(dmMain->cdsJournalItems->recordCount(), 4);
}

TEST_F(CardConversion, TheWizardWritesOnceAndNothingToConvertLetsTheCheckListGoOn)
{
    c.create();
    // The wizard's status starts at 0, becomes 1 once the voucher is written and 2 when there is
    // nothing to convert. Accounts are collected when the window is shown, not when it is built.
    TfmCardCurConvertJvWizard wizard;
    wizard.show();
    EXPECT_EQ(wizard.status, 0);
    EXPECT_EQ(wizard.Accounts, (QList<qint64>{card, inCompanyCurrency, serviceAccount}));
    ASSERT_TRUE(wizard.btnCreate->isEnabled());
    {
        // The warning that the currency data's accounts are all it covers
        // comes until the user ticks it away.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Sure to continue?"), DialogAnswer::Yes},
                                   {DialogKind::Message, QStringLiteral("created successfully")},
                                   {DialogKind::Warning, QStringLiteral("enter it manually"), DialogAnswer::Ok, {}, true},
                                   {DialogKind::YesNo, QStringLiteral("check, correct and post the voucher now"), DialogAnswer::No},
                                   {DialogKind::Message, QStringLiteral("Continue closing the period")}});
        wizard.btnCreate->click();
        script->verifyFinished();
    }
    // The tick given in the script's warning step is remembered under this key.
    EXPECT_TRUE(ApplicData::SettingsStore().readBool(QStringLiteral("USER_CONFIG"), QStringLiteral("wAccountsConveredByCurrencyWiz"),
                                                     false));
    EXPECT_EQ(wizard.status, 1);
    // A voucher can be written only once per period, so the button stays off after success.
    EXPECT_FALSE(wizard.btnCreate->isEnabled());
    // Hidden first so that the next show() is a real one and collects the accounts again.
    wizard.hide();

    // Without cards no account is collected, although the balances themselves are still there.
    c.book.conn().execute(QStringLiteral("DELETE FROM CREDIT_CARDS"));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("There are no entries")}});
    wizard.show();
    script->verifyFinished();
    EXPECT_EQ(wizard.status, 2);
    EXPECT_TRUE(wizard.Accounts.isEmpty());
    EXPECT_FALSE(wizard.btnCreate->isEnabled());
}

} // namespace

namespace {

// The wizard lists the foreign currencies' rates only, each under the
// titles "Country" and "Exchange rate" (not the columns' names).
TEST_F(CurrencyConversion, TheWizardListsTheForeignRatesUnderTheCountryAndTheRate)
{
    c.create();
    TfmCurConvertJvWizard wizard;
    wizard.show();
    const QAbstractItemModel* rates = wizard.DBGrid1->model();
    ASSERT_EQ(rates->columnCount(), 2);
    EXPECT_EQ(rates->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Country"));
    EXPECT_EQ(rates->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Exchange rate"));
    // The rates table holds the dollar alone, so one row is expected.
    ASSERT_EQ(rates->rowCount(), 1);
    // The dollar's own country, not the first one of the list paying in it.
    EXPECT_EQ(rates->index(0, 0).data().toString(), QStringLiteral("United States"));
    EXPECT_TRUE(rates->index(0, 1).data().toString().startsWith(QStringLiteral("3.75"))) << rates->index(0, 1).data().toString().toStdString();
    EXPECT_TRUE(wizard.btnCreate->isEnabled());
}

} // namespace

namespace {

// A rate typed into the wizard's list and saved with Update goes to the
// book with its audit line, before and after, in the name of the one who
// typed it; the list keeps no change pending.
TEST_F(CurrencyConversion, ARateTypedInTheWizardIsSavedWithItsAuditLine)
{
    // Logs in employee 1, whose number the audit line must carry.
    c.create();
    TfmCurConvertJvWizard wizard;
    wizard.show();
    ClientDataSet& rates = *c.book.dm().cdsXchngRates;
    ASSERT_TRUE(rates.locate(QStringLiteral("ISO_CURR_ID"), 840));
    rates.edit();
    // Raw money counts ten-thousandths, so 37700 is 3.7700. The row is left in edit mode without a
    // post; Update has to take up the unfinished edit too.
    rates.fieldByName(QStringLiteral("XCHNG_RATE")).setAsMoney(Money::fromRaw(37700));
    ASSERT_TRUE(wizard.btnUpdate->isEnabled());
    wizard.btnUpdate->click();
    EXPECT_EQ(c.value(QStringLiteral("SELECT CAST(XCHNG_RATE AS VARCHAR(20)) FROM CURRENCY_RATES WHERE ISO_CURR_ID = 840")).toString(),
              QStringLiteral("3.7700"));
    // The old rate can only come from before the edit, so the audit line needs both states of the
    // row: 3.7500 as read and 3.7700 as typed.
    EXPECT_EQ(c.value(QStringLiteral("SELECT LIST(OLD_VALUE || '>' || NEW_VALUE || ' ' || EMPLOYEE_ID) FROM AUDIT_LOG"
                                     " WHERE TABLE_NAME = 'CURRENCY_RATES' AND RECORD_KEY = '840'"))
                  .toString(),
              QStringLiteral("3.7500>3.7700 1"));
    EXPECT_EQ(rates.changeCount(), 0);
    EXPECT_FALSE(wizard.btnUpdate->isEnabled());
}

} // namespace

namespace {

// The warning of the wizards reads whole in English, and in Arabic has no
// English piece left.
TEST_F(CurrencyConversion, TheOtherAccountsWarningIsWholeInEitherLanguage)
{
    EXPECT_EQ(OtherAccountsWarning(), QStringLiteral("The wizard will only set entries for currency using currency data. For additional"
                                                     " accounts or currency data, the user has to enter it manually"));
    FoundationTestHome& home = c.book.fixture.home().home;
    // Switches the language for the whole program, so it is ended again as soon as the text has
    // been fetched, before the checks.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const QString arabic = OtherAccountsWarning();
    home.endTranslation();
    // An empty text would pass the search for Latin letters below, so it is ruled out first.
    EXPECT_FALSE(arabic.isEmpty());
    EXPECT_FALSE(arabic.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << arabic.toStdString();
}

} // namespace
