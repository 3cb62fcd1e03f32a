// The entry of a customer invoice in its frame: another customer for an
// invoice with items, what items wait for, the columns of an item left,
// the cash invoice's payment currency, the department and warehouse
// chosen, and the header's read-only parts.

#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "inventory/ui/PartQuantDetailForm.h"
#include "sales/CustInvoiceEntry.h"
#include "sales/SalesDm.h"
#include "sales/ui/CustInvoiceDetailFrame.h"
#include "sales/ui/SalesUi.h"
#include "startup/MisDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/sales/SalesBook.h"

#include <QDialog>
#include <QCoreApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QScopeGuard>
#include <algorithm>
#include <climits>
#include <utility>
#include <gtest/gtest.h>

namespace {
Field& F(ClientDataSet& dataSet, const char* name)
{
    return dataSet.fieldByName(QString::fromLatin1(name));
}

class InvoiceEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QStringList rows = {
            "INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (682, 1, 1)",
            "INSERT INTO CURRENCY_RATES (ISO_CURR_ID, CURRENCY_ID, XCHNG_RATE) VALUES (840, 2, 3.75)",
            "UPDATE COMPANY SET CURRENCY_ID = 1",
            "UPDATE PARTS SET LIST_PRICE = 40, LAST_COST = 50 WHERE PART_ID = 1",
            "UPDATE PARTS SET LIST_PRICE = 90, LAST_COST = 10 WHERE PART_ID = 3",
            "INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (1, 1, 5, 0)",
            "INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (1, 2, 20, 0)",
            "UPDATE CUST_INVOICES SET POSTED = 0 WHERE INVOICE_ID = 10",
            "INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE) VALUES (10, 1, 1, 2, 40)",
        };
        book.addCustomer(1, QStringLiteral("Acme Stores"));
        book.addCustomer(2, QStringLiteral("Dollar Traders"), 1, 2);
        book.addPart(1, QStringLiteral("Steel bolt"));
        book.addPart(2, QStringLiteral("Fitting"), {}, 3);
        book.addPart(3, QStringLiteral("Nut"));
        // Invoice 10: stand-alone, not posted, one item.
        book.addCustomerInvoice(10, 1, QDate::currentDate(),
                                {{QStringLiteral("STORE_ID"), 1},
                                 {QStringLiteral("CURRENCY_ID"), 1},
                                 {QStringLiteral("CASH"), 0},
                                 {QStringLiteral("AMOUNT"), 80},
                                 {QStringLiteral("ORIGINATOR"), 1},
                                 {QStringLiteral("EMPLOYEE_ID"), 2}});
        for (const QString& row : rows)
            book.conn().execute(row);
        book.mis().cdsCompany->refresh();
        book.createSales();
        book.dm().cdsXchngRates->refresh();
        book.dm().cdsInvParts->refresh();
        Globals::PrefRec.Inventory.WareHouse = 0;
    }
    void TearDown() override
    {
        SalesUi::ModalRunner = nullptr;
        Globals::PrefRec.Inventory.WareHouse = 0;
    }

    ClientDataSet& invoices() { return *book.sales().cdsCustInvoices; }
    ClientDataSet& items() { return *book.sales().cdsCustInvItems; }
    void select(qint64 id)
    {
        for (ClientDataSet* set : {book.sales().cdsCustomers, book.sales().cdsCustInvoices})
            set->active() ? set->refresh() : set->open();
        ASSERT_TRUE(invoices().locate(QStringLiteral("INVOICE_ID"), id));
    }
    void inEdit(ClientDataSet& dataSet)
    {
        if (dataSet.state() == DataSetState::Browse)
            dataSet.edit();
    }
    // The user leaves a column of the frame's item grid.
    void leaveColumn(TfrCustInvoiceDetail& frame, const char* field)
    {
        DBGrid& grid = *frame.itemsGrid;
        GridColumn* column = grid.columns().find(QString::fromLatin1(field));
        ASSERT_NE(column, nullptr) << field;
        // Standing in the column first, as the user was.
        const auto exit = std::exchange(grid.onColExit, nullptr);
        grid.setSelectedIndex(column->index());
        grid.onColExit = exit;
        grid.onColExit(grid);
    }

    SalesBook book;
};
}

