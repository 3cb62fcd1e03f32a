// A project invoice: one item per job and cost centre with the labour and
// the material of the posted requests there, stored with its header at
// once or not at all; a posted one is never deleted.

#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ProjectInvoice.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "startup/MisDm.h"
#include "tests/job_costing/JobCostingBook.h"
#include "tests/support/HeldByAnother.h"

#include <gtest/gtest.h>

namespace {
// Covers creating, editing, saving and deleting a project's invoice against a real database. The
// constructor builds one job with two cost centres, one billed from a stock request and one from a
// vendor request, so the two sources can be told apart in the stored items. Tests act through the
// invoice functions and the module's data sets, then check by SQL what reached the tables. Data
// changed by SQL must be picked up again with pick() before the data sets are used.
class ProjectInvoice : public ::testing::Test {
protected:
    ProjectInvoice()
    {
        jc.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (7, 'Gulf Towers', 1, 1)"));
        // The invoice takes its customer from the project; without one, creation is refused.
        jc.execute(QStringLiteral("UPDATE PROJECTS SET CUSTOMER_ID = 7, EMPLOYEE_ID = 1 WHERE PROJECT_ID = 1"));
        jc.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1002, 'Cabling')"));
        jc.execute(QStringLiteral("UPDATE JOB_COSTS SET LABOR_COST = 120 WHERE JOB_ID = 10 AND COST_ID = 1001"));
        // Items follow the rows of JOB_COSTS, so cost centre 1002 needs its own row even with no
        // labour on it.
        jc.execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, LABOR_COST) VALUES (10, 1002, 0)"));
        jc.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (20, 'Cable', 1)"));
        // The posted stock request delivers 3 units at 9 on C1; an open
        // one of the same job and cost centre counts for nothing.
        stockRequest(5, 1, "3", "9");
        // Open, and worth 100 x 100 = 10000, so the 27 expected on 1001 would be far off if it
        // were counted.
        stockRequest(6, 0, "100", "100");
        // The posted vendor request buys on C2 at 50, charged 60; an open
        // one counts for nothing.
        vendorRequest(8, 1);
        // Carries the same 50 and 60 as the posted one; counting it would show 100 and 120 on cost
        // centre 1002.
        vendorRequest(9, 0);
    }

    void stockRequest(int id, int posted, const char* delivered, const char* cost)
    {
        jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, JOB_ID, PROJECT_ID, POSTED) VALUES (%1, 10, 1, %2)")
                       .arg(id)
                       .arg(posted));
        // %2 stands twice, so the quantity requested and the quantity delivered are equal. The two
        // texts go in through one arg call, after the id has taken %1.
        jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQ_ITEMS (REQUEST_ID, ITEM_NO, PART_ID, COST_ID, QUANTITY, DELIVERED, COST,"
                                  " TAX_TOTAL) VALUES (%1, 1, 20, 1001, %2, %2, %3, 0)")
                       .arg(id)
                       .arg(QString::fromLatin1(delivered), QString::fromLatin1(cost)));
    }
    void vendorRequest(int id, int posted)
    {
        jc.execute(QStringLiteral("INSERT INTO OS_MATERIAL_REQUSITIONS (REQUEST_ID, JOB_ID, PROJECT_ID, POSTED) VALUES (%1, 10, 1, %2)")
                       .arg(id)
                       .arg(posted));
        jc.execute(QStringLiteral("INSERT INTO OS_MATERIAL_REQ_ITEMS (REQUEST_ID, ITEM_NO, PART_ID, COST_ID, QUANTITY,"
                                  " QUANTITY_RECIEVED, COST, CUST_COST) VALUES (%1, 1, 20, 1002, 1, 1, 50, 60)")
                       .arg(id));
    }

    // An item as "labour/stock/stock charged/vendor/vendor charged/labour charged".
    QString item(qint64 invoice, int cost)
    {
        // The casts drop the decimals, so a difference in fractions does not show here. One NULL
        // among the six columns makes the whole text NULL, so a match also proves that each of
        // them was filled.
        return jc
            .value(QStringLiteral("SELECT CAST(LABOR_COST AS INTEGER) || '/' || CAST(STOCK_MAT_COST AS INTEGER) || '/' ||"
                                  " CAST(CUST_STOCK_MAT_COST AS INTEGER) || '/' || CAST(OS_MAT_COST AS INTEGER) || '/' ||"
                                  " CAST(CUST_OS_MAT_COST AS INTEGER) || '/' || CAST(CUST_LABOR_COST AS INTEGER)"
                                  " FROM PROJECT_INVOICE_ITEMS WHERE INVOICE_ID = %1 AND JOB_ID = 10 AND COST_ID = %2")
                       .arg(invoice)
                       .arg(cost))
            .toString();
    }
    Money amountOf(qint64 invoice)
    {
        return jc.amount(QStringLiteral("SELECT AMOUNT FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(invoice));
    }
    int count(const char* table)
    {
        return jc.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
    }
    // The invoice made current in the project's invoice list, its items open.
    void pick(qint64 invoice)
    {
        // The list is read again first because the tests change invoices by SQL and through the
        // invoice functions. The items are read once the list stands on the invoice. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ClientDataSet& list = *jc.module().cdsCustInvByProject;
        list.refresh();
        ASSERT_TRUE(list.locate(QStringLiteral("INVOICE_ID"), invoice));
        jc.module().cdsProjectInvItems->refresh();
    }

    // Built before the constructor body that fills it, and anew for each test, which is why tests
    // can count whole tables.
    JobCostingBook jc;
};
}

