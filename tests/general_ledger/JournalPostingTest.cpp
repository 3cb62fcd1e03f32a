// Posting a journal voucher, its reversal, Unpost and the deletion of a
// document's voucher: what each writes, all in one transaction or nothing.

#include "foundation/Translate.h"
#include "general_ledger/JournalPosting.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/general_ledger/JournalBook.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QScopeGuard>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
// Posts vouchers through the entry screen's own object and then reads the tables back by SQL, so
// the checks rest on what reached the database and not just on what the screen holds. A test
// enters a voucher, changes rows or rights around it, posts or unposts, and compares flags, bank
// rows and balances with those noted before. GoogleTest builds a new fixture for every test, and
// many checks count whole tables, so they rely on a book that starts without vouchers. The dialogs
// a test expects are scripted before the call that raises them. The two race tests stand outside
// the fixture and build their book on a server.
class JournalPosting : public ::testing::Test {
protected:
    // Reads one header column straight from the table, bypassing the open dataset, which may still
    // show older values. The column name is pasted into the statement as SQL text, so it has to be
    // a valid column of JOURNAL_VOUCHERS.
    QVariant header(qint64 voucher, const char* column)
    {
        return j.value(QStringLiteral("SELECT %1 FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %2").arg(QString::fromLatin1(column)).arg(voucher));
    }

    // Balances of the book's accounts over all periods.
    QList<Money> totals() { return {j.total(j.cash), j.total(j.bank), j.total(j.revenue), j.total(j.expense)}; }

    TPostOutcome post() { return j.entry->Post(); }

    JournalBook j;
};
}

// Follows one bank deposit of 250 through the posting: the flag in the table and on screen, the
// mark on period 3, one reconcile row and one bank book row. A second posting of the same voucher
// must then end in a refusal.
TEST_F(JournalPosting, APostedVoucherHasItsBankRowsAndItsPeriodFlag)
{
    const qint64 voucher = j.enter({{j.bank, "250"}, {j.revenue, "-250"}});
    // Noted after the entry and before the posting. A posting that added the items to the balances
    // again would show up below as a difference of 250 on the bank and -250 on the revenue.
    const QList<Money> saved = totals();
    ASSERT_EQ(post(), TPostOutcome::Posted);
    EXPECT_EQ(header(voucher, "POSTED").toInt(), 1);
    EXPECT_EQ(j.book.dm().cdsJournals->fieldByName(QStringLiteral("POSTED")).asInteger(), 1);
    EXPECT_EQ(j.count(QStringLiteral("SELECT PERIOD3_CONTAINS_TRANSACTIONS FROM FISCAL_YEAR_PERIODS")), 1);
    // Joining the columns with || gives NULL as soon as one of them is NULL, so this single
    // comparison also proves that every listed column was filled. The amount appears with its four
    // decimals.
    EXPECT_EQ(j.value(QStringLiteral("SELECT BANK_ID || '|' || CHECK_NO || '|' || AMOUNT || '|' || SELECTED || '|' || RECONCILED"
                                     " || '|' || VOUCHER_ID FROM BANK_RECONCILE"))
                  .toString(),
              QStringLiteral("7|deposit|250.0000|0|0|%1").arg(voucher));
    // The last part is the check date minus the day the voucher was entered; 0 means that the bank
    // book row carries the entry day, whatever day the test runs on.
    EXPECT_EQ(j.value(QStringLiteral("SELECT BANK_ID || '|' || CHECK_NO || '|' || AMOUNT || '|' || (CHECK_DATE - CAST(JV.ENTERED_ON"
                                     " AS DATE)) FROM BANK_BOOK BB JOIN JOURNAL_VOUCHERS JV ON JV.VOUCHER_ID = BB.VOUCHER_ID"))
                  .toString(),
              QStringLiteral("7|deposit|250.0000|0"));
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM BANK_BOOK")), 1);
    EXPECT_EQ(totals(), saved) << "a voucher of the entry screen has its balances from its save";

    // Posting it again is refused.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Already posted")}});
    EXPECT_EQ(post(), TPostOutcome::Refused);
    script->verifyFinished();
}

// A voucher another workstation posted after this one showed it unposted:
// the posting says so in the user's words and writes nothing more.
TEST_F(JournalPosting, AVoucherPostedElsewhereSinceItWasShownIsRefused)
{
    const qint64 voucher = j.enter({{j.bank, "60"}, {j.revenue, "-60"}});
    // Showing the voucher before the update leaves the screen with an unposted copy while the
    // table already says posted. The refusal can therefore not come from the screen's copy alone.
    j.show(voucher);
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = %1").arg(voucher));
    const QList<Money> saved = totals();
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Already posted")}});
    EXPECT_EQ(post(), TPostOutcome::Refused);
    script->verifyFinished();
    // The other workstation's update sets just the flag and writes no bank rows, so any row or
    // period mark found here would come from this posting.
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM BANK_BOOK")), 0);
    EXPECT_EQ(j.count(QStringLiteral("SELECT PERIOD3_CONTAINS_TRANSACTIONS FROM FISCAL_YEAR_PERIODS")), 0);
    EXPECT_EQ(totals(), saved);
}