// Another customer for an invoice with items asks first, in the user's
// language: No keeps customer and items; Yes lets the items go and the
// invoice takes the new customer's currency. The same customer again asks
// nothing.
TEST_F(InvoiceEntry, AnotherCustomerAsksBeforeTheItemsGo)
{
    select(10);
    TfrCustInvoiceDetail frame;
    ASSERT_EQ(items().recordCount(), 1);
    {
        ArabicInterface arabic(book, true);
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("ستحذف أصناف"), DialogAnswer::No}, {DialogKind::Message, {}}});
        inEdit(invoices());
        F(invoices(), "CUSTOMER_ID").setAsInteger(2);
        script->verifyFinished();
    }
    EXPECT_EQ(F(invoices(), "CUSTOMER_ID").asInteger(), 1);
    EXPECT_EQ(items().recordCount(), 1);
    {
        ScopedDialogScript same;
        F(invoices(), "CUSTOMER_ID").setAsInteger(1);
        same->verifyFinished();
    }
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Old order items will be deleted. Continue?"), DialogAnswer::Yes}});
    F(invoices(), "CUSTOMER_ID").setAsInteger(2);
    script->verifyFinished();
    EXPECT_EQ(items().recordCount(), 0);
    EXPECT_EQ(F(invoices(), "CURRENCY_ID").asInteger(), 2);
    EXPECT_EQ(F(invoices(), "CC_CURRENCY").asInteger(), 840);
    EXPECT_EQ(F(invoices(), "AMOUNT").asMoney(), Money());
    EXPECT_TRUE(frame.btnUpdate->isEnabled());
    frame.btnCancelClick(false);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CUST_INV_ITEMS WHERE INVOICE_ID = 10")).toInt(), 1);
}

// Items wait for a warehouse, then a customer; an invoice without a sale
// order and without items asks the user's consent, which he may make
// stand; the customer's currency fills a missing one.
TEST_F(InvoiceEntry, ItemsWaitForAWarehouseACustomerAndConsent)
{
    select(10);
    const struct {
        int store;
        int customer;
        qint64 order;
        bool withItems;
        QList<DialogStep> dialogs;
        TInvoiceItemsBlock block;
    } cases[] = {
        {0, 1, 0, false, {{DialogKind::Message, QStringLiteral("Select a warehouse")}}, TInvoiceItemsBlock::Warehouse},
        {1, 0, 0, false, {{DialogKind::Message, QStringLiteral("Select a customer")}}, TInvoiceItemsBlock::Customer},
        {1, 2, 80, false, {}, TInvoiceItemsBlock::None},
        {1, 2, 0, true, {}, TInvoiceItemsBlock::None},
        {1, 2, 0, false, {{DialogKind::YesNo, QStringLiteral("not related to an existing sale order"), DialogAnswer::No}},
         TInvoiceItemsBlock::Order},
        {1, 2, 0, false, {{DialogKind::YesNo, QStringLiteral("not related to an existing sale order"), DialogAnswer::Yes, {}, true}},
         TInvoiceItemsBlock::None},
        // The answer made to stand: not asked again.
        {1, 2, 0, false, {}, TInvoiceItemsBlock::None},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        items().active() ? items().refresh() : items().open();
        if (!c.withItems)
            DeleteCustInvItems();
        inEdit(invoices());
        const auto setOrClear = [this](const char* name, qint64 value) {
            value != 0 ? F(invoices(), name).setAsLargeInt(value) : F(invoices(), name).clear();
        };
        setOrClear("STORE_ID", c.store);
        setOrClear("CUSTOMER_ID", c.customer);
        setOrClear("ORDER_ID", c.order);
        F(invoices(), "CURRENCY_ID").clear();
        ScopedDialogScript script(c.dialogs);
        EXPECT_EQ(CustInvItemsBlock(), c.block);
        script->verifyFinished();
        if (c.block == TInvoiceItemsBlock::None) {
            EXPECT_EQ(F(invoices(), "CURRENCY_ID").asInteger(), 2);
        }
        items().cancelUpdates();
        invoices().cancel();
    }
}

