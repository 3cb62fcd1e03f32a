// The document prints' parameters and their runs: what each document sets,
// what it leaves empty after an earlier print, when it prints nothing, and
// the PDF file for mail.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportMetrics.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <gtest/gtest.h>

namespace {
class DocumentPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        OpenReportFamily = -1;
        Globals::PrefRec.PrintJob.PrintingLanguage = 2;
        installReportFamilies({ReceivableFamily, PayableFamily, SalesFamily, PurchasingFamily}, ApplicData::ReportsFolder());
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Trading', CURRENCY_ID = 1, OFFER_FORM_NO = 'OF-7 ',"
                                           " SALE_ORD_FORM_NO = 'SO-9', PUR_ORD_FORM_NO = 'PO-4', RFQ_FORM_NO = 'RQ-2'"));
        book.addCustomer(1, QStringLiteral("Acme Stores"));
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addVendor(2, QStringLiteral("Red Sea Trading"));
        book.conn().execute(QStringLiteral("UPDATE VENDORS SET NET_DAYS = 45 WHERE VENDOR_ID = 1"));
        book.addPart(7, QStringLiteral("Steel bolt"));
        book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, ORDER_DATE, BRANCH_ID, STORE_ID, STATUS,"
                                           " CURRENCY_ID, INTERNAL_REF, ITEMS_TOTAL, TAX1, TAX2) VALUES (77, 1, CURRENT_DATE, 1, 1, 2, 1,"
                                           " 'OFR2401-077', 1000, 0, 0)"));
        book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DELIVERED,"
                                           " COMPLETED) VALUES (77, 1, 7, 2, 500, 0, 0)"));
        book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE,"
                                           " CURRENCY_ID, INTERNAL_REF, TITLE, ITEMS_TOTAL) VALUES (601, 1, 2, 1, 1, CURRENT_DATE,"
                                           " 1, 'PUR2412601', 'Bolts', 250)"));
        book.conn().execute(QStringLiteral("INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED)"
                                           " VALUES (601, 1, 7, 10, 25, 0)"));
        book.conn().execute(QStringLiteral("INSERT INTO PART_VENDORS (PART_ID, VENDOR_ID, VENDOR_PART_ID, SUSPENDED)"
                                           " VALUES (7, 2, 'RS-7', 0)"));
        book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                           " BRANCH_ID, CURRENCY_ID, AMOUNT, CASH, POSTED, ORDER_ID, BR_DEP_ID)"
                                           " VALUES (610, 1, CURRENT_DATE, CURRENT_DATE, :Y, 1, 1, 80, 0, 0, 0, 0)"),
                            {{QStringLiteral("Y"), book.yearStart()}});
        book.addCustomerInvoice(501, 1, QDate::currentDate(),
                                {{QStringLiteral("AMOUNT"), QVariant::fromValue(money("1000"))},
                                 {QStringLiteral("CURRENCY_ID"), 1},
                                 {QStringLiteral("INTERNAL_REF"), QStringLiteral("INV2401001-501")}});
        book.mis().cdsCompany->refresh();
        book.createSales();
        book.report().SetPartLookup();
    }
    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        Globals::PrefRec.PrintJob.PrintingLanguage = 0;
        Globals::PrefRec.PrintJob.EmailPathForPdfDoc.clear();
        Globals::PrefRec.PrintJob.EmailFileForPdfDoc.clear();
    }

    QString file(const QString& name) { return book.fixture.home().home.path(name); }
    QString param(const char* name) { return dmReport->RvProject->param(QString::fromLatin1(name)); }
    // The current row of a list of the sales module, read again.
    void stand(ClientDataSet& list, const char* key, qint64 id)
    {
        list.active() ? list.refresh() : list.open();
        ASSERT_TRUE(list.locate(QString::fromLatin1(key), id)) << key << " " << id;
    }
    void setStatus(const char* table, int status)
    {
        book.conn().execute(QStringLiteral("UPDATE %1 SET STATUS = %2").arg(QString::fromLatin1(table)).arg(status));
    }
    // An order of a state printed: its form number and title as given, and
    // the printed text holding the form's own title, the party and the
    // form number; the printed text.
    struct FormCase {
        int status;
        const char* formNo;
        const char* title;
        const char* printed;
    };
    QString printInForm(const FormCase& c, const char* table, ClientDataSet& orders, void (*print)(const QString&),
                        const char* party)
    {
        setStatus(table, c.status);
        stand(orders, "ORDER_ID", orders.fieldByName(QStringLiteral("ORDER_ID")).asLargeInt());
        const QString pdf = file(QStringLiteral("%1-%2.pdf").arg(QString::fromLatin1(table)).arg(c.status));
        print(pdf);
        EXPECT_EQ(param("FormNo"), QString::fromLatin1(c.formNo));
        EXPECT_EQ(param("ReportTitle"), QString::fromLatin1(c.title));
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : {c.printed, party, c.formNo})
            EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
        return text;
    }

    SalesBook book;
};
}

