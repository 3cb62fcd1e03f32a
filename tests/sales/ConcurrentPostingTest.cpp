// Eight workstations post invoices of one customer on the same accounts at
// the same moment, on the test server: every posting ends posted, or
// refused with the message that another workstation was changing the same
// records; none is lost half-way, none is posted twice, and the books
// balance. Each workstation is this test's program run again on the same
// book.

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "general_ledger/JournalEntry.h"
#include "general_ledger/JournalPosting.h"
#include "sales/CustInvoicePosting.h"
#include "startup/GenDBUtil.h"
#include "sales/SalesDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Workstations.h"

#include <QDate>
#include <QHash>
#include <gtest/gtest.h>
#include <iostream>

namespace {
constexpr int WorkstationCount = 8;
constexpr int InvoicesEach = 8;
const QString Busy = QStringLiteral("Another workstation was changing the same records at the same time");
// The categories of the shared accounts (one account each, of branch 1).
constexpr int CashAccount = 1000;
constexpr int SalesAccount = 4000;

// The workstation's outcome of posting an invoice: "posted", "refused" or
// the failure's message.
QString postInvoice(ClientDataSet& invoices, const QString& id)
{
    if (!invoices.locate(QStringLiteral("INVOICE_ID"), id.toLongLong()))
        return QStringLiteral("not found");
    try {
        return PostCustomerInvoice() == TInvoicePostOutcome::Posted ? QStringLiteral("posted") : QStringLiteral("refused");
    } catch (const AppError& error) {
        return error.message();
    }
}

// In a workstation's run: opens the book, says "ready", waits for "go" and
// posts the invoices it was given, one line each: the invoice, then its
// outcome.
void postAsWorkstation()
{
    ScopedDialogScript none; // a question would stop the workstation
    SalesBook book(Workstations::book());
    book.createSales();
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    invoices.active() ? invoices.refresh() : invoices.open();
    Workstations::waitForTheOthers();
    for (const QString& id : Workstations::share())
        Workstations::say(id, postInvoice(invoices, id));
}

// A journal voucher entered on the workstation's voucher list as a user
// does (cash against sales, described "V<id>"), saved and posted: "posted"
// or why not.
QString enterAndPostVoucher(SalesBook& book, TJournalEntry& entry, const QString& id, const Money& amount)
{
    ClientDataSet& journals = *book.dm().cdsJournals;
    ClientDataSet& items = *book.dm().cdsJournalItems;
    try {
        if (!StartNewJournalVoucher())
            return QStringLiteral("not started");
        journals.fieldByName(QStringLiteral("PERIOD")).setAsDate(QDate(QDate::currentDate().year(), 1, 31));
        journals.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(book.yearStart());
        journals.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(u'V' + id);
        journals.post();
        for (const auto& [account, signedAmount] : {std::pair{CashAccount, amount}, std::pair{SalesAccount, -amount}}) {
            items.append();
            items.fieldByName(QStringLiteral("ACCOUNT_ID")).setAsLargeInt(book.value(
                QStringLiteral("SELECT MIN(ACCOUNT_ID) FROM ACCOUNTS WHERE FINANCIAL_ID = %1").arg(account)).toLongLong());
            items.fieldByName(QStringLiteral("AMOUNT")).setAsMoney(signedAmount);
            items.post();
        }
        if (!entry.Save())
            return QStringLiteral("not saved: ") + LastErrorText;
        return PostJournalVoucher() == TPostOutcome::Posted ? QStringLiteral("posted") : QStringLiteral("refused: ") + LastErrorText;
    } catch (const AppError& error) {
        return error.message();
    }
}

// In a workstation's run of the mixed test: as postAsWorkstation, and
// after each invoice a journal voucher of as many riyals as the invoice's
// key entered and posted, its line keyed "V<invoice>".
void enterAndPostAsWorkstation()
{
    ScopedDialogScript none;
    SalesBook book(Workstations::book());
    book.createSales();
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    invoices.active() ? invoices.refresh() : invoices.open();
    book.dm().cdsJournals->open();
    TJournalEntry entry;
    entry.MasterAfterScroll();
    Workstations::waitForTheOthers();
    for (const QString& id : Workstations::share()) {
        Workstations::say(id, postInvoice(invoices, id));
        Workstations::say(u'V' + id, enterAndPostVoucher(book, entry, id, Money::fromInt(id.toLongLong())));
    }
}

// One customer, his receivable and the sales account, and one invoice of
// one line per posting, each from a sale order of its own: the invoices'
// keys, dealt out to the workstations in turn.
QList<QStringList> addSharedInvoices(SalesBook& book, int each)
{
    const auto exec = [&](const QString& sql, const QVariantMap& params = {}) { book.conn().execute(sql, params); };
    book.addCategory(1100, QStringLiteral("Receivable"), 1);
    book.addCategory(4000, QStringLiteral("Sales"), 3);
    book.addAccount(1100, 1);
    book.addAccount(4000, 1);
    exec(QStringLiteral("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100 WHERE CURRENCY_ID = 1"));
    exec(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)"));
    exec(QStringLiteral("UPDATE COMPANY SET VEND_PART_SALE_ACC = 4000"));
    book.addCustomer(1, QStringLiteral("Shared customer"));
    book.addPart(1, QStringLiteral("P1"));
    const QDate entry(QDate::currentDate().year(), 1, 10);
    QList<QStringList> shares(WorkstationCount);
    for (int n = 0; n < WorkstationCount * each; ++n) {
        const int invoice = 500 + n;
        exec(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, INVOICED, RELEATED_REC_REF)"
                            " VALUES (:ID, 1, 1, 1, 0, 0)"),
             {{QStringLiteral("ID"), 100 + n}});
        exec(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID,"
                            " CURRENCY_ID, ORIGINATOR, ORDER_ID, POSTED, VOID, CASH) VALUES (:ID, 1, :D, :P, :Y, 1, 1, 1, :O, 0, 0, 0)"),
             {{QStringLiteral("ID"), invoice},
              {QStringLiteral("D"), entry},
              {QStringLiteral("P"), QDate(entry.year(), 1, 31)},
              {QStringLiteral("Y"), book.yearStart()},
              {QStringLiteral("O"), 100 + n}});
        exec(QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT)"
                            " VALUES (:ID, 1, 1, 1, :PRICE, 0)"),
             {{QStringLiteral("ID"), invoice}, {QStringLiteral("PRICE"), 10 + n}});
        shares[n % WorkstationCount].append(QString::number(invoice));
    }
    return shares;
}

}

