// The tasks of a job: entered, copied and stored by a user with the
// job-costing edit right; a converted task is no longer changed.

#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobTasks.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "tests/job_costing/JobCostingBook.h"

#include <gtest/gtest.h>

namespace {
class JobTasksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jc.openModules();
        ClientDataSet& jobs = *jc.module().cdsJobsByProject;
        jobs.active() ? jobs.refresh() : jobs.open();
        ASSERT_TRUE(jobs.locate(QStringLiteral("JOB_ID"), 10));
        tasks().setParam(QStringLiteral("JOB_ID"), 10);
        tasks().active() ? tasks().refresh() : tasks().open();
    }
    ClientDataSet& tasks() { return *jc.module().cdsTaskByJob; }
    QString refusalOf(void (*change)())
    {
        try {
            change();
        } catch (const AppError& error) {
            return error.message();
        }
        return {};
    }

    JobCostingBook jc;
};
}

TEST_F(JobTasksTest, ANewTaskAndItsCopyAreStoredForTheJob)
{
    JobTasks::New();
    F(tasks(), "ACTUAL_HOURS").setAsFloat(12);
    F(tasks(), "STARTED_AT").setAsDate(QDate(2019, 3, 4));
    EXPECT_EQ(refusalOf(&JobTasks::Duplicate), QStringLiteral("You have to apply or cancel updates first"));
    JobTasks::Save();
    EXPECT_FALSE(JobTasks::Pending());
    JobTasks::Duplicate();
    JobTasks::Save();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT LIST(TASK_ID || ' ' || JOB_ID || ' ' || CAST(ACTUAL_HOURS AS INTEGER) || ' ' || POSTED"
                                      " || ' ' || EMPLOYEE_ID || ' ' || DESCRIPTION, '; ') FROM (SELECT * FROM TASKS ORDER BY TASK_ID)"))
                  .toString(),
              QStringLiteral("1 10 12 0 1 Task hours per month; 2 10 12 0 1 Task hours per month"));
}

TEST_F(JobTasksTest, AConvertedTaskIsNotChangedAndAViewerChangesNothing)
{
    JobTasks::New();
    JobTasks::Save();
    jc.execute(QStringLiteral("UPDATE TASKS SET POSTED = 1"));
    tasks().refresh();
    EXPECT_EQ(refusalOf(&JobTasks::Edit), QStringLiteral("This record can not be modifed"));
    jc.logIn(1, 1, 0);
    EXPECT_EQ(refusalOf(&JobTasks::New), QStringLiteral("You are not allowed"));
    EXPECT_FALSE(JobTasks::Pending());
}