TEST_F(ProjectInvoice, ChoosingTheWorkOrderStoresOneItemPerJobAndCostCentre)
{
    jc.openModules();
    const qint64 invoice = CreateProjectInvoice(1, QDate(2019, 3, 15));

    EXPECT_EQ(count("PROJECT_INVOICE_ITEMS"), 2);
    // Labour cost 120; stock 3 x 9 = 27, charged at the same 27 as there is no tax; nothing from
    // vendors. The labour charge starts at 0 and is left to the user.
    EXPECT_EQ(item(invoice, 1001), QStringLiteral("120/27/27/0/0/0"));
    EXPECT_EQ(item(invoice, 1002), QStringLiteral("0/0/0/50/60/0"));
    // Only the charged columns add up to the amount: 27 of stock + 60 of vendor material + 0 of
    // labour. The labour cost of 120 is not in it.
    EXPECT_EQ(amountOf(invoice), money("87"));
    // No WHERE is needed, as this is the only invoice in the book. Customer 7 comes from the
    // project, and a new invoice is open.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT CUSTOMER_ID || '/' || PROJECT_ID || '/' || POSTED FROM CUST_INVOICES")).toString(),
              QStringLiteral("7/1/0"));

    // The user charges 150 for C1's labour and saves.
    pick(invoice);
    ClientDataSet& items = *jc.module().cdsProjectInvItems;
    ASSERT_TRUE(items.locate(QStringLiteral("COST_ID"), 1001));
    items.edit();
    F(items, "CUST_LABOR_COST").setAsMoney(money("150"));
    items.post();
    // Saving also brings the header's amount in line with the changed item, which is why it takes
    // both data sets.
    SaveProjectInvoice(*jc.module().cdsCustInvByProject, items);

    EXPECT_EQ(item(invoice, 1001), QStringLiteral("120/27/27/0/0/150"));
    // 150 of labour + 27 of stock + 60 of vendor material.
    EXPECT_EQ(amountOf(invoice), money("237"));
}

TEST_F(ProjectInvoice, AProjectWithoutJobCostsGetsAnInvoiceWithoutItems)
{
    // The posted requests stay in place, so the test also shows that requests alone, without a job
    // cost row, yield no item.
    jc.execute(QStringLiteral("DELETE FROM JOB_COSTS"));
    jc.openModules();
    const qint64 invoice = CreateProjectInvoice(1, QDate(2019, 3, 15));

    EXPECT_EQ(count("CUST_INVOICES"), 1);
    EXPECT_EQ(count("PROJECT_INVOICE_ITEMS"), 0);
    EXPECT_EQ(amountOf(invoice), Money());
}

TEST_F(ProjectInvoice, AFailureAtTheLastItemStoresNeitherInvoiceNorItems)
{
    // The exception must exist before the trigger that names it can be created.
    jc.execute(QStringLiteral("CREATE EXCEPTION TEST_LAST_ITEM 'The last item is refused'"));
    // Only cost centre 1002 is refused; the header and the item of 1001 meet no obstacle of their
    // own, so empty tables mean they were undone along with it.
    jc.execute(QStringLiteral("CREATE TRIGGER TEST_REFUSE_LAST_ITEM FOR PROJECT_INVOICE_ITEMS BEFORE INSERT AS"
                              " BEGIN IF (NEW.COST_ID = 1002) THEN EXCEPTION TEST_LAST_ITEM; END"));
    jc.openModules();

    EXPECT_THROW(CreateProjectInvoice(1, QDate(2019, 3, 15)), AppError);

    EXPECT_EQ(count("CUST_INVOICES"), 0);
    EXPECT_EQ(count("PROJECT_INVOICE_ITEMS"), 0);
}

