#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/core/AppError.h"
#include "startup/GenDBUtil.h"
#include "startup/KeyBlocks.h"
#include "startup/MisDm.h"
#include "tests/startup/MisDmOnDatabase.h"

#include <QDeadlineTimer>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

namespace {

const QString Log = QStringLiteral("ERROR_LOG");

class NextKeyTest : public ::testing::Test {
protected:
    DbConnection& conn() { return fixture.dm().sqlConn; }

    void setKeysRow(const QString& table, std::optional<qint64> newKey)
    {
        conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES (:T, :K)"),
                       {{QStringLiteral("T"), table}, {QStringLiteral("K"), newKey ? QVariant(*newKey) : QVariant()}});
    }
    void addLogRows(qint64 upTo)
    {
        for (qint64 id : {qint64(1), upTo})
            conn().execute(QStringLiteral("INSERT INTO ERROR_LOG (LOG_ENTRY_ID) VALUES (:ID)"), {{QStringLiteral("ID"), id}});
    }
    QVariant newKey(const QString& table)
    {
        DbQuery query(conn(), QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = :T"));
        query.setParam(QStringLiteral("T"), table);
        query.open();
        return query.eof() ? QVariant(QStringLiteral("no row")) : query.value(0);
    }

    MisDmOnDatabase fixture;
};

struct KeyCase {
    const char* name;
    const char* table;
    std::optional<std::optional<qint64>> keysRow; // none: no KEYS row; a null NEW_KEY inside
    qint64 highest;                               // rows 1 and this in ERROR_LOG (0: none)
    qint64 startValue;
    qint64 key;
    qint64 newKey;
};

TEST_F(NextKeyTest, WorkedCases)
{
    using Row = std::optional<std::optional<qint64>>;
    const KeyCase cases[] = {
        {"first key of an empty table", "ERROR_LOG", std::nullopt, 0, 1, 1, 2},
        {"start value 0", "ERROR_LOG", std::nullopt, 0, 0, 1, 2},
        {"counter as it stands", "ERROR_LOG", Row(qint64(7)), 0, 1, 7, 8},
        {"null NEW_KEY reads as 0", "ERROR_LOG", Row(std::optional<qint64>()), 0, 1, 1, 2},
        {"table ahead of its counter", "ERROR_LOG", Row(qint64(5)), 9, 1, 10, 11},
        {"counter far behind", "ERROR_LOG", Row(qint64(3)), 500, 1, 501, 502},
        {"KEYS row missing, rows present", "ERROR_LOG", std::nullopt, 12, 1, 13, 14},
        {"negative start sets the sequence", "ERROR_LOG", Row(qint64(7)), 40, -100, 99, 100},
        {"sequence never below the table's keys", "ERROR_LOG", Row(qint64(7)), 40, -20, 41, 42},
        {"negative start without a KEYS row", "ERROR_LOG", std::nullopt, 0, -10, 9, 10},
        {"table the database does not hold", "NO_SUCH_TABLE", Row(qint64(5)), 0, 1, 5, 6},
        {"unknown table without a KEYS row", "NO_SUCH_TABLE", std::nullopt, 0, 1, 1, 2},
        {"key column of text counts as 0", "TEXT_KEYED", Row(qint64(4)), 0, 1, 4, 5},
    };
    conn().executeDirect(QStringLiteral("CREATE TABLE TEXT_KEYED (CODE VARCHAR(10) NOT NULL PRIMARY KEY)"));
    conn().execute(QStringLiteral("INSERT INTO TEXT_KEYED (CODE) VALUES ('ZZZ')"));
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute(QStringLiteral("DELETE FROM KEYS"));
        conn().execute(QStringLiteral("DELETE FROM ERROR_LOG"));
        const QString table = QString::fromLatin1(c.table);
        if (c.keysRow)
            setKeysRow(table, *c.keysRow);
        if (c.highest > 0)
            addLogRows(c.highest);
        int counter = 3;
        EXPECT_EQ(GetNextTableKey(conn(), table, counter, c.startValue), c.key);
        EXPECT_EQ(counter, 3);
        EXPECT_EQ(newKey(table), QVariant(c.newKey));
        // The next ordinary request follows on.
        EXPECT_EQ(GetNextTableKey(conn(), table, counter), c.newKey);
    }
}

