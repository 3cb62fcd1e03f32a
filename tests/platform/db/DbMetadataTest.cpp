/*
 * Checks what is read from the Firebird catalog about tables, views, procedures and foreign keys,
 * and how names are quoted for use in SQL text. The fixture builds a small schema with awkward
 * traits: a composite key away from the first column, a mixed-case table, a view and a procedure.
 * The tests compare the metadata with that schema, adding further tables where they need
 * references. Names are matched exactly, letter case included, and the quoting functions that take
 * a connection also refuse names the database does not have.
 */
#include "platform/db/DbError.h"
#include "platform/db/DbIdentifier.h"
#include "platform/db/DbMetadata.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
class DbMetadataTest : public DatabaseTest {
protected:
    void prepareDatabase() override
    {
        // Declared out of alphabetical order, with a key of two columns
        // that are not the first ones.
        conn().executeDirect(QStringLiteral(
            "CREATE TABLE VOUCHER_ITEMS (NOTE BLOB SUB_TYPE TEXT, VOUCHER_ID BIGINT NOT NULL,"
            " AMOUNT NUMERIC(18,4) DEFAULT 0 NOT NULL, ITEM_NO SMALLINT NOT NULL, NAME_AR VARCHAR(100),"
            " CODE CHAR(5), POSTED BOOLEAN, RATE DECIMAL(9,2), ENTERED TIMESTAMP,"
            " PRIMARY KEY (VOUCHER_ID, ITEM_NO))"));
        // The quotes keep the letter case in the catalog; unquoted, Firebird would store
        // MIXED-style capitals and the exact-name checks would have nothing to tell apart.
        conn().executeDirect(QStringLiteral("CREATE TABLE \"mixed Case\" (\"Id\" INTEGER)"));
        conn().executeDirect(QStringLiteral("CREATE VIEW POSTED_ITEMS AS SELECT VOUCHER_ID, AMOUNT FROM VOUCHER_ITEMS"));
        conn().executeDirect(QStringLiteral("CREATE PROCEDURE NOTHING AS BEGIN END"));
    }
};
}

TEST_P(DbMetadataTest, TableColumnsComeInDeclaredOrder)
{
    // Size holds characters for text and precision for numerics, and is 0 for the other types:
    // NUMERIC(18,4) gives 18 and 4, VARCHAR(100) gives 100 and 0. DECIMAL(9,2) is reported as
    // Numeric too.
    const struct { const char* name; DbFieldType type; int size; int scale; bool nullable; bool key; } expected[] = {
        {"NOTE", DbFieldType::TextBlob, 0, 0, true, false},
        {"VOUCHER_ID", DbFieldType::BigInt, 0, 0, false, true},
        {"AMOUNT", DbFieldType::Numeric, 18, 4, false, false},
        {"ITEM_NO", DbFieldType::SmallInt, 0, 0, false, true},
        {"NAME_AR", DbFieldType::VarChar, 100, 0, true, false},   // characters, not UTF-8 bytes
        {"CODE", DbFieldType::Char, 5, 0, true, false},
        {"POSTED", DbFieldType::Boolean, 0, 0, true, false},
        {"RATE", DbFieldType::Numeric, 9, 2, true, false},
        {"ENTERED", DbFieldType::Timestamp, 0, 0, true, false},
    };
    const QList<DbColumn> columns = DbMetadata::tableColumns(conn(), QStringLiteral("VOUCHER_ITEMS"));
    // An assertion, not an expectation, because the loop uses the same index for both lists and
    // extra columns would run past the expected array.
    ASSERT_EQ(columns.size(), qsizetype(std::size(expected)));
    for (int i = 0; i < columns.size(); ++i) {
        const DbColumn& c = columns[i];
        EXPECT_EQ(c.name, QString::fromLatin1(expected[i].name)) << "column " << i;
        EXPECT_EQ(c.type, expected[i].type) << expected[i].name;
        EXPECT_EQ(c.size, expected[i].size) << expected[i].name;
        EXPECT_EQ(c.scale, expected[i].scale) << expected[i].name;
        EXPECT_EQ(c.nullable, expected[i].nullable) << expected[i].name;
        EXPECT_EQ(c.inPrimaryKey, expected[i].key) << expected[i].name;
    }
    // A view's columns can be listed like a table's.
    EXPECT_EQ(DbMetadata::tableColumns(conn(), QStringLiteral("POSTED_ITEMS")).size(), 2);
    EXPECT_TRUE(DbMetadata::tableColumns(conn(), QStringLiteral("voucher_items")).isEmpty());   // names are exact
}

