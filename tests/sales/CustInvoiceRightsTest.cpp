// The rights over customer invoices, tried on the test server with a
// clerk's own login of level 1, 2 and 3. In the detail frame an invoice
// made from a sale order is read-only up to level 2, and in a branch that
// restricts viewing to the department another department's invoice is
// read-only for whoever neither heads his department nor manages the
// branch; a read-only invoice takes no change and its Update writes
// nothing. The list's outstanding invoices are for the users of
// receivables or sales, and for managers.

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sales/OwedAmounts.h"
#include "sales/ReceivableLists.h"
#include "sales/SalesDm.h"
#include "sales/ui/CustInvoiceDetailFrame.h"
#include "sales/ui/ReceivableListFrames.h"
#include "shell/ShellRights.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "tests/sales/ClerkLogin.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {
// The fixture builds a fresh set of sales data on the test server for each run of a test, and the
// test then logs in as employee 2 at the level given by its parameter. Rows are planted with plain
// SQL through the book's own connection, while the screens work on the shared datasets of the
// sales module, so those have to be refreshed or opened before a planted row can be seen.
class CustInvoiceRights : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // Has to come first, because the next line already opens the book on the server.
        ORBLEK_SKIP_WITHOUT_TEST_SERVER();
        book = std::make_unique<SalesBook>(TestDatabase::Where::Server);
        DbConnection& admin = book->conn();
        // The department restriction applies only where the branch asks for it; without this flag
        // invoice 541 would not be a case of its own.
        admin.execute(QStringLiteral("UPDATE BRANCHES SET RESTRECT_VIEW_TO_DEPARTMENT = 1 WHERE BRANCH_ID = 1"));
        book->addCustomer(1, QStringLiteral("Gulf Trading"));
        book->addPart(1, QStringLiteral("P1"));
        admin.execute(QStringLiteral("INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, BRANCH_ID, CURRENCY_ID, INVOICED,"
                                     " RELEATED_REC_REF) VALUES (70, 1, 1, 1, 0, 0)"));
        // Omar, employee 2, works in department 2.
        addInvoice(540, 70, 2);
        // Order 0 means no sale order, so 541 differs from the clerk's own invoices by its
        // department alone, and 542 is the plain case that meets neither restriction.
        addInvoice(541, 0, 3);
        addInvoice(542, 0, 2);
        // The branch flag was set by SQL behind this dataset's back, so it is read again before
        // the sales module is created.
        book->mis().cdsBranches->refresh();
        book->createSales();
    }

    // Adds an unposted, unvoided invoice of customer 1 in branch 1, dated 10 January of the
    // current year in the period ending 31 January. An order of 0 is stored as NULL. The
    // description 'as entered' is the mark by which a test later tells whether a save reached the
    // table.
    void addInvoice(qint64 id, qint64 order, int department)
    {
        book->conn().execute(QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD, FISCAL_YEAR,"
                                            " BRANCH_ID, BR_DEP_ID, CURRENCY_ID, ORIGINATOR, ORDER_ID, POSTED, VOID, CASH,"
                                            " DESCRIPTION) VALUES (:ID, 1, :D, :P, :Y, 1, :DEP, 1, 2, :O, 0, 0, 0, 'as entered')"),
                             {{QStringLiteral("ID"), id},
                              {QStringLiteral("D"), QDate(QDate::currentDate().year(), 1, 10)},
                              {QStringLiteral("P"), QDate(QDate::currentDate().year(), 1, 31)},
                              {QStringLiteral("Y"), book->yearStart()},
                              {QStringLiteral("DEP"), department},
                              {QStringLiteral("O"), order != 0 ? QVariant(order) : QVariant()}});
    }

    // Reads the table itself and not the dataset, so an edit that is still only held on the client
    // does not show here.
    QString description(qint64 id)
    {
        return readValue(*book->fixture.db().connect(),
                         QStringLiteral("SELECT DESCRIPTION FROM CUST_INVOICES WHERE INVOICE_ID = %1").arg(id))
            .toString();
    }

    std::unique_ptr<SalesBook> book;
};
}

