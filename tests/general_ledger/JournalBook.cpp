/*
 * Builds a ledger book for voucher tests and enters vouchers through the same datasets and rules
 * as the entry screen. The constructor's order matters: accounts and calendar go into the database
 * first, then the ledger is created and the voucher list opened, and last the entry rules are set
 * over it. Entering and showing a voucher leave it current in the shared datasets, and the next
 * edit, save or deletion of a test works on that one. Balances are read from the database, so they
 * show what was saved and not what is pending.
 */
#include "tests/general_ledger/JournalBook.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

JournalBook::JournalBook(TestDatabase::Where where) : book(where)
{
    book.addCategory(1100, QStringLiteral("Cash"), 1);
    book.addCategory(1150, QStringLiteral("Banks"), 1);
    book.addCategory(4100, QStringLiteral("Revenue"), 3);
    book.addCategory(5100, QStringLiteral("Expenses"), 4);
    cash = book.addAccount(1100, 1);
    bank = book.addAccount(1150, 1);
    revenue = book.addAccount(4100, 1);
    expense = book.addAccount(5100, 1);
    headOfficeCash = book.addAccount(1100, 0);
    book.conn().execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, GLACCOUNT_ID) VALUES (7, 'City Bank', '7-7',"
                                       " :ACC)"),
                        {{QStringLiteral("ACC"), bank}});
    book.addCalendarYear(2019);
    book.shutPeriods(1, QDate(2019, 2, 28));
    book.createLedger();
    book.dm().cdsJournals->open();
    // Made once the list is open; the scroll handler is then called by hand to fit the rules to
    // the current record.
    entry = std::make_unique<TJournalEntry>();
    entry->MasterAfterScroll();
}

JournalBook::~JournalBook()
{
    // Lets go of the entry rules while the datasets in book still exist.
    entry.reset();
}

qint64 JournalBook::enter(std::initializer_list<Line> lines, const QDate& period, const QString& description)
{
    ClientDataSet& journals = *book.dm().cdsJournals;
    ClientDataSet& items = *book.dm().cdsJournalItems;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(StartNewJournalVoucher());
    journals.fieldByName(QStringLiteral("PERIOD")).setAsDate(period);
    journals.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(Year2019);
    journals.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(description);
    // The header is posted before its items are appended; both stay pending until Save().
    journals.post();
    const qint64 voucher = journals.fieldByName(QStringLiteral("VOUCHER_ID")).asLargeInt();
    for (const auto& [account, amount] : lines) {
        items.append();
        items.fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(account);
        items.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(money(amount));
        items.post();
    }
    EXPECT_TRUE(entry->Save());
    return voucher;
}

void JournalBook::setLevel(int level)
{
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = %1 WHERE EMPLOYEE_ID = 1").arg(level));
    // The level was changed behind the dataset's back, so it is read again before logging in takes
    // it over.
    book.mis().cdsEmployees->refresh();
    book.logIn(1);
}

void JournalBook::show(qint64 voucher)
{
    ClientDataSet& journals = *book.dm().cdsJournals;
    // Brings in what tests changed by direct SQL, which the open list would not show.
    journals.refresh();
    ASSERT_TRUE(journals.locate(QStringLiteral("VOUCHER_ID"), voucher));
    entry->MasterAfterScroll();
}

Money JournalBook::total(qint64 account)
{
    QStringList cells;
    // One empty period would make the whole sum null, hence the COALESCE around each of the 13
    // columns.
    for (int n = 1; n <= 13; ++n)
        cells << QStringLiteral("COALESCE(PERIOD%1_BALANCE, 0)").arg(n);
    const QVariant sum = book.value(QStringLiteral("SELECT SUM(%1) FROM GL_ACC_BALANCES WHERE ACCOUNT_ID = %2")
                                        .arg(cells.join(QStringLiteral(" + ")))
                                        .arg(account));
    // SUM over no rows is null: an account without balances counts as zero.
    return sum.isNull() ? Money() : sum.value<Money>();
}
