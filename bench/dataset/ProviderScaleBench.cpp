// Providers at the size of a large book, each figure beside its raw path in
// the same run, embedded:
//   - opening a list of 200,000 rows into a client dataset, against the raw
//     client API fetching the same rows into plain vectors (goal 1.3x);
//   - the reconcile of 100,000 applied rows after an apply that refused one,
//     against the apply itself (goal within 1.2x);
//   - appending one row and applying it, against a prepared INSERT with its
//     own commit (goal 1.2x).

#include "bench/dataset/ProviderScaleBench.h"

#include "bench/dataset/VoucherItems.h"
#include "bench/support/RawFirebird.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"

#include <QElapsedTimer>
#include <algorithm>
#include <string>
#include <vector>

using namespace Firebird;

namespace {

// The repeated measurements keep the smallest time of the rounds, which drops delays from other
// work on the machine; each minimum starts at INT64_MAX, so the first round always replaces it.
constexpr int Rounds = 3;

void fillTable(DbConnection& connection, const QString& table, int rows)
{
    // All rows go in under one transaction, which spares a commit for each row. The commit at the
    // end is needed before fetchRaw can see them, since it reads in a transaction of its own.
    DbTransactionScope scope(connection);
    DbQuery insert(connection, voucherItemInsert(table));
    insert.setTransaction(scope.id());
    for (int i = 0; i < rows; ++i) {
        setVoucherItemParams(insert, voucherItem(i));
        insert.execute();
    }
    scope.commit();
}

double seconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e9;
}

QString ratioText(double ours, double raw)
{
    return QStringLiteral("ratio %1x").arg(ours / raw, 0, 'f', 2);
}

// The rows of the table in plain vectors, through the raw client API.
struct RawRows {
    // Columns that aren't text fill these nine in the order of the select list. The index isn't
    // checked while fetching, so VoucherItemColumns must not yield more than nine of them.
    std::vector<int64_t> numbers[9];
    std::vector<std::string> descriptions;
};

RawRows fetchRaw(RawFirebird& fb, const QString& table)
{
    RawRows rows;
    CheckStatusWrapper* status = fb.status();
    ITransaction* transaction = fb.startTransaction();
    IStatement* statement = fb.prepare(transaction, QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(VoucherItemColumns), table).toUtf8());
    IMessageMetadata* metadata = statement->getOutputMetadata(status);
    std::vector<unsigned> offsets, nullOffsets, types;
    for (unsigned i = 0; i < metadata->getCount(status); ++i) {
        offsets.push_back(metadata->getOffset(status, i));
        nullOffsets.push_back(metadata->getNullOffset(status, i));
        // Firebird uses the lowest bit of a type code to mark a nullable column. Clearing it lets
        // the comparisons below work for both kinds, for example 449 becomes 448, SQL_VARYING.
        types.push_back(metadata->getType(status, i) & ~1u);
    }
    // One buffer holds one row and every fetch overwrites it, so values must be copied out before
    // the next one. It is never resized, which keeps the pointer b valid.
    std::vector<unsigned char> buffer(metadata->getMessageLength(status), 0);
    const unsigned char* b = buffer.data();
    IResultSet* cursor = statement->openCursor(status, transaction, nullptr, nullptr, metadata, 0);
    // Checked before the first fetch, because a failed prepare or open would leave no cursor to
    // use.
    fb.check();
    while (cursor->fetchNext(status, buffer.data()) == IStatus::RESULT_OK) {
        int number = 0;
        for (size_t c = 0; c < offsets.size(); ++c) {
            // A null indicator other than 0 means null. Nulls are stored as an empty text or as 0,
            // so that all columns keep the same number of rows.
            const bool null = RawFirebird::get<short>(b + nullOffsets[c]) != 0;
            const unsigned char* p = b + offsets[c];
            if (types[c] == SQL_VARYING) {
                // A varying text starts with its length in two bytes, followed by the characters
                // without a closing zero.
                rows.descriptions.emplace_back(null ? std::string() : std::string(reinterpret_cast<const char*>(p + 2),
                                                                                   RawFirebird::get<ISC_USHORT>(p)));
                continue;
            }
            int64_t value = 0;
            if (!null) {
                switch (types[c]) {
                case SQL_SHORT: value = RawFirebird::get<ISC_SHORT>(p); break;
                case SQL_LONG: value = RawFirebird::get<ISC_LONG>(p); break;
                // Firebird counts days from 17 November 1858, whose Julian day is 2400001. 1
                // January 2020 is day 58849 and becomes 2458850, the number QDate would give.
                case SQL_TYPE_DATE: value = RawFirebird::get<ISC_DATE>(p) + 2400001; break;
                // Whatever type isn't named above is read as eight bytes, so a column of another
                // width needs its own case. Scaled amounts stay as their unscaled integers.
                default: value = RawFirebird::get<ISC_INT64>(p); break;
                }
            }
            // The index moves on only here, so a text column, which leaves through continue, takes
            // no place among the number columns.
            rows.numbers[number++].push_back(value);
        }
    }
    // The loop stops at the last row and on an error alike; this check tells the two apart.
    fb.check();
    // The cursor and the statement are let go before the transaction they were opened in is
    // committed.
    cursor->close(status);
    metadata->release();
    statement->free(status);
    transaction->commit(status);
    fb.check();
    return rows;
}

