// The sales documents and lists printed to PDF and read back, in English
// and in Arabic.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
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
#include <gtest/gtest.h>

namespace {
// Prints sales documents and lists to PDF files and searches the text read back from them. The
// set-up writes a company, a customer, a part and posted amounts for invoice 501 with SQL, makes
// the sales module over those rows and leaves the invoice list on 501. The print routines are told
// a file, not a document number, so a test first brings its list up to date and moves it to the
// row it wants. Language and layout come from preferences in Globals, which outlive a test, so the
// tests here set the printing language before they print.
class SalesPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The interaction is held by ReportSystem itself and not by the fixture, so it stays in
        // force after a test unless TearDown takes it back.
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        // This global outlives a test as well; it is reset before the families are installed, so
        // that a value left by an earlier test does not carry over.
        OpenReportFamily = -1;
        installReportFamilies({ReceivableFamily, PayableFamily, SalesFamily, PurchasingFamily}, ApplicData::ReportsFolder());
        // The amounts in words take their unit names from here: "Riyals" in "One Thousand, Fifty
        // Riyals", and "Halala" for the fraction of 150.50 in the material request test.
        book.conn().execute(QStringLiteral("UPDATE CURRENCY SET UNIT_IDENT = 'Riyals', FRAC_IDENT = 'Halala', CONT_CODE = 682"
                                           " WHERE CURRENCY_ID = 1"));
        // The form number comes back as "F-101" on the English invoice and as the report parameter
        // FormNo.
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orbit Trading', INV_FORM_NO = 'F-101'"));
        book.addCustomer(1, QStringLiteral("Acme Stores"));
        // No WHERE is needed while customer 1 is the one customer of the book; a test that adds
        // another does so after this set-up.
        book.conn().execute(QStringLiteral("UPDATE CUSTOMERS SET ADDRESS1 = 'King Fahd Road', CITY = 'Riyadh'"));
        book.addPart(7, QStringLiteral("Steel bolt"));
        // 1000 plus 50 tax gives the net total of 1,050.00 that the tests look for. The reference
        // is a fixed text, not one built from today's month, so that it can be searched for
        // literally.
        book.addCustomerInvoice(501, 1, QDate::currentDate(),
                                {{QStringLiteral("AMOUNT"), QVariant::fromValue(money("1000"))},
                                 {QStringLiteral("TAX1"), QVariant::fromValue(money("50"))},
                                 {QStringLiteral("CURRENCY_ID"), 1},
                                 {QStringLiteral("INTERNAL_REF"), QStringLiteral("INV2401001-501")}});
        // 2 of part 7 at 500 make 1000, which agrees with the invoice's AMOUNT above.
        book.conn().execute(QStringLiteral("INSERT INTO CUST_INV_ITEMS (INVOICE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT)"
                                           " VALUES (501, 1, 7, 2, 500, 0)"));
        // The company was changed by SQL behind the data set, and an open data set keeps the rows
        // it read, so it has to be read again before printing.
        book.mis().cdsCompany->refresh();
        book.createSales();
        book.report().SetPartLookup();
        book.sales().cdsCustInvoices->refresh();
        // The current row decides which invoice is printed. A failed ASSERT in SetUp makes the
        // test framework skip the test body, so nothing prints from a wrong row; TearDown still
        // runs.
        ASSERT_TRUE(book.sales().cdsCustInvoices->locate(QStringLiteral("INVOICE_ID"), 501));
    }
    // The book is a member and is destroyed after this, so the interaction is gone before the
    // modules are.
    void TearDown() override { ReportSystem::setInteraction(nullptr); }

    QString file(const QString& name) { return book.fixture.home().home.path(name); }

    // The framework builds a new fixture object for each test, so rows such as credit note 801 or
    // payment 901 stay within the test that inserts them.
    SalesBook book;
};
}

