// Journal voucher staging and writing: control groups, the order of the
// written items, header totals, the sign-keyed set of the salary run,
// document reference keys and the three-try rule.

#include "ledger/JournalWriter.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// Checks the path from staged rows to a written voucher. Tests stage rows with InsertIntDepJorRow,
// where a control row closes the group before it, and WriteStagedJournalVoucher turns them into a
// header, numbered items and totals, then empties the staging sets. The fixture's post() does both
// in one transaction, and items() reads the result back in item order. Later tests cover the
// salary run's own set, reference keys, failed writes, closed periods and the link from a document
// to its voucher.
struct Item {
    int itemNo;
    qint64 account;
    Money amount;
    bool operator==(const Item&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Item.
// Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const Item& item, std::ostream* os)
{
    *os << "(" << item.itemNo << ", " << item.account << ", " << item.amount.toString().toStdString() << ")";
}

// One row to stage. The amount is text for money(), positive for a debit and negative for a
// credit, and control marks the row that closes its group.
struct Staged {
    qint64 account;
    const char* amount;
    bool control;
};

class Journal : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1100, QStringLiteral("Cash"), 1);
        // The accounts get fixed numbers, so tests can name them as constants in their expected
        // items.
        for (qint64 account : {A, B, C, D})
            book.addAccount(1100, 1, {}, {}, {}, {}, {}, account);
        book.createLedger();
    }

    // Stages the rows and writes a voucher from them in one transaction.
    qint64 post(std::initializer_list<Staged> rows)
    {
        TdmMain& dm = book.dm();
        for (const Staged& row : rows)
            dm.InsertIntDepJorRow(row.account, money(row.amount), row.control);
        // Leaving the scope without commit undoes the voucher, so an exception from the writing
        // keeps the database as it was.
        DbTransactionScope scope(book.conn());
        const qint64 key = dm.WriteStagedJournalVoucher({{QStringLiteral("BRANCH_ID"), 1}, {QStringLiteral("POSTED"), 0}});
        scope.commit();
        return key;
    }

    QList<Item> items(qint64 voucher)
    {
        DbQuery query(book.conn(), QStringLiteral("SELECT ITEM_NO, ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS"
                                                  " WHERE VOUCHER_ID = :V ORDER BY ITEM_NO"));
        query.setParam(QStringLiteral("V"), voucher);
        QList<Item> found;
        for (query.open(); !query.eof(); query.next())
            found << Item{query.value(0).toInt(), query.value(1).toLongLong(), query.value(2).value<Money>()};
        return found;
    }

    // The numbers rise from A to D, but the written order follows the groups and the signs, not
    // the numbers.
    static constexpr qint64 A = 11, B = 12, C = 13, D = 14;
    LedgerBook book;
};
}

