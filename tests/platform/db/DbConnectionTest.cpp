/*
 * Exercises connections, numbered transactions and error reporting against a real Firebird
 * database, once embedded and once through a server. Tests start from a KEYS table with the single
 * row PARTS, write under transaction numbers they choose themselves, and then read the table back
 * to see what was committed. Statements given no number run in a transaction of their own, which
 * is why such a read shows committed rows and nothing pending. Several tests open a second
 * connection, to look from outside, to provoke a lock conflict or to cut the first connection off.
 */
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbMetadata.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionGuard.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
class DbConnections : public DatabaseTest {
protected:
    void prepareDatabase() override
    {
        conn().executeDirect(QStringLiteral(
            "CREATE TABLE KEYS (TABLE_NAME VARCHAR(30) NOT NULL PRIMARY KEY, NEW_KEY BIGINT)"));
        // Runs without a transaction number, so it commits at once and a second connection can see
        // the row.
        conn().execute(QStringLiteral("INSERT INTO KEYS VALUES ('PARTS', 1)"));
    }

    // The key names as another connection sees them (committed only).
    static QStringList committedKeys(DbConnection& other)
    {
        QStringList names;
        // The order makes the result comparable with a fixed list: KEPT comes before PARTS
        // although it was inserted later.
        DbQuery q(other, QStringLiteral("SELECT TABLE_NAME FROM KEYS ORDER BY 1"));
        // open() already stands on the first row, so eof() is asked before the first value is
        // read; an empty table gives an empty list.
        for (q.open(); !q.eof(); q.next())
            names.append(q.value(0).toString());
        return names;
    }

    // Transactions of this connection still open, besides the one asking.
    static qint64 openTransactions(DbConnection& connection)
    {
        // The counting query has a transaction too, and without the last condition the result
        // could never be 0. Firebird freezes its monitoring tables at their first use in a
        // transaction, so a new query for each call gives a fresh count.
        DbQuery q(connection, QStringLiteral(
            "SELECT COUNT(*) FROM MON$TRANSACTIONS"
            " WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION"));
        q.open();
        return q.value(0).toLongLong();
    }

    // Turns the DbError thrown by the callable into its kind, checking on the way that it carries
    // a message and an engine code. Other exception types pass through. When nothing is thrown,
    // the failure is recorded here and Other is returned, so a caller expecting a particular kind
    // fails as well.
    static DbError::Kind failureKind(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const DbError& error) {
            EXPECT_FALSE(error.message().isEmpty());
            EXPECT_NE(error.engineCode(), 0) << error.message().toStdString();
            return error.kind();
        }
        ADD_FAILURE() << "no error";
        return DbError::Kind::Other;
    }
};
}

TEST_P(DbConnections, CreatedDatabaseHasTheBookFormat)
{
    // Both tables hold a single row, so the cross join gives exactly one row with the four values.
    // Major structure version 12 is that of Firebird 3.
    DbQuery q(conn(), QStringLiteral(
        "SELECT m.MON$PAGE_SIZE, m.MON$SQL_DIALECT, m.MON$ODS_MAJOR, d.RDB$CHARACTER_SET_NAME"
        " FROM MON$DATABASE m CROSS JOIN RDB$DATABASE d"));
    q.open();
    EXPECT_EQ(q.value(0), QVariant(qint64(4096)));
    EXPECT_EQ(q.value(1), QVariant(qint64(3)));
    EXPECT_EQ(q.value(2), QVariant(qint64(12)));
    EXPECT_EQ(q.value(3), QVariant(QStringLiteral("UTF8")));
}

TEST_P(DbConnections, TwoTransactionsOnOneConnectionEndEachOnItsOwn)
{
    conn().startTransaction(1);
    // Opened while transaction 1 is still running, so the two overlap and each insert below
    // belongs to the number passed with it.
    conn().startTransaction(2, DbConnection::Isolation::Snapshot);
    conn().execute(QStringLiteral("INSERT INTO KEYS VALUES ('VOUCHERS', 1)"), {}, 1);
    conn().execute(QStringLiteral("INSERT INTO KEYS VALUES ('INVOICES', 1)"), {}, 2);
    EXPECT_TRUE(conn().inTransaction(1));
    EXPECT_TRUE(conn().inTransaction(2));

    conn().commit(1);
    EXPECT_FALSE(conn().inTransaction(1));
    // Without a number, inTransaction() asks about any open transaction: 2 keeps it true after 1
    // has committed, and the rollback of 2 makes it false.
    EXPECT_TRUE(conn().inTransaction());
    conn().rollback(2);
    EXPECT_FALSE(conn().inTransaction());

    auto other = db().connect();
    // VOUCHERS went in under 1 and was committed; INVOICES went in under 2 and left with its
    // rollback.
    EXPECT_EQ(committedKeys(*other), (QStringList{QStringLiteral("PARTS"), QStringLiteral("VOUCHERS")}));
}