void openList(QTextStream& out, DbConnection& connection, const DbLogin& login)
{
    constexpr int Rows = 200000;
    const QString table = QStringLiteral("LIST_ITEMS");
    createVoucherItemTable(connection, table);
    fillTable(connection, table, Rows);
    VoucherItemsDataSet onTable(connection, table);
    RawFirebird fb(login);
    qint64 ours = INT64_MAX, raw = INT64_MAX, refresh = INT64_MAX;
    QElapsedTimer timer;
    for (int round = 0; round < Rounds; ++round) {
        // A new dataset in each round makes every open start from nothing, while the provider and
        // the raw connection are shared by all rounds.
        ClientDataSet list;
        list.setProvider(&onTable.provider);
        timer.start();
        list.open();
        ours = std::min(ours, timer.nsecsElapsed());
        // The count is checked after the time is taken, so a short list stops the run without the
        // check being part of the figure.
        if (list.recordCount() != Rows)
            qFatal("The list has %d rows", list.recordCount());
        timer.start();
        // The refresh runs on the list that was just opened and is printed for comparison; it has
        // no part in the ratio.
        list.refresh();
        refresh = std::min(refresh, timer.nsecsElapsed());
        timer.start();
        const RawRows rows = fetchRaw(fb, table);
        // The raw time covers preparing, fetching and committing as well as filling the vectors,
        // but not freeing them, as rows is still alive here.
        raw = std::min(raw, timer.nsecsElapsed());
        if (rows.descriptions.size() != size_t(Rows))
            qFatal("The raw path read %zu rows", rows.descriptions.size());
    }
    out << QStringLiteral("open a list of %1 rows into a client dataset: %2 s (refresh %3 s), raw client API into plain vectors %4 s, %5 (goal 1.3x)")
               .arg(Rows).arg(seconds(ours), 0, 'f', 3).arg(seconds(refresh), 0, 'f', 3).arg(seconds(raw), 0, 'f', 3)
               .arg(ratioText(double(ours), double(raw)))
        << Qt::endl;
}

// Notes when the transaction's end reaches it: joined before the dataset's
// applied rows, it marks the end of the database's commit and the start of
// their reconcile.
class CommitMark final : public DbTransactionWork {
public:
    explicit CommitMark(QElapsedTimer& clock) : m_clock(clock) {}
    // The value is a reading of the shared clock and not a duration; reconcile subtracts it from a
    // later reading of the same clock.
    void committed() override { at = m_clock.nsecsElapsed(); }
    qint64 at = 0;

private:
    QElapsedTimer& m_clock;
};