// The header as the user types: the tax total follows the taxes before the
// invoice is saved, 0.00 while there are none, and the warehouse box shows
// the whole name of the longest warehouse.
TEST_F(InvoiceEntry, TheHeaderShowsItsTaxTotalAndTheWholeWarehouse)
{
    book.conn().execute(QStringLiteral("UPDATE STORES SET NAME = 'Riyadh main warehouse, north gate' WHERE STORE_ID = 1"));
    book.report().UpdateStoreLookup();
    select(10);
    TfrCustInvoiceDetail frame;
    frame.resize(900, 700);
    frame.show();
    QCoreApplication::processEvents();
    inEdit(invoices());
    const struct {
        const char* tax1;
        const char* tax2;
        const char* shown;
    } taxes[] = {{nullptr, nullptr, "0.00"}, {"5", nullptr, "5.00"}, {"5", "2.5", "7.50"}, {"0", "0", "0.00"}};
    for (const auto& t : taxes) {
        SCOPED_TRACE(t.shown);
        for (const auto& [field, value] : {std::pair("TAX1", t.tax1), std::pair("TAX2", t.tax2)})
            value ? F(invoices(), field).setAsMoney(money(value)) : F(invoices(), field).clear();
        EXPECT_EQ(frame.txtTaxTotal->text(), QString::fromLatin1(t.shown));
    }
    F(invoices(), "STORE_ID").setAsInteger(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.dbluStore->currentText(), QStringLiteral("Riyadh main warehouse, north gate"));
    QStyleOptionComboBox option;
    option.initFrom(frame.dbluStore);
    const QRect text = frame.dbluStore->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                                                frame.dbluStore);
    EXPECT_GE(text.width(), frame.dbluStore->fontMetrics().horizontalAdvance(frame.dbluStore->currentText()));
    frame.btnCancelClick(false);
}

// Leaving an item's part column prices a stocked part from its list price
// and warns when that is not above its cost; leaving the quantity column
// beyond what the warehouse has shows the part's stores. A part that
// carries no stock keeps the typed price and is not counted; an item
// without a part goes back to its first column.
TEST_F(InvoiceEntry, LeavingThePartAndQuantityColumns)
{
    select(10);
    TfrCustInvoiceDetail frame;
    QStringList shown;
    SalesUi::ModalRunner = [&shown](QDialog& dialog) {
        if (qobject_cast<TfmPartQuantDetail*>(&dialog))
            shown << QString::number(dmMain->cdsStorePartQuant->recordCount());
        return int(QDialog::Accepted);
    };
    items().last();
    items().edit();
    F(items(), "PRICE").setAsMoney(money("33"));
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("WARNING: List price is less than item cost")}});
        leaveColumn(frame, "PART_ID");
        script->verifyFinished();
    }
    EXPECT_EQ(F(items(), "PRICE").asMoney(), money("40"));
    const struct {
        const char* quantity;
        bool short_;
    } quantities[] = {{"5", false}, {"5.0001", true}, {"8", true}, {"0", false}};
    for (const auto& q : quantities) {
        F(items(), "QUANTITY").setAsMoney(money(q.quantity));
        shown.clear();
        ScopedDialogScript script(q.short_ ? QList<DialogStep>{{DialogKind::Message, QStringLiteral("other warehouses will be shown")}}
                                           : QList<DialogStep>{});
        leaveColumn(frame, "QUANTITY");
        script->verifyFinished();
        EXPECT_EQ(shown, q.short_ ? QStringList{QStringLiteral("2")} : QStringList()) << q.quantity;
    }
    items().post();

    // A fitting (no stock): the typed price stays, any quantity goes.
    items().append();
    F(items(), "PART_ID").setAsLargeInt(2);
    F(items(), "PRICE").setAsMoney(money("12"));
    F(items(), "QUANTITY").setAsMoney(money("100"));
    {
        ScopedDialogScript none;
        leaveColumn(frame, "PART_ID");
        leaveColumn(frame, "QUANTITY");
        none->verifyFinished();
    }
    EXPECT_EQ(F(items(), "PRICE").asMoney(), money("12"));
    items().cancel();

    // No part yet: back to the first column.
    items().append();
    leaveColumn(frame, "QUANTITY");
    EXPECT_EQ(frame.itemsGrid->selectedIndex(), 0);
    items().cancel();
}

