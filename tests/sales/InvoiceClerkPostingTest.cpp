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
    const auto value = [&](const char* sql) { return readValue(*book.fixture.db().connect(), QString::fromLatin1(sql)); };

    // The book: a sale order and its invoice of one line.
    const auto [receivable, sales] = book.addOrderInvoice();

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
