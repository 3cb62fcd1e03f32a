// Closing a job: its hours of the pay period become labour cost on its work
// in process with their voucher, all in one transaction or not at all, and
// nothing is written when a check refuses.

#include "job_costing/ExtraSaleDm.h"
#include "job_costing/JobClosing.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/job_costing/JobCostingBook.h"

#include <gtest/gtest.h>

namespace {
// Shared by closeJob and by the test that answers No, so a change of the wording in the program
// needs one change here.
const QString Confirmation = QStringLiteral("Before closing the job, you must make sure that all worked hours has been entered");

// Closes the current job, answering the confirmation with Yes when it is
// expected; the failure's message, empty when it closed.
QString closeJob(JobCostingBook& jc, bool confirmation = true)
{
    QList<DialogStep> steps;
    // With no step in the script, the closing is expected to fail before it asks anything.
    if (confirmation)
        steps.append({DialogKind::YesNo, Confirmation, DialogAnswer::Yes});
    ScopedDialogScript script(steps);
    QString message;
    try {
        CloseJob(jc.module());
    } catch (const AppError& error) {
        message = error.message();
    }
    // Fails when the expected question was not asked, so a closing that skips the confirmation
    // does not pass unnoticed.
    script->verifyFinished();
    return message;
}

// What a closing writes, as one line: vouchers / labour cost / hour items
// costed / salary summary rows / job closed.
QString writtenBy(JobCostingBook& jc)
{
    // One text compares the five effects at once: "0/0/0/0/0" is an untouched book and
    // "1/120/1/1/1" a complete closing. COALESCE turns a null labour cost or closed flag into 0,
    // as a null part would make the whole text null. The cast drops the decimals, so 120 reads
    // plainly.
    return jc.value(QStringLiteral("SELECT (SELECT COUNT(*) FROM JOURNAL_VOUCHERS) || '/' || COALESCE((SELECT CAST(LABOR_COST AS"
                                   " INTEGER) FROM JOB_COSTS WHERE JOB_ID = 10), 0) || '/' || (SELECT COUNT(*) FROM"
                                   " PA_WORKED_DAY_HOURS WHERE LABOR_COSTED = 1) || '/' || (SELECT COUNT(*) FROM PA_SALARY_DETAILS)"
                                   " || '/' || COALESCE((SELECT CLOSED FROM JOBS WHERE JOB_ID = 10), 0) FROM RDB$DATABASE"))
        .toString();
}

// Unlike the other fixtures of the job tests, this one does not open the modules. A test first
// adds its hours and triggers and then calls openModules itself.
class JobClosing : public ::testing::Test {
protected:
    QString close() { return closeJob(jc); }
    QString written() { return writtenBy(jc); }

    JobCostingBook jc;
};
}

