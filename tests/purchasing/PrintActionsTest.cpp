// Every print the sales and payables screens offer: the File menu entries
// that their lists place in the workbook and the Print buttons of their
// document frames, each run as the user runs it (the report window asked
// where to, a PDF file chosen) in both printing languages and read back.
// Each finds its report in the family of the language and prints what it
// names.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/ScriptedDialogs.h"
#include "purchasing/ui/AccPayInvDetailFrame.h"
#include "purchasing/ui/PayableListFrames.h"
#include "purchasing/ui/PurOrderDetailFrame.h"
#include "purchasing/ui/VendPartFrames.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "sales/SalesDm.h"
#include "sales/ui/CustInvoiceDetailFrame.h"
#include "sales/ui/CustReturnsFrame.h"
#include "sales/ui/ReceivableListFrames.h"
#include "sales/ui/SaleOrderDetailFrame.h"
#include "shell/ui/MainAccForm.h"
#include "foundation/Translate.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Runs the print commands of the sales and payables screens against a scratch book and checks the
// PDF files they leave. SetUp swaps in a report interaction that collects the files and fills the
// book with linked documents under fixed keys. A test makes a document current with show, notes
// how many files exist, triggers an entry or button, and hands that count to expectPrinted, which
// reads only newer files. The printing language and the main window pointer are globals shared
// with the screens, so TearDown and scope guards reset them.
class PrintActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto interaction = std::make_unique<ToPdfFiles>();
        interaction->folder = book.fixture.home().home.path(QStringLiteral("prints"));
        QDir().mkpath(interaction->folder);
        // The plain pointer is taken before the move on the next line; after it the report system
        // owns the interaction and the tests can reach the collected files only through output.
        output = interaction.get();
        ReportSystem::setInteraction(std::move(interaction));
        installReportFamilies({ReceivableFamily, PayableFamily, SalesFamily, PurchasingFamily}, ApplicData::ReportsFolder());
        // The amounts agree with each other: order 601 is 10 pieces at 25, so 250, of which
        // receipt 701 brings 4, so vendor invoice 901 is for 100. Return 951 sends back 2, so 50.
        // Parent rows stand before the rows that name them, and each document has its own number,
        // so a number found in a print tells which document was printed.
        const QStringList rows = {
            "UPDATE COMPANY SET NAME = 'Orbit Trading'",
            "INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, ORDER_DATE, BRANCH_ID, STORE_ID, STATUS, CURRENCY_ID, INTERNAL_REF,"
            " ITEMS_TOTAL, TAX1, TAX2) VALUES (77, 1, CURRENT_DATE, 1, 1, 2, 1, 'SO-077', 1000, 0, 0)",
            "INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DELIVERED, COMPLETED)"
            " VALUES (77, 1, 7, 2, 500, 2, 0)",
            "INSERT INTO SHIPMENTS (SHIPMENT_ID, ORDER_ID, PERIOD, SHIPED_ON, FISCAL_YEAR, STORE_ID, POSTED, BRANCH_ID, INTERNAL_REF)"
            " VALUES (55, 77, CURRENT_DATE, CURRENT_DATE, :Y, 1, 0, 1, 'SH-055')",
            "INSERT INTO SHIPMENT_ITEMS (SHIPMENT_ID, ITEM_NO, PART_ID, QUANTITY) VALUES (55, 1, 7, 2)",
            "INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT) VALUES (501, 1, 7, 2, 500, 0)",
            "INSERT INTO CREDIT_NOTES (CREDIT_NOTE_ID, INVOICE_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID, AMOUNT, TAX1, TAX2,"
            " DISCOUNT, POSTED, REFUND_METHOD, DESCRIPTION) VALUES (801, 501, CURRENT_DATE, CURRENT_DATE, :Y, 1, 500, 0, 0, 0, 1, 4,"
            " 'Bent bolts')",
            "INSERT INTO CREDIT_NOTE_ITEMS (CREDIT_NOTE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT) VALUES (801, 1, 7, 1, 500, 0)",
            "INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE, CURRENCY_ID, INTERNAL_REF,"
            " TITLE, ITEMS_TOTAL) VALUES (601, 1, 2, 1, 1, CURRENT_DATE, 1, 'PO-601', 'Bolts', 250)",
            "INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED) VALUES (601, 1, 7, 10, 25, 4)",
            // An order not invoiced yet: its frame offers Print.
            "INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, STATUS, BRANCH_ID, STORE_ID, ORDER_DATE, CURRENCY_ID, INTERNAL_REF,"
            " TITLE, ITEMS_TOTAL) VALUES (602, 1, 2, 1, 1, CURRENT_DATE, 1, 'PO-602', 'Nuts', 30)",
            "INSERT INTO PURCHASE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, COST, RECIEVED) VALUES (602, 1, 7, 3, 10, 0)",
            "INSERT INTO RECEIPTS (RECEIPT_ID, ORDER_ID, STORE_ID, PERIOD, RECEIVED_ON, FISCAL_YEAR, POSTED, BRANCH_ID, INTERNAL_REF,"
            " REMARKS) VALUES (701, 601, 1, CURRENT_DATE, CURRENT_DATE, :Y, 1, 1, 'RC-701', 'First delivery')",
            "INSERT INTO RECEIPT_ITEMS (RECEIPT_ID, ITEM_NO, PART_ID, QUANTITY, COST) VALUES (701, 1, 7, 4, 25)",
            "INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, BRANCH_ID, ENTRY_DATE, DUE_DATE, FISCAL_YEAR, PERIOD, CURRENCY_ID,"
            " POSTED, ORDER_ID, DESCRIPTION, AMOUNT, TOTAL_TAX, PAYMENT, VENDOR_REF, CASH) VALUES (901, 1, 1, CURRENT_DATE,"
            " CURRENT_DATE, :Y, CURRENT_DATE, 1, 0, 601, 'Bolts', 100, 0, 0, 'GS-9001', 0)",
            "INSERT INTO DEBIT_MEMOS (MEMO_ID, ORDER_ID, ENTRY_DATE, DESCRIPTION, AMOUNT, PERIOD, FISCAL_YEAR, POSTED, BRANCH_ID,"
            " INTERNAL_REF, DISCOUNT) VALUES (951, 601, CURRENT_DATE, 'Rusty bolts', 50, CURRENT_DATE, :Y, 0, 1, 'DM-951', 0)",
            "INSERT INTO DEBIT_MEMO_ITEMS (DEBIT_MEMO_ID, ITEM_NO, PART_ID, QUANTITY, DISCOUNT, COST) VALUES (951, 1, 7, 2, 0, 25)",
            "INSERT INTO SHIPERS (SHIPER_ID, COMPANY) VALUES (4, 'Falcon Freight')",
            "INSERT INTO PICKUP_REQUESTS (PICK_UP_ID, ORDER_ID, SHIPER_ID, ENTRY_DATE, INTERNAL_REF, BRANCH_ID)"
            " VALUES (71, 601, 4, CURRENT_DATE, 'PK-071', 1)",
        };
        // The customer, vendor, part and invoice 501 come before the rows are run, because the
        // rows name them by these keys.
        book.addCustomer(1, QStringLiteral("Acme Stores"));
        book.addVendor(1, QStringLiteral("Gulf Supplies"));
        book.addPart(7, QStringLiteral("Steel bolt"));
        book.addCustomerInvoice(501, 1, QDate::currentDate(),
                                {{QStringLiteral("AMOUNT"), QVariant::fromValue(money("1000"))},
                                 {QStringLiteral("CURRENCY_ID"), 1},
                                 {QStringLiteral("INTERNAL_REF"), QStringLiteral("INV-501")}});
        // Statements that hold :Y get the start of the book's fiscal year bound to it; the others
        // run with an empty map, as they have no parameter to fill.
        for (const QString& row : rows)
            book.conn().execute(row, row.contains(QStringLiteral(":Y")) ? QVariantMap{{QStringLiteral("Y"), book.yearStart()}}
                                                                        : QVariantMap{});
        // The line of vendor invoice 901 needs a ledger account whose key is known only once
        // addAccount has returned it, so this row can't stand in the fixed list above.
        book.addCategory(5100, QStringLiteral("Supplies"), 4);
        const qint64 account = book.addAccount(5100, 1);
        book.conn().execute(QStringLiteral("INSERT INTO VENDOR_INVOICE_ITEMS (INVOICE_ID, ITEM_NO, ACCOUNT_ID, AMOUNT)"
                                           " VALUES (901, 1, :A, 100)"),
                            {{QStringLiteral("A"), account}});
        // The company was renamed by SQL behind the dataset's back, so it is read again before a
        // print can take the name from it.
        book.mis().cdsCompany->refresh();
        book.createSales();
        // The part and account lookups are set up last, after the part and the account they should
        // offer have been added.
        book.report().SetPartLookup();
        book.report().UpdateGlAccountLookup(0);
    }
    void TearDown() override
    {
        // The report system is global and would otherwise keep an interaction that writes into
        // this test's folder after the fixture is gone.
        ReportSystem::setInteraction(nullptr);
        Globals::PrefRec.PrintJob.PrintingLanguage = 0;
    }

    // The document current in its list.
    void show(ClientDataSet* documents, const char* key, qint64 id)
    {
        // Tests change rows by SQL, so a dataset already open is read again; a closed one only
        // needs opening.
        documents->active() ? documents->refresh() : documents->open();
        // A failed ASSERT leaves this helper only: the failure is recorded and the calling test
        // runs on with whatever record is current.
        ASSERT_TRUE(documents->locate(QString::fromLatin1(key), id)) << key << " " << id;
    }

    // What the print made: one PDF at least, in the language asked (Arabic
    // letters exactly in the Arabic family), naming what it prints.
    void expectPrinted(const QString& what, int firstFile, int language, const char* expected)
    {
        SCOPED_TRACE(what.toStdString());
        // Without this check a print that made no file would pass, since the loop below would not
        // run at all.
        ASSERT_GT(output->files.size(), firstFile) << "nothing printed";
        // The range is the Unicode block of Arabic letters; the expression is static so that it is
        // built once for the many prints.
        static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
        for (int n = firstFile; n < output->files.size(); ++n) {
            // Line breaks and runs of spaces become single spaces, so a name that the report wraps
            // over two lines is still found.
            const QString text = plainText(pdfText(output->files.at(n))).simplified();
            // The comparison works both ways: language 1 must show an Arabic letter, the other
            // language none. Names put into the book must therefore stay in Latin letters, or the
            // second half would fail on data rather than on the report.
            EXPECT_EQ(text.contains(arabic), language == 1) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
        }
    }

    SalesBook book;
    // Borrowed from the report system, and valid only between SetUp and TearDown.
    ToPdfFiles* output = nullptr;
};

