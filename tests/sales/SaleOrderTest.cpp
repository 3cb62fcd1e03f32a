// Sale orders and their shipments: the states an order moves through, the
// store counters each step moves in the same transaction as its save, the
// shipments' stock and delivered quantities, the cost-of-sale hand-over of
// their posting and the invoice of the order that books it.

#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataModule.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/CustInvoicePosting.h"
#include "sales/PostingServices.h"
#include "sales/QuickSale.h"
#include "sales/TellerShift.h"
#include "sales/SaleOrderCreate.h"
#include "sales/SaleOrderRules.h"
#include "sales/SalesDm.h"
#include "sales/ShipmentRules.h"
#include "sales/ui/SaleOrderDetailFrame.h"
#include "sales/ui/ShipmentDetailFrame.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// The numbers double as the category ids stored in the book. SetUp and the teller shift test
// repeat them as literals in their SQL on CURRENCY and COMPANY (1010, 1100, 4800, 1170, 1180), so
// a number changed here has to change there too.
enum Category {
    Cash = 1010,
    Receivable = 1100,
    CashTransfers = 1170,
    Tills = 1180,
    Inventory = 1300,
    Sales = 4000,
    CostOfSale = 5000,
    GainLoss = 4800
};

class SaleOrders : public ::testing::Test {
protected:
    void SetUp() override
    {
        const struct {
            int id;
            const char* name;
            int cls;
        } categories[] = {{Cash, "Cash", 1},      {Receivable, "Receivable", 1}, {Inventory, "Inventory", 1},
                          {Sales, "Sales", 3},    {CostOfSale, "COS", 4},        {GainLoss, "Gain/loss", 4},
                          {CashTransfers, "Cash transfers", 1}, {Tills, "Tills", 1}};
        for (const auto& c : categories) {
            book.addCategory(c.id, QString::fromLatin1(c.name), c.cls);
            // The id of the new account is kept under its category, because the posting services
            // and the voucher lines work with accounts while the currency and company settings
            // name categories.
            accounts.insert(c.id, book.addAccount(c.id, 1));
        }
        // These columns take category ids, not the account ids collected in the loop above.
        exec("UPDATE CURRENCY SET ACC_REC_ACCOUNT_ID = 1100, CASH_ACCOUNT_ID = 1010, EXCHANGE_GAIN_LOSE_ACC_ID = 4800"
             " WHERE CURRENCY_ID = 1");
        exec("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)");
        book.addCustomer(1, QStringLiteral("Local customer"));
        book.addPart(1, QStringLiteral("P1"));
        book.addPart(2, QStringLiteral("P2"));
        book.addPart(3, QStringLiteral("Fitting"), {}, 3);
        // An order so titled fails when it is saved as it becomes state 2 or 5.
        book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_ORDER_SAVE 'the order save is refused'"));
        // Comparing the new state with the old lets other updates of such an order through. An
        // order already in state 2 can therefore be retitled to 'fail' by plain SQL, and one so
        // titled can still become a quotation, since 1 is not in the list.
        book.conn().executeDirect(QStringLiteral(
            "CREATE TRIGGER TEST_ORDER_SAVE FOR SALE_ORDERS BEFORE UPDATE AS BEGIN"
            " IF (NEW.STATUS IN (2, 5) AND NEW.STATUS <> OLD.STATUS AND NEW.TITLE = 'fail') THEN EXCEPTION TEST_ORDER_SAVE; END"));
        book.createSales();
        // The rates and the currency were changed by SQL, which a loaded client dataset does not
        // notice, so both are read again before a test relies on them.
        book.dm().cdsXchngRates->refresh();
        book.dm().cdsCurrency->refresh();
        // This is a reference to the one set of services the program uses, so the assignments
        // below hold for the whole process until TearDown undoes them. The lambdas that capture
        // this also look up accounts in the running fixture.
        TPostingLedgerServices& services = PostingLedgerServices();
        services.PartSaleAccount = [this](qint64, int, int, int, int) { return account(Sales); };
        // The layers give every unit at 7.5.
        services.DrawSoldPartsFromCostLayers = [this](const QString&, const QString&, ClientDataSet& header, const QString&, qint64*) {
            const QVariant units = shippedUnits(header.fieldByName(QStringLiteral("SHIPMENT_ID")).asLargeInt());
            // With a flat price per unit the cost follows from the quantity alone: a shipment of 4
            // costs 4 x 7.5 = 30 and one of 6 costs 45, which are the amounts the first test looks
            // for.
            const Money cost = units.value<Money>().multipliedBy(money("7.5"));
            // The values go in by position: cost, inventory account, cost account, sale account.
            // The posting reads them from this shared set, so their order has to match its fields.
            dmMain->cdsSoldPartCostInfo->appendRecord(
                {QVariant::fromValue(cost), account(Inventory), account(CostOfSale), account(Sales)});
            return true;
        };
        // Reports success and leaves the taxes as they came, so the amounts in the tests are plain
        // quantity times price.
        services.CalcPartLineTaxes = [](TLineTaxes&, qint64, Money) { return true; };
        services.AddQualifiedAdminTranAmount = [](qint64, qint64, Money) { return false; };
    }
    // Puts the ledger's own services back. Without this the next test in the process would start
    // with lambdas that point into a destroyed fixture, or into the locals of a finished test
    // body.
    void TearDown() override { PostingLedgerServices() = LedgerPostingServices(); }

    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    // A category that SetUp did not register gives account 0, as QHash returns a default value for
    // a missing key.
    qint64 account(int category) const { return accounts.value(category); }
    // Reads a null as zero, so an empty column or a SUM over no rows compares equal to Money(). A
    // test that expects zero through this helper cannot tell 0 from NULL; one that expects -4 can.
    Money number(const QString& sql)
    {
        const QVariant v = book.value(sql);
        return v.isNull() ? Money() : v.value<Money>();
    }
    // Adds up the quantities of the whole shipment without regard to the part. The cost service
    // runs in the middle of a posting, and what that posting has written but not committed can be
    // seen only from within its own transaction.
    QVariant shippedUnits(qint64 shipment)
    {
        // Read in the posting's transaction through the module's connection.
        DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT SUM(QUANTITY) FROM SHIPMENT_ITEMS WHERE SHIPMENT_ID = :ID"));
        query.setTransaction(dmMain->CallerTransaction());
        query.setParam(QStringLiteral("ID"), shipment);
        query.open();
        return query.value(0);
    }

