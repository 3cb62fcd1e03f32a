// The order list, vendor list and part details frames and the purchase and
// inventory choosers on fresh company books, printed through their buttons
// and read back.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/PartPrint.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "reports/ui/AbortPrintingForm.h"
#include "reports/ui/ListReportFrames.h"
#include "sales/SalesDm.h"
#include "startup/ReportDm.h"
#include "tests/inventory/ShownWorkbook.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class ListReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdfs = installPdfPrints(book.fixture.home().home.path(QStringLiteral("prints")));
        installReportFamilies({"SALES_ORDERS", "PUR_ORDERS", PurchasingFamily, InventoryPartsFamily},
                              ApplicData::ReportsFolder());
        Globals::PrefRec.PrintJob.PrintingLanguage = 2;
        today = QDate::currentDate();
        book.addCustomer(7, QStringLiteral("Nadia Stores"));
        book.addCustomer(8, QStringLiteral("Basel Trading"));
        book.addVendor(4, QStringLiteral("Zeta Supplies"));
        book.addVendor(5, QStringLiteral("Alpha Metals"));
        // Sale orders: order, customer, status, closing date.
        const struct {
            int id;
            int customer;
            int status;
            QDate closing;
            QDate date;
        } sales[] = {{101, 7, 1, today.addDays(-1), today.addDays(-40)}, {102, 7, 1, today, today.addDays(-5)},
                     {103, 7, 2, today, today.addDays(-5)},                {104, 8, 3, today, today.addDays(-5)},
                     {105, 8, 5, today, today.addDays(-5)},                {106, 8, 2, today, today.addDays(-5)}};
        for (const auto& s : sales)
            book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, STATUS, BRANCH_ID, CURRENCY_ID,"
                                               " ORDER_DATE, CLOSING_DATE) VALUES (:ID, :C, :S, 1, 1, :D, :E)"),
                                {{QStringLiteral("ID"), s.id},
                                 {QStringLiteral("C"), s.customer},
                                 {QStringLiteral("S"), s.status},
                                 {QStringLiteral("D"), s.date},
                                 {QStringLiteral("E"), s.closing}});
        const struct {
            int id;
            int vendor;
            int status;
            QDate closed;
        } purchases[] = {{201, 4, 1, today.addDays(-1)}, {202, 4, 1, today}, {203, 4, 2, today}, {204, 5, 2, today}};
        for (const auto& p : purchases)
            book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID,"
                                               " ORDER_DATE, CURRENCY_ID, TITLE, ORIGINATOR, CLOSED_ON)"
                                               " VALUES (:ID, :V, :S, 1, 1, CURRENT_DATE, 1, 'order', 1, :E)"),
                                {{QStringLiteral("ID"), p.id},
                                 {QStringLiteral("V"), p.vendor},
                                 {QStringLiteral("S"), p.status},
                                 {QStringLiteral("E"), p.closed}});
    }
    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        try {
            dialogs->verifyFinished();
        } catch (const AppError& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
    }
    void start()
    {
        book.createSales();
        book.report().CreateLookupKeyFields();
    }

    // The orders the report reads while it prints, by number.
    QStringList printedOrders(TfrRepOrderList& frame, const char* button, ClientDataSet& orders)
    {
        QStringList ids;
        dmReport->RvSystem1->onBeforePrint = [&] {
            for (orders.first(); !orders.eof(); orders.next())
                ids << orders.fieldByName(QStringLiteral("ORDER_ID")).asString();
            ids.sort();
        };
        frame.show();
        QTest::mouseClick(frame.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        dmReport->RvSystem1->onBeforePrint = nullptr;
        return ids;
    }

    SalesBook book;
    ScopedDialogScript dialogs;
    ToPdfFiles* pdfs = nullptr;
    QDate today;
};

QStringList ids(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list << QString::number(n);
    return list;
}
}

