#pragma once

#include "payroll/PayrollValues.h"
#include "platform/core/Money.h"

#include <QString>
#include <QtGlobal>

class ClientDataSet;
class QDate;

// The payroll engine's routines that the job costing uses: the pay data
// checks and rates of an employee, the preparation of his time sheet, the
// next pay period, the day-type codes and the account of a financial
// category. They work on the current rows of dmMis->cdsEmployees and
// cdsBranches and of dmExtra's datasets; a routine given an employee leaves
// cdsEmployees on him and cdsBranches on his branch.

// The day types of PERIOD1_TYPE and PERIOD2_TYPE of PA_TIME_SHEETS.
enum class PayDayType {
    Unknown = 0,
    Present = 1,
    OnDuty = 2,
    Weekend = 3,
    Unpaid = 4,
    Absence = 5,
    Sickness = 6,
    EarnedOff = 7,
    ExtraHours = 8,
    Overtime = 9,
    Holiday = 10,
    Vacation = 11,
    Maternity = 12,
    PaidLeave = 13,
    ReligiousOccasion = 14,
};

// The translated name of a day type ("Present", ...); empty for an unknown code.
QString GetDayTypeName(int Code);

// What CheckEmployeePayData leaves for the pay run: the pay periods a year
// of the employee's PAY_PERIOD (1: 12, 2: 24, 3: 26, 4: 52) and his months
// of service since HIRE_DATE.
struct TPayrollEmployee {
    int PayPeriodsPerYear = 0;
    Money MonthsOfService;
};
extern TPayrollEmployee PayrollEmployee;

// Checks the pay data of the employee (0: the current row) by his wage
// type: "Employee was not found", "Employee branch was not found",
// "Hourly rate is not set for an hourly employee", "Employee hourly rate
// has to be set", "Salary is not set for a salaried employee", "Weekly
// hours  is not set for a salaried employee". Fills PayrollEmployee.
bool CheckEmployeePayData(int EmployeeId = 0);
// The hourly rate of a salaried employee: the daily rate (SALARY x 12 / 364
// for a branch of 30-day months, else / (WEEKLY_WORK_DAYS_COUNT x 52)) over
// the branch's daily work hours.
Money GetSalariedHourlyRate(Money& DailyRate, int EmployeeId = 0);
// The employee's overtime amount per hour (the result) and double-time
// amount (DoubleTimeRate): multiples of his hourly rate when his
// EXTRA_TIME_AS_RATE is 1 (1.5 and 2 when the branch gives none), else the
// branch's amounts.
Money GetOvertimeRates(Money& DoubleTimeRate, int EmployeeId = 0);
// Rebuilds dmExtra->cdsYearDays with the special days of the calendar year
// of DayNo: each weekend day of the current branch and each day of its
// holidays (cdsBranchHolidays), flagged Weekend or Holiday or both.
void FillYearDays(int DayNo);
// The weekend days of the branch (the current row of dmMis->cdsBranches,
// the user's) as ISO week days, Monday 1 to Sunday 7, 0 in a slot without
// a day; LoadBranchWeekendDays fills them.
extern int WeekendDayNumbers[3];
void LoadBranchWeekendDays();
// Whether the day is a weekend day or holiday of the branch: a row of
// dmExtra->cdsYearDays, which is filled for the day's year (FillYearDays)
// when it holds no day of it.
bool IsWeekendOrHoliday(int DayNumber);
// Prepares the current employee's rows of dmExtra->cdsTimeSheetsByPeriod
// from FromDay to ToDay (day numbers) by PrepareTimeSheet: the weekends and
// holidays of his own branch over those days, then his approved leave
// requests that overlap them (PA_LEAVE_REQUESTS, APPROVED 1; a half day,
// LEAVE_CODE 2 or 3, keeps the first half present). A leave type without a
// code stops with "Leave has no code" before anything is written; a posted
// row stays. False when the pay period is closed.
bool PrepareEmployeeTimeSheet(int FromDay, int ToDay);
// Asks for the current employee's missing SALARY_EXPENSE_TYPE: "The
// employee salary expense charging type is missing. Do you want to fix
// it?" (anything but Yes raises "Set the employee salary info"), then
// whether he belongs to the operations: Yes 1 (the company's salaries
// payable account needed), otherwise 2 (its salaries and wages account
// needed); stored and applied at once.
void AskSalaryExpenseType();
// The day counts of the employee (0: the current row) over the current
// pay period into his row of cdsSalarySummaryByPeriod, applied at once, and
// for an employee paid by the hour his days into cdsDailyHours; his
// time-sheet rows of the period are read once. Raises on missing pay data;
// a missing salary expense type is asked for first (AskSalaryExpenseType).
void CountEmployeePeriodDays(int EmployeeId = 0);
// The same counts of the employee for the time entry frames' totals, stored
// nowhere; missing pay data raises as above, nothing is asked.
SalaryDayCounts CountPeriodDaysOf(int EmployeeId);
// Adds the pay period after the last one of the current branch and makes it
// current: from the day after the last period's LAST_DATE (the first one:
// the present month) to the end its type gives (NextPayPeriodDays). Unless
// NoQuestion, an open last period asks "The last period was not closed.
// Open a new period anyhow?" and anything but Yes stores nothing (false).
// A posting period of the preferences outside the posting year is refused
// with "Error: Pay period dates"; on any failure nothing stays behind.
bool OpenNextPayPeriod(int PeriodType, bool NoQuestion = true);
// FISCAL_YEAR and PERIOD of the period being entered in `periods`, ending
// on `last`: the posting year and period of the preferences, refused
// ("Error: Pay period dates") when the period lies outside the year; else
// the year and ledger period of its last day. Outside every fiscal year
// both are emptied and the user is told that no fiscal year holds the
// period's days yet.
void SetPayPeriodLedgerPeriod(ClientDataSet& periods, const QDate& last);
// The account of a financial category for the current employee's branch,
// department and division; a category below 1 asks Caption + " not found.
// Do you want to select one?" and lets the user pick one; raises Caption +
// " account was not found, record can not be posted" when none results.
qint64 AskMissingAccount(int FinancialId, const QString& Caption);
// The same for the employee Requester.
qint64 AskMissingAccount(int FinancialId, const QString& Caption, int Requester);