    // Inserts a row with its other counters at 0. It does not update, so a test that changes the
    // stock of a part that already has a row does so with an UPDATE, as the purchasing test does
    // for part 1.
    void stock(qint64 part, const char* onHand, int store = 1)
    {
        exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED, BACK_ORDERED, ON_ORDER) VALUES (:P, :S, :Q, 0, 0, 0)",
             {{QStringLiteral("P"), part}, {QStringLiteral("S"), store}, {QStringLiteral("Q"), QVariant::fromValue(money(onHand))}});
    }
    // The column name is pasted into the statement because SQL takes no parameter for an
    // identifier. Store 1 is the default since addOrder sells from it.
    Money counter(const char* column, qint64 part, int store = 1)
    {
        return number(QStringLiteral("SELECT %1 FROM STORE_PARTS WHERE PART_ID = %2 AND STORE_ID = %3")
                          .arg(QString::fromLatin1(column))
                          .arg(part)
                          .arg(store));
    }
    // Lines are numbered from 1 in the order they were given to addOrder, so the default reads the
    // first one.
    Money line(const char* column, qint64 order, int item = 1)
    {
        return number(QStringLiteral("SELECT %1 FROM SALE_ORDER_ITEMS WHERE ORDER_ID = %2 AND ITEM_NO = %3")
                          .arg(QString::fromLatin1(column))
                          .arg(order)
                          .arg(item));
    }
    // Reads the state from the database rather than from cdsSaleOrders. Tests that compare both
    // can tell a change that was saved from one that only shows on the screen.
    int status(qint64 order) { return book.value(QStringLiteral("SELECT STATUS FROM SALE_ORDERS WHERE ORDER_ID = %1").arg(order)).toInt(); }

    // An order of branch 1 selling from store 1: lines of (part, quantity,
    // price).
    void addOrder(qint64 id, int state, const QList<std::tuple<qint64, const char*, const char*>>& lines,
                  const char* title = "Order")
    {
        // The state is written as given, without the rules. An order added as OnOrder has
        // therefore reserved nothing in STORE_PARTS, and a test that needs an allocation must
        // place the order or write the counter itself. ITEMS_TOTAL stays 0 whatever the lines come
        // to.
        exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, ORDER_DATE, BRANCH_ID, STORE_ID, STATUS, CURRENCY_ID, PRINTED,"
             " TITLE, INTERNAL_REF, ITEMS_TOTAL, TAX1, TAX2, PAYMENT_METHOD) VALUES (:ID, 1, CURRENT_DATE, 1, 1, :S, 1, 1, :T, 'SO12/7', 0, 0, 0, 1)",
             {{QStringLiteral("ID"), id}, {QStringLiteral("S"), state}, {QStringLiteral("T"), QString::fromLatin1(title)}});
        int item = 0;
        for (const auto& [part, quantity, price] : lines)
            exec("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DELIVERED, COMPLETED)"
                 " VALUES (:ID, :NO, :P, :Q, :PRICE, 0, 0)",
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("NO"), ++item},
                  {QStringLiteral("P"), part},
                  {QStringLiteral("Q"), QVariant::fromValue(money(quantity))},
                  {QStringLiteral("PRICE"), QVariant::fromValue(money(price))}});
    }
    // The order current in the sales module with its lines, as the frame
    // shows it.
    void select(qint64 id)
    {
        // Makes the order current, as the rules take no order number and work on the current
        // record. The order is located before the lines are read so that the lines are its own. A
        // failed ASSERT here leaves only this helper, and the test that called it runs on.
        ClientDataSet& orders = *book.sales().cdsSaleOrders;
        orders.active() ? orders.refresh() : orders.open();
        ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), id));
        ClientDataSet& lines = *book.sales().cdsSaleOrdItems;
        lines.active() ? lines.refresh() : lines.open();
    }
    // Places the current order (state 1 to 2), answering its questions.
    void place(qint64 id)
    {
        select(id);
        // The first argument of ChangeStatus is the state wanted and the second the state before
        // it. The script must be in place before the call, since the question is asked while the
        // change runs.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("OFFER"), DialogAnswer::Yes}});
        ASSERT_TRUE(SaleOrderRules::ChangeStatus(SaleOrderRules::OnOrder, SaleOrderRules::Quote));
        script->verifyFinished();
    }
    // A new shipment of the order with the quantity of its first line.
    qint64 ship(qint64 order, const char* quantity)
    {
        // Goes through the shipment rules in the order a user would: new shipment, lines from the
        // order, quantity, save. It opens the two sets only when they are closed, so a test can
        // call it again for a second shipment.
        ClientDataSet& shipments = *book.sales().cdsShipments;
        if (!shipments.active())
            shipments.open();
        ClientDataSet& items = *book.sales().cdsShipmentItems;
        if (!items.active())
            items.open();
        shipments.append();
        shipments.post();
        const qint64 id = shipments.fieldByName(QStringLiteral("SHIPMENT_ID")).asLargeInt();
        // Read again once the new shipment is current, so that lines of an earlier shipment do not
        // stand in the set when the order's lines are filled in.
        items.refresh();
        // The count of 1 ties this helper to orders with a single line to ship. EXPECT is used
        // because a function that returns a value cannot contain ASSERT.
        EXPECT_EQ(ShipmentRules::FillFromOrder(order), 1);
        items.first();
        items.edit();
        items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money(quantity));
        // Runs while the line is still being edited, so a quantity above what the order owes is
        // cut before it is posted: 12 on an order of 10 becomes 10. Save then moves the stock by
        // the cut quantity.
        ShipmentRules::CheckItemQuantity(items);
        items.post();
        ShipmentRules::Save();
        return id;
    }
    // Post takes no shipment number, so the shipment is made current and its lines are read
    // afterwards. The refresh also brings in what Save and earlier postings wrote. The outcome
    // goes back to the caller, which decides whether to go on.
    ShipmentRules::TPostOutcome postShipment(qint64 id)
    {
        ClientDataSet& shipments = *book.sales().cdsShipments;
        shipments.refresh();
        EXPECT_TRUE(shipments.locate(QStringLiteral("SHIPMENT_ID"), id));
        book.sales().cdsShipmentItems->refresh();
        return ShipmentRules::Post();
    }

    // Members are constructed in the order of their declaration and destroyed in reverse, so this
    // script is in place before the book is built and is still there while it is torn down. Tests
    // put their own scripts over it in inner scopes.
    ScopedDialogScript dialogs;
    SalesBook book;
    // Category number to account id, filled once by SetUp and read through account().
    QHash<int, qint64> accounts;
};
}

