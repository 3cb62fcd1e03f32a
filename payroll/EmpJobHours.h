#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QtGlobal>

// The recording of an employee's hours on the jobs of his projects, day by
// day within a pay period: his days are rows of dmExtra->cdsTimeSheetsByPeriod
// (filtered to him), the hour items of the current day rows of
// dmExtraSale->cdsDetailedWorkHours. Days and items stay in their change
// logs until Update writes both in one transaction. Nothing is posted here:
// the job closing and the pay-period posting cost the items.
namespace EmpJobHours {

// Makes the employee current in dmMis->cdsEmployees (nothing happens when
// he is not there): his projects (cdsEmpProjects), the pay periods of his
// branch and pay-period type (open ones, POSTED below 3, unless showClosed)
// with the first of them current, his days of that period and the items of
// the current day. His pay data is checked last: its refusal ("Hourly rate
// is not set for an hourly employee", ...) is raised after all of this, so
// that his days can still be viewed.
void ChooseEmployee(int employeeId, bool showClosed);
// Makes the pay period current and reads its days and their items again.
void ChoosePeriod(int periodId);
// Reads the items of the current day again, unless they have unsaved changes.
// A day reached that has no changes of its own while other days wait to be
// saved: "Changes were made but not saved, Changes will be canceled You may
// need to go back to the last edited record and correct any error", and
// every pending day and item is dropped.
void FollowDay();

// Whether the hours may be changed: the current project (cdsProjects) and
// its current job (cdsJobsByProject) are both open.
bool EditingAllowed();

// A new day of the chosen employee: the day after his last day in the
// period, or the period's first day when he has none. Both halves are
// "Present" (1) with 8 hours, except that a branch holiday makes the first
// half a holiday (10) and a weekend day a weekend (3). Refused without a
// pay period ("Select the pay period first") and for the database
// administrator ("an actual employee is required to do this operation").
// Returns the day number.
int NewDay();
// Appends that day for the chosen employee as NewDay makes it, without
// choosing the day.
void AppendDay(int day);

// An hour item of the current day put in insert for the user to fill: at
// the employee's hourly rate (as AddHours), factor 1, no hours. A posted
// day takes none: false.
bool NewItem();

// An hour item of the current day on the job and cost centre: 8 hours,
// factor 1, at the employee's hourly rate (the salaried hourly rate for the
// wage types 1 and 3). When the day has an item of that job and cost centre
// already, asks whether to enter another one: No puts that item in edit and
// returns false. A posted day (POSTED 1) takes no item: false.
bool AddHours(qint64 jobId, qint64 costId);

// The employee's overtime and double-time amounts per hour.
struct OvertimeRates {
    Money overtime;
    Money doubleTime;
};
OvertimeRates Overtime(int employeeId);

// Whether days or items wait to be saved (in edit or in their change logs).
bool Changed();
// Writes the pending days and items in one transaction: both or neither,
// the change logs kept on a failure ("Error saving employee time sheet",
// "Error saving employee time hour details"). Without EditingAllowed:
// "This order can not be modified", and the changes are dropped.
void Update();
// Drops pending day and item changes.
void Cancel();
// Stores the pending days alone (the day panel's "Save"), with Update's
// refusals.
void SaveDays();

// Deletes the current day with all its hour items at once, in one
// transaction: the day stays when its items cannot be removed. Refused
// without EditingAllowed ("This order can not be modified"), for a posted
// day and for one whose hours the labour costing booked already ("The day is
// posted, its hours can not be changed").
void DeleteDay();
// Deletes the current hour item of the day at once, with DeleteDay's
// refusals; refused while other changes wait ("You have to apply or cancel
// updates first").
void DeleteItem();

}
