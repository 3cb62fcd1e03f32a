// A production of 20 items from a project of 50 jobs of 4 cost centres
// posted against the raw Firebird client API writing the same rows in one
// transaction.
//
// Ours: PostProduction on a saved production: the checks, then in one
// transaction the 20 items added to the first in, first out layers of the
// product inventory, the project's 200 work-in-process balances read, the
// voucher (the inventory's debit and a credit per work-in-process account,
// checked to sum to 0) with its totals, and the production's mark with the
// project's actual cost through the granted procedure.
// Raw: in a second book made alike, one transaction at the client API with
// statements prepared once: the same layers, balances, voucher and marks.
//
// Each run posts the production of its own project; the paths take turns,
// production by production, and the figures are the medians. Both books'
// layers, vouchers, productions and projects are printed and must agree.
//
//   bench_productions   embedded databases copied from the empty company image.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchLogin.h"
#include "bench/support/BenchModules.h"
#include "bench/support/BenchQuery.h"
#include "bench/support/BenchStart.h"
#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "foundation/Globals.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobAccounts.h"
#include "job_costing/Production.h"
#include "ledger/AccountNumber.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Firebird;
using namespace BenchRaw;

namespace {
// These sizes hang together with literals in the SQL below: Items x 10 x 2 x 5 must equal Jobs x
// CostCentres x 10, here 2,000 both ways. That 2,000 is written out as TOTAL_COST in makeBook and
// as ACTUALL_COST in RawPosting, and UNITS 400 is 20 x 10 x 2, so changing one constant means
// changing those too.
constexpr int Items = 20;
constexpr int Runs = 20;
constexpr int Jobs = 50;
constexpr int CostCentres = 4;
// The same numbers stand as plain literals in the SQL of makeBook and RawPosting, so a new value
// has to be carried there by hand.
enum Category { ProductInventory = 1320, WorkInProcess = 1400 };
// makeBook inserts this account by its literal number; both the raw layers and the raw debit line
// refer to it.
constexpr qint64 InventoryAccount = 101320;

// The work-in-process account number the job-cost account generation
// gives the job and cost centre (the book's separators "-----").
QString wipNumber(qint64 job, qint64 cost)
{
    // Just the job and cost components are filled in. The separator passed here has to match the
    // COMPONENT_SEPERATOR that makeBook stores in COMPANY.
    AccountNumber::ComponentValues values;
    values[AccountNumber::Job] = job;
    values[AccountNumber::Cost] = cost;
    return AccountNumber::Build(WorkInProcess, 1, QString::fromLatin1(JobAccounts::JobCostSignature), QStringLiteral("-----"), values);
}

// Gives a project its own block of a hundred job numbers: project 3, job 7 becomes 307. Numbers
// stay unique while n is below 100, which Jobs = 50 keeps.
qint64 jobOf(int project, int n)
{
    return qint64(project) * 100 + n;
}

// A copy of the empty company image: branch 1, this calendar year, the store,
// the product inventory and work-in-process categories, Runs projects of
// Jobs jobs on CostCentres cost centres with their work-in-process
// accounts, each closing the year at 10, 20 parts, and a saved production
// of 20 items per project.
void makeBook(const QString& file)
{
    DbConnection c;
    ConnectNewBenchBook(c, QString::fromUtf8(ORBLEK_EMPTY_DB_IMAGE), file);
    AddBenchYear(c);
    // The whole book is written in transaction 1: the lambda below passes that number, the DbQuery
    // objects are set to it, and the one commit at the end makes the rows visible to later
    // connections.
    c.startTransaction(1);
    const auto run = [&c](const QString& sql, const QVariantMap& params = {}) { c.execute(sql, params, 1); };
    run(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    for (const int id : {int(ProductInventory), int(WorkInProcess)})
        run(QStringLiteral("INSERT INTO FINANCIAL (FINANCIAL_ID, DESCRIPTION, CLASS, NORMAL) VALUES (:ID, 'Category', 1, 1)"),
            {{QStringLiteral("ID"), id}});
    run(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, ACCOUNT_SIGNATURE, SUSPENDED)"
                       " VALUES (101320, '1320-01', 1320, 1, '00000', 0)"));
    run(QStringLiteral("UPDATE COMPANY SET COST_CALC_METHOD = 2, PROD_PART_INVENTORY_ACC = 1320, WORK_IN_PROCESS_ACC = 1400,"
                       " COMPONENT_SEPERATOR = '-----'"));
    // Cost centres get the ids 1001 to 1004; the job loop below forms the same ids again as 1000 +
    // centre.
    for (int n = 1; n <= CostCentres; ++n)
        run(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (:C, 'Centre')"), {{QStringLiteral("C"), 1000 + n}});
    // Parts are numbered 1 to Items because the production items reuse their line number as the
    // part number.
    for (int part = 1; part <= Items; ++part)
        run(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, SOLD) VALUES (:ID, :D, 2, 1)"),
            {{QStringLiteral("ID"), part}, {QStringLiteral("D"), QStringLiteral("Product %1").arg(part)}});
    // The inserts repeated per job, account or item are kept as query objects and given new
    // parameters each time. For the accounts and balances that is 20 x 200 = 4,000 rows each.
    DbQuery job(c, QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (:J, :P, 'Job', 0)"));
    job.setTransaction(1);
    DbQuery cost(c, QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID) VALUES (:J, :C)"));
    cost.setTransaction(1);
    DbQuery account(c, QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID, COST_ID,"
                                      " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (:ID, :NAME, 1400, 1, :J, :C, '45000', 0)"));
    account.setTransaction(1);
    // An opening balance of 0 and 10 in the first period leave 10 on the account, the amount one
    // credit line later takes off it.
    DbQuery balance(c, QStringLiteral("INSERT INTO GL_ACC_BALANCES (ACCOUNT_ID, FISCAL_YEAR_START, OPEN_BALANCE, PERIOD1_BALANCE)"
                                      " VALUES (:ID, :YEAR, 0, 10)"));
    balance.setTransaction(1);
    // :NO appears twice, so item 7 is part 7. Every item is 10 units of quantity with 2 item units
    // at 5, which comes to 100.
    DbQuery item(c, QStringLiteral("INSERT INTO PRODUCTION_ITEMS (PRODUCTION_ID, ITEM_NO, PART_ID, QUANTITY, ITEM_UNITS, UNIT_COST)"
                                   " VALUES (:ID, :NO, :NO, 10, 2, 5)"));
    item.setTransaction(1);
    // Raised before use, so the work-in-process accounts run from 200001 to 204000, clear of the
    // inventory account 101320.
    qint64 accountId = 200000;
    const QDate period = BenchMonthEnd(QDate::currentDate());
    for (int project = 1; project <= Runs; ++project) {
        run(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, REFERENCE, BRANCH_ID, ORIGINATOR, CLOSED)"
                           " VALUES (:P, 'Plant', 'P', 1, 1, 0)"),
            {{QStringLiteral("P"), project}});
        for (int n = 1; n <= Jobs; ++n) {
            job.setParams({{QStringLiteral("J"), jobOf(project, n)}, {QStringLiteral("P"), project}});
            job.execute();
            for (int centre = 1; centre <= CostCentres; ++centre) {
                // The job and cost pair serves both inserts: it goes as it stands to JOB_COSTS
                // and, with id and name added, to ACCOUNTS. RawPosting joins the two tables on
                // exactly this pair.
                const QVariantMap keys{{QStringLiteral("J"), jobOf(project, n)}, {QStringLiteral("C"), 1000 + centre}};
                cost.setParams(keys);
                cost.execute();
                QVariantMap row = keys;
                row.insert(QStringLiteral("ID"), ++accountId);
                row.insert(QStringLiteral("NAME"), wipNumber(jobOf(project, n), 1000 + centre));
                account.setParams(row);
                account.execute();
                // Uses the id just raised for the account row, so account and balance stay paired.
                balance.setParams({{QStringLiteral("ID"), accountId}, {QStringLiteral("YEAR"), BenchYearStart()}});
                balance.execute();
            }
        }
        // The project's work in process: 200 x 10 = 2,000 = 20 items of 10 x 2 at 5.
        run(QStringLiteral("INSERT INTO PRODUCTIONS (PRODUCTION_ID, PROJECT_ID, TOTAL_COST, UNITS, PERIOD, FISCAL_YEAR, POSTED,"
                           " STORE_ID, BRANCH_ID, ORIGINATOR, EMPLOYEE_ID) VALUES (:P, :P, 2000, 400, :PERIOD, :YEAR, 0, 1, 1, 1, 1)"),
            {{QStringLiteral("P"), project}, {QStringLiteral("PERIOD"), period}, {QStringLiteral("YEAR"), BenchYearStart()}});
        // Production id and project id are the same number, which lets the posting loop use one id
        // for the production, its items and its project.
        for (int no = 1; no <= Items; ++no) {
            item.setParams({{QStringLiteral("ID"), project}, {QStringLiteral("NO"), no}});
            item.execute();
        }
    }
    c.commit(1);
}

