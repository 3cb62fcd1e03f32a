// The report book's lists, printed as the user picks them.
#include "tests/app/RoadLanguages.h"

#include <QRegularExpression>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

class OrderListRoad : public ::testing::TestWithParam<Language> {};

// Report book, "SALES", "Orders": the status button "All" prints every
// customer order of the sample into a PDF file, each by its number, under
// the list's title in the road's language.
TEST_P(OrderListRoad, AllTheSampleCustomerOrdersArePrinted)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Report book"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.clickItemUnder(QStringLiteral("SALES"), QStringLiteral("Orders"));
    road.expect(QStringLiteral("Report by status"));
    road.shot(QStringLiteral("order-list"));
    road.click(QStringLiteral("All"));
    const QString pdf = road.printIntoFile(QStringLiteral("orders.pdf"), QStringLiteral("TfmMainReport"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString printed = Road::pdfText(pdf);
    EXPECT_TRUE(printed.contains(road.arabic() ? QStringLiteral("طلبات العملاء") : QStringLiteral("Customer Orders")))
        << printed.toStdString();
    const QList<QStringList> orders = road.bookRows(QStringLiteral("SELECT ORDER_ID FROM SALE_ORDERS"));
    ASSERT_FALSE(orders.isEmpty());
    for (const QStringList& order : orders)
        EXPECT_TRUE(printed.contains(order[0])) << order[0].toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, OrderListRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class VendorListReportRoad : public ::testing::TestWithParam<Language> {};

// Report book, "PURCHASING", "Vendor List": the vendor list's frame, Print
// into a PDF file: every sample vendor by his name, phone and mobile, each
// whole beside the next, under the list's title in the road's language.
TEST_P(VendorListReportRoad, EveryVendorIsPrinted)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Report book"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.clickItemUnder(QStringLiteral("PURCHASING"), QStringLiteral("Vendor List"));
    road.expect(QStringLiteral("Vendor list report"));
    road.shot(QStringLiteral("vendor-list-report"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("vendors.pdf"), QStringLiteral("TfmMainReport"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString printed = Road::pdfText(pdf);
    EXPECT_TRUE(printed.contains(road.arabic() ? QStringLiteral("قائمة الموردين") : QStringLiteral("Vendor List")))
        << printed.toStdString();
    // The text as read, a blank for each direction mark around its runs (a
    // right-to-left line reads a figure and the word beside it as two runs).
    const QString read =
        QString(printed).replace(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")), QStringLiteral(" "));
    const QList<QStringList> vendors = road.bookRows(QStringLiteral("SELECT VENDOR_ID, NAME, PHONE, MOBILE FROM VENDORS"));
    ASSERT_FALSE(vendors.isEmpty());
    for (const QStringList& vendor : vendors) {
        EXPECT_TRUE(printed.contains(vendor[1])) << vendor[1].toStdString() << "\n" << printed.toStdString();
        for (const QString& number : vendor.mid(2)) {
            const QRegularExpression whole(QStringLiteral("(^|\\s)") + QRegularExpression::escape(number) + QStringLiteral("(\\s|$)"));
            EXPECT_TRUE(read.contains(whole)) << number.toStdString() << "\n" << printed.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, VendorListReportRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class FinancialListRoad : public ::testing::TestWithParam<Language> {};

// Report book, "ACCOUNTS", "Financial List": the financial categories'
// frame, Print into a PDF file: every category of the sample book by its
// number and description, under the list's title, from the layout of the
// road's language.
TEST_P(FinancialListRoad, EveryFinancialCategoryIsPrinted)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Report book"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.clickItemUnder(QStringLiteral("ACCOUNTS"), QStringLiteral("Financial List"));
    road.expect(QStringLiteral("Financial list report"));
    road.expect(QStringLiteral("All classes"));
    road.shot(QStringLiteral("financial-list-report"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("categories.pdf"), QStringLiteral("TfmMainReport"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    // The text as read, without the direction marks around its runs.
    const QString printed = Road::pdfText(pdf).remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    EXPECT_TRUE(printed.contains(road.arabic() ? QStringLiteral("قائمة الفئات المالية") : QStringLiteral("Financial List")))
        << printed.toStdString();
    const QList<QStringList> categories = road.bookRows(QStringLiteral("SELECT FINANCIAL_ID, DESCRIPTION FROM FINANCIAL"));
    ASSERT_FALSE(categories.isEmpty());
    for (const QStringList& category : categories) {
        EXPECT_TRUE(printed.contains(category[0])) << category[0].toStdString() << "\n" << printed.toStdString();
        EXPECT_TRUE(printed.contains(category[1].simplified())) << category[1].toStdString() << "\n" << printed.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, FinancialListRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class PartDetailsRoad : public ::testing::TestWithParam<Language> {};

// Work book, Inventory, Reports: the chooser's "Inventory Parts" (named
// by its object: the road's Arabic spellings of it also hold the panel's
// inventory items) opens the part details, which print every part straight
// to the printer.
// The roads' machine has no printer: Print says so, and why, in the user's
// language, and the run stops at once, the abort window gone; the report book's
// vendor list then still asks where to print, as before.
TEST_P(PartDetailsRoad, PrintingWithoutAPrinterSaysWhyAndLeavesThePrintsAsTheyWere)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("&Reports"));
    road.click(QStringLiteral("Button1"));
    road.expect(QStringLiteral("INVENTORY PART DETAILS"));
    road.shot(QStringLiteral("part-details"));
    road.click(QStringLiteral("Print"));
    road.expect(QStringLiteral("The printer could not start printing"));
    road.expect(QStringLiteral("no printer is set up on this computer"));
    road.click(QStringLiteral("OK"));
    road.expectNo(QStringLiteral("Abort printing"));
    road.expect(QStringLiteral("INVENTORY PART DETAILS"));
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("&Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Report book"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.clickItemUnder(QStringLiteral("PURCHASING"), QStringLiteral("Vendor List"));
    road.click(QStringLiteral("Print"));
    const QString pdf = road.printIntoFile(QStringLiteral("vendors.pdf"), QStringLiteral("TfmMainReport"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_TRUE(Road::pdfText(pdf).contains(road.arabic() ? QStringLiteral("قائمة الموردين") : QStringLiteral("Vendor List")));
}

INSTANTIATE_TEST_SUITE_P(Roads, PartDetailsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
}
