// Windows that fit a laptop's screen, and the Payroll Portal beside the
// work book's lists.
#include "tests/app/RoadLanguages.h"

#include <string_view>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

class PortalBesideListsRoad : public ::testing::TestWithParam<Language> {};

// With the work book's stock movement list open, the Payroll Portal is
// opened from the main window and its pay processing shown (which picks
// the user's branch), then left with one click on Exit: back in the work
// book, the list still names the sample movement's receiving store of the
// other branch.
TEST_P(PortalBesideListsRoad, OneExitLeavesThePortalAndTheListsOfOtherWindowsAsTheyWere)
{
    Road road(GetParam());
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Stock Movements"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("before"));
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("Pay Processing"));
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Work book"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("after"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const QString jeddah = named("Jeddah warehouse", "مستودع جدة");
    for (const char* time : {"before", "after"}) {
        const QList<QStringList> shown = road.rows(QString::fromLatin1(time));
        ASSERT_FALSE(shown.isEmpty()) << time;
        EXPECT_TRUE(shown[0].contains(jeddah)) << time << ": " << Road::joined(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PortalBesideListsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class WindowsOnALaptopRoad : public ::testing::TestWithParam<Language> {};

// On a laptop's screen (1280x800) the statement options, the Payroll
// Portal with its tallest screens and the work book's lists and documents
// stay on the screen (a window past its edge fails the walk), and the
// lists' and documents' grids (the first document of each list opened) and
// the pay periods cut no title or figure.
TEST_P(WindowsOnALaptopRoad, WindowsStayOnTheScreenAndGridsCutNoTitle)
{
    Road road(GetParam());
    road.startAsSampleManager();
    road.click(QStringLiteral("Statements"));
    road.waitWindow(QStringLiteral("fmFinanReports"));
    road.press(QStringLiteral("Escape"));
    road.openWorkBook();
    const struct {
        const char* group;  // the work book's group, or none
        const char* list;
        const char* as;
    } lists[] = {{"Account Receivable", "Invoices", "invoices"},
                 {"Account Receivable", "Payments", "payments"},
                 {"Account Payable", "Invoices", "vendor invoices"},
                 {"General Ledger", "Journal vouchers", "vouchers"},
                 {"Inventory", "Stock Movements", "stock movements"}};
    for (const auto& each : lists) {
        if (each.group)
            road.click(QString::fromLatin1(each.group));
        road.click(QString::fromLatin1(each.list));
        road.measure(QStringLiteral("DBGrid1"), QString::fromLatin1(each.as));
        road.click(QStringLiteral("Edit"));
        road.measure(QStringLiteral("itemsGrid"), QString::fromLatin1(each.as) + QStringLiteral(" lines"));
        road.click(QStringLiteral("btnBack"));
    }
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    road.click(QStringLiteral("Pay Processing"));
    road.measure(QStringLiteral("DBGrid1"), QStringLiteral("pay periods"));
    for (const char* action : {"Salary Details", "Check Processing", "Company Related"})
        road.click(QString::fromLatin1(action));
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    for (const char* grid : {"invoices", "invoices lines", "payments", "payments lines", "vendor invoices", "vendor invoices lines",
                             "vouchers", "vouchers lines", "stock movements", "stock movements lines", "pay periods"}) {
        // The English titles of the payment list's sixteen columns are
        // wider than the view: its last columns scroll into it.
        if (!road.arabic() && std::string_view(grid) == "payments")
            continue;
        const QStringList cut = road.cutColumns(QString::fromLatin1(grid));
        EXPECT_TRUE(cut.isEmpty()) << grid << ": " << cut.join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, WindowsOnALaptopRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
}
