// The purchase order and material receipt frames: the columns of each stage
// of a purchase document, placing it from the status box, and a receipt
// made from its order, saved and deleted through the frame.

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/PurOrderRules.h"
#include "purchasing/ui/PurOrderDetailFrame.h"
#include "purchasing/ui/PurReceiptDetailFrame.h"
#include "purchasing/ui/VendPartFrames.h"
#include "purchasing/ui/DuplicateRfqVendSelectForm.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/SearchForm.h"
#include "inventory/ui/PartSearchForm.h"
#include "inventory/ui/PartShortDetailForm.h"
#include "sales/SalesDm.h"
#include "sales/ui/SalesUi.h"
#include "sales/ui/ShiperFrames.h"
#include "sales/ui/ShipmentDetailFrame.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <gtest/gtest.h>
#include <utility>

namespace {
// Drives the purchase, receipt, shipment, vendor-part and pickup-request frames by their handlers
// or by simulated keys and clicks, then compares frame, datasets and database. A test inserts rows
// by SQL, refreshes the dataset, makes the document current and only then builds the frame,
// because a frame works on the current record. The datasets belong to the book and are shared by
// the frames, so a pending change is often cancelled at the end. Expected dialogs are scripted
// before the step that raises them, and tests with a workbook or host window set a global pointer
// that a guard resets.
class PurDocumentFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addPart(10, QStringLiteral("Bolt"));
        book.createSales();
    }
    void exec(const QString& sql) { book.conn().execute(sql); }
    Money money(const QString& sql) { return book.value(sql).value<Money>(); }
    // Adds an order of vendor 1 with a single line: 10 pieces of part 10 at 2 each. The received
    // quantity is passed as SQL text; "4" leaves 6 pieces open. The line has number 1, so tests
    // that add lines start at 2.
    void addOrder(qint64 id, int status, const char* received = "0")
    {
        exec(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE,"
                            " CURRENCY_ID, INTERNAL_REF, TITLE, PRINTED) VALUES (%1, 1, %2, 1, 1, CURRENT_DATE, 1, 'PO/1',"
                            " 'Order %1', 1)")
                 .arg(id)
                 .arg(status));
        exec(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED)"
                            " VALUES (%1, 1, 10, 10, 2, %2)")
                 .arg(id)
                 .arg(QString::fromLatin1(received)));
    }
    // Answers false for a column that is missing as well as for one that is hidden.
    bool columnShown(TDocumentFrame& frame, const char* field)
    {
        GridColumn* column = frame.itemsGrid->columns().find(QString::fromLatin1(field));
        return column && column->visible();
    }
    ClientDataSet& orders() { return *book.sales().cdsPurOrders; }

    // Declared before the book, so the script exists while the book is built and is still there
    // while it is taken down.
    ScopedDialogScript dialogs;
    SalesBook book;
};
}

// An RFQ hides costs and receipt columns, a quotation shows costs, an order
// all; from the status box a quotation is placed and its quantity goes on
// order; a placed order is locked for its lines.
TEST_F(PurDocumentFrames, TheOrderFrameShowsEachStageAndPlacesFromTheStatusBox)
{
    addOrder(1, PurOrderRules::Rfq);
    addOrder(2, PurOrderRules::Quotation);
    orders().refresh();
    // Neither stage has received anything yet, so only the cost column tells the two apart; the
    // received column is checked again once the order is placed.
    const struct {
        qint64 order;
        bool cost;
        bool received;
    } stages[] = {{1, false, false}, {2, true, false}};
    for (const auto& stage : stages) {
        ASSERT_TRUE(orders().locate(QStringLiteral("ORDER_ID"), stage.order));
        TfrPurOrderDetail frame(nullptr);
        frame.SetBtns();
        EXPECT_EQ(columnShown(frame, "COST"), stage.cost);
        EXPECT_EQ(columnShown(frame, "RECIEVED"), stage.received);
        EXPECT_EQ(frame.btnDuplicate->isEnabled(), true);
    }
    TfrPurOrderDetail frame(nullptr);
    ASSERT_TRUE(orders().locate(QStringLiteral("ORDER_ID"), 2));
    // The handler is called directly and not through the box, so the stage before the change is
    // set by hand.
    frame.PreStatus = PurOrderRules::Quotation;
    orders().edit();
    // The new status goes into the record before the handler runs, just as a choice in the box
    // would leave it.
    orders().fieldByName(QStringLiteral("STATUS")).setAsInteger(PurOrderRules::OnOrder);
    frame.dbluStatusClick();
    // Read from the database and not from the dataset, so the handler must have saved the order as
    // well as changed it.
    EXPECT_EQ(book.value(QStringLiteral("SELECT STATUS FROM PURCHASE_ORDERS WHERE ORDER_ID = 2")).toInt(), PurOrderRules::OnOrder);
    // The line's 10 pieces, none of them received, go on order in store 1.
    EXPECT_EQ(money(QStringLiteral("SELECT ON_ORDER FROM STORE_PARTS WHERE PART_ID = 10 AND STORE_ID = 1")), Money::fromInt(10));
    // Called as if the record had just been moved to, so the frame judges it by its new status:
    // lines locked, receipt columns shown and no more duplicates.
    frame.MasterAfterScroll();
    EXPECT_TRUE(book.sales().cdsPurOrdItems->readOnly());
    EXPECT_TRUE(columnShown(frame, "RECIEVED"));
    EXPECT_FALSE(frame.btnDuplicate->isEnabled());
}

