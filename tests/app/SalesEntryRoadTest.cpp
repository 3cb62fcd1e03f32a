// The sales roads that enter documents, not only list them: a sale order
// from its quotation to its posted invoice, a credit note, a counter sale
// and a new customer, each walked from the program's first run in English
// and in Arabic.
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

// A part line typed on a document's item grid: the part picked in the part
// search by its description, then its quantity (and its price, unless the
// part's list price stands).
struct PartLine {
    const char* english;
    const char* arabic;
    const char* quantity;
    const char* price;
};

void enterLines(Road& road, std::initializer_list<PartLine> lines)
{
    const auto named = sampleNames(road);
    bool first = true;
    for (const PartLine& line : lines) {
        road.newItemLine(first);
        first = false;
        road.pickPart(named(line.english, line.arabic));
        road.typeAmount(QStringLiteral("Quantity"), QString::fromLatin1(line.quantity));
        if (line.price)
            road.typeAmount(QStringLiteral("Price"), QString::fromLatin1(line.price));
    }
}

// The voucher the history line of a document points at: its line count and
// the sum of its amounts.
QList<QStringList> voucherOf(const Road& road, int sourceType, const QString& id)
{
    return road.bookRows(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS I WHERE I.VOUCHER_ID = H.JOR_VOUCH_ID),"
        " (SELECT SUM(I.AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I WHERE I.VOUCHER_ID = H.JOR_VOUCH_ID)"
        " FROM CUST_TRANS_HISTORY H WHERE H.SOURCE_TYPE = %1 AND H.SOURCE_ID = %2")
                             .arg(sourceType)
                             .arg(id));
}

bool listed(const QList<QStringList>& rows, const QString& text)
{
    for (const QStringList& row : rows) {
        if (row.contains(text))
            return true;
    }
    return false;
}
}

// ---- A sale order, its shipment and its invoice.

class SaleOrderRoad : public ::testing::TestWithParam<Language> {};

