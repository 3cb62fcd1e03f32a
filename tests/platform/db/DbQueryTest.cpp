/*
 * Runs the query layer against a real database, from parameter names through execution to the
 * columns and rows that come back. A query takes its values through setParam() or setParams(),
 * then is either opened and stepped with next() until eof(), or executed and asked for
 * rowsAffected(). The cases count on an ITEMS table that starts empty, and fill it with
 * insertItems() or with statements of their own. Amounts are compared as Money, built by
 * moneyValue().
 */
#include "platform/core/Money.h"
#include "platform/db/DbError.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {
// The raw number counts ten-thousandths, the four decimals of NUMERIC(18,4): 15000 stands for 1.5.
QVariant moneyValue(qint64 raw)
{
    return QVariant::fromValue(Money::fromRaw(raw));
}

class DbQueries : public DatabaseTest {
protected:
    // ID and AMOUNT refuse nulls while the other two accept them, which
    // ResultColumnsDescribeTheResult checks. KeptStatementsGiveWayToMetadataChanges counts on
    // exactly four columns.
    void prepareDatabase() override
    {
        conn().executeDirect(QStringLiteral(
            "CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, VOUCHER_ID BIGINT,"
            " AMOUNT NUMERIC(18,4) NOT NULL, NAME VARCHAR(40))"));
    }

    // Numbering starts at 1 on each call, so a second call in one case would break the primary
    // key.
    void insertItems(int count)
    {
        // :ID stands twice in the text but is set once: row 2 gets ID 2, amount 2 and the name
        // "item 2". The fixed VOUCHER_ID 7 lets a case address all these rows at once.
        DbQuery insert(conn(), QStringLiteral("INSERT INTO ITEMS (ID, VOUCHER_ID, AMOUNT, NAME) VALUES (:ID, 7, :ID, :NAME)"));
        for (int id = 1; id <= count; ++id) {
            insert.setParam(QStringLiteral("ID"), id);
            insert.setParam(QStringLiteral("NAME"), QStringLiteral("item %1").arg(id));
            insert.execute();
        }
    }
};
}

TEST_P(DbQueries, NamedParametersSkipLiteralsIdentifiersAndComments)
{
    // The doubled quote does not end the first literal, and the line comment ends at \n, so the
    // FROM after it is still read. Only :first, :"Mixed" and :FIRST are left as parameters.
    DbQuery q(conn(), QStringLiteral(
        "SELECT 'it''s :NOT' || CAST(:first AS VARCHAR(10)) AS \"a:B\", q'{:Q}' AS Q2 -- :LINE\n"
        "FROM RDB$DATABASE /* :BLOCK */ WHERE CAST(:\"Mixed\" AS INTEGER) = 5 AND CAST(:FIRST AS VARCHAR(10)) = 'v'"));
    // :first and :FIRST fold to one upper-case name, the delimited one keeps its case.
    EXPECT_EQ(q.paramNames(), (QStringList{QStringLiteral("FIRST"), QStringLiteral("Mixed")}));
    EXPECT_THROW(q.setParam(QStringLiteral("MIXED"), 5), DbError);   // a delimited name is exact
    EXPECT_THROW(q.setParam(QStringLiteral("LINE"), 5), DbError);
    q.setParam(QStringLiteral("First"), QStringLiteral("v"));        // an undelimited one is not
    q.setParam(QStringLiteral("Mixed"), 5);
    q.open();
    ASSERT_FALSE(q.eof());
    // One value serves both places of FIRST: it is appended to the literal here, and it satisfies
    // the WHERE clause, without which there would be no row.
    EXPECT_EQ(q.value(QStringLiteral("a:B")).toString(), QStringLiteral("it's :NOTv"));
    EXPECT_EQ(q.value(QStringLiteral("q2")).toString(), QStringLiteral(":Q"));
}

