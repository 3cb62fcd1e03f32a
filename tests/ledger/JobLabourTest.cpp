// The direct labour of jobs: a pay period's hours priced, booked from the
// workers' job-cost payroll and overhead accounts to the job's work in
// process, added to the job's labour cost and the salary summary, once.

#include "ledger/JobLabour.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

namespace {
// Checks how worked hours become journal vouchers, job costs and salary amounts. SetUp lays out
// two branches with one job each and hours inside and outside March 2019, and the tests run
// PostJobsDirectLabour on them and read the results back by SQL. Job number 0 costs the open jobs
// of the period's branch and leaves them open, while a job's own number costs that job and closes
// it. Hours already marked as costed are not taken again, so a run can be repeated. The last test
// skips the pricing and stages journal rows itself to see how they are split into vouchers.
class JobLabour : public ::testing::Test {
protected:
    void SetUp() override
    {
        book.addCategory(1400, QStringLiteral("Work in process"), 1);
        book.addCategory(2400, QStringLiteral("Job cost payroll"), 2);
        book.addCategory(2410, QStringLiteral("Factory overhead applied"), 2);
        // The three accounts are added in this order and items() sorts by account number, so
        // expected lists run work in process, payroll, overhead.
        wip = book.addAccount(1400, 1);
        payroll = book.addAccount(2400, 1);
        overhead = book.addAccount(2410, 1);
        execute("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = 1400, JOBCOST_PAYROLL_ACC = 2400, FACTORY_OVERHEAD_ACC = 2410");
        // Type 1 with rate 0.1 adds a tenth of the labour's value as overhead. Branch 2 gets no
        // such setting, so its job is posted without overhead.
        execute("UPDATE BRANCHES SET OVERHEAD_TYPE = 1, OVERHEAD_RATE = 0.1 WHERE BRANCH_ID = 1");
        // The account categories were written by SQL, so the company dataset is read again before
        // the ledger is created.
        book.mis().cdsCompany->refresh();
        execute("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID) VALUES (1, 'Tower', 1)");
        execute("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID) VALUES (2, 'Port', 2)");
        execute("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (10, 1, 'Wiring', 0)");
        execute("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (20, 2, 'Cranes', 0)");
        execute("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, HOURS_ESTIMATE) VALUES (10, 1, 40)");
        execute("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, HOURS_ESTIMATE) VALUES (10, 2, 8)");
        execute("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, HOURS_ESTIMATE) VALUES (20, 1, 5)");
        // 5 and 6 March in the pay period, 2 April after it; job 20 is a
        // project of another branch.
        hours(43529, 1, 10, 1, "8", "12.5", "1");
        hours(43530, 2, 10, 1, "4", "10", "1.5");
        hours(43557, 1, 10, 2, "3", "10", "1");
        hours(43531, 1, 20, 1, "2", "10", "1");
        book.addCalendarYear(2019);
        book.createLedger();
        // BRANCH_ID keeps its default, and runs with this period cost the jobs of branch 1. The id
        // 77 comes back as the voucher's SOURCE_KEY and as the key of the salary rows.
        march.PERIOD_ID = 77;
        march.PERIOD = QDate(2019, 3, 31);
        march.START_DATE = QDate(2019, 3, 1);
        march.LAST_DATE = QDate(2019, 3, 31);
    }
    void execute(const char* sql) { book.conn().execute(QString::fromLatin1(sql)); }
    // LABOR_COSTED is not given, and new rows start at 0, meaning not yet costed. ITEM_NO is fixed
    // at 1, so the rows differ by their day and employee.
    void hours(int day, int employee, int job, int cost, const char* worked, const char* rate, const char* factor)
    {
        book.conn().execute(QStringLiteral("INSERT INTO PA_WORKED_DAY_HOURS (WORKED_DATE, EMPLOYEE_ID, ITEM_NO, JOB_ID, COST_ID,"
                                           " WORKED_HOURS, RATE, RATE_FACTOR) VALUES (%1, %2, 1, %3, %4, %5, %6, %7)")
                                .arg(day)
                                .arg(employee)
                                .arg(job)
                                .arg(cost)
                                .arg(QString::fromLatin1(worked), QString::fromLatin1(rate), QString::fromLatin1(factor)));
    }
    QVariant value(const QString& sql) { return book.value(sql); }
    // Reads an amount that may never have been written, turning null into zero. An uncosted
    // LABOR_COST therefore compares equal to Money(), and this helper cannot tell null from a
    // stored 0.
    Money amount(const QString& sql)
    {
        const QVariant v = value(sql);
        return v.isNull() ? Money() : v.value<Money>();
    }
    // Returns a voucher's lines sorted by account, not by the order of writing. Amounts are given
    // as text, so expected values have to go through Money's toString too.
    QList<std::pair<qint64, QString>> items(qint64 voucher)
    {
        DbQuery query(book.conn(),
                      QStringLiteral("SELECT ACCOUNT_ID, AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 ORDER BY ACCOUNT_ID")
                          .arg(voucher));
        QList<std::pair<qint64, QString>> rows;
        for (query.open(); !query.eof(); query.next())
            rows.append({query.value(0).toLongLong(), query.value(1).value<Money>().toString()});
        return rows;
    }

