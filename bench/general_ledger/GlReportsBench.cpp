// The general-ledger reports of the report frames over large books.
//
// Trial balance: 10,000 accounts with their balance cells of the year,
// "Trail Balance" printed to PDF (the account list filled with its figures
// from the cells, the definition laid out and rendered), against the raw
// client API reading the same cells into plain vectors, working out the
// same figures (the period's and the year's balance as debits or credits)
// and drawing the same lines with QPdfWriter and QPainter.
// The two paths take turns; the figures are the medians of five.
//
// Account balance: the lists of "ACCOUNT BALANCE" (accounts with their
// opening balances, one row per account and voucher) filled over 20,000
// and 200,000 voucher items of 100 accounts; the time per item should stay
// the same (medians of five).
//
//   bench_gl_reports

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawListPdf.h"
#include "bench/support/RawStatement.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "reports/GlReportLists.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace Firebird;

namespace {
constexpr int TrialAccounts = 10000;
// The client's dates count days from 17 November 1858, the program's from
// 30 December 1899.
constexpr int ClientDateOffset = 15018;
constexpr int ItemAccounts = 100;

void makeBook(const QString& file, int accounts, int items)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    connection.execute(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (4300, 'Rent', 4, 2)"));
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    ITransaction* transaction = fb.startTransaction();
    RawInsert account(fb, "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE)"
                          " VALUES (?, ?, 4300, 1, '00000')");
    RawInsert cells(fb, "INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE,"
                        " PERIOD2_BALANCE, PERIOD3_BALANCE, PERIOD4_BALANCE, PERIOD5_BALANCE, PERIOD6_BALANCE,"
                        " PERIOD1_BUDGET, PERIOD2_BUDGET, PERIOD3_BUDGET, PERIOD4_BUDGET, PERIOD5_BUDGET, PERIOD6_BUDGET)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int id = 1; id <= accounts; ++id) {
        account.set(0, id).setText(1, QStringLiteral("4300-%1").arg(id, 5, 10, QChar(u'0')).toLatin1()).execute(transaction);
        if (items)
            continue; // the voucher items make the cells of the account balance book
        cells.set(0, id).set(1, BenchYearStart());
        for (unsigned k = 2; k < 15; ++k)
            cells.set(k, qint64(id % 97 + k) * 10000);
        cells.execute(transaction);
    }
    RawInsert voucher(fb, "INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                          " LEDGER_ID, SUB_LEDGER, BRANCH_ID, POSTED) VALUES (?, ?, ?, ?, 'Rent of the month', 1, 101, 1, 0)");
    RawInsert item(fb, "INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (?, ?, ?, ?)");
    const int yearStart = BenchYearStart();
    for (int v = 0; v < items / 2; ++v) {
        const QDate month = fromDayNumber(yearStart).addMonths(v % 6);
        const int periodEnd = toDayNumber(BenchMonthEnd(month)) + ClientDateOffset;
        voucher.set(0, v + 1).set(1, periodEnd).set(2, yearStart).set(3, periodEnd).execute(transaction);
        item.set(0, v + 1).set(1, 1).set(2, v % accounts + 1).set(3, 150000).execute(transaction);
        item.set(0, v + 1).set(1, 2).set(2, (v + 1) % accounts + 1).set(3, -150000).execute(transaction);
    }
    transaction->commit(fb.status());
    fb.check();
}
}

