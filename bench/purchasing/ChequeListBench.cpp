// The cheque list on a large book against the raw Firebird client API.
//
// The book: 100,000 cheques of branch 1 to 200 vendors drawn on two banks,
// one in three posted.
//
// (2) The cheque list opened (the workbook's "Cheques": the cheque dataset
//     of the sales module read with its provider for the user's branch,
//     its lookup fields Vendor, Bank and Posted_Status over their lists and
//     its calculated Amount), then the rows a screen of the list shows (30)
//     with their vendor and bank names; raw: the same SELECT with the
//     branch bound, prepared and fetched at the client API into plain
//     column vectors.
//
// Each figure is the median of five runs, the paths taking turns.
//
//   bench_cheque_list      embedded database copied from the empty company
//                          image, written without forced writes.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "sales/SalesDm.h"
#include "startup/ReportDm.h"

#include <QElapsedTimer>
#include <vector>

using namespace Firebird;
using BenchRaw::RawStatement;

namespace {
constexpr int Cheques = 100000;
constexpr int Vendors = 200;
constexpr int Runs = 5;
constexpr int ScreenRows = 30;

void makeBook(const QString& file)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    connection.startTransaction(1);
    for (int bank = 1; bank <= 2; ++bank)
        connection.execute(QStringLiteral("INSERT INTO BANKS (BANK_ID, NAME, ACCOUNT_NO, CURRENCY_ID, EXCHANGE_RATE,"
                                          " LAST_CHECK_DIGIT) VALUES (%1, 'Bank %1', '10%1', 1, 1, 0)")
                               .arg(bank),
                           {}, 1);
    DbQuery vendor(connection, QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (:ID, :NAME, 1, 1)"));
    vendor.setTransaction(1);
    for (int v = 1; v <= Vendors; ++v) {
        vendor.setParam(QStringLiteral("ID"), v);
        vendor.setParam(QStringLiteral("NAME"), QStringLiteral("Vendor %1").arg(v, 3, 10, QLatin1Char('0')));
        vendor.execute();
    }
    const QDate start = QDate(QDate::currentDate().year(), 1, 1);
    DbQuery check(connection, QStringLiteral("INSERT INTO CHECKS (CHECK_ID, BANK_ID, CHECK_NO, VENDOR_ID, CHECK_DATE, TERMS, PERIOD,"
                                             " FISCAL_YEAR, DISCOUNT_AMOUNT, NET_PAY_AMOUNT, PRINTED, POSTED, BRANCH_ID)"
                                             " VALUES (:ID, :BANK, :NO, :VENDOR, :D, 'Net 30', :P, :Y, :DISC, :NET, 0, :POSTED, 1)"));
    check.setTransaction(1);
    for (int c = 1; c <= Cheques; ++c) {
        const QDate day = start.addDays(c % 360);
        check.setParam(QStringLiteral("ID"), c);
        check.setParam(QStringLiteral("BANK"), 1 + c % 2);
        check.setParam(QStringLiteral("NO"), QStringLiteral("CHQ-%1").arg(c, 6, 10, QLatin1Char('0')));
        check.setParam(QStringLiteral("VENDOR"), 1 + c % Vendors);
        check.setParam(QStringLiteral("D"), day);
        check.setParam(QStringLiteral("P"), BenchMonthEnd(day));
        check.setParam(QStringLiteral("Y"), BenchYearStart());
        check.setParam(QStringLiteral("DISC"), QVariant::fromValue(Money::fromRaw(10000LL * (c % 5))));
        check.setParam(QStringLiteral("NET"), QVariant::fromValue(Money::fromRaw(10000LL * (100 + c % 900))));
        check.setParam(QStringLiteral("POSTED"), c % 3 == 0 ? 1 : 0);
        check.execute();
    }
    connection.commit(1);
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString file = folder.filePath(QStringLiteral("CHEQUES.FDB"));
    makeBook(file);
    OpenBenchModules(file);
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    ClientDataSet& checks = *dmSales->cdsChecks;
    auto* provider = dynamic_cast<DataSetProvider*>(checks.provider());
    if (!provider || !provider->dataSet())
        qFatal("The cheque list has no SQL provider");
    const QString sql = provider->dataSet()->sql();
    for (ClientDataSet* list : {dmReport->cdsVendLu, dmReport->cdsBankLu, dmReport->cdsYesNo})
        if (list && !list->active())
            list->open();
    QElapsedTimer timer;

    // The two paths take turns, so that a load on the machine falls on both.
    std::vector<qint64> ours;
    std::vector<qint64> raw;
    int rows = 0;
    int rawRows = 0;
    qsizetype named = 0;
    for (int run = 0; run < Runs; ++run) {
        checks.close();
        timer.start();
        checks.open();
        named = 0;
        checks.first();
        for (int n = 0; n < ScreenRows && !checks.eof(); ++n, checks.next())
            named += checks.fieldByName(QStringLiteral("Vendor")).asString().size()
                     + checks.fieldByName(QStringLiteral("Bank")).asString().size();
        ours.push_back(timer.nsecsElapsed());
        rows = checks.recordCount();

        timer.start();
        ITransaction* transaction = fb.startTransaction();
        RawStatement query(fb, transaction, sql);
        query.bind({{QStringLiteral("BRANCH_ID"), 1}});
        RawStatement::Columns columns;
        rawRows = int(query.fetch(transaction, columns));
        transaction->commit(fb.status());
        fb.check();
        raw.push_back(timer.nsecsElapsed());
    }
    if (named == 0)
        qFatal("The list's vendor and bank names are empty");
    if (rawRows != rows || rows != Cheques)
        qFatal("The raw statement read %d rows, the cheque list holds %d", rawRows, rows);
    out << QStringLiteral("cheque list opened, %1 cheques with their vendor, bank and posted lookups, a screen of %2 rows named,"
                          " embedded: ours %3 s, raw %4 s, ratio %5x (goal 1.3x)\n")
               .arg(rows).arg(ScreenRows)
               .arg(seconds(median(ours)), 0, 'f', 3).arg(seconds(median(raw)), 0, 'f', 3).arg(ratio(median(ours), median(raw)));
    out.flush();
    CloseBenchModules();
    return 0;
}
