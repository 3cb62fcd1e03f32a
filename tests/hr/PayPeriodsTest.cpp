// The pay periods of the payroll module as the ledger and the job costing
// read them: the current branch's periods, newest first, and the salary
// details of the current period.

#include "hr/ExtraDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "startup/MisDm.h"
#include "tests/ledger/LedgerBook.h"

#include <gtest/gtest.h>

TEST(PayPeriods, TheBranchsPeriodsComeNewestFirstWithTheSalaryDetailsOfTheCurrentOne)
{
    LedgerBook book; // Sara of branch 1 is logged in
    book.mis().OpenApplicationLists();
    DbConnection& db = book.conn();
    for (const auto& [id, branch, start] : {std::tuple(10, 1, "2024-01-01"), std::tuple(11, 1, "2024-02-01"),
                                            std::tuple(12, 0, "2024-03-01")})
        db.execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, START_DATE) VALUES (:I, :B, :S)"),
                   {{QStringLiteral("I"), id}, {QStringLiteral("B"), branch}, {QStringLiteral("S"), QString::fromLatin1(start)}});
    for (const auto& [period, employee, wip] : {std::tuple(10, 1, "100"), std::tuple(10, 2, "50"), std::tuple(11, 2, "75")})
        db.execute(QStringLiteral("INSERT INTO PA_SALARY_DETAILS (PERIOD_ID, EMPLOYEE_ID, WIP_AMOUNT) VALUES (:P, :E, :W)"),
                   {{QStringLiteral("P"), period}, {QStringLiteral("E"), employee}, {QStringLiteral("W"), QString::fromLatin1(wip)}});
    TdmExtra extra;
    dmExtra = &extra;
    extra.DataModuleCreate();
    ClientDataSet& periods = *extra.cdsPayPeriods;
    ClientDataSet& details = *extra.cdsSalarySummaryByPeriod;
    ASSERT_TRUE(periods.active());
    ASSERT_TRUE(details.active());
    EXPECT_EQ(periods.recordCount(), 2);
    EXPECT_EQ(periods.fieldByName(QStringLiteral("PERIOD_ID")).asInteger(), 11);
    EXPECT_EQ(details.recordCount(), 1);
    EXPECT_EQ(details.fieldByName(QStringLiteral("WIP_AMOUNT")).asMoney(), money("75"));
    periods.next();
    EXPECT_EQ(periods.fieldByName(QStringLiteral("PERIOD_ID")).asInteger(), 10);
    EXPECT_EQ(details.recordCount(), 2);
    extra.CloseAllTbls();
    EXPECT_FALSE(periods.active());
    EXPECT_FALSE(details.active());
    dmExtra = nullptr;
}

// The tables closed when a book is left, its connection already gone (as
// when a new company book is made): a detail still open when its master
// closes is not read again; reopened, it follows its master's row.
TEST(PayPeriods, TheTablesCloseAfterTheConnectionIsGone)
{
    LedgerBook book;
    book.mis().OpenApplicationLists();
    DbConnection& db = book.conn();
    db.execute(QStringLiteral("INSERT INTO PA_EMPLOYMENT_JOBS (EMP_JOB_ID, JOB_TITLE) VALUES (801, 'Clerk')"));
    TdmExtra extra;
    dmExtra = &extra;
    extra.DataModuleCreate();
    ClientDataSet& jobs = *extra.cdsEmpJobs;
    ClientDataSet& history = *extra.cdsJobHistory;
    jobs.open();
    ASSERT_TRUE(jobs.locate(QStringLiteral("EMP_JOB_ID"), 801));
    history.open();
    db.disconnect();
    EXPECT_NO_THROW(extra.CloseAllTbls());
    EXPECT_FALSE(jobs.active());
    EXPECT_FALSE(history.active());
    db.connect();
    jobs.open();
    history.open();
    ASSERT_TRUE(jobs.locate(QStringLiteral("EMP_JOB_ID"), 801));
    EXPECT_EQ(history.params().value(QStringLiteral("EMP_JOB_ID")).toInt(), 801);
    dmExtra = nullptr;
}
