// Journal voucher entry without a window: the period balances a save moves,
// the editing rights, the item check, amounts typed in the Debit and Credit
// columns, change of sign, duplicates and deletion.

#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/general_ledger/JournalBook.h"

#include <QDateTime>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Each test starts with a book of its own. The datasets are shared with j.entry, so edits made
// through journals() and items() are what Save() writes, and they concern whichever voucher is
// current.
class JournalEntry : public ::testing::Test {
protected:
    ClientDataSet& journals() { return *j.book.dm().cdsJournals; }
    ClientDataSet& items() { return *j.book.dm().cdsJournalItems; }

    // Changes one field of an item of the current voucher, counting records from 1. The change is
    // posted to the dataset only; the database and the balances follow with Save().
    void setItem(int recNo, const char* field, const QVariant& value)
    {
        items().setRecNo(recNo);
        items().edit();
        items().fieldByName(QString::fromLatin1(field)).setValue(value);
        items().post();
    }

    JournalBook j;
};
}

// Follows one voucher through three changes, each saved on its own, to show that a save takes the
// old amounts out of where they were and puts the new ones where they belong.
TEST_F(JournalEntry, SavingMovesThePeriodBalancesOfItsAccounts)
{
    const qint64 voucher = j.enter({{j.cash, "100"}, {j.revenue, "-100"}});
    EXPECT_EQ(j.cell(j.cash, 3), money("100"));
    EXPECT_EQ(j.cell(j.revenue, 3), money("-100"));
    EXPECT_EQ(j.value(QStringLiteral("SELECT DEBIT_AMOUNT FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).value<Money>(),
              money("100"));

    // Moved to period 4, the amounts move along.
    j.show(voucher);
    journals().edit();
    journals().fieldByName(QStringLiteral("PERIOD")).setAsDate(QDate(2019, 4, 30));
    journals().post();
    ASSERT_TRUE(j.entry->Save());
    // Taken out of March, not just added to April.
    EXPECT_EQ(j.cell(j.cash, 3), Money());
    EXPECT_EQ(j.cell(j.cash, 4), money("100"));
    EXPECT_EQ(j.cell(j.revenue, 4), money("-100"));

    // One item changed to 150 adds the difference only.
    setItem(1, "AMOUNT", QVariant::fromValue(money("150")));
    // The voucher is out of balance now, 150 against -100, and the save still goes through.
    ASSERT_TRUE(j.entry->Save());
    EXPECT_EQ(j.cell(j.cash, 4), money("150"));
    EXPECT_EQ(j.cell(j.revenue, 4), money("-100"));

    // Period and item changed in one save: every amount lands in the new period.
    journals().edit();
    journals().fieldByName(QStringLiteral("PERIOD")).setAsDate(QDate(2019, 5, 31));
    journals().post();
    setItem(2, "AMOUNT", QVariant::fromValue(money("-150")));
    ASSERT_TRUE(j.entry->Save());
    // What leaves period 4 is the amounts saved before, 150 and -100, not the new ones: taking out
    // -150 for revenue would leave 50 here.
    EXPECT_EQ(j.cell(j.cash, 4), Money());
    EXPECT_EQ(j.cell(j.revenue, 4), Money());
    EXPECT_EQ(j.cell(j.cash, 5), money("150"));
    EXPECT_EQ(j.cell(j.revenue, 5), money("-150"));
}

// A document's voucher reaches the balances when it is posted: as one
// (its items leave the balances when it gets a source document), a change
// saved here moves nothing.
TEST_F(JournalEntry, ADocumentsVoucherSavedHereMovesNothing)
{
    const qint64 voucher = j.enter({{j.cash, "10"}, {j.revenue, "-10"}});
    EXPECT_EQ(j.cell(j.cash, 3), money("10"));
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET SOURCE_KEY = 55 WHERE VOUCHER_ID = %1").arg(voucher));
    // Nothing but the SQL statement above ran since the last check, so it is the database that
    // takes the items out of the balances.
    EXPECT_EQ(j.cell(j.cash, 3), Money());
    // The list still holds the voucher without its source document; showing it reads the row
    // again.
    j.show(voucher);
    setItem(1, "AMOUNT", QVariant::fromValue(money("30")));
    setItem(2, "AMOUNT", QVariant::fromValue(money("-30")));
    ASSERT_TRUE(j.entry->Save());
    // The items themselves were saved: 30 in the table, while the balance below stays at zero.
    EXPECT_EQ(j.value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE AMOUNT > 0")).value<Money>(), money("30"));
    EXPECT_EQ(j.cell(j.cash, 3), Money());
    EXPECT_EQ(j.book.balanceDifferences(), QStringList());
}

// A period of none of the book's fiscal years is no closed period: the
// refusal says what is wrong.
TEST_F(JournalEntry, AVoucherOfAPeriodInNoFiscalYearIsRefusedSayingSo)
{
    // The same text is expected both ways: Save() shows it as a message and returns false,
    // SaveOrRaise() throws it.
    const QString refusal = QStringLiteral("The period is in none of the fiscal years of the book");
    ASSERT_TRUE(StartNewJournalVoucher());
    // The fiscal year given is a valid one, so the refusal rests on the period's date alone.
    journals().fieldByName(QStringLiteral("PERIOD")).setAsDate(QDate(9999, 12, 31));
    journals().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(JournalBook::Year2019);
    journals().post();
    for (const auto& [account, amount] : {std::pair(j.cash, "10"), std::pair(j.revenue, "-10")}) {
        items().append();
        items().fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
        items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money(amount));
        items().post();
    }
    ScopedDialogScript script({{DialogKind::Message, refusal}});
    EXPECT_FALSE(j.entry->Save());
    script->verifyFinished();
    // The refused entries are still pending, so a second attempt meets the same refusal.
    EXPECT_EQ(thrownMessage([&] { j.entry->SaveOrRaise(); }), refusal);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
}

// An item whose account another workstation removed from the book after
// it was entered is refused before anything is
// written, the entries kept for a correction; a shut period of the
// employee's branch is told first.
TEST_F(JournalEntry, AnItemWhoseAccountWasRemovedIsRefusedAndNothingIsWritten)
{
    // The accounts differ because the first case removes its own from the book for good. The
    // second voucher is wrong in two ways, removed account and shut February, and must be told of
    // the period.
    const struct {
        const char* what;
        QDate period;
        qint64 JournalBook::*account;
        const char* refusal; // %1: the removed account
    } cases[] = {
        {"removed account", JournalBook::March, &JournalBook::expense, "Account no %1 was not found"},
        {"removed account in a shut period", QDate(2019, 2, 28), &JournalBook::bank, "Can not save to a closed period"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 removed = j.*c.account;
        // Uses replace() and not arg(), since the second text has no placeholder and arg() would
        // warn about it.
        const QString refusal = QString::fromLatin1(c.refusal).replace(QStringLiteral("%1"), QString::number(removed));
        ASSERT_TRUE(StartNewJournalVoucher());
        journals().fieldByName(QStringLiteral("PERIOD")).setAsDate(c.period);
        journals().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(JournalBook::Year2019);
        journals().post();
        for (const auto& [account, amount] : {std::pair(QVariant(j.cash), "20"), std::pair(QVariant(removed), "-20")}) {
            items().append();
            items().fieldByName(QStringLiteral("ACCOUNT_ID")).setValue(account);
            items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money(amount));
            items().post();
        }
        // Removed only after the items were posted, so that entering them succeeds and the save is
        // what finds the account gone. The balance rows go before the account they refer to.
        for (const char* table : {"GL_ACC_BALANCES", "ACCOUNTS"})
            j.book.conn().execute(QStringLiteral("DELETE FROM %1 WHERE ACCOUNT_ID = :A").arg(QString::fromLatin1(table)),
                                  {{QStringLiteral("A"), removed}});
        ScopedDialogScript script({{DialogKind::Message, refusal}});
        EXPECT_FALSE(j.entry->Save());
        script->verifyFinished();
        EXPECT_EQ(items().recordCount(), 2) << "the entries are kept";
        EXPECT_EQ(thrownMessage([&] { j.entry->SaveOrRaise(); }), refusal);
        // Drops the refused voucher so that the next case starts with nothing pending.
        j.entry->Cancel();
        EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
        EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 0);
        EXPECT_EQ(j.cell(j.cash, 3), Money());
    }
}

// An item the database refuses after the item before it was written (two
// lines of one number) takes that one back too: nothing of the voucher is
// written and no balance moves; the entries stay for a correction.
TEST_F(JournalEntry, AnItemTheDatabaseRefusesTakesTheWholeSaveBack)
{
    ASSERT_TRUE(StartNewJournalVoucher());
    journals().fieldByName(QStringLiteral("PERIOD")).setAsDate(JournalBook::March);
    journals().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(JournalBook::Year2019);
    journals().post();
    for (const auto& [account, amount] : {std::pair(j.cash, "20"), std::pair(j.revenue, "-20")}) {
        items().append();
        items().fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
        items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money(amount));
        // Both lines get number 1: the first can be written, and the second then clashes with it.
        items().fieldByName(QStringLiteral("ITEM_NO")).setAsInteger(1);
        items().post();
    }
    // The text comes from the database, so it is only checked that there is one.
    EXPECT_FALSE(thrownMessage([&] { j.entry->SaveOrRaise(); }).isEmpty());
    EXPECT_EQ(items().recordCount(), 2) << "the entries are kept";
    // Neither the header nor the first item may remain, though both could be written before the
    // second was refused.
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 0);
    EXPECT_EQ(j.cell(j.cash, 3), Money());
    EXPECT_EQ(j.cell(j.revenue, 3), Money());
    EXPECT_EQ(j.book.balanceDifferences(), QStringList());
}

