#pragma once

#include "payroll/PayrollValues.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class ClientDataSet;
class DbConnection;

// One employee's month of time sheet as the detailed time entry shows it: a
// day per date of the calendar month of the pay period's start, each with
// its two halves, their clock times and the reasons that keep it from being
// changed. Nothing here needs a window.

// Why a day may not be changed, as flags.
enum DayLock : unsigned {
    DayFree = 0,
    DayWeekend = 1u << 0,          // a weekend day of the branch
    DayHoliday = 1u << 1,          // a holiday of the branch's calendar
    DayPosted = 1u << 2,           // its row went with a posted pay period
    DayPeriodClosed = 1u << 3,     // the pay period is posted or later (state 3 and up)
    DayJobHours = 1u << 4,         // hours on jobs recorded for the employee that day
    DayLeaveTaken = 1u << 5,       // its first half is a vacation (V) or maternity (M)
    DayUnknownType = 1u << 6,      // a stored type outside the 14 day types
    DayOutsidePeriod = 1u << 7,    // a date of the month outside the pay period
};

// What is known of a day to weigh its locks.
struct DayLockFacts {
    bool Weekend = false;
    bool Holiday = false;
    bool InPeriod = true;
    int PeriodState = 0;  // POSTED of the pay period
    bool RowPosted = false;
    bool JobHours = false;
    int Period1Type = 0;
    int Period2Type = 0;
};
unsigned DayLockReasons(const DayLockFacts& facts);
// Whether a day with those locks is read only: every lock of the row, the
// period or the jobs always; a weekend day or holiday unless the user may
// edit every day (EditingIsAllowed).
bool DayIsReadOnly(unsigned locks, bool editingIsAllowed);
// The first reason of the locks in the user's language; empty without one.
QString DayLockText(unsigned locks);

// A day of the month shown.
struct MonthDay {
    TimeSheetDay Day;
    bool Stored = false;   // the employee has a row for it
    unsigned Locks = 0;
    bool Changed = false;  // changed since the load or the last save
};

// What a day without a row is filled with: the branch's times (8:00 and
// 16:00 when it has none), the default day type and the user as editor.
struct MonthDefaults {
    int ReportTime = 8 * 60;  // minutes after midnight
    int LeaveTime = 16 * 60;
    int DayType = 1;
};

// The month of an employee and a pay period.
struct MonthSheet {
    int EmployeeId = 0;
    PayPeriod Period;
    QDate First;  // the 1st of the month of the period's start
    std::vector<MonthDay> Days;

    // The day of a date of the month; null outside it.
    MonthDay* dayOf(int dayNumber);
    int changedCount() const;
    // Whether the last day of the month that is in the period has a row:
    // the totals are shown then.
    bool lastDayStored() const;
};

// Lays the employee's rows over the month of the period's start: a row per
// date that has one, the defaults elsewhere; each day's locks from the facts
// that `facts` gives for it (the row fields filled in here).
MonthSheet LayMonthDays(int employeeId, const PayPeriod& period, const std::vector<TimeSheetDay>& rows, const MonthDefaults& defaults,
                        const std::function<DayLockFacts(int dayNumber)>& facts);

// The month of the employee and the current pay period of
// dmExtra->cdsPayPeriods from his rows in dmExtra->cdsTimeSheetsByPeriod
// (pending changes included), the user's branch (cdsBranches) for the
// defaults and the weekends, the year's calendar for the holidays and his
// hours on jobs in the book. `defaultType` is the code of the default box.
MonthSheet LoadMonthDays(int employeeId, int defaultType);

// The month set to its defaults: each day of the pay period without a row
// that the user may change is written by the next save as the defaults
// laid it, so that the month saved is the month shown.
void TakeDefaultDays(MonthSheet& month, bool editingIsAllowed);

// The user's rights on the month: EditingIsAllowed (every employee, every
// day: the payroll authority) and ViewAccessOnly (an ordinary employee
// without it, when the "PersonalTimeSheet" option row does not let him
// edit his own sheet, STATUS other than 1).
struct MonthEntryRights {
    bool EditingIsAllowed = false;
    bool ViewAccessOnly = false;
};
MonthEntryRights CurrentMonthEntryRights();

// The employee whose month the user may open: anyone with the payroll
// authority, else himself only.
int MonthEntryEmployee(int chosen);

// The changed days written into dmExtra->cdsTimeSheetsByPeriod (found by
// employee and day, or added) with their types and their four times, the user
// as LAST_EDITOR and POSTED 0; a day of a first half other than 0 takes the
// hours derived from its times where they can be derived (a day that gives
// none is counted), then everything pending in the time sheets is saved
// in one transaction (SaveTimeSheetChanges). Refused without writing: a
// view-only user, another employee's month without the payroll authority,
// a changed day that is locked. The result is the number of days whose
// hours could not be derived; the month's days are no longer changed.
// The branch is the user's (the current row of dmMis->cdsBranches).
int SaveMonthDays(MonthSheet& month);

// The period totals under the calendar, from the employee's day counts of
// the pay period: days present, hours on duty, extra hours, overtime hours,
// days unpaid, absent, sick, earned off; the system's days (holidays,
// maternity, vacation and the three paid leaves); all days and all hours.
struct MonthTotals {
    Money Present, OnDuty, Extra, Overtime, Unpaid, Absence, Sickness, EarnedOff, System, Days, Hours;
};
MonthTotals MonthTotalsOf(const SalaryDayCounts& counts);
