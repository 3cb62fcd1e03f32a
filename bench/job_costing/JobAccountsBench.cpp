// Generating job accounts against the raw Firebird client API writing the
// same rows.
//
// Ours: JobAccounts::Generate and Save for the jobs of a product project,
// each on 10 cost centres (10 and 100 jobs): the company's categories
// checked, each job's work-in-process, sale and cost-of-sale accounts and
// its work-in-process account per cost centre numbered, checked against
// the book's accounts and saved in one transaction (13 accounts a job).
// Raw: in a second book made alike, one transaction at the client API
// inserting the rows ours wrote with one prepared statement.
//
// The time per account at 100 jobs against that at 10 shows whether the
// generation stays linear.

#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "job_costing/JobAccounts.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>

namespace {
// The books, the check on the saved count and the printed line all read this number, so they
// change together; with 10, a job is expected to get 3 + 10 = 13 accounts.
constexpr int CostCentres = 10;

// Every value written here is fixed, so two calls with the same number of jobs give books with the
// same IDs. That is what lets generateRaw insert the rows read from one book into the other.
void makeBook(const QString& file, int jobs)
{
    DbConnection connection;
    ConnectNewBenchBook(connection, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(connection);
    const auto execute = [&](const char* sql, const QVariantMap& params = {}) {
        connection.execute(QString::fromLatin1(sql), params);
    };
    // Each category also gets an account that carries the category's number as its own ID: 1400
    // becomes account 1400, named 1400-01, in category 1400.
    for (const auto& [category, cls] : {std::pair(1400, 1), std::pair(2400, 2), std::pair(2410, 2), std::pair(1300, 1),
                                        std::pair(4200, 4), std::pair(5200, 5)}) {
        execute("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, 'Category', :C, 1)",
                {{QStringLiteral("ID"), category}, {QStringLiteral("C"), cls}});
        execute("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                " VALUES (:ID, :NAME, :ID, 1, '00000', 0)",
                {{QStringLiteral("ID"), category}, {QStringLiteral("NAME"), QStringLiteral("%1-01").arg(category)}});
    }
    // The six accounting columns name the categories inserted above. As an UPDATE, this needs the
    // company row to be in the book already.
    execute("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = 1400, JOBCOST_PAYROLL_ACC = 2400, FACTORY_OVERHEAD_ACC = 2410,"
            " PROD_PART_INVENTORY_ACC = 1300, PROD_PART_SALE_ACC = 4200, PROD_PART_SALE_COST_ACC = 5200,"
            " COMPONENT_SEPERATOR = '-----'");
    execute("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, SERVICE_WO, CLOSED)"
            " VALUES (1, 'Tower', 'P1', 1, 1, 0, 0)");
    // The cost centres are 1001 to 1010 and are shared by all jobs.
    for (int cost = 1; cost <= CostCentres; ++cost)
        execute("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (:ID, 'Cost centre')", {{QStringLiteral("ID"), 1000 + cost}});
    // Jobs are numbered from 1 without gaps, and generateOurs counts its keys the same way. Each
    // job is tied to all the cost centres, so 100 jobs make 1,000 JOB_COSTS rows.
    for (int job = 1; job <= jobs; ++job) {
        execute("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (:ID, 1, 'Job', 0)", {{QStringLiteral("ID"), job}});
        for (int cost = 1; cost <= CostCentres; ++cost)
            execute("INSERT INTO JOB_COSTS (JOB_ID, COST_ID) VALUES (:JOB, :COST)",
                    {{QStringLiteral("JOB"), job}, {QStringLiteral("COST"), 1000 + cost}});
    }
    // The book is let go here because the timed paths open the same file through connections of
    // their own.
    connection.disconnect();
}

// One account row on its way from our book to the raw one. A cost of 0 means the row has no cost
// centre.
struct Account {
    qint64 id = 0;
    QByteArray name;
    qint64 category = 0;
    qint64 job = 0;
    qint64 cost = 0;
    QByteArray signature;
};

// Returns nanoseconds for Generate and Save alone; opening the modules and reading the rows back
// stay outside the clock. The rows are appended to written for generateRaw.
qint64 generateOurs(const QString& file, int jobs, QList<Account>& written)
{
    OpenBenchLedgerModules(file);
    StopAtAnyQuestion();
    QList<qint64> keys;
    for (int job = 1; job <= jobs; ++job)
        keys.append(job);
    QElapsedTimer timer;
    timer.start();
    // Save is passed nothing and works on what Generate prepared, so the order of the two calls
    // matters.
    JobAccounts::Generate({1, keys, {}, true});
    const int saved = JobAccounts::Save();
    const qint64 elapsed = timer.nsecsElapsed();
    // For 10 jobs 130 accounts must be saved, for 100 jobs 1,300. Any other count ends the run
    // before a time is printed for incomplete work.
    if (saved != jobs * (3 + CostCentres))
        qFatal("%d accounts saved for %d jobs", saved, jobs);
    // The condition on JOB_ID leaves out the category accounts from makeBook, which belong to no
    // job. COALESCE turns a missing cost centre into the 0 that generateRaw tests for.
    DbQuery rows(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, JOB_ID, COALESCE(COST_ID, 0),"
                                                " ACCOUNT_SIGNATURE FROM ACCOUNTS WHERE JOB_ID IS NOT NULL ORDER BY ACCOUNT_ID"));
    // The values are taken by position and fill Account in the order of its fields, so the SELECT
    // list and the struct must keep the same order.
    for (rows.open(); !rows.eof(); rows.next())
        written.append({rows.value(0).toLongLong(), rows.value(1).toString().toLatin1(), rows.value(2).toLongLong(),
                        rows.value(3).toLongLong(), rows.value(4).toLongLong(), rows.value(5).toString().toLatin1()});
    CloseBenchModules();
    return elapsed;
}

// The clock starts once the connection is open and covers preparing the statements, the inserts
// and the commit.
qint64 generateRaw(const QString& file, const QList<Account>& ours)
{
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    QElapsedTimer timer;
    timer.start();
    RawInsert jobOnly(fb, "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID,"
                          " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (?, ?, ?, 1, ?, CAST(? AS VARCHAR(5)), 0)");
    // COST_ID comes last, so parameters 0 to 4 mean the same in both statements and only this one
    // has a parameter 5.
    RawInsert withCost(fb, "INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID,"
                           " ACCOUNT_SIGNATURE, SUSPENDED, COST_ID) VALUES (?, ?, ?, 1, ?, CAST(? AS VARCHAR(5)), 0, ?)");
    Firebird::ITransaction* transaction = fb.startTransaction();
    for (const Account& account : ours) {
        // Of a job's 13 accounts, the 10 for cost centres take the longer statement and the other
        // 3 the shorter one.
        RawInsert& insert = account.cost != 0 ? withCost : jobOnly;
        insert.set(0, account.id).setText(1, account.name).set(2, account.category).set(3, account.job).setText(4, account.signature);
        if (account.cost != 0)
            insert.set(5, account.cost);
        insert.execute(transaction);
    }
    transaction->commit(fb.status());
    // The outcome of the commit is in the status, so it is checked before a time is returned.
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
    double firstPerAccount = 0;
    // The smaller size has to run first, because its time per account is the base for the larger
    // one.
    for (const int jobs : {10, 100}) {
        const QString oursFile = folder.filePath(QStringLiteral("OURS%1.FDB").arg(jobs));
        const QString rawFile = folder.filePath(QStringLiteral("RAW%1.FDB").arg(jobs));
        makeBook(oursFile, jobs);
        makeBook(rawFile, jobs);
        QList<Account> written;
        const qint64 ours = generateOurs(oursFile, jobs, written);
        // The raw path can only run after ours, which fills the list of rows it inserts.
        const qint64 raw = generateRaw(rawFile, written);
        const int accounts = int(written.size());
        const double perAccount = double(ours) / accounts;
        // Zero means no base yet. The 10-job line therefore shows 1.00x; if 10 jobs took 50 us an
        // account and 100 jobs 55 us, the second line would show 1.10x.
        if (firstPerAccount == 0)
            firstPerAccount = perAccount;
        // Each arg call fills the lowest numbered places still open, so the calls must stay in the
        // order of the numbers in the text.
        out << QStringLiteral("job account generation, %1 jobs of %2 cost centres (%3 accounts), embedded: %4 us/account,"
                              " raw %5 us/account, ratio %6x; per account against 10 jobs %7x (goal within 1.2x)\n")
                   .arg(jobs)
                   .arg(CostCentres)
                   .arg(accounts)
                   .arg(microseconds(perAccount), microseconds(double(raw) / accounts))
                   .arg(double(ours) / double(raw), 0, 'f', 2)
                   .arg(perAccount / firstPerAccount, 0, 'f', 2);
        out.flush();
        QFile::remove(oursFile);
        QFile::remove(rawFile);
    }
    return 0;
}
