// The job accounts: their numbers, and the generation of a job's own
// accounts and of its work-in-process accounts per cost centre, saved all
// or none.

#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobAccounts.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"
#include "tests/job_costing/JobCostingBook.h"

#include <gtest/gtest.h>

namespace {
// The book of JobCostingBook with the sale categories of services (4100,
// 5100) and of products (1300, 4200, 5200), and the service project 2 of
// branch 1 with job 7 on cost centres 1001 and 1004.
class JobAccountsTest : public ::testing::Test {
protected:
    // The rows are written by SQL first. The company record and the ledger are then read again and
    // the modules opened, so that the generation sees the new categories, project and job.
    JobAccountsTest()
    {
        for (const auto& [id, name, cls] : {std::tuple{4100, "Service sales", 4}, {5100, "Service cost of sales", 5},
                                            {1300, "Product inventory", 1}, {4200, "Product sales", 4},
                                            {5200, "Product cost of sales", 5}})
            jc.book.addCategory(id, QString::fromLatin1(name), cls);
        jc.execute(QStringLiteral("UPDATE COMPANY SET SERVICE_SALE_ACC = 4100, SERVICE_SALE_COST_ACC = 5100,"
                                  " PROD_PART_INVENTORY_ACC = 1300, PROD_PART_SALE_ACC = 4200, PROD_PART_SALE_COST_ACC = 5200"));
        // SERVICE_WO = 1 makes project 2 a service project, so job 7 gets the service categories.
        // Job 10 of the basic book gets the product ones.
        jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID, SERVICE_WO, CLOSED)"
                                  " VALUES (2, 'Maintenance', 1, 1, 0)"));
        jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (7, 2, 'Pumps', 0)"));
        jc.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1004, 'Spares')"));
        for (const char* cost : {"1001", "1004"})
            jc.execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID) VALUES (7, %1)").arg(QString::fromLatin1(cost)));
        jc.book.mis().cdsCompany->refresh();
        jc.book.reloadLedger();
        jc.openModules();
        dmMain->cdsAccounts->open();
    }

    // The job accounts of the book, one line each: number, signature.
    QString jobAccounts()
    {
        QStringList lines;
        // JOB_ID keeps the ordinary accounts of the book out of the list. The order by ACCOUNT_ID
        // matters, as the expected texts list a job's own accounts before those per cost centre.
        DbQuery rows(jc.book.conn(), QStringLiteral("SELECT ACCOUNT_NAME, ACCOUNT_SIGNATURE FROM ACCOUNTS WHERE JOB_ID IS NOT NULL"
                                                    " ORDER BY ACCOUNT_ID"));
        for (rows.open(); !rows.eof(); rows.next())
            lines << rows.value(0).toString() + u' ' + rows.value(1).toString();
        return lines.join(u'\n');
    }

    // Counts the whole table and not just the job accounts, so a stray row without a job would be
    // noticed too.
    qint64 accountCount() { return jc.value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS")).toLongLong(); }

    JobCostingBook jc;
};

// Three accounts belong to the job itself, with signature 40000, and one to each of its two cost
// centres, with signature 45000.
const char* const JobSevenAccounts = "1400-01-07 40000\n4100-01-07 40000\n5100-01-07 40000\n"
                                     "1400-01-07-1001 45000\n1400-01-07-1004 45000";
}