void reconcile(QTextStream& out, DbConnection& connection)
{
    constexpr int Rows = 100000;
    qint64 apply = INT64_MAX, reconciled = INT64_MAX;
    for (int round = 0; round < Rounds; ++round) {
        // Each round gets its own table, so the row inserted in advance is the only one there and
        // again exactly one appended row collides with it.
        const QString table = QStringLiteral("APPLIED_ITEMS_%1").arg(round);
        createVoucherItemTable(connection, table);
        connection.execute(QStringLiteral("INSERT INTO %1 (VOUCHER_ID, ITEM_NO) VALUES (1, 1)").arg(table)); // the row refused
        VoucherItemsDataSet onTable(connection, table);
        ClientDataSet& items = onTable.dataSet;
        items.setPacketRecords(0);
        items.open();
        items.disableControls();
        for (int i = 0; i < Rows; ++i)
            items.appendRecord(voucherItem(i));
        items.enableControls();
        QElapsedTimer clock;
        // The clock must run before the mark is joined, since the mark reads it during the commit.
        // It isn't restarted within the round, so started, mark->at and the last reading can be
        // subtracted from each other.
        clock.start();
        DbTransactionScope scope(connection);
        auto mark = std::make_shared<CommitMark>(clock);
        connection.joinWork(scope.id(), mark.get(), mark);
        const qint64 started = clock.nsecsElapsed();
        // Here -1 lets the apply go on past the refused row, and the result is the number of rows
        // refused.
        if (items.applyUpdates(-1) != 1)
            qFatal("The apply did not refuse exactly one row");
        apply = std::min(apply, clock.nsecsElapsed() - started);
        scope.commit();
        // Only the time after the mark counts, from the end of the database's commit until
        // scope.commit() returns. The best apply and the best reconcile may come from different
        // rounds.
        reconciled = std::min(reconciled, clock.nsecsElapsed() - mark->at);
        // The refused row must stay in the change log while all the other applied rows have left
        // it, which shows that the reconcile did its work.
        if (items.changeCount() != 1)
            qFatal("%d rows are left in the change log", items.changeCount());
    }
    out << QStringLiteral("reconcile of %1 applied rows after an apply that refused one: %2 s, the apply itself %3 s, %4 (goal 1.2x)")
               .arg(Rows).arg(seconds(reconciled), 0, 'f', 3).arg(seconds(apply), 0, 'f', 3)
               .arg(ratioText(double(reconciled), double(apply)))
        << Qt::endl;
}

void appendAndApply(QTextStream& out, DbConnection& connection)
{
    constexpr int Rows = 300;
    const QString ours = QStringLiteral("ONE_ROW_ITEMS");
    const QString raw = QStringLiteral("ONE_ROW_RAW");
    createVoucherItemTable(connection, ours);
    createVoucherItemTable(connection, raw);
    VoucherItemsDataSet onTable(connection, ours);
    ClientDataSet& items = onTable.dataSet;
    items.open();
    DbQuery insert(connection, voucherItemInsert(raw));
    // Prepared once before the loop, so that the raw figure holds only the parameters, the
    // execution and the commit.
    insert.prepare();
    QElapsedTimer timer;
    qint64 oursTotal = 0, rawTotal = 0;
    for (int i = 0; i < Rows; ++i) { // the two paths in turns: the disk's pace counts alike for both
        const QVariantList values = voucherItem(i);
        timer.start();
        items.appendRecord(values);
        if (items.applyUpdates(0) != 0)
            qFatal("The provider refused a row");
        // Times are summed here and not reduced to a minimum. A total of 600,000,000 ns over 300
        // rows prints as 2.00 ms for each row.
        oursTotal += timer.nsecsElapsed();
        timer.start();
        setVoucherItemParams(insert, values);
        insert.execute(); // in a transaction of its own, committed
        rawTotal += timer.nsecsElapsed();
    }
    out << QStringLiteral("append and apply of one row: %1 ms, a prepared INSERT with its own commit %2 ms, %3 (goal 1.2x)")
               .arg(double(oursTotal) / Rows / 1e6, 0, 'f', 2).arg(double(rawTotal) / Rows / 1e6, 0, 'f', 2)
               .arg(ratioText(double(oursTotal), double(rawTotal)))
        << Qt::endl;
}

} // namespace

// The tables stay in the database afterwards, so the caller has to drop it. The login is needed
// besides the connection because the raw path in openList connects with it on its own.
void runProviderScaleBench(QTextStream& out, DbConnection& connection, const DbLogin& login)
{
    out << Qt::endl << "providers at scale, embedded, best of " << Rounds << " rounds where rounds repeat" << Qt::endl;
    openList(out, connection, login);
    reconcile(out, connection);
    appendAndApply(out, connection);
}