// No window has opened the vendor list yet: an order opened in the frame
// still shows its lines' vendor part numbers and descriptions, and a new
// order whose vendor the user chooses takes his parts, his currency and a
// title naming the order and the vendor.
TEST_F(PurDocumentFrames, TheOrderShowsItsVendorsPartsBeforeTheVendorListIsOpened)
{
    // The vendor's own currency is 2, which the first choice below expects to find on the order.
    book.addVendor(2, QStringLiteral("Red Sea Trading"), 2);
    book.addVendor(3, QStringLiteral("Hejaz Tools"));
    exec(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, VENDOR_PART_ID, SUSPENDED) VALUES (10, 1, 'GS-10', 0)"));
    // The third vendor has no currency: the branch's is taken.
    exec(QStringLiteral("UPDATE VENDORS SET CURRENCY_ID = 0 WHERE VENDOR_ID = 3"));
    // With the branch in currency 2 and vendor 1 in currency 1, the fallback for vendor 3 can be
    // told from a currency left over from vendor 1.
    exec(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 2"));
    // Both datasets were read before the SQL above, so they are refreshed to hold the new currency
    // and the new vendors.
    dmMis->cdsBranches->refresh();
    dmReport->cdsVendLu->refresh();
    addOrder(30, PurOrderRules::Rfq);
    // This is the condition under test: the frame must get the vendor's part list without finding
    // the vendor dataset open.
    book.sales().cdsVendors->close();
    orders().refresh();
    ASSERT_TRUE(orders().locate(QStringLiteral("ORDER_ID"), 30));
    {
        // The block ends the first frame before the vendors are closed again and a new order is
        // begun in the same shared dataset.
        TfrPurOrderDetail frame(nullptr);
        const ClientDataSet& items = *book.sales().cdsPurOrdItems;
        EXPECT_EQ(items.fieldByName(QStringLiteral("VendPartNo")).asString(), QStringLiteral("GS-10"));
        EXPECT_EQ(items.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Bolt"));
    }
    book.sales().cdsVendors->close();
    orders().append();
    TfrPurOrderDetail frame(nullptr);
    // Vendor 3 comes right after vendor 1, so the expected currency must change from 1 to 2; after
    // vendor 2 an unchanged value would have passed.
    const struct {
        int vendor;
        const char* currency;
    } choices[] = {{2, "2"}, {1, "1"}, {3, "2"}};
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.vendor);
        // An empty title means that the one checked below can only have been made for this choice.
        orders().fieldByName(QStringLiteral("TITLE")).clear();
        const int at = frame.dbluVendor->findText(book.value(QStringLiteral("SELECT NAME FROM VENDORS WHERE VENDOR_ID = %1")
                                                                 .arg(choice.vendor)).toString());
        ASSERT_GE(at, 0);
        // Setting the index by code does not count as a user's choice, so the box is put on a
        // neighbour and one key press moves it to the vendor. At index 0 it starts from 1 and goes
        // up; at index 2 it starts from 1 and goes down.
        frame.dbluVendor->setCurrentIndex(at == 0 ? 1 : at - 1);
        QTest::keyClick(frame.dbluVendor, at == 0 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(orders().fieldByName(QStringLiteral("VENDOR_ID")).asInteger(), choice.vendor);
        EXPECT_EQ(book.sales().cdsVendors->fieldByName(QStringLiteral("VENDOR_ID")).asInteger(), choice.vendor);
        EXPECT_EQ(orders().fieldByName(QStringLiteral("CURRENCY_ID")).asString(), QString::fromLatin1(choice.currency));
        EXPECT_EQ(orders().fieldByName(QStringLiteral("TITLE")).asString(),
                  QStringLiteral("Order no: %1 for vendor: %2").arg(orders().fieldByName(QStringLiteral("ORDER_ID")).asString()).arg(choice.vendor));
        // Only vendor 1 has a part in PART_VENDORS, so his list holds one row and the lists of the
        // other two are emptied.
        EXPECT_EQ(book.sales().cdsVendPartLu->recordCount(), choice.vendor == 1 ? 1 : 0);
    }
}

// A double click on a line's description searches only the parts the
// order's vendor sells; the one chosen becomes the line's part.
TEST_F(PurDocumentFrames, TheLinesDescriptionSearchesThePartsOfTheVendor)
{
    // A part that vendor 1 does not sell: the search must leave it out, though the book has two
    // parts.
    book.addPart(11, QStringLiteral("Nut"));
    exec(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, VENDOR_PART_ID, SUSPENDED) VALUES (10, 1, 'GS-10', 0)"));
    addOrder(40, PurOrderRules::Rfq);
    // The line begins with part 11, so finding part 10 on it afterwards proves that the choice was
    // written.
    exec(QStringLiteral("UPDATE PURCHASE_ORDER_ITEMS SET PART_ID = 11 WHERE ORDER_ID = 40"));
    orders().refresh();
    ASSERT_TRUE(orders().locate(QStringLiteral("ORDER_ID"), 40));
    TfrPurOrderDetail frame(nullptr);
    DBGrid& grid = *frame.itemsGrid;
    // The handler is called without a real click, so the cell a click would have made current is
    // set first.
    grid.setCurrentIndex(grid.model()->index(0, grid.columns().indexOf(grid.columns().find(QStringLiteral("Description")))));
    // No row count can be -1, so the check below also fails if the search window never opened.
    int offered = -1;
    // Arranged before the double click, because that call returns only when the modal search
    // window has closed.
    whenModal<TfmPartSearch>([&offered](TfmPartSearch& search) {
        offered = search.DBGrid1->model()->rowCount();
        search.SelectCurrent();
    });
    grid.onDblClick(grid);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(book.sales().cdsPurOrdItems->fieldByName(QStringLiteral("PART_ID")).asLargeInt(), 10);
    EXPECT_EQ(book.sales().cdsPurOrdItems->fieldByName(QStringLiteral("VendPartNo")).asString(), QStringLiteral("GS-10"));
    // The changed line is dropped, so that no edit stays pending in the shared dataset.
    book.sales().cdsPurOrdItems->cancel();
}

// A double click on a line's cost or quantity shows the line's part in the
// short part window, without waiting: its measurements, weight, type,
// pricing method, last price, discount and costs; the window follows the
// line double-clicked next.
TEST_F(PurDocumentFrames, TheLinesCostShowsItsPartInTheShortPartWindow)
{
    book.addPart(11, QStringLiteral("Nut"));
    exec(QStringLiteral("INSERT INTO PART_TYPES (CODE, DESCRIPTION) VALUES (1, 'Fasteners')"));
    exec(QStringLiteral("INSERT INTO PRICING_PERCENTAGES (CODE, PERCENTAGE) VALUES (1, 1.25)"));
    exec(QStringLiteral("UPDATE PARTS SET MEASUREMENTS = 'mm', WEIGHT = 0.5, PART_TYPE = 1, PRICING_METHOD = 1, LIST_PRICE = 12,"
                        " DISCOUNT = 5, AVRG_COST = 7, LAST_COST = 8 WHERE PART_ID = 10"));
    exec(QStringLiteral("UPDATE PARTS SET MEASUREMENTS = 'cm' WHERE PART_ID = 11"));
    // The part, type and percentage rows were written by SQL; each dataset is read again if it is
    // open and opened if it is not.
    book.dm().cdsInvParts->active() ? book.dm().cdsInvParts->refresh() : book.dm().cdsInvParts->open();
    book.report().cdsPartTypes->active() ? book.report().cdsPartTypes->refresh() : book.report().cdsPartTypes->open();
    book.report().cdsPricingPct->active() ? book.report().cdsPricingPct->refresh() : book.report().cdsPricingPct->open();
    addOrder(41, PurOrderRules::Quotation);
    // A second line with another part, for the later double click that must move the window on.
    exec(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED) VALUES (41, 2, 11, 1, 1, 0)"));
    orders().refresh();
    ASSERT_TRUE(orders().locate(QStringLiteral("ORDER_ID"), 41));
    TfrPurOrderDetail frame(nullptr);
    // Real mouse events need a shown frame with a size: the grid has to be laid out before
    // visualRect can give the place of a cell.
    frame.resize(900, 600);
    frame.show();
    QApplication::processEvents();
    DBGrid& grid = *frame.itemsGrid;
    // Clicks the cell once to make it current, then double clicks it, as a user's mouse would. The
    // column is found by its field name, so the order of the columns does not matter.
    const auto doubleClick = [&grid](int row, const char* column) {
        const QModelIndex cell = grid.model()->index(row, grid.columns().indexOf(grid.columns().find(QString::fromLatin1(column))));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    };
    doubleClick(0, "COST");
    // Looked up among the frame's children, so the window must belong to the frame and will go
    // with it.
    auto* shortDetail = frame.findChild<TfmPartShortDetail*>();
    ASSERT_NE(shortDetail, nullptr);
    EXPECT_TRUE(shortDetail->isVisible());
    // A modal window would have held the test inside the double click; here it runs on with the
    // window open.
    EXPECT_FALSE(shortDetail->isModal());
    QStringList shown;
    // The labels are read in the order of the expected list below. Type and pricing come from
    // their own tables through code 1, so the labels show "Fasteners" and "1.25" instead of the
    // code, and numbers get two decimals: 0.5 is shown as "0.50".
    for (const char* name : {"txtMEASUREMENTS", "txtWEIGHT", "lblPartType", "lblPricing", "txtLIST_PRICE", "txtDISCOUNT", "txtAVRG_COST",
                             "txtLAST_COST"})
        shown << shortDetail->findChild<QLabel*>(QString::fromLatin1(name))->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("mm"), QStringLiteral("0.50"), QStringLiteral("Fasteners"), QStringLiteral("1.25"),
                                  QStringLiteral("12.00"), QStringLiteral("5.00"), QStringLiteral("7.00"), QStringLiteral("8.00")}));
    // The second line goes through the same window: the count must stay at one while the
    // measurement changes from "mm" to "cm".
    doubleClick(1, "QUANTITY");
    EXPECT_EQ(frame.findChildren<TfmPartShortDetail*>().size(), 1);
    EXPECT_EQ(shortDetail->findChild<QLabel*>(QStringLiteral("txtMEASUREMENTS"))->text(), QStringLiteral("cm"));
    // Part 11 was given no type, so the label must be emptied and not keep "Fasteners" from the
    // line before.
    EXPECT_EQ(shortDetail->lblPartType->text(), QString());
}