TEST_F(JobAccountsTest, NumbersAreBuiltFromTheJobSignatures)
{
    // The number is category, branch, job and, if given, cost centre. Short parts are filled up to
    // two digits, so branch 0 becomes 00 and cost 5 becomes 05, while longer ones such as 12345
    // stay whole. A cost of 0 leaves the last part out.
    const struct {
        int category;
        int branch;
        qint64 job;
        qint64 cost;
        const char* number;
    } cases[] = {
        {1510, 1, 7, 0, "1510-01-07"},
        {1510, 1, 7, 1004, "1510-01-07-1004"},
        {1400, 0, 12345, 0, "1400-00-12345"},
        {1400, 12, 3, 5, "1400-12-03-05"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(JobAccountNumber(each.category, each.branch, each.job, each.cost), QString::fromLatin1(each.number))
            << each.number;
}

TEST_F(JobAccountsTest, AServiceJobGetsItsAccountsOnceAndAWorkInProcessAccountPerCostCentre)
{
    // The empty cost list means the cost centres of the job, here 1001 and 1004. That gives three
    // accounts of the job and two per cost centre, five in all.
    const AccountChart::RunResult first = JobAccounts::Generate({1, {7}, {}, true});
    EXPECT_EQ(first.built, 5);
    // Generate only prepares the accounts and Save stores them. Pending is true between the two.
    EXPECT_TRUE(JobAccounts::Pending());
    EXPECT_EQ(JobAccounts::Save(), 5);
    EXPECT_EQ(jobAccounts(), QString::fromLatin1(JobSevenAccounts));
    // The cost centre is kept in its own column as well as in the number, and is null on the
    // account of the job as a whole.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COST_ID FROM ACCOUNTS WHERE ACCOUNT_NAME = '1400-01-07-1004'")).toLongLong(), 1004);
    EXPECT_TRUE(jc.value(QStringLiteral("SELECT COST_ID FROM ACCOUNTS WHERE ACCOUNT_NAME = '1400-01-07'")).isNull());

    // A second run adds nothing.
    const AccountChart::RunResult second = JobAccounts::Generate({1, {7}, {}, true});
    // The five existing accounts are recognised and counted as skipped. With nothing new prepared,
    // there is nothing pending to save.
    EXPECT_EQ(second.built, 0);
    EXPECT_EQ(second.skipped, 5);
    EXPECT_FALSE(JobAccounts::Pending());
    EXPECT_EQ(jobAccounts(), QString::fromLatin1(JobSevenAccounts));
}

// The branch left to the job's project (branch 1), the cost centre chosen.
TEST_F(JobAccountsTest, WithoutWorkInProcessForTheJobOnlyItHasItOnlyPerCostCentre)
{
    // The final false drops 1400-01-07, the job's own work-in-process account, but not the one for
    // cost centre 1004. Cost centre 1001 was not chosen and gets none.
    JobAccounts::Generate({-1, {7}, {1004}, false});
    JobAccounts::Save();
    EXPECT_EQ(jobAccounts(), QStringLiteral("4100-01-07 40000\n5100-01-07 40000\n1400-01-07-1004 45000"));
}

TEST_F(JobAccountsTest, AProductProjectsJobGetsTheProductCategories)
{
    // Job 10 has the single cost centre 1001, so four accounts result. Category 1300 gives no
    // account here, although the generation stops without it, as the test of missing categories
    // shows.
    JobAccounts::Generate({1, {10}, {}, true});
    JobAccounts::Save();
    EXPECT_EQ(jobAccounts(), QStringLiteral("1400-01-10 40000\n4200-01-10 40000\n5200-01-10 40000\n1400-01-10-1001 45000"));
}

TEST_F(JobAccountsTest, ARowRefusedAtTheLastStoresNone)
{
    // The constraint refuses the last of the five accounts. The four before it would be accepted,
    // so the unchanged count shows that they were rolled back with it.
    jc.execute(QStringLiteral("ALTER TABLE ACCOUNTS ADD CONSTRAINT NOT_THE_LAST CHECK (ACCOUNT_NAME <> '1400-01-07-1004')"));
    const qint64 before = accountCount();
    JobAccounts::Generate({1, {7}, {}, true});
    try {
        JobAccounts::Save();
        FAIL() << "saved";
    } catch (const AppError& error) {
        // The message puts a fixed opening before the database's own text, in which the name of
        // the constraint can be found.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The generated accounts were not saved: "))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("NOT_THE_LAST"))) << error.message().toStdString();
    }
    EXPECT_EQ(accountCount(), before);
    // A failed save also discards the prepared accounts, so a new attempt has to begin with
    // Generate.
    EXPECT_FALSE(JobAccounts::Pending());
}

TEST_F(JobAccountsTest, AMissingCompanyCategoryStopsBeforeAnyAccount)
{
    // The job decides which categories are needed: the service columns are tried with job 7 and
    // the product columns with job 10.
    const struct {
        const char* column;
        qint64 job;
        const char* account;
    } cases[] = {
        {"FACTORY_OVERHEAD_ACC", 7, "work in process account"},
        {"SERVICE_SALE_ACC", 7, "Service sale account"},
        {"SERVICE_SALE_COST_ACC", 7, "Service cost of sale account"},
        {"PROD_PART_INVENTORY_ACC", 10, "Product inventory account"},
        {"PROD_PART_SALE_COST_ACC", 10, "Product cost of sale account"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.column);
        // The value is kept and written back at the end of the round, so each case has exactly one
        // category missing.
        const QVariant kept = jc.value(QStringLiteral("SELECT %1 FROM COMPANY").arg(QString::fromLatin1(each.column)));
        jc.execute(QStringLiteral("UPDATE COMPANY SET %1 = NULL").arg(QString::fromLatin1(each.column)));
        jc.book.mis().cdsCompany->refresh();
        try {
            JobAccounts::Generate({1, {each.job}, {}, true});
            // ADD_FAILURE does not leave the function as FAIL would, so the column is restored
            // even when the expected error does not come.
            ADD_FAILURE() << "generated";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Go to the company record and assign a financial category for \"%1\"")
                                           .arg(QString::fromLatin1(each.account)));
        }
        EXPECT_FALSE(JobAccounts::Pending());
        jc.execute(QStringLiteral("UPDATE COMPANY SET %1 = %2").arg(QString::fromLatin1(each.column)).arg(kept.toInt()));
        jc.book.mis().cdsCompany->refresh();
    }
}