// One list screen with the record to make current and the text each of its prints must hold. A
// null text means the list must not offer that entry, so a row tests absent prints as well as
// present ones.
struct ListCase {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    // A function rather than a pointer, so that dmSales is read when the case runs and not when
    // the table is built.
    ClientDataSet* (*documents)();
    const char* key;
    qint64 id;
    // What each File entry's print holds, for entries 4, 5 and 6.
    const char* expected[3];
};
}

TEST_F(PrintActions, EveryPrintOfTheListsAndDocumentsFindsItsReportInBothLanguages)
{
    // The eleven lists offer 26 prints; with the four document frames further down that makes 30
    // in each language, 60 in all.
    const ListCase lists[] = {
        {"customers", [](QWidget* p) { return new TfrCustomers(p); }, [] { return dmSales->cdsCustomers; }, "CUSTOMER_ID", 1,
         {"Acme Stores", nullptr, nullptr}},
        {"sale orders", [](QWidget* p) { return new TfrSaleOrders(p); }, [] { return dmSales->cdsSaleOrders; }, "ORDER_ID", 77,
         {"SO-077", "55", "Acme Stores"}},
        {"customer invoices", [](QWidget* p) { return new TfrCustInvoices(p); }, [] { return dmSales->cdsCustInvoices; },
         "INVOICE_ID", 501, {"INV-501", "Acme Stores", "501"}},
        {"shipments", [](QWidget* p) { return new TfrShipments(p); }, [] { return dmSales->cdsShipments; }, "SHIPMENT_ID", 55,
         {"Steel bolt", "Steel bolt", "55"}},
        {"credit notes", [](QWidget* p) { return new TfrCustReturns(p); }, [] { return dmSales->cdsCreditNotes; }, "CREDIT_NOTE_ID",
         801, {"801", "Bent bolts", nullptr}},
        {"vendors", [](QWidget* p) { return new TfrVendors(p); }, [] { return dmSales->cdsVendors; }, "VENDOR_ID", 1,
         {"Gulf Supplies", nullptr, nullptr}},
        {"purchase orders", [](QWidget* p) { return new TfrPurOrders(p); }, [] { return dmSales->cdsPurOrders; }, "ORDER_ID", 601,
         {"PO-601", "RC-701", "Gulf Supplies"}},
        {"vendor invoices", [](QWidget* p) { return new TfrVendInvoices(p); }, [] { return dmSales->cdsVendInvoice; }, "INVOICE_ID",
         901, {"GS-9001", "Gulf Supplies", "GS-9001"}},
        {"receipts", [](QWidget* p) { return new TfrPurReceipts(p); }, [] { return dmSales->cdsReceipts; }, "RECEIPT_ID", 701,
         {"RC-701", "RC-701", "DM-951"}},
        {"purchase returns", [](QWidget* p) { return new TfrPurReturns(p); }, [] { return dmSales->cdsDebitMemos; }, "MEMO_ID", 951,
         {"DM-951", "Rusty bolts", nullptr}},
        {"pickup requests", [](QWidget* p) { return new TfrPickupReq(p); }, [] { return dmSales->cdsPickupReq; }, "PICK_UP_ID", 71,
         {"PK-071", "Falcon Freight", nullptr}},
    };
    // Language 1 is the one expectPrinted takes as Arabic. The value is set before the frames are
    // made, so the whole round runs under it.
    for (int language : {2, 1}) {
        Globals::PrefRec.PrintJob.PrintingLanguage = language;
        // The script holds no steps, because printing is expected to raise no question; it is
        // checked once at the end of each language's round.
        ScopedDialogScript noQuestions;
        // The debit memo the receipts' list prints is the one current in
        // its own list.
        show(dmSales->cdsDebitMemos, "MEMO_ID", 951);
        for (const ListCase& list : lists) {
            // A fresh workbook for each list keeps the entries one list has set from showing up in
            // the check of the next.
            TfmMainAcc workbook;
            fmMainAcc = &workbook;
            // Declared after the workbook, so it runs first when the scope ends: the global is
            // cleared before the window it points to is destroyed.
            const auto done = qScopeGuard([] { fmMainAcc = nullptr; });
            show(list.documents(), list.key, list.id);
            QWidget* frame = list.make(workbook.pnlMain);
            // Entries 4, 5 and 6 of the File menu, in the order of the texts in ListCase, hence
            // the n + 4 in the trace.
            QAction* entries[] = {workbook.Print1, workbook.Prin2, workbook.Print3};
            for (int n = 0; n < 3; ++n) {
                const QString what = QStringLiteral("%1, %2, language %3").arg(QString::fromLatin1(list.name)).arg(n + 4).arg(language);
                EXPECT_EQ(entries[n]->isVisible() && entries[n]->isEnabled(), list.expected[n] != nullptr) << what.toStdString();
                if (!list.expected[n])
                    continue;
                // With three files already printed, first is 3 and only files from index 3 on are
                // examined; earlier prints can't satisfy this check.
                const int first = int(output->files.size());
                entries[n]->trigger();
                expectPrinted(what + QStringLiteral(": ") + entries[n]->text(), first, language, list.expected[n]);
            }
            // Deleted by hand while fmMainAcc still points at the workbook. Left to its parent,
            // the frame would go only after the guard had cleared the pointer.
            delete frame;
        }
        // The Print buttons of the document frames.
        const struct {
            const char* name;
            std::function<QWidget*()> make;
            ClientDataSet* (*documents)();
            const char* key;
            qint64 id;
            const char* expected;
        } documents[] = {
            {"customer invoice", [] { return new TfrCustInvoiceDetail(nullptr); }, [] { return dmSales->cdsCustInvoices; },
             "INVOICE_ID", 501, "INV-501"},
            {"sale order", [] { return new TfrSaleOrderDetail(nullptr); }, [] { return dmSales->cdsSaleOrders; }, "ORDER_ID", 77,
             "SO-077"},
            {"purchase order", [] { return new TfrPurOrderDetail(nullptr); }, [] { return dmSales->cdsPurOrders; }, "ORDER_ID", 602,
             "PO-602"},
            {"vendor invoice", [] { return new TfrAccPayInvDetail(nullptr); }, [] { return dmSales->cdsVendInvoice; }, "INVOICE_ID",
             901, "GS-9001"},
        };
        // These frames have no parent and fmMainAcc is null again by now, so their buttons must
        // print without a workbook around them.
        for (const auto& document : documents) {
            const QString what = QStringLiteral("%1 frame, language %2").arg(QString::fromLatin1(document.name)).arg(language);
            show(document.documents(), document.key, document.id);
            std::unique_ptr<QWidget> frame(document.make());
            auto* print = frame->findChild<QPushButton*>(QStringLiteral("BtnPrint"));
            ASSERT_NE(print, nullptr) << what.toStdString();
            // A click on a disabled button does nothing, so this check tells a disabled button
            // apart from a print that failed.
            EXPECT_TRUE(print->isEnabled()) << what.toStdString();
            const int first = int(output->files.size());
            print->click();
            expectPrinted(what, first, language, document.expected);
        }
        noQuestions->verifyFinished();
    }
}