// A cash invoice: ticked by the user it is paid in the invoice currency and
// offers the payment currency (the invoice's and the company's only);
// cleared, it has no paying account or card. With items the invoice
// currency says it cannot change.
TEST_F(InvoiceEntry, TheCashBoxAndThePaymentCurrency)
{
    book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET CUSTOMER_ID = 2, CURRENCY_ID = 2 WHERE INVOICE_ID = 10"));
    // The dollar names its country: one row, not every dollar country's.
    book.conn().execute(QStringLiteral("UPDATE CURRENCY SET CONT_CODE = 840 WHERE CURRENCY_ID = 2"));
    book.dm().cdsCurrency->refresh();
    select(10);
    TfrCustInvoiceDetail frame;
    EXPECT_FALSE(frame.dbluCountCurr->isEnabled());
    frame.cbCash->click();
    EXPECT_EQ(F(invoices(), "CASH").asInteger(), 1);
    EXPECT_EQ(F(invoices(), "CC_CURRENCY").asInteger(), 840);
    EXPECT_TRUE(frame.pnlCash->isVisibleTo(&frame));
    EXPECT_TRUE(frame.dbluCountCurr->isEnabled());
    frame.dbluCountCurrEnter();
    ClientDataSet& currencies = *book.dm().cdsContCurrData;
    QList<int> offered;
    for (currencies.first(); !currencies.eof(); currencies.next())
        offered << F(currencies, "CURR_ID").asInteger();
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (QList<int>{682, 840}));
    frame.dbluCountCurrExit();
    EXPECT_FALSE(currencies.filtered());

    F(invoices(), "PAY_ACC_ID").setAsLargeInt(77);
    F(invoices(), "PAYMENT_CARD_NO").setAsString(QStringLiteral("1234/5100.0150"));
    frame.cbCash->click();
    EXPECT_EQ(F(invoices(), "CASH").asInteger(), 0);
    EXPECT_TRUE(F(invoices(), "PAY_ACC_ID").isNull());
    EXPECT_TRUE(F(invoices(), "PAYMENT_CARD_NO").isNull());
    EXPECT_FALSE(frame.pnlCash->isVisibleTo(&frame));
    EXPECT_FALSE(frame.dbluCountCurr->isEnabled());

    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Currency can not be changed, delete all items first")}});
    frame.dbluCurrexxxEnter();
    script->verifyFinished();
    frame.btnCancelClick(false);
}

