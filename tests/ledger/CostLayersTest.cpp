// Cost layers: average cost, first in first out and last in first out;
// drawings, the refusal to draw more than there is, and the costing of a
// whole document.

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// SetUp writes the same 7 into PARTS, and Account + 1 is the 556 spelled out in an expected
// message below, so neither value can change on its own.
constexpr qint64 Part = 7;
constexpr qint64 Account = 555;

// The tests act through TdmMain but check the outcome by reading the cost tables with plain SQL,
// so they see what was stored and not only what a call returned. A test picks its costing method
// before it adds or draws stock: 1 is average cost, 2 first in first out, 3 last in first out.
class CostLayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.conn().execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (7, 'Bolt', 1)"));
        book.createLedger();
    }
    // The UPDATE goes straight to the database and leaves rows already loaded in cdsCompany as
    // they were, so the dataset is refreshed, or opened on the first call. Calling this again also
    // brings in other COMPANY columns changed by SQL in the meantime.
    void useMethod(int method)
    {
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = %1").arg(method));
        ClientDataSet& company = *book.mis().cdsCompany;
        if (company.active())
            company.refresh();
        else
            company.open();
    }
    QString layers()
    {
        QStringList rows;
        DbQuery query(book.conn(), QStringLiteral("SELECT ENTRY_ID, COST, QUANTITY FROM INVENTORY_PART_COSTS ORDER BY ENTRY_ID"));
        for (query.open(); !query.eof(); query.next())
            rows << query.value(0).toString() + u'@' + query.value(1).value<Money>().toString(2) + u'x' +
                        query.value(2).value<Money>().toString(0);
        return rows.join(u' ');
    }
    // Reads only the first row, which is enough while a test keeps one part in one account. An
    // empty table gives a null string, which tells it apart from a row emptied to "6.50x0".
    QString average()
    {
        DbQuery query(book.conn(), QStringLiteral("SELECT COST, QUANTITY FROM INVENTORY_PART_AVRG_COSTS"));
        query.open();
        return query.eof() ? QString()
                           : query.value(0).value<Money>().toString(2) + u'x' + query.value(1).value<Money>().toString(0);
    }
    // The header of shipment 41 of originator 1, branch 1, as a document's
    // costing reads it.
    static void shipmentHeader(ClientDataSet& header)
    {
        header.fieldDefs().add(QStringLiteral("SHIPMENT_ID"), FieldType::LargeInt);
        for (const char* name : {"ORIGINATOR", "BRANCH_ID", "BR_DEP_ID", "BR_DIV_ID"})
            header.fieldDefs().add(QString::fromLatin1(name), FieldType::Integer);
        header.createDataSet();
        // Values go in by position: SHIPMENT_ID 41, ORIGINATOR 1, BRANCH_ID 1, then 0 for
        // BR_DEP_ID and BR_DIV_ID. A field added above needs its value at the same place here.
        header.appendRecord({41, 1, 1, 0, 0});
    }
    // The layered methods write their drawings to the default table; average cost writes to
    // INVENT_AVRG_PART_COST_DRAWINGS, which a caller has to name.
    int drawings(const char* table = "INVENTORY_PART_COST_DRAWINGS")
    {
        return book.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
    }
    LedgerBook book;
};
}