// Sums up a book as one line of text, which main compares as a whole. With 20 productions posted,
// the raw path gives 20 layers holding 200 each, worth 40,000, and 20 vouchers of 201 lines whose
// amounts sum to 0.
QString outcome(DbConnection& c)
{
    return QStringLiteral("layers %1 at %2, vouchers %3 of %4 lines (debits %5, sum %6), productions posted %7, projects costed %8")
        .arg(QueryText(c, "SELECT COUNT(*) || '/' || CAST(SUM(QUANTITY) AS VARCHAR(30)) FROM INVENTORY_PART_COSTS"),
             QueryText(c, "SELECT CAST(SUM(QUANTITY * COST) AS VARCHAR(30)) FROM INVENTORY_PART_COSTS"),
             QueryText(c, "SELECT COUNT(*) FROM JOURNAL_VOUCHERS WHERE LEDGER_ID = 9 AND SUB_LEDGER = 904 AND CLASS_ID = 32"),
             QueryText(c, "SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS"), QueryText(c, "SELECT CAST(SUM(DEBIT_AMOUNT) AS VARCHAR(30)) FROM JOURNAL_VOUCHERS"),
             QueryText(c, "SELECT CAST(SUM(AMOUNT) AS VARCHAR(30)) FROM JOURNAL_VOUCHER_ITEMS"),
             QueryText(c, "SELECT COUNT(*) FROM PRODUCTIONS WHERE POSTED = 1"),
             QueryText(c, "SELECT CAST(SUM(ACTUALL_COST) AS VARCHAR(30)) FROM PROJECTS"));
}

