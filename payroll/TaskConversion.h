#pragma once

#include <QtGlobal>

// Turns the worked hours of a job's tasks into time recording. For each
// task of the job not yet converted (POSTED 0), in task order: its
// ACTUAL_HOURS spread evenly over its working days from STARTED_AT to
// CLOSED_AT (the branch's holidays and weekend days left out), within the
// open pay period of the employee's branch and pay-period type that holds
// its start (the task's days clamped to it), as one hour item a day on the
// task's job and the cost centre of its job / cost account, at the
// employee's hourly rate (a salaried employee's worked out from his salary),
// factor 1; a day missing from the employee's time sheet is added as a
// present day of 8 hours, as a new day of time recording starts. The task is marked converted (POSTED 1). No voucher is
// written: the labour is costed with the job's other hours when the job is
// closed or the pay period posted.
//
// Every task is checked before anything is written: "The job cost account
// should not be null", "Start and/or end date are not set", the employee's
// pay data, an open pay period holding the task's start (without one the
// user is asked "Employee pay period was not found, Create a new pay
// period? ": Yes stores the next period of the type, and the task's start
// must fall in it; else "Employee pay period was not found, Create a new
// pay period if required"), "There are no working days between the start and end dates",
// "The day is posted, its hours can not be changed". Then one transaction
// holds every day, item and mark: a failure writes none of them. Returns the
// number of tasks converted.
int ConvertJobTasks(qint64 JobId);
