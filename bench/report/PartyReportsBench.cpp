// The receivable report frames over large books.
//
// Aged receivables: 1,000 customers with 100,000 invoices, two thirds of
// them still owing, printed to PDF through the frame's Print (the customer
// and invoice lists filled, the owed amounts and age buckets worked out,
// the definition laid out and rendered), against the raw client API
// computing the owed amounts and buckets in one SELECT and QPdfWriter
// drawing the same rows. The two paths take turns; medians of three.
//
// Customer statements: every customer's statement, for 100 and for 1,000
// customers of three due invoices each; the time per statement should stay
// the same.
//
//   bench_party_reports

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawListPdf.h"
#include "bench/support/RawStatement.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "platform/report/ReportSystem.h"
#include "reports/RptShared.h"
#include "reports/ui/PartyReportFrames.h"
#include "startup/ReportDm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

using namespace Firebird;

namespace {
constexpr int AgedCustomers = 1000;
constexpr int AgedInvoices = 100000;
// The client's dates count days from 17 November 1858, the program's from
// 30 December 1899.
constexpr int ClientDateOffset = 15018;

// Every print to the next PDF file of the folder, as a user answers the
// setup window.
struct ToFolder : ReportInteraction {
    QString folder;
    int files = 0;
    bool askSetup(ReportSetup& setup, const ReportSystem&) override
    {
        setup.destination = ReportDestination::File;
        setup.fileName = QStringLiteral("%1/print-%2.pdf").arg(folder).arg(++files % 8);
        setup.renderer = nullptr;
        return true;
    }
    bool showStatus(const QString&, const ReportSystem&) override { return true; }
};

// customers customers; invoices of 100.00 each entered over the last 150
// days (due 30 days later), every third one paid in full. With statement
// set, three invoices a customer in this month's period, all due.
void makeBook(const QString& file, int customers, int invoices, bool statement)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    connection.disconnect();

    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    ITransaction* transaction = fb.startTransaction();
    RawInsert customer(fb, "INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID, MAIN_CONTACT) VALUES (?, ?, 1, 1, ?)");
    for (int id = 1; id <= customers; ++id)
        customer.set(0, id)
            .setText(1, QStringLiteral("Customer %1").arg(id, 5, 10, QChar(u'0')).toLatin1())
            .setText(2, QByteArrayLiteral("Buyer"))
            .execute(transaction);
    RawInsert invoice(fb, "INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, DUE_DATE, PERIOD, FISCAL_YEAR,"
                          " BRANCH_ID, POSTED, VOID, AMOUNT, TAX1, TAX2, PAYMENT, DISCOUNT, WRITE_OFF)"
                          " VALUES (?, ?, ?, ?, ?, ?, 1, 1, 0, 100, 0, 0, ?, 0, 0)");
    const QDate today = QDate::currentDate();
    for (int id = 1; id <= invoices; ++id) {
        const QDate entry = statement ? QDate(today.year(), today.month(), 1) : today.addDays(-(id % 150));
        const QDate due = statement ? entry : entry.addDays(30);
        invoice.set(0, id)
            .set(1, statement ? (id - 1) / 3 + 1 : id % customers + 1)
            .set(2, toDayNumber(entry) + ClientDateOffset)
            .set(3, toDayNumber(due) + ClientDateOffset)
            .set(4, toDayNumber(BenchMonthEnd(entry)) + ClientDateOffset)
            .set(5, BenchYearStart())
            .set(6, !statement && id % 3 == 0 ? 1000000 : 0)
            .execute(transaction);
    }
    transaction->commit(fb.status());
    fb.check();
}

qint64 oursAged()
{
    TfrRepAccRecAged frame(nullptr);
    QElapsedTimer timer;
    timer.start();
    frame.BtnPrint->click();
    return timer.nsecsElapsed();
}

