// Material purchase orders without a window: the save keeps the store's
// quantity on order in line with the order, Post receives everything
// outstanding in one transaction (receipt, stock, received quantities,
// layers, the order completed), or nothing at all.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "job_costing/MatPurOrder.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/MatPurOrderPrint.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
// Two stocked parts and one service part. The service part is received like the others but must
// never get a row in STORE_PARTS.
constexpr qint64 P1 = 10;
constexpr qint64 P2 = 11;
constexpr qint64 Service = 12;

// Orders reach the tests in two ways. newOrder() and addItem() go through the sales datasets and
// need MatPurOrder::Save(), while addOrder() and addLine() write the tables directly for tests of
// Post(). Results are read back by SQL, so the checks see what is stored and not what a dataset
// holds.
class MaterialOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addVendor(2, QStringLiteral("Dollar Traders"), 2);
        book.addPart(P1, QStringLiteral("Bolt"));
        book.addPart(P2, QStringLiteral("Nut"));
        book.addPart(Service, QStringLiteral("Crane hire"), {}, 3);
        exec(QStringLiteral("UPDATE PARTS SET PURCHASED = 1"));
        // Only currency 1 gets a rate. Currency 2 is left without one so that a test can show the
        // refusal and then add the rate itself.
        exec(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)"));
        exec(QStringLiteral("UPDATE COMPANY SET CURRENCY_ID = 1, VEND_PART_INVENTORY_ACC = 1300"));
        book.addCategory(1300, QStringLiteral("Inventory"), 1);
        inventoryAccount = book.addAccount(1300, 1);
        book.createSales();
        // The rows above were written by SQL, so these datasets are read now, after createSales(),
        // whether or not they are already open.
        for (ClientDataSet* set : {book.mis().cdsCompany, book.dm().cdsXchngRates, book.dm().cdsCurrency})
            set->active() ? set->refresh() : set->open();
        // Several tests put the same part on two lines of one order, which this preference
        // permits.
        Globals::PrefRec.AccRec.AllowRowEntryWithTheSamePartNo = true;
    }

    void exec(const QString& sql, const QVariantMap& params = {}) { book.conn().execute(sql, params); }
    QVariant column(const QString& sql)
    {
        DbQuery query(book.conn(), sql);
        query.open();
        // No row gives an invalid QVariant, which the callers turn into zero.
        const QVariant value = query.eof() ? QVariant() : query.value(0);
        query.close();
        return value;
    }
    Money moneyColumn(const QString& sql)
    {
        const QVariant value = column(sql);
        // A missing row and a stored zero both come out as zero money. Tests that need to tell
        // them apart count the rows with storePartRows() or a COUNT query.
        return value.isNull() ? Money() : value.value<Money>();
    }
    Money onOrder(qint64 part, int store)
    {
        return moneyColumn(QStringLiteral("SELECT ON_ORDER FROM STORE_PARTS WHERE PART_ID = %1 AND STORE_ID = %2").arg(part).arg(store));
    }
    Money onHand(qint64 part, int store)
    {
        return moneyColumn(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE PART_ID = %1 AND STORE_ID = %2").arg(part).arg(store));
    }
    Money received(qint64 order, int itemNo)
    {
        return moneyColumn(
            QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = %1 AND ITEM_NO = %2").arg(order).arg(itemNo));
    }
    int storePartRows() { return column(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS")).toInt(); }
    int layerRows() { return column(QStringLiteral("SELECT COUNT(*) FROM INVENTORY_PART_COSTS")).toInt(); }

    // A saved order as it stands in the book (status 0).
    void addOrder(qint64 id, int vendor = 1, int currency = 1)
    {
        // This goes past MatPurOrder::Save(), so nothing is put on order in the store. A test that
        // needs that quantity sets it with setOnOrder().
        exec(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE,"
                            " CURRENCY_ID, INTERNAL_REF, TITLE, ORIGINATOR) VALUES (:ID, :V, 0, 1, 1, CURRENT_DATE, :C,"
                            " 'PUR/24', 'Order', 1)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("V"), vendor}, {QStringLiteral("C"), currency}});
    }
    // By default nothing of the line has been received and it is not completed, so its whole
    // quantity is outstanding.
    void addLine(qint64 order, int itemNo, qint64 part, const char* quantity, const char* cost, const char* got = "0",
                 int completed = 0)
    {
        exec(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED, COMPLETED)"
                            " VALUES (:ID, :NO, :P, :Q, :C, :R, :D)"),
             {{QStringLiteral("ID"), order}, {QStringLiteral("NO"), itemNo}, {QStringLiteral("P"), part},
              {QStringLiteral("Q"), QVariant::fromValue(money(quantity))}, {QStringLiteral("C"), QVariant::fromValue(money(cost))},
              {QStringLiteral("R"), QVariant::fromValue(money(got))}, {QStringLiteral("D"), completed}});
    }
    void setOnOrder(qint64 part, const char* quantity)
    {
        // Sets the quantity for store 1 outright instead of adding to it, and puts the stock on
        // hand back to 0 if the row already exists.
        exec(QStringLiteral("UPDATE OR INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ON_ORDER) VALUES (:P, 1, 0, :O)"
                            " MATCHING (PART_ID, STORE_ID)"),
             {{QStringLiteral("P"), part}, {QStringLiteral("O"), QVariant::fromValue(money(quantity))}});
    }

    MatPurOrder::TPostOutcome post(qint64 order)
    {
        const QDate today = QDate::currentDate();
        // The period handed to Post() runs from the start of the book's year to the last day of
        // the current month, for instance 29 February when run on 10 February 2024. The orders are
        // dated today, so they fall before its end.
        return MatPurOrder::Post(order, book.yearStart(), QDate(today.year(), today.month(), today.daysInMonth()));
    }

    ClientDataSet& header() { return *book.sales().cdsPurOrders; }
    ClientDataSet& items() { return *book.sales().cdsPurOrdItems; }
    void openOrders()
    {
        // Refreshing an open dataset picks up rows that were written by SQL since it was opened.
        header().active() ? header().refresh() : header().open();
        items().active() ? items().refresh() : items().open();
    }
    // A new order of vendor 1 into store 1 of branch 1.
    void newOrder()
    {
        openOrders();
        header().append();
        F(header(), "VENDOR_ID").setAsInteger(1);
        F(header(), "STORE_ID").setAsInteger(1);
        F(header(), "BRANCH_ID").setAsInteger(1);
        // The header is posted to its dataset before any item is added. Nothing is in the database
        // until MatPurOrder::Save().
        header().post();
    }
    void addItem(qint64 part, const char* quantity, const char* cost)
    {
        items().append();
        F(items(), "PART_ID").setAsLargeInt(part);
        F(items(), "QUANTITY").setAsMoney(money(quantity));
        F(items(), "COST").setAsMoney(money(cost));
        items().post();
    }
    Field& F(ClientDataSet& set, const char* name) { return set.fieldByName(QString::fromLatin1(name)); }

    ScopedDialogScript dialogs;
    SalesBook book;
    qint64 inventoryAccount = 0;
};
}

// Two lines of 5 and 3 of one part put 8 on order in store 1; the store
// changed to 2 moves the 8; a deleted line takes its 3 off; a service part
// changes no store row.
TEST_F(MaterialOrder, SavesKeepTheStoreQuantityOnOrderInLine)
{
    newOrder();
    addItem(P1, "5", "2");
    addItem(P1, "3", "2");
    addItem(Service, "1", "100");
    ASSERT_TRUE(MatPurOrder::Save(header(), items()));
    const qint64 order = F(header(), "ORDER_ID").asLargeInt();
    EXPECT_EQ(onOrder(P1, 1), money("8"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS WHERE PART_ID = %1").arg(Service)).toInt(), 0);
    // The total counts the service line too, although it has no store row: 5 x 2 + 3 x 2 + 1 x 100
    // = 116.
    EXPECT_EQ(moneyColumn(QStringLiteral("SELECT ITEMS_TOTAL FROM PURCHASE_ORDERS WHERE ORDER_ID = %1").arg(order)), money("116"));

    header().edit();
    F(header(), "STORE_ID").setAsInteger(2);
    header().post();
    ASSERT_TRUE(MatPurOrder::Save(header(), items()));
    // The saved 8 has to leave the old store as well as arrive in the new one. Checking only store
    // 2 would miss a quantity counted twice.
    EXPECT_EQ(onOrder(P1, 1), money("0"));
    EXPECT_EQ(onOrder(P1, 2), money("8"));

    // Item 2 is the line of 3, so 8 - 3 = 5 stays on order in store 2 after the save.
    ASSERT_TRUE(items().locate(QStringLiteral("ITEM_NO"), 2));
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Record will be deleted, Ok to delete?"), DialogAnswer::Yes}});
        ASSERT_TRUE(MatPurOrder::DeleteLine(header(), items()));
        script->verifyFinished();
    }
    ASSERT_TRUE(MatPurOrder::Save(header(), items()));
    EXPECT_EQ(onOrder(P1, 2), money("5"));

    ScopedDialogScript script(
        {{DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted, Ok to delete them?"), DialogAnswer::Yes}});
    // No Save() follows this time: deleting the order takes the last 5 off and removes the order
    // row by itself.
    ASSERT_TRUE(MatPurOrder::DeleteOrder(header(), items()));
    script->verifyFinished();
    EXPECT_EQ(onOrder(P1, 2), money("0"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDERS WHERE ORDER_ID = %1").arg(order)).toInt(), 0);
}

// A negative line would take stock off order that was never ordered, and
// its posting would receive nothing: refused at the save, nothing written.
TEST_F(MaterialOrder, ANegativeQuantityIsRefusedAtTheSave)
{
    newOrder();
    addItem(P1, "5", "2");
    addItem(P1, "-4", "2");
    // The message appears inside Save(), so it has to be expected beforehand. The two lines add up
    // to 5 - 4 = 1, which is positive, so the refusal must come from the single line and not from
    // the part's sum.
    dialogs->expect({DialogKind::Message, QStringLiteral("A quantity can not be negative")});
    EXPECT_FALSE(MatPurOrder::Save(header(), items()));
    dialogs->verifyFinished();
    EXPECT_EQ(onOrder(P1, 1), Money());
    // The order header is not stored either, so the refusal comes before anything of the order is
    // kept.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDERS")).toInt(), 0);
}

// The issue's order with the same-part preference: row 1 is all received,
// the receipt rows carry the order rows' numbers 2 and 3, and the received
// quantities go to exactly those rows.
TEST_F(MaterialOrder, PostReceivesTheOutstandingRowsUnderTheirOwnNumbers)
{
    addOrder(1);
    addLine(1, 1, P1, "5", "2", "5");
    addLine(1, 2, P2, "3", "4");
    addLine(1, 3, P1, "4", "2");
    // The quantities on order match what is still outstanding: 4 of P1, because the 5 of row 1
    // have already arrived, and 3 of P2.
    setOnOrder(P1, "4");
    setOnOrder(P2, "3");
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Part receipts were created successfully")}});
    ASSERT_EQ(post(1), MatPurOrder::TPostOutcome::Posted);
    script->verifyFinished();

    const qint64 receipt = MatPurOrder::ReceiptOfOrder(1);
    ASSERT_GT(receipt, 0);
    DbQuery rows(book.conn(), QStringLiteral("SELECT ITEM_NO, PART_ID, QUANTITY FROM RECEIPT_ITEMS WHERE RECEIPT_ID = :R ORDER BY ITEM_NO"));
    rows.setParam(QStringLiteral("R"), receipt);
    QList<QList<qint64>> got;
    // raw() counts ten-thousandths, so a quantity of 3 is held as 30000. The integer division
    // would drop a fraction, but the quantities here are whole.
    for (rows.open(); !rows.eof(); rows.next())
        got.append({rows.value(0).toLongLong(), rows.value(1).toLongLong(), rows.value(2).value<Money>().raw() / 10000});
    rows.close();
    // The receipt starts at row 2. Numbering it afresh from 1 would credit the received quantities
    // to the wrong order rows, which the same part on rows 1 and 3 would make hard to notice.
    EXPECT_EQ(got, (QList<QList<qint64>>{{2, P2, 3}, {3, P1, 4}}));
    // Row 1 stays at 5. If the 4 of P1 were credited to the first row of that part, this would
    // read 9 and row 3 would stay at 0.
    EXPECT_EQ(received(1, 1), money("5"));
    EXPECT_EQ(received(1, 2), money("3"));
    EXPECT_EQ(received(1, 3), money("4"));
    EXPECT_EQ(onOrder(P1, 1), money("0"));
    // Only the 4 received now are on hand. The 5 of row 1 were entered as received directly in the
    // table and never went through the stock.
    EXPECT_EQ(onHand(P1, 1), money("4"));
    EXPECT_EQ(onHand(P2, 1), money("3"));
    EXPECT_EQ(column(QStringLiteral("SELECT POSTED FROM RECEIPTS WHERE RECEIPT_ID = %1").arg(receipt)).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT INTERNAL_REF FROM RECEIPTS WHERE RECEIPT_ID = %1").arg(receipt)).toString(),
              QStringLiteral("PUR/PO001"));
    // Status 3 marks the completed order, and it is what the second posting below runs into.
    EXPECT_EQ(column(QStringLiteral("SELECT STATUS FROM PURCHASE_ORDERS WHERE ORDER_ID = 1")).toInt(), 3);
    // The order is in currency 1 with a rate of 1, so the layer costs equal the line costs.
    EXPECT_EQ(book.dm().GetPartLayerCost(P1, inventoryAccount), money("2"));
    EXPECT_EQ(book.dm().GetPartLayerCost(P2, inventoryAccount), money("4"));

    // A completed order is not posted again, nor changed.
    ScopedDialogScript again({{DialogKind::Message, QStringLiteral("Already posted")}});
    EXPECT_EQ(post(1), MatPurOrder::TPostOutcome::Refused);
    again->verifyFinished();
}

// What is outstanding, line by line: the rest of a partly received line, no
// row for a completed one; nothing outstanding refuses the posting.
TEST_F(MaterialOrder, OutstandingQuantities)
{
    // The first two rows leave 10 - 9.5 = 0.5 and 10 - 4 = 6 to receive. The third has 6 missing
    // but is marked completed, and the fourth has 2 - 2 = 0 left, so neither gets a receipt.
    struct Case {
        const char* quantity;
        const char* got;
        int completed;
        const char* receiptRow; // nullptr: none
    } cases[] = {
        {"10", "9.5", 0, "0.5"},
        {"10", "4", 0, "6"},
        {"10", "4", 1, nullptr},
        {"2", "2", 0, nullptr},
    };
    qint64 order = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.got);
        // Each case gets an order of its own, from 101 on, so that the receipt found below can
        // only come from this case.
        ++order;
        addOrder(order);
        addLine(order, 1, P1, c.quantity, "1", c.got, c.completed);
        ScopedDialogScript script({{DialogKind::Message, c.receiptRow ? QStringLiteral("Part receipts were created successfully")
                                                                       : QStringLiteral("This Order items is fully covered")}});
        EXPECT_EQ(post(order), c.receiptRow ? MatPurOrder::TPostOutcome::Posted : MatPurOrder::TPostOutcome::Refused);
        script->verifyFinished();
        const qint64 receipt = MatPurOrder::ReceiptOfOrder(order);
        if (!c.receiptRow) {
            EXPECT_EQ(receipt, 0);
            // A refused order keeps status 0, even when its only line is already received in full.
            EXPECT_EQ(column(QStringLiteral("SELECT STATUS FROM PURCHASE_ORDERS WHERE ORDER_ID = %1").arg(order)).toInt(), 0);
            continue;
        }
        EXPECT_EQ(moneyColumn(QStringLiteral("SELECT QUANTITY FROM RECEIPT_ITEMS WHERE RECEIPT_ID = %1").arg(receipt)),
                  money(c.receiptRow));
        // The line is now received in full: 9.5 + 0.5 = 10 in the first case and 4 + 6 = 10 in the
        // second.
        EXPECT_EQ(received(order, 1), money(c.quantity));
    }
}

// A foreign order enters the layers at its cost times the rate; one whose
// currency has no rate is refused and writes nothing.
TEST_F(MaterialOrder, ForeignCostsAndAMissingRate)
{
    // Currency 2 has no rate yet, as SetUp() adds one only for currency 1.
    addOrder(1, 2, 2);
    addLine(1, 1, P1, "4", "2");
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("No exchange rate for currency 2")}});
        EXPECT_EQ(post(1), MatPurOrder::TPostOutcome::Refused);
        script->verifyFinished();
    }
    EXPECT_EQ(MatPurOrder::ReceiptOfOrder(1), 0);
    EXPECT_EQ(received(1, 1), money("0"));
    // Counting rows shows that nothing was created at all, whereas the money helpers would also
    // give zero for a row holding zero.
    EXPECT_EQ(layerRows(), 0);
    EXPECT_EQ(storePartRows(), 0);

    exec(QStringLiteral("INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (840, 2, 3.75)"));
    // The rate was added by SQL, so the dataset is re-read before the second attempt.
    book.dm().cdsXchngRates->refresh();
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Part receipts were created successfully")}});
    ASSERT_EQ(post(1), MatPurOrder::TPostOutcome::Posted);
    // The layer is kept in the company's currency: 2 x 3.75 = 7.5.
    EXPECT_EQ(book.dm().GetPartLayerCost(P1, inventoryAccount), money("7.5"));
}

// A failure at the order's status, the last write of the posting, leaves
// the stock, the received quantities and the layers as they were and no
// receipt; a service part changes no store row.
TEST_F(MaterialOrder, AFailureAtTheOrderStatusWritesNothing)
{
    addOrder(1);
    addLine(1, 1, P1, "5", "2");
    addLine(1, 2, Service, "1", "50");
    setOnOrder(P1, "5");
    book.conn().executeDirect(QStringLiteral("CREATE EXCEPTION TEST_ORDER_DONE 'the order status is refused'"));
    // The trigger raises its exception only when the status becomes 3. Other updates of the order
    // pass, so the posting gets as far as completing the order before it fails.
    book.conn().executeDirect(QStringLiteral("CREATE TRIGGER TEST_ORDER_DONE FOR PURCHASE_ORDERS BEFORE UPDATE AS BEGIN"
                                             " IF (NEW.STATUS = 3) THEN EXCEPTION TEST_ORDER_DONE; END"));
    // The database's error text is shown first, then the offer to try again. Answering No ends the
    // posting as Failed, which is a different outcome from Refused.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("the order status is refused")},
                               {DialogKind::YesNo, QStringLiteral("Try again to apply the updates"), DialogAnswer::No}});
    EXPECT_EQ(post(1), MatPurOrder::TPostOutcome::Failed);
    script->verifyFinished();
    // By this time the posting had already dealt with stock and receipt, so the old values show
    // that the whole transaction was rolled back.
    EXPECT_EQ(onOrder(P1, 1), money("5"));
    EXPECT_EQ(onHand(P1, 1), money("0"));
    EXPECT_EQ(received(1, 1), money("0"));
    EXPECT_EQ(layerRows(), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM RECEIPTS")).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT STATUS FROM PURCHASE_ORDERS WHERE ORDER_ID = 1")).toInt(), 0);
    // The one row is the one setOnOrder() made for P1.
    EXPECT_EQ(storePartRows(), 1);

    // Without the failure the same posting goes through; the service line
    // is received but keeps no stock.
    book.conn().executeDirect(QStringLiteral("DROP TRIGGER TEST_ORDER_DONE"));
    // The same order can be posted now, which also shows that the failed attempt left nothing
    // behind to block it.
    ScopedDialogScript posted({{DialogKind::Message, QStringLiteral("Part receipts were created successfully")}});
    ASSERT_EQ(post(1), MatPurOrder::TPostOutcome::Posted);
    EXPECT_EQ(onHand(P1, 1), money("5"));
    EXPECT_EQ(received(1, 2), money("1"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM STORE_PARTS WHERE PART_ID = %1").arg(Service)).toInt(), 0);
}

// The terms of the printed order; the Arabic word is the Unicode text.
TEST(MaterialOrderPrint, PaymentTerms)
{
    // The expected texts pin the spacing too. Without a discount the text starts with a space, and
    // with no days at all it is empty.
    struct Case {
        const char* discount;
        int discountDays;
        int netDays;
        bool databaseText;
        bool arabic;
        QString expected;
    } cases[] = {
        {"0", 0, 0, false, false, QString()},
        {"0", 0, 30, true, false, QStringLiteral(" Net 30")},
        {"2", 10, 30, false, true, QStringLiteral("2.00% 10 Net 30")},
        {"0", 0, 30, true, true, QStringLiteral(" الشروط: 30")},
        {"0", 0, 30, false, false, QStringLiteral(" المدة 30")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatPurOrder::PaymentTerms(money(c.discount), c.discountDays, c.netDays,
                                            MatPurOrder::TermsWord(c.databaseText, c.arabic)),
                  c.expected);
}

// ---- The printed order, in both languages.

namespace {
// Prepares one order with all that its printout draws on: the company, the vendor and its terms,
// the part and the vendor's own number for it. The print settings are global, so TearDown() puts
// them back for the tests that follow.
class MaterialOrderPrinted : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        // The open report family is global as well and may be left over from an earlier test, so
        // it is reset before the purchasing family is installed.
        OpenReportFamily = -1;
        installReportFamilies({PurchasingFamily}, ApplicData::ReportsFolder());
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Trading', CURRENCY_ID = 1"));
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.conn().execute(QStringLiteral("UPDATE VENDORS SET NET_DAYS = 30"));
        book.addPart(7, QStringLiteral("Steel bolt"));
        book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE,"
                                           " CURRENCY_ID, INTERNAL_REF, TITLE, ITEMS_TOTAL) VALUES (701, 1, 0, 1, 1, CURRENT_DATE,"
                                           " 1, 'PUR2412701', 'Bolts', 250)"));
        // The line of 10 at 25 agrees with the ITEMS_TOTAL of 250 written into the order above.
        book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED)"
                                           " VALUES (701, 1, 7, 10, 25, 0)"));
        book.conn().execute(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, VENDOR_PART_ID, SUSPENDED)"
                                           " VALUES (7, 1, 'SB-7', 0)"));
        book.mis().cdsCompany->refresh();
        book.createSales();
        // The vendor's part number "SB-7" was inserted by SQL, so this lookup has to be read
        // afterwards for the number to be found.
        ClientDataSet& vendorParts = *book.sales().cdsVendPartLu;
        vendorParts.active() ? vendorParts.refresh() : vendorParts.open();
        book.report().SetPartLookup();
    }
    void TearDown() override
    {
        // Takes away the interaction object that SetUp() installed.
        ReportSystem::setInteraction(nullptr);
        Globals::PrefRec.PrintJob.PrintingLanguage = 0;
        Globals::PrefRec.App.ReportingLangIsArabic = false;
    }

    SalesBook book;
};
}

