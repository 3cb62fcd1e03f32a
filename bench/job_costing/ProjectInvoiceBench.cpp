// Generating a project invoice against the raw Firebird client API reading
// the same sums and writing the same rows.
//
// Ours: CreateProjectInvoice for a project of 10 and of 100 jobs, each on
// 10 cost centres with a posted stock request and a posted vendor request:
// the project and its customer read, the invoice key taken, and in one
// transaction the job costs with their material totals read through the
// procedures and the invoice with one item per job and cost centre written.
// Raw: in a second book made alike, one transaction at the client API
// reading the project and the same sums into vectors and inserting the same
// header and items with prepared statements.
//
// The time per item at 100 jobs against that at 10 shows whether the
// generation stays linear.

#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "job_costing/ProjectInvoice.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QDate>
#include <QElapsedTimer>

namespace {
// Each job gets this many invoice items, so 10 jobs make 100 items and 100 jobs make 1,000. The
// data in makeBook, the count check in generateOurs and the per-item times in main all use it and
// must agree.
constexpr int CostCentres = 10;

// Fills a new book with one project whose rows grow only with the number of jobs; customer, part
// and cost centres stay the same size. A change here reaches both paths, since main calls it once
// for each of the two files.
void makeBook(const QString& file, int jobs)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    const auto execute = [&](const char* sql, const QVariantMap& params = {}) {
        connection.execute(QString::fromLatin1(sql), params);
    };
    // The project below refers to customer 7. The raw path joins the two tables, so without this
    // row it would get no customer, employee or currency for its invoice header.
    execute("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (7, 'Gulf Towers', 1, 1)");
    execute("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, EMPLOYEE_ID, CUSTOMER_ID, CLOSED)"
            " VALUES (1, 'Tower', 'P1', 1, 1, 1, 7, 0)");
    execute("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (20, 'Cable', 1)");
    // Cost centres are numbered 1001 to 1010; the job costs and request items below reach them by
    // the same 1000 + cost.
    for (int cost = 1; cost <= CostCentres; ++cost)
        execute("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (:ID, 'Cost centre')", {{QStringLiteral("ID"), 1000 + cost}});
    for (int job = 1; job <= jobs; ++job) {
        const QVariantMap key{{QStringLiteral("JOB"), job}};
        execute("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (:JOB, 1, 'Job', 0)", key);
        // The job number serves as the request number too, in both the stock and the vendor table,
        // so each job has one posted request of each kind.
        execute("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, JOB_ID, PROJECT_ID, POSTED) VALUES (:JOB, :JOB, 1, 1)", key);
        execute("INSERT INTO OS_MATERIAL_REQUSITIONS (REQUEST_ID, JOB_ID, PROJECT_ID, POSTED) VALUES (:JOB, :JOB, 1, 1)", key);
        for (int cost = 1; cost <= CostCentres; ++cost) {
            // Job 3 with cost 4, for example, becomes item 4 of request 3 on cost centre 1004,
            // once in the stock items and once in the vendor items.
            const QVariantMap row{{QStringLiteral("JOB"), job}, {QStringLiteral("COST"), 1000 + cost}, {QStringLiteral("ITEM"), cost}};
            // This statement has no :ITEM, so it gets a map of its own without that value.
            execute("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, LABOR_COST) VALUES (:JOB, :COST, 120)",
                    {{QStringLiteral("JOB"), job}, {QStringLiteral("COST"), 1000 + cost}});
            execute("INSERT INTO MATERIAL_REQ_ITEMS (REQUEST_ID, ITEM_NO, PART_ID, COST_ID, QUANTITY, DELIVERED, COST, TAX_TOTAL)"
                    " VALUES (:JOB, :ITEM, 20, :COST, 3, 3, 9, 1)",
                    row);
            execute("INSERT INTO OS_MATERIAL_REQ_ITEMS (REQUEST_ID, ITEM_NO, PART_ID, COST_ID, QUANTITY, QUANTITY_RECIEVED, COST,"
                    " CUST_COST) VALUES (:JOB, :ITEM, 20, :COST, 1, 1, 50, 60)",
                    row);
        }
    }
    connection.disconnect();
}

