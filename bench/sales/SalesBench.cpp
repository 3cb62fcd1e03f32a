// The sales module on a large book against the raw Firebird client API.
//
// The book: 10,000 customers of branch 1 and 100,000 posted customer
// invoices, all still owing, dated over the last 180 days.
//
// (1) Opening the tables of a level-2 user (OpenCurUserTbls: every
//     application's datasets, with their lookups and calculated fields,
//     each opened at its first use, here all of them at once; a long list
//     reads its first rows);
//     raw: the very statements the opened datasets ran, with the same
//     parameter values, prepared and fetched at the client API into plain
//     column vectors, as many rows as each dataset holds.
// (2) The aged set over the 100,000 open invoices (the receivable report
//     set on its aged-accounts page), every row's four buckets read; raw:
//     one SELECT computing the amount owed and its bucket, fetched the same
//     way. The bucket totals of both are printed and must agree.
// (3) 2,000 history lines, each with its customer's period balance moved,
//     in one transaction (InsertCustHistoryEntry and
//     UpdateArAccountBalance); raw: the same statements prepared once at
//     the client API, on a second book of the same customers.
//
// Each figure is the best of three runs.
//
//   bench_sales            embedded databases copied from the empty company
//                          image, written without forced writes (gfix -write
//                          async), for both paths alike.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "sales/OwedAmounts.h"
#include "sales/ListViews.h"
#include "sales/ReceivableLists.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <string>
#include <vector>

using namespace Firebird;

namespace {
constexpr int Customers = 10000;
constexpr int Invoices = 100000;
constexpr int HistoryLines = 2000;
constexpr int Runs = 3;

// A copy of the empty company image with branch 1, its level-2 employee,
// the company currency, this calendar year with its branch periods and the
// customers; with invoices, the 100,000 invoices too.
void makeBook(const QString& file, bool withInvoices)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    connection.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    AddBenchYear(connection);
    connection.startTransaction(1);
    DbQuery customer(connection, QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CITY, PHONE, CURRENCY_ID, BRANCH_ID)"
                                                " VALUES (:ID, :NAME, 'Riyadh', '011 400 0000', 1, 1)"));
    customer.setTransaction(1);
    for (int c = 1; c <= Customers; ++c) {
        customer.setParam(QStringLiteral("ID"), c);
        customer.setParam(QStringLiteral("NAME"), QStringLiteral("Customer %1").arg(c, 5, 10, QLatin1Char('0')));
        customer.execute();
    }
    if (withInvoices) {
        DbQuery invoice(connection, QStringLiteral("INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, ENTRY_DATE, PERIOD,"
                                                   " FISCAL_YEAR, BRANCH_ID, CURRENCY_ID, POSTED, VOID, AMOUNT, TAX1, TAX2, PAYMENT,"
                                                   " DISCOUNT, ONTIME_PAY_DISCOUNT, WRITE_OFF, INTERNAL_REF) VALUES (:ID, :C, :D,"
                                                   " :P, :Y, 1, 1, 1, 0, :A, :T, 0, :PAID, 0, 0, 0, :REF)"));
        invoice.setTransaction(1);
        QRandomGenerator random(2121);
        const QDate today = QDate::currentDate();
        for (int i = 1; i <= Invoices; ++i) {
            const QDate day = today.addDays(-(i % 180));
            const Money amount = Money::fromRaw(qint64(random.bounded(1000000, 100000000)));
            invoice.setParam(QStringLiteral("ID"), i);
            invoice.setParam(QStringLiteral("C"), 1 + i % Customers);
            invoice.setParam(QStringLiteral("D"), day);
            invoice.setParam(QStringLiteral("P"), BenchMonthEnd(day));
            invoice.setParam(QStringLiteral("Y"), toDayNumber(QDate(day.year(), 1, 1)));
            invoice.setParam(QStringLiteral("A"), QVariant::fromValue(amount));
            invoice.setParam(QStringLiteral("T"), QVariant::fromValue(Money::fromRaw(amount.raw() / 20)));
            // Every third invoice is paid in full (taxes included): the
            // outstanding view leaves it out.
            const qint64 paid = i % 3 == 0 ? amount.raw() + amount.raw() / 20 : amount.raw() / 2;
            invoice.setParam(QStringLiteral("PAID"), QVariant::fromValue(Money::fromRaw(paid)));
            invoice.setParam(QStringLiteral("REF"), QStringLiteral("INV-%1").arg(i));
            invoice.execute();
        }
    }
    connection.commit(1);
}