TEST_P(DbConnections, ReadOnlyTransactionSeesCommittedRowsAndWritesNothing)
{
    // Started before the other connection inserts its row. The count of 1 below shows that this
    // isolation reads rows committed later, unlike a snapshot, which would give 0.
    conn().startTransaction(3, DbConnection::Isolation::ReadOnly);
    auto other = db().connect();
    other->execute(QStringLiteral("INSERT INTO KEYS VALUES ('VOUCHERS', 1)"));
    DbQuery read(conn(), QStringLiteral("SELECT COUNT(*) FROM KEYS WHERE TABLE_NAME = 'VOUCHERS'"));
    read.setTransaction(3);
    read.open();
    EXPECT_EQ(read.value(0).toLongLong(), 1);
    read.close();
    // The refused DELETE does not end transaction 3, which is still there to be committed on the
    // next line.
    EXPECT_THROW(conn().execute(QStringLiteral("DELETE FROM KEYS"), {}, 3), DbError);
    conn().commit(3);
    EXPECT_EQ(committedKeys(*other), (QStringList{QStringLiteral("PARTS"), QStringLiteral("VOUCHERS")}));
}

TEST_P(DbConnections, TransactionNumbersAreChecked)
{
    // A number stands for one open transaction at a time: starting 111 twice throws, and so does
    // using 5, which was never started. Once committed, 111 is unknown again and cannot be rolled
    // back.
    conn().startTransaction(111);
    EXPECT_THROW(conn().startTransaction(111), DbError);
    EXPECT_THROW(conn().commit(5), DbError);
    EXPECT_THROW(conn().execute(QStringLiteral("DELETE FROM KEYS"), {}, 5), DbError);
    conn().commit(111);
    EXPECT_THROW(conn().rollback(111), DbError);
}

TEST_P(DbConnections, EndingATransactionEndsItsCursors)
{
    // A second row, so that the cursor that survives the commit still has one to move to.
    conn().execute(QStringLiteral("INSERT INTO KEYS VALUES ('VOUCHERS', 1)"));
    conn().startTransaction(1);
    DbQuery inTransaction(conn(), QStringLiteral("SELECT TABLE_NAME FROM KEYS"));
    inTransaction.setTransaction(1);
    DbQuery onItsOwn(conn(), QStringLiteral("SELECT TABLE_NAME FROM KEYS"));
    inTransaction.open();
    onItsOwn.open();
    conn().commit(1);
    // The commit closed this cursor under the query: it reports the end although no row was
    // stepped over, and next() stays harmlessly at the end.
    EXPECT_TRUE(inTransaction.eof());
    inTransaction.next();
    EXPECT_TRUE(inTransaction.eof());
    EXPECT_THROW(inTransaction.open(), DbError);   // its transaction is gone
    EXPECT_FALSE(onItsOwn.eof());                  // a cursor in its own transaction reads on
    onItsOwn.next();
    EXPECT_FALSE(onItsOwn.eof());
}

TEST_P(DbConnections, TransactionGuardRollsBackUnlessCommitted)
{
    {
        // The guard starts transaction 7 and its destructor rolls it back, so the closing brace is
        // what discards LOST. The second block can take number 7 again just because the first has
        // released it.
        DbTransactionGuard guard(conn(), 7);
        conn().execute(QStringLiteral("INSERT INTO KEYS VALUES ('LOST', 1)"), {}, guard.id());
    }
    {
        DbTransactionGuard guard(conn(), 7);
        conn().execute(QStringLiteral("INSERT INTO KEYS VALUES ('KEPT', 1)"), {}, guard.id());
        guard.commit();
    }
    EXPECT_FALSE(conn().inTransaction(7));
    EXPECT_EQ(committedKeys(conn()), (QStringList{QStringLiteral("KEPT"), QStringLiteral("PARTS")}));
}

