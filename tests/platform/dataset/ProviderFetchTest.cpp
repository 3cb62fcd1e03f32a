#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/db/DbError.h"
#include "tests/platform/dataset/DataSetTestSupport.h"
#include "tests/platform/dataset/ProviderTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ProviderFetch = ProviderTest;

QList<int> column(ClientDataSet& ds, const char* field)
{
    QList<int> values;
    for (ds.first(); !ds.eof(); ds.next())
        values << ds.fieldByName(QString::fromLatin1(field)).asInteger();
    return values;
}

} // namespace

TEST_P(ProviderFetch, FieldsComeFromTheQueryColumnsAndTheBaseTable)
{
    parts.query->setSql(QStringLiteral(
        "SELECT p.PART_ID, p.NAME, p.PRICE, p.QTY, p.MEMO, c.TITLE, p.QTY * 2 AS DOUBLE_QTY, c.CATEGORY_ID,"
        " p.CATEGORY_ID FROM PARTS p LEFT JOIN CATEGORIES c ON c.CATEGORY_ID = p.CATEGORY_ID ORDER BY p.PART_ID"));
    parts.provider->setUpdateTableName(QStringLiteral("PARTS"));
    ClientDataSet& cds = *parts.dataSet;
    cds.open();
    const ProviderFlags written = ProviderFlag::InUpdate | ProviderFlag::InWhere;
    const struct {
        const char* name;
        FieldType type;
        int size;
        bool required;
        ProviderFlags flags;
    } expected[] = {
        {"PART_ID", FieldType::Integer, 0, true, written | ProviderFlag::InKey},
        {"NAME", FieldType::String, 40, true, written},
        {"PRICE", FieldType::Money, 0, false, written},
        {"QTY", FieldType::Integer, 0, false, written},
        {"MEMO", FieldType::Memo, 0, false, written},                // compared by its text
        {"TITLE", FieldType::String, 30, false, {}},                 // another table's column
        {"DOUBLE_QTY", FieldType::LargeInt, 0, false, {}},           // an expression
        {"CATEGORY_ID", FieldType::Integer, 0, false, {}},           // CATEGORIES' key, not PARTS'
        {"CATEGORY_ID_1", FieldType::Integer, 0, false, written},    // a name met twice
    };
    ASSERT_EQ(cds.fieldCount(), int(std::size(expected)));
    for (int i = 0; i < cds.fieldCount(); ++i) {
        const auto& e = expected[i];
        const Field& field = cds.field(i);
        SCOPED_TRACE(e.name);
        EXPECT_EQ(field.fieldName(), QString::fromLatin1(e.name));
        EXPECT_EQ(field.dataType(), e.type);
        EXPECT_EQ(field.size(), e.size);
        EXPECT_EQ(field.required(), e.required);
        EXPECT_EQ(field.providerFlags(), e.flags);
    }
    EXPECT_EQ(column(cds, "PART_ID"), (QList<int>{1, 2, 3}));
    ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 3));
    EXPECT_TRUE(f(cds, "TITLE").isNull());
    EXPECT_EQ(f(cds, "DOUBLE_QTY").asInteger(), 60);
}

TEST_P(ProviderFetch, NumbersWithMoreDecimalsAreMoneyRoundedHalfToEven)
{
    parts.query->setSql(QStringLiteral(
        "SELECT PART_ID, PRICE * 1.1 AS MARKED_UP, CAST(PRICE AS NUMERIC(18,6)) + 0.000150 AS NUDGED FROM PARTS"));
    ClientDataSet& cds = *parts.dataSet;
    cds.addAggregate(QStringLiteral("TotalMarkedUp"), QStringLiteral("Sum(MARKED_UP)"));
    cds.open();
    EXPECT_EQ(f(cds, "MARKED_UP").dataType(), FieldType::Money);
    EXPECT_EQ(f(cds, "NUDGED").dataType(), FieldType::Money);
    cds.setIndexFieldNames(QStringLiteral("MARKED_UP")); // orders as numbers, not as text
    EXPECT_EQ(column(cds, "PART_ID"), (QList<int>{3, 2, 1}));
    EXPECT_EQ(f(cds, "TotalMarkedUp").asMoney(), money("2.035")); // 1.65 + 0.275 + 0.11
    ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 1));
    EXPECT_EQ(f(cds, "NUDGED").asMoney(), money("1.5002")); // 1.50015: half, to the even 2
}