// The raw posting of one production, statement by statement.
class RawPosting {
public:
    // Prepares the statements in the transaction passed in; the caller commits that one before the
    // first post(), which runs them in transactions of its own. The cast in the items query fixes
    // the product at four decimals, since Firebird adds the scales of the two factors when
    // multiplying. The balances query adds the opening and first-period amounts, the two that
    // makeBook fills.
    RawPosting(RawFirebird& fb, ITransaction* in)
        : m_fb(fb),
          items(fb, in, QStringLiteral("SELECT PART_ID, QUANTITY, CAST(UNIT_COST * ITEM_UNITS AS NUMERIC(18,4)) FROM PRODUCTION_ITEMS"
                                       " WHERE PRODUCTION_ID = :ID"
                                       " ORDER BY ITEM_NO")),
          newest(fb, in, QStringLiteral("SELECT FIRST 1 ENTRY_ID, COST, QUANTITY FROM INVENTORY_PART_COSTS WHERE PART_ID = :P"
                                        " AND INVENTORY_ID = :ACC ORDER BY ENTRY_ID DESC")),
          grow(fb, in, QStringLiteral("UPDATE INVENTORY_PART_COSTS SET QUANTITY = :Q WHERE ENTRY_ID = :E AND QUANTITY = :OLD")),
          layerId(fb, in, QStringLiteral("SELECT GEN_ID(INVENTORY_PART_COST_ENTRY, 1) FROM RDB$DATABASE")),
          layer(fb, in, QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                       " VALUES (:E, :ACC, :P, :COST, :Q)")),
          balances(fb, in, QStringLiteral("SELECT A.ACCOUNT_ID, COALESCE(B.OPEN_BALANCE, 0) + COALESCE(B.PERIOD1_BALANCE, 0)"
                                          " FROM JOB_COSTS C JOIN JOBS J ON J.JOB_ID = C.JOB_ID JOIN ACCOUNTS A ON A.FINANCIAL_ID = 1400"
                                          " AND A.JOB_ID = C.JOB_ID AND A.COST_ID = C.COST_ID JOIN GL_ACC_BALANCES B"
                                          " ON B.ACCOUNT_ID = A.ACCOUNT_ID AND B.FISCAL_YEAR_START = :YEAR WHERE J.PROJECT_ID = :P"
                                          " ORDER BY C.JOB_ID, C.COST_ID")),
          voucher(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHERS (VOUCHER_ID, PERIOD, FISCAL_YEAR, ENTERED_ON, DESCRIPTION,"
                                         " SOURCE_KEY, LEDGER_ID, SUB_LEDGER, CLASS_ID, EMPLOYEE_ID, ORIGINATOR, BRANCH_ID, AUTO_REVERSE,"
                                         " POSTED) VALUES (:V, :PERIOD, :YEAR, CURRENT_DATE, :D, :ID, 9, 904, 32, 1, 1, 1, 0, 0)")),
          line(fb, in, QStringLiteral("INSERT INTO JOURNAL_VOUCHER_ITEMS (VOUCHER_ID, ITEM_NO, ACCOUNT_ID, AMOUNT) VALUES (:V, :N, :A, :M)")),
          totals(fb, in, QStringLiteral("UPDATE JOURNAL_VOUCHERS SET DEBIT_AMOUNT = :DR, CREDIT_AMOUNT = :CR WHERE VOUCHER_ID = :V")),
          mark(fb, in, QStringLiteral("UPDATE PRODUCTIONS SET POSTED = 1, EMPLOYEE_ID = 1 WHERE PRODUCTION_ID = :ID AND POSTED = 0")),
          project(fb, in, QStringLiteral("UPDATE PROJECTS SET ACTUALL_COST = 2000 WHERE PROJECT_ID = :ID AND ACTUALL_COST IS NULL"))
    {
    }

    // Posts one production in its own transaction and records the time from before the transaction
    // starts until its commit has been checked. The id is used for the production and for the
    // project.
    void post(qint64 id, const QDate& period)
    {
        QElapsedTimer timer;
        timer.start();
        ITransaction* t = m_fb.startTransaction();
        const QVariantMap key{{QStringLiteral("ID"), id}};
        items.bind(key);
        RawStatement::Columns read;
        items.fetch(t, read);
        // Columns holds values by column, then row: 0 is the part, 1 the quantity, 2 the cost of
        // one unit of quantity, here 5 x 2 = 10.
        for (size_t n = 0; n < read.numbers[0].size(); ++n) {
            // The newest layer of the part at the same cost takes the
            // units, else a new layer.
            const Money cost = Money::fromRaw(read.numbers[2][n]);
            const Money quantity = Money::fromRaw(read.numbers[1][n]);
            newest.bind({{QStringLiteral("P"), read.numbers[0][n]}, {QStringLiteral("ACC"), InventoryAccount}});
            RawStatement::Columns last;
            newest.fetch(t, last);
            // The emptiness test has to come first, as a part without layers has no row 0 to read.
            // Just the newest layer is compared: an older one at the same cost is not searched
            // for.
            if (!last.numbers[0].empty() && Money::fromRaw(last.numbers[1][0]) == cost) {
                const Money old = Money::fromRaw(last.numbers[2][0]);
                // For a part's second production this turns a layer of 10 into 20. The old
                // quantity is part of the WHERE clause, so the row matches only while it still
                // holds what was read.
                grow.bind({{QStringLiteral("Q"), QVariant::fromValue(old + quantity)}, {QStringLiteral("E"), last.numbers[0][0]},
                           {QStringLiteral("OLD"), QVariant::fromValue(old)}});
                grow.execute(t);
                continue;
            }
            // The generator hands out rising numbers, which is what lets the newest query find the
            // latest layer by descending ENTRY_ID.
            layerId.bind({});
            RawStatement::Columns next;
            layerId.fetch(t, next);
            layer.bind({{QStringLiteral("E"), next.numbers[0][0]}, {QStringLiteral("ACC"), InventoryAccount},
                        {QStringLiteral("P"), read.numbers[0][n]}, {QStringLiteral("COST"), QVariant::fromValue(cost)}, {QStringLiteral("Q"), QVariant::fromValue(quantity)}});
            layer.execute(t);
        }
        balances.bind({{QStringLiteral("YEAR"), BenchYearStart()}, {QStringLiteral("P"), id}});
        RawStatement::Columns wip;
        balances.fetch(t, wip);
        // Numbers are counted in memory from 1, which relies on the book starting without
        // vouchers.
        const qint64 voucherId = ++m_voucher;
        voucher.bind({{QStringLiteral("V"), voucherId}, {QStringLiteral("PERIOD"), period}, {QStringLiteral("YEAR"), BenchYearStart()},
                      {QStringLiteral("D"), QStringLiteral("JC; MOVING WIP INVENTORY FOR PROJECT NO: Plant")}, {QStringLiteral("ID"), id}});
        voucher.execute(t);
        // The credits are added up before any line is written, because the inventory debit goes
        // first and needs their sum: 200 x 10 = 2,000.
        Money total;
        for (size_t n = 0; n < wip.numbers[0].size(); ++n)
            total += Money::fromRaw(wip.numbers[1][n]);
        int no = 0;
        writeLine(t, voucherId, ++no, InventoryAccount, total);
        for (size_t n = 0; n < wip.numbers[0].size(); ++n)
            writeLine(t, voucherId, ++no, wip.numbers[0][n], -Money::fromRaw(wip.numbers[1][n]));
        // The credit total is stored negative, in the same sign as the credit lines.
        totals.bind({{QStringLiteral("DR"), QVariant::fromValue(total)}, {QStringLiteral("CR"), QVariant::fromValue(-total)},
                     {QStringLiteral("V"), voucherId}});
        totals.execute(t);
        mark.bind(key);
        mark.execute(t);
        project.bind(key);
        project.execute(t);
        // Both updates match only an unposted production and a project without an actual cost. A
        // count other than 1 ends the program before the commit, so none of this production's rows
        // are kept.
        if (mark.changed() != 1 || project.changed() != 1)
            qFatal("Production %lld was posted already", id);
        // The commit reports through the status object, and check() has to look at it before the
        // time is recorded.
        t->commit(m_fb.status());
        m_fb.check();
        m_elapsed.push_back(timer.nsecsElapsed());
    }
    const std::vector<qint64>& elapsed() const { return m_elapsed; }