// Opening a quotation names each line costed below zero by the description
// of its part in the document vendor's part list; an RFQ or a placed order with such lines says
// nothing.
TEST_F(PurDocumentFrames, OpeningAQuotationWarnsOfEachLineCostedBelowZero)
{
    // The quotations are of a second vendor while the first is current.
    book.addVendor(2, QStringLiteral("Red Sea Trading"));
    // The part stands in the list of vendor 2 only, so a description looked up for the current
    // vendor 1 would find nothing.
    exec(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES (10, 2, 0)"));
    ClientDataSet& vendors = *book.sales().cdsVendors;
    vendors.active() ? vendors.refresh() : vendors.open();
    ASSERT_TRUE(vendors.locate(QStringLiteral("VENDOR_ID"), 1));
    // Each order gets the costs 2, -4, 0 and -0.0001. Two of them are below zero, so a quotation
    // warns twice, and with the same words because every line holds part 10.
    const struct {
        int status;
        QStringList warned;
    } cases[] = {
        {PurOrderRules::Rfq, {}},
        {PurOrderRules::Quotation, {QStringLiteral("Check Cost for Part: Bolt"), QStringLiteral("Check Cost for Part: Bolt")}},
        {PurOrderRules::OnOrder, {}},
    };
    qint64 id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The key goes up before it is used, so the three orders are 21, 22 and 23.
        addOrder(++id, c.status);
        exec(QStringLiteral("UPDATE PURCHASE_ORDERS SET VENDOR_ID = 2 WHERE ORDER_ID = %1").arg(id));
        // Item 1 at 2, then below zero, at zero and just below zero.
        for (const auto& [item, cost] : {std::pair(2, "-4"), std::pair(3, "0"), std::pair(4, "-0.0001")})
            exec(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED)"
                                " VALUES (%1, %2, 10, 1, %3, 0)")
                     .arg(id)
                     .arg(item)
                     .arg(QString::fromLatin1(cost)));
        orders().refresh();
        ASSERT_TRUE(orders().locate(QStringLiteral("ORDER_ID"), id));
        ScopedDialogScript script;
        // The messages are scripted before the frame is made, because building the frame is what
        // raises them.
        for (const QString& text : c.warned)
            script->expect({DialogKind::Message, text});
        TfrPurOrderDetail frame(nullptr);
        QStringList asked;
        for (const DialogQuestion& question : script->asked())
            asked << question.text;
        // Comparing the whole list of dialogs also catches a warning that failed to come, or one
        // too many.
        EXPECT_EQ(asked, c.warned);
    }
}