// PSQL names its own variables :NAME: EXECUTE BLOCK takes parameters in its
// declaration only, stored code takes none.
TEST_P(DbQueries, PsqlVariablesAreLeftAlone)
{
    // Goes through execute(), not executeDirect(), so the colons in the body pass through the same
    // handling of names as a query's.
    conn().execute(QStringLiteral(
        "CREATE OR ALTER PROCEDURE ADD_ITEMS (FIRST_ID INTEGER, N INTEGER) AS\n"
        "DECLARE I INTEGER = 0;\n"
        "BEGIN\n"
        "  WHILE (:I < :N) DO BEGIN INSERT INTO ITEMS (ID, AMOUNT) VALUES (:FIRST_ID + :I, 1); I = :I + 1; END\n"
        "END"));
    // In the declaration :first_id is a parameter, in the body :FIRST_ID is the block's own
    // variable. With 10 the block has ADD_ITEMS insert the IDs 10 and 11, then names each row
    // after the second parameter and its ID.
    DbQuery block(conn(), QStringLiteral(
        "EXECUTE BLOCK (FIRST_ID INTEGER = :first_id, NAME VARCHAR(40) = :\"Name\")\n"
        "AS\n"
        "DECLARE ID INTEGER;\n"
        "BEGIN\n"
        "  EXECUTE PROCEDURE ADD_ITEMS :FIRST_ID, 2;\n"
        "  FOR SELECT ID FROM ITEMS WHERE ID >= :FIRST_ID INTO :ID DO\n"
        "    UPDATE ITEMS SET NAME = :NAME || ' ' || CAST(:ID AS VARCHAR(10)) WHERE ID = :ID;\n"
        "END"));
    EXPECT_EQ(block.paramNames(), (QStringList{QStringLiteral("FIRST_ID"), QStringLiteral("Name")}));
    block.setParams({{QStringLiteral("FIRST_ID"), 10}, {QStringLiteral("Name"), QStringLiteral("بند")}});
    block.execute();
    DbQuery names(conn(), QStringLiteral("SELECT NAME FROM ITEMS ORDER BY ID"));
    QStringList written;
    for (names.open(); !names.eof(); names.next())
        written << names.value(0).toString();
    EXPECT_EQ(written, (QStringList{QStringLiteral("بند 10"), QStringLiteral("بند 11")}));
}

