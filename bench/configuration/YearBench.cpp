// A fiscal year added and divided into twelve periods as the period page
// does it, against the same rows inserted at the raw Firebird client API.
//
// Ours: AccPeriodConfig::AddFiscalYear (the year row with twelve calendar
// months) and DivideYear(12) (the year's periods made anew with an open
// branch period for every branch, in one transaction), for a company of 20
// and of 200 branches (240 and 2,400 branch periods).
// Raw: the year row with its twelve periods and the branch periods inserted
// with statements prepared once, in one transaction, into a second book.
// Each size runs Runs years (one after the other) and prints the median.
//
//   bench_configuration

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "configuration/AccPeriodConfig.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QElapsedTimer>

using namespace Firebird;

namespace {
constexpr int Runs = 5;
constexpr int FirstYear = 2020;

void makeBook(const QString& file, int branches)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchBranches(connection, 2, branches);
    // Fiscal years are a manager's to add and divide.
    connection.execute(QStringLiteral("UPDATE EMPLOYEES SET SECURITY_LEVEL = 4 WHERE EMPLOYEE_ID = 1"));
}

qint64 count(const QString& sql)
{
    DbQuery query(dmMis->sqlConn, sql);
    query.open();
    return query.value(0).toLongLong();
}

ISC_DATE iscDate(const QDate& date)
{
    return ISC_DATE(date.toJulianDay() - 2400001);
}

// Each run's time adding and dividing one more year; adding, the part of
// it that added the year.
std::vector<qint64> ours(const QString& file, int branches, std::vector<qint64>& adding)
{
    OpenBenchLogin(file);
    dmReport = new TdmReport;
    dmReport->LoadEngSetUpData();
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    std::vector<qint64> times;
    QElapsedTimer timer;
    for (int run = 0; run < Runs; ++run) {
        const QDate start(FirstYear + run, 1, 1);
        timer.start();
        AccPeriodConfig::AddFiscalYear(start);
        const qint64 added = timer.nsecsElapsed();
        dmMain->cdsFiscalYears->locate(QStringLiteral("FISCAL_YEAR_START"), toDayNumber(start));
        AccPeriodConfig::DivideYear(12);
        times.push_back(timer.nsecsElapsed());
        adding.push_back(added);
    }
    const qint64 made = count(QStringLiteral("SELECT COUNT(*) FROM BRANCH_PERIODS"));
    if (made != qint64(Runs) * 12 * branches)
        qFatal("%lld branch periods made of %d", made, Runs * 12 * branches);
    delete dmMain;
    dmMain = nullptr;
    delete dmReport;
    dmReport = nullptr;
    delete dmMis;
    dmMis = nullptr;
    return times;
}

std::vector<qint64> raw(const QString& file, int branches)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    QByteArray columns = "FISCAL_YEAR_START, ACTIVE_PERIOD, PERIOD_COUNT, YEAR_IS_CLOSED";
    QByteArray marks = "?, ?, 12, 0";
    for (int n = 1; n <= 12; ++n) {
        columns += QStringLiteral(", PERIOD%1_END_DATE, PERIOD%1_DESCRIPTION, PERIOD%1_CONTAINS_TRANSACTIONS").arg(n).toLatin1();
        marks += ", ?, ?, 0";
    }
    RawInsert year(fb, "INSERT INTO FISCAL_YEAR_PERIODS (" + columns + ") VALUES (" + marks + ")");
    RawInsert period(fb, "INSERT INTO BRANCH_PERIODS (END_DATE, BRANCH_ID, FISCAL_YEAR_START, TRANS_COUNT, SHUT_DOWN,"
                         " CLOSING_FLAG) VALUES (?, ?, ?, 0, 0, 0)");
    static const char* const Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    std::vector<qint64> times;
    QElapsedTimer timer;
    for (int run = 0; run < Runs; ++run) {
        const QDate start(FirstYear + run, 1, 1);
        timer.start();
        ITransaction* transaction = fb.startTransaction();
        year.set(0, toDayNumber(start)).set(1, iscDate(start.addMonths(1).addDays(-1)));
        for (int n = 1; n <= 12; ++n)
            year.set(unsigned(2 * n), iscDate(start.addMonths(n).addDays(-1))).setText(unsigned(2 * n + 1), Months[n - 1]);
        year.execute(transaction);
        for (int n = 1; n <= 12; ++n)
            for (int branch = 0; branch < branches; ++branch)
                period.set(0, iscDate(start.addMonths(n).addDays(-1))).set(1, branch).set(2, toDayNumber(start)).execute(transaction);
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
    double perBranch[2] = {};
    int place = 0;
    for (int branches : {20, 200}) {
        const QString oursFile = folder.filePath(QStringLiteral("OURS%1.FDB").arg(branches));
        const QString rawFile = folder.filePath(QStringLiteral("RAW%1.FDB").arg(branches));
        makeBook(oursFile, branches);
        makeBook(rawFile, branches);
        std::vector<qint64> adding;
        const qint64 oursTime = median(ours(oursFile, branches, adding));
        const qint64 rawTime = median(raw(rawFile, branches));
        perBranch[place++] = double(oursTime) / branches;
        out << QStringLiteral("a year added and divided by 12, %1 branches (%2 branch periods), embedded: %3 ms,"
                              " raw prepared inserts in one transaction %4 ms, ratio %5x (goal 2x); %6 ms per branch\n")
                   .arg(branches)
                   .arg(branches * 12)
                   .arg(double(oursTime) / 1e6, 0, 'f', 1)
                   .arg(double(rawTime) / 1e6, 0, 'f', 1)
                   .arg(ratio(oursTime, rawTime))
                   .arg(double(oursTime) / 1e6 / branches, 0, 'f', 3);
        out << QStringLiteral("  of which the year added (its row, twelve calendar months) %1 ms\n")
                   .arg(double(median(adding)) / 1e6, 0, 'f', 1);
        out.flush();
    }
    out << QStringLiteral("time per branch, 200 against 20 branches: ratio %1x (goal 1.2x at most: linear)\n")
               .arg(perBranch[1] / perBranch[0], 0, 'f', 2);
    return 0;
}