// The bank rows of a voucher of another ledger carry its class's text in
// the user's language, whatever ledger the class list shows at the time: a
// vendor invoice paid from the bank reads "Purchase cash invoice", a
// transfer that is not found its class; only a class nobody knows reads
// "unknown".
TEST_F(JournalPosting, TheBankRowsOfOtherLedgersNameTheirClass)
{
    // Each case gives the language, the ledger, the class within it and the text expected. The
    // last one shows that a general ledger voucher keeps the English word "deposit" in Arabic mode
    // too, while the vendor invoice before it is translated.
    const struct {
        bool arabic;
        int ledger, subLedger;
        const char* expected;
    } cases[] = {
        {false, 1, 101, "deposit"},
        {false, 2, 201, "Purchase Invoice"},
        {false, 2, 202, "Purchase cash invoice"},
        {false, 2, 207, "Bank money transfer"},
        {false, 3, 301, "Account receivable sales Invoi"}, // cut to 30
        {false, 10, 1001, "Cash Invoice"},
        {false, 2, 299, "unknown"},
        {true, 2, 201, "فاتورة مشتريات"},
        {true, 1, 113, "deposit"},
    };
    // ArabicMode is global, so it has to be set back even when the test leaves early; otherwise
    // the tests that run after this one would get Arabic texts.
    const auto restore = qScopeGuard([] { ArabicMode = false; });
    // The list stays on its first row for the whole loop. The cases span ledgers 1, 2, 3 and 10,
    // so a lookup that used just the row shown could not find the class of all of them.
    j.book.dm().cdsTransLedgers->first();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ArabicMode = c.arabic;
        TStoredVoucher voucher;
        voucher.ledger = c.ledger;
        voucher.subLedger = c.subLedger;
        // No document with this key is created in the test, so the expected texts have to come
        // from the voucher's class and not from a source record.
        voucher.sourceKey = 987654;
        EXPECT_EQ(GetBankEntryText(voucher), QString::fromUtf8(c.expected));
    }
}

// There is no tolerance, in either direction: 100 + 0.05 - 100 leaves 0.05 and 100 - 0.0001 - 100
// leaves -0.0001, and both stop the posting. The second is one unit in the last of the four
// decimals that amounts are stored with.
TEST_F(JournalPosting, TheItemsMustSumToExactlyZero)
{
    for (const char* off : {"0.05", "-0.0001"}) {
        // The unbalanced voucher can be entered and saved; it is the posting that insists on a
        // zero sum. The odd amount stands between two items that cancel out, so it alone makes the
        // difference.
        j.enter({{j.cash, "100"}, {j.revenue, off}, {j.revenue, "-100"}});
        EXPECT_EQ(thrownMessage([&] { post(); }), QStringLiteral("The balance of all the items should be zero")) << off;
        EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE POSTED = 1")), 0);
    }
}

// Two refusals of the same voucher, first for its closed period and then for the user's level.
// Neither may leave a posted voucher behind.
TEST_F(JournalPosting, PostingIsRefusedOutsideTheActivePeriodAndWithoutTheRight)
{
    j.enter({{j.cash, "1"}, {j.revenue, "-1"}});
    j.book.shutPeriods(1, JournalBook::March);
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Can not post to a closed period")}});
        EXPECT_EQ(post(), TPostOutcome::Refused);
        script->verifyFinished();
    }
    // March is still closed at this point, yet the message expected is the one about the user's
    // right, so the right is checked before the period. MasterAfterScroll() is run by hand so that
    // the entry screen takes up the new level without moving to another voucher.
    j.setLevel(1);
    j.entry->MasterAfterScroll();
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("You are not allowed to post this voucher")}});
    EXPECT_EQ(post(), TPostOutcome::Refused);
    script->verifyFinished();
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE POSTED = 1")), 0);
}

// One Post() call writes two posted vouchers: March with bank 100 and revenue -100, and April with
// bank -100 and revenue 100. The test checks the links between the two, the reversal's own header
// and the balances of period 4.
TEST_F(JournalPosting, AnAutoReverseVoucherGetsItsReversalInTheNextPeriod)
{
    const qint64 voucher = j.enter({{j.bank, "100"}, {j.revenue, "-100"}}, JournalBook::March,
                                   QStringLiteral("Accrued rent of March, to be reversed at the start of April please"));
    // The flag is set behind the entry screen's back, so the voucher has to be shown again before
    // the posting can see it.
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET AUTO_REVERSE = 1"));
    j.show(voucher);
    ASSERT_EQ(post(), TPostOutcome::Posted);
    const qint64 reversal =
        j.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE REVERSAL_GL_TRANS_ID = %1").arg(voucher)).toLongLong();
    ASSERT_NE(reversal, 0);
    // A period is stored by its end date, so the period after March reads as the 30th of April.
    EXPECT_EQ(header(reversal, "PERIOD").toDate(), QDate(2019, 4, 30));
    EXPECT_EQ(header(reversal, "SOURCE_KEY").toLongLong(), voucher);
    EXPECT_EQ(header(reversal, "POSTED").toInt(), 1);
    // The flag must not be copied from the original: a reversal that carried it would itself ask
    // to be reversed in the following period.
    EXPECT_EQ(header(reversal, "AUTO_REVERSE").toInt(), 0);
    const QString description = header(reversal, "DESCRIPTION").toString();
    EXPECT_TRUE(description.startsWith(QStringLiteral("Reverse:(Accrued rent"))) << description.toStdString();
    // The prefix "Reverse:(" has 9 characters and the voucher's text 66, which would make at least
    // 75 together. The size of 49 shows that the text was cut.
    EXPECT_EQ(description.size(), 49);
    // Totals from its items: a debit total stays positive.
    EXPECT_EQ(header(reversal, "DEBIT_AMOUNT").value<Money>(), money("100"));
    EXPECT_EQ(header(reversal, "CREDIT_AMOUNT").value<Money>(), money("-100"));
    EXPECT_EQ(j.cell(j.bank, 4), money("-100"));
    EXPECT_EQ(j.cell(j.revenue, 4), money("100"));
    EXPECT_EQ(j.value(QStringLiteral("SELECT SUM(AMOUNT) FROM BANK_BOOK")).value<Money>(), Money());
    // The count backs up the sum above it. Over an empty table the sum would be NULL, which can
    // read as zero just like 100 - 100.
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM BANK_BOOK")), 2);
}

