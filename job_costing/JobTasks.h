#pragma once

// The tasks of the current job (dmExtraSale->cdsTaskByJob): entered and
// changed by a user with the job-costing edit right, stored by Save in one
// transaction. A task whose hours went into time recording (POSTED 1) is
// no longer changed.
namespace JobTasks {

// A new task of the job current in cdsJobsByProject, in insert: the next
// key of TASKS, the user's branch, the user as planner and as the one it is
// assigned to, "Task hours per month", not converted. Refused without the
// edit right ("You are not allowed"), without a job ("Could not find the
// job") and while tasks wait to be saved ("You have to apply or cancel
// updates first").
void New();
// The current task in edit; "This record can not be modified" once converted.
void Edit();
// The task of the job, reached among the project's jobs (cdsJobsByProject,
// "Could not find the job") and the job's tasks ("Could not find the
// task"), in edit as Edit puts it.
void EditTaskOf(qint64 jobId, qint64 taskId);
// A copy of the current task as a new one, in insert (its hours, dates,
// account and the one it is assigned to; not its conversion). Only while
// nothing waits to be saved: "You have to apply or cancel updates first".
void Duplicate();
// Whether a task is being edited or waits to be saved.
bool Pending();
// Stores the pending tasks in one transaction: all or none.
void Save();
// Drops the pending tasks.
void Cancel();

}
