// Closing a branch's period: the checks before the check list starts, the
// steps it records, and the shut-down that never leaves an unposted voucher
// in a shut period.

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "general_ledger/PeriodClosing.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/general_ledger/ClosingBook.h"

#include <QLocale>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Drives a branch's period closing from the opening checks to the shut period and reads the
// outcome back from BRANCH_PERIODS. BeginPeriodClosing leaves the accepted period and branch in
// the shared ClosingPeriodState, and a TPerCloseCheckList, built without arguments, carries on
// from there, so the call comes before a list is shown. The list records its step in CLOSING_FLAG;
// Finish sets SHUT_DOWN to 1 and the flag back to 0. Expected questions are scripted ahead, and a
// refusal to begin arrives as an exception's message.
class PeriodClosing : public ::testing::Test {
protected:
    void SetUp() override { c.create(); }

    int shut(int branch, const QDate& period)
    {
        // The ISO date keeps the query independent of Globals::ShortDateFormat and the default
        // locale, which one of the tests changes while it calls this.
        return c.count(QStringLiteral("SELECT SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = %1 AND END_DATE = '%2'")
                           .arg(branch)
                           .arg(period.toString(Qt::ISODate)));
    }
    // The step the check list last recorded for the period, 0 when none is pending: the tests see
    // 1 after Start, 4 after ContinueJobCosting and 0 again after Finish.
    int flag(int branch, const QDate& period)
    {
        return c.count(QStringLiteral("SELECT CLOSING_FLAG FROM BRANCH_PERIODS WHERE BRANCH_ID = %1 AND END_DATE = '%2'")
                           .arg(branch)
                           .arg(period.toString(Qt::ISODate)));
    }

    ClosingBook c;
};

TEST_F(PeriodClosing, PriorPeriodsMustBeShutFirst)
{
    EXPECT_EQ(thrownMessage([] { BeginPeriodClosing(1, ClosingBook::March); }),
              QStringLiteral("You must shutdown prior periods first"));
    EXPECT_FALSE(BeginPeriodClosing(1, ClosingBook::January)) << "the first period has no predecessor";
    c.book.shutPeriods(1, ClosingBook::February);
    EXPECT_FALSE(BeginPeriodClosing(1, ClosingBook::March));
    EXPECT_EQ(ClosingPeriodState().ClosingPeriod, ClosingBook::March);
    EXPECT_EQ(ClosingPeriodState().ClosingPeriodBranch, 1);
}

TEST_F(PeriodClosing, TheHeadOfficeAsksAboutBranchesWithoutVouchers)
{
    // The branches in list order: Head Office (0), Jeddah (2), Riyadh (1).
    c.addVoucher(1, ClosingBook::January, 1); // Riyadh has vouchers but has not shut January
    {
        // One question is scripted, for Jeddah. Riyadh has a voucher and an open January, so it is
        // not asked about but refuses the closing outright.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("No journal vouchers, Close anyway?"), DialogAnswer::Yes}});
        EXPECT_EQ(thrownMessage([] { BeginPeriodClosing(0, ClosingBook::January); }), QStringLiteral("Close other branches first"));
        script->verifyFinished();
    }
    // The Yes for Jeddah was stored before Riyadh stopped the call, and the exception does not
    // take it back.
    EXPECT_EQ(shut(2, ClosingBook::January), 1) << "Jeddah, without vouchers, was shut on Yes";
    c.book.shutPeriods(1, ClosingBook::January);
    EXPECT_FALSE(BeginPeriodClosing(0, ClosingBook::January)) << "nothing asked of branches that shut the period";

    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("No journal vouchers, Close anyway?"), DialogAnswer::No}});
    c.book.shutPeriods(0, ClosingBook::January);
    // Riyadh has no voucher in February either, yet one question is scripted: the No for Jeddah,
    // which comes first in the list, ends the pass.
    EXPECT_EQ(thrownMessage([] { BeginPeriodClosing(0, ClosingBook::February); }), QStringLiteral("Close other branches first"));
    script->verifyFinished();
    EXPECT_EQ(shut(2, ClosingBook::February), 0);
}

TEST_F(PeriodClosing, AnUnpostedVoucherKeepsFinishFromShuttingThePeriod)
{
    struct Case {
        bool arabic;
        const char* dateFormat;
    };
    // The unposted voucher must be found whatever the user's language and date format, so the same
    // steps run under a second pair of them.
    const Case cases[] = {{false, "dd/MM/yyyy"}, {true, "dd-MM-yyyy"}};
    const QString savedFormat = Globals::ShortDateFormat;
    for (const Case& row : cases) {
        ArabicMode = row.arabic;
        QLocale::setDefault(row.arabic ? QLocale(QLocale::Arabic, QLocale::Egypt) : QLocale::c());
        Globals::ShortDateFormat = QString::fromLatin1(row.dateFormat);
        const qint64 voucher = c.addVoucher(1, ClosingBook::January, 1);
        EXPECT_FALSE(BeginPeriodClosing(1, ClosingBook::January));
        // A voucher entered after the check list was opened.
        const qint64 late = c.addVoucher(1, ClosingBook::January, 0);
        TPerCloseCheckList list;
        list.Show();
        EXPECT_THROW(list.Finish(), AppError) << row.dateFormat;
        EXPECT_EQ(shut(1, ClosingBook::January), 0) << row.dateFormat;
        {
            ScopedDialogScript script({{DialogKind::Message, QString()}});
            EXPECT_FALSE(list.CheckForUnpostedVouchers());
            script->verifyFinished();
        }
        // The administrator takes both away again (a posted voucher is
        // unposted first).
        c.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 0 WHERE VOUCHER_ID = %1").arg(voucher));
        c.book.conn().execute(QStringLiteral("DELETE FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID IN (%1, %2)").arg(voucher).arg(late));
    }
    // Language, locale and date format belong to the whole process and would carry over into later
    // tests.
    ArabicMode = false;
    QLocale::setDefault(QLocale::c());
    Globals::ShortDateFormat = savedFormat;
}