TEST_F(Journal, AGroupClosedByItsControlAccountIsWrittenInOrder)
{
    // Lines of 100 and 50 are closed by a control row of -150. A credit control row comes after
    // its lines, so it becomes item 3.
    const qint64 voucher = post({{A, "100", false}, {B, "50", false}, {C, "-150", true}});
    EXPECT_EQ(items(voucher), (QList<Item>{{1, A, money("100")}, {2, B, money("50")}, {3, C, money("-150")}}));
    EXPECT_EQ(book.value(QStringLiteral("SELECT DEBIT_AMOUNT FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).value<Money>(),
              money("150"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT CREDIT_AMOUNT FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).value<Money>(),
              money("-150"));
    // Writing empties the staging set, so the next voucher does not pick up these rows.
    EXPECT_TRUE(book.dm().cdsContJoVoItems->isEmpty());
}

TEST_F(Journal, ADebitControlAccountIsWrittenBeforeItsLines)
{
    // The control row is staged last but is the debit here, so it is written as item 1.
    const qint64 voucher = post({{A, "-100", false}, {C, "100", true}});
    EXPECT_EQ(items(voucher), (QList<Item>{{1, C, money("100")}, {2, A, money("-100")}}));
}

TEST_F(Journal, StagingAddsUpAnAccountAndWritesGroupByGroup)
{
    TdmMain& dm = book.dm();
    dm.InsertIntDepJorRow(A, money("100"), false);
    // The second amount for A is added to its staged row: 100 + 50 gives one record of 150.
    dm.InsertIntDepJorRow(A, money("50"), false);
    EXPECT_EQ(dm.cdsContJoVoItems->recordCount(), 1);
    EXPECT_EQ(dm.cdsContJoVoItems->fieldByName(QStringLiteral("Amount")).asMoney(), money("150"));
    // Closes the first group, and the next two rows form a second one with D as its control
    // account.
    dm.InsertIntDepJorRow(B, money("-150"), true);
    dm.InsertIntDepJorRow(C, money("-30"), false);
    dm.InsertIntDepJorRow(D, money("30"), true);
    // Rows staged after the last control account form no group.
    dm.InsertIntDepJorRow(A, money("5"), false);
    // The second staging set is created and filled by hand here; its rows are written after the
    // groups.
    dm.cdsDepTransJoVoItems->createDataSet();
    dm.cdsDepTransJoVoItems->appendRecord({0, C, QVariant::fromValue(money("-5"))});
    // Passes no rows of its own and writes the two sets prepared above.
    const qint64 voucher = post({});
    // The late 5 ends up in A's item, 150 + 5 = 155. D is a debit control account and so precedes
    // C. The -5 from the second set stays an item of its own, although C already has one.
    EXPECT_EQ(items(voucher), (QList<Item>{{1, A, money("155")},
                                           {2, B, money("-150")},
                                           {3, D, money("30")},
                                           {4, C, money("-30")},
                                           {5, C, money("-5")}}));
    EXPECT_TRUE(dm.cdsDepTransJoVoItems->isEmpty());
}

TEST_F(Journal, ASetWithoutControlRowsWritesDebitsFirstAndASecondCallNumbersOn)
{
    TdmMain& dm = book.dm();
    DbTransactionScope scope(book.conn());
    // Nothing is staged, so this writes a header without items.
    const qint64 voucher = dm.WriteStagedJournalVoucher({{QStringLiteral("BRANCH_ID"), 1}});
    dm.cdsContJoVoItems->appendRecord({0, A, QVariant::fromValue(money("-7"))});
    dm.cdsContJoVoItems->appendRecord({0, B, QVariant::fromValue(money("7"))});
    // 3 is the last item number taken, so the two rows become 4 and 5, and the return value is the
    // last number used. The debit of 7 gets 4, although it was appended second.
    EXPECT_EQ(dm.CreateJournalVochr(voucher, false, 3), 5);
    scope.commit();
    EXPECT_EQ(items(voucher), (QList<Item>{{4, B, money("7")}, {5, A, money("-7")}}));
    // A voucher without items had its totals written as 0.
    EXPECT_EQ(book.value(QStringLiteral("SELECT DEBIT_AMOUNT + 0 FROM JOURNAL_VOUCHERS WHERE VOUCHER_ID = %1").arg(voucher)).value<Money>(),
              Money());
}

TEST_F(Journal, TheSalaryRunsSetKeepsDebitAccountsNegated)
{
    struct Case {
        const char* first;
        const char* second;
        qint64 storedAccount;
        const char* amount;
    };
    // The sign of the sum picks the key. 30 - 50 = -20 is stored under A, while 30 - 10 = 20 is
    // stored under -A. A sum of zero keeps the plain number, and 0.0001 is already enough for a
    // debit.
    for (const Case& c : {Case{"30", "-50", A, "-20"}, Case{"30", "-10", -A, "20"}, Case{"-30", "10", A, "-20"},
                          Case{"0", "0", A, "0"}, Case{"-0.0001", "0.0002", -A, "0.0001"}}) {
        TdmMain& dm = book.dm();
        dm.cdsJorVochItems->emptyDataSet();
        dm.AddJorVouchLineForAllAcc(A, C, money(c.first), true);
        // The second amount can turn the sum's sign, so the row already stored has to change its
        // key instead of being joined by a second one.
        dm.AddJorVouchLineForAllAcc(A, C, money(c.second), false);
        ASSERT_EQ(dm.cdsJorVochItems->recordCount(), 1) << c.first << " " << c.second;
        EXPECT_EQ(dm.cdsJorVochItems->fieldByName(QStringLiteral("AccId")).asLargeInt(), c.storedAccount) << c.first;
        EXPECT_EQ(dm.cdsJorVochItems->fieldByName(QStringLiteral("Amount")).asMoney(), money(c.amount)) << c.first;
    }
    // Each line apart; in index order a group's debits come before its credits.
    TdmMain& dm = book.dm();
    dm.cdsJorVochItems->emptyDataSet();
    dm.AddJorVouchLineForEachAcc(A, C, money("-5"));
    dm.AddJorVouchLineForEachAcc(B, C, money("8"));
    dm.AddJorVouchLineForEachAcc(A, C, money("-3"));
    dm.cdsJorVochItems->first();
    // B is the only debit and was added second, yet it comes first, under its negated number.
    EXPECT_EQ(dm.cdsJorVochItems->fieldByName(QStringLiteral("AccId")).asLargeInt(), -B);
    // The two lines on A stay apart, unlike in the summing call above.
    EXPECT_EQ(dm.cdsJorVochItems->recordCount(), 3);
    // The group's total over its three lines: -5 + 8 - 3 = 0.
    EXPECT_EQ(dm.cdsJorVochItems->fieldByName(QStringLiteral("ContTotal")).asMoney(), money("0"));
}

TEST_F(Journal, DocumentReferencesTakeTheBranchPrefixAndTheMonth)
{
    // Short keys are filled with zeros to three digits. A longer one is cut to its last four and
    // not three, as 12345 gives 2345.
    for (const auto& [key, tail] : {std::pair<qint64, const char*>{7, "007"}, {123, "123"}, {12345, "2345"}, {0, "000"}})
        EXPECT_EQ(TdmMain::GetTheKeyLast3Digit(key), QString::fromLatin1(tail));

    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET INV_PREFIX = 'INV' WHERE BRANCH_ID = 1"));
    // The prefix was changed by SQL, so the branches are read again and the user's branch is
    // located anew.
    book.mis().cdsBranches->refresh();
    book.mis().LocateCurUserBranch();
    const QDate today = QDate::currentDate();
    // Prefix, two digits of the year and two of the month; in March 2019 this would be INV1903,
    // followed by the running number.
    const QString base = QStringLiteral("INV%1%2").arg(today.year() - 2000, 2, 10, QLatin1Char('0')).arg(today.month(), 2, 10, QLatin1Char('0'));
    EXPECT_EQ(book.dm().GetCommonRefKey(QStringLiteral("SALE"), QStringLiteral("INV_PREFIX")), base + QStringLiteral("001"));
    // The same call again takes the next number, so asking for a key uses it up.
    EXPECT_EQ(book.dm().GetCommonRefKey(QStringLiteral("SALE"), QStringLiteral("INV_PREFIX")), base + QStringLiteral("002"));

    // A branch without prefix is asked for one (cut to four characters).
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET OFFER_PREFIX = NULL WHERE BRANCH_ID = 1"));
    // The blanks around the answer are dropped before the cut, so the typed text gives QUOT. It is
    // saved in the branch as well as used for this key.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Enter reference prefix")},
                               {DialogKind::Input, QStringLiteral("Enter invoice prefix:"), DialogAnswer::Ok, QStringLiteral(" QUOTES ")}});
    EXPECT_TRUE(book.dm().GetCommonRefKey(QStringLiteral("SALE"), QStringLiteral("OFFER_PREFIX")).startsWith(QStringLiteral("QUOT")));
    script->verifyFinished();
    EXPECT_EQ(book.value(QStringLiteral("SELECT OFFER_PREFIX FROM BRANCHES WHERE BRANCH_ID = 1")).toString(), QStringLiteral("QUOT"));
}