    LedgerBook book;
    qint64 wip = 0, payroll = 0, overhead = 0;
    TPayPeriod march;
};
}

TEST_F(JobLabour, ThePayPeriodsLabourIsPostedOnceAndTheEstimateKept)
{
    // The second pass repeats the run on the same data and expects the same figures. Posting the
    // hours twice would give two vouchers and a labour cost of 320 instead of 160.
    for (int run = 1; run <= 2; ++run) {
        ScopedDialogScript script;
        // 0 names no single job, so the branch's open jobs with hours in the period are costed.
        PostJobsDirectLabour(0, march);
        script->verifyFinished();

        SCOPED_TRACE(run);
        // Stops the test here on any other count, because the next query reads the voucher's
        // number as a single value.
        ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 1);
        const qint64 voucher = value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS")).toLongLong();
        // 8 x 12.5 = 100 and 4 x 10 x 1.5 = 60 of labour, 10% overhead.
        EXPECT_EQ(items(voucher), (QList<std::pair<qint64, QString>>{
                                      {wip, money("176").toString()}, {payroll, money("-160").toString()}, {overhead, money("-16").toString()}}));
        // Debits and credits are totalled apart, with credits kept negative: 176 against -160 and
        // -16.
        EXPECT_EQ(amount(QStringLiteral("SELECT DEBIT_AMOUNT FROM JOURNAL_VOUCHERS")), money("176"));
        EXPECT_EQ(amount(QStringLiteral("SELECT CREDIT_AMOUNT FROM JOURNAL_VOUCHERS")), money("-176"));
        EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS")).toString(),
                  QStringLiteral("Direct labour expenses of job: 10 \"Wiring\"; For Branch: Riyadh"));
        // Joins the voucher's origin into one text. 77 is the period's PERIOD_ID and the date at
        // the end is its PERIOD.
        EXPECT_EQ(value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID || '/' || SOURCE_KEY || '/' || PERIOD"
                                       " FROM JOURNAL_VOUCHERS"))
                      .toString(),
                  QStringLiteral("8/801/10/77/2019-03-31"));

        // The job's labour cost takes the 160 without the overhead of 16, which goes only into the
        // voucher.
        EXPECT_EQ(amount(QStringLiteral("SELECT LABOR_COST FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 1")), money("160"));
        EXPECT_EQ(amount(QStringLiteral("SELECT LABOR_COST FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 2")), Money());
        // Adding labour cost to the row must leave the estimated hours as they were entered.
        EXPECT_EQ(value(QStringLiteral("SELECT HOURS_ESTIMATE FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 1")).toDouble(), 40.0);
        EXPECT_EQ(value(QStringLiteral("SELECT HOURS_ESTIMATE FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 2")).toDouble(), 8.0);
        // Each employee gets the value of his own hours: 8 x 12.5 = 100 for the first and 4 x 10 x
        // 1.5 = 60 for the second, again without overhead.
        EXPECT_EQ(amount(QStringLiteral("SELECT WIP_AMOUNT FROM PA_SALARY_DETAILS WHERE PERIOD_ID = 77 AND EMPLOYEE_ID = 1")),
                  money("100"));
        EXPECT_EQ(amount(QStringLiteral("SELECT WIP_AMOUNT FROM PA_SALARY_DETAILS WHERE PERIOD_ID = 77 AND EMPLOYEE_ID = 2")),
                  money("60"));
        // The job points at its link group, which holds the voucher; the
        // other branch's job and the April hours stay uncosted.
        const qint64 entry = value(QStringLiteral("SELECT RELEATED_REC_REF FROM JOBS WHERE JOB_ID = 10")).toLongLong();
        EXPECT_GT(entry, 0);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1 AND RELEATED_REC = %2")
                            .arg(entry)
                            .arg(voucher))
                      .toInt(),
                  1);
        // Costing with job number 0 leaves the job open for later periods.
        EXPECT_EQ(value(QStringLiteral("SELECT CLOSED FROM JOBS WHERE JOB_ID = 10")).toInt(), 0);
        // Of the four rows entered, the two March rows of job 10 are now marked.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PA_WORKED_DAY_HOURS WHERE LABOR_COSTED = 0")).toInt(), 2);
    }
}

