/*
 * Decides who may change projects and jobs, and carries out the dataset steps that go with it:
 * locking the project, filling and following its team, filtering, and starting or deleting a job.
 * The permission rests on the current user's rights and, failing those, on a database check of
 * whether he leads his department or branch. Most steps work on the current row of the module's
 * datasets and leave the saving to the caller; deleting a job is the exception, as it applies its
 * changes in its own transaction.
 */
#include "job_costing/ProjectRules.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"

#include <QScopeGuard>

namespace {
// Whether the employee heads his department or manages his branch.
bool headsOrManages(int employee, int branch, int department)
{
    // RDB$DATABASE holds exactly one row in Firebird, so the query returns a single sum of the two
    // counts and needs no test for an empty result.
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT (SELECT COUNT(*) FROM BRANCHES WHERE BRANCH_ID = :BRANCH AND BRANCH_MANAGER = :EMPLOYEE)"
                                 " + (SELECT COUNT(*) FROM BRANCH_DEPARTMENTS WHERE BRANCH_ID = :BRANCH AND DEP_ID = :DEPARTMENT"
                                 " AND HEAD_ID = :EMPLOYEE) FROM RDB$DATABASE"));
    query.setParams({{QStringLiteral("BRANCH"), branch},
                     {QStringLiteral("EMPLOYEE"), employee},
                     {QStringLiteral("DEPARTMENT"), department}});
    query.open();
    return query.value(0).toInt() > 0;
}
}

bool JobCostEditingAllowed()
{
    const TUserRights user = CurrentUserRights();
    // This refusal comes before the test for heads and managers, so a department head at level 1
    // with no application bit is still refused. With some other bit than App(9) set, he goes on to
    // the database check below.
    if (user.SecurityLevel < 2 && user.ApplicAccess == 0)
        return false;
    if (user.SecurityLevel > 1 || (quint32(user.ApplicAccess) & App(9)) != 0)
        return true;
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    // Without a current employee row there is no one to check, and the answer is no.
    return employee.hasRows()
           && headsOrManages(F(employee, "EMPLOYEE_ID").asInteger(), F(employee, "BRANCH_ID").asInteger(),
                             F(employee, "DEPARTMENT_ID").asInteger());
}

void RequireJobCostEditing()
{
    if (!JobCostEditingAllowed())
        throw AppError(TranslateMessageText(QStringLiteral("You are not allowed")));
}

bool ApplyProjectAccess(TdmExtraSale& module)
{
    ClientDataSet& projects = *module.cdsProjects;
    if (!projects.hasRows()) {
        // With no project there is nothing to protect, so the dataset is made writable and a first
        // project can be entered, although the result is false.
        projects.setReadOnly(false);
        return false;
    }
    // A closed project is decided by CLOSED alone, which spares the rights check and its query.
    const bool allowed = F(projects, "CLOSED").asInteger() < 1 && JobCostEditingAllowed();
    projects.setReadOnly(!allowed);
    return allowed;
}

bool AddManagerToTeam(TdmExtraSale& module)
{
    const QVariant manager = F(*module.cdsProjects, "PROJECT_MANAGER").value();
    ClientDataSet& team = *module.cdsProjEmployees;
    // The search is what keeps the manager from being entered twice; when it finds him, the team
    // is left standing on his row.
    if (manager.isNull() || team.locate(QStringLiteral("EMPLOYEE_ID"), manager))
        return false;
    team.append();
    F(team, "EMPLOYEE_ID").setValue(manager);
    // Posting puts the row in the dataset as a pending change; storing it is left to the caller.
    team.post();
    return true;
}

void FollowProjectTeam(TdmExtraSale& module)
{
    ClientDataSet& team = *module.cdsProjEmployees;
    const ClientDataSet& projects = *module.cdsProjects;
    if (!team.active() || team.state() != DataSetState::Browse || team.changeCount() > 0)
        return;
    // Without a current project the value is null, so a team still holding project 12 differs from
    // it and is read again, just as it is when the current project becomes 15.
    const QVariant project = projects.active() && projects.hasRows() ? F(projects, "PROJECT_ID").value() : QVariant();
    if (team.param(QStringLiteral("PROJECT_ID")) != project)
        team.refresh();
}

void ShowOpenProjectsOnly(TdmExtraSale& module, bool only)
{
    ClientDataSet& projects = *module.cdsProjects;
    projects.setFilter(only ? QStringLiteral("CLOSED = 0") : QString());
    projects.setFiltered(only);
}

void NewProjectJob(TdmExtraSale& module)
{
    ClientDataSet& projects = *module.cdsProjects;
    if (!projects.hasRows())
        throw AppError(TranslateMessageText(QStringLiteral("Project has to be entered first")));
    ClientDataSet& jobs = *module.cdsJobsByProject;
    // The row is left in insert with the dates filled in, so the user can complete or cancel it.
    jobs.append();
    F(jobs, "START_DATE").setValue(F(projects, "ENTRY_DATE").value());
    F(jobs, "CLOSE_DATE").setValue(F(projects, "CLOSING_DATE").value());
}

void DeleteProjectJob(TdmExtraSale& module)
{
    ClientDataSet& jobs = *module.cdsJobsByProject;
    ClientDataSet& costs = *module.cdsJobCosts;
    if (!jobs.hasRows())
        return;
    jobs.checkBrowseMode();
    costs.checkBrowseMode();
    // The guard is set up before the flag is raised, so Deleting is cleared on every way out,
    // including the exception below.
    const auto deleting = qScopeGuard([] { dmMis->Deleting = false; });
    dmMis->Deleting = true;
    DbTransactionScope scope(dmMis->sqlConn);
    // Empties whatever cdsJobCosts holds, so it must hold the costs of the current job and no
    // others.
    while (!costs.isEmpty())
        costs.deleteRecord();
    jobs.deleteRecord();
    // Costs are applied before the job they belong to, and an error there keeps the job's deletion
    // from being sent.
    if (costs.applyUpdates(0) > 0 || jobs.applyUpdates(0) > 0) {
        scope.rollback();
        // The rollback restores the database but not the datasets; cancelling their pending
        // deletions brings the rows back on screen.
        costs.cancelUpdates();
        jobs.cancelUpdates();
        throw AppError(TranslateMessageText(QStringLiteral(
            "The changes you made was not saved... make sure you entered all required data. Text field longer than the database "
            "field length will not be truncated... they will generate an error so make sure all text length is ok")));
    }
    scope.commit();
}
