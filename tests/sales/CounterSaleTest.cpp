// The counter: the quick sale frame from the first line to its invoice and
// its print, the point of sale's teller dialogs, and the shipment's own
// prints; windows offscreen, in English and in Arabic.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataModule.h"
#include "platform/dataset/Field.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/DirectInvoicePrint.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "reports/ShipmentPrint.h"
#include "sales/PostingServices.h"
#include "sales/QuickSale.h"
#include "sales/SalesDm.h"
#include "sales/ui/ReceivableListFrames.h"
#include "sales/ui/ShipmentDetailFrame.h"
#include "sales/ui/ShortSaleOrderFrame.h"
#include "sales/ui/TellerForms.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

// Names of their own: the file is compiled together with others that
// use the same names for their helpers.
namespace counter_sale_test {

namespace {
const QString HardCopy = QStringLiteral(
    "If you need a hard copy print before this. Creating the invoice will delete this temporary record, Continue?");
const QString SaveQuestion = QStringLiteral("Data was modified, Do you want to save");

class CounterSale : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        OpenReportFamily = -1;
        installReportFamilies({"SALES"}, ApplicData::ReportsFolder());
        exec("UPDATE CURRENCY SET UNIT_IDENT = 'Riyals', FRAC_IDENT = 'Halala', CONT_CODE = 682 WHERE CURRENCY_ID = 1");
        exec("UPDATE COMPANY SET NAME = 'Orbit Trading', INV_FORM_NO = 'F-101', DEL_NOTE_FORM_NO = 'D-7'");
        book.addCustomer(1, QStringLiteral("Acme Stores"));
        exec("UPDATE CUSTOMERS SET ADDRESS1 = 'King Fahd Road', CITY = 'Riyadh'");
        book.addPart(1, QStringLiteral("Steel bolt"));
        book.addPart(2, QStringLiteral("Copper pipe"));
        for (int part : {1, 2})
            exec("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED, BACK_ORDERED, ON_ORDER)"
                 " VALUES (:P, 1, 20, 0, 0, 0)",
                 {{QStringLiteral("P"), part}});
        book.mis().cdsCompany->refresh();
        book.createSales();
        book.report().SetPartLookup();
        book.dm().cdsInvParts->refresh();
        book.dm().cdsStores->refresh();
        PostingLedgerServices().CalcPartLineTaxes = [](TLineTaxes&, qint64, Money) { return true; };
    }
    void TearDown() override
    {
        PostingLedgerServices() = LedgerPostingServices();
        ReportSystem::setInteraction(nullptr);
    }

    void exec(const char* sql, const QVariantMap& params = {}) { book.conn().execute(QString::fromLatin1(sql), params); }
    QString file(const QString& name) { return book.fixture.home().home.path(name); }
    QString row(const QString& sql) { return book.value(sql).toString(); }
    static void addLine(ClientDataSet& items, qint64 part, const char* quantity, const char* price)
    {
        items.append();
        items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(part);
        items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money(quantity));
        items.fieldByName(QStringLiteral("PRICE")).setAsMoney(money(price));
        items.post();
    }

    SalesBook book;
};
}