TEST_P(DbMetadataTest, ForeignKeysBothWays)
{
    conn().executeDirect(QStringLiteral("CREATE TABLE ACCOUNTS (ACCOUNT_ID BIGINT NOT NULL PRIMARY KEY)"));
    // ITEM_NO is declared before VOUCHER_ID here, while the key names them the other way round, so
    // the test can tell key order from table order.
    conn().executeDirect(QStringLiteral(
        "CREATE TABLE ITEM_LINKS (LINK_ID INTEGER NOT NULL PRIMARY KEY, ITEM_NO SMALLINT, VOUCHER_ID BIGINT,"
        " ACCOUNT_ID BIGINT,"
        " CONSTRAINT LINK_ITEM FOREIGN KEY (VOUCHER_ID, ITEM_NO) REFERENCES VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO)"
        "  ON UPDATE CASCADE,"
        " CONSTRAINT LINK_ACC FOREIGN KEY (ACCOUNT_ID) REFERENCES ACCOUNTS ON DELETE SET NULL)"));
    const QList<DbForeignKey> own = DbMetadata::foreignKeys(conn(), QStringLiteral("ITEM_LINKS"));
    ASSERT_EQ(own.size(), 2);
    // Keys come ordered by name: LINK_ACC is first although it was declared second.
    EXPECT_EQ(own[0].name, QStringLiteral("LINK_ACC"));
    EXPECT_EQ(own[0].columns, QStringList{QStringLiteral("ACCOUNT_ID")});
    EXPECT_EQ(own[0].referencedTable, QStringLiteral("ACCOUNTS"));
    EXPECT_EQ(own[0].deleteRule, QStringLiteral("SET NULL"));
    EXPECT_EQ(own[1].name, QStringLiteral("LINK_ITEM"));
    EXPECT_EQ(own[1].table, QStringLiteral("ITEM_LINKS"));
    // Both lists follow the order of the key, so the columns pair up by position.
    EXPECT_EQ(own[1].columns, (QStringList{QStringLiteral("VOUCHER_ID"), QStringLiteral("ITEM_NO")}));
    EXPECT_EQ(own[1].referencedColumns, (QStringList{QStringLiteral("VOUCHER_ID"), QStringLiteral("ITEM_NO")}));
    EXPECT_EQ(own[1].updateRule, QStringLiteral("CASCADE"));
    // No delete rule was declared for this key, and RESTRICT is what is reported then.
    EXPECT_EQ(own[1].deleteRule, QStringLiteral("RESTRICT"));

    // The opposite direction: keys of other tables that point at this one. LINK_ACC is absent
    // because it refers to ACCOUNTS.
    const QList<DbForeignKey> referring = DbMetadata::referencingKeys(conn(), QStringLiteral("VOUCHER_ITEMS"));
    ASSERT_EQ(referring.size(), 1);
    EXPECT_EQ(referring[0].name, QStringLiteral("LINK_ITEM"));
    EXPECT_TRUE(DbMetadata::referencingKeys(conn(), QStringLiteral("ITEM_LINKS")).isEmpty());
}

TEST_P(DbMetadataTest, ListsUserTablesViewsAndProcedures)
{
    // The view is not among the tables, and capitals sort before small letters, so mixed Case
    // comes last.
    EXPECT_EQ(DbMetadata::tables(conn()), (QStringList{QStringLiteral("VOUCHER_ITEMS"), QStringLiteral("mixed Case")}));
    EXPECT_EQ(DbMetadata::views(conn()), QStringList{QStringLiteral("POSTED_ITEMS")});
    EXPECT_EQ(DbMetadata::procedures(conn()), QStringList{QStringLiteral("NOTHING")});
}

TEST_P(DbMetadataTest, IdentifiersAreQuotedAndChecked)
{
    // A quote inside a name is doubled, so a"; DROP stays within the identifier as a""; DROP and
    // cannot end it early.
    const struct { const char* name; const char* quoted; } cases[] = {
        {"VOUCHER_ITEMS", "\"VOUCHER_ITEMS\""},
        {"ali", "\"ali\""},                                  // letter case kept
        {"a\"; DROP TABLE X; --", "\"a\"\"; DROP TABLE X; --\""},
        {"حساب", "\"حساب\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quoteIdentifier(QString::fromUtf8(c.name)), QString::fromUtf8(c.quoted));
    // Refused are an empty name, one of 32 characters, where Firebird 3 allows 31, and one with a
    // line break.
    for (const QString& bad : {QString(), QString(32, u'A'), QStringLiteral("A\nB")})
        EXPECT_THROW(quoteIdentifier(bad), DbError) << bad.toStdString();

    // These look the name up before quoting it; a view is accepted where a table name is asked
    // for.
    EXPECT_EQ(quoteTableName(conn(), QStringLiteral("mixed Case")), QStringLiteral("\"mixed Case\""));
    EXPECT_EQ(quoteTableName(conn(), QStringLiteral("POSTED_ITEMS")), QStringLiteral("\"POSTED_ITEMS\""));
    EXPECT_EQ(quoteColumnName(conn(), QStringLiteral("mixed Case"), QStringLiteral("Id")), QStringLiteral("\"Id\""));
    EXPECT_EQ(quoteProcedureName(conn(), QStringLiteral("NOTHING")), QStringLiteral("\"NOTHING\""));
    // A name differing in letter case alone is unknown, and a table's name does not pass for a
    // procedure's.
    EXPECT_THROW(quoteTableName(conn(), QStringLiteral("MIXED CASE")), DbError);
    EXPECT_THROW(quoteColumnName(conn(), QStringLiteral("mixed Case"), QStringLiteral("ID")), DbError);
    EXPECT_THROW(quoteProcedureName(conn(), QStringLiteral("VOUCHER_ITEMS")), DbError);
}

// Both ways of reaching the database must report the same metadata.
INSTANTIATE_TEST_SUITE_P(Db, DbMetadataTest,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