TEST_P(ProviderFetch, ParametersComeFromTheMasterCurrentRowOnOpenAndRefresh)
{
    ClientDataSet& header = *invoices.dataSet;
    ClientDataSet& lines = *items.dataSet;
    items.query->setSql(QStringLiteral("SELECT * FROM INVOICE_ITEMS WHERE INVOICE_ID = :INVOICE_ID ORDER BY ITEM_NO"));
    items.query->setMasterSource(&header);
    header.open();
    lines.open();
    EXPECT_EQ(column(lines, "ITEM_NO"), (QList<int>{1, 2}));
    header.next(); // the detail is read again only on refresh
    EXPECT_EQ(lines.recordCount(), 2);
    lines.refresh();
    EXPECT_EQ(column(lines, "INVOICE_ID"), (QList<int>{2}));

    // A value set on the SQL dataset comes before the master's; the client
    // dataset's params come before both.
    items.query->setParam(QStringLiteral("invoice_id"), 1);
    lines.refresh();
    EXPECT_EQ(lines.recordCount(), 2);
    lines.setParam(QStringLiteral("INVOICE_ID"), 3);
    lines.refresh();
    EXPECT_TRUE(lines.isEmpty());

    // Another SQL dataset as master: its current row while it is open.
    SqlDataSet heads(conn());
    heads.setSql(QStringLiteral("SELECT INVOICE_ID FROM INVOICES WHERE INVOICE_ID = 2"));
    SqlDataSet detail(conn());
    detail.setSql(QStringLiteral("SELECT ITEM_NO, AMOUNT FROM INVOICE_ITEMS WHERE INVOICE_ID = :INVOICE_ID"));
    detail.setMasterSource(&heads);
    EXPECT_THROW(detail.open(), DbError); // no value while the master is closed
    heads.open();
    detail.open();
    ASSERT_FALSE(detail.eof());
    EXPECT_EQ(detail.value(QStringLiteral("AMOUNT")).value<Money>().raw(), Money::fromInt(50).raw());
    detail.next();
    EXPECT_TRUE(detail.eof());
    EXPECT_THROW(detail.setParam(QStringLiteral("NOT_THERE"), 1), DbError);

    SqlDataSet raise(conn()); // a statement without rows, its parameter from the master
    raise.setSql(QStringLiteral("UPDATE INVOICE_ITEMS SET AMOUNT = AMOUNT + 1 WHERE INVOICE_ID = :INVOICE_ID"));
    raise.setMasterSource(&header);
    header.first();
    EXPECT_EQ(raise.execute(), 2);
}

TEST_P(ProviderFetch, RefreshKeepsThePositionWhereTheRowStillExists)
{
    ClientDataSet& cds = *parts.dataSet;
    cds.open();
    ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 2));
    auto other = db().connect();
    other->execute(QStringLiteral("INSERT INTO PARTS (PART_ID, NAME) VALUES (0, 'Anchor')"));
    cds.refresh();
    EXPECT_EQ(f(cds, "PART_ID").asInteger(), 2);
    EXPECT_EQ(cds.recNo(), 3);
    other->execute(QStringLiteral("DELETE FROM PARTS WHERE PART_ID = 2"));
    cds.refresh(); // gone: the same place in the list
    EXPECT_EQ(cds.recNo(), 3);
    EXPECT_EQ(f(cds, "PART_ID").asInteger(), 3);
}

TEST_P(ProviderFetch, RefreshOfOneRecordReadsItAgain)
{
    parts.query->setSql(QStringLiteral(
        "SELECT p.*, c.TITLE FROM PARTS p LEFT JOIN CATEGORIES c ON c.CATEGORY_ID = p.CATEGORY_ID"
        " WHERE p.QTY < :MAXQTY ORDER BY p.PART_ID"));
    parts.query->setParam(QStringLiteral("MAXQTY"), 100);
    parts.provider->setUpdateTableName(QStringLiteral("PARTS")); // a join: its key is PARTS'
    ClientDataSet& cds = *parts.dataSet;
    cds.open();
    change(cds, 2, "NAME", text("Nut, local edit"));
    auto other = db().connect();
    other->execute(QStringLiteral("UPDATE PARTS SET NOTE = 'elsewhere', CATEGORY_ID = NULL WHERE PART_ID = 2"));
    other->execute(QStringLiteral("UPDATE CATEGORIES SET TITLE = 'Tools'"));

    refreshRecord(cds); // the local edit goes, the joined column comes too
    EXPECT_EQ(f(cds, "PART_ID").asInteger(), 2);
    EXPECT_EQ(f(cds, "NAME").asString(), text("Nut"));
    EXPECT_EQ(f(cds, "NOTE").asString(), text("elsewhere"));
    EXPECT_TRUE(f(cds, "TITLE").isNull());
    EXPECT_EQ(cds.changeCount(), 0);
    cds.first();
    EXPECT_EQ(f(cds, "TITLE").asString(), text("Hardware")); // other rows as they were read

    cds.edit();
    EXPECT_THROW(refreshRecord(cds), AppError); // browse state only
    cds.cancel();
    other->execute(QStringLiteral("DELETE FROM PARTS WHERE PART_ID = 1"));
    try {
        refreshRecord(cds);
        ADD_FAILURE() << "a deleted record was refreshed";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), text("Record not found"));
    }
}

