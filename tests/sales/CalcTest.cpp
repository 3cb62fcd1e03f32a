// Calculated fields: the ageing of the receivable set, one owed amount per
// invoice in every list and set, the customer invoice totals with their
// taxes, item totals, and the owed quantities of shipment lines.

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/OwedAmounts.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
// Checks the amounts the sales data module works out by itself against figures reckoned by hand.
// Each test fills a new SalesBook with rows, calls createSales() to build the module over them,
// then refreshes or opens the sets it needs and reads the calculated fields through field(). The
// rows go in before createSales(); what a clerk would type is appended through the module's own
// sets afterwards. Settings of the module, such as ReportPage and OwedLinesShown, are made before
// the sets that depend on them are read.
Field& field(ClientDataSet* ds, const char* name)
{
    return ds->fieldByName(QString::fromLatin1(name));
}

// Amounts are given as text, so that a figure such as 0.3333 is written exactly and never passes
// through a floating-point literal.
Money m(const char* text)
{
    return money(text);
}

// The same amount wrapped as a QVariant, the form in which addCustomerInvoice takes its column
// values.
QVariant mv(const char* text)
{
    return QVariant::fromValue(money(text));
}
}

// Invoices of 100 entered 30, 31, 60, 61, 90 and 91 days ago fall into
// Current, Over30, Over30, Over60, Over60 and Over90 on the aged-accounts
// page, the other buckets empty.
TEST(SalesCalc, AgedInvoicesFallIntoOneBucketEach)
{
    SalesBook book;
    const struct {
        int age;
        const char* bucket;
    } cases[] = {{30, "Current"}, {31, "Over30"}, {60, "Over30"}, {61, "Over60"}, {90, "Over60"}, {91, "Over90"}};
    int id = 0;
    // Invoices get the ids 1 to 6 in the order of the cases; the checking loop counts again from 0
    // to pair each case with its invoice.
    for (const auto& c : cases)
        book.addCustomerInvoice(++id, 1, QDate::currentDate().addDays(-c.age), {{QStringLiteral("AMOUNT"), mv("100")}});
    book.createSales();
    TdmSales& sales = book.sales();
    // The page is chosen before the set is opened, so that it is already in force when the rows
    // are calculated.
    sales.ReportPage = 3;
    sales.OpenReportSet(*sales.cdsInvSelectedSet, *sales.qInvSelectedSet, TdmSales::CustInvoiceSetStatement());
    ClientDataSet* set = sales.cdsInvSelectedSet;
    ASSERT_EQ(set->recordCount(), 6);
    id = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(set->locate(QStringLiteral("INVOICE_ID"), ++id));
        // All four buckets are read for each invoice, so an amount counted twice fails as well as
        // one misplaced. At 60 days Over30 must hold 100 and the other three zero; at 61 the 100
        // must have moved to Over60.
        for (const char* bucket : {"Current", "Over30", "Over60", "Over90"})
            EXPECT_EQ(field(set, bucket).asMoney(), QString::fromLatin1(bucket) == QLatin1String(c.bucket) ? m("100") : Money())
                << c.age << " days, " << bucket;
    }
}