// The department of an order's invoice stays the order's; another
// department makes its head the originator. A warehouse chosen while the
// preferences name none may become the default. An invoice of an order
// keeps its warehouse, a replacement invoice names the one it replaces,
// and the header shows who entered and last changed the invoice.
TEST_F(InvoiceEntry, DepartmentWarehouseAndWhatTheHeaderShows)
{
    book.conn().execute(QStringLiteral("UPDATE BRANCH_DEPARTMENTS SET HEAD_ID = 2 WHERE DEP_ID = 2"));
    book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, STATUS, INVOICED,"
                                       " BR_DEP_ID) VALUES (80, 1, 1, 1, 3, 0, 1)"));
    book.sales().cdsSaleOrders->active() ? book.sales().cdsSaleOrders->refresh() : book.sales().cdsSaleOrders->open();
    book.mis().DepDivOrgChart = QStringLiteral("1");
    select(10);
    {
        TfrCustInvoiceDetail frame;
        EXPECT_TRUE(frame.dbluStore->isEnabled());
        EXPECT_EQ(frame.txtCreator->text(), QStringLiteral("Sara Haddad"));
        EXPECT_EQ(frame.txtEditor->text(), QStringLiteral("Omar Saleh"));
        EXPECT_FALSE(frame.lblStatus->isVisibleTo(&frame));
        inEdit(invoices());
        F(invoices(), "BR_DEP_ID").setAsInteger(2);
        CustInvDepartmentChosen();
        EXPECT_EQ(F(invoices(), "ORIGINATOR").asInteger(), 2);

        F(invoices(), "STORE_ID").setAsInteger(2);
        {
            ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("default warehouse"), DialogAnswer::Yes}});
            CustInvStoreChosen();
            script->verifyFinished();
        }
        EXPECT_EQ(Globals::PrefRec.Inventory.WareHouse, 2);
        ScopedDialogScript asked;
        CustInvStoreChosen();
        asked->verifyFinished();
        frame.btnCancelClick(false);
    }

    book.conn().execute(QStringLiteral("INSERT INTO CREDIT_NOTES (CREDIT_NOTE_ID, INVOICE_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                       " BRANCH_ID, AMOUNT, POSTED) VALUES (5, 9, CURRENT_DATE, CURRENT_DATE, :Y, 1, 10, 1)"),
                        {{QStringLiteral("Y"), book.yearStart()}});
    book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET ORDER_ID = 80, BR_DEP_ID = 1, CREDIT_NOTE_ID = 5 WHERE INVOICE_ID = 10"));
    select(10);
    TfrCustInvoiceDetail frame;
    EXPECT_FALSE(frame.dbluStore->isEnabled());
    EXPECT_TRUE(frame.lblStatus->isVisibleTo(&frame));
    EXPECT_EQ(frame.lblStatus->text(), QStringLiteral("Replacement of invoice: 9"));
    inEdit(invoices());
    F(invoices(), "BR_DEP_ID").setAsInteger(2);
    EXPECT_EQ(thrownMessage([] { CustInvDepartmentChosen(); }), QStringLiteral("Error: you can not change the sale order department"));
    EXPECT_EQ(F(invoices(), "BR_DEP_ID").asInteger(), 1);
    frame.btnCancelClick(false);
}

// The frame at its narrowest, in either language: the warehouse box still
// shows the whole name of the longest warehouse.
TEST_F(InvoiceEntry, TheWarehouseBoxShowsTheWholeNameAtTheNarrowestFrame)
{
    const struct {
        bool arabic;
        const char* name;
    } cases[] = {{false, "Riyadh main warehouse, north gate"}, {true, "مستودع الرياض الرئيسي، البوابة الشمالية"}};
    for (const auto& c : cases) {
        ArabicInterface language(book, c.arabic);
        book.conn().execute(QStringLiteral("UPDATE STORES SET NAME = :N WHERE STORE_ID = 1"),
                            {{QStringLiteral("N"), QString::fromUtf8(c.name)}});
        book.report().UpdateStoreLookup();
        select(10);
        TfrCustInvoiceDetail frame;
        frame.show();
        inEdit(invoices());
        F(invoices(), "STORE_ID").setAsInteger(1);
        QCoreApplication::processEvents();
        frame.resize(frame.minimumSizeHint().width(), 560);
        QCoreApplication::processEvents();
        QComboBox* box = frame.dbluStore;
        ASSERT_EQ(box->currentText(), QString::fromUtf8(c.name));
        // What the box needs for its longest row: the row's ink and the
        // box's own frame and arrow.
        const int ink = box->fontMetrics().boundingRect(box->currentText()).width();
        EXPECT_GE(box->width(), box->sizeHint().width()) << c.name;
        EXPECT_GT(box->sizeHint().width(), ink) << c.name;
        frame.btnCancelClick(false);
    }
}

// The totals under the address, in either language: each caption stands
// apart from its figure ("Items Total 6801.60", not "Items Total6801.60").
TEST_F(InvoiceEntry, TheTotalsCaptionsStandApartFromTheirFigures)
{
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        ArabicInterface language(book, arabic);
        select(10);
        TfrCustInvoiceDetail frame;
        frame.resize(900, 700);
        frame.show();
        QCoreApplication::processEvents();
        const QList<QLabel*> labels = frame.findChildren<QLabel*>();
        for (QLabel* figure : {static_cast<QLabel*>(frame.txtAmount), static_cast<QLabel*>(frame.txtTaxTotal),
                               static_cast<QLabel*>(frame.txtDiscount), static_cast<QLabel*>(frame.txtPayment),
                               static_cast<QLabel*>(frame.txtBalance)}) {
            const QRect at(figure->mapTo(&frame, QPoint()), figure->size());
            // The caption is the nearest label on the figure's line.
            int gap = INT_MAX;
            for (QLabel* label : labels) {
                if (label == figure || !label->isVisible() || label->text().isEmpty())
                    continue;
                const QRect caption(label->mapTo(&frame, QPoint()), label->size());
                if (caption.center().y() < at.top() || caption.center().y() > at.bottom())
                    continue;
                gap = std::min(gap, std::max(at.left() - caption.right(), caption.left() - at.right()) - 1);
            }
            EXPECT_GE(gap, 4) << figure->objectName().toStdString();
        }
    }
}