// A counter sale typed into the frame: the customer brings the currency,
// "Cash" fills and locks the terms, the totals follow the lines (0 when the
// last one goes); Post asks first, writes a direct cash invoice that lowers
// the stock, and the frame starts the next sale. In English and in Arabic.
TEST_F(CounterSale, TheQuickSaleFrameTurnsACounterSaleIntoACashInvoice)
{
    for (const bool arabic : {false, true}) {
        const ArabicInterface language(book, arabic);
        TfrShortSaleOrder frame;
        frame.show();
        EXPECT_EQ(frame.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(frame.btnClear->text() == QStringLiteral("Clear data"), !arabic);
        ClientDataSet& header = frame.Header();
        ClientDataSet& items = frame.Items();
        EXPECT_EQ(header.fieldByName(QStringLiteral("ORDER_ID")).asLargeInt(), 1);
        EXPECT_EQ(header.fieldByName(QStringLiteral("STORE_ID")).asInteger(), 1);
        header.edit();
        header.fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
        header.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("Counter sale"));
        EXPECT_EQ(header.fieldByName(QStringLiteral("CURRENCY_ID")).asInteger(), 1);
        EXPECT_TRUE(frame.btnUpdate->isEnabled());
        EXPECT_FALSE(frame.btnPost->isEnabled());
        frame.btnUpdateClick();
        frame.dbcbCash->click();
        EXPECT_EQ(header.fieldByName(QStringLiteral("TERMS")).asString(), TranslateMessageText(QStringLiteral("Cash")));
        EXPECT_FALSE(frame.edTerms->isEnabled());

        addLine(items, 1, "3", "12.5");
        EXPECT_EQ(header.fieldByName(QStringLiteral("ITEMS_TOTAL")).asMoney(), money("37.5"));
        items.deleteRecord();
        EXPECT_EQ(header.fieldByName(QStringLiteral("ITEMS_TOTAL")).asMoney(), Money());
        addLine(items, 1, "3", "12.5");
        addLine(items, 2, "1", "40");
        EXPECT_EQ(items.fieldByName(QStringLiteral("ITEM_NO")).asInteger(), 2);
        EXPECT_EQ(header.fieldByName(QStringLiteral("OrderTotal")).asMoney(), money("77.5"));
        EXPECT_EQ(items.fieldByName(QStringLiteral("ItemTotal")).asMoney(), money("40"));
        ASSERT_TRUE(frame.btnPost->isEnabled());

        {
            // Not now: nothing is written and the sale stays.
            ScopedDialogScript script({{DialogKind::YesNoCancel, TranslateMessageText(HardCopy), DialogAnswer::No}});
            frame.btnPostClick();
            script->verifyFinished();
        }
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES")).toInt(), arabic ? 1 : 0);
        EXPECT_EQ(items.recordCount(), 2);
        {
            ScopedDialogScript script({{DialogKind::YesNoCancel, TranslateMessageText(HardCopy), DialogAnswer::Yes},
                                       {DialogKind::Information, TranslateMessageText(QStringLiteral("Invoice was created successfully"))}});
            frame.btnPostClick();
            script->verifyFinished();
        }
        EXPECT_EQ(row(QStringLiteral("SELECT COALESCE(ORDER_ID, 0) || '/' || PAYMENT_METHOD || '/' || AMOUNT || '/' || POSTED"
                                     " || '/' || DESCRIPTION || '/' || CUSTOMER_ID || '/' || STORE_ID || '/' || CURRENCY_ID"
                                     " FROM CUST_INVOICES ORDER BY INVOICE_ID DESC ROWS 1")),
                  QStringLiteral("0/1/77.5000/0/Counter sale/1/1/1"));
        EXPECT_EQ(row(QStringLiteral("SELECT LIST(CAST(ON_HAND AS VARCHAR(20)), ' ') FROM (SELECT ON_HAND FROM STORE_PARTS"
                                     " ORDER BY PART_ID)")),
                  arabic ? QStringLiteral("14.0000 18.0000") : QStringLiteral("17.0000 19.0000"));
        // The next sale: the frame's next number, no lines, no terms.
        EXPECT_EQ(header.fieldByName(QStringLiteral("ORDER_ID")).asLargeInt(), 2);
        EXPECT_TRUE(items.isEmpty());
        EXPECT_FALSE(frame.dbcbCash->isChecked());
        EXPECT_FALSE(frame.btnPost->isEnabled());
    }
}

// The focus goes to the sale's next step where it fell from a button the
// sale disables to the next one still enabled, Delete: from Update to Post,
// and the next sale, after Post or "Clear data", starts at its customer.
// In English and in Arabic.
TEST_F(CounterSale, TheFocusGoesToTheSalesNextStep)
{
    for (const bool arabic : {false, true}) {
        const ArabicInterface language(book, arabic);
        ScopedDialogScript none;
        TfrShortSaleOrder frame;
        frame.dbluCustomer->setFocus();
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        // The customer as its box writes it, and a line being typed.
        const auto startSale = [&frame] {
            frame.Header().edit();
            frame.Header().fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
            ClientDataSet& items = frame.Items();
            items.append();
            items.fieldByName(QStringLiteral("PART_ID")).setAsLargeInt(1);
            items.fieldByName(QStringLiteral("QUANTITY")).setAsMoney(money("3"));
        };
        startSale();
        ASSERT_TRUE(frame.btnUpdate->isEnabled());
        frame.btnUpdate->setFocus();
        QTest::keyClick(frame.btnUpdate, Qt::Key_Space);
        // Post, the sale's next step, takes the focus Update gives up.
        EXPECT_EQ(QApplication::focusWidget(), frame.btnPost);
        {
            ScopedDialogScript script({{DialogKind::YesNoCancel, TranslateMessageText(HardCopy), DialogAnswer::Yes},
                                       {DialogKind::Information, TranslateMessageText(QStringLiteral("Invoice was created successfully"))}});
            QTest::keyClick(frame.btnPost, Qt::Key_Space);
            script->verifyFinished();
        }
        EXPECT_EQ(frame.Header().fieldByName(QStringLiteral("ORDER_ID")).asLargeInt(), 2);
        EXPECT_EQ(QApplication::focusWidget(), frame.dbluCustomer);

        startSale();
        frame.btnClear->setFocus();
        QTest::keyClick(frame.btnClear, Qt::Key_Space);
        EXPECT_TRUE(frame.Items().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), frame.dbluCustomer);
    }
}

