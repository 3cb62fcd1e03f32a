// Delimited text imported into a table as the import form does it, against
// the same rows inserted at the raw Firebird client API.
//
// Ours: TextImport::Import of N lines "key;name;city" with the separator
// ";" (the lines parsed, matched to the catalogue's columns, every value
// bound to a prepared INSERT, one transaction, the next key moved past the
// highest one). Raw: the same rows inserted with one statement prepared
// once, in one transaction, into a second book. The lookup tables hold a
// 16-bit key, so the rows go to CONTACTS (a 64-bit key) for both sizes.
// Each size runs Runs imports (new keys each time) and prints the median.
//
//   bench_text_import

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "configuration/TextImport.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"

#include <QElapsedTimer>

using namespace Firebird;

namespace {
constexpr int Runs = 3;
const QString Table = QStringLiteral("CONTACTS");

QString lines(int count, qint64 first)
{
    QString text;
    text.reserve(count * 32);
    for (qint64 key = first; key < first + count; ++key)
        text += QStringLiteral("%1;Contact %1;Riyadh\n").arg(key);
    return text;
}

std::vector<qint64> ours(const QString& file, int count)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    const TextImport::TTable table = TextImport::ReadTable(connection, Table);
    std::vector<qint64> times;
    QElapsedTimer timer;
    for (int run = 0; run < Runs; ++run) {
        const TextImport::TRequest request{QStringLiteral("CONTACT_ID;NAME;CITY"), lines(count, qint64(run) * count + 1),
                                           TextImport::Separator::Semicolon, 0};
        timer.start();
        const TextImport::TResult result = TextImport::Import(connection, table, request, true);
        times.push_back(timer.nsecsElapsed());
        if (!result.saved() || result.stored != count)
            qFatal("%d lines stored of %d", result.stored, count);
    }
    return times;
}

std::vector<qint64> raw(const QString& file, int count)
{
    {
        DbConnection connection;
        ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    }
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    RawInsert insert(fb, "INSERT INTO CONTACTS (CONTACT_ID, NAME, CITY) VALUES (?, ?, ?)");
    const QByteArray city = "Riyadh";
    std::vector<qint64> times;
    QElapsedTimer timer;
    for (int run = 0; run < Runs; ++run) {
        const qint64 first = qint64(run) * count + 1;
        timer.start();
        ITransaction* transaction = fb.startTransaction();
        for (qint64 key = first; key < first + count; ++key)
            insert.set(0, key).setText(1, "Contact " + QByteArray::number(key)).setText(2, city).execute(transaction);
        transaction->commit(fb.status());
        fb.check();
        times.push_back(timer.nsecsElapsed());
    }
    return times;
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    double perLine[2] = {};
    int place = 0;
    for (int count : {10000, 100000}) {
        const qint64 oursTime = median(ours(folder.filePath(QStringLiteral("OURS%1.FDB").arg(count)), count));
        const qint64 rawTime = median(raw(folder.filePath(QStringLiteral("RAW%1.FDB").arg(count)), count));
        perLine[place++] = double(oursTime) / count;
        out << QStringLiteral("%1 lines imported into %2, embedded: %3 s, raw prepared inserts in one transaction %4 s,"
                              " ratio %5x (goal 2x); %6 us per line\n")
                   .arg(count)
                   .arg(Table)
                   .arg(seconds(oursTime), 0, 'f', 3)
                   .arg(seconds(rawTime), 0, 'f', 3)
                   .arg(ratio(oursTime, rawTime))
                   .arg(perLine[place - 1] / 1000, 0, 'f', 1);
        out.flush();
    }
    out << QStringLiteral("time per line at 100,000 against 10,000: ratio %1x (goal within 1.2x)\n")
               .arg(perLine[1] / perLine[0], 0, 'f', 2);
    return 0;
}