// Sales, Sale Orders, New: customer 1, two parts at their list prices, a
// title, Update. The status box makes it a quotation, then an order (no
// hard copy first; the change confirmed). Order shipments, New: the order
// picked by its number fills the shipment (its store box shows the whole
// names), Update, Post. The order is then
// completed; Create Invoice bills what was shipped, and the invoice is
// posted from the invoice list. The book holds the order completed and
// invoiced, the shipment posted, the stock lowered and the invoice posted
// with a balanced voucher.
TEST_P(SaleOrderRoad, AnOrderIsPlacedShippedInvoicedAndPosted)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Sales"));
    road.click(QStringLiteral("Sale Orders"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Customer"), named("Al Noor Trading", "النور للتجارة"));
    road.keep(QStringLiteral("Sale order no: "));
    road.fill(QStringLiteral("Title"), QStringLiteral("Road sale order"));
    enterLines(road, {{"Laptop 14 inch", "حاسوب محمول 14 بوصة", "2", nullptr}, {"Wireless mouse", "فأرة لاسلكية", "3", nullptr}});
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("quotation lines"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.pickFromList(QStringLiteral("Status"), named("Quote", "عرض"));
    road.answerAlways(QStringLiteral("Do you want to have a hard copy before setting the status to \"On order\" ?"), QStringLiteral("No"));
    road.answerAlways(QStringLiteral("The Form will be changed from \"OFFER\" to \"ORDER\"."), QStringLiteral("Yes"));
    road.pickFromList(QStringLiteral("Status"), named("On Order", "تحت الطلب"));
    road.read(QStringLiteral("Status"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("order lines"));
    road.click(QStringLiteral("Sales"));
    road.click(QStringLiteral("Order shipments"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Order no"), Road::Kept);
    road.expectWholeRows(QStringLiteral("Store"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("shipment lines"));
    road.shot(QStringLiteral("shipment"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.shot(QStringLiteral("shipment-posted"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Sales"));
    road.click(QStringLiteral("Sale Orders"));
    road.open(Road::Kept);
    road.read(QStringLiteral("Status"));
    road.click(QStringLiteral("Create Invoice"));
    road.expect(QStringLiteral("Invoice was created successfully"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    // The newest invoice heads the list: the row that shows the order's
    // number in its Order column.
    road.open(Road::Kept);
    road.click(QStringLiteral("Post"));
    road.click(QStringLiteral("Edit"));
    road.expect(QStringLiteral("POSTED"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The quotation's lines at the parts' list prices.
    const QList<QStringList> quoted = road.rows(QStringLiteral("quotation lines"));
    ASSERT_EQ(quoted.size(), 2) << Road::joined(quoted);
    EXPECT_TRUE(quoted[0].contains(named("Laptop 14 inch", "حاسوب محمول 14 بوصة"))) << quoted[0].join(u'|').toStdString();
    // The order's lines say once, in words, whether they are done.
    EXPECT_EQ(road.titles(QStringLiteral("order lines")).count(named("Done", "منجز")), 1)
        << road.titles(QStringLiteral("order lines")).join(u'|').toStdString();
    EXPECT_FALSE(road.titles(QStringLiteral("order lines")).contains(QStringLiteral("COMPLETED")));
    EXPECT_EQ(road.rows(QStringLiteral("shipment lines")).size(), 2) << Road::joined(road.rows(QStringLiteral("shipment lines")));
    // The shipment, entered and posted, speaks the road's language.
    EXPECT_EQ(RoadLanguages::otherLanguageShown(road, {QStringLiteral("Road sale order")}), QStringList());
    EXPECT_EQ(road.narrowBoxes(), QStringList());
    EXPECT_EQ(road.values(QStringLiteral("Status")),
              QStringList({named("On Order", "تحت الطلب"), named("Completed", "مكتمل")}));
    const QList<QStringList> order = road.bookRows(QStringLiteral(
        "SELECT O.ORDER_ID, O.STATUS, O.CUSTOMER_ID FROM SALE_ORDERS O WHERE O.TITLE = 'Road sale order'"));
    ASSERT_EQ(order.size(), 1);
    const QString id = order[0][0];
    EXPECT_EQ(order[0].mid(1), QStringList({QStringLiteral("3"), QStringLiteral("1")}));
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT PART_ID, CAST(QUANTITY AS INTEGER), CAST(DELIVERED AS INTEGER),"
                                                         " CAST(PRICE AS NUMERIC(18,2)) FROM SALE_ORDER_ITEMS WHERE ORDER_ID = %1"
                                                         " ORDER BY ITEM_NO")
                                             .arg(id))),
              Road::joined(road.bookRows(QStringLiteral("SELECT PART_ID, CASE PART_ID WHEN 1 THEN 2 ELSE 3 END,"
                                                        " CASE PART_ID WHEN 1 THEN 2 ELSE 3 END, CAST(LIST_PRICE AS NUMERIC(18,2))"
                                                        " FROM PARTS WHERE PART_ID IN (1, 7) ORDER BY PART_ID"))));
    // The shipment of the whole order, posted.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT S.POSTED, (SELECT LIST(I.PART_ID || ':' || CAST(I.QUANTITY AS INTEGER), ' ')"
                                                         " FROM SHIPMENT_ITEMS I WHERE I.SHIPMENT_ID = S.SHIPMENT_ID)"
                                                         " FROM SHIPMENTS S WHERE S.ORDER_ID = %1")
                                             .arg(id))),
              "1 1:2 7:3");
    // The invoice of what was shipped, posted with a balanced voucher.
    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT V.INVOICE_ID, V.POSTED, V.CUSTOMER_ID, (SELECT LIST(I.PART_ID || ':' || CAST(I.QUANTITY AS INTEGER), ' ')"
        " FROM CUST_INV_ITEMS I WHERE I.INVOICE_ID = V.INVOICE_ID) FROM CUST_INVOICES V WHERE V.ORDER_ID = %1").arg(id));
    ASSERT_EQ(invoice.size(), 1) << Road::joined(invoice);
    EXPECT_EQ(invoice[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1:2 7:3")}));
    const QList<QStringList> voucher = voucherOf(road, 23, invoice[0][0]);
    ASSERT_EQ(voucher.size(), 1);
    EXPECT_GE(voucher[0][0].toInt(), 2);
    EXPECT_EQ(voucher[0][1].toDouble(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Roads, SaleOrderRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A new customer.

class NewCustomerRoad : public ::testing::TestWithParam<Language> {};

// Account Receivable, Customers, New: a name, a city and a phone, Update.
// The list shows the customer; the book holds him with what was typed.
TEST_P(NewCustomerRoad, ACustomerEnteredIsListedAndKept)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Customers"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Name"), QStringLiteral("Road Customer Ltd"));
    road.fill(QStringLiteral("City"), QStringLiteral("Dammam"));
    road.fill(QStringLiteral("Phone"), QStringLiteral("0138001234"));
    road.click(QStringLiteral("Update"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("customers"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> customer = road.bookRows(QStringLiteral(
        "SELECT CUSTOMER_ID, CITY, PHONE FROM CUSTOMERS WHERE NAME = 'Road Customer Ltd'"));
    ASSERT_EQ(customer.size(), 1);
    EXPECT_EQ(customer[0].mid(1), QStringList({QStringLiteral("Dammam"), QStringLiteral("0138001234")}));
    EXPECT_TRUE(listed(road.rows(QStringLiteral("customers")), QStringLiteral("Road Customer Ltd")))
        << Road::joined(road.rows(QStringLiteral("customers")));
}

INSTANTIATE_TEST_SUITE_P(Roads, NewCustomerRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
// ---- A credit note.

class CreditNoteRoad : public ::testing::TestWithParam<Language> {};

// Account Receivable, Credit note, New: the sample's newest posted and
// unpaid invoice of two lines (no order or project behind it, no note yet)
// typed beside "Invoice no" brings its lines; the second's quantity
// lowered to one returned, this month's period picked, Update, then Edit and
// Post. The note shows its badge; the book holds it posted with the returned
// quantities and a balanced voucher, the invoice void and replaced by one
// for what the customer keeps.
TEST_P(CreditNoteRoad, ANoteOfAnInvoiceIsEnteredSavedAndPosted)
{
    Road road(GetParam());
    // The invoice as the sample book holds it: its number, then each line's
    // part, quantity and description.
    const QList<QStringList> sold = Road::sampleRows(GetParam(), QStringLiteral(
        "SELECT I.INVOICE_ID, I.PART_ID, CAST(I.QUANTITY AS INTEGER), P.DESCRIPTION FROM CUST_INV_ITEMS I"
        " JOIN PARTS P ON P.PART_ID = I.PART_ID WHERE I.INVOICE_ID = (SELECT MAX(V.INVOICE_ID) FROM CUST_INVOICES V"
        " WHERE V.POSTED = 1 AND V.VOID = 0 AND COALESCE(V.PAYMENT, 0) = 0 AND V.ORDER_ID IS NULL AND V.PROJECT_ID IS NULL"
        " AND NOT EXISTS (SELECT 1 FROM CREDIT_NOTES N WHERE N.INVOICE_ID = V.INVOICE_ID)"
        " AND (SELECT COUNT(*) FROM CUST_INV_ITEMS L WHERE L.INVOICE_ID = V.INVOICE_ID) = 2"
        " AND (SELECT MIN(L.QUANTITY) FROM CUST_INV_ITEMS L WHERE L.INVOICE_ID = V.INVOICE_ID) >= 2) ORDER BY I.ITEM_NO"));
    ASSERT_EQ(sold.size(), 2) << Road::joined(sold);
    const QString invoiceId = sold[0][0];
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Credit note"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Edit1"), invoiceId);
    road.press(QStringLiteral("Tab"));
    road.clickCell(QStringLiteral("itemsGrid"), 2, QStringLiteral("Quantity"));
    road.type(QStringLiteral("1"));
    road.press(QStringLiteral("Return"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("note lines"));
    // The sample company's months before this one are closed.
    road.pickFromList(QStringLiteral("Period"), QLocale(QLocale::English).standaloneMonthName(QDate::currentDate().month()));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road credit note"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.click(QStringLiteral("Edit"));
    road.expect(QStringLiteral("POSTED"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> lines = road.rows(QStringLiteral("note lines"));
    ASSERT_EQ(lines.size(), 2) << Road::joined(lines);
    EXPECT_TRUE(lines[1].contains(sold[1][3])) << lines[1].join(u'|').toStdString();
    const QList<QStringList> note = road.bookRows(QStringLiteral(
        "SELECT CREDIT_NOTE_ID, INVOICE_ID, POSTED FROM CREDIT_NOTES WHERE DESCRIPTION = 'Road credit note'"));
    ASSERT_EQ(note.size(), 1);
    EXPECT_EQ(note[0].mid(1), QStringList({invoiceId, QStringLiteral("1")}));
    // The first line returned whole, one of the second.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT PART_ID, CAST(QUANTITY AS INTEGER) FROM CREDIT_NOTE_ITEMS"
                                                         " WHERE CREDIT_NOTE_ID = %1 ORDER BY ITEM_NO")
                                             .arg(note[0][0]))),
              Road::joined({{sold[0][1], sold[0][2]}, {sold[1][1], QStringLiteral("1")}}));
    const QList<QStringList> voucher = road.bookRows(QStringLiteral(
        "SELECT COUNT(*), SUM(I.AMOUNT) FROM JOURNAL_VOUCHERS V JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID"
        " WHERE V.CLASS_ID = 29 AND V.SOURCE_KEY = %1").arg(note[0][0]));
    ASSERT_EQ(voucher.size(), 1);
    EXPECT_GE(voucher[0][0].toInt(), 2);
    EXPECT_EQ(voucher[0][1].toDouble(), 0.0);
    // The replacement bills the rest of the second line.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT V.VOID, (SELECT LIST(I.PART_ID || ':' || CAST(I.QUANTITY AS INTEGER), ' ') FROM CUST_INV_ITEMS I"
                  " WHERE I.INVOICE_ID = N.NEW_INVOICE_ID) FROM CREDIT_NOTES N JOIN CUST_INVOICES V ON V.INVOICE_ID = N.INVOICE_ID"
                  " WHERE N.CREDIT_NOTE_ID = %1").arg(note[0][0]))),
              QStringLiteral("1 %1:%2").arg(sold[1][1]).arg(sold[1][2].toInt() - 1).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, CreditNoteRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A counter sale.

class CounterSaleRoad : public ::testing::TestWithParam<Language> {};

// Sales, Sale invoice: customer 1 (the store box shows its stores' whole
// names), a description, two parts
// at their list prices (each line settled as it is typed, Update left with
// nothing to settle), Post (no hard copy first). The program says the invoice was made and
// the sale starts empty again; the invoice list shows the new invoice. The
// book holds the invoice with its two lines and the head office's stock
// lowered by what was sold.
TEST_P(CounterSaleRoad, ASaleAtTheCounterBecomesAnInvoice)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Sales"));
    road.click(QStringLiteral("Sale invoice"));
    road.pickFromList(QStringLiteral("Customer"), named("Al Noor Trading", "النور للتجارة"));
    road.expectWholeRows(QStringLiteral("Store"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Road counter sale"));
    enterLines(road, {{"Wireless mouse", "فأرة لاسلكية", "4", nullptr}, {"Laptop 14 inch", "حاسوب محمول 14 بوصة", "1", nullptr}});
    // Each line is settled as its quantity is typed: Update has nothing
    // left to settle.
    road.expectDisabled(QStringLiteral("Update"));
    road.see(QStringLiteral("itemsGrid"), QStringLiteral("sale lines"));
    road.click(QStringLiteral("Post"));
    road.expect(QStringLiteral("If you need a hard copy print before this. Creating the invoice will delete this temporary record, Continue?"));
    road.click(QStringLiteral("Yes"));
    road.expect(QStringLiteral("Invoice was created successfully"));
    road.click(QStringLiteral("OK"));
    road.read(QStringLiteral("Description"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("invoices"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.rows(QStringLiteral("sale lines")).size(), 2) << Road::joined(road.rows(QStringLiteral("sale lines")));
    EXPECT_EQ(road.value(QStringLiteral("Description")), QString());
    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT V.INVOICE_ID, V.CUSTOMER_ID, V.STORE_ID, (SELECT LIST(I.PART_ID || ':' || CAST(I.QUANTITY AS INTEGER), ' ')"
        " FROM CUST_INV_ITEMS I WHERE I.INVOICE_ID = V.INVOICE_ID), (SELECT CAST(SUM(I.QUANTITY * I.PRICE) - V.AMOUNT AS"
        " NUMERIC(18,2)) FROM CUST_INV_ITEMS I WHERE I.INVOICE_ID = V.INVOICE_ID) FROM CUST_INVOICES V"
        " WHERE V.DESCRIPTION = 'Road counter sale'"));
    ASSERT_EQ(invoice.size(), 1);
    // Both lines billed, the amount their sum.
    EXPECT_EQ(invoice[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("7:4 1:1"),
                                              QStringLiteral("0.00")}));
    EXPECT_TRUE(listed(road.rows(QStringLiteral("invoices")), invoice[0][0])) << Road::joined(road.rows(QStringLiteral("invoices")));
}

INSTANTIATE_TEST_SUITE_P(Roads, CounterSaleRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
