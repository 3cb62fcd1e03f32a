// A customer invoice made from a sale order, a direct sale or a project:
// its reference, currency, billed lines (a sale order's delivered
// quantities, lines billing nothing left out) and the direct sale's stock.

#include "ledger/CreateCustomerInvoice.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// SetUp lays down the master data and defines two empty in-memory datasets, the order's header and
// its lines. A test fills them with order() and line(), passes them to CreateCustomerInvoice and
// reads the invoice back from the database by the returned key.
class CreateInvoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Currency 3 is the branch's own, the last one fallen back on when neither the header nor
        // the customer names one.
        execute("UPDATE BRANCHES SET INV_PREFIX = 'INV', CURRENCY_ID = 3 WHERE BRANCH_ID = 1");
        execute("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID) VALUES (1, 'VAT', 5, 'VAT', 1)");
        // Customer 5 has currency 0, meaning none of its own, and one tax; customer 6 has currency
        // 4 and no tax. The tests use this difference to tell where a value came from.
        execute("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID, TAX1_ID) VALUES (5, 'Nour', 0, 1, 1)");
        execute("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (6, 'Karim', 4, 1)");
        execute("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, SOLD, PURCHASED, TAX_CODE) VALUES (10, 'Cable', 1, 1, 1, 'VAT')");
        execute("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, SOLD, PURCHASED) VALUES (11, 'Plug', 1, 1, 1)");
        execute("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (10, 2, 20, 0)");
        execute("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (11, 2, 20, 0)");
        // Makes 1234 the key of the first invoice of each test, whether or not KEYS already has a
        // row for the table.
        execute("UPDATE OR INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('CUST_INVOICES', 1234) MATCHING (TABLE_NAME)");
        book.addCalendarYear(2019);
        book.createLedger();

        // order() fills these fields by position, so their sequence and that of its values have to
        // change together. Only the strings are given a length.
        for (const auto& [name, type] : std::initializer_list<std::pair<const char*, FieldType>>{
                 {"ORDER_ID", FieldType::LargeInt}, {"PROJECT_ID", FieldType::LargeInt}, {"CUSTOMER_ID", FieldType::Integer},
                 {"BRANCH_ID", FieldType::SmallInt}, {"CURRENCY_ID", FieldType::SmallInt}, {"STORE_ID", FieldType::SmallInt},
                 {"PAYMENT_METHOD", FieldType::SmallInt}, {"INTERNAL_REF", FieldType::String}, {"TITLE", FieldType::String},
                 {"DESCRIPTION", FieldType::String}, {"REMARKS", FieldType::String}, {"ITEMS_TOTAL", FieldType::Money},
                 {"AMOUNT", FieldType::Money}, {"TAX1", FieldType::Money}, {"TAX2", FieldType::Money}})
            header.fieldDefs().add(QString::fromLatin1(name), type, type == FieldType::String ? 100 : 0);
        header.createDataSet();
        for (const auto& [name, type] : std::initializer_list<std::pair<const char*, FieldType>>{
                 {"PART_ID", FieldType::LargeInt}, {"QUANTITY", FieldType::Money}, {"PRICE", FieldType::Money},
                 {"DELIVERED", FieldType::Money}})
            items.fieldDefs().add(QString::fromLatin1(name), type);
        items.createDataSet();
    }
    void execute(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    // The order header: order 900 of customer 5, reference `reference`.
    void order(const QString& reference, int currency = 2, int customer = 5)
    {
        // Values that could be mistaken for each other differ on purpose of comparison: title,
        // description and remarks have separate texts, and the items total of 250 is not the
        // amount of 300, so a check shows which field reached the invoice.
        header.appendRecord({900, QVariant(), customer, 1, currency, 2, 1, reference, QStringLiteral("Cables for the tower"),
                             QStringLiteral("Counter sale"), QStringLiteral("Phase 1"), QVariant::fromValue(money("250")),
                             QVariant::fromValue(money("300")), QVariant::fromValue(money("12.5")), QVariant::fromValue(money("1"))});
    }
    void line(qint64 part, const char* quantity, const char* price, const char* delivered)
    {
        items.appendRecord({part, QVariant::fromValue(money(quantity)), QVariant::fromValue(money(price)),
                            QVariant::fromValue(money(delivered))});
    }
    QVariant invoice(qint64 key, const char* column)
    {
        return book.value(QStringLiteral("SELECT %1 FROM CUST_INVOICES WHERE INVOICE_ID = %2").arg(QString::fromLatin1(column)).arg(key));
    }
    // Gives one string for each invoice line, item number, part, quantity and price, as in "1 10 4
    // x 20.00".
    QStringList invoiceItems(qint64 key)
    {
        DbQuery query(book.conn(),
                      QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY, PRICE FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1 ORDER BY ITEM_NO")
                          .arg(key));
        QStringList rows;
        for (query.open(); !query.eof(); query.next())
            rows << QStringLiteral("%1 %2 %3 x %4")
                        .arg(query.value(0).toInt())
                        .arg(query.value(1).toLongLong())
                        .arg(query.value(2).value<Money>().toString(0), query.value(3).value<Money>().toString(2));
        return rows;
    }
    Money onHand(qint64 part)
    {
        return book.value(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE STORE_ID = 2 AND PART_ID = %1").arg(part)).value<Money>();
    }

    LedgerBook book;
    ClientDataSet header;
    ClientDataSet items;
};
}