TEST_P(ProviderFetch, FillFromQueryGivesAProviderlessDatasetTheRows)
{
    ClientDataSet list;
    list.fieldDefs().add(QStringLiteral("PART_ID"), FieldType::Integer, 0, true);
    list.fieldDefs().add(QStringLiteral("Name"), FieldType::String, 40); // any letter case
    list.fieldDefs().add(QStringLiteral("PRICE"), FieldType::Money);
    const QString sql = QStringLiteral("SELECT * FROM PARTS WHERE QTY >= :MINQTY ORDER BY PART_ID");
    fillFromQuery(list, conn(), sql, {{QStringLiteral("MINQTY"), 20}});
    EXPECT_EQ(column(list, "PART_ID"), (QList<int>{2, 3}));
    EXPECT_FALSE(list.logChanges());
    EXPECT_EQ(list.changeCount(), 0);
    ASSERT_TRUE(list.locate(QStringLiteral("PART_ID"), 2));
    EXPECT_EQ(f(list, "Name").asString(), text("Nut"));
    EXPECT_EQ(f(list, "PRICE").asMoney().raw(), 2500);

    list.edit(); // a pending edit is dropped, the rows replaced
    fillFromQuery(list, conn(), sql, {{QStringLiteral("MINQTY"), 30}});
    EXPECT_EQ(column(list, "PART_ID"), (QList<int>{3}));

    ClientDataSet missing;
    missing.fieldDefs().add(QStringLiteral("PART_ID"), FieldType::Integer);
    missing.fieldDefs().add(QStringLiteral("WEIGHT"), FieldType::Float);
    try {
        fillFromQuery(missing, conn(), sql, {{QStringLiteral("MINQTY"), 0}});
        ADD_FAILURE() << "a field without a column was filled";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(text("WEIGHT")));
    }
}

INSTANTIATE_TEST_SUITE_P(Db, ProviderFetch,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);

TEST_P(ProviderFetch, PacketsComeFromTheDatabaseAsTheyAreAskedFor)
{
    // Enough rows that a server cannot hand them all over in one go.
    conn().executeDirect(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 4; BEGIN"
                                        " WHILE (I <= 5000) DO BEGIN"
                                        " INSERT INTO PARTS (PART_ID, NAME) VALUES (:I, 'Part ' || :I); I = I + 1; END END"));
    ClientDataSet& cds = *parts.dataSet;
    cds.setPacketRecords(3);
    cds.open();
    EXPECT_EQ(cds.recordCount(), 3);
    EXPECT_TRUE(cds.hasMoreRows());
    // Statements with an open cursor (active or waiting for the next fetch).
    const QString openCursors = QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE IN (1, 2)"
                                               " AND MON$SQL_TEXT CONTAINING 'FROM PARTS ORDER'"
                                               " AND MON$SQL_TEXT NOT CONTAINING 'MON$'"); // not this one
    EXPECT_EQ(scalar(openCursors).toInt(), 1); // the query waits for the next packet

    // Another dataset on the same provider reads meanwhile; each goes on
    // where it stopped.
    ClientDataSet other;
    other.setProvider(parts.provider);
    other.setPacketRecords(2);
    other.open();
    EXPECT_EQ(cds.getNextPacket(), 3);
    EXPECT_EQ(other.getNextPacket(), 2);
    ASSERT_EQ(other.recordCount(), 4);
    EXPECT_EQ(other.valueAt(4, f(other, "PART_ID")).toInt(), 4);
    cds.last(); // every row: the query is done
    EXPECT_EQ(cds.recordCount(), 5000);
    EXPECT_EQ(f(cds, "PART_ID").asInteger(), 5000);
    EXPECT_FALSE(cds.hasMoreRows());
    other.close(); // a dataset that wants no more rows lets the query go
    EXPECT_EQ(scalar(openCursors).toInt(), 0);
}

