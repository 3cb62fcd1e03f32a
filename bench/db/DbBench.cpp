// Inserts voucher-item-like rows in one transaction and reads them back,
// once through the database layer and once through a prepared statement at
// the raw Firebird client API, and prints rows per second and the layer's
// ratio to the raw path (goal: the layer within 1.3x).
//
//   bench_db [rows]            embedded database in a temporary folder
//   bench_db [rows] --server   on the test server (ORBLEK_TEST_FB_SERVER,
//                              ORBLEK_TEST_FB_PASSWORD, ORBLEK_TEST_FB_DIR)
//
// The raw path needs the client's own headers, which nothing outside
// platform/db includes otherwise.

#include "bench/support/RawFirebird.h"
#include "platform/core/Money.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <memory>

using namespace Firebird;

namespace {
// Even, so that each path inserts first equally often: the layer in rounds 0 and 2, the raw client
// in rounds 1 and 3.
constexpr int Rounds = 4;
const QDate FirstDate(2024, 1, 1);

// The raw path swaps the named parameters for question marks and then fills them by position, so
// their order must stay that of the Item fields. %1 takes the table name.
const char* const InsertSql =
    "INSERT INTO %1 (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, DEBIT, CREDIT, CURRENCY_ID, RATE, ITEM_DATE, DESCRIPTION, POSTED)"
    " VALUES (:VOUCHER_ID, :ITEM_NO, :ACCOUNT_ID, :DEBIT, :CREDIT, :CURRENCY_ID, :RATE, :ITEM_DATE, :DESCRIPTION, :POSTED)";
// Both readers pick columns by index 0 to 9 in this order; index 8 is the text, the others go into
// the number sum.
const char* const SelectSql =
    "SELECT VOUCHER_ID, ITEM_NO, ACCOUNT_ID, DEBIT, CREDIT, CURRENCY_ID, RATE, ITEM_DATE, DESCRIPTION, POSTED FROM %1";

// One row's values, made before timing so that both paths send the same.
struct Item {
    qint64 voucherId;
    int itemNo;
    qint64 accountId;
    qint64 debit;    // ten-thousandths
    qint64 credit;
    int currencyId;
    qint64 rate;
    QDate date;
    QString description;
    int posted;
};

// Two consecutive rows form one voucher, a debit and then a credit. For i = 3: voucher 2, item 2,
// account 1103, credit 1000411 (100.0411), currency 1, rate 10003 (1.0003), 4 January 2024.
std::vector<Item> makeItems(int rows)
{
    std::vector<Item> items;
    items.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        const bool debit = i % 2 == 0;
        const qint64 amount = 1000000 + qint64(i) * 137;
        items.push_back({i / 2 + 1, i % 2 + 1, 1100 + i % 50, debit ? amount : 0, debit ? 0 : amount, 1 + i % 3,
                         10000 + i % 7, FirstDate.addDays(i % 365),
                         QStringLiteral("قيد يومية رقم %1 - voucher item").arg(i), 1});
    }
    return items;
}

// A checksum of what was read, so that no path skips its work.
struct ReadSum {
    // Sum of the nine columns that are not text: amounts in ten-thousandths, dates as Julian days.
    qint64 numbers = 0;
    // Counted in UTF-16 units of the decoded string, not in the bytes stored.
    qint64 textLength = 0;
    bool operator==(const ReadSum&) const = default;
};

// Both paths get a table of this one definition, so they pay the same for the primary key.
// NUMERIC(18,4) is held as a 64-bit integer scaled by 10,000, which is why the raw path can pass
// an amount's units unchanged.
void createTable(DbConnection& connection, const QString& table)
{
    connection.executeDirect(QStringLiteral(
        "CREATE TABLE %1 (VOUCHER_ID BIGINT NOT NULL, ITEM_NO INTEGER NOT NULL, ACCOUNT_ID BIGINT,"
        " DEBIT NUMERIC(18,4), CREDIT NUMERIC(18,4), CURRENCY_ID SMALLINT, RATE NUMERIC(18,4), ITEM_DATE DATE,"
        " DESCRIPTION VARCHAR(100), POSTED SMALLINT, PRIMARY KEY (VOUCHER_ID, ITEM_NO))").arg(table));
}