// The lines of a counter sale are shown under words in the frame's
// language, the part's number and description first, and none of the
// sale's own keys (its number, the line's number) as a column.
TEST_F(CounterSale, TheQuickSaleLinesShowUnderWordsOfTheFramesLanguage)
{
    const QStringList english{"PART ID", "Bar code", "Description", "Quantity", "Unit", "Price", "Item Total",
                              "Override description"};
    for (const bool arabic : {false, true}) {
        const ArabicInterface language(book, arabic);
        TfrShortSaleOrder frame;
        frame.show();
        const QAbstractItemModel& model = *frame.itemsGrid->model();
        QStringList shown;
        for (int column = 0; column < model.columnCount(); ++column)
            shown << model.headerData(column, Qt::Horizontal).toString();
        QStringList expected;
        for (const QString& title : english)
            expected << (arabic ? TranslateCaption(title) : title);
        EXPECT_EQ(shown.join(u'|').toStdString(), expected.join(u'|').toStdString()) << (arabic ? "Arabic" : "English");
    }
}

// A counter sale shows its amounts, quantities and totals with two
// decimals, as the other sale documents do.
TEST_F(CounterSale, TheQuickSaleShowsItsAmountsWithTwoDecimals)
{
    TQuickSale sale;
    sale.NewSale();
    sale.cdsInvSaleOrd->edit();
    sale.cdsInvSaleOrd->fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
    sale.cdsInvSaleOrd->post();
    ClientDataSet& items = *sale.cdsInvSaleOrdItems;
    addLine(items, 1, "4", "3400.8");
    sale.RecalculateTotals();
    const struct {
        ClientDataSet* dataSet;
        const char* field;
        const char* shown;
    } cases[] = {{&items, "QUANTITY", "4.00"},
                 {&items, "PRICE", "3,400.80"},
                 {&items, "ItemTotal", "13,603.20"},
                 {sale.cdsInvSaleOrd, "ITEMS_TOTAL", "13,603.20"},
                 {sale.cdsInvSaleOrd, "TAX1", "0.00"},
                 {sale.cdsInvSaleOrd, "OrderTotal", "13,603.20"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.dataSet->fieldByName(QString::fromLatin1(c.field)).displayText(), QString::fromLatin1(c.shown)) << c.field;
}

// The quick sale's own invoice print, before anything is written: the
// sale's lines, total with taxes, amount in words, terms and title, in
// both printing languages.
TEST_F(CounterSale, TheQuickSalePrintsItsDirectInvoice)
{
    TQuickSale sale;
    sale.NewSale();
    sale.cdsInvSaleOrd->edit();
    sale.cdsInvSaleOrd->fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
    sale.cdsInvSaleOrd->fieldByName(QStringLiteral("CURRENCY_ID")).setAsInteger(1);
    sale.cdsInvSaleOrd->fieldByName(QStringLiteral("INTERNAL_REF")).setAsString(QStringLiteral("QS-77"));
    sale.cdsInvSaleOrd->post();
    sale.SetCash(true);
    addLine(*sale.cdsInvSaleOrdItems, 1, "2", "500");
    sale.RecalculateTotals();
    const struct {
        int language;
        const char* file;
        std::initializer_list<const char*> texts;
        // The form title carries its own caption: the header shows no
        // second one before it ("Form no. Form # F-101").
        const char* secondCaption;
    } cases[] = {
        {2, "direct-en.pdf",
         {"SALE INVOICE", "Form # F-101", "QS-77", "Acme Stores", "King Fahd Road", "Steel bolt", "1,000.00", "One Thousand Riyals",
          "Orbit Trading", "Payment terms", "Cash"},
         "Form no."},
        {1, "direct-ar.pdf", {"QS-77", "Acme Stores", "Steel bolt", "1,000.00", "ألف", "رقم البيع", "الصافي"}, "رقم النموذج"},
    };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString pdf = file(QString::fromLatin1(c.file));
        PrintDirectCustomerInvoice(sale, pdf);
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << c.file << ": " << expected << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.secondCaption))) << c.file << "\n" << text.toStdString();
    }
    // Printing changes nothing of the sale.
    EXPECT_EQ(sale.cdsInvSaleOrdItems->recordCount(), 1);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES")).toInt(), 0);
}