TEST_F(CreateInvoice, AClosedOrderBillsWhatWasDeliveredUnderTheBranchsReference)
{
    order(QStringLiteral("AB/17"));
    // Ordered and delivered differ: 4 of 10 here, none of 5 on the next line, 2 of 2 on the last.
    line(10, "10", "20", "4");
    line(11, "5", "10", "0");
    line(10, "2", "15", "2");
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Invoice was created successfully")}});
    const qint64 key = CreateCustomerInvoice(header, items, InvoiceFromSaleOrder, 0);
    // Fails if the success message in the script was never shown.
    script->verifyFinished();
    EXPECT_EQ(key, 1234);
    // The order's reference is kept up to its slash, "AB/", and the 17 gives way to the branch's
    // prefix and the key.
    EXPECT_EQ(invoice(key, "INTERNAL_REF").toString(), QStringLiteral("AB/INV1234"));
    // The undelivered plug is left out and the numbering closes up, so the order's third line
    // becomes item 2.
    EXPECT_EQ(invoiceItems(key), (QStringList{QStringLiteral("1 10 4 x 20.00"), QStringLiteral("2 10 2 x 15.00")}));
    // The totals of what is billed: 80 + 30, the customer's 5% on the cable.
    EXPECT_EQ(invoice(key, "AMOUNT").value<Money>(), money("110"));
    // 5% of the 110 billed, not the header's 12.5, which belongs to the order as a whole.
    EXPECT_EQ(invoice(key, "TAX1").value<Money>(), money("5.5"));
    // The customer has no second tax, so the header's 1 is not carried over either.
    EXPECT_EQ(invoice(key, "TAX2").value<Money>(), Money());
    EXPECT_EQ(invoice(key, "ORDER_ID").toLongLong(), 900);
    // A sale order's invoice takes its description from the header's TITLE; a direct sale's takes
    // it from DESCRIPTION.
    EXPECT_EQ(invoice(key, "DESCRIPTION").toString(), QStringLiteral("Cables for the tower"));
    EXPECT_EQ(invoice(key, "CURRENCY_ID").toInt(), 2);
    EXPECT_EQ(invoice(key, "BRANCH_ID").toInt(), 1);
    EXPECT_EQ(invoice(key, "ORIGINATOR").toInt(), 1);
    EXPECT_TRUE(invoice(key, "EMPLOYEE_ID").isNull());
    EXPECT_TRUE(invoice(key, "PROJECT_ID").isNull());
    EXPECT_EQ(invoice(key, "PERIOD").toDate(), book.dm().GetCurFiscalPeriod());
    // A sale order's invoice leaves the stock to its shipments.
    EXPECT_EQ(onHand(10), money("20"));
}

