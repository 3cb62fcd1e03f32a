// The tasks of a job: entered, copied and stored by a user with the
// job-costing edit right; a converted task is no longer changed.

#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobTasks.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldLookup.h"
#include "tests/job_costing/JobCostingBook.h"

#include <gtest/gtest.h>

namespace {
// Every test starts with both modules open, the jobs dataset standing on job 10 and the tasks
// dataset filtered to that job. JobTasks takes no dataset from the tests, so they watch its effect
// through tasks() and the database.
class JobTasksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        jc.openModules();
        ClientDataSet& jobs = *jc.module().cdsJobsByProject;
        jobs.active() ? jobs.refresh() : jobs.open();
        ASSERT_TRUE(jobs.locate(QStringLiteral("JOB_ID"), 10));
        // The parameter is set before the open or refresh, since it decides which job's tasks are
        // read.
        tasks().setParam(QStringLiteral("JOB_ID"), 10);
        tasks().active() ? tasks().refresh() : tasks().open();
    }
    ClientDataSet& tasks() { return *jc.module().cdsTaskByJob; }

    JobCostingBook jc;
};
}

TEST_F(JobTasksTest, ANewTaskAndItsCopyAreStoredForTheJob)
{
    JobTasks::New();
    F(tasks(), "ACTUAL_HOURS").setAsFloat(12);
    F(tasks(), "STARTED_AT").setAsDate(QDate(2019, 3, 4));
    // The new task is still unsaved here, and copying it is refused until Save() has stored it.
    EXPECT_THROW(JobTasks::Duplicate(), AppError);
    JobTasks::Save();
    EXPECT_FALSE(JobTasks::Pending());
    JobTasks::Duplicate();
    JobTasks::Save();
    // LIST joins the stored tasks into one string, each as number, job, hours, posted flag,
    // employee and description. The copy differs from its source only in the number, 2 instead of
    // 1.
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
    // The flag was set behind the dataset's back, so without this Edit() would still see an
    // unconverted task.
    tasks().refresh();
    // Sara as she logged in (level 4), then as a viewer (level 1, no
    // application bit).
    const struct {
        void (*change)();
        int level;
        const char* refusal;
    } cases[] = {{&JobTasks::Edit, 4, "This record can not be modified"}, {&JobTasks::New, 1, "You are not allowed"}};
    for (const auto& c : cases) {
        jc.logIn(1, c.level, 0);
        try {
            c.change();
            // Reached only when the change was not refused.
            ADD_FAILURE() << c.refusal;
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.refusal));
        }
    }
    EXPECT_FALSE(JobTasks::Pending());
}

// A task chosen among the project's tasks is reached through its job:
// unknown jobs and tasks are refused.
TEST_F(JobTasksTest, ATaskOfTheProjectIsEditedThroughItsJob)
{
    jc.execute(QStringLiteral("INSERT INTO TASKS (TASK_ID, JOB_ID, EMPLOYEE_ID, ACTUAL_HOURS, BRANCH_ID, POSTED) VALUES (5, 10, 1, 3, 1, 0)"));
    const struct {
        qint64 job;
        qint64 task;
        const char* refusal;
    } cases[] = {{99, 5, "Could not find the job"}, {10, 6, "Could not find the task"}, {10, 5, nullptr}};
    // The accepted case has to come last: it leaves task 5 in edit state, which the checks after
    // the loop look at.
    for (const auto& c : cases) {
        try {
            JobTasks::EditTaskOf(c.job, c.task);
            // Getting here without an exception is right only for the case that names no refusal.
            EXPECT_EQ(c.refusal, nullptr);
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.refusal));
        }
    }
    EXPECT_EQ(tasks().state(), DataSetState::Edit);
    EXPECT_EQ(F(tasks(), "TASK_ID").asLargeInt(), 5);
}
