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
#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace {
constexpr int Rounds = 4;
const QDate FirstDate(2024, 1, 1);

const char* const InsertSql =
    "INSERT INTO %1 (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, DEBIT, CREDIT, CURRENCY_ID, RATE, ITEM_DATE, DESCRIPTION, POSTED)"
    " VALUES (:VOUCHER_ID, :ITEM_NO, :ACCOUNT_ID, :DEBIT, :CREDIT, :CURRENCY_ID, :RATE, :ITEM_DATE, :DESCRIPTION, :POSTED)";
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
    qint64 numbers = 0;
    qint64 textLength = 0;
    bool operator==(const ReadSum&) const = default;
};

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
    explicit RawClient(const DbLogin& login)
        : m_master(fb_get_master_interface()), m_status(m_master->getStatus()), m_wrapper(m_status)
    {
        IXpbBuilder* dpb = m_master->getUtilInterface()->getXpbBuilder(&m_wrapper, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&m_wrapper, isc_dpb_lc_ctype, "UTF8");
        dpb->insertString(&m_wrapper, isc_dpb_user_name, login.user.toUtf8().constData());
        if (!login.password.isEmpty())
            dpb->insertString(&m_wrapper, isc_dpb_password, login.password.toUtf8().constData());
        IProvider* provider = m_master->getDispatcher();
        m_attachment = provider->attachDatabase(&m_wrapper, login.database.toUtf8().constData(),
                                                dpb->getBufferLength(&m_wrapper), dpb->getBuffer(&m_wrapper));
        dpb->dispose();
        provider->release();
    }

    ~RawClient()
    {
        m_attachment->detach(&m_wrapper);
        m_status->dispose();
    }

    void insert(const QString& table, const std::vector<Item>& items)
    {
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                     isc_tpb_wait};
        ITransaction* transaction = m_attachment->startTransaction(&m_wrapper, sizeof tpb, tpb);
        QString sql = QString::fromLatin1(InsertSql).arg(table);
        for (const char* name : {":VOUCHER_ID", ":ITEM_NO", ":ACCOUNT_ID", ":DEBIT", ":CREDIT", ":CURRENCY_ID",
                                 ":RATE", ":ITEM_DATE", ":DESCRIPTION", ":POSTED"})
            sql.replace(QString::fromLatin1(name), QStringLiteral("?"));
        const QByteArray text = sql.toUtf8();
        IStatement* statement = m_attachment->prepare(&m_wrapper, transaction, 0, text.constData(), SQL_DIALECT_V6,
                                                      IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* metadata = statement->getInputMetadata(&m_wrapper);
        std::vector<unsigned> offsets;
        std::vector<unsigned> nullOffsets;
        for (unsigned i = 0; i < metadata->getCount(&m_wrapper); ++i) {
            offsets.push_back(metadata->getOffset(&m_wrapper, i));
            nullOffsets.push_back(metadata->getNullOffset(&m_wrapper, i));
        }
        std::vector<unsigned char> buffer(metadata->getMessageLength(&m_wrapper), 0);
        unsigned char* b = buffer.data();
        for (unsigned offset : nullOffsets)
            std::memset(b + offset, 0, sizeof(short));
        for (const Item& item : items) {
            put<ISC_INT64>(b + offsets[0], item.voucherId);
            put<ISC_LONG>(b + offsets[1], item.itemNo);
            put<ISC_INT64>(b + offsets[2], item.accountId);
            put<ISC_INT64>(b + offsets[3], item.debit);
            put<ISC_INT64>(b + offsets[4], item.credit);
            put<ISC_SHORT>(b + offsets[5], ISC_SHORT(item.currencyId));
            put<ISC_INT64>(b + offsets[6], item.rate);
            put<ISC_DATE>(b + offsets[7], ISC_DATE(item.date.toJulianDay() - 2400001));
            const QByteArray description = item.description.toUtf8();
            put<ISC_USHORT>(b + offsets[8], ISC_USHORT(description.size()));
            std::memcpy(b + offsets[8] + 2, description.constData(), size_t(description.size()));
            put<ISC_SHORT>(b + offsets[9], ISC_SHORT(item.posted));
            statement->execute(&m_wrapper, transaction, metadata, b, nullptr, nullptr);
            check();
        }
        metadata->release();
        statement->free(&m_wrapper);
        transaction->commit(&m_wrapper);
        check();
    }

    ReadSum read(const QString& table)
    {
        ReadSum sum;
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                     isc_tpb_wait};
        ITransaction* transaction = m_attachment->startTransaction(&m_wrapper, sizeof tpb, tpb);
        const QByteArray text = QString::fromLatin1(SelectSql).arg(table).toUtf8();
        IStatement* statement = m_attachment->prepare(&m_wrapper, transaction, 0, text.constData(), SQL_DIALECT_V6,
                                                      IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* metadata = statement->getOutputMetadata(&m_wrapper);
        std::vector<unsigned> offsets;
        for (unsigned i = 0; i < metadata->getCount(&m_wrapper); ++i)
            offsets.push_back(metadata->getOffset(&m_wrapper, i));
        std::vector<unsigned char> buffer(metadata->getMessageLength(&m_wrapper), 0);
        const unsigned char* b = buffer.data();
        IResultSet* cursor = statement->openCursor(&m_wrapper, transaction, nullptr, nullptr, metadata, 0);
        check();
        while (cursor->fetchNext(&m_wrapper, buffer.data()) == IStatus::RESULT_OK) {
            sum.numbers += get<ISC_INT64>(b + offsets[0]) + get<ISC_LONG>(b + offsets[1])
                + get<ISC_INT64>(b + offsets[2]) + get<ISC_INT64>(b + offsets[3]) + get<ISC_INT64>(b + offsets[4])
                + get<ISC_SHORT>(b + offsets[5]) + get<ISC_INT64>(b + offsets[6])
                + QDate::fromJulianDay(get<ISC_DATE>(b + offsets[7]) + 2400001).toJulianDay()
                + get<ISC_SHORT>(b + offsets[9]);
            const QString description = QString::fromUtf8(reinterpret_cast<const char*>(b + offsets[8] + 2),
                                                           get<ISC_USHORT>(b + offsets[8]));
            sum.textLength += description.size();
        }
        check();
        cursor->close(&m_wrapper);
        metadata->release();
        statement->free(&m_wrapper);
        transaction->commit(&m_wrapper);
        check();
        return sum;
    }

