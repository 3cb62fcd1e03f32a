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

    // A clerk who may change the stock himself moves it through the
    // procedure only with a document of the part: his receipt's line of it,
    // written in the same transaction.
    DbSecurity::grantOnTable(admin(), DbSecurity::Update, QStringLiteral("STORE_PARTS"), clerk);
    DbSecurity::grantOnTable(admin(), DbSecurity::Insert, QStringLiteral("RECEIPT_ITEMS"), clerk);
    admin().execute(QStringLiteral("INSERT INTO RECEIPTS (RECEIPT_ID, ORDER_ID, STORE_ID, PERIOD, FISCAL_YEAR) VALUES (75, 90, 1,"
                                   " '2024-01-31', 45292)"));
    EXPECT_TRUE(refusal(QStringLiteral("EXECUTE PROCEDURE INCREASE_PART_STOCK(10, 1, 10, 7, 1)"))
                    .contains(QStringLiteral("A part's stock and cost layers move only with the documents that hold it")));
    EXPECT_EQ(refusal(QStringLiteral("EXECUTE BLOCK AS DECLARE COST NUMERIC(18,4); BEGIN"
                                     " INSERT INTO RECEIPT_ITEMS (RECEIPT_ID, ITEM_NO, PART_ID, QUANTITY, COST) VALUES (75, 1, 10, 10, 7);"
                                     " EXECUTE PROCEDURE INCREASE_PART_STOCK(10, 1, 10, 7, 1) RETURNING_VALUES :COST; END")),
              QString());
    EXPECT_EQ(adminValue(QStringLiteral("SELECT STOCK1 FROM STORE_PARTS WHERE PART_ID = 10")).value<Money>(), Money::fromInt(20));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT COST1 FROM STORE_PARTS WHERE PART_ID = 10")).value<Money>(), Money::fromInt(6));
}

