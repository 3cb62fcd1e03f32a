// The sales data module as a container: what its creation opens for a
// user, the keys and references of new records, item numbers, the checks
// before a party is posted, and a party changed by another workstation.

#include "platform/dataset/ClientDataSet.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"

#include <gtest/gtest.h>

TEST(SalesModule, Smoke)
{
    SalesBook book;
    book.addCustomer(1, QStringLiteral("Acme"));
    book.createSales();
    EXPECT_TRUE(book.sales().cdsCustomers->active());
    EXPECT_EQ(book.sales().cdsCustomers->recordCount(), 1);
}