// A new voucher started on a voucher with items shows none of them, and its
// own items are the ones saved and read back under its key.
TEST_F(JournalEntry, ANewVoucherStartsWithoutTheItemsOfTheVoucherShown)
{
    const qint64 first = j.enter({{j.cash, "70"}, {j.revenue, "-70"}});
    j.show(first);
    // Makes sure there are items on show, or the empty list after starting the new voucher would
    // prove nothing.
    ASSERT_EQ(items().recordCount(), 2);
    ASSERT_TRUE(StartNewJournalVoucher());
    EXPECT_EQ(items().recordCount(), 0);
    // The key is given when the voucher is started, before anything is saved.
    const qint64 second = journals().fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
    EXPECT_NE(second, first);
    journals().fieldByName(QStringLiteral("PERIOD")).setAsDate(JournalBook::March);
    journals().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(JournalBook::Year2019);
    journals().post();
    // Entered in the opposite order and with the opposite signs, so that these items cannot be
    // taken for those of the first voucher.
    items().append();
    items().fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(j.revenue);
    items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money("5"));
    items().post();
    items().append();
    items().fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(j.cash);
    items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money("-5"));
    items().post();
    ASSERT_TRUE(j.entry->Save());
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(second)), 2);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(first)), 2);
    // Reads the items back from the database for the current voucher: two, not the four that both
    // vouchers have together.
    items().refresh();
    EXPECT_EQ(items().recordCount(), 2);
    // 70 from the first voucher less 5 from the second.
    EXPECT_EQ(j.cell(j.cash, 3), money("65"));
}