// Hind's grants let her write EMPLOYEES (as a payroll application's would):
// what decides rights and branches stays the managers', her own row
// included, and no password hash is hers to read.
TEST_F(ClerkStatements, AClerkChangesNoRightsBranchOrLoginAndReadsNoPasswordHash)
{
    const QString omar = QStringLiteral("OM") + QString::number(QCoreApplication::applicationPid() % 1000000);
    book->fixture.db().addUser(omar, Password);
    admin().execute(QStringLiteral("UPDATE EMPLOYEES SET USER_ID = :U WHERE EMPLOYEE_ID = 2"), {{QStringLiteral("U"), omar}});
    admin().execute(QStringLiteral("UPDATE EMPLOYEES SET PASWRD = 'pbkdf2-sha256$1000$c2FsdA==$aGFzaA==' WHERE EMPLOYEE_ID = 1"));
    admin().execute(QStringLiteral("EXECUTE PROCEDURE SET_MAIL_SENDER_PASSWORD('B', 0, 'main-branch-secret')"));
    DbSecurity::grantOnTable(admin(), DbSecurity::Select | DbSecurity::Insert | DbSecurity::Update, QStringLiteral("EMPLOYEES"), clerk);
    DbSecurity::grantOnTable(admin(), DbSecurity::Select | DbSecurity::Update, QStringLiteral("EMPLOYEES"), omar);

    const QString refused = QStringLiteral("Only the database administrator or a manager may change");
    const struct {
        const char* statement;
        bool byManager; // run by Omar, a manager of level 2, instead of Hind
        bool taken;
    } cases[] = {
        {"UPDATE EMPLOYEES SET BRANCH_ID = 0 WHERE EMPLOYEE_ID = 4", false, false},
        {"UPDATE EMPLOYEES SET DEPARTMENT_ID = 3, DIVISION_ID = 1 WHERE EMPLOYEE_ID = 4", false, false},
        {"UPDATE EMPLOYEES SET SECURITY_PROFILE = 255 WHERE EMPLOYEE_ID = 4", false, false},
        {"UPDATE EMPLOYEES SET APPLIC_ACCESS = -1 WHERE EMPLOYEE_ID = 4", false, false},
        {"UPDATE EMPLOYEES SET ACCESS_PROFILES = 511, REPORT_ACCESS = 511 WHERE EMPLOYEE_ID = 4", false, false},
        {"UPDATE EMPLOYEES SET STATUS = 0 WHERE EMPLOYEE_ID = 1", false, false},
        {"UPDATE EMPLOYEES SET TERMINATED = 1 WHERE EMPLOYEE_ID = 1", false, false},
        {"UPDATE EMPLOYEES SET EMPLOYEE_ID = 40 WHERE EMPLOYEE_ID = 4", false, false},
        {"UPDATE EMPLOYEES SET USER_ID = '1' WHERE EMPLOYEE_ID = 4", false, false},
        {"UPDATE EMPLOYEES SET PASWRD = 'pbkdf2-sha256$1$eA==$eA==' WHERE EMPLOYEE_ID = 1", false, false},
        {"INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED, BRANCH_ID)"
         " VALUES (9, 'Twin', 'ck-twin', 0, 1, 0, 0)", false, false},
        {"INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED, BRANCH_ID, APPLIC_ACCESS)"
         " VALUES (9, 'Twin', '9', 0, 1, 0, 0, 255)", false, false},
        // What stays hers: her name, her mail address, her own password,
        // and a new employee without a login or rights.
        {"UPDATE EMPLOYEES SET NAME = 'Hind A.', EMAIL = 'hind@acme.test' WHERE EMPLOYEE_ID = 4", false, true},
        {"UPDATE EMPLOYEES SET PASWRD = 'pbkdf2-sha256$1000$b3du$b3du' WHERE EMPLOYEE_ID = 4", false, true},
        {"INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, USER_ID, SECURITY_LEVEL, STATUS, TERMINATED, BRANCH_ID)"
         " VALUES (9, 'New hire', '9', -1, 1, 0, 2)", false, true},
        // A manager moves another employee, never himself.
        {"UPDATE EMPLOYEES SET BRANCH_ID = 0, STATUS = 1 WHERE EMPLOYEE_ID = 9", true, true},
        {"UPDATE EMPLOYEES SET BRANCH_ID = 0 WHERE EMPLOYEE_ID = 2", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        QString failure;
        try {
            book->fixture.db().connect(c.byManager ? omar : clerk, Password)->execute(QString::fromLatin1(c.statement));
        } catch (const DbError& error) {
            failure = error.message();
        }
        if (c.taken)
            EXPECT_EQ(failure, QString());
        else
            EXPECT_TRUE(failure.contains(refused)) << failure.toStdString();
    }
    EXPECT_EQ(adminValue(QStringLiteral("SELECT BRANCH_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = 4")).toInt(), 2);
    EXPECT_EQ(adminValue(QStringLiteral("SELECT BRANCH_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = 2")).toInt(), 2);
    EXPECT_EQ(adminValue(QStringLiteral("SELECT NAME FROM EMPLOYEES WHERE EMPLOYEE_ID = 4")).toString(), QStringLiteral("Hind A."));

    // Still in her own branch, she reads no other branch's mail password.
    std::unique_ptr<DbConnection> hind = asClerk();
    EXPECT_TRUE(readValue(*hind, QStringLiteral("SELECT EMAIL_PASSWORD FROM MAIL_SENDER_PASSWORD('B', 0)")).isNull());
    // The hashes: a mark in EMPLOYEES, the hash where only the
    // administrator reads it.
    EXPECT_EQ(readValue(*hind, QStringLiteral("SELECT PASWRD FROM EMPLOYEES WHERE EMPLOYEE_ID = 1")).toString(), QStringLiteral("*"));
    EXPECT_EQ(readValue(*hind, QStringLiteral("SELECT PASWRD FROM EMPLOYEES WHERE EMPLOYEE_ID = 4")).toString(), QStringLiteral("*"));
    EXPECT_THROW(readValue(*hind, QStringLiteral("SELECT PASWRD FROM EMPLOYEE_PASSWORDS")), DbError);
    EXPECT_EQ(adminValue(QStringLiteral("SELECT PASWRD FROM EMPLOYEE_PASSWORDS WHERE EMPLOYEE_ID = 1")).toString(),
              QStringLiteral("pbkdf2-sha256$1000$c2FsdA==$aGFzaA=="));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT PASWRD FROM EMPLOYEE_PASSWORDS WHERE EMPLOYEE_ID = 4")).toString(),
              QStringLiteral("pbkdf2-sha256$1000$b3du$b3du"));
}