// A sale document in the form of its state; a request for quotation after
// an order prints no form number and no title of the order's.
TEST_F(DocumentPrint, ASaleOrderSetsTheFormAndTitleOfItsStateOnly)
{
    const FormCase cases[] = {
        {2, "Form: SO-9", "SALE ORDER", "Sale Order"},
        {0, "", "", "Request for Quotation"},
        {1, "Form: OF-7", "Quotation", "Quotation"},
        {0, "", "", "Request for Quotation"},
    };
    ClientDataSet& orders = *book.sales().cdsSaleOrders;
    stand(orders, "ORDER_ID", 77);
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.status);
        printInForm(c, "SALE_ORDERS", orders, PrintSaleOrder, "Acme Stores");
    }
    // A form the company has given no number prints no form line.
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET SALE_ORD_FORM_NO = NULL"));
    book.mis().cdsCompany->refresh();
    printInForm({2, "", "SALE ORDER", "Sale Order"}, "SALE_ORDERS", orders, PrintSaleOrder, "Acme Stores");
}

// A purchase document: the vendor's quotation prints without form number
// and title, after a purchase order that set them; the lines show the
// vendor's part numbers and the parts' descriptions also when no vendors'
// screen has read the vendor's parts.
TEST_F(DocumentPrint, APurchaseQuotationAfterAnOrderPrintsWithoutItsFormAndTitle)
{
    const FormCase cases[] = {
        {2, "Form: PO-4", "PURCHASE ORDER", "PURCHASE ORDER"},
        {1, "", "", "Vendor Quotation"},
        {0, "Form: RQ-2", "Request for Quotation", "Request for Quotation"},
    };
    book.conn().execute(QStringLiteral("UPDATE PURCHASE_ORDERS SET VENDOR_ID = 2"));
    ClientDataSet& orders = *book.sales().cdsPurOrders;
    stand(orders, "ORDER_ID", 601);
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.status);
        // No vendors' screen was opened before: the vendors' list and their
        // parts are closed.
        book.sales().cdsVendors->close();
        const QString text = printInForm(c, "PURCHASE_ORDERS", orders, PrintPurchaseOrder, "Red Sea Trading");
        for (const char* line : {"Steel bolt", "RS-7"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
    }
}