private:
    // The sign of the amount carries the side: positive for a debit, negative for a credit.
    void writeLine(ITransaction* t, qint64 voucherId, int no, qint64 account, Money amount)
    {
        line.bind({{QStringLiteral("V"), voucherId}, {QStringLiteral("N"), no}, {QStringLiteral("A"), account},
                   {QStringLiteral("M"), QVariant::fromValue(amount)}});
        line.execute(t);
    }

    RawFirebird& m_fb;
    // Members are initialised in this order, after m_fb, which the statements are built on.
    RawStatement items, newest, grow, layerId, layer, balances, voucher, line, totals, mark, project;
    qint64 m_voucher = 0;
    std::vector<qint64> m_elapsed;
};

// Times are medians in nanoseconds; main turns them into milliseconds.
struct Figures {
    qint64 ours = 0;
    qint64 raw = 0;
    QString oursOutcome;
    QString rawOutcome;
};

Figures run(const QTemporaryDir& folder)
{
    const QString oursFile = folder.filePath(QStringLiteral("OURS.FDB"));
    const QString rawFile = folder.filePath(QStringLiteral("RAW.FDB"));
    makeBook(oursFile);
    makeBook(rawFile);
    const QDate period = BenchMonthEnd(QDate::currentDate());
    Figures figures;

    OpenBenchLedgerModules(oursFile);
    Globals::ConfigRec.Operating.UseCreaterRecordPeriod = true;
    auto* module = new TdmExtraSale;
    // The global is set before the module's tables are opened and cleared again before the module
    // is deleted, so it does not point at a destroyed object.
    dmExtraSale = module;
    module->OpenCurUserTbls();
    for (ClientDataSet* set : {dmMain->cdsStores, dmMain->cdsInvParts})
        set->active() ? set->refresh() : set->open();
    ClientDataSet& productions = *module->cdsProducts;
    ClientDataSet& items = *module->cdsProductItems;
    productions.active() ? productions.refresh() : productions.open();
    std::vector<qint64> ours;
    QElapsedTimer timer;
    {
        // The raw connection lives in this block, so it is gone before rawCheck opens the same
        // file. RawPosting is declared after it and is therefore destroyed first.
        RawFirebird fb(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
        ITransaction* prepareIn = fb.startTransaction();
        RawPosting raw(fb, prepareIn);
        prepareIn->commit(fb.status());
        fb.check();
        for (int id = 1; id <= Runs; ++id) {
            // The production has to be the current record before its items are loaded and
            // PostProduction is called. Locating and loading happen before the timer starts.
            if (!productions.locate(QStringLiteral("PRODUCTION_ID"), id))
                qFatal("Production %d is not listed", id);
            items.active() ? items.refresh() : items.open();
            timer.start();
            if (PostProduction(productions, items) != TProductionPostOutcome::Posted)
                qFatal("Production %d was not posted", id);
            ours.push_back(timer.nsecsElapsed());
            raw.post(id, period);
        }
        // Has to be read here, as the raw object and its times end with the block.
        figures.raw = median(raw.elapsed());
    }
    // Read through the modules' own connection, so it must come before they are closed.
    figures.oursOutcome = outcome(dmMis->sqlConn);
    dmExtraSale = nullptr;
    delete module;
    CloseBenchModules();
    // A fresh connection sees just what the raw path committed.
    DbConnection rawCheck;
    rawCheck.setLogin(DbLogin{rawFile, QStringLiteral("SYSDBA"), {}, {}});
    rawCheck.connect();
    figures.rawOutcome = outcome(rawCheck);
    figures.ours = median(ours);
    return figures;
}
}