// In Arabic every column of an order shows an Arabic title, the received
// and remaining ones whenever the buttons are set again.
TEST_F(PurDocumentFrames, TheOrderColumnsStayArabic)
{
    // With 4 of 10 pieces received, the order is at the stage that shows both the received and the
    // remaining column.
    addOrder(3, PurOrderRules::OnOrder, "4");
    orders().refresh();
    ASSERT_TRUE(orders().locate(QStringLiteral("ORDER_ID"), 3));
    FoundationTestHome& home = book.fixture.home().home;
    // Arabic is switched on before the frame is made, so its columns get their titles under
    // translation.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Declared before the frame, so the translation ends only after the frame has been destroyed.
    const auto back = qScopeGuard([&home] { home.endTranslation(); });
    TfrPurOrderDetail frame(nullptr);
    // Setting the buttons again must leave the two receipt titles in Arabic.
    frame.SetBtns();
    const GridColumns& columns = frame.itemsGrid->columns();
    EXPECT_EQ(columns.find(QStringLiteral("RECIEVED"))->title(), QStringLiteral("المستلم"));
    EXPECT_EQ(columns.find(QStringLiteral("Remainder"))->title(), QStringLiteral("المتبقي"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // Columns the user can't see are passed over; a single Latin letter in a visible title is
    // enough to fail.
    for (int i = 0; i < columns.count(); ++i)
        if (columns.at(i).visible()) {
            EXPECT_FALSE(columns.at(i).title().contains(latin)) << columns.at(i).title().toStdString();
        }
}

// A receipt chosen for its order takes the open lines; Update moves the
// stock; deleting the receipt gives it back.
TEST_F(PurDocumentFrames, AReceiptFromItsOrderSavedAndDeletedThroughTheFrame)
{
    addOrder(3, PurOrderRules::OnOrder, "4");
    // The stock matches the order: 4 of the 10 pieces have come, so 6 are still on order, and none
    // is on hand.
    exec(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ON_ORDER) VALUES (10, 1, 0, 6)"));
    orders().refresh();
    ClientDataSet& receipts = *book.sales().cdsReceipts;
    receipts.append();
    TfrPurReceiptDetail frame(nullptr);
    // The order is written into the record first and the handler called after it, which is the
    // state a choice in the order box leaves.
    receipts.fieldByName(QStringLiteral("ORDER_ID")).setAsLargeInt(3);
    frame.dblOrderNoClick();
    // The order's 10 pieces less the 4 received give 6 for the receipt.
    EXPECT_EQ(book.sales().cdsReceiptItems->fieldByName(QStringLiteral("QUANTITY")).asMoney(), Money::fromInt(6));
    // The test book's periods are not opened: the save asks.
    dialogs->expect({DialogKind::YesNo, QStringLiteral("closed period"), DialogAnswer::Yes});
    // Everything below depends on a saved receipt, so the test stops here if the save is refused.
    ASSERT_TRUE(frame.btnUpdateClick(false));
    EXPECT_EQ(money(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE PART_ID = 10 AND STORE_ID = 1")), Money::fromInt(6));
    // The 4 received before and the 6 of this receipt make the line complete at 10.
    EXPECT_EQ(money(QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 3")), Money::fromInt(10));

    // Deleting asks first. Once confirmed, each figure must return to where it started: 0 on hand,
    // 6 on order and 4 received.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("All items records will be deleted"), DialogAnswer::Yes}});
    frame.btnDeleteClick();
    script->verifyFinished();
    EXPECT_EQ(money(QStringLiteral("SELECT ON_HAND FROM STORE_PARTS WHERE PART_ID = 10 AND STORE_ID = 1")), Money());
    EXPECT_EQ(money(QStringLiteral("SELECT ON_ORDER FROM STORE_PARTS WHERE PART_ID = 10 AND STORE_ID = 1")), Money::fromInt(6));
    EXPECT_EQ(money(QStringLiteral("SELECT RECIEVED FROM PURCHASE_ORDER_ITEMS WHERE ORDER_ID = 3")), Money::fromInt(4));
}

// A shipment or a receipt the user is changing while another workstation
// posts it: Update refuses with the document's own text, in the
// interface's language, drops the change and shows the document posted.
TEST_F(PurDocumentFrames, ADocumentPostedMeanwhileRefusesTheSaveWithItsOwnText)
{
    book.addCustomer(1, QStringLiteral("Local customer"));
    // Sale order 75 and purchase order 3 serve as the orders of all four documents below; a
    // shipment takes the first, a receipt the second.
    exec(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, ORDER_DATE, BRANCH_ID, STORE_ID, STATUS, CURRENCY_ID, PRINTED,"
                        " TITLE, INTERNAL_REF, ITEMS_TOTAL, TAX1, TAX2, PAYMENT_METHOD)"
                        " VALUES (75, 1, CURRENT_DATE, 1, 1, 2, 1, 1, 'Sale', 'SO/1', 0, 0, 0, 1)"));
    addOrder(3, PurOrderRules::OnOrder);
    const QString period = QDate(QDate::currentDate().year(), 1, 31).toString(Qt::ISODate);
    // Each kind of document runs in both languages under its own key, so a document posted by one
    // case is never used by the next.
    const struct {
        const char* table;
        const char* key;
        qint64 id;
        bool arabic;
        const char* remarksBox;
        const char* refusal;
    } cases[] = {
        {"SHIPMENTS", "SHIPMENT_ID", 81, false, "edRemarks", "This shipment record can not be modified, Changes will be revert"},
        {"SHIPMENTS", "SHIPMENT_ID", 82, true, "edRemarks", "لا يمكن تعديل سجل الشحنة هذا، وسيتم التراجع عن التغييرات"},
        {"RECEIPTS", "RECEIPT_ID", 91, false, "DBEdit3", "This receipt can not be modified, Changes will be revert"},
        {"RECEIPTS", "RECEIPT_ID", 92, true, "DBEdit3", "لا يمكن تعديل سند الاستلام هذا، وسيتم التراجع عن التغييرات"},
    };
    for (const auto& c : cases) {
        const bool shipment = QLatin1String(c.table) == QLatin1String("SHIPMENTS");
        SCOPED_TRACE(std::string(c.table) + (c.arabic ? " arabic" : " english"));
        // The two names fill %1 and %2 in one call; each later arg then takes the lowest marker
        // left, so the id goes to %3, the order to %4, and so on.
        exec(QStringLiteral("INSERT INTO %1 (%2, ORDER_ID, STORE_ID, PERIOD, FISCAL_YEAR, POSTED, REMARKS, BRANCH_ID)"
                            " VALUES (%3, %4, 1, '%5', %6, 0, 'As loaded', 1)")
                 .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.key))
                 .arg(c.id)
                 .arg(shipment ? 75 : 3)
                 .arg(period)
                 .arg(book.yearStart()));
        // Put in force before the frame is built, and ended with each turn of the loop.
        ArabicInterface language(book, c.arabic);
        ClientDataSet& documents = shipment ? *book.sales().cdsShipments : *book.sales().cdsReceipts;
        // The dataset reads the document here while it is not posted. The later update goes
        // through a separate connection, so the frame keeps working on this older copy until it
        // tries to save.
        documents.active() ? documents.refresh() : documents.open();
        ASSERT_TRUE(documents.locate(QString::fromLatin1(c.key), c.id));
        // Held by the common base class, so the same steps can run on a shipment and on a receipt.
        std::unique_ptr<TDocumentFrame> frame;
        if (shipment)
            frame = std::make_unique<TfrShipmentDetail>();
        else
            frame = std::make_unique<TfrPurReceiptDetail>(nullptr);
        frame->show();
        auto* remarks = frame->findChild<QLineEdit*>(QString::fromLatin1(c.remarksBox));
        ASSERT_NE(remarks, nullptr);
        // The remark is typed through the box and not set on the field, so the change starts the
        // way a user's would; Update being enabled afterwards shows that the frame noticed it.
        remarks->setFocus();
        remarks->selectAll();
        QTest::keyClicks(remarks, QStringLiteral("Changed"));
        ASSERT_TRUE(frame->btnUpdate->isEnabled());
        // Another workstation posts the document meanwhile.
        book.fixture.db().connect()->execute(
            QStringLiteral("UPDATE %1 SET POSTED = 1 WHERE %2 = %3").arg(QString::fromLatin1(c.table), QString::fromLatin1(c.key)).arg(c.id));
        ScopedDialogScript refused({{DialogKind::Message, QString::fromUtf8(c.refusal)}});
        QTest::mouseClick(frame->btnUpdate, Qt::LeftButton);
        refused->verifyFinished();
        // The typed text must reach neither the database nor stay on the screen: both must hold
        // the text that was loaded.
        EXPECT_EQ(book.value(QStringLiteral("SELECT REMARKS FROM %1 WHERE %2 = %3")
                                 .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.key))
                                 .arg(c.id))
                      .toString(),
                  QStringLiteral("As loaded"));
        EXPECT_EQ(remarks->text(), QStringLiteral("As loaded"));
        // The posted document must now be closed to changes: nothing to save, nothing to post and
        // no editing.
        EXPECT_FALSE(frame->btnUpdate->isEnabled());
        EXPECT_FALSE(frame->btnPost->isEnabled());
        EXPECT_FALSE(frame->EditingIsAllowed);
    }
}

// The receipt's period box offers the periods of its year only while the
// box is entered; choosing another year clears the period and moves the
// year list to it.
TEST_F(PurDocumentFrames, TheReceiptsPeriodBoxFollowsItsYear)
{
    const int thisYear = QDate::currentDate().year();
    // A second year gives the box something to filter: two years of 12 periods make the 24
    // asserted below.
    book.addCalendarYear(thisYear - 1);
    // The year was added after the datasets were read, so the years are refreshed and the current
    // year set up anew.
    book.dm().cdsFiscalYears->refresh();
    book.dm().SetCurFiscalYearCds();
    ClientDataSet& periods = *book.dm().cdsPeriodLu;
    ASSERT_EQ(periods.recordCount(), 24);
    const int all = periods.recordCount();
    ClientDataSet& receipts = *book.sales().cdsReceipts;
    receipts.append();
    TfrPurReceiptDetail frame(nullptr);
    receipts.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(book.yearStart());
    frame.dbluFiscalYearClick();
    // The period is chosen in the current year, so the first case, which picks that same year
    // again, must keep it; the case of the year before must clear it.
    receipts.fieldByName(QStringLiteral("PERIOD")).setAsDate(QDate(thisYear, 3, 31));
    const struct {
        int year;
        bool periodKept;
    } years[] = {{thisYear, true}, {thisYear - 1, false}};
    for (const auto& y : years) {
        SCOPED_TRACE(y.year);
        // A fiscal year is stored as the day number of its 1 January, not as a figure such as
        // 2020.
        receipts.fieldByName(QStringLiteral("FISCAL_YEAR")).setAsInteger(toDayNumber(QDate(y.year, 1, 1)));
        frame.dbluFiscalYearClick();
        EXPECT_EQ(book.dm().cdsFiscalYears->fieldByName(QStringLiteral("FISCAL_YEAR_START")).asInteger(),
                  toDayNumber(QDate(y.year, 1, 1)));
        EXPECT_EQ(receipts.fieldByName(QStringLiteral("PERIOD")).isNull(), !y.periodKept);
        // Entering the box narrows the shared period list to the 12 of the chosen year, and
        // leaving it must restore all 24 for its other users.
        frame.dbluPeriodEnter();
        EXPECT_EQ(periods.recordCount(), 12);
        for (periods.first(); !periods.eof(); periods.next())
            EXPECT_EQ(periods.fieldByName(QStringLiteral("END_DATE")).asDate().year(), y.year);
        frame.dbluPeriodExit();
        EXPECT_EQ(periods.recordCount(), all);
    }
    // The receipt was never meant to be saved; it is dropped from the shared dataset.
    receipts.cancel();
}

// The vendor-part record: 120 per vendor unit of 12 units costs 10; a row
// the database refuses keeps the record open with its changes. The list's
// filter panel filters by vendor, and Clear without keeping leaves no
// filter.
TEST_F(PurDocumentFrames, TheVendorPartRecordAndList)
{
    // The refusal comes from the database itself: the trigger rejects an insert with the vendor
    // part number "bad" and lets others through, so the same record can fail first and succeed
    // later.
    exec(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'refused by the test'"));
    exec(QStringLiteral("CREATE TRIGGER TEST_REFUSED FOR PART_VENDORS BEFORE INSERT AS BEGIN"
                        " IF (NEW.VENDOR_PART_ID = 'bad') THEN EXCEPTION TEST_REFUSED; END"));
    ClientDataSet& parts = *book.sales().cdsVendParts;
    parts.active() ? parts.refresh() : parts.open();
    // The record is begun before the frame is made, so the frame must open ready for editing.
    parts.append();
    TfrVendPartDetail frame(nullptr);
    EXPECT_TRUE(frame.EditingIsAllowed);
    parts.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(10);
    parts.fieldByName(QStringLiteral("VENDOR_ID")).setAsInteger(1);
    parts.fieldByName(QStringLiteral("QUANTITY_PER_VEND_UNIT")).setAsMoney(Money::fromInt(12));
    // The price per vendor unit is typed into a plain box; leaving it divides by the units, 120 /
    // 12 = 10, and writes the cost into the record.
    frame.Edit1->setText(QStringLiteral("120"));
    frame.Edit1Exit();
    EXPECT_EQ(parts.fieldByName(QStringLiteral("COST")).asMoney(), Money::fromInt(10));
    parts.fieldByName(QStringLiteral("VENDOR_PART_ID")).setAsString(QStringLiteral("bad"));
    dialogs->expect({DialogKind::Message, {}});
    dialogs->expect({DialogKind::Message, QStringLiteral("The changes you made was not saved")});
    // The refused save must report failure and lose nothing: the button stays on and the row still
    // waits as one change.
    EXPECT_FALSE(frame.btnUpdateClick());
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    EXPECT_EQ(parts.changeCount(), 1);
    // The failed save has already ended the edit, so the record is put back into editing before
    // the number is corrected.
    parts.edit();
    parts.fieldByName(QStringLiteral("VENDOR_PART_ID")).setAsString(QStringLiteral("B-10"));
    EXPECT_TRUE(frame.btnUpdateClick(false));
    EXPECT_EQ(book.value(QStringLiteral("SELECT COST FROM PART_VENDORS WHERE PART_ID = 10 AND VENDOR_ID = 1")).value<Money>(),
              Money::fromInt(10));

    // A row of another vendor, so the filter on vendor 1 has something to leave out.
    exec(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES (10, 2, 0)"));
    parts.refresh();
    TfrVendParts list(nullptr);
    // The panel's vendor box reads this lookup, so it is refreshed before a name is searched in
    // it.
    book.report().cdsVendLu->refresh();
    list.Filter->dbluVendor->setCurrentIndex(list.Filter->dbluVendor->findText(QStringLiteral("Gulf Supplies")));
    // If the name were not found, the box would have no vendor and the filter checks below would
    // mean nothing.
    ASSERT_EQ(list.Filter->dbluVendor->keyValue().toInt(), 1);
    list.Filter->btnGoClick();
    EXPECT_EQ(parts.filter(), QStringLiteral("VENDOR_ID = 1"));
    EXPECT_EQ(parts.recordCount(), 1);
    // The same button now takes the filter off again.
    list.Filter->btnGoClick();
    EXPECT_FALSE(parts.filtered());
}

// In the workbook the vendor-part list sorts from the View menu (one of
// the two entries marked), shows its filter panel in the filter area from
// the Filter menu and offers the parts' association in the Action menu;
// when it goes, the entries are hidden, the area emptied and the list's
// filter given back.
TEST_F(PurDocumentFrames, TheVendorPartListInTheWorkbook)
{
    // The two rows sort differently by each key: by part, vendor 2 comes first with part 10; by
    // vendor, vendor 1 comes first with part 11. The first row therefore tells which order is in
    // force.
    exec(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES (10, 2, 0)"));
    exec(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, SUSPENDED) VALUES (11, 1, 0)"));
    ClientDataSet& parts = *book.sales().cdsVendParts;
    parts.active() ? parts.refresh() : parts.open();
    // Set before the list is opened, as the filter that must be given back when the list goes.
    parts.setFilter(QStringLiteral("PART_ID = 10"));
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    const auto done = qScopeGuard([] { fmMainAcc = nullptr; });
    // Made with new, so that it can be deleted while the workbook lives and the entries checked
    // afterwards.
    auto* list = new TfrVendParts(workbook.pnlMain);
    QAction* byPart = workbook.actView1;
    QAction* byVendor = workbook.actShowPostedRecords;
    EXPECT_EQ(byPart->text(), QStringLiteral("Sort by part"));
    EXPECT_EQ(byVendor->text(), QStringLiteral("Sort by vendor"));
    // The last case triggers the vendor order twice running: choosing the marked entry again must
    // not clear its mark.
    const struct {
        QAction* entry;
        const char* order;
    } sorts[] = {{byPart, "PART_ID;VENDOR_ID"}, {byVendor, "VENDOR_ID;PART_ID"}, {byVendor, "VENDOR_ID;PART_ID"}};
    for (const auto& sort : sorts) {
        sort.entry->trigger();
        EXPECT_EQ(parts.indexFieldNames(), QString::fromLatin1(sort.order));
        EXPECT_EQ(byPart->isChecked(), sort.entry == byPart);
        EXPECT_EQ(byVendor->isChecked(), sort.entry == byVendor);
    }
    parts.first();
    EXPECT_EQ(parts.fieldByName(QStringLiteral("VENDOR_ID")).asInteger(), 1);

    EXPECT_EQ(workbook.actFilter1->text(), QStringLiteral("Part/Vendor.."));
    EXPECT_TRUE(workbook.actFilter1->isVisible());
    EXPECT_FALSE(workbook.actFilter2->isVisible());
    workbook.actFilter1->trigger();
    EXPECT_EQ(workbook.CurFilterFrame, list->Filter);
    // While shown, the panel is moved out of the list into the workbook's filter area, so the area
    // is its parent and no longer the list.
    EXPECT_EQ(list->Filter->parentWidget(), workbook.pnlSearchFilter);
    // The workbook itself is never shown here, which would make isVisible false for everything in
    // it; isHidden tells only whether the widget was hidden itself.
    EXPECT_FALSE(workbook.pnlSearchFilter->isHidden());
    EXPECT_FALSE(list->Filter->isHidden());
    EXPECT_TRUE(workbook.actFilter1->isChecked());
    // Triggering the entry a second time closes the panel, empties the area and clears the mark.
    workbook.actFilter1->trigger();
    EXPECT_EQ(workbook.CurFilterFrame, nullptr);
    EXPECT_TRUE(workbook.pnlSearchFilter->isHidden());
    EXPECT_FALSE(workbook.actFilter1->isChecked());

    EXPECT_EQ(workbook.ActionItems[0]->text(), QStringLiteral("creating advance options"));
    EXPECT_TRUE(workbook.ActionItems[0]->isVisible());
    // The list fills only the first of the action entries; the four after it must stay hidden.
    for (int n = 1; n < 5; ++n)
        EXPECT_FALSE(workbook.ActionItems[n]->isVisible()) << n;

    // The panel's vendor filter replaces the list's own while applied.
    workbook.actFilter1->trigger();
    book.report().cdsVendLu->refresh();
    list->Filter->dbluVendor->setCurrentIndex(list->Filter->dbluVendor->findText(QStringLiteral("Gulf Supplies")));
    list->Filter->btnGoClick();
    EXPECT_EQ(parts.filter(), QStringLiteral("VENDOR_ID = 1"));
    // Deleted while its panel is open and its filter applied, the hardest moment to leave the
    // workbook as it was found.
    delete list;
    EXPECT_EQ(workbook.CurFilterFrame, nullptr);
    EXPECT_TRUE(workbook.pnlSearchFilter->isHidden());
    // The panel had the workbook's area as its parent, so it would not go with the list by itself;
    // none may be left behind.
    EXPECT_TRUE(workbook.pnlSearchFilter->findChildren<TfrVendPartFilter*>().isEmpty());
    for (QAction* entry : {byVendor, workbook.actFilter1, workbook.ActionItems[0]})
        EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(parts.filter(), QStringLiteral("PART_ID = 10"));
    // The filter is cleared, so the shared dataset ends without one.
    parts.setFilter(QString());
    parts.setFiltered(false);

    // The pickup request list fills the File menu's print entries.
    auto* pickups = new TfrPickupReq(workbook.pnlMain);
    for (const auto& [entry, caption] : {std::pair(workbook.Print1, "Print pickup request"),
                                         std::pair(workbook.Prin2, "Print pickup request List")}) {
        EXPECT_EQ(entry->text(), QString::fromLatin1(caption));
        EXPECT_TRUE(entry->isVisible());
    }
    delete pickups;
    EXPECT_FALSE(workbook.Print1->isVisible());
    EXPECT_FALSE(workbook.Prin2->isVisible());
}

// The list's Preferences entry shows the inventory preference page in the
// modal host with all its tab pages; the entry goes with the list.
TEST_F(PurDocumentFrames, TheVendorPartListsPreferencesShowTheInventoryPage)
{
    TfmMainAcc workbook;
    TfmHost host;
    // Whatever host window was set before is kept, so the guard can put it back.
    TfmHost* const previousHost = std::exchange(fmHost, &host);
    fmMainAcc = &workbook;
    // The page is registered under the name the list asks the host for: one function builds a
    // widget with two tabs, the other recognises it by its object name. Without it the host would
    // have no page of that name from this test.
    FrameRegistry::Register(FrameClass{"TfrInvPref",
                                       [](QWidget* owner, WId) -> QWidget* {
                                           auto* frame = new QWidget(owner);
                                           frame->setObjectName(QStringLiteral("TfrInvPref"));
                                           auto* pages = new QTabWidget(frame);
                                           pages->addTab(new QWidget, QStringLiteral("Inventory"));
                                           pages->addTab(new QWidget, QStringLiteral("Parts"));
                                           return frame;
                                       },
                                       [](const QWidget* frame) { return frame->objectName() == u"TfrInvPref"; }});
    // Takes back all three global settings, also when an assertion ends the test early.
    const auto done = qScopeGuard([previousHost] {
        FrameRegistry::Unregister(QStringLiteral("TfrInvPref"));
        fmHost = previousHost;
        fmMainAcc = nullptr;
    });
    auto* list = new TfrVendParts(workbook.pnlMain);
    EXPECT_TRUE(workbook.actFormPref->isEnabled());
    EXPECT_TRUE(workbook.actFormPref->isVisible());
    QStringList hosted;
    bool allPages = false;
    // Triggering the entry does not return while the modal host is open, so a timer running in the
    // host's own event loop looks at it and closes it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &host, [&] {
        // The timer may fire before the host is on screen; such a turn is passed over.
        if (!host.isVisible())
            return;
        // Each visit adds a name, so a list of exactly one later shows that the right page was
        // hosted and that it was seen once.
        hosted << host.HostedClass();
        if (auto* pages = host.findChild<QTabWidget*>())
            allPages = pages->isTabVisible(0) && pages->isTabVisible(1);
        // Ends the modal loop, which lets the trigger call below return.
        host.done(0);
    });
    poll.start(10);
    workbook.actFormPref->trigger();
    poll.stop();
    EXPECT_EQ(hosted, QStringList{QStringLiteral("TfrInvPref")});
    EXPECT_TRUE(allPages);
    delete list;
    EXPECT_FALSE(workbook.actFormPref->isVisible());
}

// In Arabic the workbook's Preferences entry that the vendor part list
// binds shows its caption without a keyboard mnemonic, whose underline
// would break the joined letters.
TEST_F(PurDocumentFrames, TheVendorPartListsArabicPreferencesEntryHasNoMnemonic)
{
    FoundationTestHome& home = book.fixture.home().home;
    // Started before the workbook is built, so that the entry is named under translation.
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto back = qScopeGuard([&home] { home.endTranslation(); });
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    const auto done = qScopeGuard([] { fmMainAcc = nullptr; });
    TfrVendParts list(workbook.pnlMain);
    // The comparison is exact, so an ampersand left in the caption would fail it.
    EXPECT_EQ(workbook.actFormPref->text(), QStringLiteral("التفضيلات"));
}

// In the modal host, while the workbook lives hidden beside it, the list
// keeps its filter panel in itself and leaves the workbook's entries alone.
TEST_F(PurDocumentFrames, TheVendorPartListInTheHostLeavesTheWorkbookAlone)
{
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    const auto done = qScopeGuard([] { fmMainAcc = nullptr; });
    TfmHost host;
    // The state before the list is made, to compare with while it lives and after it has gone.
    const QString filterCaption = workbook.actFilter1->text();
    const bool preferences = workbook.actFormPref->isEnabled();
    {
        // The list's parent is in the host while the workbook's global is set as well, so the list
        // must go by where it stands and not by the workbook's mere existence.
        TfrVendParts list(host.pnlMain);
        EXPECT_EQ(list.Filter->parentWidget(), &list);
        EXPECT_EQ(workbook.actFilter1->text(), filterCaption);
        EXPECT_EQ(workbook.actFormPref->isEnabled(), preferences);
        EXPECT_EQ(workbook.CurFilterFrame, nullptr);
    }
    // Checked again after the list is destroyed, since its cleanup must not touch entries it never
    // took.
    EXPECT_EQ(workbook.actFilter1->text(), filterCaption);
}

// The record's search buttons choose the part and the vendor; the new-part
// button waits for the part record.
TEST_F(PurDocumentFrames, TheVendorPartRecordSearchesItsPartAndVendor)
{
    ClientDataSet& parts = *book.sales().cdsVendParts;
    parts.active() ? parts.refresh() : parts.open();
    // The vendor search needs the vendor list, so it is opened or read again before the frame is
    // built.
    book.sales().cdsVendors->active() ? book.sales().cdsVendors->refresh() : book.sales().cdsVendors->open();
    parts.append();
    TfrVendPartDetail frame(nullptr);
    // The frame is never shown, so isVisibleTo asks whether the button would appear if it were.
    EXPECT_FALSE(frame.BitBtn3->isVisibleTo(&frame));
    EXPECT_TRUE(frame.BitBtn5->isVisibleTo(&frame));
    // The answer is arranged first, because the button's handler returns only after the search
    // window has been closed.
    whenModal<TfmPartSearch>([](TfmPartSearch& search) { search.SelectCurrent(); });
    frame.BitBtn2Click();
    EXPECT_EQ(parts.fieldByName(QStringLiteral("PART_ID")).asLargeInt(), 10);
    whenModal<TfmSearch>([](TfmSearch& search) { childOf<QPushButton>(search, QStringLiteral("btnOk"))->click(); });
    frame.BitBtn1Click();
    EXPECT_EQ(parts.fieldByName(QStringLiteral("VENDOR_ID")).asInteger(), 1);
    // The record served only to receive the two choices and is not saved.
    parts.cancel();
}

// In Arabic the list's workbook entries, its filter panel, the record and
// the pickup list's print entries are translated and laid out right to left.
TEST_F(PurDocumentFrames, TheVendorPartWindowsInArabic)
{
    FoundationTestHome& home = book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto back = qScopeGuard([&home] { home.endTranslation(); });
    ClientDataSet& parts = *book.sales().cdsVendParts;
    parts.active() ? parts.refresh() : parts.open();
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    const auto done = qScopeGuard([] { fmMainAcc = nullptr; });
    {
        // The block removes this list from the workbook before the pickup list takes its own
        // entries.
        TfrVendParts list(workbook.pnlMain);
        EXPECT_EQ(workbook.actView1->text(), QStringLiteral("ترتيب حسب الصنف"));
        EXPECT_EQ(workbook.actShowPostedRecords->text(), QStringLiteral("ترتيب حسب المورد"));
        EXPECT_EQ(workbook.actFilter1->text(), QStringLiteral("الصنف/المورد.."));
        EXPECT_EQ(workbook.ActionItems[0]->text(), QStringLiteral("إنشاء خيارات متقدمة"));
        EXPECT_EQ(list.Filter->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(list.Filter->cbKeepExisting->text(), QStringLiteral("الإبقاء على التصفية الحالية"));
    }
    {
        TfrPickupReq pickups(workbook.pnlMain);
        EXPECT_EQ(workbook.Print1->text(), QStringLiteral("طباعة طلب الاستلام"));
        EXPECT_EQ(workbook.Prin2->text(), QStringLiteral("طباعة قائمة طلبات الاستلام"));
    }
    // Both detail frames are made on a new record, and both records are cancelled after the check.
    parts.append();
    TfrVendPartDetail frame(nullptr);
    EXPECT_TRUE(frame.FormLanguageIsArabic);
    EXPECT_EQ(frame.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(frame.BitBtn5->text(), QStringLiteral("مورد جديد"));
    parts.cancel();
    ClientDataSet& requests = *book.sales().cdsPickupReq;
    requests.active() ? requests.refresh() : requests.open();
    requests.append();
    TfrPicupReqDetail pickup(nullptr);
    EXPECT_EQ(pickup.BitBtn5->text(), QStringLiteral("وكيل شحن جديد"));
    // The title that the host window shows for the new-agent record is checked through the
    // translation alone, without opening the host.
    EXPECT_EQ(captionText(QStringLiteral("Add/Edit Shipper Information")), QStringLiteral("إضافة/تعديل بيانات وكيل الشحن"));
    requests.cancel();
}

// A new pickup request for order "PO7/12" with the prefix "PK" takes
// "PO7/PK" and the last three digits of its key.
TEST_F(PurDocumentFrames, APickupRequestTakesItsReferenceFromTheOrder)
{
    exec(QStringLiteral("UPDATE BRANCHES SET PICKUP_PREFIX = 'PK' WHERE BRANCH_ID = 1"));
    // The prefix was set by SQL, so the branches are read again before the frame can use it.
    book.mis().cdsBranches->refresh();
    addOrder(7, PurOrderRules::OnOrder);
    // Orders from addOrder carry the reference "PO/1", which is replaced here by one with a number
    // before the slash.
    exec(QStringLiteral("UPDATE PURCHASE_ORDERS SET INTERNAL_REF = 'PO7/12' WHERE ORDER_ID = 7"));
    orders().refresh();
    ClientDataSet& requests = *book.sales().cdsPickupReq;
    requests.active() ? requests.refresh() : requests.open();
    requests.append();
    TfrPicupReqDetail frame(nullptr);
    requests.fieldByName(QStringLiteral("ORDER_ID")).setAsLargeInt(7);
    // Called as after a choice in the order box; it fills the reference and the ship-from text
    // from the chosen order.
    frame.DBLookupComboBox2Click();
    const qint64 key = requests.fieldByName(QStringLiteral("PICK_UP_ID")).asLargeInt();
    // The part before the slash is kept and the rest replaced: for a key of 1234 the reference
    // would be "PO7/PK234".
    EXPECT_EQ(requests.fieldByName(QStringLiteral("INTERNAL_REF")).asString(),
              QStringLiteral("PO7/PK") + PurOrderRules::KeyLast3Digits(key));
    EXPECT_TRUE(frame.lblShipFrom->text().startsWith(QStringLiteral("Gulf Supplies")));
}

// The pickup request's new-agent button: the agent entered and saved in
// the modal host, which then closes, becomes the request's agent and joins
// the agent box; a cancelled one leaves the request and the agents as they
// were.
TEST_F(PurDocumentFrames, ANewAgentEnteredFromThePickupRequestBecomesItsAgent)
{
    // The host creates its pages by class name, so the agent record must be registered before the
    // button asks for it.
    FrameRegistry::Register<TfrShiperDetail>();
    fmHost = new TfmHost;
    // The host was made with new and set as a global, so the guard both deletes it and clears the
    // pointer.
    const auto freeHost = qScopeGuard([] {
        delete fmHost;
        fmHost = nullptr;
    });
    ClientDataSet& requests = *book.sales().cdsPickupReq;
    requests.active() ? requests.refresh() : requests.open();
    requests.append();
    TfrPicupReqDetail frame(nullptr);
    ASSERT_TRUE(frame.BitBtn5->isVisibleTo(&frame));
    const QString agents = QStringLiteral("SELECT COUNT(*) FROM SHIPERS");
    // The number of agents before, so a cancelled entry can be shown to have added none.
    const int before = book.value(agents).toInt();
    QString caption;
    // The first round cancels. The title is read while the host is open, as it is cleared on
    // closing.
    whenModal<TfmHost>([&caption](TfmHost& host) {
        caption = host.windowTitle();
        childOf<QPushButton>(host, QStringLiteral("btnCancel"))->click();
    });
    frame.BitBtn5->click();
    EXPECT_EQ(caption, QStringLiteral("Add/Edit Shipper Information"));
    EXPECT_FALSE(fmHost->isVisible());
    EXPECT_TRUE(requests.fieldByName(QStringLiteral("SHIPER_ID")).isNull());
    EXPECT_EQ(book.value(agents).toInt(), before);

    // The second round writes the name straight into the agent record that the host is showing and
    // saves it with the host's own button.
    whenModal<TfmHost>([](TfmHost& host) {
        dmSales->cdsShipers->fieldByName(QStringLiteral("COMPANY")).setAsString(QStringLiteral("Desert Freight"));
        childOf<QPushButton>(host, QStringLiteral("btnUpdate"))->click();
    });
    frame.BitBtn5->click();
    EXPECT_FALSE(fmHost->isVisible()) << "saved, the agent record closes its host";
    EXPECT_TRUE(fmHost->windowTitle().isEmpty());
    // The key is given only on saving, so it is looked up by the name and compared with what the
    // request took.
    const QVariant made = book.value(QStringLiteral("SELECT SHIPER_ID FROM SHIPERS WHERE COMPANY = 'Desert Freight'"));
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(requests.fieldByName(QStringLiteral("SHIPER_ID")).asInteger(), made.toInt());
    // The agent box reads this lookup, so the new agent must be found there too.
    EXPECT_TRUE(book.report().cdsShiperLu->locate(QStringLiteral("SHIPER_ID"), made));
    requests.cancel();
}

// The duplicate dialog: two vendors picked by double click make two copies
// of the quotation shown.
TEST_F(PurDocumentFrames, TheDuplicateDialogCopiesForThePickedVendors)
{
    book.addVendor(2, QStringLiteral("Desert Tools"));
    book.addVendor(3, QStringLiteral("Coast Trading"));
    addOrder(8, PurOrderRules::Quotation);
    // The vendors and the order were added by SQL; both datasets are read again before the dialog
    // is made.
    book.sales().cdsVendors->refresh();
    orders().refresh();
    ASSERT_TRUE(orders().locate(QStringLiteral("ORDER_ID"), 8));
    TfmDuplicateRfqVendSelect dialog(nullptr);
    // Choosing selected vendors is what opens the grid for picking.
    dialog.rbSelectedVendors->setChecked(true);
    EXPECT_TRUE(dialog.DBGrid1->isEnabled());
    ClientDataSet& vendors = *book.sales().cdsSelectVendForRfq;
    // The double click picks the row that is current, so each vendor is located first.
    for (int vendor : {2, 3}) {
        ASSERT_TRUE(vendors.locate(QStringLiteral("VendorId"), vendor));
        dialog.DBGrid1DblClick();
    }
    EXPECT_EQ(dialog.edTotalSelected->text(), QStringLiteral("2"));
    // Generating raises two messages, expected in this order: one about a zero to be replaced by a
    // valid number, then the count of orders made.
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("change the zero to a valid number")},
                               {DialogKind::Message, QStringLiteral("2 Purchase orders were created")}});
    dialog.btnGenerateClick();
    script->verifyFinished();
    // Vendors 2 and 3 had no orders before and the copied quotation belongs to vendor 1, so the
    // two counted can only be the copies.
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PURCHASE_ORDERS WHERE VENDOR_ID IN (2, 3) AND STATUS = 1")).toInt(), 2);
}

// The workbook sets a receipt's buttons by name as it opens its detail
// (frame command 24): the call reaches the frame.
TEST_F(PurDocumentFrames, TheWorkbookSetsTheReceiptsButtonsByName)
{
    ClientDataSet& receipts = *book.sales().cdsReceipts;
    // A new receipt is current while the frame is built and is cancelled right after, so the
    // buttons are then set with no receipt being entered.
    receipts.append();
    TfrPurReceiptDetail frame(nullptr);
    receipts.cancel();
    // A call by name finds only methods known to Qt's meta-object system and returns false for
    // others, so this also fails if SetBtns is no longer declared as a slot or invokable.
    EXPECT_TRUE(QMetaObject::invokeMethod(&frame, "SetBtns"));
    EXPECT_FALSE(frame.btnUpdate->isEnabled());
    EXPECT_FALSE(frame.btnPost->isEnabled());
}

// A receipt opened on the frame says whether it is posted, for the window's
// status: a posted receipt never reads as being edited.
TEST_F(PurDocumentFrames, TheReceiptFrameSaysWhetherItShowsAPostedReceipt)
{
    addOrder(3, PurOrderRules::Completed, "4");
    // Two receipts of the same order that differ only in their key and in being posted, so nothing
    // else can explain a different answer.
    for (const auto& [receipt, posted] : {std::pair(41, 1), std::pair(42, 0)})
        book.conn().execute(QStringLiteral("INSERT INTO RECEIPTS (RECEIPT_ID, ORDER_ID, PERIOD, FISCAL_YEAR, POSTED, BRANCH_ID)"
                                           " VALUES (:ID, 3, '2020-01-31', 2020, :POSTED, 1)"),
                            {{QStringLiteral("ID"), receipt}, {QStringLiteral("POSTED"), posted}});
    ClientDataSet& receipts = *book.sales().cdsReceipts;
    receipts.active() ? receipts.refresh() : receipts.open();
    for (const auto& [receipt, posted] : {std::pair(41, true), std::pair(42, false)}) {
        SCOPED_TRACE(receipt);
        ASSERT_TRUE(receipts.locate(QStringLiteral("RECEIPT_ID"), receipt));
        TfrPurReceiptDetail frame(nullptr);
        // A property that was never set reads as false, so the posted receipt is the case that
        // proves the frame sets it.
        EXPECT_EQ(frame.property("PostedShown").toBool(), posted);
    }
}

