/*
 * Closes a job by costing its direct labour in the open pay period that holds its closing date,
 * and supplies the statements for job lists and searches. CloseJob first runs its checks on the
 * current rows of the module's datasets, then writes the pending changes and the labour costing in
 * one transaction, and finally reads the datasets again. The checks move the current row of the
 * shared employee and branch datasets.
 */
#include "job_costing/JobClosing.h"

#include "foundation/RecordSearch.h"
#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "ledger/ConflictRetry.h"
#include "ledger/JobLabour.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

namespace {
AppError refusal(const char* message)
{
    return AppError(TranslateMessageText(QString::fromLatin1(message)));
}

// Writes the dataset's pending changes in the open transaction.
void applyPending(ClientDataSet& dataSet)
{
    // Ends an open edit first, so that its values are part of the change count. No error is
    // tolerated: a single refused row raises, which makes the surrounding transaction fail.
    dataSet.checkBrowseMode();
    if (dataSet.changeCount() > 0 && dataSet.applyUpdates(0) > 0)
        throw refusal("The changes you made was not saved... make sure you entered all required data. Text field longer than the "
                      "database field length will not be truncated... they will generate an error so make sure all text length is ok");
}

// The branch of the project's creator, located in cdsBranches.
int creatorBranch(const ClientDataSet& projects)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    const QVariant creator = F(projects, "ORIGINATOR").value();
    if (creator.isNull() || !employees.active() || !employees.locate(QStringLiteral("EMPLOYEE_ID"), creator))
        throw refusal("Employee was not found");
    const int branch = F(employees, "BRANCH_ID").asInteger();
    if (!dmMis->cdsBranches->locate(QStringLiteral("BRANCH_ID"), branch))
        throw refusal("Branch was not found");
    return branch;
}
}

TPayPeriod PayPeriodOfDay(int branch, const QDate& day)
{
    // A null POSTED counts as open. With the order by START_DATE, the earliest period wins if two
    // of them hold the day.
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT PERIOD_ID, PERIOD, START_DATE, LAST_DATE FROM PA_PAY_PERIODS"
                                 " WHERE BRANCH_ID = :BRANCH AND COALESCE(POSTED, 0) = 0 ORDER BY START_DATE"));
    query.setParam(QStringLiteral("BRANCH"), branch);
    query.open();
    if (query.eof())
        throw refusal("All pay periods are posted. Create a new one");
    for (; !query.eof(); query.next()) {
        TPayPeriod period;
        period.PERIOD_ID = query.value(0).toLongLong();
        period.PERIOD = query.value(1).toDate();
        period.START_DATE = query.value(2).toDate();
        // LAST_DATE is stored as a day number, unlike START_DATE, and has to be converted before
        // the comparison. Both ends belong to the period: one from the 1st to the 14th holds the
        // 14th.
        period.LAST_DATE = fromDayNumber(query.value(3).toInt());
        if (period.START_DATE <= day && day <= period.LAST_DATE)
            return period;
    }
    throw refusal("The pay periods is not correct!");
}

void CloseJob(TdmExtraSale& module)
{
    ClientDataSet& jobs = *module.cdsJobsByProject;
    ClientDataSet& costs = *module.cdsJobCosts;
    ClientDataSet& projects = *module.cdsProjects;
    // Open edits are ended before the checks, so a closing date just typed in is the one tested
    // below.
    jobs.checkBrowseMode();
    costs.checkBrowseMode();
    if (jobs.isEmpty() || projects.isEmpty())
        throw refusal("Job was not found");
    if (F(jobs, "CLOSED").asInteger() == 1)
        throw refusal("This job has already been closed");
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral(
                                              "Before closing the job, you must make sure that all worked hours has been entered, and "
                                              "all material requests should've been  posted, Continue?"))))
        throw AbortError();
    const int branch = creatorBranch(projects);
    if (F(jobs, "CLOSE_DATE").isNull())
        throw refusal("Set the closing date");
    // The period is found before the transaction starts, so a missing or wrong one stops the
    // closing with nothing written.
    const TPayPeriod period = PayPeriodOfDay(branch, F(jobs, "CLOSE_DATE").asDate());
    const qint64 job = F(jobs, "JOB_ID").asLargeInt();

    // The pending changes go first, so that the labour costing reads the
    // job and its cost centres as they are being saved.
    RunInRetriedTransaction(dmMis->sqlConn, [&](int) {
        applyPending(jobs);
        applyPending(costs);
        PostJobsDirectLabour(job, period);
    });

    // The key was taken before the write, so the same job can be made current again after the
    // refresh.
    jobs.refresh();
    jobs.locate(QStringLiteral("JOB_ID"), job);
    costs.refresh();
}

TBoundSql ProjectsOfBranchSql(int branch)
{
    return {QStringLiteral("SELECT * FROM PROJECTS WHERE BRANCH_ID = :BRANCH"), {{QStringLiteral("BRANCH"), branch}}};
}

TBoundSql AllJobsSql()
{
    return {QStringLiteral("SELECT * FROM JOBS"), {}};
}

TBoundSql JobSql(qint64 job)
{
    return {QStringLiteral("SELECT * FROM JOBS WHERE JOB_ID = :JOB"), {{QStringLiteral("JOB"), job}}};
}

TBoundSql JobCostsSql(qint64 job)
{
    return {QStringLiteral("SELECT * FROM JOB_COSTS WHERE JOB_ID = :JOB"), {{QStringLiteral("JOB"), job}}};
}

TBoundSql JobSearchSql(bool closed, const QString& words)
{
    // The condition is appended with AND, so the word search must end in a WHERE clause that can
    // be extended. A job with a null CLOSED is listed among the open ones.
    const QString sql = RecordSearch::WordSearchSql(dmMis->sqlConn, QStringLiteral("JOBS"), QStringLiteral("DESCRIPTION"))
                        + (closed ? QStringLiteral(" AND CLOSED = 1") : QStringLiteral(" AND COALESCE(CLOSED, 0) = 0"));
    return {sql, {{RecordSearch::WordsParam, RecordSearch::WordsValue(words)}}};
}