TEST_F(Journal, AWriteThatChangesNoRowIsTriedThreeTimesAndLogged)
{
    // A global that keeps the last failed statement; clearing it ties the check below to this
    // test's own failure.
    LastFailedSql.clear();
    // No voucher has this number, so the update runs without an error but changes no row, and that
    // counts as a failed try.
    const QString message = thrownMessage([&] { book.dm().SetJornaleCreditAndDebitTotalFields(999999); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Tried 3 times to apply this SQL Statement with no success, ("))) << message.toStdString();
    EXPECT_TRUE(LastFailedSql.startsWith(QStringLiteral("UPDATE JOURNAL_VOUCHERS"))) << LastFailedSql.toStdString();
    book.mis().LogErrorToDb(QStringLiteral("JOURNAL_VOUCHERS"), QStringLiteral("999999"), message, LastFailedSql);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT SQL FROM ERROR_LOG")).toString().startsWith(QStringLiteral("UPDATE JOURNAL_VOUCHERS")));
}

TEST_F(Journal, AFailedPostingLeavesNothingBehind)
{
    TdmMain& dm = book.dm();
    // The staged amounts balance, so the unknown account is the only thing wrong with this
    // posting.
    dm.InsertIntDepJorRow(A, money("10"), false);
    dm.InsertIntDepJorRow(987654, money("-10"), true); // no such account
    {
        DbTransactionScope scope(book.conn());
        // The exception is caught inside the scope, which then ends without a commit and takes
        // back whatever was written.
        EXPECT_FALSE(thrownMessage([&] { dm.WriteStagedJournalVoucher({{QStringLiteral("BRANCH_ID"), 1}}); }).isEmpty());
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")).toInt(), 0);
}

// An item goes into a voucher only while its account's branch keeps the
// voucher's period open: a line of a branch that shut it refuses the whole
// posting in the user's words, whatever the other lines' branches.
TEST_F(Journal, AnItemInAPeriodItsAccountsBranchShutIsRefused)
{
    constexpr qint64 OtherBranch = 15;
    book.addAccount(1100, 2, {}, {}, {}, {}, {}, OtherBranch);
    book.addCalendarYear(2019);
    // Shuts March for branch 2 only; branch 1 keeps it open.
    book.shutPeriods(2, QDate(2019, 3, 31));
    const struct {
        const char* what;
        QDate period;
        qint64 counter;
        bool refused;
    } cases[] = {
        {"March, both lines of the open branch", QDate(2019, 3, 31), B, false},
        {"March, a line of the branch that shut it", QDate(2019, 3, 31), OtherBranch, true},
        {"April, still open in both branches", QDate(2019, 4, 30), OtherBranch, false},
    };
    TdmMain& dm = book.dm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The count grows from case to case, so each one is measured against its own start.
        const int before = book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")).toInt();
        // A refused posting can leave its rows staged. On the first pass the set may not be open
        // yet, hence the question.
        if (dm.cdsContJoVoItems->active())
            dm.cdsContJoVoItems->emptyDataSet();
        dm.InsertIntDepJorRow(A, money("10"), false);
        dm.InsertIntDepJorRow(c.counter, money("-10"), true);
        QString refusal;
        {
            // The scope ends before the items are counted, so a refused posting has already been
            // undone by then.
            DbTransactionScope scope(book.conn());
            try {
                // The voucher itself belongs to branch 1 in all three cases, so a refusal can come
                // only from the branch of the counter account.
                dm.WriteStagedJournalVoucher({{QStringLiteral("PERIOD"), c.period},
                                              {QStringLiteral("FISCAL_YEAR"), 43466},
                                              {QStringLiteral("BRANCH_ID"), 1}});
                scope.commit();
            } catch (const TClosedPeriodRefusal& error) {
                refusal = error.message();
            }
        }
        EXPECT_EQ(refusal, c.refused ? QStringLiteral("Can not save to a closed period") : QString());
        // An accepted voucher adds its two lines. A refused one adds none, not even the line of
        // the branch that is still open.
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")).toInt(), before + (c.refused ? 0 : 2));
    }
}

TEST_F(Journal, TheVoucherADocumentProduced)
{
    const qint64 voucher = post({{A, "10", false}, {B, "-10", true}});
    // Links record 7001 of table 23 to the voucher, which is listed under table number 25.
    book.conn().execute(QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL, RELEATED_REC)"
                                       " VALUES (1, 23, 7001, 25, %1)").arg(voucher));
    ClientDataSet& journals = *book.dm().cdsJournals;
    journals.first();
    // Returns nothing to compare; it moves the journals dataset to the linked voucher, which is
    // read from there.
    book.dm().LocateRelatedJournal(23, 7001);
    EXPECT_EQ(journals.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt(), voucher);
    // Record 7002 has no link, and the call reports that with an exception instead of leaving the
    // old position to be taken for a result.
    EXPECT_EQ(thrownMessage([&] { book.dm().LocateRelatedJournal(23, 7002); }), QStringLiteral("Journal voucher was not found"));
}