QList<ClientDataSet*> moduleDataSets()
{
    QList<ClientDataSet*> all;
    for (QObject* module : std::initializer_list<QObject*>{dmMis, dmMain, dmReport, dmSales})
        all << module->findChildren<ClientDataSet*>();
    return all;
}

struct Statement {
    QString sql;
    QVariantMap params;
};

}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile, true);
    makeBook(rawFile, false);
    OpenBenchModules(oursFile);
    RawFirebird fb(DbLogin{oursFile, QStringLiteral("SYSDBA"), {}, {}});
    QElapsedTimer timer;

    // (1) The level-2 user's tables.
    qint64 ours = INT64_MAX;
    QList<Statement> statements;
    qint64 rows = 0;
    for (int run = 0; run < Runs; ++run) {
        dmSales->CloseAllTbls();
        QSet<ClientDataSet*> before;
        for (ClientDataSet* dataSet : moduleDataSets())
            if (dataSet->active())
                before.insert(dataSet);
        timer.start();
        dmSales->OpenCurUserTbls();
        OpenWaitingDataSets(); // at their first use
        ours = std::min(ours, timer.nsecsElapsed());
        statements.clear();
        rows = 0;
        for (ClientDataSet* dataSet : moduleDataSets()) {
            if (!dataSet->active() || before.contains(dataSet))
                continue;
            auto* provider = dynamic_cast<DataSetProvider*>(dataSet->provider());
            if (!provider || !provider->dataSet())
                continue;
            // A list read in packets holds its first rows: the raw path reads as many.
            const QString sql = provider->dataSet()->sql();
            statements.append({dataSet->hasMoreRows() ? QStringLiteral("SELECT FIRST %1 * FROM (%2)").arg(dataSet->recordCount()).arg(sql)
                                                      : sql,
                               provider->dataSet()->paramValues(dataSet->params())});
            rows += dataSet->recordCount();
        }
    }
    qint64 raw = INT64_MAX;
    qint64 rawRows = 0;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        rawRows = 0;
        for (const Statement& statement : statements) {
            ITransaction* transaction = fb.startTransaction();
            RawStatement query(fb, transaction, statement.sql);
            QVariantMap params;
            for (auto it = statement.params.begin(); it != statement.params.end(); ++it)
                params.insert(it.key().toUpper(), it.value());
            query.bind(params);
            RawStatement::Columns columns;
            rawRows += query.fetch(transaction, columns);
            transaction->commit(fb.status());
            fb.check();
        }
        raw = std::min(raw, timer.nsecsElapsed());
    }
    if (rawRows != rows)
        qFatal("The raw statements read %lld rows, the datasets hold %lld", rawRows, rows);
    out << QStringLiteral("open the tables of a level-2 user, %1 customers and %2 invoices, %3 datasets, %4 rows, embedded:"
                          " ours %5 s, raw %6 s, ratio %7x (goal 2x)\n")
               .arg(Customers).arg(Invoices).arg(statements.size()).arg(rows)
               .arg(seconds(ours), 0, 'f', 3).arg(seconds(raw), 0, 'f', 3).arg(ratio(ours, raw));
    out.flush();

    // (2) The aged set.
    const QString open = OwedAmount::CustomerInvoiceSql() + QStringLiteral(" > 0");
    std::array<qint64, 4> oursBuckets{};
    ours = INT64_MAX;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        dmSales->ReportPage = 3;
        dmSales->OpenReportSet(*dmSales->cdsInvSelectedSet, *dmSales->qInvSelectedSet, TdmSales::CustInvoiceSetStatement(open));
        ClientDataSet& set = *dmSales->cdsInvSelectedSet;
        oursBuckets = {};
        const std::array<Field*, 4> fields{&set.fieldByName(QStringLiteral("Current")), &set.fieldByName(QStringLiteral("Over30")),
                                           &set.fieldByName(QStringLiteral("Over60")), &set.fieldByName(QStringLiteral("Over90"))};
        for (set.first(); !set.eof(); set.next())
            for (size_t b = 0; b < 4; ++b)
                oursBuckets[b] += fields[b]->asMoney().raw();
        ours = std::min(ours, timer.nsecsElapsed());
        rows = set.recordCount();
    }
    const QString owed = OwedAmount::CustomerInvoiceSql();
    const QString agedSql =
        QStringLiteral("SELECT INVOICE_ID, CURRENCY_ID, CUSTOMER_ID, AMOUNT, WRITE_OFF, DISCOUNT, TAX1, TAX2, ONTIME_PAY_DISCOUNT,"
                       " PAYMENT, STORE_ID, EMPLOYEE_ID, DUE_DATE, PERIOD, FISCAL_YEAR, ENTRY_DATE, OWED,"
                       " CASE WHEN AGE > 90 THEN 4 WHEN AGE > 60 THEN 3 WHEN AGE <= 30 THEN 1 ELSE 2 END"
                       " FROM (SELECT I.*, %1 AS OWED, DATEDIFF(DAY FROM ENTRY_DATE TO CURRENT_DATE) AS AGE FROM CUST_INVOICES I"
                       " WHERE %1 > 0)")
            .arg(owed);
    std::array<qint64, 4> rawBuckets{};
    raw = INT64_MAX;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        ITransaction* transaction = fb.startTransaction();
        RawStatement query(fb, transaction, agedSql);
        RawStatement::Columns columns;
        rawRows = query.fetch(transaction, columns);
        transaction->commit(fb.status());
        fb.check();
        // The numbers in their order: the owed amount and the bucket last.
        const std::vector<qint64>& amounts = columns.numbers[columns.numbers.size() - 2];
        const std::vector<qint64>& buckets = columns.numbers.back();
        rawBuckets = {};
        for (size_t r = 0; r < amounts.size(); ++r)
            rawBuckets[size_t(buckets[r] - 1)] += amounts[r];
        raw = std::min(raw, timer.nsecsElapsed());
    }
    out << QStringLiteral("aged set over %1 open invoices, four buckets read, embedded: ours %2 s, raw %3 s, ratio %4x (goal 2x);"
                          " bucket totals %5 / %6 / %7 / %8, %9\n")
               .arg(rows).arg(seconds(ours), 0, 'f', 3).arg(seconds(raw), 0, 'f', 3).arg(ratio(ours, raw))
               .arg(Money::fromRaw(oursBuckets[0]).toString(2), Money::fromRaw(oursBuckets[1]).toString(2),
                    Money::fromRaw(oursBuckets[2]).toString(2), Money::fromRaw(oursBuckets[3]).toString(2))
               .arg(oursBuckets == rawBuckets && rawRows == rows ? QStringLiteral("the raw totals agree")
                                                                 : QStringLiteral("THE RAW TOTALS DIFFER"));
    out.flush();

    // (3) The outstanding view of the invoice list over the loaded invoices:
    // the filter put on and every row shown read, against the raw SELECT with
    // the same condition.
    {
        ClientDataSet& invoices = *dmSales->cdsCustInvoices;
        const QString view = OwedAmount::OutstandingCustomerFilter();
        qint64 shown = 0;
        qint64 oursSum = 0;
        ours = INT64_MAX;
        for (int run = 0; run < Runs; ++run) {
            timer.start();
            ListViews::SetView(invoices, view, true);
            const Field& key = invoices.fieldByName(QStringLiteral("INVOICE_ID"));
            shown = 0;
            oursSum = 0;
            for (invoices.first(); !invoices.eof(); invoices.next()) {
                oursSum += key.asLargeInt();
                ++shown;
            }
            ours = std::min(ours, timer.nsecsElapsed());
            ListViews::SetView(invoices, view, false);
        }
        // Every invoice read by the view's first use (the list reads in packets).
        const qint64 loaded = invoices.recordCount();
        const QString viewSql = QStringLiteral("SELECT INVOICE_ID FROM CUST_INVOICES WHERE BRANCH_ID = 1 AND %1")
                                    .arg(view);
        qint64 rawSum = 0;
        raw = INT64_MAX;
        for (int run = 0; run < Runs; ++run) {
            timer.start();
            ITransaction* transaction = fb.startTransaction();
            RawStatement query(fb, transaction, viewSql);
            RawStatement::Columns columns;
            rawRows = query.fetch(transaction, columns);
            transaction->commit(fb.status());
            fb.check();
            rawSum = 0;
            for (qint64 key : columns.numbers[0])
                rawSum += key;
            raw = std::min(raw, timer.nsecsElapsed());
        }
        out << QStringLiteral("outstanding view of the invoice list, %1 of %2 loaded invoices shown and read, embedded:"
                              " ours %3 ms, raw SELECT with the same condition %4 ms, ratio %5x (goal 1.5x); %6\n")
                   .arg(shown).arg(loaded).arg(double(ours) / 1e6, 0, 'f', 1).arg(double(raw) / 1e6, 0, 'f', 1)
                   .arg(ratio(ours, raw))
                   .arg(shown == rawRows && oursSum == rawSum ? QStringLiteral("the same invoices")
                                                              : QStringLiteral("THE INVOICES DIFFER"));
        out.flush();
    }

    // (4) History lines with their balances, one transaction each run.
    const int year = BenchYearStart();
    const QDate period = BenchMonthEnd(QDate::currentDate());
    const int periodNo = dmMain->GetPeriodNumber(period, year);
    ours = INT64_MAX;
    for (int run = 0; run < Runs; ++run) {
        timer.start();
        DbTransactionScope scope(dmMis->sqlConn);
        for (int i = 0; i < HistoryLines; ++i) {
            const int customer = 1 + (run * HistoryLines + i) % Customers;
            const Money amount = Money::fromRaw(qint64(1000000 + i));
            dmSales->InsertCustHistoryEntry(amount, customer, 1, i + 1, 0, year, period);
            dmSales->UpdateArAccountBalance(customer, year, period, amount);
        }
        scope.commit();
        ours = std::min(ours, timer.nsecsElapsed());
    }
    raw = INT64_MAX;
    {
        RawFirebird rawFb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = rawFb.startTransaction();
        RawStatement history(rawFb, prepareIn, QStringLiteral("EXECUTE PROCEDURE INSERT_CUST_HISTORY(:C, :A, :S, :K, :Y, :P, :J)"));
        const QString cell = QStringLiteral("PERIOD%1_BALANCE").arg(periodNo);
        const QString where = QStringLiteral(" WHERE CUSTOMER_ID = :C AND FISCAL_YEAR_START = :Y");
        RawStatement read(rawFb, prepareIn, QStringLiteral("SELECT %1 FROM CUST_ACC_TOTALS").arg(cell) + where);
        RawStatement insert(rawFb, prepareIn, QStringLiteral("INSERT INTO CUST_ACC_TOTALS (CUSTOMER_ID, FISCAL_YEAR_START) VALUES (:C, :Y)"));
        RawStatement update(rawFb, prepareIn, QStringLiteral("UPDATE CUST_ACC_TOTALS SET %1 = :NEW_VALUE").arg(cell) + where
                                                  + QStringLiteral(" AND %1 IS NOT DISTINCT FROM :OLD_VALUE").arg(cell));
        prepareIn->commit(rawFb.status());
        for (int run = 0; run < Runs; ++run) {
            timer.start();
            ITransaction* transaction = rawFb.startTransaction();
            for (int i = 0; i < HistoryLines; ++i) {
                const int customer = 1 + (run * HistoryLines + i) % Customers;
                const qint64 amount = 1000000 + i;
                history.bind({{QStringLiteral("C"), customer}, {QStringLiteral("A"), QVariant::fromValue(Money::fromRaw(amount))},
                              {QStringLiteral("S"), 1}, {QStringLiteral("K"), i + 1}, {QStringLiteral("Y"), year},
                              {QStringLiteral("P"), period}, {QStringLiteral("J"), 0}});
                history.execute(transaction);
                const QVariantMap keys{{QStringLiteral("C"), customer}, {QStringLiteral("Y"), year}};
                read.bind(keys);
                RawStatement::Columns columns;
                if (read.fetch(transaction, columns) == 0) {
                    insert.bind(keys);
                    insert.execute(transaction);
                    read.fetch(transaction, columns);
                }
                const qint64 old = columns.numbers[0][0];
                const bool empty = columns.numberNulls[0][0] != 0;
                QVariantMap values = keys;
                values.insert(QStringLiteral("NEW_VALUE"), QVariant::fromValue(Money::fromRaw(old + amount)));
                values.insert(QStringLiteral("OLD_VALUE"), empty ? QVariant() : QVariant::fromValue(Money::fromRaw(old)));
                update.bind(values);
                update.execute(transaction);
                if (update.changed() == 0)
                    qFatal("A balance update lost its row");
            }
            transaction->commit(rawFb.status());
            rawFb.check();
            raw = std::min(raw, timer.nsecsElapsed());
        }
    }
    out << QStringLiteral("%1 history lines with their balances moved, one transaction, embedded: ours %2 ms, raw %3 ms,"
                          " ratio %4x (goal 2x)\n")
               .arg(HistoryLines).arg(double(ours) / 1e6, 0, 'f', 1).arg(double(raw) / 1e6, 0, 'f', 1).arg(ratio(ours, raw));
    out.flush();
    CloseBenchModules();
    ApplicData::FinalizeApplicData();
    return 0;
}