TEST_F(JobClosing, TheJobsHoursBecomeLabourOnItsWorkInProcessWithOneVoucher)
{
    // Eight hours at 15 make the 120 that is looked for in the cost, the voucher and the salary
    // summary below.
    jc.hours(QDate(2019, 3, 5), 1, 1, "8", "15");
    jc.openModules();
    // CloseJob works on the current row of the jobs, so the test makes sure that this is job 10.
    ASSERT_EQ(F(*jc.module().cdsJobsByProject, "JOB_ID").asLargeInt(), 10);

    EXPECT_EQ(close(), QString());

    EXPECT_EQ(jc.amount(QStringLiteral("SELECT LABOR_COST FROM JOB_COSTS WHERE JOB_ID = 10 AND COST_ID = 1001")), money("120"));
    ASSERT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHERS")).toInt(), 1);
    // The last part, 77, is the key of the pay period, which ties the voucher to the period whose
    // hours it covers.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT LEDGER_ID || '/' || SUB_LEDGER || '/' || CLASS_ID || '/' || SOURCE_KEY FROM JOURNAL_VOUCHERS"))
                  .toString(),
              QStringLiteral("8/801/10/77"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM JOURNAL_VOUCHERS")).toString(),
              QStringLiteral("Direct labour expenses of job: 10 \"Wiring\"; For Branch: Riyadh"));
    const qint64 voucher = jc.value(QStringLiteral("SELECT VOUCHER_ID FROM JOURNAL_VOUCHERS")).toLongLong();
    // The voucher has two lines that cancel out: 120 on the job's work in process and -120 on the
    // payroll account. The count of two further down rules out a further line.
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                            .arg(voucher)
                            .arg(jc.wip)),
              money("120"));
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT AMOUNT FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1 AND ACCOUNT_ID = %2")
                            .arg(voucher)
                            .arg(jc.payroll)),
              money("-120"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM JOURNAL_VOUCHER_ITEMS WHERE VOUCHER_ID = %1").arg(voucher)).toInt(), 2);
    // The job does not hold the voucher's key itself. RELEATED_REC_REF leads to an entry in
    // RECORDS_RELEATED_TO_ME, and that row names the voucher.
    const qint64 entry = jc.value(QStringLiteral("SELECT RELEATED_REC_REF FROM JOBS WHERE JOB_ID = 10")).toLongLong();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM RECORDS_RELEATED_TO_ME WHERE ENTRY_ID = %1 AND RELEATED_TBL = 25"
                                      " AND RELEATED_REC = %2")
                           .arg(entry)
                           .arg(voucher))
                  .toInt(),
              1);
    // The salary summary of the employee shows the same 120 as work in process for the period.
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT WIP_AMOUNT FROM PA_SALARY_DETAILS WHERE PERIOD_ID = 77 AND EMPLOYEE_ID = 1")),
              money("120"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT CLOSED FROM JOBS WHERE JOB_ID = 10")).toInt(), 1);
    // The screen's rows show the closed job and its labour.
    EXPECT_EQ(F(*jc.module().cdsJobsByProject, "CLOSED").asInteger(), 1);
    // The test does not refresh anything here: the closing itself has to bring the open datasets
    // up to date.
    EXPECT_EQ(F(*jc.module().cdsJobCosts, "LABOR_COST").asMoney(), money("120"));
}

