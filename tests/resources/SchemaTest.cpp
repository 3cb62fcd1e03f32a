/*
 * Holds the database's schema to two constant lists and then tries behaviour that metadata can't
 * show. The first two tests walk the lists and compare each row with what DbMetadata reads through
 * the fixture's connection: keys, required columns and counts from one, single columns by position
 * from the other. The other two write rows of their own, to see how text columns measure length
 * and whether sessions keep their stored report accounts apart. Each test runs against the
 * embedded and the server database, so an expectation must hold on both.
 */
#include "platform/core/Money.h"
#include "platform/db/DbError.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <utility>

namespace {
using T = DbFieldType;

// Adds nothing to its base; it gives the tests a suite name of their own. The connection, the
// database and the parameter come from the base.
class SchemaTest : public SchemaDatabaseTest {};

// Turns a space-separated list into a set, so the order of a composite key's columns is not
// compared. Text without words gives an empty set.
QSet<QString> names(const char* list)
{
    const QStringList parts = QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
    return QSet<QString>(parts.begin(), parts.end());
}

// Every table the start-up reads, with its keys and required columns.
const struct {
    const char* table;
    // The whole count of columns, so a column added or dropped fails the test even when the list
    // of single columns below doesn't mention it.
    int columns;
    const char* key;
    // All the columns that refuse null, not a selection: the test compares the sets for equality.
    // Key columns are repeated here because they are not nullable either.
    const char* required;
} Tables[] = {
    {"KEYS", 2, "TABLE_NAME", "TABLE_NAME"},
    {"COMPANY", 112, "BOOK_LOCATION", "BOOK_LOCATION BRANCH_TYPE COMPONENT_LOCATION COMPONENT_SEPERATOR MAIN_ACTIVITY"},
    {"BRANCHES", 116, "BRANCH_ID", "BRANCH_ID NAME"},
    {"DEPARTMENTS", 2, "DEPARTMENT_ID", "DEPARTMENT_ID DESCRIPTION"},
    {"DIVISIONS", 2, "DIVISION_ID", "DIVISION_ID DESCRIPTION"},
    {"BRANCH_DEPARTMENTS", 15, "DEP_ID", "DEP_ID BRANCH_ID"},
    {"BRANCH_DIVISIONS", 15, "DIV_ID", "DIV_ID BRANCH_ID"},
    {"EMPLOYEES", 79, "EMPLOYEE_ID", "EMPLOYEE_ID SECURITY_LEVEL USER_ID"},
    {"EMPLOYEE_AUTHORITY", 11, "EMPLOYEE_ID APPLICATION_ID", "EMPLOYEE_ID APPLICATION_ID"},
    {"MAIL_PASSWORDS", 3, "OWNER_KIND OWNER_ID", "OWNER_KIND OWNER_ID"},
    {"APPLICATION_TBLS", 3, "", "APPLICATION_ID TABLE_NAME ACCESS_LEVEL"},
    {"APPLIC_STORED_PROC", 3, "APPLICATION_ID STORED_PROC_NAME", "APPLICATION_ID STORED_PROC_NAME ACCESS_LEVEL"},
    {"ERROR_LOG", 6, "LOG_ENTRY_ID", "LOG_ENTRY_ID"},
    {"GLOBAL_CONFIG_DATA", 3, "DESCRIPTION", "DESCRIPTION"},
    {"GLOBAL_CONFIG_STRINGS", 2, "CODE", "CODE DESCRIPTION"},
};

// Columns by position: the first ones of each table (the key service takes
// the first column as the key), the last ones, and those whose type was a
// choice (money, floating point, pictures, the password hash).
const struct {
    // Rows of one table stand together; the test reads the metadata again whenever the name
    // changes from one row to the next.
    const char* table;
    // Counted from zero: COMPANY has 112 columns, so its last one is at 111.
    int position;
    const char* column;
    T type;
    // Characters for Char and VarChar, the precision for Numeric, and 0 for the other types.
    int size;
    // Digits after the decimal point: 4 for the Numeric columns, 0 elsewhere.
    int scale;
} Columns[] = {
    {"KEYS", 0, "TABLE_NAME", T::VarChar, 30, 0},
    {"KEYS", 1, "NEW_KEY", T::BigInt, 0, 0},
    {"COMPANY", 0, "BOOK_LOCATION", T::VarChar, 30, 0},
    {"COMPANY", 1, "NAME", T::VarChar, 100, 0},
    {"COMPANY", 2, "ADDRESS1", T::VarChar, 30, 0},
    {"COMPANY", 13, "TAX_DUE_METHOD", T::SmallInt, 0, 0},
    {"COMPANY", 16, "PRICE_FACTOR", T::Double, 0, 0},
    {"COMPANY", 17, "WORK_IN_PROCESS_ACC", T::Integer, 0, 0},
    {"COMPANY", 42, "PICKUP_FORM_NO", T::Char, 10, 0},
    {"COMPANY", 52, "LOGO", T::Blob, 0, 0},
    {"COMPANY", 57, "COMPONENT_LOCATION", T::Char, 5, 0},
    {"COMPANY", 67, "INCOME", T::Numeric, 18, 4},
    {"COMPANY", 111, "DEFFERED_TAX_ASSET_FINAN", T::Integer, 0, 0},
    {"BRANCHES", 0, "BRANCH_ID", T::SmallInt, 0, 0},
    {"BRANCHES", 1, "NAME", T::VarChar, 100, 0},
    {"BRANCHES", 2, "ADDRESS1", T::VarChar, 30, 0},
    {"BRANCHES", 3, "BRANCH_MANAGER", T::Integer, 0, 0},
    {"BRANCHES", 15, "INCOME_TAX_RATE", T::Double, 0, 0},
    {"BRANCHES", 20, "MINMUM_HOURLY_WAGE", T::Numeric, 18, 4},
    {"BRANCHES", 22, "STOCK_MOVEMENT_ACC", T::BigInt, 0, 0},
    {"BRANCHES", 30, "SALES_LIMIT", T::Numeric, 18, 4},
    {"BRANCHES", 54, "FOOTER_IMAGE", T::Blob, 0, 0},
    {"BRANCHES", 59, "PICKUP_PREFIX", T::Char, 4, 0},
    {"BRANCHES", 93, "REPORT_TO_WORK_AT", T::Time, 0, 0},
    {"BRANCHES", 115, "INCOME_TAX_METHOD", T::SmallInt, 0, 0},
    {"DEPARTMENTS", 0, "DEPARTMENT_ID", T::SmallInt, 0, 0},
    {"DEPARTMENTS", 1, "DESCRIPTION", T::VarChar, 100, 0},
    {"DIVISIONS", 0, "DIVISION_ID", T::SmallInt, 0, 0},
    {"DIVISIONS", 1, "DESCRIPTION", T::VarChar, 100, 0},
    {"BRANCH_DEPARTMENTS", 0, "DEP_ID", T::SmallInt, 0, 0},
    {"BRANCH_DEPARTMENTS", 1, "BRANCH_ID", T::SmallInt, 0, 0},
    {"BRANCH_DEPARTMENTS", 4, "ACCOUNT_ID", T::BigInt, 0, 0},
    {"BRANCH_DEPARTMENTS", 6, "BUDGET", T::Numeric, 18, 4},
    {"BRANCH_DEPARTMENTS", 14, "HEAD_ID", T::Integer, 0, 0},
    {"BRANCH_DIVISIONS", 0, "DIV_ID", T::SmallInt, 0, 0},
    {"BRANCH_DIVISIONS", 1, "BRANCH_ID", T::SmallInt, 0, 0},
    {"BRANCH_DIVISIONS", 13, "CLASS", T::SmallInt, 0, 0},
    {"EMPLOYEES", 0, "EMPLOYEE_ID", T::Integer, 0, 0},
    {"EMPLOYEES", 1, "LAST_NAME", T::VarChar, 30, 0},
    {"EMPLOYEES", 2, "NAME", T::VarChar, 100, 0},
    {"EMPLOYEES", 15, "BIRTH_DATE", T::Date, 0, 0},
    {"EMPLOYEES", 29, "PASWRD", T::VarChar, 200, 0},   // a salted hash, never the password
    {"EMPLOYEES", 31, "SECURITY_LEVEL", T::Integer, 0, 0},
    {"EMPLOYEES", 32, "USER_ID", T::VarChar, 10, 0},
    {"EMPLOYEES", 37, "HOURLY_RATE", T::Numeric, 18, 4},
    {"EMPLOYEES", 43, "FUND_ID", T::BigInt, 0, 0},
    {"EMPLOYEES", 49, "TITLE", T::Char, 5, 0},
    {"EMPLOYEES", 54, "SALARY", T::Numeric, 18, 4},
    {"EMPLOYEES", 66, "ONDUTY_RATE", T::Double, 0, 0},
    {"EMPLOYEES", 75, "COUNTRY_CODE", T::SmallInt, 0, 0},
    {"EMPLOYEES", 76, "REPORT_ACCESS", T::Integer, 0, 0},   // report groups, apart from ACCESS_PROFILES
    {"EMPLOYEES", 78, "ORIGIN_COUNTRY_CODE", T::SmallInt, 0, 0}, // the country list's code, named in the interface language
    {"EMPLOYEE_AUTHORITY", 0, "EMPLOYEE_ID", T::Integer, 0, 0},
    {"EMPLOYEE_AUTHORITY", 1, "APPLICATION_ID", T::Integer, 0, 0},
    {"EMPLOYEE_AUTHORITY", 2, "VIEW_PRIV", T::SmallInt, 0, 0},
    {"EMPLOYEE_AUTHORITY", 10, "REFERENCING_AUTH", T::SmallInt, 0, 0},
    {"APPLICATION_TBLS", 0, "APPLICATION_ID", T::Integer, 0, 0},
    {"APPLICATION_TBLS", 1, "TABLE_NAME", T::VarChar, 150, 0},
    {"APPLICATION_TBLS", 2, "ACCESS_LEVEL", T::SmallInt, 0, 0},
    {"APPLIC_STORED_PROC", 0, "APPLICATION_ID", T::Integer, 0, 0},
    {"APPLIC_STORED_PROC", 1, "STORED_PROC_NAME", T::VarChar, 200, 0},
    {"APPLIC_STORED_PROC", 2, "ACCESS_LEVEL", T::SmallInt, 0, 0},
    {"ERROR_LOG", 0, "LOG_ENTRY_ID", T::BigInt, 0, 0},
    {"ERROR_LOG", 1, "ENTRY_TIME", T::Timestamp, 0, 0},
    {"ERROR_LOG", 2, "USER", T::Integer, 0, 0},
    {"ERROR_LOG", 3, "TABLES", T::VarChar, 50, 0},
    {"ERROR_LOG", 4, "SQL", T::VarChar, 500, 0},
    {"ERROR_LOG", 5, "ERROR", T::VarChar, 250, 0},
    {"GLOBAL_CONFIG_DATA", 0, "DESCRIPTION", T::VarChar, 120, 0},
    {"GLOBAL_CONFIG_DATA", 1, "STATUS", T::Integer, 0, 0},
    {"GLOBAL_CONFIG_DATA", 2, "ST_GROUP", T::SmallInt, 0, 0},
    {"GLOBAL_CONFIG_STRINGS", 0, "CODE", T::SmallInt, 0, 0},
    {"GLOBAL_CONFIG_STRINGS", 1, "DESCRIPTION", T::VarChar, 1200, 0},
    {"MAIL_PASSWORDS", 2, "EMAIL_PASSWORD", T::VarChar, 400, 0},
};
}