// A shipment prints its detail and its bill of lading (carrier, consignee,
// lines), in both printing languages; an order without shipments says so.
TEST_F(CounterSale, AShipmentPrintsItsDetailAndItsBillOfLading)
{
    exec("INSERT INTO SHIPERS (SHIPER_ID, COMPANY, CITY, PHONE) VALUES (3, 'Desert Cargo', 'Dammam', '0138')");
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, STATUS, STORE_ID, CURRENCY_ID) VALUES (12, 1, 2, 1, 1)");
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, STATUS, STORE_ID, CURRENCY_ID) VALUES (13, 1, 2, 1, 1)");
    exec("INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, PERIOD, FISCAL_YEAR, SHIPED_ON, STORE_ID, CARIER, INTERNAL_REF, REMARKS,"
         " BRANCH_ID) VALUES (55, 12, CURRENT_DATE, 1, DATE '2026-03-04', 1, 3, 'SO12/DN055', 'Fragile', 1)");
    exec("INSERT INTO SHIPMENT_ITEMS (SHIPMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (55, 1, 1, 4)");
    exec("INSERT INTO SHIPMENT_ITEMS (SHIPMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (55, 2, 2, 6)");
    ClientDataSet& shipments = *book.sales().cdsShipments;
    shipments.active() ? shipments.refresh() : shipments.open();
    ASSERT_TRUE(shipments.locate(QStringLiteral("SHIPMENT_ID"), 55));
    const struct {
        int language;
        void (*print)(const QString&);
        const char* file;
        std::initializer_list<const char*> texts;
    } cases[] = {
        {2, PrintSaleShipment, "shipment-en.pdf",
         {"Sale Shipment", "SO12/DN055", "04/03/2026", "D-7", "Acme Stores", "Steel bolt", "Copper pipe", "Fragile"}},
        {1, PrintSaleShipment, "shipment-ar.pdf", {"شحنة مبيعات", "SO12/DN055", "Acme Stores", "Copper pipe", "رقم الشحنة"}},
        {2, PrintBillOfLading, "lading-en.pdf",
         {"Bill of Lading", "SO12/DN055", "Desert Cargo", "Dammam", "0138", "Orbit Trading", "Acme Stores", "Steel bolt"}},
        {1, PrintBillOfLading, "lading-ar.pdf", {"بوليصة الشحن", "Desert Cargo", "Acme Stores", "Steel bolt", "الناقل"}},
    };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString pdf = file(QString::fromLatin1(c.file));
        c.print(pdf);
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << c.file << ": " << expected << "\n" << text.toStdString();
    }
    // Every shipment of an order; the list's own filter comes back.
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    int printed = 0;
    static int* counter = nullptr;
    counter = &printed;
    PrintShipmentsOfOrder(12, [](const QString&) { ++*counter; });
    EXPECT_EQ(printed, 1);
    EXPECT_THROW(PrintShipmentsOfOrder(13, [](const QString&) { ++*counter; }), AppError);
    EXPECT_FALSE(shipments.filtered());
    EXPECT_EQ(shipments.recordCount(), 1);
}

