// A card statement's adjustment voucher: each transaction leaves its
// account, its local total goes to the card's local account and the rest
// to the company currency's gain/loss account, with the signs of the
// card's kind; the statement marked posted in the same transaction;
// refusals (posted, no local total, no transactions) and a failure at the
// mark leave nothing behind. Transactions put on a statement and a
// statement deleted.

#include "banking/CardStatementPosting.h"
#include "general_ledger/JournalPosting.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/banking/CardBook.h"
#include "tests/foundation/FoundationTestHome.h"

#include <gtest/gtest.h>

using namespace CardStatementPosting;

namespace {
// Puts the whole card book into one string, so that comparing two calls shows whether any listed
// column changed. The COALESCE calls matter: joining a NULL makes the whole text NULL, and LIST
// would leave that row out. A row with key 5, amount 20, no statement and no total starts as 5:0:
// and ends in :-1.
QString cardBookRows(CardBook& c)
{
    return c.j.value(QStringLiteral("SELECT LIST(ENTRY_ID || ':' || COALESCE(STATEMENT_ID, 0) || ':' || AMOUNT || ':'"
                                    " || COALESCE(TOTAL_AMOUNT, -1), ';') FROM (SELECT * FROM CARD_BOOK ORDER BY ENTRY_ID)"))
        .toString();
}
int vouchers(CardBook& c)
{
    return c.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS"));
}
}