// The two refusals differ in form: a closed period is told in a message and Save() returns false,
// while a missing period makes Save() throw.
TEST_F(JournalEntry, SavesOutsideTheActivePeriodOrWithoutPeriodAreRefused)
{
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Can not save to a closed period")}});
        ASSERT_TRUE(StartNewJournalVoucher());
        journals().fieldByName(QStringLiteral("PERIOD")).setAsDate(QDate(2019, 2, 28));
        journals().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(JournalBook::Year2019);
        EXPECT_FALSE(j.entry->Save());
        script->verifyFinished();
    }
    // Goes on with the voucher just refused, which is still there to be edited.
    journals().edit();
    journals().fieldByName(QStringLiteral("PERIOD")).clear();
    EXPECT_EQ(thrownMessage([&] { j.entry->Save(); }), QStringLiteral("Period should be selected before saving"));
    EXPECT_EQ(journals().changeCount(), 1) << "the edits are kept";
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
}

// A head office employee's voucher moves the balances of its branches'
// accounts too: its save is refused while the voucher's period is shut for
// any of them, and then writes nothing.
TEST_F(JournalEntry, AHeadOfficeSaveIsRefusedInABranchsShutPeriod)
{
    // Sara works at the head office, whose active period is January; branch
    // 1 has shut January.
    j.book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET BRANCH_ID = 0 WHERE EMPLOYEE_ID = 1"));
    // The employee's branch was changed by SQL, so the rows are read again and the login repeated
    // to take it over.
    j.book.mis().cdsEmployees->refresh();
    j.book.logIn(1);
    const QDate january(2019, 1, 31);
    // Same period and same amounts; only the branch of the second account decides between saved
    // and refused.
    const struct {
        const char* lines;
        qint64 counter;
        bool saved;
    } cases[] = {{"head office only", j.headOfficeCash, true}, {"with branch 1's revenue", j.revenue, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Starts empty: the saved case must show no message, and the refused one adds the message
        // it expects.
        ScopedDialogScript script;
        if (!c.saved)
            script->expect({DialogKind::Message, QStringLiteral("Can not save to a closed period")});
        // The voucher of the first case stays in the book, so the loop compares the number before
        // and after.
        const int vouchersBefore = j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS"));
        ASSERT_TRUE(StartNewJournalVoucher());
        journals().fieldByName(QStringLiteral("PERIOD")).setAsDate(january);
        journals().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(JournalBook::Year2019);
        journals().post();
        for (const auto& [account, amount] : {std::pair(j.headOfficeCash, "40"), std::pair(c.counter, "-40")}) {
            items().append();
            items().fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
            items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money(amount));
            items().post();
        }
        EXPECT_EQ(j.entry->Save(), c.saved);
        script->verifyFinished();
        j.entry->Cancel();
        EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")) - vouchersBefore, c.saved ? 1 : 0);
        // Zero in both cases: the first voucher has no line on this account, and the second was
        // refused.
        EXPECT_EQ(j.cell(j.revenue, 1), Money());
    }
    EXPECT_EQ(j.book.balanceDifferences(), QStringList());
}