namespace {
GlReportWindow yearWindow(int upToMonth)
{
    GlReportWindow window;
    window.FiscalYear = BenchYearStart();
    const QDate start = fromDayNumber(window.FiscalYear);
    window.FromPeriod = BenchMonthEnd(start);
    window.ToPeriod = BenchMonthEnd(start.addMonths(upToMonth - 1));
    return window;
}

qint64 oursTrialBalance(const QString& pdf)
{
    QElapsedTimer timer;
    timer.start();
    PrintTrialBalance({}, yearWindow(6), pdf);
    return timer.nsecsElapsed();
}

// The same cells read at the raw client API into vectors, the same figures
// worked out and the same lines drawn with QPdfWriter and QPainter.
qint64 rawTrialBalance(const QString& file, const QString& pdf, qint64& rows)
{
    QElapsedTimer timer;
    timer.start();
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    ITransaction* transaction = fb.startTransaction();
    QString sql = QStringLiteral("SELECT AC.ACCOUNT_NAME, FI.DESCRIPTION, B.OPEN_BALANCE");
    for (int k = 1; k <= 6; ++k)
        sql += QStringLiteral(", B.PERIOD%1_BALANCE, B.PERIOD%1_BUDGET").arg(k);
    sql += QStringLiteral(" FROM ACCOUNTS AC JOIN FINANCIAL FI ON FI.FINANCIAL_ID = AC.FINANCIAL_ID LEFT JOIN GL_ACC_BALANCES B"
                          " ON B.ACCOUNT_ID = AC.ACCOUNT_ID AND B.FISCAL_YEAR_START = :YEAR ORDER BY AC.ACCOUNT_NAME, AC.ACCOUNT_ID");
    BenchRaw::RawStatement statement(fb, transaction, sql);
    statement.bind({{QStringLiteral("YEAR"), BenchYearStart()}});
    BenchRaw::RawStatement::Columns columns;
    rows = statement.fetch(transaction, columns);
    transaction->commit(fb.status());
    fb.check();

    const double rightEdges[] = {4.07, 5.07, 6.07, 7.07};
    RawListPdf list(pdf, 8, 1.1, rightEdges);
    const auto& numbers = columns.numbers;
    // A balance as a debit (above zero) or a credit, the other side empty.
    const auto sides = [&](qint64 units) {
        return std::pair{units > 0 ? list.amount(units) : QString(), units < 0 ? list.amount(-units) : QString()};
    };
    for (qint64 row = 0; row < rows; ++row) {
        qint64 ytd = numbers[0][row], period = 0;
        for (int k = 0; k < 6; ++k) {
            period = numbers[1 + 2 * k][row];
            ytd += period;
        }
        if (ytd == 0 && period == 0)
            continue;
        const auto [debit, credit] = sides(period);
        const auto [ytdDebit, ytdCredit] = sides(ytd);
        const QString figures[] = {debit, credit, ytdDebit, ytdCredit};
        list.line(QString::fromStdString(columns.texts[0][row]), QString::fromStdString(columns.texts[1][row]), figures);
    }
    list.end();
    return timer.nsecsElapsed();
}

qint64 accountBalanceLists(qint64& items)
{
    const GlReportWindow window = yearWindow(6);
    QElapsedTimer timer;
    timer.start();
    FillAccountList({}, window, 1);
    FillAccountVoucherItems(window);
    const qint64 elapsed = timer.nsecsElapsed();
    items = dmMain->cdsAccVouchItems->recordCount();
    return elapsed;
}

qint64 medianOfFive(const QString& file, qint64& rows)
{
    OpenBenchLedgerModules(file);
    std::vector<qint64> runs;
    for (int run = 0; run < 5; ++run)
        runs.push_back(accountBalanceLists(rows));
    CloseBenchModules();
    return median(runs);
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto&& [folder, app, out] = BenchStart<QApplication>(argc, argv);
    RegisterReportTextFunctions();
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    QDir().mkpath(ApplicData::ReportsFolder());
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/" ORBLEK_REPORT_SOURCES "/ENG_GENERAL_LEDGER.orpt"),
                ApplicData::ReportsFolder() + QStringLiteral("ENG_GENERAL_LEDGER.orpt"));

    const QString trial = folder.filePath(QStringLiteral("TRIAL.FDB"));
    makeBook(trial, TrialAccounts, 0);
    OpenBenchLedgerModules(trial);
    std::vector<qint64> ours, raw;
    qint64 rows = 0;
    for (int run = 0; run < 5; ++run) {
        ours.push_back(oursTrialBalance(folder.filePath(QStringLiteral("trial.pdf"))));
        raw.push_back(rawTrialBalance(trial, folder.filePath(QStringLiteral("raw.pdf")), rows));
    }
    CloseBenchModules();
    out << QStringLiteral("trial balance of %1 accounts to PDF, embedded: %2 s, raw client API into vectors and QPdfWriter"
                          " %3 s, ratio %4x (goal 1.5x)\n")
               .arg(rows)
               .arg(seconds(median(ours)), 0, 'f', 3)
               .arg(seconds(median(raw)), 0, 'f', 3)
               .arg(ratio(median(ours), median(raw)));
    out.flush();

    const QString small = folder.filePath(QStringLiteral("SMALL.FDB"));
    const QString large = folder.filePath(QStringLiteral("LARGE.FDB"));
    makeBook(small, ItemAccounts, 20000);
    makeBook(large, ItemAccounts, 200000);
    qint64 smallRows = 0, largeRows = 0;
    const qint64 smallTime = medianOfFive(small, smallRows);
    const qint64 largeTime = medianOfFive(large, largeRows);
    out << QStringLiteral("account balance lists: 20,000 items (%1 rows) %2 ms, 200,000 items (%3 rows) %4 ms;"
                          " time per item ratio %5x (goal within 1.2x)\n")
               .arg(smallRows)
               .arg(double(smallTime) / 1e6, 0, 'f', 1)
               .arg(largeRows)
               .arg(double(largeTime) / 1e6, 0, 'f', 1)
               .arg(ratio(largeTime * 20000, smallTime * 200000));
    return 0;
}