private:
    template <class T>
    static void put(unsigned char* p, T value) { std::memcpy(p, &value, sizeof value); }
    template <class T>
    static T get(const unsigned char* p) { T value; std::memcpy(&value, p, sizeof value); return value; }

    void check()
    {
        if (m_wrapper.getState() & IStatus::STATE_ERRORS) {
            char text[1024];
            m_master->getUtilInterface()->formatStatus(text, sizeof text, &m_wrapper);
            qFatal("Raw client failed: %s", text);
        }
    }

    IMaster* m_master;
    IStatus* m_status;
    CheckStatusWrapper m_wrapper;
    IAttachment* m_attachment = nullptr;
};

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
        if (arg.toInt() > 0)
            rows = arg.toInt();
    }

    QTemporaryDir folder;
    DbLogin login{QString(), QStringLiteral("SYSDBA"), QString(), QString()};
    if (onServer) {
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
    auto raw = std::make_unique<RawClient>(login);

    qint64 best[4] = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};   // layer insert, raw insert, layer read, raw read
    QElapsedTimer timer;
    for (int round = 0; round < Rounds; ++round) {
        const QString layerTable = QStringLiteral("LAYER_ITEMS_%1").arg(round);
        const QString rawTable = QStringLiteral("RAW_ITEMS_%1").arg(round);
        createTable(connection, layerTable);
        createTable(connection, rawTable);

        // Each path goes first in every other round: the first insert of a
        // round also pays for growing the database file.
        const auto timeLayerInsert = [&] {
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
        if (!(layerSum == rawSum))
            qFatal("The two paths read different rows");
    }

    out << rows << " voucher items, " << (onServer ? "server" : "embedded") << ", best of " << Rounds << " rounds\n";
    const struct { const char* what; qint64 layer; qint64 raw; } results[] = {
        {"insert", best[0], best[1]},
        {"read", best[2], best[3]},
    };
    for (const auto& r : results) {
        out << QStringLiteral("%1: layer %2 rows/s, raw %3 rows/s, ratio %4x\n")
                   .arg(QString::fromLatin1(r.what))
                   .arg(rowsPerSecond(rows, r.layer), 0, 'f', 0)
                   .arg(rowsPerSecond(rows, r.raw), 0, 'f', 0)
                   .arg(double(r.layer) / double(r.raw), 0, 'f', 2);
    }
    out.flush();
    raw.reset();
    connection.dropDatabase();
    return 0;
}