// The store box of the counter sale and of the shipment shows the whole
// name of the longest store, in English and in Arabic, with the frame at
// its narrowest: the box's text field is as wide as the longest row's text.
TEST_F(CounterSale, TheStoreBoxShowsTheWholeNameOfTheLongestStore)
{
    exec("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, STATUS, STORE_ID, CURRENCY_ID) VALUES (12, 1, 2, 1, 1)");
    exec("INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, PERIOD, FISCAL_YEAR, SHIPED_ON, STORE_ID, BRANCH_ID)"
         " VALUES (55, 12, CURRENT_DATE, 1, DATE '2026-03-04', 1, 1)");
    const struct {
        bool arabic;
        const char* name;
    } cases[] = {{false, "Riyadh main warehouse, north gate"}, {true, "مستودع الرياض الرئيسي، البوابة الشمالية"}};
    const auto measure = [](QWidget& frame, QComboBox* box, const QString& name) {
        frame.show();
        QCoreApplication::processEvents();
        frame.resize(frame.minimumSizeHint().width(), 600);
        QCoreApplication::processEvents();
        ASSERT_EQ(box->currentText(), name);
        int longest = 0;
        for (int row = 0; row < box->count(); ++row)
            longest = std::max(longest, box->fontMetrics().horizontalAdvance(box->itemText(row)));
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect text = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        EXPECT_GE(text.width(), longest) << frame.objectName().toStdString();
    };
    ScopedDialogScript quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ArabicInterface language(book, c.arabic);
        exec("UPDATE STORES SET NAME = :N WHERE STORE_ID = 1", {{QStringLiteral("N"), QString::fromUtf8(c.name)}});
        book.report().UpdateStoreLookup();
        {
            TfrShortSaleOrder sale;
            // The items wait for a customer.
            sale.Header().edit();
            sale.Header().fieldByName(QStringLiteral("CUSTOMER_ID")).setAsInteger(1);
            measure(sale, sale.dbluStore, QString::fromUtf8(c.name));
            sale.Header().cancel();
        }
        ClientDataSet& shipments = *book.sales().cdsShipments;
        shipments.active() ? shipments.refresh() : shipments.open();
        ASSERT_TRUE(shipments.locate(QStringLiteral("SHIPMENT_ID"), 55));
        TfrShipmentDetail shipment;
        measure(shipment, shipment.dbluStore, QString::fromUtf8(c.name));
    }
}

namespace {
// The point of sale's shifts as the opener of the teller dialog holds them.
class ShiftModule : public DataModule {
public:
    ShiftModule() : DataModule(QStringLiteral("dmShifts"))
    {
        cdsTellerShifts = makeTable(dmMis->sqlConn, QStringLiteral("TellerShifts"), QStringLiteral("SELECT * FROM TELLER_SHIFTS"));
    }
    ClientDataSet* cdsTellerShifts;
};
}

// The cash customer dialog: closed at once without a change; with one,
// Cancel to the question keeps it open with the edit, Update saves. The
// teller dialog: a new shift takes only its teller, an open one its
// takings; Cancel to the question keeps the edit; Update without a
// returned float writes the row and no voucher. In English and in Arabic.
TEST_F(CounterSale, TheTellerDialogsKeepOrSaveTheirRecord)
{
    exec("INSERT INTO CONTACTS (CONTACT_ID, NAME, LAST_NAME) VALUES (40, 'Huda', 'Saleh')");
    exec("INSERT INTO TELLER_SHIFTS (SHIFT_ID, EMPLOYEE_ID, RECEIVED_FLOAT, RETURNED_FLOAT, CASH_AMOUNT) VALUES (9, 1, 100, 0, 0)");
    ClientDataSet& contacts = *book.dm().cdsContacts;
    contacts.active() ? contacts.refresh() : contacts.open();
    ShiftModule module;
    ClientDataSet& shifts = *module.cdsTellerShifts;
    shifts.open();
    for (const bool arabic : {false, true}) {
        const ArabicInterface language(book, arabic);
        ASSERT_TRUE(contacts.locate(QStringLiteral("CONTACT_ID"), 40));
        {
            TfmCashCustDetail dialog;
            dialog.show();
            EXPECT_EQ(dialog.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            EXPECT_TRUE(dialog.btnBack->isEnabled());
            EXPECT_FALSE(dialog.btnUpdate->isEnabled());
            ScopedDialogScript none;
            dialog.reject();
            EXPECT_FALSE(dialog.isVisible());
        }
        {
            TfmCashCustDetail dialog;
            dialog.show();
            contacts.edit();
            contacts.fieldByName(QStringLiteral("MOBILE")).setAsString(arabic ? QStringLiteral("0502") : QStringLiteral("0501"));
            EXPECT_TRUE(dialog.DataSetWasModified);
            EXPECT_FALSE(dialog.btnBack->isEnabled());
            {
                ScopedDialogScript script({{DialogKind::YesNoCancel, TranslateMessageText(SaveQuestion), DialogAnswer::Cancel}});
                dialog.reject();
                script->verifyFinished();
            }
            EXPECT_TRUE(dialog.isVisible());
            dialog.btnUpdateClick();
            EXPECT_FALSE(dialog.isVisible());
        }
        EXPECT_EQ(row(QStringLiteral("SELECT MOBILE FROM CONTACTS WHERE CONTACT_ID = 40")),
                  arabic ? QStringLiteral("0502") : QStringLiteral("0501"));

        shifts.first();
        {
            TfmCloseTellerShift dialog;
            dialog.SetShifts(&shifts);
            dialog.show();
            EXPECT_EQ(dialog.windowTitle() == QStringLiteral("Closing Teller Shift Form"), !arabic);
            EXPECT_TRUE(dialog.edCashAmount->isEnabled());
            EXPECT_FALSE(dialog.dbluEmployee->isEnabled());
            shifts.edit();
            shifts.fieldByName(QStringLiteral("CASH_AMOUNT")).setAsMoney(arabic ? money("650") : money("500"));
            {
                ScopedDialogScript script({{DialogKind::YesNoCancel, TranslateMessageText(SaveQuestion), DialogAnswer::Cancel}});
                dialog.reject();
                script->verifyFinished();
            }
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(shifts.fieldByName(QStringLiteral("CASH_AMOUNT")).asMoney(), arabic ? money("650") : money("500"));
            dialog.btnUpdateClick();
            EXPECT_FALSE(dialog.isVisible());
        }
        EXPECT_EQ(book.value(QStringLiteral("SELECT CASH_AMOUNT FROM TELLER_SHIFTS WHERE SHIFT_ID = 9")).value<Money>(),
                  arabic ? money("650") : money("500"));
        EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 0);
        {
            shifts.append();
            TfmCloseTellerShift dialog;
            dialog.SetShifts(&shifts);
            dialog.show();
            EXPECT_FALSE(dialog.edCashAmount->isEnabled());
            EXPECT_TRUE(dialog.dbluEmployee->isEnabled());
            ScopedDialogScript script({{DialogKind::YesNoCancel, TranslateMessageText(SaveQuestion), DialogAnswer::No}});
            dialog.reject();
            EXPECT_FALSE(dialog.isVisible());
        }
        EXPECT_EQ(shifts.recordCount(), 1);
    }
}