// An invoice with every owed term set owes the same in every list and set
// of its side: 1000 + 50 + 25 - 300 - 40 - 10 - 5 = 720 for a customer,
// 500 + 25 - 100 - 10 - 15 = 400 for a vendor.
TEST(SalesCalc, AnInvoiceOwesTheSameEverywhere)
{
    SalesBook book;
    book.addCustomer(1, QStringLiteral("Acme"));
    book.addVendor(4, QStringLiteral("Zeta"));
    // Every term is filled and no two are equal, so a formula that drops one misses 720 by an
    // amount that names it: without WRITE_OFF the result would be 725, without TAX2 695.
    book.addCustomerInvoice(11, 1, QDate::currentDate(),
                            {{QStringLiteral("AMOUNT"), mv("1000")}, {QStringLiteral("TAX1"), mv("50")},
                             {QStringLiteral("TAX2"), mv("25")}, {QStringLiteral("PAYMENT"), mv("300")},
                             {QStringLiteral("DISCOUNT"), mv("40")}, {QStringLiteral("ONTIME_PAY_DISCOUNT"), mv("10")},
                             {QStringLiteral("WRITE_OFF"), mv("5")}});
    // A vendor's invoice keeps its tax in the single column TOTAL_TAX and has a purchase return
    // among its deductions, so its formula is not the customer's.
    book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, BRANCH_ID, PERIOD, FISCAL_YEAR,"
                                       " CURRENCY_ID, POSTED, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT, ENTRY_DATE)"
                                       " VALUES (21, 4, 1, :P, :F, 1, 1, 500, 25, 100, 10, 15, :E)"),
                        {{QStringLiteral("P"), QDate(QDate::currentDate().year(), 1, 31)},
                         {QStringLiteral("F"), book.yearStart()}, {QStringLiteral("E"), QDate::currentDate()}});
    // The payment is unposted and its line pays 0, so the line's Owing must still be the whole
    // 720.
    book.conn().execute(QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, BRANCH_ID, PERIOD, FISCAL_YEAR, AMOUNT,"
                                       " DISCOUNT_AMOUNT, WRITE_OFF_AMOUNT, PAYMENT_METHOD, POSTED) VALUES (31, 1, 1, :P, :F,"
                                       " 0, 0, 0, 1, 0)"),
                        {{QStringLiteral("P"), QDate(QDate::currentDate().year(), 1, 31)}, {QStringLiteral("F"), book.yearStart()}});
    book.conn().execute(QStringLiteral("INSERT INTO PAYMENT_ITEMS (PAYMENT_ID, ITEM_NO, INVOICE_ID, PAYMENT) VALUES (31, 1, 11, 0)"));
    // The transfer does the same for the vendor's side: unposted, with no amounts, and one line
    // pointing at invoice 21.
    book.conn().execute(QStringLiteral("INSERT INTO BANK_TRANSFERS (TRANSFER_ID, BRANCH_ID, PERIOD, FISCAL_YEAR, DISCOUNT_AMOUNT,"
                                       " NET_PAY_AMOUNT, POSTED) VALUES (41, 1, :P, :F, 0, 0, 0)"),
                        {{QStringLiteral("P"), QDate(QDate::currentDate().year(), 1, 31)}, {QStringLiteral("F"), book.yearStart()}});
    book.conn().execute(QStringLiteral("INSERT INTO BANK_TRANS_ITEMS (TRANSFER_ID, ITEM_NO, VENDOR_ID, INVOICE_ID) VALUES (41, 1, 4, 21)"));
    book.createSales();
    TdmSales& sales = book.sales();
    // Owing is worked out only for the kinds of line flagged here. The flags are combined for both
    // sets and set before the refreshes, which fill the field.
    sales.OwedLinesShown = TdmSales::PaymentLines | TdmSales::TransferLines;
    sales.cdsPayItems->refresh();
    sales.cdsBankTransItems->refresh();
    // Customer 1 has to be current before cdsInvByCust is read again, since the refresh names no
    // customer; GetOutStandingCustInv is given the id instead.
    ASSERT_TRUE(sales.cdsCustomers->locate(QStringLiteral("CUSTOMER_ID"), 1));
    sales.cdsInvByCust->refresh();
    sales.GetOutStandingCustInv(1);
    sales.OpenReportSet(*sales.cdsInvSelectedSet, *sales.qInvSelectedSet, TdmSales::CustInvoiceSetStatement());
    const Money customerOwes = m("720");
    // The sets are read where they stand, without a locate, because the test gives each side a
    // single invoice.
    EXPECT_EQ(field(sales.cdsCustInvoices, "Balance").asMoney(), customerOwes);
    EXPECT_EQ(field(sales.cdsInvByCust, "Balance").asMoney(), customerOwes);
    EXPECT_EQ(field(sales.cdsOutStandingInvoices, "OWED").asMoney(), customerOwes);
    EXPECT_EQ(field(sales.cdsInvSelectedSet, "Balance").asMoney(), customerOwes);
    EXPECT_EQ(field(sales.cdsPayItems, "Owing").asMoney(), customerOwes);
    // The total before any deduction: 1000 + 50 + 25.
    EXPECT_EQ(field(sales.cdsInvSelectedSet, "InvTotal").asMoney(), m("1075"));
    // The lists' filter of open invoices reads the same formula.
    EXPECT_EQ(OwedAmount::OutstandingCustomerFilter(),
              QStringLiteral("((AMOUNT + TAX1 + TAX2 - PAYMENT - DISCOUNT - ONTIME_PAY_DISCOUNT - WRITE_OFF) > 0.09)"));
    // The text is compared whole, so a change to the formula's terms, their order or the 0.09
    // limit has to be made here too.
    EXPECT_EQ(OwedAmount::OutstandingVendorFilter(),
              QStringLiteral("((AMOUNT + TOTAL_TAX - PAYMENT - DISCOUNT - PUR_RET_AMOUNT) > 0.09)"));
    // The filter is also run on the set, which shows that its text can be evaluated there: 720 is
    // above 0.09, so the invoice stays in the list.
    sales.cdsCustInvoices->setFilter(OwedAmount::OutstandingCustomerFilter());
    sales.cdsCustInvoices->setFiltered(true);
    EXPECT_EQ(sales.cdsCustInvoices->recordCount(), 1);
    sales.cdsCustInvoices->setFiltered(false);

    const Money vendorOwes = m("400");
    ASSERT_TRUE(sales.cdsVendors->locate(QStringLiteral("VENDOR_ID"), 4));
    sales.cdsInvByVend->refresh();
    // This refills cdsOutStandingInvoices, the set that held the customer's invoices until now, so
    // the customer's OWED has to be checked before this call.
    sales.GetOutStandingVendInv(4);
    sales.OpenReportSet(*sales.cdsVendInvSelectedSet, *sales.qVendInvSelectedSet, TdmSales::VendInvoiceSetStatement());
    EXPECT_EQ(field(sales.cdsVendInvoice, "Balance").asMoney(), vendorOwes);
    EXPECT_EQ(field(sales.cdsInvByVend, "Balance").asMoney(), vendorOwes);
    EXPECT_EQ(field(sales.cdsOutStandingInvoices, "OWED").asMoney(), vendorOwes);
    EXPECT_EQ(field(sales.cdsVendInvSelectedSet, "Balance").asMoney(), vendorOwes);
    // Again the total before deductions: 500 + 25.
    EXPECT_EQ(field(sales.cdsVendInvSelectedSet, "InvTotal").asMoney(), m("525"));
    EXPECT_EQ(field(sales.cdsBankTransItems, "Owing").asMoney(), vendorOwes);
}