void insertThroughLayer(DbConnection& connection, const QString& table, const std::vector<Item>& items)
{
    connection.startTransaction(1);
    DbQuery insert(connection, QString::fromLatin1(InsertSql).arg(table));
    // Has to be the number that is started above and committed below, so that the rows belong to
    // the one timed transaction.
    insert.setTransaction(1);
    for (const Item& item : items) {
        insert.setParam(QStringLiteral("VOUCHER_ID"), item.voucherId);
        insert.setParam(QStringLiteral("ITEM_NO"), item.itemNo);
        insert.setParam(QStringLiteral("ACCOUNT_ID"), item.accountId);
        insert.setParam(QStringLiteral("DEBIT"), QVariant::fromValue(Money::fromRaw(item.debit)));
        insert.setParam(QStringLiteral("CREDIT"), QVariant::fromValue(Money::fromRaw(item.credit)));
        insert.setParam(QStringLiteral("CURRENCY_ID"), item.currencyId);
        insert.setParam(QStringLiteral("RATE"), QVariant::fromValue(Money::fromRaw(item.rate)));
        insert.setParam(QStringLiteral("ITEM_DATE"), item.date);
        insert.setParam(QStringLiteral("DESCRIPTION"), item.description);
        insert.setParam(QStringLiteral("POSTED"), item.posted);
        insert.execute();
    }
    connection.commit(1);
}

// Adds up the same units as the raw reader: Money gives its raw ten-thousandths and the date its
// Julian day, so the two sums can be compared exactly.
ReadSum readThroughLayer(DbConnection& connection, const QString& table)
{
    ReadSum sum;
    DbQuery select(connection, QString::fromLatin1(SelectSql).arg(table));
    for (select.open(); !select.eof(); select.next()) {
        sum.numbers += select.value(0).toLongLong() + select.value(1).toLongLong() + select.value(2).toLongLong()
            + select.value(3).value<Money>().raw() + select.value(4).value<Money>().raw()
            + select.value(5).toLongLong() + select.value(6).value<Money>().raw()
            + select.value(7).toDate().toJulianDay() + select.value(9).toLongLong();
        sum.textLength += select.value(8).toString().size();
    }
    return sum;
}

// The raw path: one attachment, one prepared statement, values written
// into and read from the message buffers directly.
class RawClient {
public:
    explicit RawClient(const DbLogin& login) : m_fb(login) {}

    void insert(const QString& table, const std::vector<Item>& items)
    {
        CheckStatusWrapper* status = m_fb.status();
        ITransaction* transaction = m_fb.startTransaction();
        QString sql = QString::fromLatin1(InsertSql).arg(table);
        // The client API knows only positional parameters. No name here is the beginning of
        // another, so the order of replacing does not matter, and the colon keeps the column list
        // untouched. A parameter added to InsertSql must be added here too.
        for (const char* name : {":VOUCHER_ID", ":ITEM_NO", ":ACCOUNT_ID", ":DEBIT", ":CREDIT", ":CURRENCY_ID",
                                 ":RATE", ":ITEM_DATE", ":DESCRIPTION", ":POSTED"})
            sql.replace(QString::fromLatin1(name), QStringLiteral("?"));
        IStatement* statement = m_fb.prepare(transaction, sql.toUtf8());
        // Describes the message the statement expects: where each parameter's value and its null
        // indicator lie, in the order of the question marks.
        IMessageMetadata* metadata = statement->getInputMetadata(status);
        std::vector<unsigned> offsets;
        std::vector<unsigned> nullOffsets;
        for (unsigned i = 0; i < metadata->getCount(status); ++i) {
            offsets.push_back(metadata->getOffset(status, i));
            nullOffsets.push_back(metadata->getNullOffset(status, i));
        }
        // One message buffer serves for all rows; each row overwrites the values of the one
        // before.
        std::vector<unsigned char> buffer(metadata->getMessageLength(status), 0);
        unsigned char* b = buffer.data();
        // An indicator of zero means the value is not null. No item has a null, so setting them
        // once before the loop is enough.
        for (unsigned offset : nullOffsets)
            std::memset(b + offset, 0, sizeof(short));
        for (const Item& item : items) {
            // The type given to put must match the column's type in the message: BIGINT and
            // NUMERIC(18,4) take 64 bits, INTEGER 32, SMALLINT 16. A wider type would write over
            // neighbouring data.
            RawFirebird::put<ISC_INT64>(b + offsets[0], item.voucherId);
            RawFirebird::put<ISC_LONG>(b + offsets[1], item.itemNo);
            RawFirebird::put<ISC_INT64>(b + offsets[2], item.accountId);
            RawFirebird::put<ISC_INT64>(b + offsets[3], item.debit);
            RawFirebird::put<ISC_INT64>(b + offsets[4], item.credit);
            RawFirebird::put<ISC_SHORT>(b + offsets[5], ISC_SHORT(item.currencyId));
            RawFirebird::put<ISC_INT64>(b + offsets[6], item.rate);
            // The client counts days from 17 November 1858, which is Julian day 2400001 in Qt. 1
            // January 2024 is 2460311, so 60310 is stored.
            RawFirebird::put<ISC_DATE>(b + offsets[7], ISC_DATE(item.date.toJulianDay() - 2400001));
            const QByteArray description = item.description.toUtf8();
            // A VARCHAR lies in the message as a two-byte length followed by its text, and the
            // length counts bytes. The description of row 0 has 30 characters but 41 bytes in
            // UTF-8. Even a ten-digit row number makes only 50 bytes, well within the column.
            RawFirebird::put<ISC_USHORT>(b + offsets[8], ISC_USHORT(description.size()));
            std::memcpy(b + offsets[8] + 2, description.constData(), size_t(description.size()));
            RawFirebird::put<ISC_SHORT>(b + offsets[9], ISC_SHORT(item.posted));
            statement->execute(status, transaction, metadata, b, nullptr, nullptr);
            // Checked for each row, because the next call reuses the same status object.
            m_fb.check();
        }
        // Metadata is reference counted and has to be released by hand, while a successful free or
        // commit also gives up its interface.
        metadata->release();
        statement->free(status);
        transaction->commit(status);
        m_fb.check();
    }