TEST_F(ProjectInvoice, UnknownProjectsAndProjectsWithoutACustomerAreRefusedBeforeAnythingIsWritten)
{
    jc.openModules();
    const struct {
        qint64 project;
        const char* setup;
        const char* message;
    } cases[] = {
        {99, "", "Work Order was not found"},
        {1, "UPDATE PROJECTS SET CUSTOMER_ID = NULL", "Customer was not found"},
    };
    // The cases share one book and a setup stays in force for those after it, so their order
    // matters: project 1 loses its customer only in the last.
    for (const auto& c : cases) {
        if (*c.setup)
            jc.execute(QString::fromLatin1(c.setup));
        // Caught by hand instead of with EXPECT_THROW because the message tells which check
        // refused the project.
        try {
            CreateProjectInvoice(c.project, QDate(2019, 3, 15));
            ADD_FAILURE() << c.message;
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
        }
        EXPECT_EQ(count("CUST_INVOICES"), 0);
    }
}

// No level deletes a posted invoice; an open one goes with its items.
TEST_F(ProjectInvoice, APostedInvoiceIsNeverDeleted)
{
    jc.openModules();
    const qint64 invoice = CreateProjectInvoice(1, QDate(2019, 3, 15));
    // Sets the flag directly, so the test depends on no posting routine.
    jc.execute(QStringLiteral("UPDATE CUST_INVOICES SET POSTED = 1"));
    for (const int level : {1, 2, 3, 4}) {
        jc.execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = %1 WHERE EMPLOYEE_ID = 1").arg(level));
        // The new level is written by SQL, so the employees are read again before the login that
        // is to use it.
        jc.book.mis().cdsEmployees->refresh();
        jc.book.logIn(1);
        // Brings the stored POSTED flag into the list, from which the deletion gets its invoice.
        pick(invoice);
        try {
            DeleteProjectInvoice(*jc.module().cdsCustInvByProject, *jc.module().cdsProjectInvItems);
            ADD_FAILURE() << "deleted at level " << level;
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("A posted invoice can not be deleted, issue a credit note")) << level;
        }
        EXPECT_EQ(count("CUST_INVOICES"), 1) << level;
        EXPECT_EQ(count("PROJECT_INVOICE_ITEMS"), 2) << level;
    }

    // The user is still at level 4 from the loop's last pass, so the flag is all that differs from
    // the refusal just before.
    jc.execute(QStringLiteral("UPDATE CUST_INVOICES SET POSTED = 0"));
    pick(invoice);
    DeleteProjectInvoice(*jc.module().cdsCustInvByProject, *jc.module().cdsProjectInvItems);
    EXPECT_EQ(count("CUST_INVOICES"), 0);
    EXPECT_EQ(count("PROJECT_INVOICE_ITEMS"), 0);
}

// Another workstation holds the invoice while the user saves a changed
// charge or deletes the invoice: each loses its race and runs again once
// the other has committed.
TEST_F(ProjectInvoice, ASaveOrDeletionThatLostTheInvoiceToAnotherWorkstationRunsAgain)
{
    jc.openModules();
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "deletion" : "save");
        // The invoice saved in the first pass stays in the book, so the second pass works on a new
        // one and the checks below ask by INVOICE_ID.
        const qint64 invoice = CreateProjectInvoice(1, QDate(2019, 3, 15));
        pick(invoice);
        ClientDataSet& items = *jc.module().cdsProjectInvItems;
        if (!deleting) {
            ASSERT_TRUE(items.locate(QStringLiteral("COST_ID"), 1001));
            items.edit();
            F(items, "CUST_LABOR_COST").setAsMoney(money("150"));
            items.post();
        }
        {
            // Setting the description to itself changes no value but still locks the row for the
            // other transaction. The braces keep the holder alive through the call under test and
            // end it before the checks.
            HeldByAnother other(jc.book.fixture.db(), QStringLiteral("UPDATE CUST_INVOICES SET DESCRIPTION = DESCRIPTION"
                                                                     " WHERE INVOICE_ID = :I"),
                                {{QStringLiteral("I"), invoice}});
            // Proves that the row is really held; with no row matched there would be no conflict
            // to test.
            ASSERT_EQ(other.changed(), 1);
            if (deleting)
                DeleteProjectInvoice(*jc.module().cdsCustInvByProject, items);
            else
                SaveProjectInvoice(*jc.module().cdsCustInvByProject, items);
        }
        if (deleting) {
            EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(invoice)).toInt(), 0);
            EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM PROJECT_INVOICE_ITEMS WHERE INVOICE_ID = %1").arg(invoice)).toInt(),
                      0);
        } else {
            EXPECT_EQ(item(invoice, 1001), QStringLiteral("120/27/27/0/0/150"));
            EXPECT_EQ(amountOf(invoice), money("237"));
            // Nothing may stay pending in either data set after the repeated run, or a later save
            // would write it again.
            EXPECT_EQ(items.changeCount(), 0);
            EXPECT_EQ(jc.module().cdsCustInvByProject->changeCount(), 0);
        }
    }
}
