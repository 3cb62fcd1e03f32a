#pragma once

#include "payroll/WorkCalendar.h"

// The days a leave request counts against its branch's working calendar.
namespace LeaveRequestDays {

// The leave's days from Begin to End (day numbers, both included): every
// day less the holidays, and less the weekend days when the company's
// VACATION_WEEKEND_REQ_1_WORK_DAY is set. A one-day request counts 1, or
// 0.5 for either half (LEAVE_CODE 2 or 3).
Money Count(const WorkCalendar& calendar, int Begin, int End, bool weekendNotCounted);
Money OneDay(int leaveCode);

// Whether a vacation may not end on End: the next day is a weekend day
// (not a holiday) and a later non-working day follows it in the calendar.
bool NextDayIsWeekend(const WorkCalendar& calendar, int End);

}

class DbConnection;
class QDate;

namespace LeaveRequestDays {

// Moves an approved leave to Begin..End: ACTUAL_DAYS counted again on the
// employee's branch calendar and YEARLY_USED of his balance moved by the
// difference, in one transaction. Refused: an end before the begin, a
// request not approved, and a leave whose pay period has its salaries
// processed (POSTED 2 or more).
void ChangeDates(DbConnection& connection, qint64 entryId, const QDate& Begin, const QDate& End);

// The week of the employee's branch (BranchId, work days, first day).
BranchWorkTime BranchOfEmployee(DbConnection& connection, qint64 employeeId);
// The calendar of the employee's branch from FirstDay to LastDay.
WorkCalendar CalendarOfEmployee(DbConnection& connection, qint64 employeeId, int FirstDay, int LastDay);

// The days of a leave of the employee from Begin to End, counted on his
// branch's calendar with the company's weekend setting.
Money CountForEmployee(DbConnection& connection, qint64 employeeId, const QDate& Begin, const QDate& End);

// Whether the leave type is a vacation: its SHORT_KEY begins with "V"
// ("Leave has no code" when it has none).
bool IsVacation(DbConnection& connection, int leaveId);

}