// The invoice in both languages: number, reference, customer, lines, total
// and the amount in words of its currency.
TEST_F(SalesPrint, ACustomerInvoicePrintsInBothLanguages)
{
    // Language 2 is English and 1 Arabic. Both expect the total 1000 + 50 = 1,050.00 in figures
    // and in words; the address, the form number and the company name are looked for in the
    // English print alone.
    const struct {
        int language;
        const char* file;
        std::initializer_list<const char*> texts;
    } cases[] = {
        {2, "invoice-en.pdf",
         {"501", "INV2401001-501", "Acme Stores", "King Fahd Road", "Steel bolt", "1,000.00", "1,050.00", "F-101",
          "One Thousand, Fifty Riyals", "Orbit Trading", "Invoice"}},
        {1, "invoice-ar.pdf",
         {"501", "INV2401001-501", "Acme Stores", "Steel bolt", "1,050.00", "ألف و خمسون", "رقم الفاتورة", "الصافي"}},
    };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString pdf = file(QString::fromLatin1(c.file));
        PrintCustomerInvoice(pdf);
        // simplified() turns line breaks and runs of blanks into single blanks, so a phrase is
        // found even where the PDF text spreads it out.
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << c.file << ": " << expected << "\n" << text.toStdString();
    }
}

// Each invoice layout the receivables preferences offer ("Hard copy
// invoice") prints the invoice in both languages: its number, customer,
// line and net total.
TEST_F(SalesPrint, EachOfferedInvoiceLayoutPrintsInBothLanguages)
{
    // The layout preference is global, so it is put back at the end. The loop uses EXPECT checks
    // and no ASSERT, which would return from the test before the last line restored it.
    const QString kept = Globals::PrefRec.AccRec.InvoiceHardCopy;
    for (const char* layout : {"INVOICE", "SIMPLE INVOICE"}) {
        Globals::PrefRec.AccRec.InvoiceHardCopy = QString::fromLatin1(layout);
        for (const int language : {2, 1}) {
            Globals::PrefRec.PrintJob.PrintingLanguage = language;
            const QString pdf = file(QStringLiteral("layout-%1.pdf").arg(language));
            // Both layouts print to the same name for a language, such as layout-2.pdf. Without
            // the removal, a second layout that wrote nothing would be checked against the first
            // one's file and pass.
            QFile::remove(pdf);
            // A layout that throws is recorded as a failure and the loop goes on, so the remaining
            // layouts are still tried and the preference is restored.
            EXPECT_NO_THROW(PrintCustomerInvoice(pdf)) << layout;
            const QString text = plainText(pdfText(pdf)).simplified();
            for (const char* expected : {"501", "Acme Stores", "Steel bolt", "1,050.00", "Orbit Trading"})
                EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
                    << layout << ' ' << language << ": " << expected << "\n" << text.toStdString();
        }
    }
    Globals::PrefRec.AccRec.InvoiceHardCopy = kept;
}

// Two prints in a row: the second begins without the first one's
// parameters, so a value it does not set is empty, never the first's.
TEST_F(SalesPrint, APrintBeginsWithoutTheLastPrintsParameters)
{
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    // Both prints go through this one project object, which is why parameters of the first could
    // show up in the second.
    ReportProject& project = *dmReport->RvProject;
    PrintCustomerInvoice(file(QStringLiteral("first.pdf")));
    // This shows that the first print did set FormNo; without it, the empty value expected after
    // the second print would prove nothing.
    EXPECT_EQ(project.param(QStringLiteral("FormNo")), QStringLiteral("F-101"));
    EXPECT_EQ(project.param(QStringLiteral("ReportTitle")), QStringLiteral("Invoice"));
    book.conn().execute(QStringLiteral("INSERT INTO CREDIT_NOTES (CREDIT_NOTE_ID, INVOICE_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                       " BRANCH_ID, AMOUNT, TAX1, TAX2, DISCOUNT, POSTED, REFUND_METHOD)"
                                       " VALUES (802, 501, CURRENT_DATE, CURRENT_DATE, :Y, 1, 100, 0, 0, 0, 1, 4)"),
                        {{QStringLiteral("Y"), book.yearStart()}});
    ClientDataSet& notes = *book.sales().cdsCreditNotes;
    // The note was inserted by SQL: a list already open must be refreshed to show it, while a
    // closed one reads it on opening.
    notes.active() ? notes.refresh() : notes.open();
    ASSERT_TRUE(notes.locate(QStringLiteral("CREDIT_NOTE_ID"), 802));
    PrintCustomerCreditNote(file(QStringLiteral("second.pdf")));
    // The credit note sets no form number, so "F-101" must be gone. An empty and a null QString
    // compare equal, so either passes.
    EXPECT_EQ(project.param(QStringLiteral("FormNo")), QString());
    EXPECT_EQ(project.param(QStringLiteral("ReportTitle")), QStringLiteral("CREDIT NOTE"));
    // The number is that of the invoice the note belongs to, not the note's own 802.
    EXPECT_EQ(project.param(QStringLiteral("InvoiceNo")), QStringLiteral("501"));
}