// The invoice's totals from its items: line amounts, taxes on the lines
// whose part bears the tax (less the line discount), none for an exempt
// customer; a cash invoice is paid in full.
TEST(SalesCalc, InvoiceTotalsComeFromTheItems)
{
    // Each case sells 2 pieces at 50 with an invoice discount of 10. The tax is 5 per cent of the
    // full 100, so 5 and not 4.50; the discount lowers only what is paid or owed. Cash pays 100 +
    // 5 - 10 = 95 and leaves 0, the exempt customer pays 90, and the third case, not cash, pays
    // nothing and owes 90.
    const struct {
        const char* name;
        const char* exemption;
        const char* partTaxes;
        int cash;
        const char* amount;
        const char* tax1;
        const char* payment;
        const char* balance;
    } cases[] = {
        {"cash invoice, tax 1 of 5 per cent", "", "GS", 1, "100", "5", "95", "0"},
        {"exempt customer", "EX-1", "GS", 1, "100", "0", "90", "0"},
        {"part without the tax's code", "", "HS", 0, "100", "0", "0", "90"},
    };
    for (const auto& c : cases) {
        // A new book for each case lets the same customer, tax and part keys be inserted again.
        SalesBook book;
        book.addCustomer(1, QStringLiteral("Acme"));
        book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET TAX1_ID = 1, EXEMPTION1 = :E"),
                            {{QStringLiteral("E"), QString::fromLatin1(c.exemption)}});
        // The tax applies to a part whose tax letters include its code: G is in GS but not in HS.
        // Its ID is the TAX1_ID given to the customer above.
        book.conn().execute(QStringLiteral("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID) VALUES (1, 'VAT', 5, 'G', 1)"));
        book.addPart(7, QStringLiteral("Bolt"), QString::fromLatin1(c.partTaxes));
        book.createSales();
        TdmSales& sales = book.sales();
        // The ledger's tax list is read again so that it holds the tax just inserted when the
        // totals look for the rate.
        dmMain->cdsVatTaxes->close();
        dmMain->cdsVatTaxes->open();
        sales.cdsCustInvoices->append();
        field(sales.cdsCustInvoices, "CUSTOMER_ID").setAsInteger(1);
        field(sales.cdsCustInvoices, "CASH").setAsInteger(c.cash);
        field(sales.cdsCustInvoices, "DISCOUNT").setAsMoney(m("10"));
        sales.cdsCustInvItems->append();
        field(sales.cdsCustInvItems, "PART_ID").setAsInteger(7);
        field(sales.cdsCustInvItems, "QUANTITY").setAsMoney(m("2"));
        field(sales.cdsCustInvItems, "PRICE").setAsMoney(m("50"));
        // The line is saved before the totals are asked for, while the invoice itself is still an
        // unsaved new record that receives them.
        sales.cdsCustInvItems->post();
        sales.SetCustInvCalculateTotals();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(field(sales.cdsCustInvoices, "AMOUNT").asMoney(), m(c.amount));
        EXPECT_EQ(field(sales.cdsCustInvoices, "TAX1").asMoney(), m(c.tax1));
        EXPECT_EQ(field(sales.cdsCustInvoices, "PAYMENT").asMoney(), m(c.payment));
        EXPECT_EQ(field(sales.cdsCustInvoices, "Balance").asMoney(), m(c.balance));
    }
}