TEST_P(DbQueries, ReadingRunsInAReadOnlyTransactionOfItsOwn)
{
    // CURRENT_TRANSACTION makes the query report on the very transaction it runs in.
    const QString readOnly = QStringLiteral(
        "SELECT MON$READ_ONLY FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
    DbQuery q(conn(), readOnly);
    q.open();
    EXPECT_EQ(q.value(0), QVariant(qint64(1)));
    conn().startTransaction(1);
    // The same query, still open from before, moves to the explicitly started transaction 1, which
    // can write, and so reads 0.
    q.setTransaction(1);
    q.open();
    EXPECT_EQ(q.value(0), QVariant(qint64(0)));
    conn().rollback(1);
    // A blob parameter of a read is no write.
    conn().executeDirect(QStringLiteral("CREATE TABLE MEMOS (ID INTEGER, NOTE BLOB SUB_TYPE TEXT)"));
    conn().execute(QStringLiteral("INSERT INTO MEMOS VALUES (1, 'a long note')"));
    DbQuery memo(conn(), QStringLiteral("SELECT ID FROM MEMOS WHERE NOTE = :NOTE"));
    memo.setParam(QStringLiteral("NOTE"), QStringLiteral("a long note"));
    // No transaction was set on this query, so the blob value has to get through within the read's
    // own read-only transaction.
    memo.open();
    ASSERT_FALSE(memo.eof());
    EXPECT_EQ(memo.value(0), QVariant(qint64(1)));
}

TEST_P(DbQueries, ParametersKeepTheirValuesAcrossExecutions)
{
    DbQuery insert(conn(), QStringLiteral("INSERT INTO ITEMS (ID, VOUCHER_ID, AMOUNT) VALUES (:ID, :VOUCHER_ID, :AMOUNT)"));
    // Set once before the loop. Only ID changes between executions, and the other two must still
    // be there for the second and third row.
    insert.setParam(QStringLiteral("VOUCHER_ID"), 7);
    insert.setParam(QStringLiteral("AMOUNT"), moneyValue(15000));
    for (int id = 1; id <= 3; ++id) {
        insert.setParam(QStringLiteral("ID"), id);
        insert.execute();
        EXPECT_EQ(insert.rowsAffected(), 1);
    }
    // Forgets all values, so the refused insert below leaves no row 4, which the last read of this
    // case confirms.
    insert.clearParams();
    insert.setParam(QStringLiteral("ID"), 4);
    EXPECT_THROW(insert.execute(), DbError);   // no value for VOUCHER_ID any more

    DbQuery read(conn(), QStringLiteral("SELECT VOUCHER_ID, AMOUNT FROM ITEMS WHERE ID = :ID"));
    // Each open() replaces the previous result without a close(). The order differs from that of
    // the inserts, so a stale value of ID would not go unseen if the row were missing.
    for (int id : {3, 1, 2}) {
        read.setParam(QStringLiteral("ID"), id);
        read.open();
        ASSERT_FALSE(read.eof()) << id;
        EXPECT_EQ(read.value(0), QVariant(qint64(7)));
        EXPECT_EQ(read.value(1), moneyValue(15000));
    }
    read.setParam(QStringLiteral("ID"), 4);
    read.open();
    EXPECT_TRUE(read.eof());
}

TEST_P(DbQueries, RowsAffectedCountsChangedRows)
{
    insertItems(3);
    // The order matters, as each statement works on what the one before left: the delete takes one
    // of three rows, so the last insert copies two, as IDs 12 and 13.
    const struct { const char* sql; qint64 rows; } cases[] = {
        {"UPDATE ITEMS SET AMOUNT = 0 WHERE ID = 99", 0},   // what the three-try updates look for
        {"UPDATE ITEMS SET AMOUNT = AMOUNT + 1 WHERE VOUCHER_ID = 7", 3},
        {"DELETE FROM ITEMS WHERE ID = 1", 1},
        {"INSERT INTO ITEMS (ID, AMOUNT) SELECT ID + 10, AMOUNT FROM ITEMS", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conn().execute(QString::fromLatin1(c.sql)), c.rows) << c.sql;
}

TEST_P(DbQueries, ReadsRowsForwardUntilEof)
{
    DbQuery q(conn(), QStringLiteral("SELECT ID, NAME FROM ITEMS ORDER BY ID DESC"));
    // An empty result is open and at its end at once, and reading a value there throws instead of
    // giving a null.
    q.open();
    EXPECT_TRUE(q.isOpen());
    EXPECT_TRUE(q.eof());
    EXPECT_THROW(q.value(0), DbError);

    insertItems(3);
    QStringList names;
    // Opening again without closing runs the statement anew, so it sees the rows inserted since.
    for (q.open(); !q.eof(); q.next())
        names.append(q.value(QStringLiteral("NAME")).toString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("item 3"), QStringLiteral("item 2"), QStringLiteral("item 1")}));
    q.next();   // past the end stays at the end
    EXPECT_TRUE(q.eof());
    q.close();
    EXPECT_FALSE(q.isOpen());
}