TEST_P(CustInvoiceRights, TheOrdersInvoiceAndAnotherDepartmentsAreReadOnlyBelowTheirLevel)
{
    const int level = GetParam();
    ClerkLogin clerk(*book, 2, {}, level);
    ClientDataSet& invoices = *book->sales().cdsCustInvoices;
    invoices.active() ? invoices.refresh() : invoices.open();
    const struct {
        const char* invoice;
        qint64 id;
        // For 540 this is false at levels 1 and 2 and true at 3; the other two expectations do not
        // depend on the level.
        bool mayChange;
    } cases[] = {
        {"of sale order 70", 540, level >= 3},
        {"of another department", 541, false},
        {"of his own department", 542, true},
    };
    ASSERT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), 540));
    // One frame serves all three cases, so its rights must follow the dataset as it moves. At
    // level 3 they go from allowed to refused and back to allowed.
    TfrCustInvoiceDetail frame;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoice);
        ASSERT_TRUE(invoices.locate(QStringLiteral("INVOICE_ID"), c.id));
        EXPECT_EQ(frame.EditingIsAllowed, c.mayChange);
        EXPECT_EQ(invoices.readOnly(), !c.mayChange);
        EXPECT_EQ(frame.dblOrderNo->isEnabled(), c.mayChange);
        if (!c.mayChange) {
            EXPECT_THROW(invoices.edit(), AppError);
            // The script lives only to the end of this block, so the expected refusal cannot carry
            // over to the next invoice.
            ScopedDialogScript refused({{DialogKind::Message, QStringLiteral("This order can not be modified")}});
            EXPECT_FALSE(frame.btnUpdateClick(false));
            refused->verifyFinished();
            EXPECT_EQ(description(c.id), QStringLiteral("as entered"));
            continue;
        }
        // A clerk of level 1 only reads the tables: the database refuses
        // his saves whatever the screen lets him try.
        if (level < 2)
            continue;
        // Reached for 542 at level 2, and for both 540 and 542 at level 3. The post comes before
        // Update, whose success is then judged by the text found in the table.
        invoices.edit();
        invoices.fieldByName(QStringLiteral("DESCRIPTION")).setAsString(QStringLiteral("changed"));
        invoices.post();
        ScopedDialogScript none;
        EXPECT_TRUE(frame.btnUpdateClick(false));
        none->verifyFinished();
        EXPECT_EQ(description(c.id), QStringLiteral("changed"));
    }
}

TEST_P(CustInvoiceRights, TheOutstandingViewIsForReceivablesAndSalesBelowAManager)
{
    const int level = GetParam();
    ClerkLogin clerk(*book, 2, {}, level);
    ClientDataSet& invoices = *book->sales().cdsCustInvoices;
    invoices.active() ? invoices.refresh() : invoices.open();
    // The list as job costing's service invoices open it too.
    TfrCustInvoices list(nullptr);
    const struct {
        const char* who;
        quint32 applications;
        // Of the nine combinations of level and application, only job costing at level 1 is
        // refused.
        bool sees;
    } cases[] = {
        {"job costing only", App(9), level >= 2},
        {"receivables", App(3), true},
        {"sales", App(6), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        book->fixture.db().connect()->execute(
            QStringLiteral("UPDATE EMPLOYEES SET APPLIC_ACCESS = %1 WHERE EMPLOYEE_ID = 2").arg(c.applications));
        // The order matters: the new access value is written by SQL, the employees are read again,
        // and only then does the clerk log in anew, so that the login is made with this case's
        // applications.
        book->mis().cdsEmployees->refresh();
        book->logIn(2);
        ScopedDialogScript script(
            c.sees ? QList<DialogStep>{}
                   : QList<DialogStep>{{DialogKind::Message, QStringLiteral("Access is only allowed for users with AR/Sales authorization")}});
        list.SetView(1, true);
        script->verifyFinished();
        // The tick and the dataset's filter are checked together, so a refused view must leave
        // neither behind.
        EXPECT_EQ(list.ViewChecked(1), c.sees);
        EXPECT_EQ(invoices.filter().contains(OwedAmount::OutstandingCustomerFilter()), c.sees);
        // Clears the view, so that a tick found in the next case comes from that case's own call.
        list.SetView(1, false);
    }
}

// Runs both tests at each level, six runs in all, with names ending in Level1 to Level3.
INSTANTIATE_TEST_SUITE_P(Levels, CustInvoiceRights, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });
