// Who changes a store where the inventory adjustment and the part-cost
// wizard show it (TfrSiteStore), tried on the test server with a clerk's
// own login of level 1: a store of another branch is read-only to him even
// where he heads his department; in the store's own branch he changes it
// when he heads his department, and reads it otherwise.

#include "inventory/ui/SiteStoreFrame.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DbControls.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"

#include <QPushButton>
#include <gtest/gtest.h>

TEST(StoreRights, ALevelOneClerkOfAnotherBranchOnlyReadsTheStore)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    SalesBook book(TestDatabase::Where::Server);
    book.conn().execute(QStringLiteral("INSERT INTO BRANCH_DEPARTMENTS (DEP_ID, BRANCH_ID, NAME) VALUES (5, 2, 'Jeddah stores')"));
    book.createModules();
    ClerkLogin clerk(book, 2, {}, 1);
    const struct {
        const char* who;
        int branch;
        int department;
        int heads; // the department whose head he is (0: none)
        bool mayChange;
    } cases[] = {
        {"of another branch", 2, 5, 0, false},
        {"heading his department in another branch", 2, 5, 5, false},
        {"of the store's branch", 1, 2, 0, false},
        {"heading his department in the store's branch", 1, 2, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        auto admin = book.fixture.db().connect();
        admin->execute(QStringLiteral("UPDATE EMPLOYEES SET BRANCH_ID = %1, DEPARTMENT_ID = %2 WHERE EMPLOYEE_ID = 2")
                           .arg(c.branch)
                           .arg(c.department));
        admin->execute(QStringLiteral("UPDATE BRANCH_DEPARTMENTS SET HEAD_ID = IIF(DEP_ID = %1, 2, NULL)").arg(c.heads));
        book.mis().cdsEmployees->refresh();
        for (ClientDataSet* list : {book.mis().cdsBrDepartments, book.mis().cdsBranches})
            list->active() ? list->refresh() : list->open();
        book.logIn(2);
        book.report().SetCurUserData(false);
        // The stores of branch 1, as the adjustment shows them.
        ASSERT_TRUE(book.mis().cdsBranches->locate(QStringLiteral("BRANCH_ID"), 1));
        ClientDataSet& stores = *dmMain->cdsStores;
        stores.active() ? stores.refresh() : stores.open();
        ASSERT_TRUE(stores.locate(QStringLiteral("STORE_ID"), 1));
        TfrSiteStore frame;
        EXPECT_EQ(frame.EditingIsAllowed, c.mayChange);
        EXPECT_EQ(stores.readOnly(), !c.mayChange);
        if (!c.mayChange) {
            EXPECT_THROW(stores.edit(), AppError);
            frame.btnDeleteClick(false);
            EXPECT_EQ(readValue(*admin, QStringLiteral("SELECT COUNT(*) FROM STORES WHERE STORE_ID = 1")).toInt(), 1);
            continue;
        }
        stores.edit();
        stores.fieldByName(QStringLiteral("CITY")).setAsString(QStringLiteral("Riyadh"));
        stores.post();
        EXPECT_TRUE(frame.btnUpdate->isEnabled());
    }
}