// Makes the posting fail as late as possible, when the voucher is flagged, its bank rows are
// written and the reversal exists, to prove that all of it is rolled back together.
TEST_F(JournalPosting, AFailureAtTheLastStatementLeavesNothing)
{
    const qint64 voucher = j.enter({{j.bank, "100"}, {j.revenue, "-100"}});
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET AUTO_REVERSE = 1"));
    // The reversal's totals are the posting's last statement.
    j.book.conn().execute(QStringLiteral("CREATE EXCEPTION LAST_STATEMENT 'The last statement failed'"));
    // The trigger picks out one statement by its effect: an update of a voucher that has a
    // reversal link and whose debit total changes. The original has no such link, so flagging it
    // as posted gets through. IS DISTINCT FROM also counts a change from NULL, which <> would
    // miss.
    j.book.conn().execute(QStringLiteral("CREATE TRIGGER FAIL_LAST FOR JOURNAL_VOUCHERS BEFORE UPDATE AS BEGIN"
                                         " IF (NEW.REVERSAL_GL_TRANS_ID <> 0 AND NEW.DEBIT_AMOUNT IS DISTINCT FROM OLD.DEBIT_AMOUNT)"
                                         " THEN EXCEPTION LAST_STATEMENT; END"));
    j.show(voucher);
    const QList<Money> saved = totals();
    EXPECT_TRUE(thrownMessage([&] { post(); }).contains(QStringLiteral("The last statement failed")));
    // The text is kept in the global as well as thrown, so it is still there after the rollback.
    EXPECT_TRUE(LastErrorText.contains(QStringLiteral("The last statement failed")));
    EXPECT_EQ(header(voucher, "POSTED").toInt(), 0);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
    // Counts cannot be negative, so a sum of 0 proves that both tables are empty.
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM BANK_BOOK")) + j.count(QStringLiteral("SELECT COUNT(*) FROM BANK_RECONCILE")), 0);
    EXPECT_EQ(j.count(QStringLiteral("SELECT PERIOD3_CONTAINS_TRANSACTIONS FROM FISCAL_YEAR_PERIODS")), 0);
    EXPECT_EQ(totals(), saved);
}

// The card book is part of the posting: a card row the book refuses leaves
// the voucher unposted with nothing of its posting written, and a card
// service whose bank has no account stops the posting when the user says
// so, telling him why in his language.
TEST_F(JournalPosting, ACardBookFailureLeavesThePostingUndone)
{
    // Type 1 is a purchase card. It sits on the expense account, so the 80 on that account in the
    // voucher below calls for a row in the card book, which the trigger then refuses.
    j.book.conn().execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, ACCOUNT_ID) VALUES"
                                         " (3, 'Company card', 1, :ACC)"),
                          {{QStringLiteral("ACC"), j.expense}});
    j.book.conn().execute(QStringLiteral("CREATE EXCEPTION TEST_NO_CARD_ROW 'The card book is closed'"));
    j.book.conn().execute(QStringLiteral("CREATE TRIGGER TEST_NO_CARD_ROW FOR CARD_BOOK BEFORE INSERT AS BEGIN"
                                         " EXCEPTION TEST_NO_CARD_ROW; END"));
    ClientDataSet& cards = *j.book.dm().cdsCreditCards;
    // The cards were inserted by SQL, so the dataset has to be read again before the posting can
    // find them. It may not be open yet, hence the two ways.
    cards.active() ? cards.refresh() : cards.open();
    const qint64 voucher = j.enter({{j.bank, "-80"}, {j.expense, "80"}});
    const QList<Money> saved = totals();
    // Used while the voucher must still be untouched: its flag, the three books, the mark on
    // period 3 and the balances have to be as they were before the attempt.
    const auto nothingPosted = [&] {
        EXPECT_EQ(header(voucher, "POSTED").toInt(), 0);
        for (const char* table : {"CARD_BOOK", "BANK_BOOK", "BANK_RECONCILE"})
            EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
        EXPECT_EQ(j.count(QStringLiteral("SELECT PERIOD3_CONTAINS_TRANSACTIONS FROM FISCAL_YEAR_PERIODS")), 0);
        EXPECT_EQ(totals(), saved);
    };
    EXPECT_TRUE(thrownMessage([&] { post(); }).contains(QStringLiteral("The card book is closed")));
    nothingPosted();

    // A customers' card service on the cash category, paid into a bank
    // without an account: the user aborts.
    j.book.conn().execute(QStringLiteral("DROP TRIGGER TEST_NO_CARD_ROW"));
    j.book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO) VALUES (8, 'Card Bank', '8-8')"));
    j.book.conn().execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, ACCOUNT_ID, BANK_ID) VALUES"
                                         " (4, 'Customers card', 0, :ACC, 8)"),
                          {{QStringLiteral("ACC"), j.cash}});
    cards.refresh();
    // The new bank 8 also came in by SQL, so the banks list needs the same reading again as the
    // cards.
    j.book.dm().cdsBanks->active() ? j.book.dm().cdsBanks->refresh() : j.book.dm().cdsBanks->open();
    const qint64 withFee = j.enter({{j.cash, "5"}, {j.revenue, "-5"}});
    FoundationTestHome& home = j.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Ends the Arabic translation however the test is left, so that later tests see English
    // messages again.
    const auto english = qScopeGuard([&home] { home.endTranslation(); });
    // The question's text is left open here, and Yes is the answer that aborts. The reason is then
    // checked on the exception, in Arabic.
    ScopedDialogScript script({{DialogKind::YesNo, {}, DialogAnswer::Yes}});
    EXPECT_EQ(thrownMessage([&] { post(); }), QStringLiteral("حدّث البطاقة الائتمانية بحساب بنكها"));
    script->verifyFinished();
    EXPECT_EQ(header(withFee, "POSTED").toInt(), 0);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM CARD_BOOK")), 0);

    // Without the refusal the first voucher posts with its card row.
    j.show(voucher);
    // The same voucher that failed at the start now posts, which shows that the rolled back
    // attempt left nothing in its way. Its expense item of 80 gives the row of card 3.
    ASSERT_EQ(post(), TPostOutcome::Posted);
    EXPECT_EQ(j.value(QStringLiteral("SELECT CARD_ID || '|' || AMOUNT FROM CARD_BOOK")).toString(), QStringLiteral("3|80.0000"));
}

