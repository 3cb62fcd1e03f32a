// The roads of a clerk on a login of her own, where the book itself keeps
// the stock, the bank's reconciliation and the fiscal calendar: what the
// program lets her do still goes through, in English and in Arabic.
#include "tests/app/EmployeeSteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;
}

class ClerkRoad : public ::testing::TestWithParam<Language> {};

// The manager gives Sara, the chief accountant (security level 3), a random
// password, and she logs in with it and one of her own. On her login she
// opens the fiscal periods, whose renaming is a manager's (Set stays off
// for her), counts two laptops more in the head office's warehouse and
// posts the adjustment, and ticks the head office bank's last entry and
// reconciles it. The book holds the adjustment posted by her with the
// laptop's layer grown by the two, and the entry reconciled today.
TEST_P(ClerkRoad, SaraCountsStockAndReconcilesOnHerOwnLogin)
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
    EmployeeSteps::changeUserWithKeptPassword(road, QStringLiteral("sara"), QStringLiteral("Sara-own-51"));
    road.click(QStringLiteral("Accounting utilities"));
    road.click(QStringLiteral("Periods"));
    road.see(QStringLiteral("grdPeriods"), QStringLiteral("periods"));
    road.expectDisabled(QStringLiteral("Set"));
    road.shot(QStringLiteral("clerk-periods"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));

    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Stock Adjustments"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Store"), named("Riyadh main warehouse", "مستودع الرياض الرئيسي"));
    road.fill(QStringLiteral("Remarks"), QStringLiteral("Sara's count"));
    road.pickFromList(QStringLiteral("Inventory financial"), named("Inventory:Main Branch", "المخزون:الفرع الرئيسي"));
    road.pickFromList(QStringLiteral("Part cost of sale financial or (a gain/loss expense)"),
                      named("Cost of sales:Main Branch", "تكلفة المبيعات:الفرع الرئيسي"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("Description"));
    road.waitWindow(QStringLiteral("fmPartSearch"));
    road.open(named("Laptop 14 inch", "حاسوب محمول 14 بوصة"));
    road.typeAmount(QStringLiteral("Quantity"), QStringLiteral("2"));
    road.see(QStringLiteral("itemsGrid"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Post"));
    road.waitWindow(QStringLiteral("fmInitialInvSetup"));
    road.click(QStringLiteral("This is normal inventory adjustment. Do normal updates only"));
    road.expect(QStringLiteral("This form will not be shown again, Are you sure"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("OK"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("adjustments"));
    road.shot(QStringLiteral("clerk-adjustment"));

    road.click(QStringLiteral("General"));
    road.click(QStringLiteral("Banks"));
    road.clickItem(named("Head office bank", "بنك المركز الرئيسي"));
    road.click(QStringLiteral("Reconcile"));
    road.doubleClickCell(QStringLiteral("ItemsGrid"), 0, QStringLiteral("Select"));
    road.click(QStringLiteral("Reconcile Selected"));
    road.see(QStringLiteral("ItemsGrid"), QStringLiteral("reconciliation"));
    road.shot(QStringLiteral("clerk-reconciliation"));
    road.click(QStringLiteral("btnBack"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("banks"));

    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT A.POSTED, A.EMPLOYEE_ID, CAST(I.QUANTITY AS INTEGER) FROM PART_ADJUSMENTS A"
                  " JOIN PART_ADJUSMENT_ITEMS I ON I.ADJUSMENT_ID = A.ADJUSMENT_ID WHERE A.DESCRIPTION = 'Sara''s count'"))),
              "1 2 2");
    // The sample book holds the laptop's 148 at 2,400 in one layer.
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT LIST(CAST(QUANTITY AS INTEGER) || '@' || CAST(COST AS INTEGER), ' ')"
                                                        " FROM INVENTORY_PART_COSTS WHERE PART_ID = 1 AND INVENTORY_ID = 17"))),
              "150@2400");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT FIRST 1 RECONCILED, IIF(R_DATE = CURRENT_DATE, 'today', R_DATE)"
                                                        " FROM BANK_RECONCILE WHERE BANK_ID = 1 ORDER BY ENTRY_ID DESC"))),
              "1 today");
    bool listed = false;
    for (const QStringList& row : road.rows(QStringLiteral("adjustments")))
        listed = listed || row.contains(named("YES", "نعم"));
    EXPECT_TRUE(listed) << Road::joined(road.rows(QStringLiteral("adjustments")));
    EXPECT_FALSE(road.rows(QStringLiteral("periods")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Roads, ClerkRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