// Finish waits for another workstation's save into the period, under way
// when Finish began, and then counts the voucher it saved.
TEST_F(PeriodClosing, FinishWaitsForASaveUnderWayAndCountsItsVoucher)
{
    ASSERT_FALSE(BeginPeriodClosing(1, ClosingBook::January));
    std::unique_ptr<DbConnection> save = c.book.fixture.db().connect();
    save->startTransaction(1);
    // WITH LOCK holds the very row that Finish has to update, so Finish cannot shut January until
    // this transaction ends.
    DbQuery lock(*save, QStringLiteral("SELECT SHUT_DOWN FROM BRANCH_PERIODS WHERE BRANCH_ID = 1 AND END_DATE = '2019-01-31' WITH LOCK"));
    lock.setTransaction(1);
    lock.open();
    save->execute(QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, LEDGER_ID, CLASS_ID,"
                                 " DESCRIPTION) VALUES (900, '2019-01-31', 43466, 1, 1, 25, 'saved meanwhile')"),
                  {}, 1);
    // Closing the query does not free the row; the lock lasts until transaction 1 commits.
    lock.close();
    // The commit needs a thread of its own because the main one is blocked inside Finish. The 400
    // ms give Finish time to reach the held row first.
    std::thread commit([&save] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        save->commit(1);
    });
    TPerCloseCheckList list;
    list.Show();
    // A count taken before the wait would miss voucher 900 and let the period be shut with it.
    EXPECT_EQ(thrownMessage([&] { list.Finish(); }), QStringLiteral("There are journal voucher unposted records. Have them posted first"));
    commit.join();
    EXPECT_EQ(shut(1, ClosingBook::January), 0);
}

TEST_F(PeriodClosing, TheStepsAreRecordedAndFinishShutsThePeriod)
{
    c.book.shutPeriods(1, ClosingBook::February);
    ASSERT_FALSE(BeginPeriodClosing(1, ClosingBook::March));
    TPerCloseCheckList list;
    list.Show();
    EXPECT_EQ(list.step, 0);
    EXPECT_TRUE(list.Start());
    EXPECT_EQ(flag(1, ClosingBook::March), 1);
    list.ContinueJobCosting();
    EXPECT_EQ(flag(1, ClosingBook::March), 4);

    // Reopened: the question, Yes keeps step 4, whose currency page lets the
    // wizards rest; No starts again.
    TPerCloseCheckList again;
    {
        // A new list object learns of step 4 from the flag in the book, not from the earlier
        // window.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("continue from last step"), DialogAnswer::Yes}});
        again.Show();
        script->verifyFinished();
    }
    EXPECT_EQ(again.step, 4);
    const auto currency = again.PageButtons(1, true, true);
    EXPECT_FALSE(currency.currencyWizard);
    EXPECT_FALSE(currency.cardWizard);
    EXPECT_TRUE(again.PageButtons(2, true, true).next);
    EXPECT_TRUE(again.PageButtons(3, true, true).incomeTax);
    EXPECT_FALSE(again.PageButtons(3, true, false).incomeTax);
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("continue from last step"), DialogAnswer::No}});
        again.Show();
        script->verifyFinished();
    }
    EXPECT_EQ(again.step, 0);

    // Without credit cards a confirmed currency conversion skips the card step.
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Currency journal voucher were created successfully?"),
                                    DialogAnswer::Yes}});
        again.CurrencyWizardDone(1, false);
        script->verifyFinished();
    }
    EXPECT_EQ(flag(1, ClosingBook::March), 2);

    // Finish is accepted from step 2; the later pages need not have been visited.
    again.Finish();
    EXPECT_EQ(shut(1, ClosingBook::March), 1);
    EXPECT_EQ(flag(1, ClosingBook::March), 0);
}

TEST_F(PeriodClosing, FirstUseOffersToShutTheEarlierPeriodsOnce)
{
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Previous periods has to be closed"), DialogAnswer::Yes}});
    // 15 March lies in March, so the periods offered are January and February. They are shut for
    // the three branches although branch 1 is the one passed: 2 x 3 = 6 rows.
    EXPECT_TRUE(OfferToShutEarlierPeriods(1, QDate(2019, 3, 15)));
    script->verifyFinished();
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE SHUT_DOWN = 1")), 6) << "two periods of three branches";
    EXPECT_EQ(shut(0, ClosingBook::March), 0);
    // March and April are open before this date, yet no question comes, because shut periods exist
    // by now.
    EXPECT_FALSE(OfferToShutEarlierPeriods(1, QDate(2019, 5, 15))) << "asked only while nothing is shut";
}

} // namespace
