// A customer invoice posted on the test server by a clerk's own login: the
// posting service runs on his connection, the sale order is marked
// invoiced in his posting's transaction through the marking procedure,
// no administrator connection is opened, and his own change of the sale
// orders is refused.

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/CustInvoicePosting.h"
#include "sales/SalesDm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

TEST(InvoiceClerkPosting, AClerksPostingMarksTheOrderInItsTransactionWithoutTheAdministrator)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    SalesBook book(TestDatabase::Where::Server);
    DbConnection& admin = book.conn();
    const auto exec = [&](const char* sql) { admin.execute(QString::fromLatin1(sql)); };
    const auto value = [&](const char* sql) { return readValue(*book.fixture.db().connect(), QString::fromLatin1(sql)); };

    // The book: receivable and sale categories with an account each, a
    // customer, a bought part, a sale order and its invoice of one line.
    book.addCategory(1100, QStringLiteral("Receivable"), 1);
    book.addCategory(4000, QStringLiteral("Sales"), 3);
    const qint64 receivable = book.addAccount(1100, 1);
    const qint64 sales = book.addAccount(4000, 1);
    exec("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100 WHERE CURRENCY_ID = 1");
    exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
    exec("UPDATE COMPANY SET VEND_PART_SALE_ACC = 4000");
    book.mis().cdsCompany->refresh();
    book.addCustomer(1, QStringLiteral("Local customer"));
    book.addPart(1, QStringLiteral("P1"));
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, INVOICED, RELEATED_REC_REF)"
         " VALUES (70, 1, 1, 1, 0, 0)");
    admin.execute(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID,"
                                 " CURRENCY_ID, ORIGINATOR, ORDER_ID, POSTED, VOID, CASH)"
                                 " VALUES (540, 1, :D, :P, :Y, 1, 1, 2, 70, 0, 0, 0)"),
                  {{QStringLiteral("D"), QDate(QDate::currentDate().year(), 1, 10)},
                   {QStringLiteral("P"), QDate(QDate::currentDate().year(), 1, 31)},
                   {QStringLiteral("Y"), book.yearStart()}});
    exec("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT) VALUES (540, 1, 1, 2, 50, 0)");

    // Omar, employee 2, a clerk of level 2 with his own login; the sale
    // orders he may read, not change.
    book.createSales();
    ClerkLogin clerk(book, 2, {QStringLiteral("SALE_ORDERS")});
    const int administratorsBefore = clerk.administratorAttachments();

    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    invoices.active() ? invoices.refresh() : invoices.open();
    ASSERT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), 540));
    {
        ScopedDialogScript none;
        ASSERT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Posted) << LastErrorText.toStdString();
        none->verifyFinished();
    }
    EXPECT_EQ(value("SELECT INVOICED FROM SALE_ORDERS WHERE ORDER_ID = 70").toInt(), 1);
    EXPECT_EQ(value("SELECT POSTED FROM CUST_INVOICES WHERE INVOICE_ID = 540").toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V"
                                   " ON V.VOUCHER_ID = I.VOUCHER_ID WHERE V.SOURCE_KEY = 540 AND I.ACCOUNT_ID = %1")
                      .arg(receivable)
                      .toLatin1()
                      .constData())
                  .value<Money>(),
              money("100"));
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE ACCOUNT_ID = %1").arg(sales).toLatin1().constData())
                  .value<Money>(),
              money("-100"));
    EXPECT_EQ(clerk.administratorAttachments(), administratorsBefore);
    // His own change of the order is refused.
    EXPECT_THROW(book.mis().sqlConn.execute(QStringLiteral("UPDATE SALE_ORDERS SET INVOICED = 0 WHERE ORDER_ID = 70")), DbError);
    EXPECT_EQ(value("SELECT INVOICED FROM SALE_ORDERS WHERE ORDER_ID = 70").toInt(), 1);
}