// Returns the nanoseconds of the CreateProjectInvoice call alone. Opening the modules comes before
// the clock starts, and the count of the written items after it has been read.
qint64 generateOurs(const QString& file, int jobs)
{
    OpenBenchLedgerModules(file);
    StopAtAnyQuestion();
    QElapsedTimer timer;
    timer.start();
    // The 1 is the project makeBook inserted.
    const qint64 invoice = CreateProjectInvoice(1, QDate::currentDate());
    const qint64 elapsed = timer.nsecsElapsed();
    DbQuery count(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PROJECT_INVOICE_ITEMS WHERE INVOICE_ID = :INVOICE"));
    count.setParam(QStringLiteral("INVOICE"), invoice);
    count.open();
    const int items = count.value(0).toInt();
    count.close();
    // A run that wrote too few or too many items would give a meaningless time per item, so the
    // bench ends here: 10 jobs must have left exactly 100 rows under the returned invoice key.
    if (items != jobs * CostCentres)
        qFatal("%d items written for %d jobs", items, jobs);
    CloseBenchModules();
    return elapsed;
}

// Returns the nanoseconds from the start of the transaction to its commit. Preparing the four
// statements falls inside that time, attaching to the database does not.
qint64 generateRaw(const QString& file)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    QElapsedTimer timer;
    timer.start();
    Firebird::ITransaction* transaction = fb.startTransaction();
    BenchRaw::RawStatement project(fb, transaction,
                                   QStringLiteral("SELECT P.CUSTOMER_ID, P.EMPLOYEE_ID, C.CURRENCY_ID FROM PROJECTS P"
                                                  " JOIN CUSTOMERS C ON C.CUSTOMER_ID = P.CUSTOMER_ID WHERE P.PROJECT_ID = 1"));
    // Columns are held one vector per output column, so numbers[c][r] is column c of row r. Here
    // row 0 is the only one, with customer, employee and currency in columns 0 to 2.
    BenchRaw::RawStatement::Columns about;
    project.fetch(transaction, about);
    // The output order matters to all the code below: 0 job, 1 cost centre, 2 labour, 3 and 4 the
    // stock total and its customer total, 5 and 6 the same for vendor material. The left joins on
    // 1 = 1 keep a job cost even when a procedure returns no row for it.
    BenchRaw::RawStatement sums(fb, transaction,
                                QStringLiteral("SELECT JC.JOB_ID, JC.COST_ID, COALESCE(JC.LABOR_COST, 0), S.TOTAL_SUM, S.CUST_TOTAL_SUM,"
                                               " O.TOTAL_SUM, O.CUST_TOTAL_SUM FROM JOBS J JOIN JOB_COSTS JC ON JC.JOB_ID = J.JOB_ID"
                                               " LEFT JOIN GET_ST_MAT_ACC_TOTALS(JC.JOB_ID, JC.COST_ID) S ON 1 = 1"
                                               " LEFT JOIN GET_OS_MAT_TOTALS(JC.JOB_ID, JC.COST_ID) O ON 1 = 1"
                                               " WHERE J.PROJECT_ID = 1 ORDER BY JC.JOB_ID, JC.COST_ID"));
    BenchRaw::RawStatement::Columns figures;
    const qint64 rows = sums.fetch(transaction, figures);
    // The header carries the amount, so it is summed before anything is inserted. It takes only
    // the customer totals of stock and vendor material; labour stays out, as the items too are
    // written with a customer labour cost of 0.
    qint64 amount = 0;
    for (qint64 i = 0; i < rows; ++i)
        amount += figures.numbers[4][i] + figures.numbers[6][i];
    // The invoice key and reference are constants because each raw book receives just this one
    // invoice.
    RawInsert header(fb, "INSERT INTO CUST_INVOICES (INVOICE_ID, CUSTOMER_ID, PERIOD, FISCAL_YEAR, ENTRY_DATE, ORIGINATOR,"
                         " CURRENCY_ID, INTERNAL_REF, AMOUNT, PROJECT_ID, BRANCH_ID, DESCRIPTION, POSTED, VOID, CASH, PRINTED,"
                         " PAYMENT, DISCOUNT, WRITE_OFF, ONTIME_PAY_DISCOUNT, TAX1, TAX2) VALUES (1, ?, CURRENT_DATE, 1,"
                         " CURRENT_DATE, ?, ?, 'INV001', ?, 1, 1, 'Tower', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    // The project's employee goes in as the originator of the invoice.
    header.set(0, about.numbers[0][0]).set(1, about.numbers[1][0]).set(2, about.numbers[2][0]).set(3, amount);
    header.execute(transaction);
    RawInsert item(fb, "INSERT INTO PROJECT_INVOICE_ITEMS (INVOICE_ID, JOB_ID, COST_ID, LABOR_COST, OS_MAT_COST, STOCK_MAT_COST,"
                       " CUST_LABOR_COST, CUST_OS_MAT_COST, CUST_STOCK_MAT_COST) VALUES (1, ?, ?, ?, ?, ?, 0, ?, ?)");
    for (qint64 i = 0; i < rows; ++i) {
        item.set(0, figures.numbers[0][i]).set(1, figures.numbers[1][i]).set(2, figures.numbers[2][i]);
        // The insert names vendor cost before stock cost while the query returns stock first,
        // hence the crossed indexes: 5 and 3 are the costs, 6 and 4 the customer costs.
        item.set(3, figures.numbers[5][i]).set(4, figures.numbers[3][i]).set(5, figures.numbers[6][i]).set(6, figures.numbers[4][i]);
        item.execute(transaction);
    }
    // The commit is part of the measured work, so the clock is read only after it has succeeded.
    transaction->commit(fb.status());
    fb.check();
    return timer.nsecsElapsed();
}

QString microseconds(double nanoseconds)
{
    return QString::number(nanoseconds / 1e3, 'f', 1);
}
}