int main(int argc, char** argv)
{
    // Binding by auto&& keeps the result of BenchStart alive until main ends, and with it the
    // temporary folder holding both books.
    auto&& [folder, app, out] = BenchStart(argc, argv);
    StopAtAnyQuestion();
    const Figures f = run(folder);
    const double oursMs = double(f.ours) / 1e6;
    const double rawMs = double(f.raw) / 1e6;
    // The rate is 1000 divided by the milliseconds: 12.5 ms would print as 80.0/s.
    out << QStringLiteral("production of %1 items from %2 jobs of %3 cost centres posted, embedded, median of %4: ours %5 ms (%6/s),"
                          " raw %7 ms (%8/s), ratio %9x (goal 3x)\n")
               .arg(Items)
               .arg(Jobs)
               .arg(CostCentres)
               .arg(Runs)
               .arg(oursMs, 0, 'f', 1)
               .arg(QString::number(1000.0 / oursMs, 'f', 1))
               .arg(rawMs, 0, 'f', 1)
               .arg(QString::number(1000.0 / rawMs, 'f', 1))
               .arg(ratio(f.ours, f.raw));
    out << QStringLiteral("  ours: %1\n  raw:  %2\n").arg(f.oursOutcome, f.rawOutcome);
    // The exit code depends on the two books agreeing, not on the speed: a ratio above the goal
    // still returns 0.
    return f.oursOutcome == f.rawOutcome ? 0 : 1;
}