// A save waits for another workstation's closing of its period, under way
// when the save began, and is refused once the period is shut.
TEST_F(JournalEntry, ASaveWaitsForAClosingUnderWayAndIsThenRefused)
{
    // A connection of its own plays the other workstation.
    std::unique_ptr<DbConnection> closing = j.book.fixture.db().connect();
    closing->startTransaction(1);
    // Left uncommitted, so the row of branch 1's March is held while the save below wants to know
    // whether that period is open.
    closing->execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 1 WHERE BRANCH_ID = 1 AND END_DATE = '2019-03-31'"), {}, 1);
    // The commit has to come from another thread: this one is blocked inside Save() until it
    // happens. The pause gives the save time to begin first.
    std::thread finish([&closing] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        closing->commit(1);
    });
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Can not save to a closed period")}});
    ASSERT_TRUE(StartNewJournalVoucher());
    journals().fieldByName(QStringLiteral("PERIOD")).setAsDate(JournalBook::March);
    journals().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(JournalBook::Year2019);
    journals().post();
    for (const auto& [account, amount] : {std::pair(j.cash, "25"), std::pair(j.revenue, "-25")}) {
        items().append();
        items().fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
        items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money(amount));
        items().post();
    }
    // A save that read the period without waiting would still see it open and return true.
    EXPECT_FALSE(j.entry->Save());
    finish.join();
    script->verifyFinished();
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    EXPECT_EQ(j.cell(j.cash, 3), Money());
}