// The card book: a voucher line on the category of two purchase cards
// gets one row, for the first card; a card service whose fee account has
// a line gets a row, with the fee, for every line on its bank's category;
// a card statement's adjustment voucher (1 / 113) writes none.
TEST_F(JournalPosting, CardBookRowsOfPurchaseCardsAndCardServices)
{
    // Cards 3 and 4 are purchase cards on the same expense account, so one line matches both. Card
    // 6 is a service: its account, the revenue, takes the fee, and bank 7 receives the money.
    const struct {
        int id;
        int kind;
        qint64 account;
        QVariant bank;
    } cardRows[] = {{3, 1, j.expense, {}}, {4, 1, j.expense, {}}, {6, 0, j.revenue, 7}};
    for (const auto& card : cardRows)
        j.book.conn().execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_TYPE, ACCOUNT_ID, BANK_ID)"
                                             " VALUES (:ID, 'Card', :KIND, :ACC, :BANK)"),
                              {{QStringLiteral("ID"), card.id}, {QStringLiteral("KIND"), card.kind},
                               {QStringLiteral("ACC"), card.account}, {QStringLiteral("BANK"), card.bank}});
    ClientDataSet& cards = *j.book.dm().cdsCreditCards;
    cards.active() ? cards.refresh() : cards.open();
    // Puts a voucher's card rows into one text in the order they were written. A purchase row has
    // no fee, and COALESCE turns that into "-", since a NULL would wipe out the row's whole text
    // and LIST would skip it.
    const auto rows = [&](qint64 voucher) {
        return j.value(QStringLiteral("SELECT LIST(CARD_ID || '|' || AMOUNT || '|' || COALESCE(CARD_FEE, '-'), ';') FROM"
                                      " (SELECT * FROM CARD_BOOK WHERE VOUCHER_ID = %1 ORDER BY ENTRY_ID)")
                           .arg(voucher))
            .toString();
    };
    const qint64 purchase = j.enter({{j.cash, "-80"}, {j.expense, "80"}});
    ASSERT_EQ(post(), TPostOutcome::Posted);
    EXPECT_EQ(rows(purchase), QStringLiteral("3|80.0000|-"));

    // The customer's 100 arrives as 60 and 37 on the bank with a fee of 3. Both bank lines get a
    // row, and both rows carry the full fee of 3; it is not divided between them.
    const qint64 service = j.enter({{j.bank, "60"}, {j.bank, "37"}, {j.revenue, "3"}, {j.cash, "-100"}});
    ASSERT_EQ(post(), TPostOutcome::Posted);
    EXPECT_EQ(rows(service), QStringLiteral("6|60.0000|3.0000;6|37.0000|3.0000"));

    // The same accounts as the purchase above, which got a row for card 3. The class set next is
    // what makes the difference.
    const qint64 statement = j.enter({{j.cash, "-15"}, {j.expense, "15"}});
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET LEDGER_ID = 1, SUB_LEDGER = 113 WHERE VOUCHER_ID = %1").arg(statement));
    j.show(statement);
    ASSERT_EQ(post(), TPostOutcome::Posted);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM CARD_BOOK WHERE VOUCHER_ID = %1").arg(statement)), 0);
}

