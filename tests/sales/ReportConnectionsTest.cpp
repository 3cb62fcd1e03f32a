// The report data connections of the data modules: found by their names,
// letter case ignored, each over its dataset; those without a dataset of
// their own read no rows.

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportDataConnection.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "tests/sales/SalesBook.h"

#include <gtest/gtest.h>

// Walks a table of connection names against the dataset and the keepsState flag expected of each.
// The sales book is set up first, so the datasets the table points to come from the same modules
// as the connections looked up. RDCEMPLOYEES is the entry whose capitals exercise the lookup's
// disregard for case.
TEST(ReportConnections, EachNameReadsItsDataset)
{
    SalesBook book;
    book.createSales();
    TdmMain& main = book.dm();
    TdmSales& sales = book.sales();
    const struct {
        const char* name;
        ClientDataSet* dataSet;
        bool keepsState;
    } cases[] = {
        {"rdcCompany", dmMis->cdsCompany, false},
        {"RDCEMPLOYEES", dmMis->cdsEmployees, true},
        {"rdcGenTxt", nullptr, false},
        {"rdcVouchers", main.cdsJournals, true},
        {"rdcJoVoItems", main.cdsJournalItems, true},
        {"rdcRepAccTotalByPeriod", main.cdsRepPeriodTotals, false},
        {"rdcGlAccTotalsByYear", main.cdsGlAccTotalsByYear, true},
        {"rdcStoreParts", main.cdsStorePartsByStore, false},
        {"rdcInvAmountItems", sales.cdsInvAmountItems, false},
        {"rdcCustCont", sales.cdsContByCust, false},
        {"rdcShipCont", nullptr, false},
    };
    for (const auto& c : cases) {
        ReportDataConnection* connection = ReportDataConnection::find(QString::fromLatin1(c.name));
        // Stops the test at a name that is not found, since the checks below dereference the
        // connection.
        ASSERT_NE(connection, nullptr) << c.name;
        EXPECT_EQ(connection->dataSet(), c.dataSet) << c.name;
        EXPECT_EQ(connection->keepsState(), c.keepsState) << c.name;
        // A null dataset is also checked through a read, which must yield no dataset either.
        if (!c.dataSet) {
            ReportDataRead read(*connection);
            EXPECT_EQ(read.dataSet(), nullptr) << c.name;
        }
    }
}
