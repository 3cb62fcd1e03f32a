/*
 * Ends transactions, scopes and savepoints in different ways and checks which rows survive and
 * what the works joined to the transaction are told. The fixture makes a NOTES table; a test
 * inserts keys under a transaction number, ends the transaction or savepoint, then compares the
 * committed rows and the shared log with the expected ones. RecordingWork turns each callback into
 * a log line, so the log shows the order of the calls as well.
 */
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// Writes down what the connection tells it.
class RecordingWork : public DbTransactionWork {
public:
    // The log is borrowed by reference, so it has to outlive every work that can still be told
    // something; the name is copied.
    RecordingWork(QStringList& log, const char* name) : m_log(log), m_name(QString::fromLatin1(name)) {}
    void committed() override { m_log << m_name + QStringLiteral(" committed"); }
    void rolledBack() override { m_log << m_name + QStringLiteral(" rolled back"); }
    void rolledBackTo(int mark) override { m_log << m_name + QStringLiteral(" back to %1").arg(mark); }

private:
    QStringList& m_log;
    QString m_name;
};

class DbTransactionScopes : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip in the base's SetUp returns only from that function, so without this check the
        // code would go on to create the table.
        if (IsSkipped())
            return;
        conn().executeDirect(QStringLiteral("CREATE TABLE NOTES (ID INTEGER NOT NULL PRIMARY KEY)"));
    }

    void insert(int id, int transaction)
    {
        conn().execute(QStringLiteral("INSERT INTO NOTES VALUES (:ID)"), {{QStringLiteral("ID"), id}}, transaction);
    }

    // The committed rows, as another workstation sees them.
    QList<int> committed()
    {
        QList<int> ids;
        DbQuery q(conn(), QStringLiteral("SELECT ID FROM NOTES ORDER BY ID"));
        for (q.open(); !q.eof(); q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    void join(int transaction, const char* name)
    {
        conn().joinWork(transaction, name, std::make_shared<RecordingWork>(log, name));
    }

    QStringList log;
};
}