TEST_F(JobClosing, AFailingSalarySummaryLeavesNothingWritten)
{
    jc.hours(QDate(2019, 3, 5), 1, 1, "8", "15");
    jc.execute(QStringLiteral("CREATE EXCEPTION SUMMARY_REFUSED 'The salary summary is refused'"));
    // The refusal hits the salary summary, while the voucher, the labour cost and the costed hours
    // could be written. That these are zero as well shows that they share its transaction.
    jc.execute(QStringLiteral("CREATE TRIGGER SUMMARY_REFUSAL FOR PA_SALARY_DETAILS BEFORE INSERT OR UPDATE AS"
                              " BEGIN EXCEPTION SUMMARY_REFUSED; END"));
    jc.openModules();
    ClientDataSet& jobs = *jc.module().cdsJobsByProject;
    // The edit is posted to the dataset but not yet written. The closing has to write it along
    // with the rest, so it must also be undone with the rest.
    jobs.edit();
    F(jobs, "INTERNAL_REF").setAsString(QStringLiteral("W-7"));
    jobs.post();

    const QString message = close();
    EXPECT_TRUE(message.contains(QStringLiteral("Employee salary summary table was not updated"))) << message.toStdString();
    EXPECT_EQ(written(), QStringLiteral("0/0/0/0/0"));
    EXPECT_TRUE(jc.value(QStringLiteral("SELECT INTERNAL_REF FROM JOBS WHERE JOB_ID = 10")).isNull());
    // The change stays for the user, and the closing succeeds once the
    // summary is accepted.
    EXPECT_EQ(jobs.changeCount(), 1);
    jc.execute(QStringLiteral("DROP TRIGGER SUMMARY_REFUSAL"));
    // The second attempt goes through the whole closing again, question included. It gives one
    // voucher and 120, not double amounts, so the failed attempt left no trace.
    EXPECT_EQ(close(), QString());
    EXPECT_EQ(written(), QStringLiteral("1/120/1/1/1"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT INTERNAL_REF FROM JOBS WHERE JOB_ID = 10")).toString(), QStringLiteral("W-7"));
}

TEST(JobClosingRefusal, IsRefusedBeforeAnythingIsWritten)
{
    // The dates lie before and after the pay period, and the other rows each break one further
    // condition. The flag "asked" is false for the closed job alone, which is refused before the
    // question is put.
    const struct {
        const char* change;
        const char* message;
        bool asked;
    } cases[] = {
        {"UPDATE JOBS SET CLOSE_DATE = '2019-02-20' WHERE JOB_ID = 10", "The pay periods is not correct!", true},
        {"UPDATE JOBS SET CLOSE_DATE = '2019-05-20' WHERE JOB_ID = 10", "The pay periods is not correct!", true},
        {"UPDATE PA_PAY_PERIODS SET POSTED = 3 WHERE PERIOD_ID = 77", "All pay periods are posted. Create a new one", true},
        {"UPDATE JOBS SET CLOSE_DATE = NULL WHERE JOB_ID = 10", "Set the closing date", true},
        {"UPDATE PROJECTS SET ORIGINATOR = 99 WHERE PROJECT_ID = 1", "Employee was not found", true},
        {"UPDATE JOBS SET CLOSED = 1 WHERE JOB_ID = 10", "This job has already been closed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        JobCostingBook jc;
        jc.hours(QDate(2019, 3, 5), 1, 1, "8", "15");
        // The hours in February make sure that the case with the closing date in that month is
        // refused for its period and not for a lack of hours.
        jc.hours(QDate(2019, 2, 5), 1, 1, "8", "15");
        jc.execute(QString::fromLatin1(c.change));
        jc.openModules();
        EXPECT_EQ(closeJob(jc, c.asked), QString::fromLatin1(c.message));
        // The last part of the line is the job's own flag. It is 1 just where the case itself had
        // set it, so the closing changed nothing.
        const QString closed = QString::fromLatin1(c.asked ? "0" : "1");
        EXPECT_EQ(writtenBy(jc), QStringLiteral("0/0/0/0/") + closed);
    }
}

TEST_F(JobClosing, NoHoursInThePeriodLeaveTheJobOpenWithoutVoucher)
{
    jc.hours(QDate(2019, 2, 5), 1, 1, "8", "15");
    jc.openModules();
    // No error is raised when there is nothing to cost, so an empty message does not prove that
    // the job was closed. The written state has to be looked at as well.
    EXPECT_EQ(close(), QString());
    EXPECT_EQ(written(), QStringLiteral("0/0/0/0/0"));
}

TEST_F(JobClosing, NoAnswerButYesStopsSilently)
{
    jc.hours(QDate(2019, 3, 5), 1, 1, "8", "15");
    jc.openModules();
    ScopedDialogScript script({{DialogKind::YesNo, Confirmation, DialogAnswer::No}});
    // A refusal by the user raises AbortError, which carries no message to show. closeJob cannot
    // be used here, as it answers Yes.
    EXPECT_THROW(CloseJob(jc.module()), AbortError);
    script->verifyFinished();
    EXPECT_EQ(written(), QStringLiteral("0/0/0/0/0"));
}

TEST(JobStatements, ReportsAndSearchesBindWhatTheyAreGiven)
{
    JobCostingBook jc;
    // The second job is closed and has quotes in its description, so the searches below meet both
    // conditions.
    jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (11, 1, 'Wiring ''old''', 1)"));
    // Runs the statement with its own parameters and counts the rows by reading them to the end,
    // so a mismatch between text and parameters would show here.
    const auto count = [&](const TBoundSql& statement) {
        DbQuery query(jc.book.conn(), statement.sql);
        query.setParams(statement.params);
        int rows = 0;
        for (query.open(); !query.eof(); query.next())
            ++rows;
        return rows;
    };
    // Both jobs have "Wiring" in their description, but with false just one is found. With true
    // the closed job is found by the quoted part of its text.
    EXPECT_EQ(count(JobSearchSql(false, QStringLiteral("Wiring"))), 1);
    EXPECT_EQ(count(JobSearchSql(true, QStringLiteral("'old'"))), 1);
    // The text is bound as a value, so its quote does not end a literal and the words after it are
    // not read as a condition. It is searched for as it stands and matches no job.
    EXPECT_EQ(count(JobSearchSql(true, QStringLiteral("' OR 1=1 --"))), 0);
    EXPECT_EQ(count(JobSql(10)), 1);
    EXPECT_EQ(count(JobCostsSql(10)), 1);
    EXPECT_EQ(count(ProjectsOfBranchSql(1)), 1);
    EXPECT_EQ(count(ProjectsOfBranchSql(2)), 0);
    // The list of all jobs includes the closed job 11.
    EXPECT_EQ(count(AllJobsSql()), 2);
}