// The voucher moves 300 between two branches, which leaves the head office at 300 and the branch
// at -300. The posting adds -300 and 300 on the branches' current accounts, so that the items of
// both sum to zero again.
TEST_F(JournalPosting, AVoucherOfTwoBranchesGetsItsInterBranchItems)
{
    j.book.addCategory(1500, QStringLiteral("Branch current accounts"), 1);
    const qint64 headOfficeOfBranch = j.book.addAccount(1500, 0);
    const qint64 branchOfHeadOffice = j.book.addAccount(1500, 1);
    j.book.conn().execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_TRANSACTIION_ACC = 1500"));
    // The branches were changed by SQL, so they are read again, the user's branch is located anew
    // in the fresh rows, and the ledger is reloaded to know the two new accounts. All of this has
    // to come before the voucher is entered.
    j.book.mis().cdsBranches->refresh();
    j.book.mis().LocateCurUserBranch();
    j.book.reloadLedger();
    const qint64 voucher = j.enter({{j.headOfficeCash, "300"}, {j.cash, "-300"}});
    // Item numbers follow the highest in use.
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHER_ITEMS SET ITEM_NO = ITEM_NO + 5"));
    j.show(voucher);
    ASSERT_EQ(post(), TPostOutcome::Posted);
    DbQuery items(j.book.conn(), QStringLiteral("SELECT ITEM_NO, ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS ORDER BY ITEM_NO"));
    QStringList found;
    for (items.open(); !items.eof(); items.next())
        found << QStringLiteral("%1 %2 %3").arg(items.value(0).toInt()).arg(items.value(1).toLongLong()).arg(items.value(2).value<Money>().toString(0));
    EXPECT_EQ(found, (QStringList{QStringLiteral("6 %1 300").arg(j.headOfficeCash), QStringLiteral("7 %1 -300").arg(j.cash),
                                  QStringLiteral("8 %1 -300").arg(headOfficeOfBranch),
                                  QStringLiteral("9 %1 300").arg(branchOfHeadOffice)}));
    // The added items were not there when the voucher was saved, so their balances have to come
    // from the posting itself, unlike those of the items that were typed in.
    EXPECT_EQ(j.cell(headOfficeOfBranch, 3), money("-300"));
    EXPECT_EQ(j.cell(branchOfHeadOffice, 3), money("300"));
    // The debits are the 300 typed in plus the 300 added for the branch, so the header's total has
    // to be worked out again after the items are added.
    EXPECT_EQ(header(voucher, "DEBIT_AMOUNT").value<Money>(), money("600"));
}

// A branch's transaction category with no account in the other branch
// stops the posting with the reason, and nothing is written.
TEST_F(JournalPosting, ABranchCategoryWithoutAnAccountInTheOtherBranchRefusesThePosting)
{
    j.book.addCategory(1500, QStringLiteral("Branch current accounts"), 1);
    // Branch 1 alone gets an account in the category. The head office has none, so its balancing
    // item has nowhere to go.
    j.book.addAccount(1500, 1);
    j.book.conn().execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_TRANSACTIION_ACC = 1500"));
    j.book.mis().cdsBranches->refresh();
    j.book.mis().LocateCurUserBranch();
    j.book.reloadLedger();
    const qint64 voucher = j.enter({{j.headOfficeCash, "300"}, {j.cash, "-300"}});
    j.show(voucher);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("There are no accounts for this financial category")}});
    EXPECT_EQ(thrownMessage([&] { post(); }), QStringLiteral("BRANCH TRANSACTION ACCOUNT was not found, Order can not be posted"));
    EXPECT_EQ(header(voucher, "POSTED").toInt(), 0);
    // Still the two items that were entered: no half of the balancing pair stays behind.
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)), 2);
}

TEST_F(JournalPosting, TheFirstPostedVoucherShutsEarlierPeriodsOfItsBranchOnly)
{
    j.book.shutPeriods(1, QDate(2019, 3, 31));
    const qint64 voucher = j.enter({{j.cash, "1"}, {j.revenue, "-1"}}, QDate(2019, 4, 30));
    j.show(voucher);
    ASSERT_EQ(post(), TPostOutcome::Posted);
    // Three periods of branch 1 are shut after the posting, the ones that end before April. April
    // itself, the voucher's own period, is not among them.
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE BRANCH_ID = 1 AND SHUT_DOWN = 1")), 3);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS WHERE BRANCH_ID <> 1 AND SHUT_DOWN = 1")), 0)
        << "other branches keep their periods";
}

// Unpost's reversal takes the voucher out of the balances with a voucher of
// its own; its "No" turns the voucher into its negative, and the balances
// follow the negated items.
TEST_F(JournalPosting, ReversalAndNegationMoveTheBalancesWithTheItems)
{
    // The amounts are the change against the balances before the voucher was entered. A reversal
    // cancels 80, 20 and -100 down to nothing. A negation turns the voucher itself into -80, -20
    // and 100, so those amounts are what remains.
    const struct {
        bool reverse;
        const char* bank;
        const char* revenue;
        const char* expense;
    } cases[] = {{true, "0", "0", "0"}, {false, "-80", "100", "-20"}};
    for (const auto& c : cases) {
        const bool reverse = c.reverse;
        // Read anew in every pass, because both cases run in one book and the negated voucher
        // would leave its amounts in the balances.
        const QList<Money> before = totals();
        const qint64 voucher = j.enter({{j.bank, "80"}, {j.expense, "20"}, {j.revenue, "-100"}});
        ASSERT_EQ(post(), TPostOutcome::Posted);
        j.show(voucher);
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Reversal?"), reverse ? DialogAnswer::Yes : DialogAnswer::No}});
        EXPECT_EQ(j.entry->Unpost(), reverse ? TUnpostOutcome::Reversed : TUnpostOutcome::Negated);
        script->verifyFinished();
        EXPECT_EQ(totals(), (QList<Money>{before[0], before[1] + money(c.bank), before[2] + money(c.revenue),
                                          before[3] + money(c.expense)}))
            << reverse;
        EXPECT_EQ(j.book.balanceDifferences(), QStringList()) << reverse;
        // Neither way takes the posted flag off: the voucher stays posted and is offset or negated
        // instead.
        EXPECT_EQ(header(voucher, "POSTED").toInt(), 1);
        // Either way the bank book gets an opposite entry and the first one stays: 80 from the
        // posting and -80 from Unpost.
        EXPECT_EQ(j.value(QStringLiteral("SELECT SUM(AMOUNT) FROM BANK_BOOK")).value<Money>(), Money()) << reverse;
        if (!reverse) {
            EXPECT_EQ(header(voucher, "DESCRIPTION").toString(), QStringLiteral("UNPOST OF: Test voucher"));
            EXPECT_EQ(j.value(QStringLiteral("SELECT AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ITEM_NO = 1").arg(voucher))
                          .value<Money>(),
                      money("-80"));
            // Before the negation the debits were 80 + 20, afterwards they are the 100 of the
            // revenue. The total is built from the items again, as turning its sign would give
            // -100.
            EXPECT_EQ(header(voucher, "DEBIT_AMOUNT").value<Money>(), money("100"));
        }
    }
}