TEST_F(CostLayers, AverageCost)
{
    TdmMain& dm = book.dm();
    useMethod(1);
    // Average cost keeps no numbered layers, so the addition returns 0, where the layered methods
    // return the layer's entry number.
    EXPECT_EQ(dm.AddPartToCostLayers(money("5"), money("10"), Part, Account), 0);
    dm.AddPartToCostLayers(money("7"), money("30"), Part, Account);
    // Both receipts merge into one row at the weighted cost: (10 x 5 + 30 x 7) / 40 = 260 / 40 =
    // 6.50.
    EXPECT_EQ(average(), QStringLiteral("6.50x40"));
    EXPECT_EQ(dm.GetPartLayerCost(Part, Account), money("6.5"));
    // More than there is: refused, nothing drawn.
    EXPECT_TRUE(thrownMessage([&] { dm.DrawPartFromCostLayers(money("41"), Part, Account, 1); })
                    .startsWith(QStringLiteral("Part inventory quantity is less then the drawn quantity, (")));
    // The result is the cost of the whole draw, 4 x 6.50 = 26, not a unit cost. Drawing lowers the
    // quantity from 40 to 36 and leaves the average as it was.
    EXPECT_EQ(dm.DrawPartFromCostLayers(money("4"), Part, Account, 1), money("26"));
    EXPECT_EQ(average(), QStringLiteral("6.50x36"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT UNIT_COST FROM INVENT_AVRG_PART_COST_DRAWINGS")).value<Money>(), money("6.5"));
    // A negative addition that empties the row keeps its cost.
    dm.AddPartToCostLayers(money("9"), money("-36"), Part, Account);
    // 36 - 36 leaves nothing to divide by, so no new average can be worked out: the cost stays
    // 6.50 and does not become the 9 passed in.
    EXPECT_EQ(average(), QStringLiteral("6.50x0"));
    // The quantity comes first here and the cost second, the reverse of AddPartToCostLayers: 3
    // pieces at 2 read back as "2.00x3".
    EXPECT_TRUE(dm.UpdateAverageCostLayer(money("3"), money("2"), Part, Account));
    EXPECT_EQ(average(), QStringLiteral("2.00x3"));
    // With no row for that part and account the update reports false.
    EXPECT_FALSE(dm.UpdateAverageCostLayer(money("3"), money("2"), Part, Account + 1));
}

TEST_F(CostLayers, FirstInFirstOutAndLastInFirstOut)
{
    TdmMain& dm = book.dm();
    // The layer cost a gain is valued at: the first layer holding stock in
    // the method's order, before and after the draw.
    struct Case {
        // The number stored in COST_CALC_METHOD: 2 takes the oldest layer first, 3 the newest.
        int method;
        // The cost of drawing 8 from 5 at 2 and 10 at 3. Oldest first takes 5 x 2 + 3 x 3 = 19;
        // newest first finds all 8 in the second layer, 8 x 3 = 24.
        const char* cost;
        const char* layersAfter;
        // One drawing row is written for each layer touched: two when the first layer runs out
        // after 5, one when the newest layer covers the whole draw.
        int drawingRows;
        const char* layerCostBefore;
        const char* layerCostAfter;
    } cases[] = {
        {2, "19", "1@2.00x0 2@3.00x7", 2, "2", "3"},
        {3, "24", "1@2.00x5 2@3.00x2", 1, "3", "3"},
    };
    for (const Case& c : cases) {
        book.conn().execute(QStringLiteral("DELETE FROM INVENTORY_PART_COSTS"));
        book.conn().execute(QStringLiteral("DELETE FROM INVENTORY_PART_COST_DRAWINGS"));
        // Deleting the layers does not reset their numbering. Without the restart the second
        // case's layers would not be 1 and 2, as layersAfter expects.
        book.conn().execute(QStringLiteral("ALTER SEQUENCE INVENTORY_PART_COST_ENTRY RESTART WITH 0"));
        useMethod(c.method);
        const qint64 oldest = dm.AddPartToCostLayers(money("2"), money("5"), Part, Account);
        const qint64 newer = dm.AddPartToCostLayers(money("3"), money("10"), Part, Account);
        EXPECT_EQ(newer, oldest + 1);
        EXPECT_EQ(dm.GetPartLayerCost(Part, Account), money(c.layerCostBefore)) << c.method;
        // The caller fetches the drawing number and hands it in, so that all rows of one draw can
        // carry the same number.
        const qint64 drawing = dm.NewCostDrawingId();
        EXPECT_EQ(dm.DrawPartFromCostLayers(money("8"), Part, Account, drawing), money(c.cost)) << c.method;
        EXPECT_EQ(layers(), QString::fromLatin1(c.layersAfter));
        // Oldest first, the emptied layer 1 is passed over and the cost moves from 2 to 3. Newest
        // first, layer 2 still holds 2 pieces and the cost stays 3.
        EXPECT_EQ(dm.GetPartLayerCost(Part, Account), money(c.layerCostAfter)) << c.method;
        EXPECT_EQ(drawings(), c.drawingRows);
        // ENTRY_ID in the drawings table is the number of the draw, not of a layer, so even the
        // draw that touched two layers shows a single value.
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(DISTINCT ENTRY_ID) FROM INVENTORY_PART_COST_DRAWINGS")).toInt(), 1);
    }
    // A receipt at the newest layer's cost adds to it; another cost makes a
    // layer above the highest.
    EXPECT_EQ(dm.AddPartToCostLayers(money("3"), money("1"), Part, Account), 2);
    EXPECT_EQ(dm.AddPartToCostLayers(money("4"), money("1"), Part, Account), 3);
    EXPECT_EQ(layers(), QStringLiteral("1@2.00x5 2@3.00x3 3@4.00x1"));
}

TEST_F(CostLayers, DrawingBeyondTheStockChangesNothing)
{
    TdmMain& dm = book.dm();
    useMethod(2);
    dm.AddPartToCostLayers(money("2"), money("5"), Part, Account);
    dm.AddPartToCostLayers(money("3"), money("10"), Part, Account);
    // 16 is one more than the 5 + 10 in stock. The first layer could have given its 5, yet the
    // draw is refused as a whole, so both layers keep their quantities and no drawing row remains.
    EXPECT_TRUE(thrownMessage([&] { dm.DrawPartFromCostLayers(money("16"), Part, Account, 1); })
                    .startsWith(QStringLiteral("Part inventory quantity is less then the drawn quantity, (")));
    EXPECT_EQ(layers(), QStringLiteral("1@2.00x5 2@3.00x10"));
    EXPECT_EQ(drawings(), 0);
}

// A part that holds no stock in the account (a new part never brought in)
// is refused under every method before anything is drawn, in the user's
// words: the part by its description and number, the account, and how
// stock is brought in; never the statement that read the layers.
TEST_F(CostLayers, DrawingAPartWithoutStockNamesThePartAndTheAccount)
{
    TdmMain& dm = book.dm();
    for (int method : {1, 2, 3}) {
        useMethod(method);
        // The part does get stock, but in Account, while the draw below asks for Account + 1. The
        // refusal therefore depends on the account and not on the part alone.
        dm.AddPartToCostLayers(money("2"), money("5"), Part, Account);
        const QString message = thrownMessage([&] { dm.DrawPartFromCostLayers(money("1"), Part, Account + 1, 1); });
        EXPECT_EQ(message, QStringLiteral("The part Bolt (7) has no stock in the inventory account 556: bring it in first,"
                                          " by a receipt of its purchase order or a stock adjustment"))
            << method;
        // Both drawing tables are counted, because method 1 records its drawings in a table of its
        // own.
        EXPECT_EQ(drawings() + drawings("INVENT_AVRG_PART_COST_DRAWINGS"), 0) << method;
    }
}

// Another workstation draws the whole of the second layer between the
// draw's read of the layers and its take of that layer (played here by a
// trigger as the first layer's drawing is written): the draw is refused
// and no layer goes below nothing.
TEST_F(CostLayers, ALayerDrawnMeanwhileByAnotherWorkstationIsNotOverdrawn)
{
    TdmMain& dm = book.dm();
    useMethod(2);
    dm.AddPartToCostLayers(money("2"), money("5"), Part, Account);
    dm.AddPartToCostLayers(money("3"), money("10"), Part, Account);
    // The trigger relies on the two layers being numbered 1 and 2. Drawing 8 takes 5 from layer 1
    // first; writing that row empties layer 2, so the 3 still needed are gone although the layers
    // held 15 when the draw began.
    book.conn().execute(QStringLiteral("CREATE TRIGGER ANOTHER_WORKSTATION FOR INVENTORY_PART_COST_DRAWINGS AFTER INSERT AS"
                                       " BEGIN IF (NEW.COST_ENTRY_ID = 1) THEN"
                                       " UPDATE INVENTORY_PART_COSTS SET QUANTITY = 0 WHERE ENTRY_ID = 2; END"));
    // The draw and the check after it run inside this one scope, which is never committed.
    DbTransactionScope posting(book.conn());
    EXPECT_TRUE(thrownMessage([&] { dm.DrawPartFromCostLayers(money("8"), Part, Account, 1); })
                    .startsWith(QStringLiteral("Part inventory quantity is less then the drawn quantity, (")));
    EXPECT_GE(book.value(QStringLiteral("SELECT MIN(QUANTITY) FROM INVENTORY_PART_COSTS")).value<Money>(), Money());
}

TEST_F(CostLayers, LayersAddedInOpenTransactionsGetDifferentNumbers)
{
    TdmMain& dm = book.dm();
    useMethod(2);
    book.conn().execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (8, 'Nut', 1)"));
    DbTransactionScope first(book.conn());
    const qint64 a = dm.AddPartToCostLayers(money("2"), money("5"), Part, Account);
    qint64 b = 0;
    {
        // A second workstation's transaction, which does not see the first's
        // uncommitted layer.
        DbTransactionScope second(book.conn());
        // The cost and quantity are the same as in the first transaction, but the part is another
        // one, so this has to become a layer of its own. A number worked out from the highest
        // stored entry would repeat here, since the first layer cannot be seen yet.
        b = dm.AddPartToCostLayers(money("2"), money("5"), 8, Account);
        second.commit();
    }
    first.commit();
    EXPECT_NE(a, b);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM INVENTORY_PART_COSTS")).toInt(), 2);
}

TEST_F(CostLayers, ADocumentIsCostedPerInventoryAccount)
{
    TdmMain& dm = book.dm();
    useMethod(2);
    book.addCategory(1300, QStringLiteral("Inventory"), 1);
    const qint64 inventory = book.addAccount(1300, 1);
    // All four account columns take 1300, the category just added, so the parts' stock is looked
    // up in the one account created under it. The layers below have to be added to that same
    // account for the draw to find them.
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 1300,"
                                       " VEND_PART_SALE_COST_ACC = 1300, SERVICE_SALE_ACC = 1300"));
    // Called a second time with the same method so that cdsCompany picks up the account columns
    // just written by SQL.
    useMethod(2);
    book.conn().execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (8, 'Nut', 1)"));
    // This part is in group 3, unlike the other two, and is never given a layer. The draw still
    // succeeds: its line is passed over and not refused for want of stock.
    book.conn().execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (9, 'Fitting', 3)"));
    book.reloadLedger();
    dm.AddPartToCostLayers(money("2"), money("5"), Part, inventory);
    dm.AddPartToCostLayers(money("3"), money("10"), Part, inventory);
    dm.AddPartToCostLayers(money("1.5"), money("10"), 8, inventory);
    book.conn().execute(QStringLiteral("INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, PERIOD, FISCAL_YEAR, ORIGINATOR, BRANCH_ID) VALUES (41, 1, '2019-01-31', 43466, 1, 1)"));
    // Each tuple is item number, part, quantity. Part 7 stands on items 1 and 4, 6 + 2 = 8 pieces,
    // which is more than its first layer holds.
    for (const auto& [item, part, quantity] : {std::tuple(1, 7, 6), std::tuple(2, 8, 4), std::tuple(3, 9, 1), std::tuple(4, 7, 2)})
        book.conn().execute(QStringLiteral("INSERT INTO SHIPMENT_ITEMS (SHIPMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (41, %1, %2, %3)")
                                .arg(item)
                                .arg(part)
                                .arg(quantity));
    ClientDataSet header;
    shipmentHeader(header);
    // The draw puts its result rows into this dataset, one for each inventory account, so it has
    // to exist before the call.
    dm.cdsSoldPartCostInfo->createDataSet();

    EXPECT_TRUE(dm.DrawSoldPartsFromCostLayers(QStringLiteral("SHIPMENTS"), QStringLiteral("SHIPMENT_ITEMS"), header,
                                               QStringLiteral("QUANTITY")));
    // Part 7: 5 at 2 and 3 at 3 = 19 (unit 2.375); part 8: 4 at 1.5 = 6.
    ASSERT_EQ(dm.cdsSoldPartCostInfo->recordCount(), 1);
    // Both parts lie in the same account, so their costs add up in one row: 19 + 6 = 25.
    EXPECT_EQ(dm.cdsSoldPartCostInfo->fieldByName(QStringLiteral("Cost")).asMoney(), money("25"));
    EXPECT_EQ(dm.cdsSoldPartCostInfo->fieldByName(QStringLiteral("InventAcc")).asLargeInt(), inventory);
    // Item 4 gets the average over all 8 pieces of the part, 19 / 8 = 2.375, and not the cost of
    // the layer its own 2 pieces might have come from.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COST FROM SHIPMENT_ITEMS WHERE ITEM_NO = 4")).value<Money>(), money("2.375"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COST FROM SHIPMENT_ITEMS WHERE ITEM_NO = 2")).value<Money>(), money("1.5"));
    EXPECT_TRUE(book.value(QStringLiteral("SELECT COST FROM SHIPMENT_ITEMS WHERE ITEM_NO = 3")).isNull());
    EXPECT_GT(book.value(QStringLiteral("SELECT COST_ID FROM SHIPMENTS")).toLongLong(), 0);
    // A table outside the list of costed documents is refused.
    EXPECT_TRUE(thrownMessage([&] {
                    // Only the quantity column differs from the accepted call above, so the column
                    // is checked against the list along with the two table names.
                    dm.DrawSoldPartsFromCostLayers(QStringLiteral("SHIPMENTS"), QStringLiteral("SHIPMENT_ITEMS"), header,
                                                   QStringLiteral("QUANTITY; DELETE FROM PARTS"));
                }).startsWith(QStringLiteral("Not a document table: ")));
}