    // Reads no null indicators, since insert leaves no column null.
    ReadSum read(const QString& table)
    {
        ReadSum sum;
        CheckStatusWrapper* status = m_fb.status();
        ITransaction* transaction = m_fb.startTransaction();
        IStatement* statement = m_fb.prepare(transaction, QString::fromLatin1(SelectSql).arg(table).toUtf8());
        IMessageMetadata* metadata = statement->getOutputMetadata(status);
        std::vector<unsigned> offsets;
        for (unsigned i = 0; i < metadata->getCount(status); ++i)
            offsets.push_back(metadata->getOffset(status, i));
        std::vector<unsigned char> buffer(metadata->getMessageLength(status), 0);
        const unsigned char* b = buffer.data();
        // The select has no parameters, hence no input message; the metadata passed is the output
        // layout that the offsets were taken from.
        IResultSet* cursor = statement->openCursor(status, transaction, nullptr, nullptr, metadata, 0);
        m_fb.check();
        // Ends at the last row and on an error alike; the check after the loop tells the two
        // apart.
        while (cursor->fetchNext(status, buffer.data()) == IStatus::RESULT_OK) {
            // The date goes through QDate, though the number comes out the same, so that this path
            // also makes the Qt value the layer hands out.
            sum.numbers += RawFirebird::get<ISC_INT64>(b + offsets[0]) + RawFirebird::get<ISC_LONG>(b + offsets[1])
                + RawFirebird::get<ISC_INT64>(b + offsets[2]) + RawFirebird::get<ISC_INT64>(b + offsets[3])
                + RawFirebird::get<ISC_INT64>(b + offsets[4]) + RawFirebird::get<ISC_SHORT>(b + offsets[5])
                + RawFirebird::get<ISC_INT64>(b + offsets[6])
                + QDate::fromJulianDay(RawFirebird::get<ISC_DATE>(b + offsets[7]) + 2400001).toJulianDay()
                + RawFirebird::get<ISC_SHORT>(b + offsets[9]);
            // Decoded into a QString for the same reason, and because its size must count the same
            // units as the layer's sum does.
            const QString description = QString::fromUtf8(reinterpret_cast<const char*>(b + offsets[8] + 2),
                                                           RawFirebird::get<ISC_USHORT>(b + offsets[8]));
            sum.textLength += description.size();
        }
        m_fb.check();
        // The cursor goes first, as it depends on the statement and the transaction ended below.
        cursor->close(status);
        metadata->release();
        statement->free(status);
        transaction->commit(status);
        m_fb.check();
        return sum;
    }

private:
    RawFirebird m_fb;
};