// While an order's frame is open the File menu's sixth entry prints the
// order's pickup request, in both languages; back at the list it prints the
// list again. An order without a pickup request says so and prints nothing.
TEST_F(PrintActions, TheOrdersFramePrintsTheOrdersPickupRequest)
{
    book.conn().execute(QStringLiteral("INSERT INTO PICKUP_REQUESTS (PICK_UP_ID, ORDER_ID, SHIPER_ID, ENTRY_DATE, INTERNAL_REF,"
                                       " BRANCH_ID) VALUES (72, 602, 4, CURRENT_DATE, 'PK-072', 1)"));
    // The request of another order, 601, is made current on purpose: the entry has to look up
    // request 72 by the open order and not print whatever request is current.
    show(dmSales->cdsPickupReq, "PICK_UP_ID", 71);
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    const auto done = qScopeGuard([] { fmMainAcc = nullptr; });
    ClientDataSet& orders = *dmSales->cdsPurOrders;
    show(&orders, "ORDER_ID", 602);
    TfrPurOrders list(workbook.pnlMain);
    // The window must really be visible, since hiding and showing a panel inside a hidden window
    // would send it no show or hide events.
    workbook.show();
    for (const int language : {2, 1}) {
        Globals::PrefRec.PrintJob.PrintingLanguage = language;
        list.btnEditClick();
        EXPECT_EQ(workbook.Print3->text(), TranslateCaption(QStringLiteral("Print pickup request")));
        const int first = int(output->files.size());
        workbook.Print3->trigger();
        expectPrinted(QStringLiteral("pickup request of order 602"), first, language, "PK-072");
        // Back at the list.
        workbook.pnlMain->hide();
        // Showing the panel again stands for the return from the order's frame, and the sixth
        // entry must take its list caption back. The second language then proves that it can be
        // switched over once more.
        workbook.pnlMain->show();
        EXPECT_EQ(workbook.Print3->text(), TranslateCaption(QStringLiteral("Print purchase order list")));
    }
    book.conn().execute(QStringLiteral("DELETE FROM PICKUP_REQUESTS WHERE ORDER_ID = 602"));
    // Request 71 is current again after the delete, so an entry that fell back on the current
    // request would print it and break the file count below.
    show(dmSales->cdsPickupReq, "PICK_UP_ID", 71);
    show(&orders, "ORDER_ID", 602);
    list.btnEditClick();
    const int first = int(output->files.size());
    ScopedDialogScript told({DialogStep(DialogKind::Message, QStringLiteral("No Pickup Request was issued for this order"))});
    workbook.Print3->trigger();
    told->verifyFinished();
    EXPECT_EQ(int(output->files.size()), first);
}