// The quotation buttons: what each keeps; "Missed RFQs" only status-1
// quotations whose closing date is past (not today's); the filter is off
// after each print.
TEST_F(ListReports, QuotationButtonsKeepTheirStatuses)
{
    start();
    const struct {
        const char* button;
        QStringList kept;
    } cases[] = {{"btnOwnered", ids({103, 104, 106})},
                 {"btnNotOwnered", ids({105})},
                 {"btnMissed", ids({101})},
                 {"btnAll", ids({101, 102, 103, 104, 105, 106})}};
    TfrRepSaleQoutes frame(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(printedOrders(frame, c.button, *dmSales->cdsSaleOrders), c.kept);
        EXPECT_FALSE(dmSales->cdsSaleOrders->filtered());
    }
    ASSERT_EQ(pdfs->files.size(), 4);
    const QString text = plainText(pdfText(pdfs->files.first())).simplified();
    for (const char* expected : {"QOUTE LIST", "Nadia Stores", "Basel Trading"})
        EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(QFileInfo(dmReport->RvProject->fileName()).fileName().startsWith(QStringLiteral("ENG_SALES_ORDERS")));
    EXPECT_FALSE(dmReport->Reporting);
}

// The customer orders follow the customer current in the customer list;
// "All" lists every customer's orders. The vendor orders' "All" keeps to
// the current vendor.
TEST_F(ListReports, PartyOrdersFollowTheCurrentParty)
{
    start();
    dmSales->cdsCustomers->open();
    ASSERT_TRUE(dmSales->cdsCustomers->locate(QStringLiteral("CUSTOMER_ID"), 8));
    TfrRepSaleCustOrders customers(nullptr);
    EXPECT_EQ(printedOrders(customers, "btnOnOrder", *dmSales->cdsSaleOrders), ids({106}));
    EXPECT_EQ(printedOrders(customers, "btnCompleted", *dmSales->cdsSaleOrders), ids({104}));
    EXPECT_EQ(printedOrders(customers, "btnAll", *dmSales->cdsSaleOrders), ids({101, 102, 103, 104, 105, 106}));

    dmSales->cdsVendors->open();
    ASSERT_TRUE(dmSales->cdsVendors->locate(QStringLiteral("VENDOR_ID"), 4));
    TfrRepPurVendOrders vendors(nullptr);
    EXPECT_EQ(printedOrders(vendors, "btnAll", *dmSales->cdsPurOrders), ids({201, 202, 203}));
    EXPECT_EQ(printedOrders(vendors, "btnOnOrder", *dmSales->cdsPurOrders), ids({203}));
    const QString text = plainText(pdfText(pdfs->files.last())).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Vendor Purchase Orders List"))) << text.toStdString();
}

// The time range keeps the orders dated in it, both days included.
TEST_F(ListReports, TheTimeRangeKeepsOrdersDatedInIt)
{
    start();
    TfrRepSaleQoutes frame(nullptr);
    frame.show();
    QTest::mouseClick(frame.CheckBox1, Qt::LeftButton);
    frame.dtpFrom->setDate(today.addDays(-40));
    frame.dtpTo->setDate(today.addDays(-40));
    EXPECT_EQ(printedOrders(frame, "btnAll", *dmSales->cdsSaleOrders), ids({101}));
}

// The requests for quotation: "No Respond" keeps the requests whose
// closing day is past; a print with purchase order edits not saved is
// refused and leaves the edits as they were.
TEST_F(ListReports, RequestListsAndPendingEdits)
{
    start();
    TfrRepPurRfq frame(nullptr);
    EXPECT_EQ(printedOrders(frame, "btnMissed", *dmSales->cdsPurOrders), ids({201}));

    ClientDataSet& orders = *dmSales->cdsPurOrders;
    ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), 202));
    orders.edit();
    orders.fieldByName(QStringLiteral("TITLE")).setAsString(QStringLiteral("edited"));
    orders.post();
    dialogs->expect({DialogKind::Error, QStringLiteral("Save or cancel the purchase orders first")});
    QTest::mouseClick(frame.findChild<QPushButton*>(QStringLiteral("btnAll")), Qt::LeftButton);
    dialogs->verifyFinished();
    EXPECT_EQ(pdfs->files.size(), 1);
    EXPECT_EQ(orders.changeCount(), 1);
    ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), 202));
    EXPECT_EQ(orders.fieldByName(QStringLiteral("TITLE")).asString(), QStringLiteral("edited"));
}

