// The customers' work sites: a new one named after its customer and saved,
// and read-only to a user without the job-costing edit right.

#include "job_costing/WorkSites.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"

#include <gtest/gtest.h>

namespace {
// Works on the global dmSales and its current customer, as the WorkSites functions take no
// arguments.
class WorkSitesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCustomer(5, QStringLiteral("Gulf Builders"));
        book.createModules();
        // New names the site after the current customer, so the customer has to be located first.
        ASSERT_TRUE(dmSales->cdsCustomers->locate(QStringLiteral("CUSTOMER_ID"), 5));
        dmSales->cdsSitesByCust->active() ? dmSales->cdsSitesByCust->refresh() : dmSales->cdsSitesByCust->open();
    }
    // Runs one action and returns the message of its AppError, or an empty string if it was not
    // refused. Other exceptions pass through and fail the test.
    QString refusalOf(void (*change)())
    {
        try {
            change();
        } catch (const AppError& error) {
            return error.message();
        }
        return {};
    }

    SalesBook book;
};
}

TEST_F(WorkSitesTest, ANewSiteTakesItsCustomersNameAndIsSaved)
{
    WorkSites::New();
    ClientDataSet& sites = *dmSales->cdsSitesByCust;
    EXPECT_EQ(F(sites, "NAME").asString(), QStringLiteral("Gulf Builders"));
    F(sites, "SHIP_TO_CITY").setAsString(QStringLiteral("Dammam"));
    // The new site is still pending, so Edit is refused until it is saved or cancelled.
    EXPECT_EQ(refusalOf(&WorkSites::Edit), QStringLiteral("First save or cancel changes"));
    WorkSites::Save();
    EXPECT_FALSE(WorkSites::Pending());
    EXPECT_EQ(book.value(QStringLiteral("SELECT CUSTOMER_ID || '/' || NAME || '/' || SHIP_TO_CITY FROM SHIPPING_SITES")).toString(),
              QStringLiteral("5/Gulf Builders/Dammam"));
}

TEST_F(WorkSitesTest, AViewOnlyUserSeesTheSitesReadOnly)
{
    // The right is removed in the table and the employees are read again before the login, so that
    // the login works with the new value.
    book.conn().execute(QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = 0 WHERE EMPLOYEE_ID = 2"));
    book.mis().cdsEmployees->refresh();
    book.logIn(2);
    EXPECT_FALSE(WorkSites::ApplyAccess());
    EXPECT_TRUE(dmSales->cdsSitesByCust->readOnly());
    EXPECT_EQ(refusalOf(&WorkSites::New), QStringLiteral("You are not allowed"));
    EXPECT_FALSE(WorkSites::Pending());
}
