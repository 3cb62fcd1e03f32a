// The roads of the documents' numbers, layouts and headers and of the
// set-up that shapes them, walked in the real program from its first run
// with mouse clicks and keys, in English and in Arabic: cheque numbers, the
// invoice layout and the image header of the prints, the opening balances'
// rights, where reports drawn in code go, a purchase order's pickup request
// and the vendor invoice's header.
#include "tests/app/EmployeeSteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

QString gulfComputers(const Road& road)
{
    return sampleNames(road)("Gulf Computer Distribution", "الخليج لتوزيع الحواسيب");
}

// The printed text holds the text, blanks and the direction marks around
// numbers within Arabic text aside.
bool printedHolds(const QString& printed, const QString& text)
{
    static const QRegularExpression aside(QStringLiteral("[ \\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return printed.contains(text) || QString(printed).remove(aside).contains(QString(text).remove(aside));
}

// The sample company's name as its book holds it in the road's language.
QString companyName(const Road& road)
{
    return Road::joined(road.bookRows(QStringLiteral("SELECT FIRST 1 NAME FROM COMPANY"))).c_str();
}
}

// ---- Cheque numbers.

class ChequeNumberRoad : public ::testing::TestWithParam<Language> {};

// Banks: the Jeddah branch bank given the cheque prefix "JD-". Cheques,
// New: Gulf Computer Distribution paid from that bank, whose next number
// shows with its prefix when the bank is picked and alone once the bank box
// is left; the vendor's first open invoice picked, Update. A second cheque
// the same way is proposed the next number, not the one just used. The
// book holds both cheques with the numbers the screen showed, and the
// bank's counter at the second.
TEST_P(ChequeNumberRoad, TheNumberShownIsTheNumberStoredCheckAfterCheck)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.answerAlways(QStringLiteral("(only posted invoices will be listed for payment)"), QStringLiteral("OK"));
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Banks"));
    road.clickItem(named("Jeddah branch bank", "بنك فرع جدة"));
    road.click(QStringLiteral("Edit"));
    road.fill(QStringLiteral("edCheckPrefix"), QStringLiteral("JD-"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Cheques"));
    for (int cheque = 1; cheque <= 2; ++cheque) {
        road.click(QStringLiteral("New"));
        road.pickFromList(QStringLiteral("Vendor"), gulfComputers(road));
        road.pickFromList(QStringLiteral("Bank"), named("Jeddah branch bank/20000000002", "بنك فرع جدة/20000000002"));
        road.read(QStringLiteral("dbeCheckNo"));
        road.clickInto(QStringLiteral("itemsGrid"));
        road.read(QStringLiteral("dbeCheckNo"));
        road.press(QStringLiteral("Insert"));
        road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Invoice"));
        road.waitWindow(QStringLiteral("fmPosSelect"));
        road.press(QStringLiteral("Return"));
        road.shot(QStringLiteral("cheque-%1").arg(cheque));
        road.click(QStringLiteral("Update"));
    }
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("cheques"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QStringList shown = road.values(QStringLiteral("dbeCheckNo"));
    ASSERT_EQ(shown.size(), 4) << shown.join(u'|').toStdString();
    const QList<QStringList> stored =
        road.bookRows(QStringLiteral("SELECT CHECK_NO FROM CHECKS WHERE BANK_ID = 2 ORDER BY CHECK_ID DESC ROWS 2"));
    ASSERT_EQ(stored.size(), 2) << Road::joined(stored);
    // Picked: the prefix and the next number; left: the number alone, stored.
    EXPECT_EQ(shown[0], QStringLiteral("JD-") + shown[1]);
    EXPECT_EQ(shown[2], QStringLiteral("JD-") + shown[3]);
    EXPECT_EQ(shown[3].toInt(), shown[1].toInt() + 1);
    EXPECT_EQ(stored[1][0], shown[1]);
    EXPECT_EQ(stored[0][0], shown[3]);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT LAST_CHECK_DIGIT FROM BANKS WHERE BANK_ID = 2"))),
              shown[3].toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, ChequeNumberRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The invoice layout and the image header.

class InvoiceLayoutRoad : public ::testing::TestWithParam<Language> {};

// Setup, Preferences: on "Acc. Receivable" the hard copy invoice "SIMPLE
// INVOICE" picked, saved; on "Printing" the "Image" header picked, saved.
// Account Receivable, Invoices: the first invoice printed from the File menu
// into a file, and the invoice list too. The book has no header picture:
// both prints name the company; the invoice holds its number and customer.
TEST_P(InvoiceLayoutRoad, TheSimpleInvoiceAndAListPrintTheCompanyUnderTheImageHeader)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Preferences"));
    road.click(QStringLiteral("Acc. Receivable"));
    road.fill(QStringLiteral("comCustInvoiceForm"), QStringLiteral("SIMPLE INVOICE"));
    road.shot(QStringLiteral("receivable-preferences"));
    road.click(QStringLiteral("btnSave"));
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Preferences"));
    road.click(QStringLiteral("Printing"));
    road.click(QStringLiteral("Image"));
    road.shot(QStringLiteral("printing-preferences"));
    road.click(QStringLiteral("btnSave"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.clickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("Customer"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("invoices"));
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("Print sale invoice"));
    const QString invoice = road.printIntoFile(QStringLiteral("simple-invoice.pdf"));
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("Print Invoice List"));
    const QString list = road.printIntoFile(QStringLiteral("invoice-list.pdf"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.setting(QStringLiteral("RECEIVABLE"), QStringLiteral("InvoiceHardCopy")), QStringLiteral("SIMPLE INVOICE"));
    EXPECT_EQ(road.setting(QStringLiteral("PRINT_JOB"), QStringLiteral("HeaderKind")), QStringLiteral("2"));
    const QString company = companyName(road);
    ASSERT_FALSE(company.isEmpty());
    const QString id = road.rows(QStringLiteral("invoices")).value(0).value(0);
    const QList<QStringList> customer = road.bookRows(
        QStringLiteral("SELECT C.NAME FROM CUST_INVOICES V JOIN CUSTOMERS C ON C.CUSTOMER_ID = V.CUSTOMER_ID WHERE V.INVOICE_ID = %1")
            .arg(id));
    ASSERT_EQ(customer.size(), 1) << id.toStdString();
    const QString printedInvoice = Road::pdfText(invoice);
    for (const QString& text : {company, id, customer[0][0]})
        EXPECT_TRUE(printedHolds(printedInvoice, text)) << text.toStdString() << "\n" << printedInvoice.toStdString();
    const QString printedList = Road::pdfText(list);
    EXPECT_TRUE(printedHolds(printedList, company)) << printedList.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, InvoiceLayoutRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The opening balances' rights.

class OpeningBalanceRightsRoad : public ::testing::TestWithParam<Language> {};

// The manager gives Sara, the chief accountant (security level 3), a
// password; on her own login Setup, Initialize records tells her that only a
// manager or the administrator enters opening balances, before she types:
// New and Update stay off. The book holds no opening balance of the vendor.
TEST_P(OpeningBalanceRightsRoad, ALevelThreeAccountantIsToldSheOnlyReads)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    EmployeeSteps::editSampleEmployeeAsManager(road, QStringLiteral("سارة"));
    road.click(QStringLiteral("Admin"));
    road.click(QStringLiteral("Reset to random password"));
    road.expect(QStringLiteral("Changing the password will save any already made modifications, Sure to continue?"));
    road.click(QStringLiteral("Yes"));
    road.keep(QStringLiteral("Password was modified successfully. The new password is:"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("Exit"));
    EmployeeSteps::changeUserWithKeptPassword(road, QStringLiteral("sara"), QStringLiteral("Sara-own-61"));
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Initialize records"));
    road.expect(QStringLiteral("Only a manager (security level 4) or the database administrator can enter opening balances; the "
                               "book refuses anyone else's save. The entries are shown read-only."));
    road.shot(QStringLiteral("opening-balances-refused"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("fmIniImpData"));
    road.clickItem(named("Al Waha Cleaning", "الواحة للتنظيف"));
    road.expectDisabled(QStringLiteral("New"));
    road.expectDisabled(QStringLiteral("Update"));
    road.readLatin(QStringLiteral("fmIniImpData"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_TRUE(road.bookRows(QStringLiteral("SELECT OPEN_BALANCE FROM VEND_ACC_TOTALS WHERE VENDOR_ID = 14")).isEmpty());
    EXPECT_EQ(RoadLanguages::otherLanguageShown(road), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, OpeningBalanceRightsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Where reports drawn in code go.

class PrintingDestinationRoad : public ::testing::TestWithParam<Language> {};

// Setup, Preferences, Application: "Send reports directly to:" Preview,
// saved. Statements: Print; the report window
// proposes the preview, OK shows the statements in the preview window.
TEST_P(PrintingDestinationRoad, TheStatementsGoToThePreviewTheUserChose)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Preferences"));
    road.click(QStringLiteral("Application"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.expect(QStringLiteral("Send reports directly to:"));
    road.click(QStringLiteral("Preview"));
    road.click(QStringLiteral("btnSave"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Statements"));
    road.waitWindow(QStringLiteral("fmFinanReports"));
    road.click(QStringLiteral("Button3"));
    road.waitWindow(QStringLiteral("ReportSetupDialog"));
    road.shot(QStringLiteral("statements-setup"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("ReportPreviewWindow"));
    road.shot(QStringLiteral("statements-preview"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.setting(QStringLiteral("APPLICATION"), QStringLiteral("PrintingDestination")), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Roads, PrintingDestinationRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- A purchase order's pickup request.

class OrderPickupPrintRoad : public ::testing::TestWithParam<Language> {};

// Purchasing, Pick up request, New: the open order 44 picked with a
// shipper, Update. Purchase orders: order 44 opened; the File menu prints
// its pickup request into a file, which holds the request's number and the
// order.
TEST_P(OrderPickupPrintRoad, AnOpenOrdersPickupRequestIsPrintedFromTheOrder)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Pick up request"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Order No"), QStringLiteral("44"));
    road.pickFromList(QStringLiteral("Shipper"), named("Desert Couriers", "بريد الصحراء"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Purchase orders"));
    road.clickItem(QStringLiteral("44"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("Print pickup request"));
    const QString pdf = road.printIntoFile(QStringLiteral("pickup-request.pdf"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QList<QStringList> request = road.bookRows(QStringLiteral("SELECT PICK_UP_ID FROM PICKUP_REQUESTS WHERE ORDER_ID = 44"));
    ASSERT_EQ(request.size(), 1) << Road::joined(request);
    const QString printed = Road::pdfText(pdf);
    for (const QString& text : {request[0][0], QStringLiteral("44"), named("Desert Couriers", "بريد الصحراء")})
        EXPECT_TRUE(printedHolds(printed, text)) << text.toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, OrderPickupPrintRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- The vendor invoice's header.

class VendorInvoiceHeaderRoad : public ::testing::TestWithParam<Language> {};

// Account Payable, Invoices: the first invoice opened; its header shows who
// entered it, who changed it last and its branch, in the road's language.
TEST_P(VendorInvoiceHeaderRoad, TheHeaderShowsWhoEnteredTheInvoiceAndItsBranch)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Invoices"));
    road.clickCell(QStringLiteral("DBGrid1"), 1, QStringLiteral("Vendor"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("invoices"));
    road.click(QStringLiteral("Edit"));
    for (const char* caption : {"Entered by:", "Last editor:", "Branch:"})
        road.expect(QString::fromLatin1(caption));
    road.read(QStringLiteral("DBText2"));
    road.read(QStringLiteral("DBText3"));
    road.readLatin(QStringLiteral("fmMainAcc"));
    road.shot(QStringLiteral("vendor-invoice-header"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString id = road.rows(QStringLiteral("invoices")).value(0).value(0);
    const QList<QStringList> branch = road.bookRows(
        QStringLiteral("SELECT B.NAME FROM VENDOR_INVOICES V JOIN BRANCHES B ON B.BRANCH_ID = V.BRANCH_ID WHERE V.INVOICE_ID = %1")
            .arg(id));
    ASSERT_EQ(branch.size(), 1) << id.toStdString();
    EXPECT_FALSE(road.value(QStringLiteral("DBText2")).isEmpty());
    EXPECT_EQ(road.value(QStringLiteral("DBText3")), branch[0][0]);
    EXPECT_EQ(RoadLanguages::otherLanguageShown(road), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Roads, VendorInvoiceHeaderRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

// ---- Company wide accounts left untouched.

class CompanyWideAccountsRoad : public ::testing::TestWithParam<Language> {};

// Setup, Configuration, Company wide accounts, then Escape: nothing was
// changed, so nothing is asked and the main window is back.
TEST_P(CompanyWideAccountsRoad, AnUntouchedPageClosesWithoutAQuestion)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Setup"));
    road.click(QStringLiteral("Configuration"));
    road.click(QStringLiteral("Company wide accounts"));
    road.waitWindow(QStringLiteral("fmHost"));
    road.shot(QStringLiteral("company-wide-accounts"));
    road.press(QStringLiteral("Escape"));
    road.expectNo(QStringLiteral("Changes are not saved, Save changes?"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, CompanyWideAccountsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
