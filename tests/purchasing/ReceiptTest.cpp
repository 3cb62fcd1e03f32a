// Material receipts without a window: what their save moves (stock on hand
// and on order, the order line's received quantity, the first receipt's
// prices), the quantity cap, the posting's stock layers and the refusal of
// a foreign-currency posting without a rate.

#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionGuard.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/ReceiptPosting.h"
#include "purchasing/ReceiptStock.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/HeldByAnother.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <memory>
#include <gtest/gtest.h>

namespace {
class Receipt : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addVendor(2, QStringLiteral("Dollar Traders"), 2);
        book.addPart(10, QStringLiteral("Bolt"));
        exec(QStringLiteral("INSERT INTO PRICING_PERCENTAGES (CODE, PERCENTAGE) VALUES (2, 1.25)"));
        exec(QStringLiteral("UPDATE PARTS SET PRICING_METHOD = 2, SOLD = 1, LIST_PRICE = NULL, LAST_COST = NULL"));
        exec(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)"));
        exec(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = 1, VEND_PART_INVENTORY_ACC = 1300"));
        book.addCategory(1300, QStringLiteral("Inventory"), 1);
        inventoryAccount = book.addAccount(1300, 1);
        book.createSales();
        for (ClientDataSet* set : {book.mis().cdsCompany, book.dm().cdsXchngRates, book.dm().cdsCurrency,
                                   book.report().cdsPricingPct})
            set->active() ? set->refresh() : set->open();
    }

    void exec(const QString& sql, const QVariantMap& params = {}) { book.conn().execute(sql, params); }
    QVariant column(const QString& sql)
    {
        DbQuery query(book.conn(), sql);
        query.open();
        const QVariant value = query.eof() ? QVariant() : query.value(0);
        query.close();
        return value;
    }
    Money moneyColumn(const QString& sql)
    {
        const QVariant value = column(sql);
        return value.isNull() ? Money() : value.value<Money>();
    }

    // A placed order of store 1: one line of part 10.
    void addOrder(qint64 id, const char* quantity, const char* cost, const char* received, int vendor = 1,
                  const QString& reference = QStringLiteral("PUR2403001"))
    {
        exec(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE,"
                            " CURRENCY_ID, INTERNAL_REF, TITLE) VALUES (:ID, :V, 2, 1, 1, CURRENT_DATE, :C, :REF, 'Order')"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("V"), vendor}, {QStringLiteral("C"), vendor == 2 ? 2 : 1},
              {QStringLiteral("REF"), reference}});
        exec(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED)"
                            " VALUES (:ID, 1, 10, :Q, :C, :R)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("Q"), QVariant::fromValue(money(quantity))},
              {QStringLiteral("C"), QVariant::fromValue(money(cost))}, {QStringLiteral("R"), QVariant::fromValue(money(received))}});
    }
    void setStore(const char* onHand, const char* onOrder)
    {
        exec(QStringLiteral("UPDATE OR INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ON_ORDER) VALUES (10, 1, :H, :O)"
                            " MATCHING (PART_ID, STORE_ID)"),
             {{QStringLiteral("H"), QVariant::fromValue(money(onHand))}, {QStringLiteral("O"), QVariant::fromValue(money(onOrder))}});
    }
    struct Stock {
        Money onHand, onOrder, received;
        bool operator==(const Stock&) const = default;
    };
    Stock stock(qint64 order)
    {
        return {moneyColumn(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE PART_ID = 10 AND STORE_ID = 1")),
                moneyColumn(QStringLiteral("SELECT ON_ORDER FROM STORE_PARTS WHERE PART_ID = 10 AND STORE_ID = 1")),
                moneyColumn(QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = %1").arg(order))};
    }

    ClientDataSet& header() { return *book.sales().cdsReceipts; }
    ClientDataSet& items() { return *book.sales().cdsReceiptItems; }
    // A new receipt filled from the order, as the frame makes it.
    qint64 newReceipt(qint64 order)
    {
        header().active() ? header().refresh() : header().open();
        if (!items().active())
            items().open();
        header().append();
        EXPECT_TRUE(FillReceiptFromOrder(header(), items(), order));
        return header().fieldByName(QStringLiteral("RECEIPT_ID")).asLargeInt();
    }
    // The user types a quantity into the current item; the cap runs before
    // the item is posted.
    void type(const char* quantity, qint64 order)
    {
        items().edit();
        items().fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money(quantity));
        CapReceiptQuantity(items(), order);
        items().post();
    }
    bool save()
    {
        TReceiptSave receiptSave(header(), items());
        return receiptSave.Save();
    }

    ScopedDialogScript dialogs;
    SalesBook book;
    qint64 inventoryAccount = 0;
};
}

// The issue's receipt: a line of 10 with 4 received; the new receipt
// proposes 6, typing 8 cuts it to 6, the save moves 6, an edit to 5 moves
// one back.
TEST_F(Receipt, SaveMovesStockAndReceivedAndAnEditMovesTheDifference)
{
    addOrder(1, "10", "8", "4");
    setStore("0", "6");
    const qint64 receipt = newReceipt(1);
    EXPECT_EQ(items().fieldByName(QStringLiteral("QUANTITY")).asMoney(), money("6"));
    EXPECT_EQ(header().fieldByName(QStringLiteral("INTERNAL_REF")).asString(),
              QStringLiteral("PUR2403001-%1").arg(receipt % 1000, 3, 10, QLatin1Char('0')));
    {
        ScopedDialogScript script(
            {{DialogKind::Message, QStringLiteral("The quantity is more than the order quantity, it will be changed")}});
        type("8", 1);
        script->verifyFinished();
    }
    EXPECT_EQ(items().fieldByName(QStringLiteral("QUANTITY")).asMoney(), money("6"));
    ASSERT_TRUE(save());
    EXPECT_EQ(stock(1), (Stock{money("6"), money("0"), money("10")}));

    type("5", 1);
    ASSERT_TRUE(save());
    EXPECT_EQ(stock(1), (Stock{money("5"), money("1"), money("9")}));

    // Deleting the receipt gives everything back.
    {
        dmMis->Deleting = true;
        items().first();
        while (!items().isEmpty())
            items().deleteRecord();
        header().deleteRecord();
        const bool saved = save();
        dmMis->Deleting = false;
        ASSERT_TRUE(saved);
    }
    EXPECT_EQ(stock(1), (Stock{money("0"), money("6"), money("4")}));
}

// Nothing owed: the line is to be removed.
TEST_F(Receipt, AQuantityAboveNothingOwedIsToBeRemoved)
{
    addOrder(2, "10", "8", "4");
    setStore("0", "6");
    newReceipt(2);
    exec(QStringLiteral("UPDATE PURCHASE_ORDER_ITEMS SET RECIEVED = 10 WHERE ORDER_ID = 2"));
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("This line should be removed completely")}});
    type("3", 2);
    script->verifyFinished();
    EXPECT_EQ(items().fieldByName(QStringLiteral("QUANTITY")).asMoney(), Money());
}

// The first receipt of a line sets the list price by the pricing factor and
// the last cost, both in the company currency; a later one changes neither.
// The price keeps a price's two decimals, so that the price shown is the
// price a sale's total is made of.
TEST_F(Receipt, FirstReceiptSetsListPriceAndLastCostInTheCompanyCurrency)
{
    exec(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (840, 2, 3.75)"));
    book.dm().cdsXchngRates->refresh();
    const struct {
        const char* name;
        int vendor;
        const char* cost;
        const char* listPrice;
        const char* lastCost;
    } cases[] = {
        {"company currency", 1, "8", "10.0000", "8.0000"},
        {"dollars at 3.75", 2, "8", "37.5000", "30.0000"},
        {"a product between cents", 1, "8.33", "10.4100", "8.3300"},
        {"dollars to a cost of four decimals", 2, "8.33", "39.0500", "31.2375"},
    };
    qint64 order = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("UPDATE PARTS SET LIST_PRICE = NULL, LAST_COST = NULL"));
        addOrder(++order, "10", c.cost, "0", c.vendor);
        setStore("0", "10");
        newReceipt(order);
        type("4", order);
        ASSERT_TRUE(save());
        EXPECT_EQ(moneyColumn(QStringLiteral("SELECT LIST_PRICE FROM PARTS WHERE PART_ID = 10")), money(c.listPrice));
        EXPECT_EQ(moneyColumn(QStringLiteral("SELECT LAST_COST FROM PARTS WHERE PART_ID = 10")), money(c.lastCost));

        exec(QStringLiteral("UPDATE PURCHASE_ORDER_ITEMS SET COST = 9 WHERE ORDER_ID = %1").arg(order));
        newReceipt(order);
        ASSERT_TRUE(save());
        EXPECT_EQ(moneyColumn(QStringLiteral("SELECT LIST_PRICE FROM PARTS WHERE PART_ID = 10")), money(c.listPrice));
        EXPECT_EQ(moneyColumn(QStringLiteral("SELECT LAST_COST FROM PARTS WHERE PART_ID = 10")), money(c.lastCost));
    }
}

// The stock layers of INCREASE_PART_STOCK, method by method.
TEST_F(Receipt, IncreasePartStockLayers)
{
    struct Layers {
        const char* s1;
        const char* c1;
        const char* s2;
        const char* c2;
        const char* s3;
        const char* c3;
    };
    const struct {
        const char* name;
        int method;
        Layers before;
        const char* quantity;
        const char* cost;
        Layers after;
        const char* partCost;
    } cases[] = {
        {"average", 1, {"10", "4", "0", "0", "0", "0"}, "10", "6", {"20", "5", "0", "0", "0", "0"}, "5"},
        {"average from nothing", 1, {"0", "0", "0", "0", "0", "0"}, "3", "7", {"3", "7", "0", "0", "0", "0"}, "7"},
        {"fifo empty", 2, {"0", "0", "0", "0", "0", "0"}, "5", "2", {"5", "2", "0", "0", "0", "0"}, "2"},
        {"fifo same cost", 2, {"5", "2", "0", "0", "0", "0"}, "5", "2.005", {"10", "2", "0", "0", "0", "0"}, "2"},
        {"fifo new layer 2", 2, {"5", "2", "0", "0", "0", "0"}, "5", "3", {"5", "2", "5", "3", "0", "0"}, "3"},
        {"fifo new layer 3", 2, {"5", "2", "5", "3", "0", "0"}, "4", "4", {"5", "2", "5", "3", "4", "4"}, "4"},
        {"fifo layer 3 averaged", 2, {"5", "2", "5", "3", "4", "4"}, "4", "6", {"5", "2", "5", "3", "8", "5"}, "5"},
        {"lifo adds to layer 2", 3, {"5", "2", "5", "3", "0", "0"}, "1", "3", {"5", "2", "6", "3", "0", "0"}, "3"},
        {"lifo threshold 0.01", 3, {"0.05", "2", "0", "0", "0", "0"}, "1", "3", {"0.05", "2", "1", "3", "0", "0"}, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = [](const char* t) { return QVariant::fromValue(money(t)); };
        exec(QStringLiteral("UPDATE OR INSERT INTO STORE_PARTS (PART_ID, STORE_ID, STOCK1, COST1, STOCK2, COST2, STOCK3, COST3)"
                            " VALUES (10, 1, :S1, :C1, :S2, :C2, :S3, :C3) MATCHING (PART_ID, STORE_ID)"),
             {{QStringLiteral("S1"), m(c.before.s1)}, {QStringLiteral("C1"), m(c.before.c1)},
              {QStringLiteral("S2"), m(c.before.s2)}, {QStringLiteral("C2"), m(c.before.c2)},
              {QStringLiteral("S3"), m(c.before.s3)}, {QStringLiteral("C3"), m(c.before.c3)}});
        DbQuery call(book.conn(), QStringLiteral("EXECUTE PROCEDURE INCREASE_PART_STOCK(10, 1, :Q, :C, :M)"));
        call.setParams({{QStringLiteral("Q"), m(c.quantity)}, {QStringLiteral("C"), m(c.cost)}, {QStringLiteral("M"), c.method}});
        call.execute();
        EXPECT_EQ(call.value(0).value<Money>(), money(c.partCost));
        DbQuery layers(book.conn(), QStringLiteral("SELECT STOCK1, COST1, STOCK2, COST2, STOCK3, COST3 FROM STORE_PARTS"
                                                   " WHERE PART_ID = 10 AND STORE_ID = 1"));
        layers.open();
        const char* expected[] = {c.after.s1, c.after.c1, c.after.s2, c.after.c2, c.after.s3, c.after.c3};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(layers.value(i).value<Money>(), money(expected[i])) << "column " << i;
        layers.close();
    }
    // A part without a row in the store keeps no layers.
    DbQuery call(book.conn(), QStringLiteral("EXECUTE PROCEDURE INCREASE_PART_STOCK(99, 1, 1, 1, 1)"));
    call.execute();
    EXPECT_EQ(call.value(0).value<Money>(), money("-1"));
}

// Posting records the stock layers at the company-currency cost, links the
// receipt to its order and completes the order once it is all received.
TEST_F(Receipt, PostingRecordsLayersAndCompletesTheOrder)
{
    addOrder(20, "10", "8", "0");
    setStore("0", "10");
    exec(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, COST) VALUES (10, 1, 1)"));
    const qint64 receipt = newReceipt(20);
    ASSERT_TRUE(save());
    EXPECT_EQ(PostMaterialReceipt(header(), items()), TReceiptPostOutcome::Posted);
    EXPECT_EQ(column(QStringLiteral("SELECT POSTED FROM RECEIPTS WHERE RECEIPT_ID = %1").arg(receipt)).toInt(), 1);
    EXPECT_EQ(moneyColumn(QStringLiteral("SELECT STOCK1 FROM STORE_PARTS WHERE PART_ID = 10 AND STORE_ID = 1")), money("10"));
    EXPECT_EQ(moneyColumn(QStringLiteral("SELECT COST1 FROM STORE_PARTS WHERE PART_ID = 10 AND STORE_ID = 1")), money("8"));
    EXPECT_EQ(moneyColumn(QStringLiteral("SELECT COST FROM PART_VENDORS WHERE PART_ID = 10 AND VENDOR_ID = 1")), money("8"));
    EXPECT_EQ(column(QStringLiteral("SELECT STATUS FROM PURCHASE_ORDERS WHERE ORDER_ID = 20")).toInt(), 3);
    EXPECT_GT(column(QStringLiteral("SELECT RELEATED_REC_REF FROM PURCHASE_ORDERS WHERE ORDER_ID = 20")).toLongLong(), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE I_AM_TBL = 21 AND MY_REC_ID = 20"
                                 " AND RELEATED_TBL = 31 AND RELEATED_REC = %1").arg(receipt)).toInt(), 1);
    // The cost layers of the inventory account took the receipt.
    EXPECT_EQ(book.dm().GetPartLayerCost(10, inventoryAccount), money("8"));

    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Already posted")}});
    EXPECT_EQ(PostMaterialReceipt(header(), items()), TReceiptPostOutcome::Refused);
    script->verifyFinished();
}

