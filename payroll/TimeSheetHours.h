#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <vector>

class ClientDataSet;

// The rules of the detailed time entry of an employee's days and their
// hour items on jobs and cost centres.

// Whether the logged-in user may see only his own time: anyone but the
// database administrator, a user above level 1 and one with bit 7 of
// APPLIC_ACCESS.
bool LimitedAccessToUserData();
// The employee whose days are shown when Chosen is asked for: the user
// himself while his access is limited, else Chosen.
int TimeEntryEmployee(int Chosen);

// The day a new work day of the employee takes in the pay period from
// First to Last: the day after his last day in it, First when he has none;
// "The pay period has no day left" when his last day is Last.
QDate NextWorkDay(int EmployeeId, const QDate& First, const QDate& Last);

// What the detailed time entry tells of an employee's newest pay period:
// "Add timesheet using the payroll system" when the period is posted (its
// time sheets closed) or holds no day of the employee; empty otherwise.
QString TimeEntryPeriodNotice(int EmployeeId, qint64 PeriodId);

// Whether the hour items of a job may be entered and changed: the job and
// its project open, and the user holding the job-costing right.
bool TimeEntryEditingAllowed(qint64 JobId);

// "&Update" of the detailed time entry: refused ("This record can not be
// modifed", nothing written) when an hour item's job is not open to the
// user (TimeEntryEditingAllowed); else the days and the items stored
// together (EmpJobHours::StoreDaysAndItems).
void SaveTimeEntry();

// After an hour item is posted: when the day's hours (the items' TotalHours)
// pass 8, the warning "Hours are more than 8.. check on rate factor for extra
// hours"; the item stays posted.
void WarnAboveEightHours(const ClientDataSet& Items);

// The jobs the "Advance" page offers for the look-up of their accounts:
// every open job, or (projectJobsOnly) the open jobs of open projects.
struct TimeEntryJob {
    qint64 job = 0;
    qint64 project = 0;
    QString description;
};
std::vector<TimeEntryJob> TimeEntryJobs(bool projectJobsOnly);
