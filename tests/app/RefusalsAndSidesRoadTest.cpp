// The roads where a user meets a refusal of his rights and the right-to-left
// details of the part windows, in English and in Arabic: a clerk whose
// login may not add parts is not offered New, and is told why in his
// words; the values of the short part window stand on the window's leading
// side as their captions do, and the part search's list fills its grid.

#include "tests/app/EmployeeSteps.h"
#include "tests/app/RoadLanguages.h"

#include <gtest/gtest.h>

using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;
using RoadLanguages::sampleNames;

class PartRightsRoad : public ::testing::TestWithParam<Language> {};

// The sample manager gives Layla (view level) the inventory application on
// "Application access" and a random password on the Admin page; she logs
// in with it and one of her own (the inventory's first costs left for
// later) and opens Inventory, Inventory items: the
// list is shown, New is disabled (her login may not add parts or take
// their numbers), and no engine text is shown. The book holds no part
// more.
TEST_P(PartRightsRoad, AViewLevelClerkIsNotOfferedANewPart)
{
    Road road(GetParam());
    const std::string parts = Road::joined(Road::sampleRows(GetParam(), QStringLiteral("SELECT COUNT(*) FROM PARTS")));
    road.answerAlways(QStringLiteral("Employee grade was not set, it will be set to lowest grade and salary will be cleared."),
                      QStringLiteral("OK"));
    road.answerAlways(QStringLiteral("New company setup is not complete, Inventory items cost has to be entered. If there are no more"
                                     " inventory items to be added, you should enter the cost. Do you want to do it now?"),
                      QStringLiteral("No"));
    EmployeeSteps::editSampleEmployeeAsManager(road, QStringLiteral("ليلى"));
    road.click(QStringLiteral("Application access"));
    road.click(QStringLiteral("A4"));
    road.click(QStringLiteral("Admin"));
    road.click(QStringLiteral("Reset to random password"));
    road.expect(QStringLiteral("Changing the password will save any already made modifications, Sure to continue?"));
    road.click(QStringLiteral("Yes"));
    road.keep(QStringLiteral("Password was modified successfully. The new password is:"));
    road.click(QStringLiteral("OK"));
    road.click(QStringLiteral("btnBack"));
    road.waitWindow(QStringLiteral("fmEmpList"));
    road.click(QStringLiteral("Exit"));
    EmployeeSteps::changeUserWithKeptPassword(road, QStringLiteral("layla"), QStringLiteral("Layla-own-90"));
    road.openWorkBook();
    road.click(QStringLiteral("Inventory"));
    road.click(QStringLiteral("Inventory items"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("parts"));
    road.expectDisabled(QStringLiteral("New"));
    road.expectNo(QStringLiteral("no permission for INSERT access to TABLE KEYS"));
    road.shot(QStringLiteral("part-rights-list"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_FALSE(road.rows(QStringLiteral("parts")).isEmpty());
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT TRIM(USER_ID), SECURITY_LEVEL, BIN_AND(APPLIC_ACCESS, 16)"
                                                        " FROM EMPLOYEES WHERE EMPLOYEE_ID = 4"))),
              "LAYLA 1 16");
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral("SELECT COUNT(*) FROM PARTS"))), parts);
}

INSTANTIATE_TEST_SUITE_P(Roads, PartRightsRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });

class PartSidesRoad : public ::testing::TestWithParam<Language> {};

// The sample manager opens the head office's latest purchase order and
// double-clicks its first line's cost: the short part window's last price
// (figures) stands on the window's leading side, the left in English and
// the right in Arabic, as its caption does. He starts a customer invoice
// and double-clicks its first line's part: the part search's list fills
// its grid, no empty band beside it.
TEST_P(PartSidesRoad, ValuesStandOnTheLeadingSideAndThePartListFillsItsGrid)
{
    const Language language = GetParam();
    const QList<QStringList> order = Road::sampleRows(
        language, QStringLiteral("SELECT O.ORDER_ID FROM PURCHASE_ORDERS O"
                                 " WHERE O.ORDER_ID = (SELECT MAX(ORDER_ID) FROM PURCHASE_ORDERS WHERE BRANCH_ID = 0)"));
    ASSERT_EQ(order.size(), 1);
    Road road(language);
    const auto named = sampleNames(road);
    road.startAsSampleManager();
    road.openWorkBook();
    road.answerAlways(QStringLiteral("Sure you want to enter an Invoice not related to an existing sale order?"), QStringLiteral("Yes"));
    road.click(QStringLiteral("Purchasing"));
    road.click(QStringLiteral("Purchase orders"));
    road.clickItem(order[0][0]);
    road.click(QStringLiteral("Edit"));
    road.doubleClickCell(QStringLiteral("itemsGrid"), 1, QStringLiteral("Cost"));
    road.waitWindow(QStringLiteral("fmPartShortDetail"));
    road.readSide(QStringLiteral("txtLIST_PRICE"), QStringLiteral("price"));
    road.shot(QStringLiteral("part-sides-short-part"));
    road.press(QStringLiteral("Escape"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Invoices"));
    road.click(QStringLiteral("New"));
    road.pickFromList(QStringLiteral("Customer"), named("Al Noor Trading", "النور للتجارة"));
    road.newItemLine(true);
    road.doubleClickCell(QStringLiteral("itemsGrid"), 0, QStringLiteral("PART ID"));
    road.waitWindow(QStringLiteral("fmPartSearch"));
    road.readSide(QStringLiteral("DBGrid1"), QStringLiteral("search list"));
    road.shot(QStringLiteral("part-sides-search"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    EXPECT_EQ(road.side(QStringLiteral("price")), language == Language::Arabic ? "right" : "left");
    EXPECT_EQ(road.side(QStringLiteral("search list")), "whole");
}

INSTANTIATE_TEST_SUITE_P(Roads, PartSidesRoad, BothLanguages, [](const auto& info) { return languageName(info.param); });