// The credit note and the credit note list in both languages: the note,
// its invoice, the customer of the invoice, the returned line, what is
// owed to the customer and its words.
TEST_F(SalesPrint, ACreditNoteAndItsListPrintInBothLanguages)
{
    // Half of the invoice is returned: 500 plus 25 tax is the 525.00 owed to the customer, printed
    // in words as "Five Hundred and Twenty Five Riyals".
    book.conn().execute(QStringLiteral("INSERT INTO CREDIT_NOTES (CREDIT_NOTE_ID, INVOICE_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                       " BRANCH_ID, AMOUNT, TAX1, TAX2, DISCOUNT, POSTED, REFUND_METHOD, DESCRIPTION)"
                                       " VALUES (801, 501, CURRENT_DATE, CURRENT_DATE, :Y, 1, 500, 25, 0, 0, 1, 4, 'Bent bolts')"),
                        {{QStringLiteral("Y"), book.yearStart()}});
    book.conn().execute(QStringLiteral("INSERT INTO CREDIT_NOTE_ITEMS (CREDIT_NOTE_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DISCOUNT)"
                                       " VALUES (801, 1, 7, 1, 500, 0)"));
    ClientDataSet& notes = *book.sales().cdsCreditNotes;
    notes.active() ? notes.refresh() : notes.open();
    ASSERT_TRUE(notes.locate(QStringLiteral("CREDIT_NOTE_ID"), 801));
    // Some Arabic labels are written here without their blank, because they are matched against
    // the text with its blanks removed.
    const struct {
        int language;
        const char* file;
        std::initializer_list<const char*> texts;
    } cases[] = {
        {2, "credit-en.pdf", {"801", "501", "Acme Stores", "Steel bolt", "525.00", "Five Hundred and Twenty Five Riyals", "CREDIT NOTE"}},
        {1, "credit-ar.pdf", {"801", "501", "Acme Stores", "Steel bolt", "525.00", "خمسمئة", "رقمالإشعار", "المستحق"}},
    };
    // After simplified() the only white space left is the plain blank, so removing that one
    // character closes up the whole text.
    const auto bare = [](QString t) { return t.remove(u' '); };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString pdf = file(QString::fromLatin1(c.file));
        PrintCustomerCreditNote(pdf);
        const QString text = plainText(pdfText(pdf)).simplified();
        // Either form of the text will do: phrases with blanks, such as "Acme Stores", match the
        // text as read, and the closed-up Arabic labels match the bare one.
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected)) || bare(text).contains(QString::fromUtf8(expected)))
                << c.file << ": " << expected << "\n" << text.toStdString();
        const QString list = file(QStringLiteral("credit-list-%1.pdf").arg(c.language));
        PrintSalesList(ReceivableFamily, QStringLiteral("Credit Note List"), list);
        const QString listText = plainText(pdfText(list)).simplified();
        // The list must show 525.00 although the row stores 500 and 25 apart, so this also checks
        // the sum. The texts are data, not labels, and are the same in both languages.
        for (const char* expected : {"801", "Bent bolts", "525.00"})
            EXPECT_TRUE(listText.contains(QString::fromLatin1(expected))) << list.toStdString() << ": " << expected;
    }
}