TEST_F(CreateInvoice, ReferencesAndCurrencies)
{
    struct Case {
        const char* reference;
        int headerCurrency;
        int customer;
        int kind;
        // Holds the reference without its ending, which comes from the key and differs from case
        // to case. "AB/CD/9" becomes "AB/INV", so the cut is at the first slash and not the last.
        const char* expectedReference;
        int expectedCurrency;
    } const cases[] = {
        {"SO55", 2, 5, InvoiceFromSaleOrder, "INV", 2},       // no slash: the prefix and the key
        {"AB/CD/9", 0, 6, InvoiceFromSaleOrder, "AB/INV", 4}, // the customer's currency
        {"", 0, 5, InvoiceFromDirectSale, "INV", 3},          // the branch's currency
        {"P/1", 2, 6, InvoiceFromProject, "P/INV", 4},        // a project never takes the header's
    };
    for (const Case& c : cases) {
        // order() and line() append, so without emptying both datasets a case would still carry
        // the rows of the one before.
        header.emptyDataSet();
        items.emptyDataSet();
        order(QString::fromLatin1(c.reference), c.headerCurrency, c.customer);
        // One piece ordered and one delivered, so nothing is recalculated. The line itself is
        // worth 10, which makes the 250 below recognisable as the header's total.
        line(11, "1", "10", "1");
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Invoice was created successfully")}});
        const qint64 key = CreateCustomerInvoice(header, items, c.kind, 0);
        EXPECT_EQ(invoice(key, "INTERNAL_REF").toString(), QString::fromLatin1(c.expectedReference) + TdmMain::GetTheKeyLast3Digit(key))
            << c.reference;
        // The header's currency wins unless it is 0, then the customer's, then the branch's. The
        // project skips the first step: its header says 2, yet the invoice gets customer 6's
        // currency 4.
        EXPECT_EQ(invoice(key, "CURRENCY_ID").toInt(), c.expectedCurrency) << c.reference;
        // Billed as ordered: the header's totals.
        EXPECT_EQ(invoice(key, "TAX1").value<Money>(), money("12.5")) << c.reference;
        if (c.kind != InvoiceFromProject) {
            EXPECT_EQ(invoice(key, "AMOUNT").value<Money>(), money("250")) << c.reference;
        }
    }
}

TEST_F(CreateInvoice, ADirectSaleTakesItsLinesOutOfTheStore)
{
    order(QStringLiteral("Q/1"));
    // Nothing is marked delivered, yet all 3 are billed: a direct sale goes by the ordered
    // quantity. The next line has quantity 0 and is dropped.
    line(10, "3", "20", "0");
    line(11, "0", "10", "0");
    ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Invoice was created successfully")}});
    const qint64 key = CreateCustomerInvoice(header, items, InvoiceFromDirectSale, 0);
    EXPECT_EQ(invoiceItems(key), (QStringList{QStringLiteral("1 10 3 x 20.00")}));
    // The header's items total is used as it stands, not the 3 x 20 = 60 of the lines.
    EXPECT_EQ(invoice(key, "AMOUNT").value<Money>(), money("250"));
    EXPECT_EQ(invoice(key, "DESCRIPTION").toString(), QStringLiteral("Counter sale"));
    // The header carries 900 in ORDER_ID, but a direct sale does not pass it on as a sale order.
    EXPECT_TRUE(invoice(key, "ORDER_ID").isNull());
    // 20 - 3 = 17 in store 2, the store named in the header. The plug, billed for nothing, keeps
    // its 20.
    EXPECT_EQ(onHand(10), money("17"));
    EXPECT_EQ(onHand(11), money("20"));
}

TEST_F(CreateInvoice, NothingDeliveredWritesNothing)
{
    order(QStringLiteral("AB/17"));
    line(10, "10", "20", "0");
    // The script is empty because the refusal comes as an exception and no success message is
    // expected.
    ScopedDialogScript script;
    EXPECT_THROW(CreateCustomerInvoice(header, items, InvoiceFromSaleOrder, 0), AppError);
    // SetUp writes no invoices, so a count of 0 means the refused call left no header behind.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES")).toInt(), 0);
}