// The road: an order of 10 placed, shipped in 4 and 6, each saved
// and posted, and the order's invoice booking the cost of both.
TEST_F(SaleOrders, ShipmentsMoveStockCloseTheOrderAndHandTheirCostToTheInvoice)
{
    stock(1, "20");
    addOrder(70, SaleOrderRules::Quote, {{1, "10", "100"}});
    place(70);
    // Placing only reserves: the 10 show as allocated while all 20 are still on hand.
    EXPECT_EQ(counter("ALLOCATED", 1), money("10"));
    EXPECT_EQ(counter("ON_HAND", 1), money("20"));

    const qint64 first = ship(70, "4");
    // Saving the shipment takes its 4 from both counters, 10 - 4 = 6 allocated and 20 - 4 = 16 on
    // hand. This is checked before the posting, which books the cost and moves no stock.
    EXPECT_EQ(counter("ALLOCATED", 1), money("6"));
    EXPECT_EQ(counter("ON_HAND", 1), money("16"));
    EXPECT_EQ(line("DELIVERED", 70), money("4"));
    EXPECT_EQ(status(70), 2);
    // The order's reference SO12/7 is taken up to its slash, and the 70 of the order follows,
    // padded to three digits.
    EXPECT_EQ(book.value(QStringLiteral("SELECT INTERNAL_REF FROM SHIPMENTS WHERE SHIPMENT_ID = %1").arg(first)).toString(),
              QStringLiteral("SO12/070"));

    ASSERT_EQ(postShipment(first), ShipmentRules::TPostOutcome::Posted);
    EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED FROM SHIPMENTS WHERE SHIPMENT_ID = %1").arg(first)).toInt(), 1);
    {
        // The hand-over arrives as one packed field of the shipment. AddShipmentCostOfSale unpacks
        // it into a set that must already have these four fields, which is why they are created
        // first.
        ClientDataSet handOver;
        handOver.addField(QStringLiteral("Cost"), FieldType::Money);
        handOver.addField(QStringLiteral("InventAcc"), FieldType::LargeInt);
        handOver.addField(QStringLiteral("InventCostAcc"), FieldType::LargeInt);
        handOver.addField(QStringLiteral("SaleAcc"), FieldType::LargeInt);
        handOver.createDataSet();
        AddShipmentCostOfSale(handOver, book.value(QStringLiteral("SELECT SALE_COST_INVOICE_DATA FROM SHIPMENTS WHERE SHIPMENT_ID = %1")
                                                       .arg(first))
                                            .toByteArray());
        ASSERT_EQ(handOver.recordCount(), 1);
        EXPECT_EQ(handOver.fieldByName(QStringLiteral("Cost")).asMoney(), money("30"));
        EXPECT_EQ(handOver.fieldByName(QStringLiteral("InventAcc")).asLargeInt(), account(Inventory));
    }
    EXPECT_EQ(status(70), 2);
    // The order holds the number of an entry that links it to its shipments. In that entry 22 goes
    // with the order and 24 with the shipment, so the count of 1 shows one link for the first
    // posting and no duplicate.
    const qint64 entry = book.value(QStringLiteral("SELECT RELEATED_REC_REF FROM SALE_ORDERS WHERE ORDER_ID = 70")).toLongLong();
    EXPECT_GT(entry, 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1 AND I_AM_TBL = 22"
                                        " AND MY_REC_ID = 70 AND RELEATED_TBL = 24 AND RELEATED_REC = %2")
                  .arg(entry)
                  .arg(first))
                  .toInt(),
              1);

    const qint64 second = ship(70, "6");
    ASSERT_EQ(postShipment(second), ShipmentRules::TPostOutcome::Posted);
    // After both shipments 10 - 4 - 6 = 0 are allocated and 20 - 10 = 10 are on hand, so neither
    // posting touched the counters a second time.
    EXPECT_EQ(counter("ALLOCATED", 1), Money());
    EXPECT_EQ(counter("ON_HAND", 1), money("10"));
    EXPECT_EQ(line("DELIVERED", 70), money("10"));
    // The order reaches state 3 by being delivered in full, and no closing date is set. That date
    // belongs to an order ended by CompleteCurrentItem, which goes to state 4 in the next test.
    EXPECT_EQ(status(70), 3);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT CLOSED_ON FROM SALE_ORDERS WHERE ORDER_ID = 70")).isNull());

    // The invoice of the order books the cost of both shipments.
    exec("INSERT INTO CUST_INVOICES (INVOICE_ID, ORDER_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, BRANCH_ID, POSTED, VOID, ENTRY_DATE,"
         " CURRENCY_ID, ORIGINATOR, CASH) VALUES (540, 70, 1, :PERIOD, :YEAR, 1, 0, 0, :DATE, 1, 1, 0)",
         {{QStringLiteral("PERIOD"), QDate(QDate::currentDate().year(), 1, 31)},
          {QStringLiteral("YEAR"), book.yearStart()},
          {QStringLiteral("DATE"), QDate(QDate::currentDate().year(), 1, 10)}});
    exec("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT) VALUES (540, 1, 1, 10, 100, 0)");
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    // The invoice was inserted by SQL, so the set is read again before it can be found.
    // PostCustomerInvoice works on the current record, which makes the locate below part of the
    // call.
    for (ClientDataSet* set : {book.sales().cdsCustomers, &invoices})
        set->active() ? set->refresh() : set->open();
    ASSERT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), 540));
    ASSERT_EQ(PostCustomerInvoice(), TInvoicePostOutcome::Posted);
    const qint64 voucher = book.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS WHERE SOURCE_KEY = 540")).toLongLong();
    // 4 x 7.5 = 30 from the first shipment and 6 x 7.5 = 45 from the second make 75. It stands as
    // a positive amount on the cost account and a negative one on inventory, so the two lines
    // balance.
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                         .arg(voucher)
                         .arg(account(CostOfSale))),
              money("75"));
    EXPECT_EQ(number(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                         .arg(voucher)
                         .arg(account(Inventory))),
              money("-75"));
}