// The customer payment and the payment list in both languages: the
// payment, its cheque, the customer, the invoice it settles with what the
// line paid and discounted, the amount received in words.
TEST_F(SalesPrint, ACustomerPaymentAndItsListPrintInBothLanguages)
{
    // The words are those of the 600 received, "Six Hundred Riyals"; the discount of 25 is printed
    // beside it and not added to make 625.
    book.conn().execute(QStringLiteral("INSERT INTO PAYMENTS (PAYMENT_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR, BRANCH_ID,"
                                       " AMOUNT, DISCOUNT_AMOUNT, WRITE_OFF_AMOUNT, POSTED, PAYMENT_METHOD, CHECK_NO, ORIGINATOR)"
                                       " VALUES (901, 1, CURRENT_DATE, CURRENT_DATE, :Y, 1, 600, 25, 0, 1, 2, 'CHQ-7781', 1)"),
                        {{QStringLiteral("Y"), book.yearStart()}});
    // The single line carries the same 600 and 25 as the payment, so the document and its line
    // agree.
    book.conn().execute(QStringLiteral("INSERT INTO PAYMENT_ITEMS (PAYMENT_ID, ITEM_NO, INVOICE_ID, PAYMENT, DISCOUNT, WRITE_OFF_AMOUNT)"
                                       " VALUES (901, 1, 501, 600, 25, 0)"));
    ClientDataSet& payments = *book.sales().cdsPayments;
    payments.active() ? payments.refresh() : payments.open();
    ASSERT_TRUE(payments.locate(QStringLiteral("PAYMENT_ID"), 901));
    const struct {
        int language;
        const char* file;
        std::initializer_list<const char*> texts;
    } cases[] = {
        {2, "payment-en.pdf", {"901", "501", "CHQ-7781", "Acme Stores", "600.00", "25.00", "Six Hundred Riyals", "Customer Payment"}},
        {1, "payment-ar.pdf", {"901", "501", "CHQ-7781", "Acme Stores", "600.00", "25.00", "ستمئة", "رقمالسداد", "رقمالفاتورة"}},
    };
    const auto bare = [](QString t) { return t.remove(u' '); };
    for (const auto& c : cases) {
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        const QString pdf = file(QString::fromLatin1(c.file));
        PrintCustomerPayment(pdf);
        const QString text = plainText(pdfText(pdf)).simplified();
        for (const char* expected : c.texts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected)) || bare(text).contains(QString::fromUtf8(expected)))
                << c.file << ": " << expected << "\n" << text.toStdString();
        const QString list = file(QStringLiteral("payment-list-%1.pdf").arg(c.language));
        PrintSalesList(ReceivableFamily, QStringLiteral("Customer Payment List"), list);
        const QString listText = plainText(pdfText(list)).simplified();
        // The payment row holds just the customer's number, so "Acme Stores" in the list shows
        // that the name was looked up.
        for (const char* expected : {"901", "Acme Stores", "600.00", "25.00"})
            EXPECT_TRUE(listText.contains(QString::fromLatin1(expected))) << list.toStdString() << ": " << expected;
    }
}

// A document goes to the print-job preferences' PDF file; without a folder
// or a file name nothing is printed.
TEST_F(SalesPrint, ADocumentForMailGoesToThePrintJobsFile)
{
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    Globals::PrefRec.PrintJob.EmailPathForPdfDoc = file(QStringLiteral("mail"));
    Globals::PrefRec.PrintJob.EmailFileForPdfDoc = QStringLiteral("invoice.pdf");
    // The folder is made beforehand, parents included, so the print finds it in place.
    QDir().mkpath(Globals::PrefRec.PrintJob.EmailPathForPdfDoc);
    const QString pdf = PrintDocumentToPdfFile(1);
    EXPECT_EQ(pdf, file(QStringLiteral("mail/invoice.pdf")));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Acme Stores")));
    // The folder stays set, so the refusal that follows comes from the missing file name alone.
    Globals::PrefRec.PrintJob.EmailFileForPdfDoc.clear();
    EXPECT_THROW(PrintDocumentToPdfFile(1), AppError);
}

