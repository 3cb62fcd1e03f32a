// What the program offers a clerk of the sample company against what the
// test server takes from his own login: a list offers New only where the
// server lets him add to its table and take a key, and where it does not,
// the program says so in his words, naming the table as it names it.

#include "inventory/PartList.h"
#include "inventory/PartRecord.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogSeam.h"
#include "resources/tools/sample/SampleDialogs.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/TableRights.h"
#include "tests/resources/SampleBook.h"
#include "tests/resources/SampleClerk.h"
#include "tests/startup/MisDmOnDatabase.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {
// Whether the server takes the statement from the connection as far as
// rights go: its refusal of a right is the only answer that says no
// (a constraint or a rule of the book may stop the row itself). Nothing
// stays.
bool rightsTake(DbConnection& own, const QString& sql)
{
    constexpr int Try = 7;
    own.startTransaction(Try);
    bool taken = true;
    try {
        own.execute(sql, {}, Try);
    } catch (const DbError& error) {
        taken = !error.message().contains(QStringLiteral("no permission for"), Qt::CaseInsensitive);
    }
    own.rollback(Try);
    return taken;
}
}

// Layla (level 1, view only, here the head of a head-office department,
// whom the part list's own rule lets add parts), Omar (level 2) and Sara
// (level 3), each on his own login, for the tables the main windows' New
// adds to: the program refuses up front exactly where the server would
// refuse the row or its key, and Layla's part list refuses her New.
TEST(TableRights, TheProgramRefusesToAddWhereTheServerWould)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    auto previous = Dialogs::install(std::make_unique<SampleDialogs>());
    SampleBook sample(TestDatabase::Where::Server, QStringLiteral("ENGLISH_DB.FDB"));
    {
        auto admin = sample.fixture.db().connect();
        const int department = readValue(*admin, QStringLiteral("SELECT MIN(DEP_ID) FROM BRANCH_DEPARTMENTS WHERE BRANCH_ID = 0")).toInt();
        admin->execute(QStringLiteral("UPDATE EMPLOYEES SET BRANCH_ID = 0, DEPARTMENT_ID = %1 WHERE EMPLOYEE_ID = 4").arg(department));
        admin->execute(QStringLiteral("UPDATE BRANCH_DEPARTMENTS SET HEAD_ID = 4 WHERE DEP_ID = %1").arg(department));
        sample.fixture.dm().cdsBrDepartments->refresh();
    }
    const char* const tables[] = {"PARTS",           "CUSTOMERS",        "VENDORS",  "JOURNAL_VOUCHERS", "CUST_INVOICES",
                                  "PURCHASE_ORDERS", "STOCK_MOVEMENTS",  "ASSETS",   "MONEY_DRAWS",      "EMPLOYEES",
                                  "CHECKS",          "PA_LEAVE_REQUESTS", "PROJECTS"};
    const struct {
        int employee;
        int level;
    } clerks[] = {{4, 1}, {3, 2}, {2, 3}};
    int refusals = 0;
    for (const auto& c : clerks) {
        SCOPED_TRACE(QStringLiteral("level %1").arg(c.level).toStdString());
        const SampleClerk clerk(sample, c.employee, c.level, true);
        const std::unique_ptr<DbConnection> own = clerk.connect();
        const bool keysTaken = rightsTake(*own, QStringLiteral("INSERT INTO KEYS DEFAULT VALUES"))
                               && rightsTake(*own, QStringLiteral("UPDATE KEYS SET NEW_KEY = NEW_KEY WHERE 1 = 0"));
        for (const char* table : tables) {
            SCOPED_TRACE(table);
            const QString name = QString::fromLatin1(table);
            const bool taken = keysTaken && rightsTake(*own, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(name));
            const QString refusal = TableRights::RefusalToAdd(name);
            EXPECT_EQ(refusal.isEmpty(), taken) << refusal.toStdString();
            if (!refusal.isEmpty()) {
                ++refusals;
                EXPECT_TRUE(refusal.startsWith(QStringLiteral("Your rights do not let you"))) << refusal.toStdString();
                EXPECT_FALSE(refusal.contains(QStringLiteral("no permission"))) << refusal.toStdString();
            }
        }
        // The part list's New: the program's own rule of who changes parts
        // lets each of them, the server does not let Layla.
        dmReport->SetCurUserData(false);
        EXPECT_TRUE(PartRecord::EditingIsAllowed());
        EXPECT_EQ(PartList::RefusalToAddParts(), TableRights::RefusalToAdd(QStringLiteral("PARTS")));
        EXPECT_EQ(PartList::RefusalToAddParts().isEmpty(), c.level > 1);
    }
    // Layla's view-only login is refused somewhere, or the test proves nothing.
    EXPECT_GT(refusals, 0);
}