// The totals count every line as it is posted, the taxed parts' tax on the
// price less the line's discount, and leave the user on the line he was
// on; what the frame shows after Update is what the book holds.
TEST_F(InvoiceEntry, TheTotalsCountEveryLineAndMatchTheBookAfterUpdate)
{
    book.conn().execute(QStringLiteral("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID) VALUES (1, 'VAT', 5, 'G', 1)"));
    book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET TAX1_ID = 1 WHERE CUSTOMER_ID = 1"));
    book.conn().execute(QStringLiteral("UPDATE PARTS SET TAX_CODE = 'GS' WHERE PART_ID = 3"));
    book.dm().cdsInvParts->refresh();
    dmMain->cdsVatTaxes->close();
    dmMain->cdsVatTaxes->open();
    select(10);
    TfrCustInvoiceDetail frame;
    frame.show();
    QCoreApplication::processEvents();
    ScopedDialogScript none;
    // Invoice 10 holds 2 bolts at 40 (no tax); then 3 nuts at 90 less 10
    // (tax 5% of 260) and 1 nut at 0.3333 (tax 0.0167 rounded half to even).
    const struct {
        qint64 part;
        const char* quantity;
        const char* price;
        const char* discount;
        const char* amount;
        const char* tax;
    } lines[] = {{3, "3", "90", "10", "350", "13"}, {3, "1", "0.3333", "0", "350.3333", "13.0167"}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.amount);
        items().append();
        F(items(), "PART_ID").setAsLargeInt(line.part);
        F(items(), "QUANTITY").setAsMoney(money(line.quantity));
        F(items(), "PRICE").setAsMoney(money(line.price));
        F(items(), "DISCOUNT").setAsMoney(money(line.discount));
        items().post();
        items().first();
        EXPECT_EQ(F(invoices(), "AMOUNT").asMoney(), money(line.amount));
        EXPECT_EQ(F(invoices(), "TAX1").asMoney(), money(line.tax));
    }
    // The user back on the second line: a new price there counts at once
    // and the cursor stays.
    items().setRecNo(2);
    items().edit();
    F(items(), "PRICE").setAsMoney(money("60"));
    items().post();
    EXPECT_EQ(items().recNo(), 2);
    EXPECT_EQ(F(invoices(), "AMOUNT").asMoney(), money("260.3333"));
    EXPECT_EQ(F(invoices(), "TAX1").asMoney(), money("8.5167"));
    EXPECT_EQ(frame.txtAmount->text(), QStringLiteral("260.33"));

    {
        // The test book's invoice lies in a period not open.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("closed period"), DialogAnswer::Yes}});
        ASSERT_TRUE(frame.btnUpdateClick(false));
        script->verifyFinished();
    }
    const auto stored = [this](const char* sql) { return moneyOf(book.value(QString::fromLatin1(sql))); };
    EXPECT_EQ(stored("SELECT AMOUNT FROM CUST_INVOICES WHERE INVOICE_ID = 10"), money("260.3333"));
    EXPECT_EQ(stored("SELECT TAX1 FROM CUST_INVOICES WHERE INVOICE_ID = 10"), money("8.5167"));
    EXPECT_EQ(stored("SELECT SUM(QUANTITY * PRICE) FROM CUST_INV_ITEMS WHERE INVOICE_ID = 10"), money("260.3333"));
    EXPECT_EQ(frame.txtAmount->text(), QStringLiteral("260.33"));
    EXPECT_EQ(frame.txtTaxTotal->text(), QStringLiteral("8.52"));
}
