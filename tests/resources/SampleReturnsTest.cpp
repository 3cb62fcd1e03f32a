// Returns of the sample company's customers, made through the program's
// saving and posting services on a copy of the sample book.

#include "platform/db/DbConnection.h"
#include "platform/ui/DialogSeam.h"
#include "resources/tools/sample/SampleDialogs.h"
#include "resources/tools/sample/SampleDocuments.h"
#include "sales/OwedAmounts.h"
#include "tests/resources/BookChecks.h"
#include "tests/resources/SampleBook.h"

#include <gtest/gtest.h>
#include <memory>

// A customer returns one of two pieces bought on credit and pays the rest
// with the company's customer card: the card's fee is spread over the
// sales lines of the invoice that replaced the returned one. The sample
// company returns every kind of part on one return category, and its sale
// categories have job accounts beside the branch's own.
TEST(SampleReturns, TheRestOfAReturnedInvoiceIsPaidByCard)
{
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    {
        SampleBook book(QStringLiteral("ENGLISH_DB.FDB"));
        constexpr int Customer = 5;
        constexpr int Store = 1;
        constexpr int CustomerCard = 1;
        const QDate day = book.value(QStringLiteral("SELECT MAX(ENTRY_DATE) FROM CUST_INVOICES")).toDate();
        const qint64 part = book.value(QStringLiteral("SELECT FIRST 1 S.PART_ID FROM STORE_PARTS S JOIN PARTS P"
                                                      " ON P.PART_ID = S.PART_ID WHERE S.STORE_ID = 1 AND P.PART_GROUP = 1"
                                                      " AND S.ON_HAND - COALESCE(S.ALLOCATED, 0) >= 5 ORDER BY S.PART_ID"))
                                 .toLongLong();
        ASSERT_NE(part, 0);
        const qint64 invoice = SampleDocuments::sellOnInvoice(Customer, Store, day, {{part, 2, {}}}, SamplePayment::Credit);
        SampleDocuments::creditReturnedGoods(invoice, day, {{part, 1, {}}});
        const QVariantMap returned{{QStringLiteral("ID"), invoice}};
        const qint64 replacement =
            book.value(QStringLiteral("SELECT I.INVOICE_ID FROM CUST_INVOICES I JOIN CREDIT_NOTES N"
                                      " ON N.CREDIT_NOTE_ID = I.CREDIT_NOTE_ID WHERE N.INVOICE_ID = :ID"), returned)
                .toLongLong();
        ASSERT_NE(replacement, 0);
        const qint64 payment = SampleDocuments::receivePayment(Customer, day, {replacement}, CustomerCard);
        EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED FROM PAYMENTS WHERE PAYMENT_ID = :ID"),
                             {{QStringLiteral("ID"), payment}}).toInt(),
                  1);
        EXPECT_LE(book.value(QStringLiteral("SELECT %1 FROM CUST_INVOICES WHERE INVOICE_ID = :ID")
                                 .arg(OwedAmount::CustomerInvoiceSql()),
                             {{QStringLiteral("ID"), replacement}}).toDouble(),
                  0.009);
        EXPECT_EQ(BookChecks::allFaults(book.conn()), QStringList());
    }
    Dialogs::install(std::move(previous));
}
