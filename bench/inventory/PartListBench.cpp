// The part list on a large book against the raw Firebird client API.
//
// The book: 100,000 parts of the four groups, each with a unit and, for
// nine in ten, a best vendor among 200 vendors.
//
// (1) The part list opened (the workbook's "Inventory items": the part
//     dataset of the ledger's module read with its provider, its lookup
//     fields Unit and Vendor over their lists; a long list reads its first
//     rows, the rest as it scrolls), then the rows a screen of the list
//     shows (30) with their vendor names; raw: the same SELECT prepared and
//     fetched at the client API into plain column vectors, as many rows.
// (2) The same list read whole, against the raw path reading every row.
//
// Each figure is the median of five runs, the paths taking turns.
//
//   bench_inventory        embedded database copied from the empty company
//                          image, written without forced writes.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/ReportDm.h"

#include <QElapsedTimer>
#include <vector>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {
constexpr int Parts = 100000;
constexpr int Vendors = 200;
constexpr int Runs = 5;
constexpr int ScreenRows = 30;

void makeBook(const QString& file)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    connection.startTransaction(1);
    for (int unit = 1; unit <= 4; ++unit)
        connection.execute(QStringLiteral("INSERT INTO PART_UNITS (CODE, DESCRIPTION) VALUES (%1, 'Unit %1')").arg(unit), {}, 1);
    DbQuery vendor(connection, QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (:ID, :NAME, 1, 1)"));
    vendor.setTransaction(1);
    for (int v = 1; v <= Vendors; ++v) {
        vendor.setParam(QStringLiteral("ID"), v);
        vendor.setParam(QStringLiteral("NAME"), QStringLiteral("Vendor %1").arg(v, 3, 10, QLatin1Char('0')));
        vendor.execute();
    }
    DbQuery part(connection, QStringLiteral("INSERT INTO PARTS (PART_ID, PART_BAR_CODE, PART_MAKER_ID, DESCRIPTION, PART_GROUP,"
                                            " PART_UNIT, BEST_VENDOR, LIST_PRICE, DISCOUNT, LOW_LIMIT, PURCHASED, SOLD,"
                                            " BACK_ORDERABLE, DISCONTINUED) VALUES (:ID, :BAR, :MAKER, :D, :G, :U, :V, :P, :DISC,"
                                            " 5, 1, 1, 1, 0)"));
    part.setTransaction(1);
    for (int p = 1; p <= Parts; ++p) {
        part.setParam(QStringLiteral("ID"), p);
        part.setParam(QStringLiteral("BAR"), QStringLiteral("628%1").arg(p, 10, 10, QLatin1Char('0')));
        part.setParam(QStringLiteral("MAKER"), QStringLiteral("MK-%1").arg(p));
        part.setParam(QStringLiteral("D"), QStringLiteral("Part %1 of the bench book").arg(p));
        part.setParam(QStringLiteral("G"), 1 + p % 4);
        part.setParam(QStringLiteral("U"), 1 + p % 4);
        part.setParam(QStringLiteral("V"), p % 10 == 0 ? QVariant() : QVariant(1 + p % Vendors));
        part.setParam(QStringLiteral("P"), QVariant::fromValue(Money::fromRaw(10000LL * (1 + p % 500))));
        part.setParam(QStringLiteral("DISC"), double(p % 7) / 10);
        part.execute();
    }
    connection.commit(1);
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString file = folder.filePath(QStringLiteral("PARTS.FDB"));
    makeBook(file);
    OpenBenchLedgerModules(file);
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    ClientDataSet& parts = *dmMain->cdsInvParts;
    auto* provider = dynamic_cast<DataSetProvider*>(parts.provider());
    if (!provider || !provider->dataSet())
        qFatal("The part list has no SQL provider");
    const QString sql = provider->dataSet()->sql();
    for (ClientDataSet* list : {dmReport->cdsVendLu, dmReport->cdsPartUnits})
        if (!list->active())
            list->open();
    QElapsedTimer timer;

    // The two paths take turns, so that a load on the machine falls on both.
    // (1) the list opened and a screen named: the list reads its first
    // rows, the raw path the same rows; (2) the list read whole.
    std::vector<qint64> ours, raw, oursWhole, rawWhole;
    int rows = 0;
    int rawRows = 0;
    int wholeRows = 0;
    int rawWholeRows = 0;
    qsizetype named = 0;
    const auto rawRead = [&](const QString& statement, int& read) {
        timer.start();
        ITransaction* transaction = fb.startTransaction();
        RawStatement query(fb, transaction, statement);
        RawStatement::Columns columns;
        read = int(query.fetch(transaction, columns));
        transaction->commit(fb.status());
        fb.check();
        return timer.nsecsElapsed();
    };
    for (int run = 0; run < Runs; ++run) {
        parts.close();
        timer.start();
        parts.open();
        named = 0;
        parts.first();
        for (int n = 0; n < ScreenRows && !parts.eof(); ++n, parts.next())
            named += parts.fieldByName(QStringLiteral("Vendor")).asString().size();
        ours.push_back(timer.nsecsElapsed());
        rows = parts.recordCount();
        raw.push_back(rawRead(QStringLiteral("SELECT FIRST %1 * FROM (%2)").arg(rows).arg(sql), rawRows));

        parts.close();
        timer.start();
        parts.open();
        parts.fetchRemainingRows();
        oursWhole.push_back(timer.nsecsElapsed());
        wholeRows = parts.recordCount();
        rawWhole.push_back(rawRead(sql, rawWholeRows));
    }
    if (named == 0)
        qFatal("The list's vendor names are empty");
    if (rawRows != rows || rawWholeRows != wholeRows || wholeRows != Parts)
        qFatal("The raw statement read %d and %d rows, the part list holds %d and %d", rawRows, rawWholeRows, rows, wholeRows);
    out << QStringLiteral("part list opened over %1 parts (its first %2 rows read) with their unit and vendor lookups, a screen"
                          " of %3 rows named, embedded: ours %4 ms, raw %5 ms for the same rows, ratio %6x (goal under 100 ms, as the other lists"
                          " read in packets)\n")
               .arg(Parts).arg(rows).arg(ScreenRows)
               .arg(double(median(ours)) / 1e6, 0, 'f', 1).arg(double(median(raw)) / 1e6, 0, 'f', 1)
               .arg(ratio(median(ours), median(raw)));
    out << QStringLiteral("part list read whole, %1 parts, embedded: ours %2 s, raw %3 s, ratio %4x (goal 1.3x)\n")
               .arg(wholeRows)
               .arg(seconds(median(oursWhole)), 0, 'f', 3).arg(seconds(median(rawWhole)), 0, 'f', 3)
               .arg(ratio(median(oursWhole), median(rawWhole)));
    out.flush();
    CloseBenchModules();
    return 0;
}
