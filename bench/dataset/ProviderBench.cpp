// Inserts voucher-item-like rows (ten columns) into an embedded database,
// once as a client dataset's change log applied through its provider and
// once through the database layer's prepared statement (one DbQuery
// executed for every row in one transaction), and prints both, the
// provider's ratio to the raw path and the goal (within 2x). Then the
// figures at the size of a large book (ProviderScaleBench).
//
//   bench_provider [rows]      (default 10000)

#include "bench/dataset/ProviderScaleBench.h"
#include "bench/dataset/VoucherItems.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
constexpr int Rounds = 4;
constexpr int Transaction = 1;

// The rows' values, made before timing so that both paths send the same.
QList<QVariantList> makeItems(int rows)
{
    QList<QVariantList> items;
    items.reserve(rows);
    for (int i = 0; i < rows; ++i)
        items.append(voucherItem(i));
    return items;
}

qint64 insertRaw(DbConnection& connection, const QString& table, const QList<QVariantList>& items)
{
    QElapsedTimer timer;
    timer.start();
    connection.startTransaction(Transaction);
    DbQuery insert(connection, voucherItemInsert(table));
    insert.setTransaction(Transaction);
    insert.prepare();
    for (const QVariantList& item : items) {
        setVoucherItemParams(insert, item);
        insert.execute();
    }
    connection.commit(Transaction);
    return timer.nsecsElapsed();
}

struct ProviderTimes {
    qint64 append = 0;
    qint64 apply = 0;
};

ProviderTimes insertThroughProvider(DbConnection& connection, const QString& table, const QList<QVariantList>& items)
{
    VoucherItemsDataSet onTable(connection, table);
    ClientDataSet& cdsItems = onTable.dataSet;
    cdsItems.open();
    ProviderTimes times;
    QElapsedTimer timer;
    timer.start();
    for (const QVariantList& item : items)
        cdsItems.appendRecord(item);
    times.append = timer.nsecsElapsed();
    timer.start();
    if (cdsItems.applyUpdates(0) != 0 || cdsItems.changeCount() != 0)
        qFatal("The provider refused rows");
    times.apply = timer.nsecsElapsed();
    return times;
}

qint64 countRows(DbConnection& connection, const QString& table)
{
    DbQuery count(connection, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    count.open();
    return count.value(0).toLongLong();
}

double perSecond(int rows, qint64 nanoseconds)
{
    return rows / (double(nanoseconds) / 1e9);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int rows = 10000;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg.toInt() > 0)
            rows = arg.toInt();
    }
    QTemporaryDir folder;
    DbConnection connection;
    connection.setLogin({folder.filePath(QStringLiteral("BENCH.FDB")), QStringLiteral("SYSDBA"), QString(), QString()});
    connection.createDatabase();
    const QList<QVariantList> items = makeItems(rows);

    qint64 raw = INT64_MAX;
    ProviderTimes best{INT64_MAX, INT64_MAX};
    for (int round = 0; round < Rounds; ++round) {
        const QString rawTable = QStringLiteral("RAW_ITEMS_%1").arg(round);
        const QString providerTable = QStringLiteral("PROVIDER_ITEMS_%1").arg(round);
        createVoucherItemTable(connection, rawTable);
        createVoucherItemTable(connection, providerTable);
        // Each path goes first in every other round: the first insert of a
        // round also pays for growing the database file.
        const auto timeRaw = [&] { raw = std::min(raw, insertRaw(connection, rawTable, items)); };
        const auto timeProvider = [&] {
            const ProviderTimes t = insertThroughProvider(connection, providerTable, items);
            best.append = std::min(best.append, t.append);
            best.apply = std::min(best.apply, t.apply);
        };
        if (round % 2 == 0) {
            timeRaw();
            timeProvider();
        } else {
            timeProvider();
            timeRaw();
        }
        if (countRows(connection, rawTable) != rows || countRows(connection, providerTable) != rows)
            qFatal("A path did not insert every row");
    }

    const double ratio = double(best.apply) / double(raw);
    out << rows << " voucher-item inserts, embedded, best of " << Rounds << " rounds\n";
    out << QStringLiteral("raw prepared statement: %1 ms (%2 rows/s)\n")
               .arg(raw / 1e6, 0, 'f', 1).arg(perSecond(rows, raw), 0, 'f', 0);
    out << QStringLiteral("provider apply:         %1 ms (%2 rows/s)\n")
               .arg(best.apply / 1e6, 0, 'f', 1).arg(perSecond(rows, best.apply), 0, 'f', 0);
    out << QStringLiteral("(appending the rows to the client dataset before: %1 ms)\n").arg(best.append / 1e6, 0, 'f', 1);
    out << QStringLiteral("goal: provider within 2x of the raw path: ratio %1x: %2\n")
               .arg(ratio, 0, 'f', 2)
               .arg(ratio <= 2.0 ? QStringLiteral("met") : QStringLiteral("MISSED"));
    runProviderScaleBench(out, connection, connection.login());
    out.flush();
    connection.dropDatabase();
    return 0;
}
