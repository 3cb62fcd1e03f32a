// The first parties of a new company: on the wizard's company a vendor and
// a customer are saved as a new user first meets them, in English and in
// Arabic.
#include "tests/app/NewCompanySteps.h"
#include "tests/app/Road.h"
#include "tests/app/RoadLanguages.h"

#include <gtest/gtest.h>

namespace {
using Language = Road::Language;
using RoadLanguages::BothLanguages;
using RoadLanguages::languageName;

class EmptyCompanyPartiesRoad : public ::testing::TestWithParam<Language> {};

// The new company's first user opens its work book and adds a vendor
// (Account Payable, Vendors, New: only his name typed, Update) and a
// customer (Account Receivable, Customers, New: only his name typed,
// Update). Neither is refused for want of a currency: both are in the
// company's currency, in the head office's town, with no contact job title
// that nobody typed.
TEST_P(EmptyCompanyPartiesRoad, AVendorAndACustomerAreSavedInTheCompanysCurrencyAndTown)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    road.click(QStringLiteral("Work book"));
    road.waitWindow(QStringLiteral("fmMainAcc"));
    road.click(QStringLiteral("Account Payable"));
    road.click(QStringLiteral("Vendors"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Name"), QStringLiteral("First Vendor"));
    road.read(QStringLiteral("City"));
    road.shot(QStringLiteral("empty-company-new-vendor"));
    road.click(QStringLiteral("Update"));
    road.expectNo(QStringLiteral("must have a value"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("vendors"));
    road.click(QStringLiteral("Account Receivable"));
    road.click(QStringLiteral("Customers"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Name"), QStringLiteral("First Customer"));
    road.shot(QStringLiteral("empty-company-new-customer"));
    road.click(QStringLiteral("Update"));
    road.expectNo(QStringLiteral("must have a value"));
    road.see(QStringLiteral("DBGrid1"), QStringLiteral("customers"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();

    const std::string town = Road::joined(road.bookRows(QStringLiteral("SELECT COALESCE(CITY, '') FROM BRANCHES WHERE BRANCH_ID = 0")));
    EXPECT_EQ(road.value(QStringLiteral("City")).toStdString(), town);
    EXPECT_EQ(Road::joined(road.bookRows(QStringLiteral(
                  "SELECT P.NAME, P.CURRENCY_ID, IIF(P.CURRENCY_ID = C.CURRENCY_ID, 'company', 'other'), COALESCE(P.CITY, ''),"
                  " COALESCE(P.CONTACT_JOB_TITLE, '') FROM (SELECT NAME, CURRENCY_ID, CITY, CONTACT_JOB_TITLE FROM VENDORS"
                  " UNION ALL SELECT NAME, CURRENCY_ID, CITY, CONTACT_JOB_TITLE FROM CUSTOMERS) P CROSS JOIN COMPANY C"
                  " ORDER BY P.NAME"))),
              "First Customer 682 company " + town + " \nFirst Vendor 682 company " + town + " ");
    for (const char* sampleTown : {"AlKhobar", "الخبر"})
        EXPECT_EQ(town.find(sampleTown), std::string::npos);
}

// The new company has no parts and no stock yet: Setup offers its
// "Initial setup". Its first user manages the company but has no access to
// the inventory application: she is told so rather than seeing nothing
// happen.
TEST_P(EmptyCompanyPartiesRoad, SetupOffersTheInitialSetUpOfTheEmptyInventory)
{
    Road road(GetParam());
    NewCompanySteps::createWithTheWizard(road);
    road.click(QStringLiteral("Setup"));
    road.shot(QStringLiteral("empty-company-setup-menu"));
    road.click(QStringLiteral("Initial setup"));
    road.expect(QStringLiteral("The initial set-up of the inventory is done by a user with access to the inventory application"));
    road.shot(QStringLiteral("empty-company-initial-setup"));
    road.click(QStringLiteral("OK"));
    ASSERT_TRUE(road.walk()) << road.failure().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, EmptyCompanyPartiesRoad, BothLanguages,
                         [](const auto& info) { return languageName(info.param); });
}