// The invoice to a file: without the project flag the invoice's own form;
// with it, an invoice naming no project of the book is refused before
// anything prints. A material request's total in words, the customer's or
// the company's, in the branch's currency unless another is named.
TEST_F(SalesPrint, TheInvoiceToAFileAndAMaterialRequestInWords)
{
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    const QString pdf = file(QStringLiteral("to-file.pdf"));
    RunInvoiceReportToFile(false, pdf);
    EXPECT_TRUE(plainText(pdfText(pdf)).simplified().contains(QStringLiteral("INV2401001-501")));
    // The book has no project 77. The list is then refreshed and placed on 501 again, since the
    // change went past it and the print works from its current row.
    book.conn().execute(QStringLiteral("UPDATE CUST_INVOICES SET PROJECT_ID = 77 WHERE INVOICE_ID = 501"));
    book.sales().cdsCustInvoices->refresh();
    ASSERT_TRUE(book.sales().cdsCustInvoices->locate(QStringLiteral("INVOICE_ID"), 501));
    const QString refused = file(QStringLiteral("project.pdf"));
    // A try block is used instead of EXPECT_THROW because the message is checked too; an exception
    // of another type passes the handler and fails the test.
    try {
        RunInvoiceReportToFile(true, refused);
        ADD_FAILURE() << "printed without its project";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Project was not found"));
    }
    // No other print uses this file name, so its absence shows that the refusal came before any
    // output.
    EXPECT_FALSE(QFileInfo::exists(refused));

    // The branch keeps its accounts in riyals; a second currency, dollars.
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET CURRENCY_ID = 1"));
    book.conn().execute(QStringLiteral("UPDATE CURRENCY SET DESCRIPTION = 'Dollar', UNIT_IDENT = 'Dollars', FRAC_IDENT = 'Cents',"
                                       " CONT_CODE = 840 WHERE CURRENCY_ID = 2"));
    // The branches are read again before SetCurUserData, so that the user's data is set from the
    // currency just written and not from rows read earlier.
    book.mis().cdsBranches->refresh();
    book.report().SetCurUserData(false);
    ClientDataSet& currencies = *dmMain->cdsCurrency;
    currencies.active() ? currencies.refresh() : currencies.open();
    // The request is a data set built in memory, with just the two totals, and its one appended
    // row is the current one.
    ClientDataSet request;
    request.fieldDefs().add(QStringLiteral("Total"), FieldType::Money);
    request.fieldDefs().add(QStringLiteral("CustTotal"), FieldType::Money);
    request.createDataSet();
    request.appendRecord({QVariant::fromValue(money("120")), QVariant::fromValue(money("150.50"))});
    // The flag picks the field: true takes CustTotal, 150.50, whose .50 becomes "Fifty Halala";
    // false takes Total, 120, which has no fraction to name. Currency 0 names none, so the
    // branch's riyals apply, while 2 gives dollars.
    const struct {
        bool custTotal;
        int currency;
        const char* words;
        const char* unit;
    } cases[] = {{true, 0, "One Hundred and Fifty Riyals and Fifty Halala", "Riyals"},
                 {false, 0, "One Hundred and Twenty Riyals", "Riyals"},
                 {false, 2, "One Hundred and Twenty Dollars", "Dollars"}};
    ReportProject& project = *dmReport->RvProject;
    for (const auto& c : cases) {
        SetMaterialAmountInWords(request, c.custTotal, c.currency);
        EXPECT_EQ(project.param(QStringLiteral("AmountInWords")).toStdString(), c.words) << c.custTotal << c.currency;
        EXPECT_EQ(project.param(QStringLiteral("DocCurrency")), QString::fromLatin1(c.unit)) << c.custTotal << c.currency;
    }
}

// A list report prints the list's rows as they stand.
TEST_F(SalesPrint, TheCustomerListPrintsTheListsRows)
{
    book.addCustomer(2, QStringLiteral("Beta Markets"));
    // The sales module was made in SetUp, before customer 2 existed, so the list is read again to
    // hold both.
    book.sales().cdsCustomers->refresh();
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    const QString pdf = file(QStringLiteral("customers.pdf"));
    PrintSalesList(SalesFamily, QStringLiteral("Customer List"), pdf);
    const QString text = pdfText(pdf).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Acme Stores")));
    EXPECT_TRUE(text.contains(QStringLiteral("Beta Markets")));
    // The list's closing count must agree with its rows, customers 1 and 2; simplified() leaves
    // one blank between label and number.
    EXPECT_TRUE(text.contains(QStringLiteral("Customers 2"))) << text.toStdString();
}

// A sale document prints in the form of its state: the request for
// quotation, the quotation and the order, in English and in Arabic.
TEST_F(SalesPrint, ASaleOrderPrintsInTheFormOfItsState)
{
    book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, ORDER_DATE, BRANCH_ID, STORE_ID, STATUS,"
                                       " CURRENCY_ID, INTERNAL_REF, ITEMS_TOTAL, TAX1, TAX2) VALUES (77, 1, CURRENT_DATE, 1, 1, 0, 1,"
                                       " 'OFR2401-077', 1000, 0, 0)"));
    book.conn().execute(QStringLiteral("INSERT INTO SALE_ORDER_ITEMS (ORDER_ID, ITEM_NO, PART_ID, QUANTITY, PRICE, DELIVERED,"
                                       " COMPLETED) VALUES (77, 1, 7, 2, 500, 0, 0)"));
    // The title alone cannot tell the forms apart, because "Quotation" is also part of "Request
    // for Quotation", and the Arabic titles overlap in the same way. Hence notTitle: for status 1
    // the word "Request" must be absent.
    const struct {
        int status;
        int language;
        const char* title;
        const char* notTitle;
    } cases[] = {
        {0, 2, "Request for Quotation", "Sale Order"}, {1, 2, "Quotation", "Request"},
        {2, 2, "Sale Order", "Quotation"},             {0, 1, "طلب عرض سعر", "أمر بيع"},
        {1, 1, "عرض سعر", "طلب عرض سعر"},               {2, 1, "أمر بيع", "عرض سعر"},
    };
    ClientDataSet& orders = *book.sales().cdsSaleOrders;
    for (const auto& c : cases) {
        // One order is taken through the states 0, 1 and 2, once for each language, so only its
        // status differs between prints; the list is refreshed to see it.
        book.conn().execute(QStringLiteral("UPDATE SALE_ORDERS SET STATUS = %1 WHERE ORDER_ID = 77").arg(c.status));
        orders.active() ? orders.refresh() : orders.open();
        ASSERT_TRUE(orders.locate(QStringLiteral("ORDER_ID"), 77));
        // This preference sets the language of the print, and the interface language is set
        // separately below; it returns to English when the object goes out of scope at the end of
        // the pass.
        Globals::PrefRec.PrintJob.PrintingLanguage = c.language;
        // The titles the program gives the forms come from its dictionaries.
        ArabicInterface interface(book, c.language == 1);
        const QString pdf = file(QStringLiteral("order-%1-%2.pdf").arg(c.status).arg(c.language));
        PrintSaleOrder(pdf);
        const QString text = plainText(pdfText(pdf)).simplified();
        // Arabic words may come back from the PDF with blanks inside them.
        const auto bare = [](QString t) { return t.remove(u' '); };
        EXPECT_TRUE(bare(text).contains(bare(QString::fromUtf8(c.title)))) << pdf.toStdString() << "\n" << text.toStdString();
        // Blanks are removed here as well: a stray blank inside an unwanted title would otherwise
        // hide it and let this check pass.
        EXPECT_FALSE(bare(text).contains(bare(QString::fromUtf8(c.notTitle)))) << pdf.toStdString();
        for (const char* expected : {"77", "OFR2401-077", "Acme Stores", "Steel bolt", "1,000.00"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << pdf.toStdString() << ": " << expected;
    }
}

// The invoice for mail: an upper-case ".HTML" name gives the HTML page, the
// same name in lower case or a PDF name a PDF file.
TEST_F(SalesPrint, TheInvoiceToAFileRendersHtmlForAnUpperCaseHtmlName)
{
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    // The content is judged by its first characters, not by the file name: mail-lower.html must
    // start with "%PDF", the mark of a PDF file, because the ending is compared with its case.
    const struct {
        const char* name;
        const char* starts;
    } cases[] = {{"mail.HTML", "<"}, {"mail-lower.html", "%PDF"}, {"mail.pdf", "%PDF"}};
    for (const auto& c : cases) {
        const QString path = file(QString::fromLatin1(c.name));
        RunInvoiceReportToFile(false, path);
        QFile printed(path);
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly)) << c.name;
        // trimmed() drops white space before the first character, so an HTML page that begins with
        // an empty line still passes.
        EXPECT_TRUE(printed.readAll().trimmed().startsWith(c.starts)) << c.name;
    }
}