int main(int argc, char** argv)
{
    auto&& [folder, app, out] = BenchStart(argc, argv);
    // Zero means that no figure has been taken yet; the first round puts its time per item here.
    double firstPerItem = 0;
    // The 10 jobs must come first, since their time per item is the base of the last printed
    // ratio. If 10 jobs took 200 us per item and 100 jobs 220, the second line would show 1.10x;
    // the first always shows 1.00x.
    for (const int jobs : {10, 100}) {
        const QString oursFile = folder.filePath(QStringLiteral("OURS%1.FDB").arg(jobs));
        const QString rawFile = folder.filePath(QStringLiteral("RAW%1.FDB").arg(jobs));
        makeBook(oursFile, jobs);
        makeBook(rawFile, jobs);
        const qint64 ours = generateOurs(oursFile, jobs);
        const qint64 raw = generateRaw(rawFile);
        const int items = jobs * CostCentres;
        const double perItem = double(ours) / items;
        if (firstPerItem == 0)
            firstPerItem = perItem;
        // Each arg call fills the lowest markers still open, so the order of the calls has to
        // follow %1 to %7. The ratio divides whole times, which equals the ratio per item because
        // both paths write the same number of items.
        out << QStringLiteral("project invoice generation, %1 jobs of %2 cost centres (%3 items), embedded: %4 us/item,"
                              " raw %5 us/item, ratio %6x (goal 3x); per item against 10 jobs %7x (goal within 1.2x)\n")
                   .arg(jobs)
                   .arg(CostCentres)
                   .arg(items)
                   .arg(microseconds(perItem), microseconds(double(raw) / items))
                   .arg(double(ours) / double(raw), 0, 'f', 2)
                   .arg(perItem / firstPerItem, 0, 'f', 2);
        out.flush();
        QFile::remove(oursFile);
        QFile::remove(rawFile);
    }
    return 0;
}