// The counters each step of an order moves, and a save that fails moving
// none: (on hand, ordered, shipped before Complete) and the counters after
// placing and after the step.
TEST_F(SaleOrders, OrderStepsMoveTheCountersInTheirSave)
{
    enum Step { PlaceOnly, Cancel, CompleteAfterShipping, FailingPlace, FailingCancel };
    // Placing allocates the whole quantity and back-orders what the stock lacks: 5 ordered with 3
    // on hand give 5 and 2. In the fourth case 10 are ordered with 6 on hand, giving 10 and 4;
    // shipping 4 leaves 6 allocated, and completing releases those 6 and the 4 on back order. The
    // failing steps must leave the figures they started from.
    const struct {
        Step step;
        const char* onHand;
        const char* ordered;
        const char* shipped;
        const char* allocatedPlaced;
        const char* backOrderedPlaced;
        const char* allocatedAfter;
        const char* backOrderedAfter;
        int statusAfter;
    } cases[] = {
        {PlaceOnly, "3", "5", "0", "5", "2", "5", "2", 2},
        {Cancel, "3", "5", "0", "5", "2", "0", "0", 5},
        {CompleteAfterShipping, "20", "10", "4", "10", "0", "0", "0", 4},
        {CompleteAfterShipping, "6", "10", "4", "10", "4", "0", "0", 4},
        {FailingPlace, "3", "5", "0", "0", "0", "0", "0", 1},
        {FailingCancel, "3", "5", "0", "5", "2", "5", "2", 2},
    };
    qint64 order = 100;
    qint64 part = 10;
    for (const auto& c : cases) {
        // Each case has an order and a part of its own, so the counters of one case cannot hide an
        // error in another.
        ++order;
        ++part;
        book.addPart(part, QStringLiteral("Part %1").arg(part));
        book.dm().cdsInvParts->refresh();
        stock(part, c.onHand);
        // Both failing cases start out titled 'fail'. The step to quotation below still succeeds,
        // because the trigger refuses only a change to state 2 or 5.
        addOrder(order, SaleOrderRules::RequestForQuote, {{part, c.ordered, "10"}},
                 c.step == FailingPlace || c.step == FailingCancel ? "fail" : "Order");
        select(order);
        ASSERT_TRUE(SaleOrderRules::ChangeStatus(SaleOrderRules::Quote, SaleOrderRules::RequestForQuote));
        if (c.step == FailingPlace) {
            ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("OFFER"), DialogAnswer::Yes}});
            // The question is answered Yes, so the refusal comes from the save itself. The zero
            // counters checked below then show that the allocation made in the same transaction
            // was rolled back with it.
            EXPECT_THROW(SaleOrderRules::ChangeStatus(SaleOrderRules::OnOrder, SaleOrderRules::Quote), AppError);
        } else {
            // The order has to be placed before its cancelling can fail, so it gets a harmless
            // title for the placing and is set back to 'fail' before the cancel. Each change comes
            // before a select, which brings the new title into the dataset.
            if (c.step == FailingCancel)
                exec("UPDATE SALE_ORDERS SET TITLE = 'Order' WHERE ORDER_ID = :ID", {{QStringLiteral("ID"), order}});
            place(order);
        }
        EXPECT_EQ(counter("ALLOCATED", part), money(c.allocatedPlaced)) << order;
        EXPECT_EQ(counter("BACK_ORDERED", part), money(c.backOrderedPlaced)) << order;
        if (c.step != FailingPlace) {
            EXPECT_EQ(line("BACK_ORDERED", order), money(c.backOrderedPlaced)) << order;
        }
        if (c.step == Cancel || c.step == FailingCancel) {
            if (c.step == FailingCancel)
                exec("UPDATE SALE_ORDERS SET TITLE = 'fail' WHERE ORDER_ID = :ID", {{QStringLiteral("ID"), order}});
            select(order);
            ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("cancel this order"), DialogAnswer::Yes}});
            if (c.step == FailingCancel)
                EXPECT_THROW(SaleOrderRules::ChangeStatus(SaleOrderRules::Canceled, SaleOrderRules::OnOrder), AppError);
            else
                EXPECT_TRUE(SaleOrderRules::ChangeStatus(SaleOrderRules::Canceled, SaleOrderRules::OnOrder));
        } else if (c.step == CompleteAfterShipping) {
            // A saved shipment took its part already.
            exec("UPDATE STORE_PARTS SET ALLOCATED = ALLOCATED - :Q, ON_HAND = ON_HAND - :Q WHERE PART_ID = :P",
                 {{QStringLiteral("Q"), QVariant::fromValue(money(c.shipped))}, {QStringLiteral("P"), part}});
            // Shipping is imitated in SQL: the store counters drop and the line records the
            // delivery, but no shipment exists. The select that follows is needed because
            // CompleteCurrentItem works from the dataset and would otherwise see nothing
            // delivered.
            exec("UPDATE SALE_ORDER_ITEMS SET DELIVERED = :Q WHERE ORDER_ID = :ID",
                 {{QStringLiteral("Q"), QVariant::fromValue(money(c.shipped))}, {QStringLiteral("ID"), order}});
            select(order);
            // The order has a single line, so completing that line ends the order as well: it gets
            // today's closing date and state 4.
            EXPECT_TRUE(SaleOrderRules::CompleteCurrentItem());
            EXPECT_EQ(book.value(QStringLiteral("SELECT COMPLETED FROM SALE_ORDER_ITEMS WHERE ORDER_ID = %1").arg(order)).toInt(), 1);
            EXPECT_EQ(book.value(QStringLiteral("SELECT CLOSED_ON FROM SALE_ORDERS WHERE ORDER_ID = %1").arg(order)).toDate(),
                      QDate::currentDate());
        }
        EXPECT_EQ(counter("ALLOCATED", part), money(c.allocatedAfter)) << order;
        EXPECT_EQ(counter("BACK_ORDERED", part), money(c.backOrderedAfter)) << order;
        EXPECT_EQ(status(order), c.statusAfter) << order;
        // The dataset must agree with the database after a failed save too. If the refused state
        // stayed in it as a pending change, the next save would send it again, so both sets must
        // be left with no changes.
        EXPECT_EQ(book.sales().cdsSaleOrders->fieldByName(QStringLiteral("STATUS")).asInteger(), c.statusAfter) << order;
        EXPECT_EQ(book.sales().cdsSaleOrders->changeCount(), 0);
        EXPECT_EQ(book.sales().cdsSaleOrdItems->changeCount(), 0);
    }
}

// A quotation's back orders: the branch's available stock against the
// ordered quantity (DELIVERED holds the shortfall, not above 0).
TEST_F(SaleOrders, QuotationShowsTheShortfallOfTheBranchStock)
{
    // The expected value is available minus ordered, capped at 0: 3 - 5 gives -2, while 7 - 5 = 2
    // becomes 0. The last case, 2.5 - 2.5001 = -0.0001, shows that a shortage in the fourth
    // decimal is not rounded away.
    const struct {
        const char* available;
        const char* ordered;
        const char* backOrder;
    } cases[] = {{"3", "5", "-2"}, {"7", "5", "0"}, {"0", "5", "-5"}, {"5", "5", "0"}, {"2.5", "2.5001", "-0.0001"}};
    qint64 order = 200;
    qint64 part = 20;
    for (const auto& c : cases) {
        ++order;
        ++part;
        book.addPart(part, QStringLiteral("Part %1").arg(part));
        book.dm().cdsInvParts->refresh();
        stock(part, c.available);
        addOrder(order, SaleOrderRules::RequestForQuote, {{part, c.ordered, "10"}});
        select(order);
        ASSERT_TRUE(SaleOrderRules::ChangeStatus(SaleOrderRules::Quote, SaleOrderRules::RequestForQuote));
        // While the order is a quotation this column holds a negative shortfall. Once the order is
        // placed the same column counts what was delivered, as the shipment tests read it.
        EXPECT_EQ(line("DELIVERED", order), money(c.backOrder)) << c.available << " " << c.ordered;
        EXPECT_EQ(status(order), 1);
    }
}