// The balances hold what NUMERIC(18,4) holds (99,999,999,999,999.9999): a
// save whose amount or sum goes beyond it is refused, never wrapped (the
// changes are dropped when the user does not try again).
TEST_F(JournalEntry, ABalanceBeyondWhatTheBooksHoldIsRefused)
{
    // Run in this order, as the balance carries over: the first amount fills cash to the limit,
    // 0.0001 more would make 100,000,000,000,000, the third is too large by itself, and the last
    // brings cash back to zero. Revenue gets the opposite amounts, so both ends of the range are
    // tried.
    const struct {
        const char* amount;
        bool saved;
    } cases[] = {{"99999999999999.9999", true}, {"0.0001", false}, {"-600000000000000", false}, {"-99999999999999.9999", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const Money cashBefore = j.cell(j.cash, 3);
        const int vouchersBefore = j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS"));
        ScopedDialogScript script;
        // A refused save asks in this order: the message, whether to try again, and after No
        // whether to drop the changes.
        if (!c.saved) {
            script->expect({DialogKind::Message, QStringLiteral("The amount is beyond what the books can hold")});
            script->expect({DialogKind::YesNo, QStringLiteral("Do you want to apply changes again?"), DialogAnswer::No});
            script->expect({DialogKind::YesNo, QStringLiteral("Do you want to cancel changes?"), DialogAnswer::Yes});
        }
        ASSERT_TRUE(StartNewJournalVoucher());
        journals().fieldByName(QStringLiteral("PERIOD")).setAsDate(JournalBook::March);
        journals().fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(JournalBook::Year2019);
        journals().post();
        for (const auto& [account, amount] : {std::pair(j.cash, money(c.amount)), std::pair(j.revenue, -money(c.amount))}) {
            items().append();
            items().fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
            items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(amount);
            items().post();
        }
        j.entry->Save();
        script->verifyFinished();
        j.entry->Cancel();
        EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")) - vouchersBefore, c.saved ? 1 : 0);
        // A refused voucher must leave the balance exactly as it was.
        EXPECT_EQ(j.cell(j.cash, 3), c.saved ? cashBefore + money(c.amount) : cashBefore);
        EXPECT_EQ(j.book.balanceDifferences(), QStringList());
    }
}

// The cases show level 1 barred even from an unposted voucher, level 2 allowed to change one,
// level 3 barred from a posted voucher and level 4 allowed to change it.
TEST_F(JournalEntry, EditingFollowsTheSecurityLevelAndThePostedFlag)
{
    const qint64 voucher = j.enter({{j.cash, "5"}, {j.revenue, "-5"}});
    struct Case {
        int level;
        int posted;
        bool editing;
        bool itemsEditable;
    };
    for (const Case c : {Case{1, 0, false, false}, Case{2, 0, true, true}, Case{3, 1, false, false}, Case{4, 1, true, true}}) {
        // Level and flag are set first and the voucher shown last, because the rights are worked
        // out for the voucher when it is shown.
        j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = %1").arg(c.posted));
        j.setLevel(c.level);
        j.show(voucher);
        EXPECT_EQ(j.entry->EditingIsAllowed(), c.editing) << c.level;
        EXPECT_EQ(j.entry->ItemsEditable(), c.itemsEditable) << c.level;
        EXPECT_EQ(journals().readOnly(), !c.editing) << c.level;
        // Posting is offered for a voucher that is unposted and open to editing, which of these
        // cases is level 2 alone.
        EXPECT_EQ(j.entry->Buttons().post, !c.posted && c.editing) << c.level;
    }
    // A document's unposted voucher: level 2 changes its header, not its items.
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 0, LEDGER_ID = 3, SOURCE_KEY = 9"));
    // Logs in again at level 2, as the loop ended at level 4.
    j.setLevel(2);
    j.show(voucher);
    EXPECT_TRUE(j.entry->EditingIsAllowed());
    // The branch restricts views to departments: another department's voucher is not the user's to change.
    j.book.conn().execute(QStringLiteral("UPDATE BRANCHES SET RESTRECT_VIEW_TO_DEPARTMENT = 1"));
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET BR_DEP_ID = 2"));
    // The restriction was set by SQL: the branches are read again and the user's own branch
    // located anew, so that the rights see it.
    j.book.mis().cdsBranches->refresh();
    j.book.mis().LocateCurUserBranch();
    // Neither head of a department nor branch manager, so the user falls under the department
    // rule.
    CurUserIsDepHead = CurUserIsBranchManager = false;
    j.show(voucher);
    EXPECT_FALSE(j.entry->EditingIsAllowed());
    EXPECT_TRUE(journals().readOnly());
    // Refused by an exception, before any question about deleting is asked.
    EXPECT_EQ(thrownMessage([&] { j.entry->Delete(false); }), QStringLiteral("Deletion is not allowed...."));
}

TEST_F(JournalEntry, AnItemOfAThirdBranchIsTakenOut)
{
    const qint64 otherBranch = j.book.addAccount(1100, 2);
    // The account was added after the ledger was created, so the ledger is loaded again to know
    // it.
    j.book.reloadLedger();
    // The voucher already joins branch 1 and the head office, which uses up the two branches
    // allowed.
    j.enter({{j.cash, "5"}, {j.headOfficeCash, "-5"}});
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("two different branches only")}});
    items().append();
    items().fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(otherBranch);
    items().fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money("1"));
    // The check runs on posting the item: the message appears and the item is gone again, without
    // a save.
    items().post();
    script->verifyFinished();
    EXPECT_EQ(items().recordCount(), 2);
    // Still 5 and not 6: the totals of the header do not keep the amount of the item taken out.
    EXPECT_EQ(journals().fieldByName(QStringLiteral("DEBIT_AMOUNT")).asMoney(), money("5"));
}