// The order's title, vendor, part and terms; the Arabic family joins the
// terms with its own word.
TEST_F(MaterialOrderPrinted, TheOrderPrintsInBothLanguages)
{
    // The word for the terms does not follow the printing language: language 2 without Arabic
    // reporting expects the Arabic word, and language 1 with Arabic reporting expects "Net 30".
    const struct {
        int language;
        bool arabicReporting;
        std::initializer_list<const char*> texts;
    } cases[] = {
        {2, false, {"MATERIAL DIRECT PURCHASE ORDER", "701", "PUR2412701", "Gulf Supplies", "Steel bolt", "SB-7", "المدة", "30"}},
        {1, true, {"701", "PUR2412701", "Gulf Supplies", "Steel bolt", "شروط الدفع", "Net 30"}},
    };
    ClientDataSet& orders = *book.sales().cdsPurOrders;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        orders.active() ? orders.refresh() : orders.open();
        // PrintMatPurchaseOrder() is given only the path of the PDF, so the order to print is
        // chosen by the row the dataset stands on.
        ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), 701));
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        Globals::PrefRec.App.ReportingLangIsArabic = c.arabicReporting;
        // The language is part of the file name, so the second print does not overwrite the first.
        const QString pdf = book.fixture.home().home.path(QStringLiteral("material-order-%1.pdf").arg(c.language));
        PrintMatPurchaseOrder(pdf);
        // simplified() turns each run of white space into one space, so "Net 30" is found even if
        // the PDF text breaks or pads it.
        const QString text = plainText(pdfText(pdf)).simplified();
        // The check is for presence only, not for position or order. The texts are read as UTF-8
        // because some are Arabic.
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
}