// Refusals of the status box: the order keeps its state and nothing moves.
TEST_F(SaleOrders, StatusRefusalsKeepTheState)
{
    stock(1, "20");
    // Each case breaks one rule and names a piece of the message it must bring. The second has
    // neither quantity nor price and expects the quantity message, so that check answers first.
    const struct {
        int from;
        int to;
        const char* quantity;
        const char* price;
        const char* message;
    } cases[] = {
        {SaleOrderRules::Quote, SaleOrderRules::RequestForQuote, "1", "1", "The status can not be changed"},
        {SaleOrderRules::Quote, SaleOrderRules::OnOrder, "0", "0", "zero quantity"},
        {SaleOrderRules::Quote, SaleOrderRules::OnOrder, "1", "0", "zero price"},
        {SaleOrderRules::Quote, SaleOrderRules::Canceled, "1", "1", "Delete order if not complete"},
        {SaleOrderRules::OnOrder, SaleOrderRules::Completed, "1", "1", "can not be set complete"},
        {SaleOrderRules::OnOrder, SaleOrderRules::Closed, "1", "1", "except from the complete button"},
    };
    qint64 order = 300;
    for (const auto& c : cases) {
        // The starting state is written directly, so the cases that begin as OnOrder have
        // allocated nothing, and any allocation found after the loop would come from a change that
        // should have been refused.
        addOrder(++order, c.from, {{1, c.quantity, c.price}});
        select(order);
        ScopedDialogScript script({{DialogKind::Message, QString::fromLatin1(c.message)}});
        // A refusal is told by a message and a result of false, not by an exception as a failed
        // save is.
        EXPECT_FALSE(SaleOrderRules::ChangeStatus(c.to, c.from));
        script->verifyFinished();
        EXPECT_EQ(book.sales().cdsSaleOrders->fieldByName(QStringLiteral("STATUS")).asInteger(), c.from);
        EXPECT_EQ(status(order), c.from);
        EXPECT_EQ(book.sales().cdsSaleOrders->changeCount(), 0);
    }
    EXPECT_EQ(counter("ALLOCATED", 1), Money());

    // A refused change keeps what the user typed elsewhere in the order.
    select(order);
    ClientDataSet& orders = *book.sales().cdsSaleOrders;
    // Imitates the status box, which has already written the new state into the record when the
    // rule is asked. The order is the last one of the loop, in state OnOrder.
    orders.edit();
    orders.fieldByName(QStringLiteral("TITLE")).setAsString(QStringLiteral("Typed"));
    orders.fieldByName(QStringLiteral("STATUS")).setAsInteger(SaleOrderRules::Closed);
    orders.post();
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("except from the complete button")}});
    EXPECT_FALSE(SaleOrderRules::ChangeStatus(SaleOrderRules::Closed, SaleOrderRules::OnOrder));
    // Only the state is put back. The title and a count of pending changes above 0 prove that the
    // rule did not simply cancel the user's edits.
    EXPECT_EQ(orders.fieldByName(QStringLiteral("STATUS")).asInteger(), SaleOrderRules::OnOrder);
    EXPECT_EQ(orders.fieldByName(QStringLiteral("TITLE")).asString(), QStringLiteral("Typed"));
    EXPECT_GT(orders.changeCount(), 0);
}

// A shipment line above what the order owes is cut; a line the order no
// longer owes is cut to 0.
TEST_F(SaleOrders, ShipmentLineIsCutToWhatTheOrderOwes)
{
    stock(1, "20");
    addOrder(80, SaleOrderRules::Quote, {{1, "10", "100"}});
    place(80);
    {
        // Held in a block of its own, so that no dialog is expected any longer when the line is
        // edited down further on.
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("more than the order quantity")}});
        ship(80, "12");
        script->verifyFinished();
    }
    EXPECT_EQ(line("DELIVERED", 80), money("10"));
    EXPECT_EQ(counter("ON_HAND", 1), money("10"));
    // Edited down to 7 and saved: 3 go back to the store and the order.
    ClientDataSet& items = *book.sales().cdsShipmentItems;
    items.first();
    items.edit();
    items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("7"));
    // At this point the order has 10 delivered and owes nothing, yet 7 passes without a message.
    // The check therefore has to count the 10 this line has already saved as still available to
    // it.
    ShipmentRules::CheckItemQuantity(items);
    items.post();
    // Saving again moves only the difference between the saved and the new quantity: 7 - 10 = -3,
    // which takes the stock from 10 to 13, the delivered quantity from 10 to 7 and the allocation
    // from 0 to 3.
    ShipmentRules::Save();
    EXPECT_EQ(line("DELIVERED", 80), money("7"));
    EXPECT_EQ(counter("ON_HAND", 1), money("13"));
    EXPECT_EQ(counter("ALLOCATED", 1), money("3"));
}

// A saved shipment moves counters that are empty, or a store row that is
// missing, as from 0.
TEST_F(SaleOrders, ShipmentMovesEmptyCountersAsFromZero)
{
    // Each case ships 4 of an order of 10. A counter that holds a value drops by 4, 20 to 16 or 10
    // to 6, and an empty one goes to -4, so nothing stops at 0. With no store row both counters
    // read -4, which shows that the save created the row.
    const struct {
        const char* storeRow; // nullptr: no row
        bool deliveredEmpty;
        const char* onHand;
        const char* allocated;
    } cases[] = {
        {"INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (1, 1, 20, 10)", true, "16", "6"},
        {"INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND) VALUES (1, 1, 20)", false, "16", "-4"},
        {"INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ALLOCATED) VALUES (1, 1, 10)", false, "-4", "6"},
        {nullptr, true, "-4", "-4"},
    };
    qint64 order = 90;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storeRow ? c.storeRow : "no store row");
        // The cases share part 1 in store 1, so the row left by the case before has to go first.
        exec("DELETE FROM STORE_PARTS");
        if (c.storeRow)
            exec(c.storeRow);
        addOrder(++order, SaleOrderRules::OnOrder, {{1, "10", "100"}});
        // addOrder writes 0 here, so the empty value needs its own update. Adding 4 to NULL in SQL
        // gives NULL, and the check for 4 below would catch that.
        if (c.deliveredEmpty)
            exec("UPDATE SALE_ORDER_ITEMS SET DELIVERED = NULL WHERE ORDER_ID = :ID", {{QStringLiteral("ID"), order}});
        select(order);
        ship(order, "4");
        EXPECT_EQ(counter("ON_HAND", 1), money(c.onHand));
        EXPECT_EQ(counter("ALLOCATED", 1), money(c.allocated));
        EXPECT_EQ(line("DELIVERED", order), money("4"));
    }
}

// Needs no database and so runs without the fixture. The source counts up to and including its
// first slash, so A/B/C gives A/ and a source without a slash gives nothing. The prefix loses its
// outer spaces, and the key is padded to three digits, 42 to 042 and 5 to 005, while 123 stays as
// it is.
TEST(ShipmentReferences, TakeTheOrderReferenceUpToItsSlash)
{
    const struct {
        const char* source;
        const char* prefix;
        qint64 key;
        const char* expected;
    } cases[] = {{"SO12/7", " DN ", 42, "SO12/DN042"}, {"SO127", "DN", 42, "DN042"}, {"", "DN", 5, "DN005"},
                 {"A/B/C", "DN", 123, "A/DN123"}};
    for (const auto& c : cases)
        EXPECT_EQ(ShipmentRules::GeneratedReference(QString::fromLatin1(c.source), QString::fromLatin1(c.prefix), c.key),
                  QString::fromLatin1(c.expected));
}