// Another workstation holds the part's row (posting the same part) while
// the posted receipt sets its list price: the price is set once the other
// is done, with no word of a failure.
TEST_F(Receipt, AListPriceThatLostToAnotherWorkstationIsSetOnceItIsDone)
{
    addOrder(21, "10", "8", "0");
    setStore("0", "10");
    newReceipt(21);
    ASSERT_TRUE(save());
    exec(QStringLiteral("UPDATE PARTS SET LIST_PRICE = NULL"));
    ScopedDialogScript script;
    {
        HeldByAnother other(book.fixture.db(), QStringLiteral("UPDATE PARTS SET LIST_PRICE = 1 WHERE PART_ID = 10"));
        ASSERT_EQ(other.changed(), 1);
        EXPECT_EQ(PostMaterialReceipt(header(), items()), TReceiptPostOutcome::Posted);
    }
    script->verifyFinished();
    EXPECT_EQ(moneyColumn(QStringLiteral("SELECT LIST_PRICE FROM PARTS WHERE PART_ID = 10")), money("10"));
}

// Another workstation moves the part to the products' group after this one
// read its parts list and saved the receipt: the posting lays the stock
// received under the products' inventory account, as the book now holds the
// part, not under the bought parts' one the list still shows.
TEST_F(Receipt, PostingLaysTheStockUnderTheAccountOfThePartsGroupInTheBook)
{
    book.addCategory(1310, QStringLiteral("Product inventory"), 1);
    const qint64 productInventory = book.addAccount(1310, 1);
    exec(QStringLiteral("UPDATE COMPANY SET PROD_PART_INVENTORY_ACC = 1310"));
    for (ClientDataSet* set : {book.mis().cdsCompany, book.dm().cdsAccounts})
        set->active() ? set->refresh() : set->open();
    addOrder(20, "10", "8", "0");
    setStore("0", "10");
    newReceipt(20);
    ASSERT_TRUE(save());
    ClientDataSet& parts = *book.dm().cdsInvParts;
    parts.active() ? parts.refresh() : parts.open();
    const std::unique_ptr<DbConnection> other = book.fixture.db().connect();
    other->execute(QStringLiteral("UPDATE PARTS SET PART_GROUP = 2 WHERE PART_ID = 10"));

    EXPECT_EQ(PostMaterialReceipt(header(), items()), TReceiptPostOutcome::Posted);
    EXPECT_EQ(book.dm().GetPartLayerCost(10, productInventory), money("8"));
    EXPECT_EQ(book.dm().GetPartLayerCost(10, inventoryAccount), Money());
}

// An order in a foreign currency without a rate would record costs of 0:
// the posting is refused and writes nothing.
TEST_F(Receipt, AForeignPostingWithoutARateIsRefused)
{
    addOrder(30, "10", "8", "0", 2);
    setStore("0", "10");
    const qint64 receipt = newReceipt(30);
    ASSERT_TRUE(save());
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Cost in vendor currency"), DialogAnswer::Yes},
                               {DialogKind::Message, QStringLiteral("exchange rate of the order's currency is missing")}});
    EXPECT_EQ(PostMaterialReceipt(header(), items()), TReceiptPostOutcome::Refused);
    script->verifyFinished();
    EXPECT_EQ(column(QStringLiteral("SELECT POSTED FROM RECEIPTS WHERE RECEIPT_ID = %1").arg(receipt)).toInt(), 0);
    EXPECT_TRUE(column(QStringLiteral("SELECT STOCK1 FROM STORE_PARTS WHERE PART_ID = 10 AND STORE_ID = 1")).isNull());
    EXPECT_EQ(column(QStringLiteral("SELECT STATUS FROM PURCHASE_ORDERS WHERE ORDER_ID = 30")).toInt(), 2);
}