// 100,000 rows in 500,000,000 ns give 200,000 rows per second.
double rowsPerSecond(int rows, qint64 nanoseconds)
{
    return rows / (double(nanoseconds) / 1e9);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const bool onServer = args.contains(QStringLiteral("--server"));
    int rows = 100000;
    for (const QString& arg : args.mid(1)) {
        // Text such as --server converts to 0 and is passed over, as are zero and negative
        // numbers; of several positive numbers the last one counts.
        if (arg.toInt() > 0)
            rows = arg.toInt();
    }

    QTemporaryDir folder;
    // The embedded engine opens a plain file path and checks no password, so that field stays
    // empty unless the server is used.
    DbLogin login{QString(), QStringLiteral("SYSDBA"), QString(), QString()};
    if (onServer) {
        // The process id in the file name keeps runs at the same time from sharing a database.
        login.database = qEnvironmentVariable("ORBLEK_TEST_FB_SERVER") + u':' + qEnvironmentVariable("ORBLEK_TEST_FB_DIR")
            + QStringLiteral("/bench-%1.fdb").arg(app.applicationPid());
        login.password = qEnvironmentVariable("ORBLEK_TEST_FB_PASSWORD");
    } else {
        login.database = folder.filePath(QStringLiteral("BENCH.FDB"));
    }
    DbConnection connection;
    connection.setLogin(login);
    connection.createDatabase();
    const std::vector<Item> items = makeItems(rows);
    // Made after the database exists, and held by pointer so that its attachment can be ended
    // before the database is dropped.
    auto raw = std::make_unique<RawClient>(login);

    qint64 best[4] = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};   // layer insert, raw insert, layer read, raw read
    QElapsedTimer timer;
    for (int round = 0; round < Rounds; ++round) {
        // New tables for each round, because the same items inserted again would break the primary
        // key.
        const QString layerTable = QStringLiteral("LAYER_ITEMS_%1").arg(round);
        const QString rawTable = QStringLiteral("RAW_ITEMS_%1").arg(round);
        createTable(connection, layerTable);
        createTable(connection, rawTable);

        // Each path goes first in every other round: the first insert of a
        // round also pays for growing the database file.
        const auto timeLayerInsert = [&] {
            // The time covers the whole transaction with its commit, as it does for the raw
            // insert; creating the tables stays outside.
            timer.start();
            insertThroughLayer(connection, layerTable, items);
            best[0] = std::min(best[0], timer.nsecsElapsed());
        };
        const auto timeRawInsert = [&] {
            timer.start();
            raw->insert(rawTable, items);
            best[1] = std::min(best[1], timer.nsecsElapsed());
        };
        if (round % 2 == 0) {
            timeLayerInsert();
            timeRawInsert();
        } else {
            timeRawInsert();
            timeLayerInsert();
        }

        timer.start();
        const ReadSum layerSum = readThroughLayer(connection, layerTable);
        best[2] = std::min(best[2], timer.nsecsElapsed());
        timer.start();
        const ReadSum rawSum = raw->read(rawTable);
        best[3] = std::min(best[3], timer.nsecsElapsed());
        // Both tables were filled from the same items, so unequal sums mean that a path wrote or
        // read something else and its times cannot be compared.
        if (!(layerSum == rawSum))
            qFatal("The two paths read different rows");
    }

    out << rows << " voucher items, " << (onServer ? "server" : "embedded") << ", best of " << Rounds << " rounds\n";
    const struct { const char* what; qint64 layer; qint64 raw; } results[] = {
        {"insert", best[0], best[1]},
        {"read", best[2], best[3]},
    };
    for (const auto& r : results) {
        // The ratio divides times, not rates: 650 ms in the layer against 500 ms raw prints 1.30x,
        // so above 1 the layer is slower.
        out << QStringLiteral("%1: layer %2 rows/s, raw %3 rows/s, ratio %4x\n")
                   .arg(QString::fromLatin1(r.what))
                   .arg(rowsPerSecond(rows, r.layer), 0, 'f', 0)
                   .arg(rowsPerSecond(rows, r.raw), 0, 'f', 0)
                   .arg(double(r.layer) / double(r.raw), 0, 'f', 2);
    }
    out.flush();
    // Firebird refuses to drop a database that another attachment still uses, so the raw client
    // has to go first.
    raw.reset();
    connection.dropDatabase();
    return 0;
}