// The purchase order list names its print after the current document's
// stage, in the user's language, and offers it only while the list is not
// being changed.
TEST_F(PrintActions, ThePurchaseOrderPrintIsNamedAfterTheStage)
{
    TfmMainAcc workbook;
    fmMainAcc = &workbook;
    const auto done = qScopeGuard([] { fmMainAcc = nullptr; });
    ClientDataSet& orders = *dmSales->cdsPurOrders;
    show(&orders, "ORDER_ID", 601);
    TfrPurOrders list(workbook.pnlMain);
    // Statuses 2 and 5 share one caption, while 0 and 1 have their own; the last two cases repeat
    // those in Arabic.
    const struct {
        int status;
        bool arabic;
        const char* caption;
    } cases[] = {{0, false, "Print RFQ"},          {1, false, "Print vendor offer"},    {2, false, "Print purchase order"},
                 {5, false, "Print purchase order"}, {0, true, "طباعة طلب عرض السعر"}, {1, true, "طباعة عرض المورد"}};
    for (const auto& c : cases) {
        ArabicInterface language(book, c.arabic);
        book.conn().execute(QStringLiteral("UPDATE PURCHASE_ORDERS SET STATUS = %1 WHERE ORDER_ID = 601").arg(c.status));
        // The list itself is not touched: reading the record again and moving to it must be enough
        // to rename the entry.
        show(&orders, "ORDER_ID", 601);
        EXPECT_EQ(workbook.Print1->text(), QString::fromUtf8(c.caption)) << c.status;
        EXPECT_TRUE(workbook.Print1->isEnabled()) << c.status;
    }
    // The dataset is opened for changes first; while edit() is pending the entry must be off, and
    // cancel() must bring it back.
    orders.setReadOnly(false);
    orders.edit();
    EXPECT_FALSE(workbook.Print1->isEnabled());
    orders.cancel();
    EXPECT_TRUE(workbook.Print1->isEnabled());
}