// A completed order whose parts sell into two departments makes two
// invoices of their own lines; a closed order bills what was delivered and
// leaves out lines with nothing delivered; the order keeps its totals.
TEST_F(SaleOrders, CreateBillsDeliveredQuantitiesPerSaleDepartment)
{
    const qint64 departmentOne = book.addAccount(Sales, 1, 1);
    const qint64 departmentTwo = book.addAccount(Sales, 1, 2);
    // Part 2 sells into the second department and the others into the first. The lambda holds this
    // test's locals by reference, so it can be called only while the test body runs.
    PostingLedgerServices().PartSaleAccount = [&](qint64 part, int, int, int, int) {
        return part == 2 ? departmentTwo : departmentOne;
    };
    book.addPart(4, QStringLiteral("P4"));
    // The part and the two accounts were added after SetUp had loaded these sets, so they are read
    // again before the invoicing looks them up.
    book.dm().cdsInvParts->refresh();
    book.dm().cdsGlAccounts->refresh();
    // The lines come to 2 x 10 = 20, 3 x 20 = 60 and 1 x 5 = 5. Parts 1 and 4 share a department,
    // which makes one invoice of 25 and another of 60, together the order's 85.
    addOrder(90, SaleOrderRules::Completed, {{1, "2", "10"}, {2, "3", "20"}, {4, "1", "5"}});
    exec("UPDATE SALE_ORDER_ITEMS SET DELIVERED = QUANTITY WHERE ORDER_ID = 90");
    exec("UPDATE SALE_ORDERS SET ITEMS_TOTAL = 85 WHERE ORDER_ID = 90");
    addOrder(91, SaleOrderRules::Closed, {{1, "5", "10"}, {2, "4", "20"}});
    exec("UPDATE SALE_ORDER_ITEMS SET DELIVERED = 2 WHERE ORDER_ID = 91 AND ITEM_NO = 1");
    exec("UPDATE SALE_ORDER_ITEMS SET COMPLETED = 1 WHERE ORDER_ID = 91");

    select(90);
    {
        // One message is expected for each invoice made, so the script holds it twice.
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Invoice was created successfully")},
                                   {DialogKind::Information, QStringLiteral("Invoice was created successfully")}});
        EXPECT_EQ(CreateInvoicesFromOrder(), 2);
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(AMOUNT, ';') FROM (SELECT AMOUNT FROM CUST_INVOICES WHERE ORDER_ID = 90"
                                        " ORDER BY INVOICE_ID)"))
                  .toString(),
              QStringLiteral("25.0000;60.0000"));
    // The three lines of the order appear once each across the two invoices, none lost and none
    // billed twice.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS I JOIN CUST_INVOICES C ON C.INVOICE_ID = I.INVOICE_ID"
                                        " WHERE C.ORDER_ID = 90"))
                  .toInt(),
              3);
    EXPECT_EQ(number(QStringLiteral("SELECT ITEMS_TOTAL FROM SALE_ORDERS WHERE ORDER_ID = 90")), money("85"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES WHERE ORDER_ID = 90 AND DESCRIPTION = 'Order'"
                                        " AND POSTED = 0 AND CURRENCY_ID = 1 AND STORE_ID = 1 AND PAYMENT_METHOD = 1"))
                  .toInt(),
              2);

    select(91);
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Invoice was created successfully")}});
        EXPECT_EQ(CreateInvoicesFromOrder(), 1);
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(PART_ID || ':' || QUANTITY, ';') FROM CUST_INV_ITEMS I JOIN CUST_INVOICES C"
                                        " ON C.INVOICE_ID = I.INVOICE_ID WHERE C.ORDER_ID = 91"))
                  .toString(),
              QStringLiteral("1:2.0000"));
    EXPECT_EQ(number(QStringLiteral("SELECT AMOUNT FROM CUST_INVOICES WHERE ORDER_ID = 91")), money("20"));
}

// Two short parts with one best vendor give one purchase order of two
// lines; a part in stock is not ordered; a short part without a best
// vendor joins the vendor who sells it.
TEST_F(SaleOrders, ShortPartsArePurchasedFromTheirBestVendorInOneOrder)
{
    book.addVendor(7, QStringLiteral("Parts vendor"));
    book.addPart(5, QStringLiteral("P5"));
    // Parts 1 and 2 name their best vendor while part 5 is only listed in PART_VENDORS. It can
    // share the purchase order only if the vendor is looked up there when the part names none.
    exec("UPDATE PARTS SET BEST_VENDOR = 7 WHERE PART_ID IN (1, 2)");
    exec("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES (5, 7, 0)");
    book.dm().cdsInvParts->refresh();
    book.sales().cdsVendors->refresh();
    stock(4, "0");
    // Part 1 has 1 on hand against 3 ordered. The purchase below is for the full 3 and not for the
    // missing 2, so a short line is bought in its whole quantity. Parts 2 and 5 have no store row
    // and count as short.
    stock(1, "1");
    addOrder(95, SaleOrderRules::Quote, {{1, "3", "10"}, {2, "2", "10"}, {5, "1", "10"}});
    select(95);
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("1 purchase orders were created")}});
        EXPECT_EQ(CreatePurOrdersForShortParts(false), 1);
        script->verifyFinished();
    }
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDERS WHERE VENDOR_ID = 7 AND REQUEST_ID = 95"
                                        " AND STORE_ID = 1 AND INTERNAL_REF STARTING WITH 'SO12/'"))
                  .toInt(),
              1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT LIST(PART_ID || ':' || QUANTITY, ';') FROM (SELECT PART_ID, QUANTITY FROM"
                                        " PURCHASE_ORDER_ITEMS ORDER BY ITEM_NO)"))
                  .toString(),
              QStringLiteral("1:3.0000;2:2.0000;5:1.0000"));

    // Everything in stock: nothing ordered, and said so.
    stock(2, "10");
    stock(5, "10");
    // Part 1 has a store row already, so its stock is updated, while parts 2 and 5 get their first
    // rows. The count of purchase orders at the end stays at the one made earlier.
    exec("UPDATE STORE_PARTS SET ON_HAND = 10 WHERE PART_ID = 1");
    select(95);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("all parts are in stock")}});
    EXPECT_EQ(CreatePurOrdersForShortParts(false), 0);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDERS")).toInt(), 1);
}