// The vendor list prints from the purchasing family of the printing
// language, under Arabic headings from an Arabic one (it printed the
// English file whatever the language); "Last Invoice Date" keeps the
// vendors invoiced in the range.
TEST_F(ListReports, TheVendorListPrintsInThePrintingLanguage)
{
    book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, BRANCH_ID, PERIOD, FISCAL_YEAR,"
                                       " CURRENCY_ID, POSTED, AMOUNT, TOTAL_TAX, PAYMENT, DISCOUNT, PUR_RET_AMOUNT, ENTRY_DATE)"
                                       " VALUES (301, 5, 1, CURRENT_DATE, :F, 1, 1, 10, 0, 0, 0, 0, CURRENT_DATE)"),
                        {{QStringLiteral("F"), book.yearStart()}});
    start();
    ArabicInterface language(book, true);
    Globals::PrefRec.PrintJob.PrintingLanguage = 1;
    TfrRepGenList frame(nullptr);
    frame.show();
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    ASSERT_EQ(pdfs->files.size(), 1);
    QString text = plainText(pdfText(pdfs->files.last())).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("قائمة الموردين"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Vendor List"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zeta Supplies")));
    EXPECT_TRUE(QFileInfo(dmReport->RvProject->fileName()).fileName().startsWith(QStringLiteral("ARB_PURCHASING")));

    QTest::mouseClick(frame.CheckBox1, Qt::LeftButton);
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    ASSERT_EQ(pdfs->files.size(), 2);
    text = plainText(pdfText(pdfs->files.last())).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Alpha Metals"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Zeta Supplies")));
    EXPECT_FALSE(dmSales->cdsVendors->filtered());

    // English printing from the Arabic session: the English file.
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    ASSERT_EQ(pdfs->files.size(), 3);
    EXPECT_TRUE(plainText(pdfText(pdfs->files.last())).contains(QStringLiteral("Vendor List")));
    EXPECT_TRUE(QFileInfo(dmReport->RvProject->fileName()).fileName().startsWith(QStringLiteral("ENG_PURCHASING")));
}

namespace {
bool abortWindowShown()
{
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<TfmAbortPrinting*>(widget) && widget->isVisible())
            return true;
    return false;
}
}

// Part details with no parts print nothing and close the abort window; the
// engine keeps its setup switch and destination.
TEST_F(ListReports, PartDetailsWithoutPartsPrintNothing)
{
    start();
    ReportSystem& engine = *dmReport->RvSystem1;
    engine.setDefaultDestination(ReportDestination::Preview);
    engine.setShowSetup(true);
    TfrRepInvPartDetail frame(nullptr);
    frame.show();
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    EXPECT_TRUE(pdfs->files.isEmpty());
    EXPECT_FALSE(abortWindowShown());
    EXPECT_EQ(engine.defaultDestination(), ReportDestination::Preview);
    EXPECT_TRUE(engine.showSetup());
}

// All or nothing: a part details run that fails at the printer shows why
// and leaves Reporting false, the engine's setup switch and destination as
// before, and no parameter of it in the next print.
TEST_F(ListReports, AFailingPartDetailsRunLeavesNothingBehind)
{
    book.addPart(11, QStringLiteral("Copper wire"));
    book.addPart(12, QStringLiteral("Brass valve"));
    start();
    ReportSystem& engine = *dmReport->RvSystem1;
    engine.setDefaultDestination(ReportDestination::File);
    engine.setShowSetup(true);
    engine.setPrinterName(QStringLiteral("No printer of this name"));
    TfrRepInvPartDetail frame(nullptr);
    frame.show();
    QTest::mouseClick(frame.rgArrange->button(1), Qt::LeftButton);
    EXPECT_EQ(frame.PartsToPrint(), (QList<qint64>{12, 11}));
    dialogs->expect({DialogKind::Error, QString()});
    QTest::mouseClick(frame.BtnPrint, Qt::LeftButton);
    dialogs->verifyFinished();
    EXPECT_FALSE(dmReport->Reporting);
    EXPECT_FALSE(abortWindowShown());
    EXPECT_EQ(engine.defaultDestination(), ReportDestination::File);
    EXPECT_TRUE(engine.showSetup());
    engine.setPrinterName(QString());

    QString partNo = QStringLiteral("unset");
    engine.onBeforePrint = [&] { partNo = dmReport->RvProject->param(QStringLiteral("PartNo")); };
    TfrRepSaleQoutes quotes(nullptr);
    quotes.show();
    QTest::mouseClick(quotes.findChild<QPushButton*>(QStringLiteral("btnAll")), Qt::LeftButton);
    EXPECT_EQ(partNo, QString());
}