// A period of another branch than the logged-in employee's (the
// administrator posting every branch's periods): its branch's jobs are
// costed, on its branch's accounts, in a voucher of its branch.
TEST_F(JobLabour, APeriodOfAnotherBranchCostsThatBranchsJobs)
{
    // SetUp made a work-in-process account for branch 1 only, so branch 2 needs its own before its
    // job can be debited. The ledger is reloaded to take it in.
    const qint64 jeddahWip = book.addAccount(1400, 2);
    book.reloadLedger();
    // Keeps the dates and the id of March and changes only the branch, so the branch alone decides
    // which job is costed.
    TPayPeriod jeddah = march;
    jeddah.BRANCH_ID = 2;
    ScopedDialogScript script;
    PostJobsDirectLabour(0, jeddah);
    script->verifyFinished();

    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 1);
    const qint64 voucher = value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS")).toLongLong();
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION || '/' || BRANCH_ID FROM JOURNAL_VOUCHERS")).toString(),
              QStringLiteral("Direct labour expenses of job: 20 \"Cranes\"; For Branch: Jeddah/2"));
    // 2 hours x 10 on Jeddah's work in process; Jeddah charges no overhead.
    EXPECT_EQ(items(voucher), (QList<std::pair<qint64, QString>>{{payroll, money("-20").toString()},
                                                                 {jeddahWip, money("20").toString()}}));
    EXPECT_EQ(amount(QStringLiteral("SELECT LABOR_COST FROM JOB_COSTS WHERE JOB_ID = 20 AND COST_ID = 1")), money("20"));
    EXPECT_EQ(amount(QStringLiteral("SELECT LABOR_COST FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 1")), Money());
    // The hours of job 10 lie in the same dates and must stay unmarked for their own branch's run.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PA_WORKED_DAY_HOURS WHERE JOB_ID = 10 AND LABOR_COSTED = 1")).toInt(), 0);
}

TEST_F(JobLabour, AJobWithoutHoursInThePeriodWritesNoVoucher)
{
    // February holds no hours, so even a job named directly yields neither a voucher nor a salary
    // row.
    TPayPeriod february = march;
    february.PERIOD = QDate(2019, 2, 28);
    february.START_DATE = QDate(2019, 2, 1);
    february.LAST_DATE = QDate(2019, 2, 28);
    ScopedDialogScript script;
    PostJobsDirectLabour(10, february);
    script->verifyFinished();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PA_SALARY_DETAILS")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT HOURS_ESTIMATE FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 1")).toDouble(), 40.0);
}