TEST_F(NextKeyTest, ABlockOfKeys)
{
    const struct {
        const char* name;
        std::optional<std::optional<qint64>> keysRow;
        qint64 highest;
        qint64 count;
        qint64 first;
        qint64 newKey;
    } cases[] = {
        {"no KEYS row, empty table", std::nullopt, 0, 10, 1, 11},
        {"no KEYS row, rows up to 40", std::nullopt, 40, 5, 41, 46},
        {"counter as it stands", std::optional<qint64>(7), 0, 3, 7, 10},
        {"counter behind the table", std::optional<qint64>(7), 40, 1000, 41, 1041},
        {"null counter", std::optional<qint64>(), 0, 2, 1, 3},
        {"one key", std::optional<qint64>(9), 0, 1, 9, 10},
    };
    for (const auto& c : cases) {
        conn().execute(QStringLiteral("DELETE FROM KEYS WHERE TABLE_NAME = 'ERROR_LOG'"));
        conn().execute(QStringLiteral("DELETE FROM ERROR_LOG"));
        if (c.keysRow)
            setKeysRow(Log, *c.keysRow);
        if (c.highest > 0)
            addLogRows(c.highest);
        int counter = 0;
        EXPECT_EQ(GetNextTableKeyBlock(conn(), QStringLiteral("error_log"), c.count, counter), c.first) << c.name;
        EXPECT_EQ(newKey(Log).toLongLong(), c.newKey) << c.name;
        // The next single key follows the block.
        EXPECT_EQ(fixture.dm().GetNextTableKey(Log), c.newKey) << c.name;
    }
    int counter = 0;
    EXPECT_THROW(GetNextTableKeyBlock(conn(), Log, 0, counter), AppError);
}

TEST_F(NextKeyTest, KeyColumnIsTheFirstColumn)
{
    EXPECT_EQ(GetTableKeyColumn(conn(), Log), QStringLiteral("LOG_ENTRY_ID"));
    EXPECT_EQ(fixture.dm().GetTableKeyColumn(QStringLiteral("KEYS")), QStringLiteral("TABLE_NAME"));
    EXPECT_EQ(GetTableKeyColumn(conn(), QStringLiteral("NO_SUCH_TABLE")), QString());
    EXPECT_EQ(GetTableKeyColumn(conn(), QStringLiteral("error_log")), QStringLiteral("LOG_ENTRY_ID"));
}

