/*
 * Builds a small ledger with one credit card for the banking tests and reads posted vouchers back
 * from it. The constructor writes the accounts, currency and card to the test database, then
 * reloads the ledger and datasets so that the program's code sees them. A test adds a statement,
 * passes its key with each item, runs the posting and hands the resulting voucher to lines(). The
 * active posting period and year are globals, set for as long as the book lives.
 */
#include "tests/banking/CardBook.h"

#include "foundation/Globals.h"
#include "general_ledger/JournalPosting.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"

CardBook::CardBook(int cardType)
{
    LedgerBook& book = j.book;
    book.addCategory(2150, QStringLiteral("Credit cards"), 2);
    book.addCategory(4900, QStringLiteral("Exchange gain and loss"), 4);
    foreign = book.addAccount(2150, 1, {}, {}, {}, {}, 978);
    local = book.addAccount(2150, 1);
    gainLoss = book.addAccount(4900, 1);
    book.conn().execute(QStringLiteral("INSERT INTO CURRENCY (CURRENCY_ID, DESCRIPTION, CONT_CODE, EXCHANGE_GAIN_LOSE_ACC_ID)"
                                       " VALUES (1, 'Riyal', 682, 4900)"));
    // The card row stores the foreign account's key, so that account has to exist before this
    // insert.
    book.conn().execute(QStringLiteral("INSERT INTO CREDIT_CARDS (CARD_ID, DESCRIPTION, CARD_NO, CARD_TYPE, ACCOUNT_ID, BANK_ID)"
                                       " VALUES (1, 'Company Visa', '1111', :T, :A, 7)"),
                        {{QStringLiteral("T"), cardType}, {QStringLiteral("A"), foreign}});
    // The inserts above go past the datasets, which would otherwise still show their lists without
    // the new rows.
    book.reloadLedger();
    book.dm().cdsCurrency->opened().refresh();
    book.dm().cdsCreditCards->opened().refresh();
    Globals::PrefRec.Acc.ActivePostingPeriod = toDayNumber(JournalBook::March);
    Globals::PrefRec.Acc.ActivePostingyear = JournalBook::Year2019;
}

CardBook::~CardBook()
{
    // These globals outlive the book; left alone, the next test in the process would start in
    // March 2019.
    Globals::PrefRec.Acc.ActivePostingPeriod = 6;
    Globals::PrefRec.Acc.ActivePostingyear = 0;
}

qint64 CardBook::addStatement()
{
    const qint64 key = j.book.mis().GetNextTableKey(QStringLiteral("CARD_STATEMENTS"));
    j.book.conn().execute(QStringLiteral("INSERT INTO CARD_STATEMENTS (STATEMENT_ID, CARD_ID, ST_DATE, POSTED) VALUES (:S, 1, :D, 0)"),
                          {{QStringLiteral("S"), key}, {QStringLiteral("D"), QDate(2019, 3, 25)}});
    return key;
}

// Zero and null stand for absence: statement 0 is stored as NULL, account 0 becomes the card's
// foreign account, and a null localTotal is stored as NULL rather than as a zero amount.
qint64 CardBook::addItem(const char* amount, const char* localTotal, qint64 statement, qint64 account)
{
    const qint64 key = j.book.mis().GetNextTableKey(QStringLiteral("CARD_BOOK"));
    j.book.conn().execute(QStringLiteral("INSERT INTO CARD_BOOK (ENTRY_ID, CARD_ID, DESCRIPTION, TRANS_DATE, AMOUNT, TOTAL_AMOUNT,"
                                         " ISO_CURR_ID, STATEMENT_ID, ACCOUNT_ID) VALUES (:E, 1, 'Hotel', :D, :A, :T, 978, :S, :ACC)"),
                          {{QStringLiteral("E"), key},
                           {QStringLiteral("D"), QDate(2019, 3, 10)},
                           {QStringLiteral("A"), QVariant::fromValue(money(amount))},
                           {QStringLiteral("T"), localTotal ? QVariant::fromValue(money(localTotal)) : QVariant()},
                           {QStringLiteral("S"), statement ? QVariant(statement) : QVariant()},
                           {QStringLiteral("ACC"), account ? account : foreign}});
    return key;
}

// Adds up the items of each account, so -100 and -50 on one account come back as -150. The number
// of items is lost here; a test that cares about it has to read the stored voucher.
QMap<qint64, Money> CardBook::lines(qint64 voucher)
{
    QMap<qint64, Money> byAccount;
    for (const TStoredVoucher::Item& item : ReadStoredVoucher(voucher).items)
        byAccount[item.account] += item.amount;
    return byAccount;
}