TEST(ConcurrentPosting, EightWorkstationsPostingOnTheSameAccountsEndEachPostedOrToldWhy)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    if (!Workstations::book().isEmpty()) {
        postAsWorkstation();
        return;
    }
    SalesBook book(TestDatabase::Where::Server);
    const auto value = [&](const QString& sql) { return readValue(*book.fixture.db().connect(), sql); };

    const QList<QStringList> shares = addSharedInvoices(book, InvoicesEach);

    // The book has been opened before (its first start seeded its lists).
    book.createSales();

    const QHash<QString, QString> outcomes = Workstations::run(book.fixture.db().file(), shares);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // Each posted, or refused as another workstation's doing; nothing else.
    int posted = 0;
    for (const QStringList& share : shares) {
        for (const QString& invoice : share) {
            SCOPED_TRACE(invoice.toStdString());
            ASSERT_TRUE(outcomes.contains(invoice)) << "no word of this invoice";
            const QString& outcome = outcomes[invoice];
            const int marked = value(QStringLiteral("SELECT POSTED FROM CUST_INVOICES WHERE INVOICE_ID = ") + invoice).toInt();
            const int vouchers = value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = ") + invoice).toInt();
            if (outcome == QLatin1String("posted")) {
                ++posted;
                EXPECT_EQ(marked, 1);
                EXPECT_EQ(vouchers, 1);
            } else {
                EXPECT_TRUE(outcome.startsWith(Busy)) << outcome.toStdString();
                EXPECT_EQ(marked, 0);
                EXPECT_EQ(vouchers, 0);
            }
        }
    }
    EXPECT_GT(posted, 0);
    std::cout << posted << " of " << WorkstationCount * InvoicesEach << " invoices posted" << std::endl;
    // The books balance: each voucher, and the customer's period balance
    // and history against the invoices posted.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS GROUP BY VOUCHER_ID"
                                   " HAVING SUM(AMOUNT) <> 0)"))
                  .toInt(),
              0);
    const Money invoiced = value(QStringLiteral("SELECT COALESCE(SUM(I.PRICE), 0) FROM CUST_INV_ITEMS I JOIN CUST_INVOICES V"
                                                " ON V.INVOICE_ID = I.INVOICE_ID WHERE V.POSTED = 1"))
                               .value<Money>();
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(SUM(AMOUNT), 0) FROM CUST_TRANS_HISTORY")).value<Money>(), invoiced);
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(SUM(PERIOD1_BALANCE), 0) FROM CUST_ACC_TOTALS WHERE CUSTOMER_ID = 1"))
                  .value<Money>(),
              invoiced);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SALE_ORDERS WHERE INVOICED = 1")).toInt(), posted);
}