TEST_P(DbConnections, DirectTextInATransactionEndsWithIt)
{
    // A table made and a row written in one transaction go together.
    for (const bool commit : {false, true}) {
        // The rollback round comes first and must leave nothing behind; otherwise the commit round
        // would fail on an existing table LATER and on a duplicate key.
        DbTransactionGuard guard(conn(), 8);
        conn().executeDirect(QStringLiteral("CREATE TABLE LATER (ID INTEGER)"), guard.id());
        conn().executeDirect(QStringLiteral("INSERT INTO KEYS VALUES ('LATER', 1)"), guard.id());
        if (commit)
            guard.commit();
        else
            guard.rollback();
        // The guard is still in scope but its transaction has ended, so these reads see the final
        // state: neither row nor table after the rollback, both after the commit.
        EXPECT_EQ(committedKeys(conn()).contains(QStringLiteral("LATER")), commit);
        EXPECT_EQ(DbMetadata::tables(conn()).contains(QStringLiteral("LATER")), commit);
    }
}

TEST_P(DbConnections, StatementWithoutTransactionCommitsOrRollsBackItsOwn)
{
    auto other = db().connect();
    conn().execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = 2"));
    EXPECT_EQ(committedKeys(*other), (QStringList{QStringLiteral("PARTS")}));

    // A failing statement leaves neither its transaction nor a lock behind.
    try {
        conn().execute(QStringLiteral("INSERT INTO KEYS VALUES ('PARTS', 5)"));
        ADD_FAILURE() << "a duplicate key was accepted";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConstraintViolation);
    }
    // Checked on both sides: the connection's own record of numbered transactions, then the
    // engine's count, which would also show an unnumbered one left open.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(openTransactions(conn()), 0);
    // With no waiting, a row lock left by the failed INSERT would show up at once as an error in
    // the UPDATE below.
    other->setLockTimeout(0);
    EXPECT_EQ(other->execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = 3 WHERE TABLE_NAME = 'PARTS'")), 1);
}

TEST_P(DbConnections, LockConflictIsReportedAsSuch)
{
    // In the first two cases the row is still locked by an uncommitted update. In the third the
    // lock is gone, but the row has a newer version than the snapshot can see, and that must be
    // reported as the same kind.
    const struct { const char* what; int lockTimeout; bool snapshotAfterCommit; } cases[] = {
        {"no wait", 0, false},
        {"wait with a timeout", 1, false},
        {"snapshot that saw the row before a concurrent commit", 1, true},
    };
    for (const auto& c : cases) {
        // A new connection for each case, so that no lock timeout or transaction carries over.
        auto other = db().connect();
        other->setLockTimeout(c.lockTimeout);
        const QString update = QStringLiteral("UPDATE KEYS SET NEW_KEY = NEW_KEY + 1 WHERE TABLE_NAME = 'PARTS'");
        // Must start before the other side commits; a later snapshot would see the new version and
        // the update would succeed.
        if (c.snapshotAfterCommit)
            other->startTransaction(2, DbConnection::Isolation::Snapshot);
        conn().startTransaction(1);
        conn().execute(update, {}, 1);
        if (c.snapshotAfterCommit) {
            conn().commit(1);
            EXPECT_EQ(failureKind([&] { other->execute(update, {}, 2); }), DbError::Kind::LockConflict) << c.what;
            other->rollback(2);
        } else {
            // Transaction 1 is committed only after this attempt, because its uncommitted update
            // is what causes the conflict.
            EXPECT_EQ(failureKind([&] { other->execute(update); }), DbError::Kind::LockConflict) << c.what;
            conn().commit(1);
        }
        EXPECT_EQ(other->execute(update), 1) << c.what;   // a retry after the other commit goes through
    }
}

