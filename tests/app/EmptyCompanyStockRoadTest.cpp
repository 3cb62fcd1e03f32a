// The roads of a new company's first stock part, in English and in Arabic:
// given stock by an adjustment at the cost typed on the part, sold on a
// customer invoice and paid; and what the user is told while the part has
// no cost or no stock, and while no order waits to be received.
#include "tests/app/NewCompanySteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

// General, Stores, New: the main store; Account Receivable, Customers, New:
// the first customer; Inventory items, New: the part, bought from vendors,
// listed at 150, its last cost typed where one is given.
void addStoreCustomerAndPart(Road& road, const QString& part, const QString& lastCost)
{
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Stores"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("edName"), QStringLiteral("Main store"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Customers"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Name"), QStringLiteral("First Customer"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Inventory items"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), part);
    road.click(QStringLiteral("Financial"));
    road.pickFromList(QStringLiteral("Financial group"), QStringLiteral("VENDOR PART"));
    road.fill(QStringLiteral("List Price"), QStringLiteral("150"));
    if (!lastCost.isEmpty())
        road.fill(QStringLiteral("Last Cost"), lastCost);
    road.click(QStringLiteral("Update"));
}

// Inventory, Stock Adjustments, New: the quantity of the part into the main
// store on the inventory and cost-of-sales accounts, Update, Post.
void postAdjustmentIn(Road& road, const QString& remarks, const QString& part, const QString& quantity)
{
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Stock Adjustments"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Store"), QStringLiteral("Main store"));
    road.fill(QStringLiteral("Remarks"), remarks);
    road.pickFromList(QStringLiteral("Inventory financial"), road.arabic() ? QStringLiteral("المخزون") : QStringLiteral("Inventory"));
    road.pickFromList(QStringLiteral("Part cost of sale financial or (a gain/loss expense)"),
                      road.arabic() ? QStringLiteral("تكلفة المبيعات") : QStringLiteral("Cost of sales"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Description"));
    road.waitWindow(QStringLiteral("fmPartSearch"));
    road.open(part);
    road.typeAmount(QStringLiteral("Quantity"), quantity);
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
}
}

class EmptyCompanyStockRoad : public ::testing::TestWithParam<Language> {};

// The new company's first user opens its work book, adds a store (General,
// Stores, New), a customer and a part bought from vendors whose list price
// and last cost she types, 150 and 25 (Inventory items, New, Financial). She gives it stock:
// Stock Adjustments, New, ten of it into the store on the inventory and
// cost-of-sales accounts, Update, Post (a normal adjustment: the wizard's
// company has no initial set-up going on). She invoices the customer two
// of it at 150, posts the invoice and takes its payment in cash. The book
// holds eight in the store, the part's cost row of the inventory account
// at 25, the adjustment's voucher of 250 and the invoice's, each balanced,
// the cost of the two sold drawn from the inventory, and the invoice paid.
TEST_P(EmptyCompanyStockRoad, AStockPartIsAdjustedInSoldAndPaid)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    road.click(QStringLiteral("Work book"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    addStoreCustomerAndPart(road, QStringLiteral("Stock part"), QStringLiteral("25"));

    postAdjustmentIn(road, QStringLiteral("First stock"), QStringLiteral("Stock part"), QStringLiteral("10"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("adjustments"));
    road.shot(QStringLiteral("empty-company-stock-adjustment"));

    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.click(QStringLiteral("New"));
    road.expect(QStringLiteral("Enter reference prefix for invoices (not more than 4 characters)"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Enter invoice prefix:"));
    road.click(QStringLiteral("OK"));
    road.pickFromList(QStringLiteral("Customer"), QStringLiteral("First Customer"));
    road.fill(QStringLiteral("Description"), QStringLiteral("First sale"));
    road.answerAlways(QStringLiteral("Sure you want to enter an Invoice not related to an existing sale order?"), QStringLiteral("Yes"));
    road.newItemLine(true);
    road.pickPart(QStringLiteral("Stock part"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("2"));
    road.typeAmount(QStringLiteral("Price"), QStringLiteral("150"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.click(QStringLiteral("Edit"));
    road.expect(QStringLiteral("POSTED"));
    road.shot(QStringLiteral("empty-company-stock-invoice"));

    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Payments"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Customer"), QStringLiteral("First Customer"));
    road.pickFromList(QStringLiteral("Payment method"), road.arabic() ? QStringLiteral("نقدا") : QStringLiteral("CASH"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Invoice"));
    road.waitWindow(QStringLiteral("fmPosSelect"));
    road.press(QStringLiteral("Return"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_FALSE(road.rows(QStringLiteral("adjustments")).isEmpty());
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT S.NAME, CAST(SP.ON_HAND AS INTEGER) FROM STORE_PARTS SP JOIN STORES S ON S.STORE_ID = SP.STORE_ID"
                  " JOIN PARTS P ON P.PART_ID = SP.PART_ID WHERE P.DESCRIPTION = 'Stock part'"))),
              "Main store 8");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, CAST(C.QUANTITY AS INTEGER), CAST(C.COST AS INTEGER) FROM INVENTORY_PART_AVRG_COSTS C"
                  " JOIN ACCOUNTS A ON A.ACCOUNT_ID = C.INVENTORY_ID JOIN PARTS P ON P.PART_ID = C.PART_ID"
                  " WHERE P.DESCRIPTION = 'Stock part'"))),
              "1200-00 8 25");
    // The adjustment's voucher: the inventory debited, the cost of sales
    // credited, by the ten at 25.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.ACCOUNT_NAME, CAST(I.AMOUNT AS INTEGER) FROM PART_ADJUSMENTS J"
                  " JOIN JOURNAL_VOUCHERS V ON V.CLASS_ID = 34 AND V.SOURCE_KEY = J.ADJUSMENT_ID"
                  " JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = V.VOUCHER_ID JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID"
                  " WHERE J.DESCRIPTION = 'First stock' AND J.POSTED = 1 ORDER BY I.ITEM_NO"))),
              "1200-00 250\n4000-00 -250");
    const QList<QStringList> invoice = road.bookRows(QStringLiteral(
        "SELECT INVOICE_ID, POSTED, CAST(AMOUNT AS INTEGER), CAST(AMOUNT - PAYMENT AS INTEGER) FROM CUST_INVOICES"
        " WHERE DESCRIPTION = 'First sale'"));
    ASSERT_EQ(invoice.size(), 1);
    EXPECT_EQ(invoice[0].mid(1), QStringList({QStringLiteral("1"), QStringLiteral("300"), QStringLiteral("0")}));
    // The invoice's voucher balances, the two sold drawn at 25 from the
    // inventory into the cost of sales.
    const QString invoiceLines = QStringLiteral(
        "FROM CUST_TRANS_HISTORY H JOIN JOURNAL_VOUCHER_ITEMS I ON I.VOUCHER_ID = H.JOR_VOUCH_ID"
        " JOIN ACCOUNTS A ON A.ACCOUNT_ID = I.ACCOUNT_ID WHERE H.SOURCE_TYPE = 23 AND H.SOURCE_ID = %1").arg(invoice[0][0]);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT CAST(SUM(I.AMOUNT) AS INTEGER) ") + invoiceLines)), "0");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT A.ACCOUNT_NAME, CAST(SUM(I.AMOUNT) AS INTEGER) ") + invoiceLines +
                                         QStringLiteral(" AND A.ACCOUNT_NAME IN ('1200-00', '4000-00') GROUP BY A.ACCOUNT_NAME"
                                                        " ORDER BY A.ACCOUNT_NAME"))),
              "1200-00 -50\n4000-00 50");
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyStockRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });

// What the new company's first user is told before her part has stock:
// Stock Receipts offers New disabled and says why and where an order is
// placed; a part without any cost entered (General, Stores, New; Inventory
// items, New, only its list price) adjusted in is refused once, naming the
// part and where its cost goes, with no question of trying again; sold on
// an invoice, the posting is refused naming the part and the inventory
// account, never a statement of the database. The book holds no stock, no
// layer and no voucher of the part, and the invoice unposted.
TEST_P(EmptyCompanyStockRoad, APartWithoutCostOrStockIsRefusedSayingWhatToDo)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    road.click(QStringLiteral("Work book"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Stock Receipts"));
    road.expectDisabled(QStringLiteral("New"));
    road.expect(QStringLiteral("No purchase order is on order: a receipt receives the goods of one. Place an order first (Purchasing,"
                               " Purchase orders, its status set to On Order)"));
    road.shot(QStringLiteral("empty-company-stock-receipts"));
    addStoreCustomerAndPart(road, QStringLiteral("Bare part"), {});

    postAdjustmentIn(road, QStringLiteral("Bare stock"), QStringLiteral("Bare part"), QStringLiteral("3"));
    road.expect(road.arabic() ? QStringLiteral("لا تُعرف تكلفة للصنف Bare part") : QStringLiteral("No cost is known for the part Bare part"));
    road.shot(QStringLiteral("empty-company-stock-no-cost"));
    road.click(QStringLiteral("OK"));
    road.expectNo(QStringLiteral("Try again to apply the updates, if not order has to be re-entered"));

    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.click(QStringLiteral("New"));
    road.expect(QStringLiteral("Enter reference prefix for invoices (not more than 4 characters)"));
    road.click(QStringLiteral("OK"));
    road.expect(QStringLiteral("Enter invoice prefix:"));
    road.click(QStringLiteral("OK"));
    road.pickFromList(QStringLiteral("Customer"), QStringLiteral("First Customer"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Unstocked sale"));
    road.answerAlways(QStringLiteral("Sure you want to enter an Invoice not related to an existing sale order?"), QStringLiteral("Yes"));
    road.newItemLine(true);
    road.pickPart(QStringLiteral("Bare part"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("1"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.expect(road.arabic() ? QStringLiteral("لا يوجد مخزون من الصنف Bare part") : QStringLiteral("The part Bare part"));
    road.expectNo(QStringLiteral("INVENTORY_PART_AVRG_COSTS"));
    road.shot(QStringLiteral("empty-company-stock-no-stock"));
    road.click(QStringLiteral("OK"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT (SELECT COUNT(*) FROM INVENTORY_PART_AVRG_COSTS) + (SELECT COUNT(*) FROM INVENTORY_PART_COSTS),"
                  " (SELECT COUNT(*) FROM JOURNAL_VOUCHERS), (SELECT POSTED FROM PART_ADJUSMENTS WHERE DESCRIPTION = 'Bare stock'),"
                  " (SELECT POSTED FROM CUST_INVOICES WHERE DESCRIPTION = 'Unstocked sale') FROM RDB$DATABASE"))),
              "0 0 0 0");
}