TEST_F(JournalEntry, CreditAmountsAreStoredNegativeAndChangeSignSavesOnYes)
{
    const qint64 voucher = j.enter({{j.cash, "1"}, {j.revenue, "-1"}});
    items().first();
    // The second argument tells the column: false for Debit, true for Credit. The item is left in
    // editing, so the post is up to the caller.
    j.entry->SetTypedAmount(money("50"), false);
    items().post();
    items().next();
    j.entry->SetTypedAmount(money("50"), true);
    EXPECT_EQ(items().fieldByName(QStringLiteral("AMOUNT")).asMoney(), money("-50"));
    items().post();
    // The same value again changes nothing.
    j.entry->SetTypedAmount(money("50"), true);
    // Still browsing: retyping the amount did not open the item for editing, so it leaves no
    // change to save.
    EXPECT_EQ(items().state(), DataSetState::Browse);
    ASSERT_TRUE(j.entry->Save());
    EXPECT_EQ(j.cell(j.revenue, 3), money("-50"));

    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Apply updates?"), DialogAnswer::No}});
        j.entry->ChangeSign();
        script->verifyFinished();
    }
    // No leaves the turned signs pending on both items, and Cancel() then puts them back;
    // otherwise the second change of sign would start from turned amounts.
    EXPECT_EQ(items().changeCount(), 2);
    j.entry->Cancel();
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Apply updates?"), DialogAnswer::Yes}});
        j.entry->ChangeSign();
        script->verifyFinished();
    }
    // The balances move once, through the save.
    EXPECT_EQ(j.cell(j.cash, 3), money("-50"));
    // From -50 to 50 is a move of 100; counted twice, the balance would stand at 150.
    EXPECT_EQ(j.cell(j.revenue, 3), money("50"));
    // The credit total is the same -50 as before, but it now comes from the cash line.
    EXPECT_EQ(j.value(QStringLiteral("SELECT CREDIT_AMOUNT FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).value<Money>(),
              money("-50"));
}

TEST_F(JournalEntry, ADuplicateOfTheLastPeriodGoesIntoTheNextYear)
{
    // The copy needs a year to go into: its period follows the last one of 2019.
    j.book.addCalendarYear(2020);
    j.book.reloadLedger();
    // Shuts the periods up to November so that the December voucher can be entered; December
    // itself is shut afterwards, which leaves January 2020 as the next open period.
    j.book.shutPeriods(1, QDate(2019, 11, 30));
    const qint64 voucher = j.enter({{j.cash, "7"}, {j.revenue, "-7"}}, QDate(2019, 12, 31));
    j.book.shutPeriods(1, QDate(2019, 12, 31));
    // Both flags are set on the original, so that zeros on the copy show they were reset and not
    // just carried over.
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1, IMPORTED = 1"));
    j.show(voucher);
    j.entry->Duplicate();
    // The copy is current after Duplicate() and already in the database, as the queries below find
    // it without a Save().
    const qint64 copy = journals().fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
    ASSERT_NE(copy, voucher);
    EXPECT_EQ(j.value(QStringLiteral("SELECT PERIOD FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(copy)).toDate(), QDate(2020, 1, 31));
    EXPECT_EQ(j.value(QStringLiteral("SELECT FISCAL_YEAR FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(copy)).toInt(),
              toDayNumber(QDate(2020, 1, 1)));
    // Neither flag is negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(j.value(QStringLiteral("SELECT POSTED + IMPORTED FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(copy)).toInt(), 0);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(copy)), 2);
    // The amount is in period 1 of 2020: the copy moves the balances like a voucher entered by
    // hand.
    EXPECT_EQ(j.book.cell(j.cash, toDayNumber(QDate(2020, 1, 1)), 1), money("7"));
}

// A copy is a voucher entered now: its entry time is the moment it was
// made, not the original's.
TEST_F(JournalEntry, ADuplicateIsEnteredWhenItIsMade)
{
    const qint64 voucher = j.enter({{j.cash, "7"}, {j.revenue, "-7"}});
    // Sets the original's entry time to a fixed moment, so that a time copied from it falls
    // outside the range checked below.
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET ENTERED_ON = '2026-01-05 08:00:00' WHERE VOUCHER_ID = %1").arg(voucher));
    j.show(voucher);
    // A second of slack on both sides allows for a stored time less exact than the clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    j.entry->Duplicate();
    const qint64 copy = journals().fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
    ASSERT_NE(copy, voucher);
    const QDateTime entered = j.value(QStringLiteral("SELECT ENTERED_ON FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(copy)).toDateTime();
    EXPECT_GE(entered, before) << entered.toString(Qt::ISODate).toStdString();
    EXPECT_LE(entered, QDateTime::currentDateTime().addSecs(1)) << entered.toString(Qt::ISODate).toStdString();
}

// Delete(true) removes the current item and leaves the rest to the save; Delete(false) removes the
// whole voucher from the database at once. Their results differ accordingly, false and true.
TEST_F(JournalEntry, DeletingAVoucherTakesItsAmountsOutOfTheBalances)
{
    const qint64 voucher = j.enter({{j.cash, "20"}, {j.expense, "5"}, {j.revenue, "-25"}});
    {
        // One item: pending until the save.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Record will be deleted, Ok to delete?"), DialogAnswer::Yes}});
        // Record 2 is the expense line of 5.
        items().setRecNo(2);
        EXPECT_FALSE(j.entry->Delete(true));
        script->verifyFinished();
    }
    // The item is gone from the list, but its 5 stays in the balance until the save.
    EXPECT_EQ(j.cell(j.expense, 3), money("5"));
    ASSERT_TRUE(j.entry->Save());
    EXPECT_EQ(j.cell(j.expense, 3), Money());
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Yes}});
        // No Save() follows: the voucher, its remaining items and their 20 and -25 are out of the
        // book when this returns.
        EXPECT_TRUE(j.entry->Delete(false));
        script->verifyFinished();
    }
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)), 0);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 0);
    EXPECT_EQ(j.cell(j.cash, 3), Money());
    EXPECT_EQ(j.cell(j.revenue, 3), Money());
}