TEST_P(DbConnections, FailuresSayWhatKindTheyAre)
{
    // One constraint of every kind tested below: primary key, foreign key, unique, check and not
    // null.
    conn().executeDirect(QStringLiteral(
        "CREATE TABLE LINES (ID INTEGER NOT NULL PRIMARY KEY, KEY_NAME VARCHAR(30) REFERENCES KEYS,"
        " CODE VARCHAR(5) UNIQUE, QTY INTEGER CHECK (QTY > 0), NAME VARCHAR(10) NOT NULL)"));
    // Gives the first two cases an ID and a CODE to collide with, and makes PARTS a referenced
    // key, so that DELETE FROM KEYS fails.
    conn().execute(QStringLiteral("INSERT INTO LINES VALUES (1, 'PARTS', 'A', 1, 'x')"));
    // Each INSERT breaks a single constraint: the first repeats ID 1 with the free code B, the
    // second repeats code A with the free ID 2. As none succeeds, ID 2 and code B stay free for
    // the next ones.
    const struct { const char* sql; DbError::Kind kind; int sqlCode; } cases[] = {
        {"INSERT INTO LINES VALUES (1, 'PARTS', 'B', 1, 'x')", DbError::Kind::ConstraintViolation, -803},
        {"INSERT INTO LINES VALUES (2, 'PARTS', 'A', 1, 'x')", DbError::Kind::ConstraintViolation, -803},
        {"INSERT INTO LINES VALUES (2, 'NONE', 'B', 1, 'x')", DbError::Kind::ConstraintViolation, -530},
        {"INSERT INTO LINES VALUES (2, 'PARTS', 'B', 0, 'x')", DbError::Kind::ConstraintViolation, -297},
        {"INSERT INTO LINES VALUES (2, 'PARTS', 'B', 1, NULL)", DbError::Kind::ConstraintViolation, -625},
        {"DELETE FROM KEYS", DbError::Kind::ConstraintViolation, -530},
        {"SELEC 1 FROM RDB$DATABASE", DbError::Kind::Other, -104},
        {"SELECT * FROM NO_SUCH_TABLE", DbError::Kind::Other, -204},
    };
    for (const auto& c : cases) {
        try {
            DbQuery q(conn(), QString::fromLatin1(c.sql));
            // Queries are opened and the rest executed; the misspelt SELEC also starts with S and
            // takes the first way. Creating the query inside the try catches an error from
            // whichever step raises it.
            if (QString::fromLatin1(c.sql).startsWith(u'S'))
                q.open();
            else
                q.execute();
            ADD_FAILURE() << c.sql << " did not fail";
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.sql << ": " << error.message().toStdString();
            EXPECT_EQ(error.sqlCode(), c.sqlCode) << c.sql << ": " << error.message().toStdString();
            EXPECT_NE(error.engineCode(), 0) << c.sql;
        }
    }
}

// The user reads the exception's own message, raised in a statement or in
// a trigger, with or without a text of the raise's own.
TEST_P(DbConnections, DatabaseExceptionsGiveTheirNameAndMessage)
{
    conn().executeDirect(QStringLiteral("CREATE EXCEPTION E_CLOSED_PERIOD 'The period is closed'"));
    // Raises the exception with a text built at run time, which must replace the declared one. It
    // applies to a NEW_KEY of 0 alone, so the row with 0 below meets it and the duplicate PARTS
    // with 2 goes on to the primary key.
    conn().executeDirect(QStringLiteral(
        "CREATE TRIGGER KEYS_NO_ZERO FOR KEYS BEFORE INSERT AS BEGIN"
        " IF (NEW.NEW_KEY = 0) THEN EXCEPTION E_CLOSED_PERIOD 'الفترة مغلقة: ' || NEW.TABLE_NAME; END"));
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"EXECUTE BLOCK AS BEGIN EXCEPTION E_CLOSED_PERIOD; END", "The period is closed"},
        {"INSERT INTO KEYS VALUES ('VOUCHERS', 0)", "الفترة مغلقة: VOUCHERS"},
    };
    for (const auto& c : cases) {
        try {
            conn().execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const DbError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(error.exceptionName(), QStringLiteral("E_CLOSED_PERIOD"));
            EXPECT_NE(error.engineCode(), 0);
        }
    }
    try {
        conn().execute(QStringLiteral("INSERT INTO KEYS VALUES ('PARTS', 2)"));
    } catch (const DbError& error) {
        // A constraint violation is no declared exception, so the name is empty and the message is
        // the engine's, naming the constraint.
        EXPECT_TRUE(error.exceptionName().isEmpty());
        EXPECT_TRUE(error.message().contains(QStringLiteral("PRIMARY"))) << error.message().toStdString();
    }
}

TEST_P(DbConnections, LostConnectionIsReportedAndConnectsAgain)
{
    DbQuery id(conn(), QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    id.open();
    // Kept to tell the admin connection which attachment to end, and to compare with the one made
    // after connecting again.
    const qint64 attachmentId = id.value(0).toLongLong();
    id.close();
    conn().startTransaction(1);

    auto admin = db().connect();
    // Deleting a row of this monitoring table makes Firebird end that attachment; the client side
    // learns of it at its next statement.
    admin->execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"),
                   {{QStringLiteral("ID"), attachmentId}});

    EXPECT_EQ(failureKind([&] { conn().execute(QStringLiteral("UPDATE KEYS SET NEW_KEY = 5"), {}, 1); }),
              DbError::Kind::ConnectionLost);
    // Has to work with the server side already gone, and clears transaction 1, which can no longer
    // be ended properly.
    EXPECT_NO_THROW(conn().disconnect());
    EXPECT_FALSE(conn().isConnected());
    EXPECT_FALSE(conn().inTransaction());
    conn().connect();
    // The same query object as before the loss: it runs again on the new attachment and returns
    // another id.
    id.open();
    EXPECT_NE(id.value(0).toLongLong(), attachmentId);
}