// A material return to the vendor: its lines show the parts' descriptions
// also when no vendors' screen has read the vendor's parts.
TEST_F(DocumentPrint, AMaterialReturnPrintsItsPartsDescriptions)
{
    book.conn().execute(QStringLiteral("UPDATE PURCHASE_ORDERS SET VENDOR_ID = 2"));
    book.conn().execute(QStringLiteral("INSERT INTO DEBIT_MEMOS (MEMO_ID, ORDER_ID, ENTRY_DATE, DESCRIPTION, AMOUNT, PERIOD,"
                                       " FISCAL_YEAR, POSTED, BRANCH_ID, INTERNAL_REF, DISCOUNT) VALUES (951, 601, CURRENT_DATE,"
                                       " 'Rusty bolts', 50, CURRENT_DATE, :Y, 0, 1, 'DM-951', 0)"),
                        {{QStringLiteral("Y"), book.yearStart()}});
    book.conn().execute(QStringLiteral("INSERT INTO DEBIT_MEMO_ITEMS (DEBIT_MEMO_ID, ITEM_NO, PART_ID, QUANTITY, DISCOUNT, COST)"
                                       " VALUES (951, 1, 7, 2, 0, 25)"));
    stand(*book.sales().cdsDebitMemos, "MEMO_ID", 951);
    book.sales().cdsVendors->close();
    const QString pdf = file(QStringLiteral("return.pdf"));
    PrintDebitMemo(pdf);
    const QString text = plainText(pdfText(pdf)).simplified();
    for (const char* expected : {"951", "DM-951", "Red Sea Trading", "Steel bolt"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
}

// A vendor invoice without an order: its order line says so, the terms are
// the vendor's, and no department is printed for department 0.
TEST_F(DocumentPrint, AVendorInvoiceWithoutAnOrder)
{
    stand(*book.sales().cdsVendInvoice, "INVOICE_ID", 610);
    const QString pdf = file(QStringLiteral("vendor-invoice.pdf"));
    PrintVendorInvoice(pdf);
    EXPECT_EQ(param("OrderId"), QStringLiteral("Invoice without an order"));
    EXPECT_EQ(param("Terms"), QStringLiteral("net 45"));
    EXPECT_EQ(param("Dep"), QString());
    EXPECT_EQ(param("ReportTitle"), QStringLiteral("VENDOR INVOICE"));
    const QString text = plainText(pdfText(pdf)).simplified();
    for (const char* expected : {"610", "Gulf Supplies", "Invoice without an order"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
}

// An order without receipts prints nothing and leaves the receipts' list
// unfiltered.
TEST_F(DocumentPrint, AnOrderWithoutReceiptsPrintsNothing)
{
    ClientDataSet& receipts = *book.sales().cdsReceipts;
    receipts.active() ? receipts.refresh() : receipts.open();
    // A run of the engine marks the parameters due for clearing.
    ClearReportParamsPending = false;
    EXPECT_THROW(PrintOrderPurchaseReceipts(601), AppError);
    EXPECT_FALSE(ClearReportParamsPending);
    EXPECT_FALSE(receipts.filtered());
    EXPECT_EQ(receipts.filter(), QString());
}

// A document whose customer is not among the customers: the message, and
// nothing printed.
TEST_F(DocumentPrint, ADocumentOfAMissingCustomerIsNotPrinted)
{
    const struct {
        const char* table;
        ClientDataSet* list;
        const char* key;
        qint64 id;
        void (*print)(const QString&);
    } cases[] = {
        {"SALE_ORDERS", book.sales().cdsSaleOrders, "ORDER_ID", 77, PrintSaleOrder},
        {"CUST_INVOICES", book.sales().cdsCustInvoices, "INVOICE_ID", 501, PrintCustomerInvoice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        book.conn().execute(QStringLiteral("UPDATE %1 SET CUSTOMER_ID = 99").arg(QString::fromLatin1(c.table)));
        stand(*c.list, c.key, c.id);
        const QString pdf = file(QStringLiteral("nobody-%1.pdf").arg(c.id));
        ScopedDialogScript dialogs(
            {DialogStep(DialogKind::Message, QStringLiteral("Report will not show customer info... Could not find the customer"))});
        c.print(pdf);
        dialogs->verifyFinished();
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_FALSE(dmReport->Reporting);
    }
}

// The PDF for mail: the folder without a trailing separator and the file
// name joined by one; without the settings the message, and the engine
// keeps its own settings in both cases.
TEST_F(DocumentPrint, ADocumentForMailIsWrittenToThePrintJobsFile)
{
    ReportSystem& engine = *dmReport->RvSystem1;
    engine.setShowSetup(true);
    engine.setDefaultDestination(ReportDestination::Printer);
    const QString folder = file(QStringLiteral("mailbox"));
    QDir().mkpath(folder);
    Globals::PrefRec.PrintJob.EmailPathForPdfDoc = folder;
    Globals::PrefRec.PrintJob.EmailFileForPdfDoc = QStringLiteral("inv.pdf");
    stand(*book.sales().cdsCustInvoices, "INVOICE_ID", 501);
    const QString path = PrintDocumentToPdfFile(1);
    EXPECT_EQ(path, folder + QStringLiteral("/inv.pdf"));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("Acme Stores")));
    EXPECT_TRUE(engine.showSetup());
    EXPECT_EQ(engine.defaultDestination(), ReportDestination::Printer);

    Globals::PrefRec.PrintJob.EmailPathForPdfDoc.clear();
    Globals::PrefRec.PrintJob.EmailFileForPdfDoc.clear();
    try {
        PrintDocumentToPdfFile(1);
        ADD_FAILURE() << "printed without the mail's file";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Go to settings\\Print Job pref and set file path and file name"));
    }
    EXPECT_TRUE(engine.showSetup());
    EXPECT_EQ(engine.defaultDestination(), ReportDestination::Printer);
}

// A print that fails in its run: Reporting is off again, the engine's
// setup switch and destination are as before, and the next print begins
// without the failed print's parameters.
TEST_F(DocumentPrint, APrintFailingInItsRunLeavesNothingBehind)
{
    ReportSystem& engine = *dmReport->RvSystem1;
    engine.setShowSetup(true);
    engine.setDefaultDestination(ReportDestination::Preview);
    // The mail's folder is a file: the PDF cannot be written there.
    const QString blocked = file(QStringLiteral("blocked"));
    QFile block(blocked);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    Globals::PrefRec.PrintJob.EmailPathForPdfDoc = blocked;
    Globals::PrefRec.PrintJob.EmailFileForPdfDoc = QStringLiteral("order.pdf");
    stand(*book.sales().cdsSaleOrders, "ORDER_ID", 77);
    EXPECT_THROW(PrintDocumentToPdfFile(2), AppError);
    EXPECT_EQ(param("FormNo"), QStringLiteral("Form: SO-9"));
    EXPECT_FALSE(dmReport->Reporting);
    EXPECT_TRUE(engine.showSetup());
    EXPECT_EQ(engine.defaultDestination(), ReportDestination::Preview);

    stand(*book.sales().cdsVendInvoice, "INVOICE_ID", 610);
    PrintVendorInvoice(file(QStringLiteral("after.pdf")));
    EXPECT_EQ(param("FormNo"), QString());
    EXPECT_EQ(param("ReportTitle"), QStringLiteral("VENDOR INVOICE"));
}

// The column titles of the documents' lines stand in their columns in both
// languages: none is wider than its column, so none runs into the next.
TEST_F(DocumentPrint, TheDocumentsColumnTitlesFitTheirColumns)
{
    const struct {
        const char* family;
        std::initializer_list<const char*> reports;
    } documents[] = {
        {SalesFamily, {"Request For Quotation", "OFFER2", "SALE ORDER", "Sale Shipment Detail"}},
        {PurchasingFamily, {"purchase order", "Quotation", "Purchase Receipt Detail", "PICKUP REQUEST"}},
        {ReceivableFamily, {"INVOICE", "CREDIT NOTE"}},
        {PayableFamily, {"Account Payable Invoice", "Material Return To Vendor"}},
    };
    for (const auto& document : documents)
        for (const char* prefix : {"ENG_", "ARB_"}) {
            const QString file = ApplicData::ReportsFolder() + QString::fromLatin1(prefix) + QString::fromLatin1(document.family)
                                 + QString::fromLatin1(ReportDefinition::Extension);
            const ReportProjectDef project = ReportDefinition::load(file);
            for (const char* name : document.reports) {
                const ReportDef* report = project.find(QString::fromLatin1(name));
                ASSERT_NE(report, nullptr) << file.toStdString() << ": " << name;
                for (const ReportItemDef& item : report->pageHeader.items) {
                    if (item.kind != ReportItemDef::Kind::Text || item.valueKind != ReportValueKind::Literal || item.wrap)
                        continue;
                    QFont font(item.fontFamily.isEmpty() ? report->fontFamily : item.fontFamily);
                    font.setPointSizeF(item.fontSize > 0 ? item.fontSize : report->fontSize);
                    font.setBold(item.bold.value_or(false));
                    const double width = ReportMetrics::metrics(font).horizontalAdvance(item.value) / ReportMetrics::MeasureDpi;
                    EXPECT_LE(width, item.width) << prefix << document.family << " " << name << " line " << item.line << ": "
                                                 << item.value.toStdString();
                }
            }
        }
}