// The purchase chooser opens the request member in the workbook, over the
// purchase order family.
TEST_F(ListReports, ThePurchaseChooserOpensItsMembers)
{
    start();
    ShownWorkbook<TfrRepPurchase, TfrRepPurRfq> workbook("actPurReports");
    TfrRepPurchase* chooser = workbook.list();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(QFileInfo(dmReport->RvProject->fileName()).fileName().startsWith(QStringLiteral("ENG_PUR_ORDERS")));
    QTest::mouseClick(chooser->Buttons.first(), Qt::LeftButton);
    EXPECT_NE(workbook.detail(), nullptr);
    EXPECT_FALSE(chooser->Buttons.first()->isEnabled());
    EXPECT_TRUE(chooser->Buttons.last()->isEnabled());
}

// In an Arabic session the workbook's title of a chosen report speaks
// Arabic, its suffix too.
TEST_F(ListReports, TheReportTitleOfTheWorkbookIsArabic)
{
    start();
    ArabicInterface language(book, true);
    ShownWorkbook<TfrRepPurchase, TfrRepPurVendOrders> workbook("actPurReports");
    QTest::mouseClick(workbook.list()->Buttons.last(), Qt::LeftButton);
    ASSERT_NE(workbook.detail(), nullptr);
    const QString title = workbook->pnlTitle->text();
    EXPECT_TRUE(title.endsWith(QStringLiteral(" / أوامر العملاء"))) << title.toStdString();
    EXPECT_FALSE(title.contains(QStringLiteral("CUSTOMER"))) << title.toStdString();
}

// In an Arabic session the inventory chooser's buttons are named apart
// from the buttons of the inventory panel shown beside them: its
// "Inventory Parts" (the part details) is not taken for the panel's
// "Inventory items" (the part list).
TEST_F(ListReports, TheInventoryChoosersButtonsAreNamedApartInArabic)
{
    start();
    ArabicInterface language(book, true);
    ShownWorkbook<TfrRepInvParts, TfrRepInvPartDetail> workbook("actInventReports");
    TfrRepInvParts* chooser = workbook.list();
    ASSERT_NE(chooser, nullptr);
    const auto shown = [](const QAbstractButton* button) { return button->text().remove(u'&').trimmed(); };
    for (const QPushButton* own : chooser->Buttons) {
        for (const QAbstractButton* item : workbook->findChildren<QAbstractButton*>()) {
            if (item->objectName().endsWith(QLatin1String("_atbInventory"))) {
                EXPECT_NE(shown(item), shown(own)) << item->objectName().toStdString();
            }
        }
    }
}

// The inventory chooser: "Inventory Parts" opens the part details with the
// opening-balance kind; "Stores" opens the workbook's store part list,
// whose print is the store list of the inventory family.
TEST_F(ListReports, TheInventoryChooserOpensThePartDetailsAndTheStoreList)
{
    start();
    ShownWorkbook<TfrRepInvParts, TfrRepInvPartDetail> workbook("actInventReports");
    TfrRepInvParts* chooser = workbook.list();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->Buttons.first(), Qt::LeftButton);
    EXPECT_NE(workbook.detail(), nullptr);
    EXPECT_EQ(ReportWindow.GlReportKind, 1);
    QTest::mouseClick(chooser->Buttons.last(), Qt::LeftButton);
    EXPECT_EQ(FrameRegistry::ClassOf(workbook->MainFrame), QStringLiteral("TfrStoreParts"));
    EXPECT_EQ(ReportWindow.GlReportKind, 2);
}
