// The part search's word search on a large book against the raw Firebird
// client API.
//
// A book of 100,000 parts whose descriptions join a material, a kind and a
// size ("Steel hex bolt M8"): the word search for "bolt" (one part in
// eleven, 9,090 parts) lists them in the search's list (TPartSearchList:
// the statement with the words bound to LIKE ... ESCAPE, its rows read
// into the list's client dataset); raw: the very statement with the same
// pattern bound, every row fetched at the client API into plain column
// vectors. The figures are the medians of seven runs; both must find the
// same parts.
//
//   bench_part_search      an embedded database copied from the empty company
//                          image, written without forced writes (gfix -write
//                          async).

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "inventory/PartSearch.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"

#include <QElapsedTimer>
#include <vector>

using namespace Firebird;

namespace {
constexpr int Parts = 100000;
constexpr int Runs = 7;

void makeBook(const QString& file)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    const char* materials[] = {"Steel", "Brass", "Copper", "Nylon", "Zinc", "Iron", "Alloy"};
    const char* kinds[] = {"hex bolt", "washer", "nut", "screw", "rivet", "pin", "anchor", "clip", "spring", "hinge", "bracket"};
    c.startTransaction(1);
    DbQuery part(c, QStringLiteral("INSERT INTO PARTS (PART_ID, PART_MAKER_ID, PART_BAR_CODE, DESCRIPTION, PART_GROUP, PART_TYPE)"
                                   " VALUES (:ID, :MAKER, :BAR, :D, 1, :TYPE)"));
    part.setTransaction(1);
    for (int i = 1; i <= Parts; ++i) {
        part.setParams({{QStringLiteral("ID"), i},
                        {QStringLiteral("MAKER"), QStringLiteral("MK-%1").arg(i, 6, 10, QLatin1Char('0'))},
                        {QStringLiteral("BAR"), QStringLiteral("628%1").arg(i, 10, 10, QLatin1Char('0'))},
                        {QStringLiteral("D"), QStringLiteral("%1 %2 M%3").arg(QString::fromLatin1(materials[i % 7]),
                                                                              QString::fromLatin1(kinds[i % 11]))
                                                  .arg(4 + i % 13)},
                        {QStringLiteral("TYPE"), 1 + i % 5}});
        part.execute();
    }
    c.commit(1);
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString file = folder.filePath(QStringLiteral("PARTS.FDB"));
    makeBook(file);
    DbConnection connection;
    connection.setLogin(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    connection.connect();
    TPartSearchList list(connection);
    const QString words = QStringLiteral("bolt");
    QElapsedTimer timer;

    std::vector<qint64> ours;
    qint64 found = 0;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        list.FindWords(words);
        ours.push_back(timer.nsecsElapsed());
        found = list.Parts().recordCount();
    }
    const QString sql = dynamic_cast<DataSetProvider*>(list.Parts().provider())->dataSet()->sql();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    std::vector<qint64> raw;
    qint64 rawFound = 0;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        ITransaction* transaction = fb.startTransaction();
        RawStatement query(fb, transaction, sql);
        query.bind({{QStringLiteral("WORDS"), TPartSearchList::LikePattern(words)}});
        RawStatement::Columns columns;
        rawFound = query.fetch(transaction, columns);
        transaction->commit(fb.status());
        fb.check();
        raw.push_back(timer.nsecsElapsed());
    }
    if (found != rawFound || found == 0)
        qFatal("The search found %lld parts, the raw statement %lld", found, rawFound);
    out << QStringLiteral("part search, the words \"%1\" over %2 parts (%3 found), embedded: ours %4 s, raw %5 s,"
                          " ratio %6x (goal 1.3x)\n")
               .arg(words).arg(Parts).arg(found)
               .arg(seconds(median(ours)), 0, 'f', 3).arg(seconds(median(raw)), 0, 'f', 3)
               .arg(ratio(median(ours), median(raw)));
    return 0;
}