// Names are taken as the catalogue spells them: one KEYS row per table
// whatever the letter case asked, and a table of a mixed-case name of its
// own keeps it.
TEST_F(NextKeyTest, TableNamesAreTheCataloguesWhateverTheLetterCase)
{
    conn().executeDirect(QStringLiteral("CREATE TABLE \"Imported\" (ID INTEGER)"));
    TdmMis& dm = fixture.dm();
    const struct {
        const char* asked;
        qint64 key;
        const char* row;
    } cases[] = {
        {"ERROR_LOG", 1, "ERROR_LOG"},
        {"error_log", 2, "ERROR_LOG"},
        {"Error_Log", 3, "ERROR_LOG"},
        {"imported", 1, "Imported"},
        {"Imported", 2, "Imported"},
        {"no_such_table", 1, "NO_SUCH_TABLE"},
        {"No_Such_Table", 2, "NO_SUCH_TABLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(dm.GetNextTableKey(QString::fromLatin1(c.asked)), c.key);
        EXPECT_EQ(newKey(QString::fromLatin1(c.row)), QVariant(c.key + 1));
    }
    EXPECT_EQ(dm.PeekNextTableKey(QStringLiteral("error_LOG")), 4);
    DbQuery rows(conn(), QStringLiteral("SELECT COUNT(*) FROM KEYS"));
    rows.open();
    EXPECT_EQ(rows.value(0), QVariant(qint64(3)));
}

// Rows written by hand with keys above their table's counter (a voucher, a
// bank line, a pay period) move the counter past them at once, so the next
// key handed out is above them whoever asks; a counter not made yet, or
// still empty, is left to the service. A key at the top of its column's
// range is refused: no key would be left to hand out after it.
TEST_F(NextKeyTest, RowsWrittenByHandKeepTheCounterAboveThem)
{
    TdmMis& dm = fixture.dm();
    const struct {
        const char* table;
        const char* insert;
        qint64 key;
    } rows[] = {
        {"JOURNAL_VOUCHERS", "INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, POSTED) VALUES (:K, 0)", 90001},
        {"BANK_BOOK", "INSERT INTO BANK_BOOK (ENTRY_ID, CHECK_NO) VALUES (:K, 'x')", 990001},
        {"PA_PAY_PERIODS", "INSERT INTO PA_PAY_PERIODS (PERIOD_ID) VALUES (:K)", 77},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.table);
        const QString table = QString::fromLatin1(row.table);
        EXPECT_EQ(dm.GetNextTableKey(table), 1);
        conn().execute(QString::fromLatin1(row.insert), {{QStringLiteral("K"), row.key}});
        EXPECT_EQ(newKey(table), QVariant(row.key + 1));
        // A row below the counter leaves it as it is.
        conn().execute(QString::fromLatin1(row.insert), {{QStringLiteral("K"), 5}});
        EXPECT_EQ(newKey(table), QVariant(row.key + 1));
        EXPECT_EQ(dm.GetNextTableKey(table), row.key + 1);
    }
    // Renumbered above the counter, a row moves it too.
    conn().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET PERIOD_ID = 500 WHERE PERIOD_ID = 5"));
    EXPECT_EQ(newKey(QStringLiteral("PA_PAY_PERIODS")), QVariant(qint64(501)));

    addLogRows(20);
    EXPECT_EQ(newKey(Log), QVariant(QStringLiteral("no row")));
    for (const char* top : {"INSERT INTO ERROR_LOG (LOG_ENTRY_ID) VALUES (9223372036854775807)",
                            "INSERT INTO PART_UNITS (CODE) VALUES (32767)"}) {
        SCOPED_TRACE(top);
        try {
            conn().execute(QString::fromLatin1(top));
            ADD_FAILURE() << "a key at the top of its range was let through";
        } catch (const DbError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The key leaves no room for the next keys of its table"));
        }
    }
}

TEST_F(NextKeyTest, PeekShowsTheNextKeyWithoutTakingIt)
{
    TdmMis& dm = fixture.dm();
    // A missing row is made with NEW_KEY null.
    EXPECT_EQ(dm.PeekNextTableKey(Log), 1);
    EXPECT_TRUE(newKey(Log).isNull());
    addLogRows(20);
    EXPECT_EQ(dm.PeekNextTableKey(Log), 21);
    EXPECT_EQ(dm.PeekNextTableKey(Log), 21);
    EXPECT_TRUE(newKey(Log).isNull());
    EXPECT_EQ(dm.GetNextTableKey(Log), 21);
    conn().execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = 70 WHERE TABLE_NAME = 'ERROR_LOG'"));
    EXPECT_EQ(dm.PeekNextTableKey(Log), 70);
    EXPECT_EQ(newKey(Log), QVariant(qint64(70)));
    EXPECT_EQ(dm.LastTrans, 0);
}

TEST_F(NextKeyTest, KeyCommitsOnItsOwnWhateverTheCallerRollsBack)
{
    TdmMis& dm = fixture.dm();
    dm.LastTrans = 1;
    conn().startTransaction(dm.LastTrans);
    conn().execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('OTHER', 1)"), {}, dm.LastTrans);
    EXPECT_EQ(dm.GetNextTableKey(Log), 1);
    EXPECT_EQ(dm.LastTrans, 1);
    conn().rollback(dm.LastTrans);
    EXPECT_EQ(newKey(Log), QVariant(qint64(2)));
    EXPECT_EQ(newKey(QStringLiteral("OTHER")), QVariant(QStringLiteral("no row")));
}

TEST_F(NextKeyTest, KeptStatementsServeAReconnectedConnection)
{
    TdmMis& dm = fixture.dm();
    EXPECT_EQ(dm.GetNextTableKey(Log), 1);
    dm.ReconnectDb();
    EXPECT_EQ(dm.GetNextTableKey(Log), 2);
    dm.sqlConn.disconnect();
    EXPECT_THROW(dm.GetNextTableKey(Log), DbError);
    EXPECT_EQ(dm.LastTrans, 0);
}

