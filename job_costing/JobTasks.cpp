/*
 * Puts the task dataset of the current job into insert or edit and later writes or drops what was
 * entered. New and Duplicate both go through appendTask, while EditTaskOf moves to the wanted job
 * and task and ends in Edit. They share one dataset on dmExtraSale, so a pending change blocks a
 * new, copied or looked-up task until Save or Cancel has run.
 */
#include "job_costing/JobTasks.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ProjectRules.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"

#include <functional>

namespace {
ClientDataSet& tasks()
{
    return *dmExtraSale->cdsTaskByJob;
}

void requireNothingPending()
{
    if (JobTasks::Pending())
        fail("You have to apply or cancel updates first");
}

// Appends a task of the current job; fill sets what it starts with.
void appendTask(const std::function<void(ClientDataSet&)>& fill)
{
    RequireJobCostEditing();
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    if (!jobs.hasRows())
        fail("Could not find the job");
    requireNothingPending();
    ClientDataSet& list = tasks();
    if (!list.active())
        list.open();
    list.append();
    F(list, "TASK_ID").setAsLargeInt(dmMis->GetNextTableKey(QStringLiteral("TASKS")));
    F(list, "JOB_ID").setValue(F(jobs, "JOB_ID").value());
    F(list, "BRANCH_ID").setAsInteger(dmMis->LoggedEmployeeBranch());
    F(list, "PLANNEER_ID").setValue(F(*dmMis->cdsCurEmp, "EMPLOYEE_ID").value());
    F(list, "EMPLOYEE_ID").setValue(F(*dmMis->cdsCurEmp, "EMPLOYEE_ID").value());
    F(list, "DESCRIPTION").setAsString(TranslateMessageText(QStringLiteral("Task hours per month")));
    F(list, "POSTED").setAsInteger(0);
    // Runs last so that its values replace the defaults above, as Duplicate does with DESCRIPTION
    // and EMPLOYEE_ID.
    fill(list);
}
}

namespace JobTasks {

void New()
{
    appendTask([](ClientDataSet&) {});
}

void Edit()
{
    RequireJobCostEditing();
    ClientDataSet& list = tasks();
    if (!list.hasRows())
        fail("Could not find the task");
    if (F(list, "POSTED").asInteger() == 1)
        fail("This record can not be modified");
    list.edit();
}

void EditTaskOf(qint64 jobId, qint64 taskId)
{
    requireNothingPending();
    if (!dmExtraSale->cdsJobsByProject->locate(QStringLiteral("JOB_ID"), jobId))
        fail("Could not find the job");
    ClientDataSet& list = tasks();
    // The parameter is set before the read, so the list belongs to the job just located, whichever
    // job it held before.
    list.setParam(QStringLiteral("JOB_ID"), jobId);
    list.active() ? list.refresh() : list.open();
    if (!list.locate(QStringLiteral("TASK_ID"), taskId))
        fail("Could not find the task");
    Edit();
}

void Duplicate()
{
    ClientDataSet& list = tasks();
    if (!list.hasRows())
        fail("Could not find the task");
    requireNothingPending();
    // The values are taken out before appendTask, because append makes the new row current and the
    // source row's fields can then no longer be read.
    QVariantMap copy;
    for (const char* column : {"DESCRIPTION", "EMPLOYEE_ID", "ESTIMATED_HOURS", "ACTUAL_HOURS", "STARTED_AT", "CLOSED_AT",
                               "SERVICE_EXPENSE_ACC"})
        copy.insert(QString::fromLatin1(column), F(list, column).value());
    // POSTED is not among the copied columns, so the copy of a converted task keeps the 0 from
    // appendTask and can be edited.
    appendTask([&copy](ClientDataSet& task) {
        for (auto it = copy.cbegin(); it != copy.cend(); ++it)
            task.fieldByName(it.key()).setValue(it.value());
    });
}

bool Pending()
{
    return tasks().hasPendingChanges();
}

void Save()
{
    ClientDataSet& list = tasks();
    // Ends a row still in edit or insert, so that the count below includes it.
    list.checkBrowseMode();
    if (list.changeCount() == 0)
        return;
    DbTransactionScope scope(dmMis->sqlConn);
    // No error is tolerated: a single failed row leaves before the commit, and nothing is stored.
    if (list.applyUpdates(0) > 0)
        fail("The changes you made was not saved...");
    scope.commit();
}

void Cancel()
{
    ClientDataSet& list = tasks();
    if (!list.active())
        return;
    // cancel drops the row still being edited, cancelUpdates the rows already posted to the
    // dataset but not saved.
    list.cancel();
    list.cancelUpdates();
}

}