// Posts one statement per case and checks the voucher, the statement's mark and the untouched card
// book, then posts the same statement again to see it refused.
TEST(CardStatementTest, APostedStatementMovesEachTransactionToTheLocalAccountAndTheDifferenceToGainOrLoss)
{
    struct Item {
        const char* amount;
        const char* localTotal;
    };
    // Gain/loss is whatever brings the voucher to zero. Kind 0 debits the local account: -100 +
    // 105 leaves 5, so gain/loss is -5. Kind 1 credits it: -100 - 105 leaves -205, so gain/loss is
    // 205. The last case adds up two transactions: -150 + 157 leaves 7, so gain/loss is -7.
    const struct {
        int cardType;
        QList<Item> items;
        const char *onForeign, *onGainLoss, *onLocal;
    } cases[] = {
        {0, {{"100", "105"}}, "-100", "-5", "105"},
        {1, {{"100", "105"}}, "-100", "205", "-105"},
        {0, {{"100", "105"}, {"50", "52"}}, "-150", "-7", "157"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cardType);
        // The card type alone would not tell the first case from the last, as both use kind 0; the
        // number of items does.
        SCOPED_TRACE(c.items.size());
        // A new book for each case, because the card's kind is fixed when the book is built and
        // the vouchers of one case must not count in the next.
        CardBook book(c.cardType);
        const qint64 statement = book.addStatement();
        for (const Item& item : c.items)
            book.addItem(item.amount, item.localTotal, statement);
        const QString cardBookBefore = cardBookRows(book);
        // The script is empty: posting is expected to ask and announce nothing.
        ScopedDialogScript script;
        const qint64 voucher = PostCardStatement(statement);
        script->verifyFinished();

        EXPECT_EQ(book.lines(voucher), (QMap<qint64, Money>{{book.foreign, money(c.onForeign)},
                                                          {book.gainLoss, money(c.onGainLoss)},
                                                          {book.local, money(c.onLocal)}}));
        const TStoredVoucher stored = ReadStoredVoucher(voucher);
        // Three items even for the statement with two transactions, so the posting writes one item
        // per account. lines() could not show this, since it adds up items of the same account
        // itself.
        EXPECT_EQ(stored.items.size(), 3);
        EXPECT_EQ(stored.balance(), Money());
        EXPECT_TRUE(stored.totalsMatchItems());
        EXPECT_EQ(stored.ledger, 1);
        EXPECT_EQ(stored.subLedger, 113);
        EXPECT_EQ(stored.classId, 234);
        EXPECT_EQ(stored.sourceKey, statement);
        EXPECT_EQ(stored.period, JournalBook::March);
        EXPECT_EQ(stored.description, QStringLiteral("Adjustment of Credit card no: Company Visa"));
        // Checks three columns in one text: the posted mark, the voucher's key and the employee.
        // If one of them were NULL the whole text would be NULL and the comparison would fail.
        EXPECT_EQ(book.j.value(QStringLiteral("SELECT POSTED || ':' || RELEATED_REC_REF || ':' || EMPLOYEE_ID FROM CARD_STATEMENTS"
                                              " WHERE STATEMENT_ID = %1")
                                   .arg(statement))
                      .toString(),
                  QStringLiteral("1:%1:1").arg(voucher));
        EXPECT_EQ(book.count(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME")), 0);
        // Posting reads the transactions but leaves their statement, amount and local total as
        // they were.
        EXPECT_EQ(cardBookRows(book), cardBookBefore);

        // Counted just before the second attempt, so the check shows that the refusal added no
        // voucher.
        const int before = vouchers(book);
        EXPECT_EQ(thrownMessage([&] { PostCardStatement(statement); }), QStringLiteral("The statement is already been posted"));
        EXPECT_EQ(vouchers(book), before);
    }
}

// The three cases share one book, which works only because a refusal writes nothing: the counts
// must still be zero after each of them.
TEST(CardStatementTest, AStatementThatCannotBePostedIsRefusedBeforeAnythingIsWritten)
{
    CardBook book(0);
    const qint64 withoutTotal = book.addStatement();
    book.addItem("100", "105", withoutTotal);
    // One transaction without a local total is enough to refuse the whole statement, although the
    // other one is complete.
    book.addItem("40", nullptr, withoutTotal);
    const qint64 empty = book.addStatement();
    const struct {
        qint64 statement;
        const char* message;
    } cases[] = {
        {withoutTotal, "Every transaction of the statement needs its local total before the statement is posted"},
        {empty, "The statement has no transactions to post"},
        {0, "Was not able to get card id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScopedDialogScript script;
        EXPECT_EQ(thrownMessage([&] { PostCardStatement(c.statement); }), QString::fromLatin1(c.message));
        EXPECT_EQ(vouchers(book), 0);
        EXPECT_EQ(book.count(QStringLiteral("SELECT COUNT(*) FROM CARD_STATEMENTS WHERE POSTED = 1")), 0);
    }
}

// Makes the database itself refuse the posted mark, then checks that the voucher did not survive
// without it.
TEST(CardStatementTest, AFailureAtTheStatementsMarkLeavesNoVoucherAndTheStatementUnposted)
{
    CardBook book(0);
    const qint64 statement = book.addStatement();
    book.addItem("100", "105", statement);
    book.j.book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'the mark is refused'"));
    // The trigger fires only on an update that sets POSTED to 1, so adding the statement and its
    // items is not affected. It names the exception, which therefore has to be created first.
    book.j.book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_REFUSE_MARK FOR CARD_STATEMENTS BEFORE UPDATE POSITION 50 AS"
                                                    " BEGIN IF (NEW.POSTED = 1) THEN EXCEPTION TEST_REFUSED; END"));
    ScopedDialogScript script;
    const QString message = thrownMessage([&] { PostCardStatement(statement); });
    EXPECT_TRUE(message.contains(QStringLiteral("the mark is refused"))) << message.toStdString();
    EXPECT_EQ(vouchers(book), 0);
    // Items are counted apart from the vouchers, since items left without their voucher would not
    // show in the count above.
    EXPECT_EQ(book.count(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS")), 0);
    // This query returns the POSTED column itself, not a number of rows: 0 means the statement is
    // still open.
    EXPECT_EQ(book.count(QStringLiteral("SELECT POSTED FROM CARD_STATEMENTS WHERE STATEMENT_ID = %1").arg(statement)), 0);
}

TEST(CardStatementTest, TransactionsGoOnAnOpenStatementOfTheirCardAndBackWhenItIsDeleted)
{
    CardBook book(1);
    const qint64 statement = book.addStatement();
    const qint64 withTotal = book.addItem("100", "105");
    const qint64 withoutTotal = book.addItem("20", nullptr);
    const qint64 onAnother = book.addItem("30", "31", book.addStatement());
    // Two of the three transactions go on the statement. The third is already on another one and
    // stays there, which agrees with the result of 1.
    EXPECT_EQ(AddItemsToStatement(statement, {withTotal, withoutTotal, onAnother}), 1);
    const QString onStatement = QStringLiteral("SELECT LIST(ENTRY_ID, ',') FROM (SELECT ENTRY_ID FROM CARD_BOOK"
                                               " WHERE STATEMENT_ID = %1 ORDER BY ENTRY_ID)")
                                    .arg(statement);
    EXPECT_EQ(book.j.value(onStatement).toString(), QStringLiteral("%1,%2").arg(withTotal).arg(withoutTotal));

    DeleteStatement(statement);
    EXPECT_EQ(book.count(QStringLiteral("SELECT COUNT(*) FROM CARD_STATEMENTS WHERE STATEMENT_ID = %1").arg(statement)), 0);
    // Deleting the statement frees its two transactions and does not delete them; the third still
    // belongs to its own statement and is not counted.
    EXPECT_EQ(book.count(QStringLiteral("SELECT COUNT(*) FROM CARD_BOOK WHERE STATEMENT_ID IS NULL")), 2);

    const qint64 posted = book.addStatement();
    // Marked by SQL because this statement is empty, and PostCardStatement refuses a statement
    // without transactions.
    book.j.book.conn().execute(QStringLiteral("UPDATE CARD_STATEMENTS SET POSTED = 1 WHERE STATEMENT_ID = %1").arg(posted));
    for (const auto& refused : {std::function<void()>([&] { AddItemsToStatement(posted, {withTotal}); }),
                                std::function<void()>([&] { DeleteStatement(posted); })})
        EXPECT_EQ(thrownMessage(refused), QStringLiteral("The statement is already been posted"));
    // withTotal was free again after the deletion, so only the refusal keeps it off the posted
    // statement.
    EXPECT_EQ(book.count(QStringLiteral("SELECT COUNT(*) FROM CARD_BOOK WHERE STATEMENT_ID = %1").arg(posted)), 0);
}