TEST(ConcurrentPosting, EightWorkstationsEnteringVouchersAndPostingInvoicesLoseNothing)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    if (!Workstations::book().isEmpty()) {
        enterAndPostAsWorkstation();
        return;
    }
    SalesBook book(TestDatabase::Where::Server);
    const auto value = [&](const QString& sql) { return readValue(*book.fixture.db().connect(), sql); };
    const QList<QStringList> shares = addSharedInvoices(book, 4);
    book.addCategory(CashAccount, QStringLiteral("Cash"), 1);
    book.addAccount(CashAccount, 1);
    book.createSales();

    const QHash<QString, QString> outcomes = Workstations::run(book.fixture.db().file(), shares);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // Each invoice and each voucher posted once, or refused as another
    // workstation's doing and left unposted: none lost, none twice.
    int posted = 0;
    for (const QStringList& share : shares) {
        for (const QString& invoice : share) {
            SCOPED_TRACE(invoice.toStdString());
            ASSERT_TRUE(outcomes.contains(invoice) && outcomes.contains(u'V' + invoice)) << "no word of this invoice or voucher";
            const int invoiceVouchers =
                value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = ") + invoice).toInt();
            const int entered =
                value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE DESCRIPTION = 'V%1' AND POSTED = 1").arg(invoice)).toInt();
            for (const auto& [outcome, count] : {std::pair{outcomes[invoice], invoiceVouchers}, std::pair{outcomes[u'V' + invoice], entered}}) {
                if (outcome == QLatin1String("posted")) {
                    ++posted;
                    EXPECT_EQ(count, 1);
                } else {
                    EXPECT_TRUE(outcome.startsWith(Busy)) << outcome.toStdString();
                    EXPECT_EQ(count, 0);
                }
            }
        }
    }
    EXPECT_GT(posted, 0);
    std::cout << posted << " of " << 2 * WorkstationCount * 4 << " invoices and vouchers posted" << std::endl;
    // Every voucher balanced, every balance cell and the customer's the
    // sum of what counts for it, and no voucher key taken twice.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT VOUCHER_ID FROM JOURNAL_VOUCHER_ITEMS GROUP BY VOUCHER_ID"
                                   " HAVING SUM(AMOUNT) <> 0)"))
                  .toInt(),
              0);
    EXPECT_TRUE(book.balanceDifferences().isEmpty()) << book.balanceDifferences().join(u'\n').toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT DESCRIPTION FROM JOURNAL_VOUCHERS WHERE DESCRIPTION STARTING WITH 'V'"
                                   " GROUP BY DESCRIPTION HAVING COUNT(*) > 1)"))
                  .toInt(),
              0);
    EXPECT_GE(value(QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'JOURNAL_VOUCHERS'")).toLongLong(),
              value(QStringLiteral("SELECT MAX(VOUCHER_ID) FROM JOURNAL_VOUCHERS")).toLongLong());
}