TEST_F(JobLabour, AJobThatFailsIsLeftWholeAndItsHoursUncosted)
{
    // Takes the debit side away, so the posting fails after the hours could already have been
    // priced.
    execute("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = NULL");
    book.mis().cdsCompany->refresh();
    // Raised for the caller to show, and not shown here as well.
    ScopedDialogScript script;
    try {
        // Naming the job asks for closing as well, which is why the checks below also make sure
        // that it is still open.
        PostJobsDirectLabour(10, march);
        ADD_FAILURE() << "the job's labour was costed without its work-in-process account";
    } catch (const AppError& error) {
        // The text is compared as well, so an AppError raised for some other reason does not pass.
        EXPECT_EQ(error.message(), QStringLiteral("Work in process account was not found, record can not be posted"));
    }
    script->verifyFinished();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PA_WORKED_DAY_HOURS WHERE LABOR_COSTED = 1")).toInt(), 0);
    EXPECT_EQ(amount(QStringLiteral("SELECT LABOR_COST FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 1")), Money());
    EXPECT_EQ(value(QStringLiteral("SELECT CLOSED FROM JOBS WHERE JOB_ID = 10")).toInt(), 0);
    // Rows left in the staging set would be carried into the next posting, so a failure has to
    // empty it.
    EXPECT_TRUE(book.dm().cdsJournalRows->isEmpty());

    // Job closing: the job's labour posted and the job closed.
    execute("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = 1400");
    book.mis().cdsCompany->refresh();
    ScopedDialogScript again;
    // The same call now succeeds, which shows that the failure left the hours free to be costed.
    PostJobsDirectLabour(10, march);
    EXPECT_EQ(value(QStringLiteral("SELECT CLOSED FROM JOBS WHERE JOB_ID = 10")).toInt(), 1);
    EXPECT_EQ(amount(QStringLiteral("SELECT LABOR_COST FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 1")), money("160"));
}

TEST_F(JobLabour, CounterAccountsOfTwoDepartmentsMakeTwoVouchersInOneLinkGroup)
{
    // Two accounts of the same category and branch that differ in their department, 1 and 2.
    const qint64 wipOne = book.addAccount(1400, 1, 1);
    const qint64 wipTwo = book.addAccount(1400, 1, 2);
    book.reloadLedger();
    book.mis().DepDivOrgChart = QStringLiteral("1");
    TdmMain& dm = book.dm();
    // The voucher routine works from whatever rows are staged, so the set has to start empty.
    dm.cdsJournalRows->emptyDataSet();
    // The amount belongs to the first account and the counter account receives the opposite: -100
    // on payroll puts 100 on wipOne.
    dm.InsertJournalRow(payroll, wipOne, ::money("-100"));
    dm.InsertJournalRow(payroll, wipTwo, ::money("-50"));
    ScopedDialogScript script;
    // The vouchers are written inside the caller's transaction, so the test opens it and commits.
    DbTransactionScope scope(book.conn());
    const qint64 entry = CreateJobLabourJournalVouchers(QStringLiteral("Labour"), 10, 0, march);
    scope.commit();
    script->verifyFinished();
    // The inner query sorts first, so the joined text follows the order in which the vouchers were
    // numbered.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(DESCRIPTION, '|') FROM (SELECT DESCRIPTION FROM JOURNAL_VOUCHERS ORDER BY VOUCHER_ID)"))
                  .toString(),
              QStringLiteral("Labour; For Branch: Riyadh and department: 1|Labour; For Branch: Riyadh and department: 2"));
    // Both vouchers hang on the one entry number that the call returned; 25 is the table number
    // under which vouchers are linked.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1 AND RELEATED_TBL = 25").arg(entry))
                  .toInt(),
              2);
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS WHERE ACCOUNT_ID = %1").arg(wipTwo)).value<Money>(),
              ::money("50"));
    dm.cdsJournalRows->emptyDataSet();
}