// Placing a quotation asks the change of form whole in the interface's
// language; answered No, the quotation stays.
TEST_F(SaleOrders, PlacingAQuotationAsksInArabicOnAnArabicInterface)
{
    addOrder(93, SaleOrderRules::Quote, {{1, "2", "10"}});
    exec("UPDATE SALE_ORDERS SET PRINTED = 1 WHERE ORDER_ID = 93");
    select(93);
    const ArabicInterface arabic(book, true);
    ScopedDialogScript script({{DialogKind::YesNo, {}, DialogAnswer::No}});
    EXPECT_FALSE(SaleOrderRules::ChangeStatus(SaleOrderRules::OnOrder, SaleOrderRules::Quote));
    script->verifyFinished();
    // Guards the index below: without a recorded question, reading the first one would run past
    // the end of the list.
    ASSERT_EQ(script->asked().size(), 1);
    const QString asked = script->asked()[0].text;
    // The text must not hold a single Latin letter, so one part of the question left untranslated
    // is enough to fail, even when the rest is in Arabic.
    EXPECT_FALSE(asked.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << asked.toStdString();
    EXPECT_EQ(status(93), SaleOrderRules::Quote);
}

// The invoice list a user already looked at shows the invoices made from an
// order at once; the order's own rows stay where they were.
TEST_F(SaleOrders, InvoicesMadeFromAnOrderShowInTheOpenInvoiceList)
{
    // The list is opened before the invoice exists and the test does not refresh it afterwards.
    // Finding the invoice in it below therefore depends on CreateInvoicesFromOrder bringing the
    // open set up to date.
    ClientDataSet& invoices = *book.sales().cdsCustInvoices;
    invoices.active() ? invoices.refresh() : invoices.open();
    addOrder(92, SaleOrderRules::Completed, {{1, "2", "10"}});
    exec("UPDATE SALE_ORDER_ITEMS SET DELIVERED = QUANTITY WHERE ORDER_ID = 92");
    select(92);
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Invoice was created successfully")}});
        EXPECT_EQ(CreateInvoicesFromOrder(), 1);
    }
    const QVariant made = book.value(QStringLiteral("SELECT INVOICE_ID FROM CUST_INVOICES WHERE ORDER_ID = 92"));
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), made));
    // The invoicing may move through the order's data, but the order the user was on must still be
    // the current one.
    EXPECT_EQ(book.sales().cdsSaleOrders->fieldByName(QStringLiteral("ORDER_ID")).asLargeInt(), 92);
}

// The frames forward to the rules: the status box places the order (its
// lines become read-only), and the shipment frame fills a new shipment
// from the order chosen, saves it with its stock and posts it.
TEST_F(SaleOrders, FramesPlaceShipAndPostAnOrder)
{
    stock(1, "20");
    addOrder(75, SaleOrderRules::Quote, {{1, "10", "100"}});
    select(75);
    {
        // The frame lives in a block so that it is destroyed before the checks after it, which
        // look at what it leaves behind in the shared datasets.
        TfrSaleOrderDetail frame;
        EXPECT_TRUE(frame.EditingIsAllowed);
        EXPECT_EQ(frame.PreStatus, 1);
        EXPECT_EQ(frame.btnCreate->text(), QStringLiteral("Create RFQ"));
        // The items grid changes its columns with the state.
        const GridColumns& columns = frame.itemsGrid->columns();
        EXPECT_EQ(columns.find(QStringLiteral("DELIVERED"))->title(), QStringLiteral("Back Ord"));
        EXPECT_EQ(columns.find(QStringLiteral("Done")), nullptr);
        ClientDataSet& orders = *book.sales().cdsSaleOrders;
        // The box writes the new state into the record before its click handler runs. The handler
        // can still tell where the order came from, because the frame keeps the former state in
        // PreStatus.
        orders.edit();
        orders.fieldByName(QStringLiteral("STATUS")).setAsInteger(SaleOrderRules::OnOrder);
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("OFFER"), DialogAnswer::Yes}});
        frame.dbluStatusClick();
        script->verifyFinished();
        EXPECT_EQ(frame.PreStatus, 2);
        EXPECT_EQ(columns.find(QStringLiteral("DELIVERED"))->title(), QStringLiteral("DELIVERED"));
        // Whether a line is done shows once, in words: no 0/1 column beside it.
        EXPECT_NE(columns.find(QStringLiteral("Done")), nullptr);
        EXPECT_EQ(columns.find(QStringLiteral("COMPLETED")), nullptr);
        EXPECT_TRUE(book.sales().cdsSaleOrdItems->readOnly());
        EXPECT_FALSE(frame.btnUpdate->isEnabled());
    }
    EXPECT_EQ(counter("ALLOCATED", 1), money("10"));
    // The lines set belongs to the sales module and outlives the frame, so the read-only mark must
    // go with the frame or the next order opened would be locked as well.
    EXPECT_FALSE(book.sales().cdsSaleOrdItems->readOnly());

    ClientDataSet& shipments = *book.sales().cdsShipments;
    shipments.active() ? shipments.refresh() : shipments.open();
    book.sales().cdsShipmentItems->active() ? book.sales().cdsShipmentItems->refresh() : book.sales().cdsShipmentItems->open();
    // The shipment is already being inserted when the frame is built on it, and the order number
    // must be in the record before the click, which fills the lines from it.
    shipments.append();
    TfrShipmentDetail frame;
    shipments.fieldByName(QStringLiteral("ORDER_ID")).setAsLargeInt(75);
    shipments.fieldByName(QStringLiteral("PERIOD")).setAsDate(QDate(QDate::currentDate().year(), 1, 31));
    frame.dblOrderNoClick();
    EXPECT_EQ(book.sales().cdsShipmentItems->recordCount(), 1);
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    // One click saves the shipment together with its stock, 20 - 10 = 10. Its result is asserted
    // because posting a shipment that was not saved would make the checks after it meaningless.
    ASSERT_TRUE(frame.btnUpdateClick(false));
    EXPECT_EQ(counter("ON_HAND", 1), money("10"));
    EXPECT_EQ(line("DELIVERED", 75), money("10"));
    EXPECT_TRUE(frame.btnPost->isEnabled());
    frame.btnPostClick();
    EXPECT_EQ(book.value(QStringLiteral("SELECT POSTED FROM SHIPMENTS WHERE ORDER_ID = 75")).toInt(), 1);
    EXPECT_EQ(status(75), 3);
    EXPECT_FALSE(frame.btnPost->isEnabled());
}

