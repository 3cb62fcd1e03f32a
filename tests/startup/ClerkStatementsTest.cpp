// What a clerk's own login gets from the book with plain SQL, as an
// attacker would try it, on the test server: his rights are those the
// program gives a view-only employee (security level 1), and a procedure or
// a table the program leaves open to him must not do more for him than his
// rights allow.

#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbSecurity.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/startup/OrganisationBook.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
class ClerkStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORBLEK_SKIP_WITHOUT_TEST_SERVER();
        book = std::make_unique<OrganisationBook>(TestDatabase::Where::Server);
        clerk = QStringLiteral("CK") + QString::number(QCoreApplication::applicationPid() % 1000000);
        book->fixture.db().addUser(clerk, Password);
        // Hind, a clerk of branch 2 with a login of her own and view access.
        admin().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                       " STATUS, TERMINATED) VALUES (4, 'Hind', 'Omari', :U, 1, 2, 1, 0)"),
                        {{QStringLiteral("U"), clerk.toLower()}});
        book->dm().cdsEmployees->refresh();
        ScopedDialogScript none;
        CurUserIsDbAdmin = true;
        EXPECT_EQ(book->dm().ApplyEmpSecurityLevel(4), QString());
        CurUserIsDbAdmin = false;
        none->verifyFinished();
    }

    DbConnection& admin() { return book->conn(); }
    QVariant adminValue(const QString& sql) { return readValue(*book->fixture.db().connect(), sql); }
    // A connection of the clerk's own login.
    std::unique_ptr<DbConnection> asClerk() { return book->fixture.db().connect(clerk, Password); }
    // The statement as the clerk: the database's refusal, empty when it took it.
    QString refusal(const QString& sql)
    {
        try {
            asClerk()->execute(sql);
            return {};
        } catch (const DbError& error) {
            return error.message().isEmpty() ? QStringLiteral("?") : error.message();
        }
    }

    static inline const QString Password = QStringLiteral("pw-clerk-1");
    std::unique_ptr<OrganisationBook> book;
    QString clerk;
};
}

TEST_F(ClerkStatements, AViewOnlyClerkMovesNoStockAndMarksNoDocumentThroughTheProcedures)
{
    admin().execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, STOCK1, COST1, STOCK2, COST2, STOCK3, COST3)"
                                   " VALUES (10, 1, 10, 5, 0, 0, 0, 0)"));
    // Documents posted long ago, and what they came from.
    for (const char* sql :
         {"INSERT INTO SALE_ORDERS (ORDER_ID, CUSTOMER_ID, CURRENCY_ID, INVOICED) VALUES (70, 1, 3, 0)",
          "INSERT INTO PROJECTS (PROJECT_ID) VALUES (80)",
          "INSERT INTO PURCHASE_ORDERS (ORDER_ID, VENDOR_ID, INVOICED) VALUES (90, 1, 0)",
          "INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, ORDER_ID, POSTED, RELEATED_REC_REF)"
          " VALUES (540, 1, '2024-01-31', 45292, 70, 1, 11)",
          "INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, PROJECT_ID, POSTED, RELEATED_REC_REF)"
          " VALUES (541, 1, '2024-01-31', 45292, 80, 1, 12)",
          "INSERT INTO VENDOR_INVOICES (INVOICE_ID, VENDOR_ID, PERIOD, FISCAL_YEAR, CURRENCY_ID, ORDER_ID, POSTED, RELEATED_REC_REF)"
          " VALUES (640, 1, '2024-01-31', 45292, 3, 90, 1, 13)"})
        admin().execute(QString::fromLatin1(sql));

    const struct {
        const char* call;
        const char* refused;
    } calls[] = {
        {"EXECUTE PROCEDURE INCREASE_PART_STOCK(10, 1, 1000, 5, 1)", "no permission for UPDATE access to TABLE STORE_PARTS"},
        {"EXECUTE PROCEDURE MARK_SALE_ORDER_INVOICED(540)", "The invoice is not being posted"},
        {"EXECUTE PROCEDURE MARK_PROJECT_INVOICED(541)", "The invoice is not being posted"},
        {"EXECUTE PROCEDURE MARK_PURCHASE_ORDER_INVOICED(640, 77)", "The invoice is not being posted"},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.call);
        const QString refused = refusal(QString::fromLatin1(c.call));
        EXPECT_TRUE(refused.contains(QString::fromLatin1(c.refused))) << refused.toStdString();
    }
    EXPECT_EQ(adminValue(QStringLiteral("SELECT STOCK1 FROM STORE_PARTS WHERE PART_ID = 10")).value<Money>(), Money::fromInt(10));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT INVOICED FROM SALE_ORDERS WHERE ORDER_ID = 70")).toInt(), 0);
    EXPECT_TRUE(adminValue(QStringLiteral("SELECT INVOICE_ID FROM PROJECTS WHERE PROJECT_ID = 80")).isNull());
    EXPECT_TRUE(adminValue(QStringLiteral("SELECT INVOICE_ID FROM PURCHASE_ORDERS WHERE ORDER_ID = 90")).isNull());

    // A clerk who may change the stock himself still moves it through the
    // procedure.
    DbSecurity::grantOnTable(admin(), DbSecurity::Update, QStringLiteral("STORE_PARTS"), clerk);
    EXPECT_EQ(refusal(QStringLiteral("EXECUTE PROCEDURE INCREASE_PART_STOCK(10, 1, 10, 7, 1)")), QString());
    EXPECT_EQ(adminValue(QStringLiteral("SELECT STOCK1 FROM STORE_PARTS WHERE PART_ID = 10")).value<Money>(), Money::fromInt(20));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT COST1 FROM STORE_PARTS WHERE PART_ID = 10")).value<Money>(), Money::fromInt(6));
}