TEST_F(JournalPosting, AFailedNegationLeavesTheVoucherAndTheBalances)
{
    const qint64 voucher = j.enter({{j.bank, "80"}, {j.revenue, "-80"}});
    ASSERT_EQ(post(), TPostOutcome::Posted);
    j.book.conn().execute(QStringLiteral("CREATE EXCEPTION NO_BANK_ROW 'No bank row today'"));
    // The trigger is created after the posting, since the posting writes a bank book row of its
    // own and would already fail on it. From here on it is Unpost's row that is refused.
    j.book.conn().execute(QStringLiteral("CREATE TRIGGER FAIL_BANK FOR BANK_BOOK BEFORE INSERT AS BEGIN EXCEPTION NO_BANK_ROW; END"));
    j.show(voucher);
    const QList<Money> before = totals();
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Reversal?"), DialogAnswer::No}});
    EXPECT_TRUE(thrownMessage([&] { j.entry->Unpost(); }).contains(QStringLiteral("No bank row today")));
    EXPECT_EQ(totals(), before);
    EXPECT_EQ(header(voucher, "POSTED").toInt(), 1);
    EXPECT_EQ(header(voucher, "DESCRIPTION").toString(), QStringLiteral("Test voucher"));
    EXPECT_EQ(j.value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE AMOUNT > 0")).value<Money>(), money("80"));
}

// Three levels of right: at level 1 Unpost stops before it asks anything, at level 3 the question
// comes up but "No" is turned down, because changing a posted voucher takes level 4.
TEST_F(JournalPosting, UnpostNeedsAManagerAndChangingTheVoucherLevelFour)
{
    const qint64 voucher = j.enter({{j.cash, "3"}, {j.revenue, "-3"}});
    ASSERT_EQ(post(), TPostOutcome::Posted);
    j.setLevel(1);
    j.show(voucher);
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("needs a manager")}});
        EXPECT_EQ(j.entry->Unpost(), TUnpostOutcome::Nothing);
        script->verifyFinished();
    }
    j.setLevel(3);
    // One script serves two calls. The first Unpost uses the question and the message about the
    // level, the second the question answered with Cancel. Both end with Nothing.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Reversal?"), DialogAnswer::No},
                               {DialogKind::Message, QStringLiteral("security level 4")},
                               {DialogKind::YesNoCancel, QStringLiteral("Reversal?"), DialogAnswer::Cancel}});
    EXPECT_EQ(j.entry->Unpost(), TUnpostOutcome::Nothing);
    EXPECT_EQ(j.entry->Unpost(), TUnpostOutcome::Nothing);
    script->verifyFinished();
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
}

TEST_F(JournalPosting, AReversalIntoAShutPeriodIsRefused)
{
    const qint64 voucher = j.enter({{j.cash, "3"}, {j.revenue, "-3"}});
    ASSERT_EQ(post(), TPostOutcome::Posted);
    // The voucher is in March, so its reversal would fall into the period that ends on the 30th of
    // April. That period is shut for the voucher's own branch.
    j.book.conn().execute(QStringLiteral("UPDATE BRANCH_PERIODS SET SHUT_DOWN = 1 WHERE BRANCH_ID = 1 AND END_DATE = '2019-04-30'"));
    EXPECT_EQ(thrownMessage([&] { ReverseJournalVoucher(voucher); }), QStringLiteral("The period of the reversing voucher is closed"));
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
}

// Deleting the voucher of a vendor invoice must also set the invoice back to unposted and drop its
// reference. If the source cannot be released, the voucher stays.
TEST_F(JournalPosting, DeletingADocumentsVoucherReleasesTheInvoiceInOneTransaction)
{
    const qint64 voucher = j.enter({{j.cash, "9"}, {j.revenue, "-9"}});
    j.book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, POSTED, RELEATED_REC_REF, PERIOD, FISCAL_YEAR,"
                                         " CURRENCY_ID) VALUES (31, 4, 1, 2, '2019-01-31', 43466, 1)"));
    // Ties the voucher to invoice 31: SOURCE_KEY holds the invoice's id and CLASS_ID the kind of
    // record it is. No condition is needed while the book has a single voucher.
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET SOURCE_KEY = 31, CLASS_ID = 20"));
    j.show(voucher);
    {
        // The dialogs come in this order: the warning about the items, the warning that the
        // voucher comes from another system, the information to write down, and the notice that
        // the link is gone. The delete goes on after a Yes to both questions.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Yes},
                                   {DialogKind::YesNo, QStringLiteral("generated from another system"), DialogAnswer::Yes},
                                   {DialogKind::Message, QStringLiteral("Record the following information")},
                                   {DialogKind::Message, QStringLiteral("The link was removed")}});
        EXPECT_TRUE(j.entry->Delete(false));
        script->verifyFinished();
    }
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 0);
    // An invoice without a reference may hold NULL or 0; COALESCE makes both read as 0, and it
    // keeps a NULL from emptying the whole text.
    EXPECT_EQ(j.value(QStringLiteral("SELECT POSTED || '/' || COALESCE(RELEATED_REC_REF, 0) FROM VENDOR_INVOICES")).toString(),
              QStringLiteral("0/0"));

    // Another record kind is refused before anything is deleted.
    const qint64 other = j.enter({{j.cash, "9"}, {j.revenue, "-9"}});
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET SOURCE_KEY = 12, CLASS_ID = 26"));
    EXPECT_FALSE(thrownMessage([&] { DeleteDocumentJournalVoucher(other); }).isEmpty());
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(other)), 2);
    // A source that is gone: nothing is deleted either.
    j.book.conn().execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET SOURCE_KEY = 999, CLASS_ID = 20"));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Record the following information")}});
    // No invoice 999 exists, so there is nothing to release. The information for the user has
    // already been shown by then, but the voucher must survive.
    EXPECT_EQ(thrownMessage([&] { DeleteDocumentJournalVoucher(other); }), QStringLiteral("Failed to unpost the source record"));
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")), 1);
}

// Another workstation marks the voucher posted while this one posts it:
// this posting waits for the other's commit and is refused; the bank book
// holds the other's rows once.
TEST(JournalPostingRace, TwoWorkstationsPostingOneVoucher)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    JournalBook j(TestDatabase::Where::Server);
    const qint64 voucher = j.enter({{j.bank, "40"}, {j.revenue, "-40"}});
    // Raised by the other thread once its changes are made but not committed. The posting waits
    // for it, so the two are sure to overlap.
    std::atomic<bool> holding{false};
    std::thread other([&] {
        // The thread works on a connection of its own, as a second workstation would, and both
        // statements carry the scope's id so that they stay uncommitted until scope.commit().
        std::unique_ptr<DbConnection> connection = j.book.fixture.db().connect();
        DbTransactionScope scope(*connection);
        connection->execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET POSTED = 1 WHERE VOUCHER_ID = %1 AND POSTED = 0").arg(voucher), {},
                            scope.id());
        connection->execute(QStringLiteral("INSERT INTO BANK_BOOK (ENTRY_ID, BANK_ID, CHECK_NO, VOUCHER_ID, AMOUNT)"
                                           " VALUES (900, 7, 'deposit', %1, 40)").arg(voucher), {}, scope.id());
        holding = true;
        // Long enough for the posting to run into the locked row while the change is still
        // pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        scope.commit();
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The flag was not yet committed when the posting began, so the refusal arrives as an
    // exception, not as the Refused outcome with a dialog that a flag committed beforehand gives.
    EXPECT_EQ(thrownMessage([&] { j.entry->Post(); }), QStringLiteral("Already posted"));
    other.join();
    // The one row is the other workstation's. It wrote nothing to BANK_RECONCILE, so a row in
    // either table beyond that would be this posting's.
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM BANK_BOOK")), 1);
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM BANK_RECONCILE")), 0);
}

// Another workstation saves the voucher's header while this one posts it:
// the posting that lost to it runs again and posts once the other has
// committed; one that loses every time (the other holds the row past every
// try) says so in the user's words and writes nothing.
TEST(JournalPostingRace, APostingThatLostToAnotherWorkstationRunsAgainOrSaysWhy)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    const struct {
        const char* what;
        bool releasedSoon;
        int posted;
    } cases[] = {{"released soon", true, 1}, {"held past every try", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JournalBook j(TestDatabase::Where::Server);
        // Keeps the waits for the locked row short, so that the case that loses every try comes to
        // its end.
        j.book.conn().setLockTimeout(1);
        const qint64 voucher = j.enter({{j.bank, "40"}, {j.revenue, "-40"}});
        std::atomic<bool> holding{false};
        std::atomic<bool> release{false};
        std::thread other([&] {
            std::unique_ptr<DbConnection> connection = j.book.fixture.db().connect();
            DbTransactionScope scope(*connection);
            // Changes the description and not the posted flag. Once the row is free, nothing
            // speaks against the posting, so a new try can succeed.
            connection->execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DESCRIPTION = 'Saved elsewhere' WHERE VOUCHER_ID = %1")
                                    .arg(voucher),
                                {}, scope.id());
            holding = true;
            // In the first case the row is freed after 300 milliseconds, soon enough for a later
            // try. In the second it stays locked until the main thread has seen the posting give
            // up.
            if (c.releasedSoon)
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            else
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            scope.commit();
        });
        while (!holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (c.releasedSoon) {
            EXPECT_EQ(j.entry->Post(), TPostOutcome::Posted);
        } else {
            EXPECT_EQ(thrownMessage([&] { j.entry->Post(); }),
                      QStringLiteral("Another workstation was changing the same records at the same time. Nothing was posted; try again."));
            EXPECT_EQ(LastErrorText, QStringLiteral("Another workstation was changing the same records at the same time. Nothing was posted; try again."));
        }
        // Set after the posting has ended, so the row was held during all its tries. It has to
        // come before join(), or the second case would wait for its thread for ever.
        release = true;
        other.join();
        // The expected number serves both checks: 1 for a posted flag and one bank row, 0 for
        // neither.
        EXPECT_EQ(j.count(QStringLiteral("SELECT POSTED FROM JOURNAL_VOUCHERS")), c.posted);
        EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM BANK_BOOK")), c.posted);
    }
}

// Cash of department 3 against revenue of department 5 leaves the departments at 100 and -100. The
// first Post() offers items on the transfer accounts, -100 for department 3 and 100 for 5, and
// stops there; after a save the second Post() goes through.
TEST_F(JournalPosting, MixedDepartmentsGetTransferItemsOnTheFirstPostAndPostOnTheSecond)
{
    LedgerBook& book = j.book;
    book.addCategory(1995, QStringLiteral("Transfers"), 1);
    book.addCategory(3995, QStringLiteral("Transfer gain or loss"), 3);
    const qint64 cash3 = book.addAccount(1100, 1, 3, 1);
    const qint64 revenue5 = book.addAccount(4100, 1, 5, 1);
    const qint64 transfer3 = book.addAccount(1995, 1, 3, 1);
    const qint64 transfer5 = book.addAccount(1995, 1, 5, 1);
    book.addAccount(3995, 1, 3, 1);
    book.addAccount(3995, 1, 5, 1);
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET TRANSFER_FINAN_ID = 1995, TRANSFER_GAIN_LOSE_FINAN_ID = 3995,"
                                       " COMPONENT_LOCATION = '12000'"));
    // The company's transfer categories were set by SQL. The company row is read again first, then
    // the structure is adjusted and the ledger reloaded, so that the entry below works with the
    // new settings and accounts.
    book.mis().cdsCompany->refresh();
    {
        ScopedDialogScript quiet;
        book.mis().AdjustActualOrgStructureToDepDiv(false);
        quiet->verifyFinished();
    }
    book.reloadLedger();
    CurBranchAdministeredBy = 1;
    CurBranchAdminClass = 3;
    // Both values are global and would otherwise carry over into the tests that follow.
    const auto reset = qScopeGuard([] { CurBranchAdministeredBy = CurBranchAdminClass = 0; });

    {
        ScopedDialogScript quiet;
        j.enter({{cash3, "100"}, {revenue5, "-100"}});
        quiet->verifyFinished();
    }
    {
        ScopedDialogScript script({{DialogKind::Information, {}},
                                   {DialogKind::YesNo, QStringLiteral("department transfer voucher items"), DialogAnswer::Yes},
                                   {DialogKind::Information, {}}});
        EXPECT_EQ(post(), TPostOutcome::TransferItemsAdded);
        script->verifyFinished();
    }
    // The two transfer items are so far pending changes in the dataset, not rows in the table.
    // They have to be saved before the next posting.
    EXPECT_EQ(j.book.dm().cdsJournalItems->changeCount(), 2);
    ASSERT_TRUE(j.entry->Save());
    EXPECT_EQ(post(), TPostOutcome::Posted) << "the transfer items now present end the question";
    EXPECT_EQ(j.cell(transfer3, 3), money("-100"));
    EXPECT_EQ(j.cell(transfer5, 3), money("100"));
    EXPECT_EQ(j.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 4);
}

// The posted voucher's header on screen is the book's after the posting:
// posted, and with what another workstation changed in it between the save
// and the posting; the list's other vouchers stay as they were read until
// the list is read again.
TEST_F(JournalPosting, ThePostedHeaderShowsTheBooksRowWithOtherWorkstationsChanges)
{
    // Entered first, so that the voucher to be posted is the last one entered and the current row
    // of the list, which is asserted before the posting.
    const qint64 other = j.enter({{j.cash, "3"}, {j.revenue, "-3"}}, JournalBook::March, QStringLiteral("Other voucher"));
    const qint64 voucher = j.enter({{j.cash, "12"}, {j.revenue, "-12"}}, JournalBook::March, QStringLiteral("As typed"));
    std::unique_ptr<DbConnection> workstation = j.book.fixture.db().connect();
    for (const auto& [id, text] : {std::pair(voucher, "Changed elsewhere"), std::pair(other, "Other changed elsewhere")})
        workstation->execute(QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DESCRIPTION = :D WHERE VOUCHER_ID = :ID"),
                             {{QStringLiteral("D"), QString::fromLatin1(text)}, {QStringLiteral("ID"), id}});
    ClientDataSet& journals = *j.book.dm().cdsJournals;
    ASSERT_EQ(journals.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt(), voucher);
    ASSERT_EQ(post(), TPostOutcome::Posted);
    EXPECT_EQ(journals.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt(), voucher);
    EXPECT_EQ(journals.fieldByName(QStringLiteral("POSTED")).asInteger(), 1);
    EXPECT_EQ(journals.fieldByName(QStringLiteral("DESCRIPTION")).asString(), QStringLiteral("Changed elsewhere"));
    // The fresh header is taken over as read from the book and not as an edit; a pending change
    // here would be written back at the next save.
    EXPECT_EQ(journals.changeCount(), 0);
    // Just the posted voucher's row was read again. The other one keeps its old text, although the
    // table has the new one, until the refresh below.
    EXPECT_EQ(journals.lookup(QStringLiteral("VOUCHER_ID"), other, QStringLiteral("DESCRIPTION")).toString(),
              QStringLiteral("Other voucher"));
    journals.refresh();
    EXPECT_EQ(journals.lookup(QStringLiteral("VOUCHER_ID"), other, QStringLiteral("DESCRIPTION")).toString(),
              QStringLiteral("Other changed elsewhere"));
    EXPECT_EQ(header(voucher, "POSTED").toInt(), 1);
}