// A counter sale becomes a direct invoice (no order, the store's stock
// lowered, cash when the terms say so); the next sale numbers its lines
// from 1 again under the frame's next number.
TEST_F(SaleOrders, QuickSalePostsADirectInvoiceAndStartsAgain)
{
    stock(1, "20");
    stock(2, "5");
    TQuickSale sale;
    sale.NewSale();
    EXPECT_EQ(sale.cdsInvSaleOrd->fieldByName(QStringLiteral("ORDER_ID")).asLargeInt(), 1);
    EXPECT_EQ(sale.cdsInvSaleOrd->fieldByName(QStringLiteral("STORE_ID")).asInteger(), 1);
    // NewSale has already put a numbered row in the header set, so the sale is edited and not
    // appended.
    sale.cdsInvSaleOrd->edit();
    sale.cdsInvSaleOrd->fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
    sale.cdsInvSaleOrd->fieldByName(QStringLiteral("CURRENCY_ID")).setAsInteger(1);
    sale.cdsInvSaleOrd->fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Counter sale"));
    sale.cdsInvSaleOrd->post();
    sale.SetCash(true);
    // The loop sets no line number. The set numbers the lines as they are appended, and the check
    // after the loop finds 2 on the second.
    for (const auto& [part, quantity, price] : {std::tuple<qint64, const char*, const char*>{1, "3", "12.5"}, {2, "1", "40"}}) {
        sale.cdsInvSaleOrdItems->append();
        sale.cdsInvSaleOrdItems->fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(part);
        sale.cdsInvSaleOrdItems->fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money(quantity));
        sale.cdsInvSaleOrdItems->fieldByName(QStringLiteral("PRICE")).setAsMoney(money(price));
        sale.cdsInvSaleOrdItems->post();
    }
    EXPECT_EQ(sale.cdsInvSaleOrdItems->fieldByName(QStringLiteral("ITEM_NO")).asInteger(), 2);
    qint64 invoice = 0;
    {
        ScopedDialogScript script({{DialogKind::Information, QStringLiteral("Invoice was created successfully")}});
        invoice = sale.Post();
    }
    // The fields are joined into one string so that one comparison covers them. The order number
    // is null on a direct invoice and a null would blank the whole string, hence the COALESCE to
    // 0. The amount is 3 x 12.5 + 1 x 40 = 77.5, and the 0 after it shows that the invoice is
    // created but not yet posted to the ledger.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COALESCE(ORDER_ID, 0) || '/' || PAYMENT_METHOD || '/' || AMOUNT || '/' || POSTED"
                                        " || '/' || DESCRIPTION || '/' || CUSTOMER_ID || '/' || STORE_ID FROM CUST_INVOICES"
                                        " WHERE INVOICE_ID = %1")
                      .arg(invoice))
                  .toString(),
              QStringLiteral("0/1/77.5000/0/Counter sale/1/1"));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = %1").arg(invoice)).toInt(), 2);
    // The stock leaves with the sale, 20 - 3 = 17 and 5 - 1 = 4, without waiting for a shipment or
    // for the invoice to be posted.
    EXPECT_EQ(counter("ON_HAND", 1), money("17"));
    EXPECT_EQ(counter("ON_HAND", 2), money("4"));
    EXPECT_TRUE(sale.cdsInvSaleOrd->isEmpty());
    EXPECT_TRUE(sale.cdsInvSaleOrdItems->isEmpty());

    sale.NewSale();
    EXPECT_EQ(sale.cdsInvSaleOrd->fieldByName(QStringLiteral("ORDER_ID")).asLargeInt(), 2);
    sale.cdsInvSaleOrdItems->append();
    EXPECT_EQ(sale.cdsInvSaleOrdItems->fieldByName(QStringLiteral("ITEM_NO")).asInteger(), 1);
    // Drops the line that was appended only to read its number.
    sale.cdsInvSaleOrdItems->cancel();
}

namespace {
// The point of sale's shifts as the opener of the teller dialog holds them.
class ShiftModule : public DataModule {
public:
    // Uses the connection of dmMis, so it can be built only once the fixture's book is up. The
    // table is opened by the test, after its row has been inserted.
    ShiftModule() : DataModule(QStringLiteral("dmShifts"))
    {
        cdsTellerShifts = makeTable(dmMis->sqlConn, QStringLiteral("TellerShifts"), QStringLiteral("SELECT * FROM TELLER_SHIFTS"));
    }
    ClientDataSet* cdsTellerShifts;
};
}

// A shift closed with a returned float writes its row and the float's
// voucher together; when the voucher cannot be written neither is; a
// shift without a returned float writes no voucher.
TEST_F(SaleOrders, ClosingATellerShiftWritesItsRowAndFloatVoucherTogether)
{
    const qint64 transfer = account(CashTransfers);
    const qint64 till = account(Tills);
    // Both settings hold category numbers. Leaving the till empty makes the voucher impossible to
    // write, which is the failure the first part of the test needs.
    exec("UPDATE COMPANY SET POS_CASH_TRANSFER_ACC = 1170, POS_CASH_TILL_ACC = NULL");
    book.mis().cdsCompany->refresh();
    exec("INSERT INTO TELLER_SHIFTS (SHIFT_ID, EMPLOYEE_ID, RECEIVED_FLOAT, RETURNED_FLOAT, CASH_AMOUNT) VALUES (9, 1, 100, 0, 0)");
    ShiftModule module;
    ClientDataSet& shifts = *module.cdsTellerShifts;
    shifts.open();
    // Edits the only shift in the set and saves it. The post keeps the change in the dataset, and
    // SaveTellerShift is what writes it to the database, so a failure there leaves the edit
    // pending.
    const auto close = [&](const char* returned) {
        shifts.first();
        shifts.edit();
        shifts.fieldByName(QStringLiteral("RETURNED_FLOAT")).setAsMoney(money(returned));
        shifts.fieldByName(QStringLiteral("CASH_AMOUNT")).setAsMoney(money("500"));
        shifts.post();
        SaveTellerShift(shifts);
    };
    {
        // No till category and none picked: nothing written, the change kept.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("POS CASH TELLER ACCOUNT is missing"), DialogAnswer::No},
                                   {DialogKind::Error, QStringLiteral("POS CASH TELLER ACCOUNT was not found")}});
        EXPECT_THROW(close("40"), AppError);
        script->verifyFinished();
    }
    // The edit had set 500, so zero in the database shows that the row was held back together with
    // its voucher.
    EXPECT_EQ(number(QStringLiteral("SELECT CASH_AMOUNT FROM TELLER_SHIFTS WHERE SHIFT_ID = 9")), Money());
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 0);
    EXPECT_GT(shifts.changeCount(), 0);

    exec("UPDATE COMPANY SET POS_CASH_TILL_ACC = 1180");
    book.mis().cdsCompany->refresh();
    // The save is repeated without another edit. It succeeds from the change kept after the
    // failure, now that the till account can be found.
    SaveTellerShift(shifts);
    EXPECT_EQ(shifts.changeCount(), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT CASH_AMOUNT FROM TELLER_SHIFTS WHERE SHIFT_ID = 9")), money("500"));
    EXPECT_EQ(number(QStringLiteral("SELECT RETURNED_FLOAT FROM TELLER_SHIFTS WHERE SHIFT_ID = 9")), money("40"));
    ASSERT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 1);
    EXPECT_TRUE(book.value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS")).toString().startsWith(
        QStringLiteral("POS FLOAT RETURNED, Shift No: 9")));
    // The returned float of 40 leaves the transfer account and arrives in the till, so the two
    // lines add up to zero.
    EXPECT_EQ(number(QStringLiteral("SELECT AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE ACCOUNT_ID = %1").arg(transfer)), money("-40"));
    EXPECT_EQ(number(QStringLiteral("SELECT AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE ACCOUNT_ID = %1").arg(till)), money("40"));

    // The shift is edited again with no float returned, and the voucher count stays at 1, the one
    // written by the save before.
    close("0");
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 1);
}