// What came to the book with the payroll, the time sheets, the company's
// settings, the tax codes and the opening balances: a view-only clerk
// changes none of it with plain SQL, whatever table or procedure he tries.
TEST_F(ClerkStatements, AViewOnlyClerkChangesNoPayTimeSettingTaxOrOpeningBalance)
{
    const char* const tries[] = {
        "UPDATE PA_PAY_PERIODS SET POSTED = 0",
        "DELETE FROM PA_PAY_PERIODS",
        "INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE) VALUES (4, CURRENT_DATE)",
        "UPDATE PA_TIME_SHEETS SET TOTAL_HOURS = 24",
        "UPDATE PA_WORKED_DAY_HOURS SET LABOR_COSTED = 0",
        "DELETE FROM PA_EARN_DEDUT_AMOUNTS",
        "UPDATE PA_EMP_SALARY_HEADS SET AMOUNT = 99999",
        "UPDATE PA_EMP_LOANS SET TOTAL_PAID = 0",
        "UPDATE PA_EMP_LEAVES SET BALANCE = 365",
        "UPDATE PA_PAY_PERIOD_JOURNAL_DATA SET PERIOD_ID = 0",
        "UPDATE PA_BANK_WAGES_LISTS SET AMOUNT = 0",
        "UPDATE GLOBAL_CONFIG_DATA SET STATUS = 0",
        "INSERT INTO GLOBAL_CONFIG_DATA (DESCRIPTION, STATUS) VALUES ('UpdatingXchngRate', 0)",
        "UPDATE COMPANY SET CURRENCY_ID = 2",
        "UPDATE TAXES SET RATE = 0",
        "DELETE FROM TAXES",
        "UPDATE CURRENCY_RATES SET XCHNG_RATE = 1",
        "UPDATE CUST_ACC_TOTALS SET PERIOD1_BALANCE = 0",
        "UPDATE VEND_ACC_TOTALS SET PERIOD1_BALANCE = 0",
        "UPDATE GL_ACC_BALANCES SET PERIOD1_BALANCE = 0",
    };
    for (const char* sql : tries) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(refusal(QString::fromLatin1(sql)).startsWith(QStringLiteral("no permission for ")));
    }
}

// Hind's grants let her enter her own time sheet (as the self-entry of
// time would): the days of a closed pay period stay as the period's
// posting left them, and only the period's posting closes a day.
TEST_F(ClerkStatements, AClerkChangesNoDayOfAClosedPayPeriod)
{
    admin().execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, TOTAL_HOURS, POSTED) VALUES (4, 46000, 8, 1)"));
    admin().execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, TOTAL_HOURS, POSTED) VALUES (4, 46001, 8, 0)"));
    DbSecurity::grantOnTable(admin(), DbSecurity::Select | DbSecurity::Insert | DbSecurity::Update | DbSecurity::Delete,
                             QStringLiteral("PA_TIME_SHEETS"), clerk);
    const QString closed = QStringLiteral("A day of a closed pay period is changed only by the payroll staff");
    const struct {
        const char* statement;
        bool taken;
    } cases[] = {
        {"UPDATE PA_TIME_SHEETS SET TOTAL_HOURS = 24 WHERE WORKED_DATE = 46000", false},
        {"UPDATE PA_TIME_SHEETS SET POSTED = 0 WHERE WORKED_DATE = 46000", false},
        {"DELETE FROM PA_TIME_SHEETS WHERE WORKED_DATE = 46000", false},
        {"UPDATE PA_TIME_SHEETS SET POSTED = 1 WHERE WORKED_DATE = 46001", false},
        {"INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, TOTAL_HOURS, POSTED) VALUES (4, 46002, 8, 1)", false},
        // Her open days stay hers.
        {"UPDATE PA_TIME_SHEETS SET TOTAL_HOURS = 7 WHERE WORKED_DATE = 46001", true},
        {"INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, TOTAL_HOURS) VALUES (4, 46003, 6)", true},
        {"DELETE FROM PA_TIME_SHEETS WHERE WORKED_DATE = 46003", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const QString refused = refusal(QString::fromLatin1(c.statement));
        if (c.taken)
            EXPECT_EQ(refused, QString());
        else
            EXPECT_TRUE(refused.contains(closed)) << refused.toStdString();
    }
    EXPECT_EQ(adminValue(QStringLiteral("SELECT LIST(WORKED_DATE || ':' || CAST(TOTAL_HOURS AS INTEGER) || ':' || POSTED, ' ')"
                                        " FROM (SELECT * FROM PA_TIME_SHEETS ORDER BY WORKED_DATE)"))
                  .toString(),
              QStringLiteral("46000:8:1 46001:7:0"));
}