TEST_F(CostLayers, ADocumentDrawsItsPartsInTheMethodsOrderFromTheirAccountOnly)
{
    TdmMain& dm = book.dm();
    book.addCategory(1300, QStringLiteral("Inventory"), 1);
    const qint64 inventory = book.addAccount(1300, 1);
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 1300,"
                                       " VEND_PART_SALE_COST_ACC = 1300, SERVICE_SALE_ACC = 1300"));
    book.reloadLedger();
    book.conn().execute(QStringLiteral("INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, PERIOD, FISCAL_YEAR, ORIGINATOR, BRANCH_ID)"
                                       " VALUES (41, 1, '2019-01-31', 43466, 1, 1)"));
    // Part 7 twice on the shipment, 8 in all.
    book.conn().execute(QStringLiteral("INSERT INTO SHIPMENT_ITEMS (SHIPMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (41, 1, 7, 6)"));
    book.conn().execute(QStringLiteral("INSERT INTO SHIPMENT_ITEMS (SHIPMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (41, 2, 7, 2)"));
    ClientDataSet header;
    shipmentHeader(header);
    // The layers of the part's inventory account (5 at 2, 10 at 3, an
    // empty one at 1) and a cheaper one of another account never drawn.
    struct Case {
        // The layers are inserted with fixed entry numbers, so the sequence needs no restart
        // between cases.
        int method;
        const char* cost;
        // The unit cost written on each line of the part is the draw's cost over its 8 pieces: 19
        // / 8 = 2.375 or 24 / 8 = 3.
        const char* unitCost;
        // Layer 3 is the newest of the right account but empty, so last in first out goes past it
        // to layer 2. Layer 4 keeps its 100 under both methods, though it is newer and cheaper,
        // because it belongs to Account.
        const char* layersAfter;
    } cases[] = {
        {2, "19", "2.375", "1@2.00x0 2@3.00x7 3@1.00x0 4@0.50x100"},
        {3, "24", "3", "1@2.00x5 2@3.00x2 3@1.00x0 4@0.50x100"},
    };
    for (const Case& c : cases) {
        book.conn().execute(QStringLiteral("DELETE FROM INVENTORY_PART_COSTS"));
        book.conn().execute(QStringLiteral("DELETE FROM INVENTORY_PART_COST_DRAWINGS"));
        // The previous case left its drawing number on the shipment; clearing it lets the same
        // document be costed afresh.
        book.conn().execute(QStringLiteral("UPDATE SHIPMENTS SET COST_ID = NULL"));
        // The braced list compiles only if all tuples have one type, which holds because inventory
        // and Account are both qint64.
        for (const auto& [entry, account, cost, quantity] :
             {std::tuple(1, inventory, "2", 5), std::tuple(2, inventory, "3", 10), std::tuple(3, inventory, "1", 0),
              std::tuple(4, Account, "0.5", 100)})
            book.conn().execute(QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                               " VALUES (%1, %2, 7, %3, %4)")
                                    .arg(entry)
                                    .arg(account)
                                    .arg(QString::fromLatin1(cost))
                                    .arg(quantity));
        useMethod(c.method);
        // From the second case on the dataset already exists and holds the previous result, so it
        // is emptied; otherwise the cost read below could be the old one.
        if (dm.cdsSoldPartCostInfo->active())
            dm.cdsSoldPartCostInfo->emptyDataSet();
        else
            dm.cdsSoldPartCostInfo->createDataSet();
        EXPECT_TRUE(dm.DrawSoldPartsFromCostLayers(QStringLiteral("SHIPMENTS"), QStringLiteral("SHIPMENT_ITEMS"), header,
                                                   QStringLiteral("QUANTITY")));
        EXPECT_EQ(dm.cdsSoldPartCostInfo->fieldByName(QStringLiteral("Cost")).asMoney(), money(c.cost)) << c.method;
        EXPECT_EQ(book.value(QStringLiteral("SELECT COST FROM SHIPMENT_ITEMS WHERE ITEM_NO = 2")).value<Money>(), money(c.unitCost));
        EXPECT_EQ(layers(), QString::fromLatin1(c.layersAfter)) << c.method;
        EXPECT_EQ(book.value(QStringLiteral("SELECT SUM(QUANTITY) FROM INVENTORY_PART_COST_DRAWINGS")).value<Money>(), money("8"));
    }
}