TEST_P(DbConnections, LoginHookSuppliesTheLoginOnEveryConnect)
{
    DbConnection connection;
    // Gives the database alone; user and password come from the hook.
    connection.setLogin({db().adminLogin().database, QString(), QString(), QString()});
    int calls = 0;
    connection.setLoginHook([&](DbLogin& login) {
        ++calls;
        login.user = QStringLiteral("sysdba");
        login.password = db().adminLogin().password;
    });
    connection.connect();
    connection.connect();   // already connected: no new login
    connection.disconnect();
    connection.connect();
    // One call for the first connect and one for the connect after disconnecting; the connect in
    // between found the connection open.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(connection.login().user.isEmpty());   // the hook's values serve the connect only
    DbQuery user(connection, QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"));
    user.open();
    EXPECT_EQ(user.value(0).toString(), QStringLiteral("SYSDBA"));
    EXPECT_TRUE(connection.serverVersion().startsWith(QStringLiteral("3.0."))) << connection.serverVersion().toStdString();
}

// A reconnect makes the new attachment, then leaves the former one with its
// open transactions rolled back; queries prepare themselves again. When the
// new attachment fails, the former one is left all the same.
TEST_P(DbConnections, ReconnectLeavesTheFormerAttachmentAfterTheNewOne)
{
    const auto attachment = [](DbConnection& connection) {
        DbQuery id(connection, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
        id.open();
        return id.value(0).toLongLong();
    };
    auto admin = db().connect();
    // Asked through the admin connection, since the attachment in question may be gone. A new
    // query each time also gives a fresh view of the monitoring table.
    const auto attached = [&](qint64 id) {
        DbQuery q(*admin, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
        q.setParam(QStringLiteral("ID"), id);
        q.open();
        return q.value(0).toLongLong() == 1;
    };
    // Left open across the reconnect on purpose: opening it again afterwards must work on the new
    // attachment. It then counts 1, PARTS, because LOST was rolled back.
    DbQuery keys(conn(), QStringLiteral("SELECT COUNT(*) FROM KEYS"));
    keys.open();
    const qint64 former = attachment(conn());
    conn().startTransaction(1);
    conn().execute(QStringLiteral("INSERT INTO KEYS VALUES ('LOST', 1)"), {}, 1);

    conn().reconnect();
    const qint64 now = attachment(conn());
    EXPECT_NE(now, former);
    EXPECT_FALSE(attached(former));
    EXPECT_FALSE(conn().inTransaction(1));
    keys.open();
    EXPECT_EQ(keys.value(0).toLongLong(), 1);
    EXPECT_TRUE(conn().serverVersion().startsWith(QStringLiteral("3.0.")));

    // Points the next login at a database that does not exist, so that making the new attachment
    // fails.
    conn().setLoginHook([](DbLogin& login) { login.database += QStringLiteral(".missing"); });
    EXPECT_THROW(conn().reconnect(), DbError);
    EXPECT_FALSE(conn().isConnected());
    EXPECT_FALSE(attached(now));
    // Takes the failing hook off again, so that it cannot spoil a later connect of this
    // connection.
    conn().setLoginHook(nullptr);
}

TEST_P(DbConnections, DisconnectRollsBackOpenTransactions)
{
    conn().startTransaction(1);
    conn().execute(QStringLiteral("INSERT INTO KEYS VALUES ('LOST', 1)"), {}, 1);
    conn().disconnect();
    EXPECT_FALSE(conn().isConnected());
    EXPECT_FALSE(conn().inTransaction(1));
    // A statement on a closed connection throws; it does not connect by itself.
    EXPECT_THROW(conn().execute(QStringLiteral("DELETE FROM KEYS")), DbError);
    conn().connect();
    EXPECT_EQ(committedKeys(conn()), (QStringList{QStringLiteral("PARTS")}));
}

// Runs each test above twice, embedded and through the server, so expectations must hold for both.
INSTANTIATE_TEST_SUITE_P(Db, DbConnections,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