TEST_F(NextKeyTest, RowHeldByAnotherTransactionFailsAfterTheBoundedTries)
{
    setKeysRow(Log, 5);
    const auto other = fixture.db().connect();
    other->startTransaction(1);
    other->execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = 6 WHERE TABLE_NAME = 'ERROR_LOG'"), {}, 1);

    DbConnection impatient;
    impatient.setLogin(fixture.db().adminLogin());
    impatient.setLockTimeout(0);
    impatient.connect();
    int counter = 0;
    try {
        GetNextTableKey(impatient, Log, counter);
        FAIL() << "a key was handed out while the row was held";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::LockConflict) << error.message().toStdString();
    }
    EXPECT_EQ(counter, 0);
    EXPECT_FALSE(impatient.inTransaction());
    other->rollback(1);
    EXPECT_EQ(newKey(Log), QVariant(qint64(5)));
    EXPECT_EQ(GetNextTableKey(impatient, Log, counter), 5);
}

TEST_F(NextKeyTest, FailureInsideTheTransactionRollsBackAndRestoresTheCounter)
{
    int counter = 9;
    // A name longer than TABLE_NAME's 30 characters cannot be written.
    EXPECT_THROW(GetNextTableKey(conn(), QString(40, u'X'), counter), DbError);
    EXPECT_EQ(counter, 9);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(readValue(conn(), QStringLiteral("SELECT COUNT(*) FROM KEYS")), QVariant(qint64(0)));
}

// A key taken in the caller's transaction stands or falls with it.
TEST_F(NextKeyTest, KeyTakenInTheTransactionIsGivenBackByItsRollback)
{
    TdmMis& dm = fixture.dm();
    addLogRows(20);
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        conn().startTransaction(7);
        EXPECT_EQ(dm.GetNextTableKeyIn(Log, 7), 21);
        EXPECT_EQ(dm.LastTrans, 0);
        commit ? conn().commit(7) : conn().rollback(7);
    }
    EXPECT_EQ(newKey(Log), QVariant(qint64(22)));
    EXPECT_EQ(dm.GetNextTableKey(Log), 22);
}

// A key taken in the caller's transaction reads the catalogue there too,
// the table's spelling and key column with its name: the service starts
// no transaction of its own, and the caller's rollback leaves no KEYS row.
TEST_F(NextKeyTest, KeyTakenInTheTransactionStartsNoOtherTransaction)
{
    TdmMis& dm = fixture.dm();
    conn().executeDirect(QStringLiteral("CREATE TABLE \"Fresh\" (ID INTEGER)"));
    conn().execute(QStringLiteral("INSERT INTO \"Fresh\" (ID) VALUES (9)"));
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        conn().startTransaction(7);
        const quint64 transactionsBefore = conn().activity().transactions;
        EXPECT_EQ(dm.GetNextTableKeyIn(QStringLiteral("fresh"), 7), 10);
        EXPECT_EQ(conn().activity().transactions, transactionsBefore);
        commit ? conn().commit(7) : conn().rollback(7);
        EXPECT_EQ(newKey(QStringLiteral("Fresh")), commit ? QVariant(qint64(11)) : QVariant(QStringLiteral("no row")));
    }
}

// A posting's keys of two tables come in one request: each key by its
// table's own rule (the table's highest key, the counter's start value),
// once the tables' names are known one statement in one transaction, the
// caller's transaction number given back.
TEST_F(NextKeyTest, KeysOfSeveralTablesComeInOneRequest)
{
    TdmMis& dm = fixture.dm();
    addLogRows(20);
    const QString links = QStringLiteral("RELATED_KIND_1");
    EXPECT_EQ(dm.GetNextTableKeys({{Log, 1}, {links, 7}}), (std::vector<qint64>{21, 7}));
    const DbConnection::Activity before = conn().activity();
    EXPECT_EQ(dm.GetNextTableKeys({{Log, 1}, {links, 7}}), (std::vector<qint64>{22, 8}));
    EXPECT_EQ(conn().activity().transactions, before.transactions + 1);
    EXPECT_EQ(conn().activity().statements, before.statements + 1);
    EXPECT_EQ(dm.LastTrans, 0);
    EXPECT_EQ(newKey(Log), QVariant(qint64(23)));
    EXPECT_EQ(newKey(links), QVariant(qint64(9)));
}