// The lists place the shipment's prints in the workbook's File menu: the
// shipment list its detail and bill of lading; the sale order list turns
// its entry 6 into the bill of lading once an order is opened.
TEST_F(CounterSale, TheListsOfferTheShipmentsOwnPrints)
{
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    struct Gone {
        ~Gone() { fmMainAcc = nullptr; }
    } gone;
    {
        TfrShipments shipments(nullptr);
        EXPECT_EQ(workbook.Print1->text(), QStringLiteral("Print sale shipment Detail"));
        EXPECT_EQ(workbook.Prin2->text(), QStringLiteral("Print bill of lading"));
        EXPECT_TRUE(workbook.Print1->isVisible() && workbook.Prin2->isVisible());
    }
    TfrSaleOrders orders(nullptr);
    EXPECT_EQ(workbook.Print3->text(), QStringLiteral("Print Sale Order List"));
    orders.btnNewClick();
    EXPECT_EQ(workbook.Print3->text(), QStringLiteral("Print bill of lading"));
    EXPECT_TRUE(workbook.Print3->isVisible());
    // The new order has no shipment to print.
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("No shipments were issued for this order")}});
    workbook.Print3->trigger();
    script->verifyFinished();
}

// The workbook makes the next list before it frees the last one: the list
// being freed leaves the entries the next list has bound as that list set
// them, so the File menu keeps the next list's prints.
TEST_F(CounterSale, AListFreedAfterTheNextOneLeavesTheNextOnesPrints)
{
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    struct Gone {
        ~Gone() { fmMainAcc = nullptr; }
    } gone;
    auto invoices = std::make_unique<TfrCustInvoices>(nullptr);
    EXPECT_EQ(workbook.Print1->text(), QStringLiteral("Print sale invoice"));
    TfrSaleOrders orders(nullptr);
    invoices.reset();
    EXPECT_EQ(workbook.Print1->text(), QStringLiteral("Print"));
    EXPECT_EQ(workbook.Print3->text(), QStringLiteral("Print Sale Order List"));
    for (QAction* entry : {workbook.Print1, workbook.Prin2, workbook.Print3})
        EXPECT_TRUE(entry->isVisible()) << entry->text().toStdString();
}

} // namespace counter_sale_test