TEST_P(DbQueries, ResultColumnsDescribeTheResult)
{
    DbQuery q(conn(), QStringLiteral("SELECT ID, AMOUNT, NAME AS CUSTOMER, AMOUNT * 2 AS DOUBLED FROM ITEMS"));
    const QList<DbColumn>& columns = q.columns();   // known before the first open
    // For a numeric column size is the precision, for text the declared length, and for an integer
    // 0. The name is the alias, while field is the table column behind it, empty for an
    // expression.
    const struct { const char* name; DbFieldType type; int size; int scale; bool nullable; const char* field; } expected[] = {
        {"ID", DbFieldType::Integer, 0, 0, false, "ID"},
        {"AMOUNT", DbFieldType::Numeric, 18, 4, false, "AMOUNT"},
        {"CUSTOMER", DbFieldType::VarChar, 40, 0, true, "NAME"},
        {"DOUBLED", DbFieldType::Numeric, 18, 4, false, ""},   // the engine knows AMOUNT is never null
    };
    ASSERT_EQ(columns.size(), qsizetype(std::size(expected)));
    for (int i = 0; i < columns.size(); ++i) {
        const DbColumn& c = columns[i];
        EXPECT_EQ(c.name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(c.type, expected[i].type) << expected[i].name;
        EXPECT_EQ(c.size, expected[i].size) << expected[i].name;
        EXPECT_EQ(c.scale, expected[i].scale) << expected[i].name;
        EXPECT_EQ(c.nullable, expected[i].nullable) << expected[i].name;
        EXPECT_EQ(c.field, QString::fromLatin1(expected[i].field)) << expected[i].name;
        // An expression has no source column and therefore no table either.
        EXPECT_EQ(c.table, c.field.isEmpty() ? QString() : QStringLiteral("ITEMS")) << expected[i].name;
    }
    // The lookup goes by the alias, in any case of letters. NAME was renamed to CUSTOMER, so it is
    // not found, and that gives -1 where value() with an unknown name throws.
    EXPECT_EQ(q.columnIndex(QStringLiteral("customer")), 2);
    EXPECT_EQ(q.columnIndex(QStringLiteral("NAME")), -1);
}

TEST_P(DbQueries, ReturningValuesAreTheRowAfterExecute)
{
    DbQuery insert(conn(), QStringLiteral(
        "INSERT INTO ITEMS (ID, AMOUNT) VALUES (:ID, :AMOUNT) RETURNING ID, AMOUNT * 3 AS TRIPLE"));
    // 12345 is 1.2345, and three times that is 3.7035, raw 37035, with no rounding on the way.
    insert.setParams({{QStringLiteral("ID"), 5}, {QStringLiteral("AMOUNT"), moneyValue(12345)}});
    insert.execute();
    EXPECT_EQ(insert.rowsAffected(), 1);
    // The returned row is current right after execute(), without open() or next().
    ASSERT_FALSE(insert.eof());
    EXPECT_EQ(insert.value(QStringLiteral("ID")), QVariant(qint64(5)));
    EXPECT_EQ(insert.value(QStringLiteral("TRIPLE")), moneyValue(37035));
}

TEST_P(DbQueries, StoredProceduresExecutableAndSelectable)
{
    // ADD_ITEM has no SUSPEND and hands back one row of outputs, so it is executed. ITEMS_ABOVE
    // suspends once per row, so it is opened and stepped like a select. Both texts come from
    // procedureCallSql().
    conn().executeDirect(QStringLiteral(
        "CREATE PROCEDURE ADD_ITEM (ID INTEGER, AMOUNT NUMERIC(18,4)) RETURNS (TOTAL NUMERIC(18,4), NOTE VARCHAR(20)) AS\n"
        "BEGIN\n"
        "  INSERT INTO ITEMS (ID, AMOUNT) VALUES (:ID, :AMOUNT);\n"
        "  SELECT SUM(AMOUNT) FROM ITEMS INTO :TOTAL;\n"
        "  NOTE = 'رصيد';\n"
        "END"));
    conn().executeDirect(QStringLiteral(
        "CREATE PROCEDURE ITEMS_ABOVE (LIMIT_AMOUNT NUMERIC(18,4)) RETURNS (ID INTEGER) AS\n"
        "BEGIN\n"
        "  FOR SELECT ID FROM ITEMS WHERE AMOUNT > :LIMIT_AMOUNT ORDER BY ID INTO :ID DO SUSPEND;\n"
        "END"));

    DbQuery add(conn(), DbMetadata::procedureCallSql(conn(), QStringLiteral("ADD_ITEM")));
    for (int id = 1; id <= 3; ++id) {
        // Lower-case names reach the parameters too, as undelimited names are folded.
        add.setParams({{QStringLiteral("id"), id}, {QStringLiteral("amount"), moneyValue(id * 10000)}});
        add.execute();
    }
    EXPECT_EQ(add.value(QStringLiteral("TOTAL")), moneyValue(60000));   // 1 + 2 + 3
    EXPECT_EQ(add.value(QStringLiteral("NOTE")), QVariant(QStringLiteral("رصيد")));

    DbQuery above(conn(), DbMetadata::procedureCallSql(conn(), QStringLiteral("ITEMS_ABOVE")));
    // The limit is 1.5, so of the amounts 1, 2 and 3 the last two remain.
    above.setParam(QStringLiteral("LIMIT_AMOUNT"), moneyValue(15000));
    QList<qint64> ids;
    for (above.open(); !above.eof(); above.next())
        ids.append(above.value(0).toLongLong());
    EXPECT_EQ(ids, (QList<qint64>{2, 3}));
    // The unknown name is refused while the text is being built, before there is a query to run.
    EXPECT_THROW(DbMetadata::procedureCallSql(conn(), QStringLiteral("NO_SUCH_PROC")), DbError);
}

TEST_P(DbQueries, QueriesStayUsableAcrossReconnect)
{
    insertItems(2);
    DbQuery q(conn(), QStringLiteral("SELECT COUNT(*) FROM ITEMS"));
    q.open();   // left open in its own transaction
    // Disconnecting closes the open query but leaves the object and its text in place, so after
    // connect() it opens again without a new setSql().
    conn().disconnect();
    EXPECT_FALSE(q.isOpen());
    EXPECT_THROW(q.open(), DbError);   // not connected
    conn().connect();
    q.open();
    EXPECT_EQ(q.value(0), QVariant(qint64(2)));
}

TEST_P(DbQueries, MisuseIsReportedAsDbError)
{
    DbQuery select(conn(), QStringLiteral("SELECT ID FROM ITEMS"));
    DbQuery update(conn(), QStringLiteral("UPDATE ITEMS SET AMOUNT = 0"));
    // The entries run in order and share the two queries. "unknown column" inserts a row first, so
    // that the failure is about the name and not about an empty result, and the entry after it
    // reads that same row. setSql() comes last because it changes the text of the shared select.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"unknown parameter", [&] { select.setParam(QStringLiteral("ID"), 1); }},
        {"execute a select", [&] { select.execute(); }},
        {"open an update", [&] { update.open(); }},
        {"unknown column", [&] { insertItems(1); select.open(); select.value(QStringLiteral("NAME")); }},
        {"column out of range", [&] { select.open(); select.value(1); }},
        {"syntax", [&] { DbQuery(conn(), QStringLiteral("SELEC 1 FROM RDB$DATABASE")).open(); }},
        {"unnamed parameter", [&] { select.setSql(QStringLiteral("SELECT ID FROM ITEMS WHERE ID = ?")); }},
    };
    for (const auto& [what, run] : cases)
        EXPECT_THROW(run(), DbError) << what;
}

// Statements stay prepared for the next query of the same text, yet a
// table they used can be dropped and made again with other columns, by
// either way of running DDL, and the next query sees the new table.
TEST_P(DbQueries, KeptStatementsGiveWayToMetadataChanges)
{
    insertItems(2);
    const QString select = QStringLiteral("SELECT * FROM ITEMS WHERE ID = :ID");
    // Makes a new query object on each call, so a kept statement can only come from the
    // connection. Returns the column count and whether the row was missing.
    const auto columnsOfItem = [&](int id) {
        DbQuery q(conn(), select);
        q.setParam(QStringLiteral("ID"), id);
        q.open();
        return std::pair(q.columns().size(), q.eof());
    };
    EXPECT_EQ(columnsOfItem(1), std::pair(qsizetype(4), false));
    EXPECT_EQ(columnsOfItem(2), std::pair(qsizetype(4), false));   // the kept statement, a new value
    conn().executeDirect(QStringLiteral("DROP TABLE ITEMS"));
    conn().executeDirect(QStringLiteral("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10))"));
    // Two columns show the new table, and the end of the result shows that it is empty.
    EXPECT_EQ(columnsOfItem(1), std::pair(qsizetype(2), true));
    DbQuery(conn(), QStringLiteral("INSERT INTO ITEMS (ID, NAME) VALUES (1, 'one')")).execute();
    EXPECT_EQ(columnsOfItem(1), std::pair(qsizetype(2), false));
    // The second way of running DDL: a DROP through a query, after which the same select must fail
    // instead of running on a kept statement.
    DbQuery(conn(), QStringLiteral("DROP TABLE ITEMS")).execute();
    EXPECT_THROW(columnsOfItem(1), DbError);
    // Keeping none prepares each time, alike.
    conn().setStatementCacheCapacity(0);
    conn().executeDirect(QStringLiteral("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY)"));
    EXPECT_EQ(columnsOfItem(1), std::pair(qsizetype(1), true));
    EXPECT_EQ(columnsOfItem(1), std::pair(qsizetype(1), true));
}

// Runs each case twice, embedded and on the server, with paramName telling the two apart in the
// test names.
INSTANTIATE_TEST_SUITE_P(Db, DbQueries,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