// A second connection holding one of the rows: the request fails as a
// whole after its tries, the other table's key given back with it, and
// the keys come once the row is free.
TEST_F(NextKeyTest, KeysOfSeveralTablesAreGivenBackTogether)
{
    const QString links = QStringLiteral("RELATED_KIND_1");
    setKeysRow(Log, 5);
    setKeysRow(links, 40);
    const auto other = fixture.db().connect();
    other->startTransaction(1);
    other->execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = 41 WHERE TABLE_NAME = :T"), {{QStringLiteral("T"), links}}, 1);

    DbConnection impatient;
    impatient.setLogin(fixture.db().adminLogin());
    impatient.setLockTimeout(0);
    impatient.connect();
    NextKeyStatements statements(impatient);
    int counter = 0;
    EXPECT_THROW(GetNextTableKeys(statements, {{Log, 1}, {links, 1}}, counter), DbError);
    EXPECT_EQ(counter, 0);
    EXPECT_FALSE(impatient.inTransaction());
    EXPECT_EQ(newKey(Log), QVariant(qint64(5)));
    other->rollback(1);
    EXPECT_EQ(GetNextTableKeys(statements, {{Log, 1}, {links, 1}}, counter), (std::vector<qint64>{5, 40}));
}

// A row another workstation changes while the request waits for it: once
// that change is committed the request takes the row again, without giving
// back (and so undoing) the keys it already took. Undoing them could let a
// third workstation waiting for them read a value of the undone change.
TEST_F(NextKeyTest, ARowChangedWhileTheRequestWaitsIsTakenAgainAlone)
{
    const QString links = QStringLiteral("RELATED_KIND_1");
    setKeysRow(Log, 5);
    setKeysRow(links, 40);
    TdmMis& dm = fixture.dm();
    EXPECT_EQ(dm.GetNextTableKeys({{Log, 1}, {links, 1}}), (std::vector<qint64>{5, 40}));
    const auto other = fixture.db().connect();
    other->startTransaction(1);
    other->execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = 50 WHERE TABLE_NAME = :T"), {{QStringLiteral("T"), links}}, 1);

    const DbConnection::Activity before = conn().activity();
    std::vector<qint64> keys;
    std::thread request([&] { keys = dm.GetNextTableKeys({{Log, 1}, {links, 1}}); });
    const auto watcher = fixture.db().connect();
    const QDeadlineTimer patience(10000);
    for (qint64 running = 0; running == 0 && !patience.hasExpired();) {
        watcher->startTransaction(1);
        DbQuery query(*watcher, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1"
                                               " AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
        query.setTransaction(1);
        query.open();
        running = query.value(0).toLongLong();
        query.close();
        watcher->rollback(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other->commit(1);
    request.join();

    EXPECT_EQ(keys, (std::vector<qint64>{6, 50}));
    EXPECT_EQ(conn().activity().transactions, before.transactions + 1);
    EXPECT_EQ(newKey(Log), QVariant(qint64(7)));
    EXPECT_EQ(newKey(links), QVariant(qint64(51)));
}

// Each connection, a workstation in a thread of its own, receiving
// keysEach keys from take: the keys of all of them. A failure fails the test.
using TakeKey = std::function<qint64(DbConnection&, NextKeyStatements&, int workstation)>;
QList<qint64> keysOfWorkstations(const std::vector<std::unique_ptr<DbConnection>>& connections, int keysEach, const TakeKey& take)
{
    std::mutex guard;
    QList<qint64> keys;
    QStringList errors;
    std::vector<std::thread> workstations;
    for (size_t i = 0; i < connections.size(); ++i) {
        workstations.emplace_back([&, c = connections[i].get(), workstation = int(i)] {
            QList<qint64> mine;
            NextKeyStatements statements(*c);
            try {
                for (int n = 0; n < keysEach; ++n)
                    mine.append(take(*c, statements, workstation));
            } catch (const AppError& error) {
                const std::lock_guard lock(guard);
                errors.append(error.message());
            }
            const std::lock_guard lock(guard);
            keys.append(mine);
        });
    }
    for (std::thread& workstation : workstations)
        workstation.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    return keys;
}

// Every key from 1 to count handed out once: none twice, none lost.
void expectEveryKeyOnce(const QList<qint64>& keys, int count)
{
    ASSERT_EQ(keys.size(), count);
    const QSet<qint64> distinct(keys.begin(), keys.end());
    EXPECT_EQ(distinct.size(), keys.size());
    EXPECT_EQ(*std::max_element(keys.begin(), keys.end()), count);
}

std::vector<std::unique_ptr<DbConnection>> connectionsTo(TestDatabase& db, int count)
{
    std::vector<std::unique_ptr<DbConnection>> connections;
    for (int i = 0; i < count; ++i)
        connections.push_back(db.connect());
    return connections;
}

// Workstations writing records whose keys they take in the record's own
// transaction, while others take keys of the same table in transactions
// of their own: no key is handed out twice, none is lost.
TEST(NextKeyConcurrencyTest, KeysTakenInTransactionsNeverMeetThoseTakenApart)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server, TestDatabase::Content::Schema);
    constexpr int Connections = 6;
    constexpr int KeysEach = 200;
    const QList<qint64> keys =
        keysOfWorkstations(connectionsTo(db, Connections), KeysEach, [](DbConnection& c, NextKeyStatements& statements, int workstation) {
            int counter = 0;
            if (workstation % 2 == 1)
                return GetNextTableKey(statements, Log, counter);
            c.startTransaction(1);
            const qint64 key = GetNextTableKeyIn(statements, Log, 1);
            c.execute(QStringLiteral("INSERT INTO ERROR_LOG (LOG_ENTRY_ID) VALUES (:ID)"), {{QStringLiteral("ID"), key}}, 1);
            c.commit(1);
            return key;
        });
    expectEveryKeyOnce(keys, Connections * KeysEach);
}

// Workstations taking the keys of two tables in one request, while others
// take either table's keys alone: no key of either table handed out twice,
// none lost.
TEST(NextKeyConcurrencyTest, KeysOfTwoTablesInOneRequestNeverMeetThoseTakenAlone)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server, TestDatabase::Content::Schema);
    constexpr int Connections = 6;
    constexpr int KeysEach = 150;
    const QString links = QStringLiteral("RELATED_KIND_1");
    std::mutex guard;
    QList<qint64> linkKeys;
    const QList<qint64> logKeys = keysOfWorkstations(
        connectionsTo(db, Connections), KeysEach, [&](DbConnection&, NextKeyStatements& statements, int workstation) {
            int counter = 0;
            qint64 link = 0;
            qint64 log = 0;
            if (workstation % 3 == 0) {
                const std::vector<qint64> both = GetNextTableKeys(statements, {{Log, 1}, {links, 1}}, counter);
                log = both[0];
                link = both[1];
            } else if (workstation % 3 == 1) {
                log = GetNextTableKey(statements, Log, counter);
                link = GetNextTableKey(statements, links, counter);
            } else {
                link = GetNextTableKey(statements, links, counter);
                log = GetNextTableKey(statements, Log, counter);
            }
            const std::lock_guard lock(guard);
            linkKeys.append(link);
            return log;
        });
    expectEveryKeyOnce(logKeys, Connections * KeysEach);
    expectEveryKeyOnce(linkKeys, Connections * KeysEach);
}

// Eight workstations asking for keys of one table at the same moment.
TEST(NextKeyConcurrencyTest, EightConnectionsNeverReceiveTheSameKey)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server, TestDatabase::Content::Schema);
    constexpr int Connections = 8;
    constexpr int KeysEach = 500;
    const QList<qint64> keys = keysOfWorkstations(connectionsTo(db, Connections), KeysEach, [](DbConnection& c, NextKeyStatements&, int) {
        int counter = 0;
        return GetNextTableKey(c, Log, counter);
    });
    expectEveryKeyOnce(keys, Connections * KeysEach);
    EXPECT_EQ(readValue(db.connection(), QStringLiteral("SELECT NEW_KEY FROM KEYS WHERE TABLE_NAME = 'ERROR_LOG'")),
              QVariant(qint64(Connections * KeysEach + 1)));
}

}