TEST_P(DbTransactionScopes, WorksFollowTheTransactionsEnd)
{
    // Each way to end a transaction goes with the rows that must survive it and the callbacks in
    // the order the works joined. The disconnect case connects again because the checks and the
    // next round use the same connection.
    const struct {
        const char* how;
        std::function<void(DbConnection&, int)> end;
        QList<int> rows;
        QStringList events;
    } cases[] = {
        {"commit", [](DbConnection& c, int id) { c.commit(id); }, {1}, {"a committed", "b committed"}},
        {"rollback", [](DbConnection& c, int id) { c.rollback(id); }, {}, {"a rolled back", "b rolled back"}},
        {"disconnect", [](DbConnection& c, int) { c.disconnect(); c.connect(); }, {}, {"a rolled back", "b rolled back"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        log.clear();
        conn().startTransaction(7);
        insert(1, 7);
        join(7, "a");
        join(7, "b");
        EXPECT_NE(conn().joinedWork(7, "b"), nullptr);
        EXPECT_EQ(conn().joinedWork(7, "c"), nullptr);
        c.end(conn(), 7);
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(committed(), c.rows);
        EXPECT_EQ(conn().joinedWork(7, "a"), nullptr);
        // Empties the table so that the next round can insert key 1 again and sees only its own
        // rows.
        conn().execute(QStringLiteral("DELETE FROM NOTES"));
    }
    EXPECT_THROW(join(7, "closed"), DbError);
}

TEST_P(DbTransactionScopes, SavepointsUndoTheWorkSinceAndTellTheWorks)
{
    DbTransactionScope scope(conn());
    join(scope.id(), "a");
    insert(1, scope.id());
    const int before = conn().savepointMark();
    {
        DbSavepoint kept(conn(), scope.id());
        EXPECT_GT(kept.mark(), before);
        insert(2, scope.id());
        kept.release();
    }
    int undoneMark = 0;
    {
        DbSavepoint undone(conn(), scope.id());
        undoneMark = undone.mark();
        insert(3, scope.id());
        DbSavepoint inner(conn(), scope.id());   // goes with the outer one
        insert(4, scope.id());
        inner.release();
        undone.rollback();
    }
    {
        // Neither released nor rolled back by hand, so its destructor undoes row 5.
        DbSavepoint left(conn(), scope.id());   // an exception on the way out
        insert(5, scope.id());
    }
    scope.commit();
    EXPECT_EQ(committed(), (QList<int>{1, 2}));
    // Releasing a savepoint leaves no line in the log. Marks go on counting after a rollback: with
    // undone at 5, inner takes 6 and left takes 7, so the log reads back to 5, back to 7,
    // committed.
    EXPECT_EQ(log, (QStringList{QStringLiteral("a back to %1").arg(undoneMark),
                                QStringLiteral("a back to %1").arg(undoneMark + 2), QStringLiteral("a committed")}));
}

// Savepoints set one after another and one inside another keep apart, a
// savepoint that ended with a rollback to an earlier one is refused, and
// the marks of a transaction end with it.
TEST_P(DbTransactionScopes, SavepointsKeepApartAndEndWithTheirRollback)
{
    DbTransactionScope scope(conn());
    for (int round = 0; round < 3; ++round) {
        DbSavepoint outer(conn(), scope.id());
        insert(10 + round, scope.id());
        DbSavepoint inner(conn(), scope.id());
        insert(20 + round, scope.id());
        // Only round 1 undoes its inner savepoint, so 21 goes while 11, written before that
        // savepoint, stays; rounds 0 and 2 keep both of their rows.
        if (round == 1)
            inner.rollback();
        else
            inner.release();
        outer.release();
    }
    const int outer = conn().setSavepoint(scope.id());
    insert(30, scope.id());
    const int inner = conn().setSavepoint(scope.id());
    insert(31, scope.id());
    // Going back to outer undoes 30 and 31 and ends the inner savepoint too, which is why
    // releasing inner has to throw.
    conn().rollbackToSavepoint(scope.id(), outer);
    EXPECT_THROW(conn().releaseSavepoint(scope.id(), inner), DbError);
    const int next = conn().setSavepoint(scope.id()); // takes the name the ended one had
    insert(32, scope.id());
    conn().releaseSavepoint(scope.id(), next);
    scope.commit();
    EXPECT_THROW(conn().releaseSavepoint(scope.id(), next), DbError);
    EXPECT_EQ(committed(), (QList<int>{10, 11, 12, 20, 22, 32}));
}

TEST_P(DbTransactionScopes, TheInnermostOpenScopeIsTheOneJoined)
{
    EXPECT_EQ(conn().scopeTransaction(), std::nullopt);
    conn().startTransaction(1);   // a plain transaction is no scope
    EXPECT_EQ(conn().scopeTransaction(), std::nullopt);
    {
        DbTransactionScope outer(conn());
        EXPECT_GE(outer.id(), DbTransactionScope::FirstOwnTransaction);
        insert(1, outer.id());
        {
            // The number is given by hand here, while outer picked its own. The two are separate
            // transactions, so row 2 stays committed although outer, left without a commit, loses
            // row 1.
            DbTransactionScope inner(conn(), 42);
            EXPECT_EQ(conn().scopeTransaction(), 42);
            insert(2, inner.id());
            inner.commit();
            EXPECT_EQ(conn().scopeTransaction(), outer.id());   // a committed scope is left
        }
        EXPECT_EQ(conn().scopeTransaction(), outer.id());
    }   // rolled back
    EXPECT_EQ(conn().scopeTransaction(), std::nullopt);
    EXPECT_TRUE(conn().inTransaction(1));
    EXPECT_EQ(committed(), (QList<int>{2}));
}

// The TEST_P bodies run only through this, once against the embedded database and once against the
// server.
INSTANTIATE_TEST_SUITE_P(Db, DbTransactionScopes,
                         ::testing::Values(TestDatabase::Where::Embedded, TestDatabase::Where::Server),
                         TestDatabase::paramName);