// A packet that ends on the last row is as full as asked: the next ask
// finds nothing more without running the query again over every row read.
TEST_P(ProviderFetch, APacketEndingOnTheLastRowLeavesNothingToReadAgain)
{
    ClientDataSet& cds = *parts.dataSet;
    cds.setPacketRecords(3);
    cds.open();
    ASSERT_EQ(cds.recordCount(), 3); // every part
    EXPECT_TRUE(cds.hasMoreRows());
    const quint64 before = conn().activity().statements;
    EXPECT_EQ(cds.getNextPacket(), 0);
    EXPECT_FALSE(cds.hasMoreRows());
    EXPECT_EQ(conn().activity().statements, before);
    cds.refresh(); // a new reading reads from the start again
    EXPECT_EQ(cds.recordCount(), 3);
}

TEST_P(ProviderFetch, ComputedColumnsAreReadOnlyAndComeBackFromTheDatabase)
{
    conn().executeDirect(QStringLiteral("ALTER TABLE PARTS ADD STOCK_VALUE COMPUTED BY (PRICE * QTY)"));
    ClientDataSet& cds = *parts.dataSet;
    cds.open();
    Field& stockValue = f(cds, "STOCK_VALUE");
    EXPECT_TRUE(stockValue.readOnly());
    EXPECT_FALSE(stockValue.providerFlags() & ProviderFlag::InUpdate);
    EXPECT_FALSE(stockValue.providerFlags() & ProviderFlag::InWhere);
    ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 1));
    EXPECT_EQ(stockValue.asMoney(), money("15"));
    cds.edit();
    EXPECT_THROW(stockValue.setAsMoney(money("1")), AppError);
    f(cds, "QTY").setAsInteger(4);
    cds.post();
    cds.appendRecord({7, QStringLiteral("Rivet"), QStringLiteral("2.5"), 2});
    // Flags set by code do not make it written either.
    stockValue.setProviderFlags(ProviderFlag::InUpdate | ProviderFlag::InWhere);
    ASSERT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(stockValue.asMoney(), money("5")); // the database computed it for the new row
    ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 1));
    EXPECT_EQ(stockValue.asMoney(), money("6"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT STOCK_VALUE FROM PARTS WHERE PART_ID = 7")).value<Money>(), money("5"));
}

// The rows and the fields come from one statement, prepared once for the
// opens, refreshes and applies of a dataset; an apply prepares only its
// own writes.
TEST_P(ProviderFetch, TheQueryIsPreparedOnceForTheDatasetsWholeLife)
{
    invoices.dataSet->open(); // the catalogue's own statements, prepared before
    ClientDataSet& cds = *parts.dataSet;
    const quint64 before = conn().activity().prepares;
    cds.open();
    cds.refresh();
    cds.close();
    cds.open();
    EXPECT_EQ(conn().activity().prepares - before, 1u);
    ASSERT_TRUE(cds.locate(QStringLiteral("PART_ID"), 2));
    cds.edit();
    f(cds, "QTY").setAsInteger(21);
    cds.post();
    ASSERT_EQ(cds.applyUpdates(0), 0);
    // And the UPDATE, with what a connection prepares once a table (its
    // trigger check); the apply of one row sets no savepoint.
    EXPECT_EQ(conn().activity().prepares - before, 3u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT QTY FROM PARTS WHERE PART_ID = 2")).toInt(), 21);
    const quint64 applied = conn().activity().prepares;
    cds.edit();
    f(cds, "QTY").setAsInteger(22);
    cds.post();
    ASSERT_EQ(cds.applyUpdates(0), 0);
    EXPECT_EQ(conn().activity().prepares, applied); // the next apply prepares nothing
    EXPECT_EQ(scalar(QStringLiteral("SELECT QTY FROM PARTS WHERE PART_ID = 2")).toInt(), 22);
}

// A statement opened for the first time is prepared in the transaction that
// reads its rows: one transaction for the open, whose fields are as before.
TEST_P(ProviderFetch, AFirstOpenTakesOneTransaction)
{
    ClientDataSet& cds = *parts.dataSet;
    cds.open(); // the table's catalogue read
    cds.close();
    parts.query->setSql(QStringLiteral("SELECT PART_ID, NAME FROM PARTS WHERE PART_ID > 1 ORDER BY PART_ID"));
    const quint64 before = conn().activity().transactions;
    cds.open();
    EXPECT_EQ(conn().activity().transactions - before, 1u);
    EXPECT_EQ(column(cds, "PART_ID"), (QList<int>{2, 3}));
    EXPECT_TRUE(f(cds, "PART_ID").providerFlags().testFlag(ProviderFlag::InKey));
    EXPECT_TRUE(f(cds, "NAME").required());
}