TEST_P(SchemaTest, HoldsEveryTableWithItsKeysAndRequiredColumnsAndNoRows)
{
    const QStringList tables = DbMetadata::tables(conn());
    for (const auto& t : Tables) {
        const QString table = QString::fromLatin1(t.table);
        // Stops the whole test at a missing table, since the count of its rows further down could
        // not run without it.
        ASSERT_TRUE(tables.contains(table)) << t.table;
        const QList<DbColumn> columns = DbMetadata::tableColumns(conn(), table);
        EXPECT_EQ(columns.size(), t.columns) << t.table;
        // Fresh sets for each table, filled from the metadata in one pass; a key column normally
        // lands in both.
        QSet<QString> key, required;
        for (const DbColumn& c : columns) {
            if (c.inPrimaryKey)
                key.insert(c.name);
            if (!c.nullable)
                required.insert(c.name);
        }
        EXPECT_EQ(key, names(t.key)) << t.table;
        EXPECT_EQ(required, names(t.required)) << t.table;

        // A table name can't be a query parameter, so it is joined into the text; it comes only
        // from the constant list above.
        DbQuery rows(conn(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
        rows.open();
        EXPECT_EQ(rows.value(0).toLongLong(), 0) << t.table;   // the empty image: not even the "FIREBIRD" row
    }
}

TEST_P(SchemaTest, ColumnsComeInOrderWithTheirTypes)
{
    // Empty at the start, so the first row of the list always loads its table's columns.
    QString table;
    QList<DbColumn> columns;
    for (const auto& c : Columns) {
        // Reads the metadata once for each run of rows with the same table name.
        if (table != QString::fromLatin1(c.table)) {
            table = QString::fromLatin1(c.table);
            columns = DbMetadata::tableColumns(conn(), table);
        }
        // Must stop the test rather than only record a failure, because the next line indexes the
        // list with this position.
        ASSERT_LT(c.position, columns.size()) << c.table << "." << c.column;
        const DbColumn& column = columns[c.position];
        // When a column was inserted or moved, the name differs here first, which explains the
        // type and size failures that may follow.
        EXPECT_EQ(column.name, QString::fromLatin1(c.column)) << c.table << " column " << c.position;
        EXPECT_EQ(column.type, c.type) << c.table << "." << c.column;
        EXPECT_EQ(column.size, c.size) << c.table << "." << c.column;
        EXPECT_EQ(column.scale, c.scale) << c.table << "." << c.column;
    }
}

TEST_P(SchemaTest, ArabicNamesFillTheirColumnsByCharacters)
{
    // Exactly as long as NAME allows. If the column counted bytes, this value would be twice too
    // long and the first insert would fail.
    const QString first = QString(100, QChar(0x0639));   // 100 letters, 200 bytes in UTF-8
    const QString last = QStringLiteral("الأحمدي");
    // Names every required column of EMPLOYEES (EMPLOYEE_ID, USER_ID and SECURITY_LEVEL), so a
    // refused insert is not due to a missing value.
    const QString insert = QStringLiteral(
        "INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL) VALUES (:ID, :NAME, :LAST, :USER, -1)");
    conn().execute(insert, {{QStringLiteral("ID"), 1}, {QStringLiteral("NAME"), first}, {QStringLiteral("LAST"), last},
                            {QStringLiteral("USER"), QStringLiteral("سارة")}});

    DbQuery q(conn(), QStringLiteral("SELECT NAME, LAST_NAME, USER_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = 1"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value(QStringLiteral("NAME")).toString(), first);
    EXPECT_EQ(q.value(QStringLiteral("LAST_NAME")).toString(), last);
    EXPECT_EQ(q.value(QStringLiteral("USER_ID")).toString(), QStringLiteral("سارة"));
    q.close();

    // One character more, 101 in all, must be refused rather than cut. The ID and the user differ
    // from the first row's, so a repeated key can't be what raises the error.
    EXPECT_THROW(conn().execute(insert, {{QStringLiteral("ID"), 2}, {QStringLiteral("NAME"), first + u'x'},
                                         {QStringLiteral("LAST"), last}, {QStringLiteral("USER"), QStringLiteral("u2")}}),
                 DbError);
}

namespace {
// The period-12 sums of one employee's stored accounts, in a transaction
// of the connection.
std::pair<double, double> storedTotals(DbConnection& connection, int transaction)
{
    // The 7 is the same employee storeClass stores for, and 43466 is the fiscal year start the
    // test gives its balances; the sums find nothing if these drift apart.
    DbQuery sum(connection, QStringLiteral("SELECT PERIOD_TOTAL, PERIOD_TOTAL_SUM FROM GET_ACC_LIST_TOTAL_SUM(7, 12, 43466)"));
    // Set before opening, so the procedure runs in the transaction that stored the accounts and
    // can see them.
    sum.setTransaction(transaction);
    sum.open();
    // Exact comparison of doubles is sound here because the test uses whole numbers only.
    const std::pair<double, double> totals(moneyOf(sum.value(0)).toDouble(), moneyOf(sum.value(1)).toDouble());
    sum.close();
    return totals;
}

// Stores the accounts of one class for the session by selecting from a procedure: the storing
// happens as a side effect of the query, in the given transaction.
void storeClass(DbConnection& connection, int transaction, int financialClass)
{
    DbQuery store(connection, QStringLiteral("SELECT STORED_ACC_COUNT FROM STORE_FINAN_CLASS_ACCOUNTS(7, :CLASS, -1, -1, -1)"));
    store.setTransaction(transaction);
    store.setParam(QStringLiteral("CLASS"), financialClass);
    store.open();
    // One, because the test creates a single account in each class.
    EXPECT_EQ(store.value(0).toLongLong(), 1);
    store.close();
}
}

// Two sessions of one employee summing different classes at once: each
// sums the accounts it stored itself, though the other stored and summed
// its own meanwhile; what a session stored is gone when its transaction
// ends, and a session that stored none sums nothing.
TEST_P(SchemaTest, EachConnectionSumsTheReportAccountsItStored)
{
    // One account for each class, with the id serving as financial id, account id and name. The
    // amounts are chosen so that mixed sessions show: apart they give 7 and 107, or -3 and 37,
    // while together they would give 4 and 144.
    for (const auto& [id, cls, open, period12] : {std::tuple(1100, 1, 100, 7), std::tuple(2100, 2, 40, -3)}) {
        conn().execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (%1, 'C', %2, 1)")
                           .arg(id)
                           .arg(cls));
        // QString::arg replaces every %1 at once, so a single call fills all three places.
        conn().execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                                      " VALUES (%1, '%1', %1, 1, '00000')")
                           .arg(id));
        conn().execute(QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD12_BALANCE)"
                                      " VALUES (%1, 43466, %2, %3)")
                           .arg(id)
                           .arg(open)
                           .arg(period12));
    }
    const std::unique_ptr<DbConnection> second = db().connect();
    // The order matters: both sessions store before either sums, and the second one sums and
    // commits while the first is still open.
    conn().startTransaction(1);
    storeClass(conn(), 1, 1);
    second->startTransaction(1);
    storeClass(*second, 1, 2);
    // Class 2 alone: -3 for the period, and 40 - 3 = 37 with the opening balance.
    EXPECT_EQ(storedTotals(*second, 1), std::pair(-3.0, 37.0));
    second->commit(1);
    // Still class 1 alone, 7 and 100 + 7 = 107, after the other session's commit: ending one
    // transaction must not clear what another session stored.
    EXPECT_EQ(storedTotals(conn(), 1), std::pair(7.0, 107.0));
    conn().commit(1);
    const std::unique_ptr<DbConnection> third = db().connect();
    // The first connection did store accounts, but in a transaction that has ended; the third
    // never stored any. Both must sum to zero in a new transaction.
    for (DbConnection* connection : {&conn(), third.get()}) {
        connection->startTransaction(2);
        EXPECT_EQ(storedTotals(*connection, 2), std::pair(0.0, 0.0));
        connection->commit(2);
    }
}

// Runs the four tests once for each place the database can live, eight runs in all, with paramName
// supplying the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Db, SchemaTest,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
