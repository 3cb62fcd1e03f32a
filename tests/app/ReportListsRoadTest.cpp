// The report book's order lists, printed as the user picks them.
#include "tests/app/RoadLanguages.h"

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
}