// A part the part list does not hold stops the totals with a message and
// changes nothing; line totals round to four decimals.
TEST(SalesCalc, AMissingPartLeavesTheTotalsAndLinesRoundToFourDecimals)
{
    SalesBook book;
    book.addCustomer(1, QStringLiteral("Acme"));
    book.createSales();
    TdmSales& sales = book.sales();
    // The script has to be in place before the totals run, as it answers the message they raise;
    // verifyFinished() then proves that the message did appear.
    ScopedDialogScript dialogs({DialogStep(DialogKind::Message, QStringLiteral("Part was not found, Order can not be posted"))});
    sales.cdsCustInvoices->append();
    field(sales.cdsCustInvoices, "CUSTOMER_ID").setAsInteger(1);
    sales.cdsCustInvItems->append();
    // No part 99 was added to the book.
    field(sales.cdsCustInvItems, "PART_ID").setAsInteger(99);
    field(sales.cdsCustInvItems, "QUANTITY").setAsMoney(m("3"));
    field(sales.cdsCustInvItems, "PRICE").setAsMoney(m("0.3333"));
    sales.cdsCustInvItems->post();
    // 3 times 0.3333 keeps all four decimals; rounded to two it would read 1.00.
    EXPECT_EQ(field(sales.cdsCustInvItems, "ItemTotal").asMoney(), m("0.9999"));
    sales.SetCustInvCalculateTotals();
    dialogs->verifyFinished();
    // The line is worth 0.9999, yet the amount stays zero, because the totals stopped at the
    // missing part.
    EXPECT_EQ(field(sales.cdsCustInvoices, "AMOUNT").asMoney(), Money());
}

// Each line of an unposted shipment owes what its order line still waits
// for, with the quantity the line took when it was saved added back: the
// second line does not show the first line's.
TEST(SalesCalc, EachShipmentLineOwesItsOwnOrderLine)
{
    SalesBook book;
    book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, STATUS, CURRENCY_ID)"
                                       " VALUES (5, 1, 1, 2, 1)"));
    book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, DELIVERED)"
                                       " VALUES (5, 1, 71, 10, 4)"));
    book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, DELIVERED)"
                                       " VALUES (5, 2, 72, 5, 0)"));
    book.conn().execute(QStringLiteral("INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, BRANCH_ID, PERIOD, FISCAL_YEAR, POSTED)"
                                       " VALUES (8, 5, 1, :P, :F, 0)"),
                        {{QStringLiteral("P"), QDate(QDate::currentDate().year(), 1, 31)}, {QStringLiteral("F"), book.yearStart()}});
    // The saved shipment line took 4 pieces, which are given back when its owed quantity is worked
    // out.
    book.conn().execute(QStringLiteral("INSERT INTO SHIPMENT_ITEMS (SHIPMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (8, 1, 71, 4)"));
    book.createSales();
    TdmSales& sales = book.sales();
    ClientDataSet* items = sales.cdsShipmentItems;
    // Without the shipment list's flag nothing is worked out.
    items->refresh();
    // Null, not zero: a line that was not worked out must not look like one that owes nothing.
    EXPECT_TRUE(field(items, "Owing").isNull());

    sales.OwedLinesShown = TdmSales::ShipmentLines;
    items->refresh();
    // The new line is for the order's second part and took nothing when last saved, so there is
    // nothing to add back and the 1 typed here does not change what it owes.
    items->append();
    field(items, "PART_ID").setAsInteger(72);
    field(items, "QUANTITY").setAsMoney(m("1"));
    items->post();
    ASSERT_TRUE(items->locate(QStringLiteral("ITEM_NO"), 1));
    // The 6 still waited for plus the line's own 4.
    EXPECT_EQ(field(items, "Owing").asMoney(), m("10"));
    ASSERT_TRUE(items->locate(QStringLiteral("ITEM_NO"), 2));
    // Its own order line's 5 - 0, and not the 10 of the line read just before.
    EXPECT_EQ(field(items, "Owing").asMoney(), m("5"));
}