// The owed amounts and their buckets in one SELECT at the raw client API,
// and the customers' lines, the invoice rows and each customer's totals
// drawn with QPdfWriter and QPainter.
qint64 rawAged(const QString& file, const QString& pdf, qint64& rows)
{
    QElapsedTimer timer;
    timer.start();
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    ITransaction* transaction = fb.startTransaction();
    const QString owed = QStringLiteral("CAST(I.AMOUNT + COALESCE(I.TAX1, 0) + COALESCE(I.TAX2, 0) - COALESCE(I.PAYMENT, 0)"
                                        " - COALESCE(I.DISCOUNT, 0) - COALESCE(I.ONTIME_PAY_DISCOUNT, 0)"
                                        " - COALESCE(I.WRITE_OFF, 0) AS NUMERIC(18,4))");
    const QString age = QStringLiteral("(CURRENT_DATE - I.ENTRY_DATE)");
    const QString sql = QStringLiteral("SELECT C.NAME, C.CUSTOMER_ID, I.INVOICE_ID, I.ENTRY_DATE, %1,"
                                       " IIF(%2 <= 30, %1, 0), IIF(%2 > 30 AND %2 <= 60, %1, 0),"
                                       " IIF(%2 > 60 AND %2 <= 90, %1, 0), IIF(%2 > 90, %1, 0)"
                                       " FROM CUST_INVOICES I JOIN CUSTOMERS C ON C.CUSTOMER_ID = I.CUSTOMER_ID"
                                       " WHERE %1 > 0.10 ORDER BY C.NAME, I.ENTRY_DATE")
                            .arg(owed, age);
    BenchRaw::RawStatement statement(fb, transaction, sql);
    statement.bind({});
    BenchRaw::RawStatement::Columns columns;
    rows = statement.fetch(transaction, columns);
    transaction->commit(fb.status());
    fb.check();

    const double rightEdges[] = {2.87, 3.92, 4.97, 6.02, 7.07};
    RawListPdf list(pdf, 9, 0.9, rightEdges);
    const auto& n = columns.numbers;
    const auto total = [&](const qint64* amounts) {
        const QString figures[] = {list.amount(amounts[0]), list.amount(amounts[1]), list.amount(amounts[2]),
                                   list.amount(amounts[3]), list.amount(amounts[4])};
        list.line(QStringLiteral("Customer total"), QString(), figures);
    };
    qint64 totals[5] = {};
    for (qint64 row = 0; row < rows; ++row) {
        if (row == 0 || n[0][row] != n[0][row - 1]) {
            if (row > 0) {
                total(totals);
                std::fill(std::begin(totals), std::end(totals), 0);
            }
            list.line(QString::number(n[0][row]), QString::fromStdString(columns.texts[0][row]));
        }
        QString figures[5];
        for (int c = 0; c < 5; ++c) {
            figures[c] = list.amount(n[3 + c][row]);
            totals[c] += n[3 + c][row];
        }
        const QDate entry = fromDayNumber(int(n[2][row]) - ClientDateOffset);
        list.line(QString::number(n[1][row]), entry.toString(QStringLiteral("dd/MM/yyyy")), figures);
    }
    if (rows > 0)
        total(totals);
    list.end();
    return timer.nsecsElapsed();
}

// Every customer's statement; the time per statement.
qint64 statementTime(int customers)
{
    TfrRepAccRecStatement frame(nullptr);
    frame.rgPrintFor->button(1)->setChecked(true);
    QElapsedTimer timer;
    timer.start();
    frame.BtnPrint->click();
    return timer.nsecsElapsed() / customers;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto&& [folder, app, out] = BenchStart<QApplication>(argc, argv);
    RegisterReportTextFunctions();
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    QDir().mkpath(ApplicData::ReportsFolder());
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/" ORBLEK_REPORT_SOURCES "/ENG_ACC_RECEIVABLE.orpt"),
                ApplicData::ReportsFolder() + QStringLiteral("ENG_ACC_RECEIVABLE.orpt"));
    auto prints = std::make_unique<ToFolder>();
    prints->folder = folder.path();
    ReportSystem::setInteraction(std::move(prints));
    StopAtAnyQuestion();

    const QString agedBook = folder.filePath(QStringLiteral("AGED.FDB"));
    makeBook(agedBook, AgedCustomers, AgedInvoices, false);
    OpenBenchModules(agedBook);
    dmReport->CreateLookupKeyFields();
    std::vector<qint64> ours, raw;
    qint64 rows = 0;
    for (int run = 0; run < 3; ++run) {
        ours.push_back(oursAged());
        raw.push_back(rawAged(agedBook, folder.filePath(QStringLiteral("raw.pdf")), rows));
    }
    CloseBenchModules();
    out << QStringLiteral("aged receivables of %1 open invoices (of %2) to PDF, embedded: %3 s, raw client API (one SELECT)"
                          " and QPdfWriter %4 s, ratio %5x (goal 1.5x)\n")
               .arg(rows)
               .arg(AgedInvoices)
               .arg(seconds(median(ours)), 0, 'f', 3)
               .arg(seconds(median(raw)), 0, 'f', 3)
               .arg(ratio(median(ours), median(raw)));
    out.flush();

    qint64 perStatement[2] = {};
    int k = 0;
    for (int customers : {100, 1000}) {
        const QString book = folder.filePath(QStringLiteral("STATEMENTS%1.FDB").arg(customers));
        makeBook(book, customers, customers * 3, true);
        OpenBenchModules(book);
        dmReport->CreateLookupKeyFields();
        perStatement[k++] = statementTime(customers);
        CloseBenchModules();
    }
    out << QStringLiteral("customer statements: 100 customers %1 ms a statement, 1,000 customers %2 ms a statement;"
                          " time per statement ratio %3x (goal within 1.2x)\n")
               .arg(double(perStatement[0]) / 1e6, 0, 'f', 2)
               .arg(double(perStatement[1]) / 1e6, 0, 'f', 2)
               .arg(ratio(perStatement[1], perStatement[0]));
    return 0;
}
