// The purchase document printed to PDF and read back in the form of its
// stage (request for quotation, vendor quotation, purchase order), in
// English and in Arabic.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/PickupPrint.h"
#include "reports/RptShared.h"
#include "purchasing/ui/VendPartFrames.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Each test starts from one purchase order, 601, with a single line of part 7, seeded by SQL and
// then read into the client datasets. A test sets the global printing language, puts a dataset on
// the wanted row, prints to a PDF file and looks for texts in what is read back. The print calls
// are given no order or request number, so the current rows and that global decide what comes out.
class PurOrderPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The interaction is set through a static call and outlives the fixture object, so
        // TearDown has to take it back.
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        // This global also outlives a test; it is reset before the families are installed so that
        // no value is carried over from an earlier one.
        OpenReportFamily = -1;
        installReportFamilies({PurchasingFamily}, ApplicData::ReportsFolder());
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Trading', CURRENCY_ID = 1"));
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addPart(7, QStringLiteral("Steel bolt"));
        // The total is 250, the 10 bolts at 25 of the line below. The tests look for it as
        // "250.00" and, on the Arabic request for quotation, written out in words.
        book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE,"
                                           " CURRENCY_ID, INTERNAL_REF, TITLE, ITEMS_TOTAL) VALUES (601, 1, 0, 1, 1, CURRENT_DATE,"
                                           " 1, 'PUR2412601', 'Bolts', 250)"));
        book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED)"
                                           " VALUES (601, 1, 7, 10, 25, 0)"));
        // SB-7 is the vendor's own number for part 7; the English request for quotation has to
        // show it beside the part's name.
        book.conn().execute(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, VENDOR_PART_ID, SUSPENDED)"
                                           " VALUES (7, 1, 'SB-7', 0)"));
        // The UPDATE above went straight to the database, so the company dataset must be read
        // again to hold the new name and currency.
        book.mis().cdsCompany->refresh();
        book.createSales();
        // The frame makes the document's vendor current with its part list.
        ClientDataSet& vendors = *book.sales().cdsVendors;
        // A dataset already open is refreshed, a closed one opened; either way it then holds the
        // rows inserted by SQL above. The tests repeat this pattern wherever they write behind a
        // dataset's back.
        vendors.active() ? vendors.refresh() : vendors.open();
        // The vendor is located before the part list is read, so that the list is read with vendor
        // 1 current.
        vendors.locate(QStringLiteral("VENDOR_ID"), 1);
        ClientDataSet& vendorParts = *book.sales().cdsVendPartLu;
        vendorParts.active() ? vendorParts.refresh() : vendorParts.open();
        book.report().SetPartLookup();
    }
    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        // The language is a global too: 0 is neither of the values the tests set (1 for Arabic, 2
        // for English), so no choice leaks into the next test.
        Globals::PrefRec.PrintJob.PrintingLanguage = 0;
    }
    QString file(const QString& name) { return book.fixture.home().home.path(name); }

    SalesBook book;
};
}

// One order is taken through the three statuses, and its status alone selects the form: 0 request
// for quotation, 1 vendor quotation, 2 purchase order.
TEST_F(PurOrderPrint, EachStagePrintsItsFormInBothLanguages)
{
    const struct {
        int status;
        int language;
        // Each of these texts must occur somewhere in the PDF; their order and place on the page
        // are not checked.
        std::initializer_list<const char*> texts;
    } cases[] = {
        {0, 2, {"Request for Quotation", "601", "PUR2412601", "Gulf Supplies", "Steel bolt", "SB-7"}},
        {1, 2, {"Vendor Quotation", "601", "Gulf Supplies", "Steel bolt"}},
        {2, 2, {"PURCHASE ORDER", "601", "Gulf Supplies", "Steel bolt", "250.00"}},
        // The Arabic family's own texts (the titles of the forms it shares
        // with English come from the dictionaries, not loaded here).
        {0, 1, {"رقم الطلب", "601", "PUR2412601", "Gulf Supplies", "مئتان و خمسون"}},
        {1, 1, {"عرض سعر مورد", "601", "Gulf Supplies"}},
        {2, 1, {"رقم الطلب", "601", "Gulf Supplies", "250.00"}},
    };
    ClientDataSet& orders = *book.sales().cdsPurOrders;
    for (const auto& c : cases) {
        // Status and language share one number in a failure's trace: 21 is the purchase order in
        // Arabic, 2 the request for quotation in English.
        SCOPED_TRACE(c.status * 10 + c.language);
        book.conn().execute(QStringLiteral("UPDATE PURCHASE_ORDERS SET STATUS = %1 WHERE ORDER_ID = 601").arg(c.status));
        // The status was changed by SQL, so the dataset must be read again before printing, or it
        // would still show the previous case's stage.
        orders.active() ? orders.refresh() : orders.open();
        ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), 601));
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        // Each case gets a file of its own, such as order-0-2.pdf, so a print that writes nothing
        // cannot pass on the file of an earlier case.
        const QString pdf = file(QStringLiteral("order-%1-%2.pdf").arg(c.status).arg(c.language));
        PrintPurchaseOrder(pdf);
        // simplified() turns every run of white space into one blank, so a phrase such as "Request
        // for Quotation" is found even if the text read back breaks it over lines.
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
}