TEST_F(JobAccountsTest, AnUnknownJobOrAJobWithoutProjectStops)
{
    // Job 8 points to project 99, which does not exist. Job 404 has no record at all, and the two
    // get different messages.
    jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (8, 99, 'Orphan', 0)"));
    const std::pair<qint64, const char*> cases[] = {{404, "Could not found the job record"}, {8, "Project was not found"}};
    for (const auto& [job, message] : cases) {
        try {
            // Job 7 is valid and comes first in the list. Nothing may be pending afterwards, so
            // one bad job also discards what the good one would have got.
            JobAccounts::Generate({1, {7, job}, {}, true});
            ADD_FAILURE() << job;
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(message));
        }
        EXPECT_FALSE(JobAccounts::Pending());
    }
}

// A job made after the job list was read is ticked with its cost centres.
TEST_F(JobAccountsTest, AJobMadeSinceTheListWasReadIsSelectedWithItsCostCentres)
{
    jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (9, 2, 'Valves', 0)"));
    jc.execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID) VALUES (9, 1004)"));
    // Job 9 was inserted after the modules were opened, so finding it here shows that the jobs are
    // read from the database again.
    EXPECT_EQ(JobAccounts::JobsWithCostCentres(2), (QList<qint64>{7, 9}));
    JobAccounts::SelectJobAndItsCostCentres(9);
    // The request is built from what is ticked. Job 7 is not in it although it belongs to the same
    // project, and cost centre 1004 came along with job 9 without being chosen separately.
    const JobAccounts::Request request = JobAccounts::RequestFromSelections(1, true);
    EXPECT_EQ(request.jobs, QList<qint64>{9});
    EXPECT_EQ(request.costs, QList<qint64>{1004});
    EXPECT_THROW(JobAccounts::SelectJobAndItsCostCentres(404), AppError);
}

// The worked example: category 1510 the work in process, branch 1, job 7
// on cost centre 1004, separators "-----".
TEST_F(JobAccountsTest, TheWorkedExampleOfCategory1510)
{
    jc.book.addCategory(1510, QStringLiteral("Contracts in progress"), 1);
    jc.execute(QStringLiteral("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = 1510"));
    // The company record and the financial categories were read when the fixture was built, so
    // both are refreshed before the new category 1510 can be used.
    jc.book.mis().cdsCompany->refresh();
    dmMain->cdsFinancial->refresh();
    JobAccounts::Generate({1, {7}, {1004}, true});
    JobAccounts::Save();
    const QString accounts = jobAccounts();
    // The first and the last line are checked here. The accounts of categories 4100 and 5100 stand
    // between them.
    EXPECT_TRUE(accounts.startsWith(QStringLiteral("1510-01-07 40000\n"))) << accounts.toStdString();
    EXPECT_TRUE(accounts.endsWith(QStringLiteral("\n1510-01-07-1004 45000"))) << accounts.toStdString();
}