TEST_F(CostLayers, EveryLineOfADocumentOfManyPartsGetsItsPartsUnitCost)
{
    TdmMain& dm = book.dm();
    book.addCategory(1300, QStringLiteral("Inventory"), 1);
    const qint64 inventory = book.addAccount(1300, 1);
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 1300,"
                                       " VEND_PART_SALE_COST_ACC = 1300, SERVICE_SALE_ACC = 1300"));
    useMethod(2);
    book.conn().execute(QStringLiteral("INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, PERIOD, FISCAL_YEAR, ORIGINATOR, BRANCH_ID)"
                                       " VALUES (41, 1, '2019-01-31', 43466, 1, 1)"));
    // Parts 101 to 133, more than one statement sets the costs of: each a
    // layer of 10 at a cost of its own, then one of 10 at 1 more; on the
    // shipment three of each, the last part on a second line too.
    constexpr int First = 101;
    constexpr int Last = 133;
    for (int part = First; part <= Last; ++part) {
        book.conn().execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (%1, 'Part', 1)").arg(part));
        // The part number doubles as the item number, so the extra line below can use item 1
        // without a clash.
        book.conn().execute(QStringLiteral("INSERT INTO SHIPMENT_ITEMS (SHIPMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (41, %1, %1, 3)")
                                .arg(part));
    }
    book.conn().execute(QStringLiteral("INSERT INTO SHIPMENT_ITEMS (SHIPMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (41, 1, %1, 9)").arg(Last));
    book.reloadLedger();
    for (int part = First; part <= Last; ++part) {
        // Each part has a cost of its own, so a unit cost written to another part's line would
        // show.
        dm.AddPartToCostLayers(Money::fromRaw(part * 100), money("10"), part, inventory);
        dm.AddPartToCostLayers(Money::fromRaw(part * 100) + money("1"), money("10"), part, inventory);
    }
    ClientDataSet header;
    shipmentHeader(header);
    dm.cdsSoldPartCostInfo->createDataSet();

    EXPECT_TRUE(dm.DrawSoldPartsFromCostLayers(QStringLiteral("SHIPMENTS"), QStringLiteral("SHIPMENT_ITEMS"), header,
                                               QStringLiteral("QUANTITY")));
    // The last part: 12 drawn, 10 at its cost and 2 at 1 more.
    Money total;
    for (int part = First; part <= Last; ++part) {
        const Money unit = Money::fromRaw(part * 100);
        // Three pieces stay within the first layer of 10. The last part needs 3 + 9 = 12, so 2 of
        // them come from the layer that costs 1 more.
        const Money cost = part == Last ? unit.multipliedBy(10) + (unit + money("1")).multipliedBy(2) : unit.multipliedBy(3);
        const Money expected = part == Last ? cost.dividedBy(money("12")) : unit;
        total += cost;
        // The lowest and the highest cost are both compared, so the two lines of the last part
        // must carry the same averaged figure.
        EXPECT_EQ(book.value(QStringLiteral("SELECT MIN(COST) FROM SHIPMENT_ITEMS WHERE PART_ID = %1").arg(part)).value<Money>(), expected)
            << part;
        EXPECT_EQ(book.value(QStringLiteral("SELECT MAX(COST) FROM SHIPMENT_ITEMS WHERE PART_ID = %1").arg(part)).value<Money>(), expected)
            << part;
    }
    // 32 parts at 3 pieces and the last at 12: 96 + 12 = 108 drawn.
    EXPECT_EQ(book.value(QStringLiteral("SELECT SUM(QUANTITY) FROM INVENTORY_PART_COST_DRAWINGS")).value<Money>(),
              money("3").multipliedBy(Last - First) + money("12"));
    // What was drawn has to be missing from the layers: 33 x 20 = 660, less 108, leaves 552.
    EXPECT_EQ(book.value(QStringLiteral("SELECT SUM(QUANTITY) FROM INVENTORY_PART_COSTS")).value<Money>(),
              money("20").multipliedBy(Last - First + 1) - money("3").multipliedBy(Last - First) - money("12"));
    ASSERT_EQ(dm.cdsSoldPartCostInfo->recordCount(), 1);
    EXPECT_EQ(dm.cdsSoldPartCostInfo->fieldByName(QStringLiteral("Cost")).asMoney(), total);
}