// The pickup request's print (the request, its agent, where the goods come
// from and go) and the request list, in English and Arabic.
TEST_F(PurOrderPrint, APickupRequestAndTheRequestListInBothLanguages)
{
    book.conn().execute(QStringLiteral("INSERT INTO SHIPERS (SHIPER_ID, COMPANY) VALUES (4, 'Falcon Freight')"));
    // The entry date is written year first here and expected day first on the print, as
    // 03/12/2024.
    book.conn().execute(QStringLiteral("INSERT INTO PICKUP_REQUESTS (PICK_UP_ID, ORDER_ID, SHIPER_ID, ENTRY_DATE, WEIGHT,"
                                       " INTERNAL_REF, BRANCH_ID, REMARKS) VALUES (71, 601, 4, '2024-12-03', '40 kg',"
                                       " 'PUR/PK071', 1, 'Fragile')"));
    // The shipper was inserted by SQL, so the lookup is read again for the print to find the name
    // Falcon Freight.
    book.report().cdsShiperLu->active() ? book.report().cdsShiperLu->refresh() : book.report().cdsShiperLu->open();
    ClientDataSet& requests = *book.sales().cdsPickupReq;
    requests.active() ? requests.refresh() : requests.open();
    ASSERT_TRUE(requests.locate(QStringLiteral("PICK_UP_ID"), 71));
    const struct {
        int language;
        bool list;
        std::initializer_list<const char*> texts;
    } cases[] = {
        {2, false, {"Pickup Request", "71", "03/12/2024", "PUR/PK071", "601", "Falcon Freight", "Gulf Supplies", "40 kg", "Fragile"}},
        {2, true, {"Pickup Request List", "71", "601", "Falcon Freight", "PUR/PK071"}},
        {1, false, {"طلب استلام", "وكيل الشحن", "71", "PUR/PK071", "Falcon Freight", "Gulf Supplies"}},
        {1, true, {"قائمة طلبات الاستلام", "71", "Falcon Freight"}},
    };
    for (const auto& c : cases) {
        // The bool counts as 0 or 1: 21 is the English list, 10 the single request in Arabic.
        SCOPED_TRACE(c.language * 10 + c.list);
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString pdf = file(QStringLiteral("pickup-%1-%2.pdf").arg(c.language).arg(c.list));
        // The list goes through the general list printer, chosen by family and report name; the
        // single request is the one located above, since false does not ask for the current
        // order's request.
        if (c.list)
            PrintSalesList(PurchasingFamily, QStringLiteral("Pickup Request List"), pdf);
        else
            PrintPickUpRequest(false, pdf);
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
}

// The pickup request of the current purchase order: printed when the order
// has one, else told and nothing printed.
TEST_F(PurOrderPrint, ThePickupRequestOfTheCurrentOrder)
{
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    // Order 602 gets no pickup request, which makes it the case where nothing may be printed.
    book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE,"
                                       " CURRENCY_ID, INTERNAL_REF, ITEMS_TOTAL) VALUES (602, 1, 2, 1, 1, CURRENT_DATE, 1, 'PUR2412602', 0)"));
    book.conn().execute(QStringLiteral("INSERT INTO SHIPERS (SHIPER_ID, COMPANY) VALUES (4, 'Falcon Freight')"));
    book.conn().execute(QStringLiteral("INSERT INTO PICKUP_REQUESTS (PICK_UP_ID, ORDER_ID, SHIPER_ID, ENTRY_DATE, INTERNAL_REF,"
                                       " BRANCH_ID) VALUES (71, 601, 4, '2024-12-03', 'PUR/PK071', 1)"));
    ClientDataSet& orders = *book.sales().cdsPurOrders;
    orders.active() ? orders.refresh() : orders.open();
    ClientDataSet& requests = *book.sales().cdsPickupReq;
    // No request is located in this test: with true, the print has to find the request by the
    // order that is current.
    requests.active() ? requests.refresh() : requests.open();

    ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), 601));
    const QString pdf = file(QStringLiteral("pickup-of-order.pdf"));
    PrintPickUpRequest(true, pdf);
    const QString text = plainText(pdfText(pdf)).simplified();
    for (const char* expected : {"Pickup Request", "71", "PUR/PK071", "Gulf Supplies"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    // The title is read from the report project after the print. It is spelled "Pick Up Request",
    // unlike the "Pickup Request" found in the printed text.
    EXPECT_EQ(dmReport->RvProject->param(QStringLiteral("ReportTitle")), QStringLiteral("Pick Up Request"));

    ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), 602));
    const QString none = file(QStringLiteral("pickup-of-none.pdf"));
    // The script expects exactly this message, and verifyFinished() below fails the test if it was
    // never shown.
    ScopedDialogScript dialogs({DialogStep(DialogKind::Message, QStringLiteral("No Pickup Request was issued for this order"))});
    PrintPickUpRequest(true, none);
    dialogs->verifyFinished();
    // The missing file shows that the print stopped after the message and did not write an empty
    // document.
    EXPECT_FALSE(QFile::exists(none));
}
