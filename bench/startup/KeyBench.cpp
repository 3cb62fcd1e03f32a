// Keys per second from the next-key service, against the limit: a bare
// UPDATE ... RETURNING on a KEYS row, prepared once, each in a transaction
// of its own (the least any key service on that row can do). The service is
// timed as the first data module uses it (its statements kept for the
// connection) and as the plain routine on a connection (preparing them each
// time). Measured from one connection and from eight at once (each retrying
// its lock conflicts), and printed with the ratio of the service's time to
// the limit's (goal for one connection: within 1.5x).
//
//   bench_startup [keys]            embedded database in a temporary folder
//   bench_startup [keys] --server   on the test server (ORBLEK_TEST_FB_SERVER,
//                                   ORBLEK_TEST_FB_PASSWORD, ORBLEK_TEST_FB_DIR)

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "startup/GenDBUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int Rounds = 3;
constexpr int Connections = 8;

// One way of taking keys on one connection: takes `count` keys.
using Taker = std::function<void(DbConnection&, int count)>;

// As the first data module asks: its statements kept for the connection.
void serviceKeys(DbConnection& connection, int count)
{
    NextKeyStatements statements(connection);
    int counter = 0;
    for (int i = 0; i < count; ++i)
        GetNextTableKey(statements, QStringLiteral("BENCH_ROWS"), counter);
}

// The plain routine on a connection, preparing its statements each time.
void routineKeys(DbConnection& connection, int count)
{
    int counter = 0;
    for (int i = 0; i < count; ++i)
        GetNextTableKey(connection, QStringLiteral("BENCH_ROWS"), counter);
}

void bareKeys(DbConnection& connection, int count)
{
    DbQuery take(connection, QStringLiteral("UPDATE KEYS SET NEW_KEY = NEW_KEY + 1 WHERE TABLE_NAME = 'BARE' RETURNING NEW_KEY"));
    for (int i = 0; i < count;) {
        connection.startTransaction(1);
        try {
            take.setTransaction(1);
            take.execute();
            connection.commit(1);
            ++i;
        } catch (const DbError& error) {
            connection.rollback(1);
            if (error.kind() != DbError::Kind::LockConflict)
                throw;
        }
    }
}

// Nanoseconds for `keys` keys: from one connection, or split over the
// given connections, each in a thread of its own.
qint64 timeKeys(const std::vector<std::unique_ptr<DbConnection>>& connections, int keys, const Taker& taker)
{
    QElapsedTimer timer;
    timer.start();
    if (connections.size() == 1) {
        taker(*connections.front(), keys);
    } else {
        std::vector<std::thread> threads;
        for (const auto& connection : connections)
            threads.emplace_back([&, c = connection.get()] { taker(*c, keys / int(connections.size())); });
        for (std::thread& thread : threads)
            thread.join();
    }
    return timer.nsecsElapsed();
}

double perSecond(int keys, qint64 nanoseconds)
{
    return double(keys) * 1e9 / double(nanoseconds);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const bool onServer = args.contains(QStringLiteral("--server"));
    int keys = 4000;
    for (const QString& arg : args.mid(1)) {
        if (arg.toInt() > 0)
            keys = arg.toInt();
    }

    QTemporaryDir folder;
    DbLogin login{QString(), QStringLiteral("SYSDBA"), QString(), QString()};
    if (onServer) {
        login.database = qEnvironmentVariable("ORBLEK_TEST_FB_SERVER") + u':' + qEnvironmentVariable("ORBLEK_TEST_FB_DIR")
            + QStringLiteral("/keybench-%1.fdb").arg(app.applicationPid());
        login.password = qEnvironmentVariable("ORBLEK_TEST_FB_PASSWORD");
    } else {
        login.database = folder.filePath(QStringLiteral("KEYBENCH.FDB"));
    }
    auto first = std::make_unique<DbConnection>();
    first->setLogin(login);
    first->createDatabase();
    first->executeDirect(QStringLiteral("CREATE TABLE KEYS (TABLE_NAME VARCHAR(30) NOT NULL PRIMARY KEY, NEW_KEY BIGINT)"));
    first->executeDirect(QStringLiteral("CREATE TABLE BENCH_ROWS (ROW_ID BIGINT NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
    first->execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('BARE', 1)"));
    first->execute(QStringLiteral("INSERT INTO KEYS (TABLE_NAME, NEW_KEY) VALUES ('BENCH_ROWS', 1)"));
    first->execute(QStringLiteral("INSERT INTO BENCH_ROWS (ROW_ID) VALUES (1)"));

    std::vector<std::unique_ptr<DbConnection>> one;
    one.push_back(std::move(first));
    std::vector<std::unique_ptr<DbConnection>> eight;
    for (int i = 0; i < Connections; ++i) {
        eight.push_back(std::make_unique<DbConnection>());
        eight.back()->setLogin(login);
        eight.back()->connect();
    }

    out << keys << " keys a run, " << (onServer ? "server" : "embedded") << ", best of " << Rounds << " rounds\n";
    for (const auto* connections : {&one, &eight}) {
        qint64 service = INT64_MAX, routine = INT64_MAX, bare = INT64_MAX;
        for (int round = 0; round < Rounds; ++round) {
            service = std::min(service, timeKeys(*connections, keys, serviceKeys));
            routine = std::min(routine, timeKeys(*connections, keys, routineKeys));
            bare = std::min(bare, timeKeys(*connections, keys, bareKeys));
        }
        out << QStringLiteral("%1 connection(s): bare UPDATE ... RETURNING %2 keys/s; GetNextTableKey with kept"
                              " statements %3 keys/s, ratio %4x; preparing each time %5 keys/s, ratio %6x\n")
                   .arg(connections->size())
                   .arg(perSecond(keys, bare), 0, 'f', 0)
                   .arg(perSecond(keys, service), 0, 'f', 0)
                   .arg(double(service) / double(bare), 0, 'f', 2)
                   .arg(perSecond(keys, routine), 0, 'f', 0)
                   .arg(double(routine) / double(bare), 0, 'f', 2);
        out.flush();
    }
    eight.clear();
    one.front()->dropDatabase();
    return 0;
}
