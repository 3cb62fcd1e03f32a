#pragma once

#include <QDate>
#include <QString>
#include <functional>

// The fiscal-year and period set-up of the period configuration page, on
// the fiscal year under the cursor of dmMain->cdsFiscalYears: each
// operation writes and applies at once (years and branch periods together,
// all or nothing) and raises its refusal as AppError. The page
// (TfrAccPeriodConfig) only asks the user and calls these. Every operation
// that changes a year or a period is for a manager (level 4) or the
// database administrator, as the book itself keeps the calendar; anyone
// else is refused before anything is read or asked.
namespace AccPeriodConfig {

// Whether the current user may change the fiscal years and periods.
bool MayChangePeriods();
// Raises "A manager is needed to modify this info" for anyone else.
void CheckMayChangePeriods();

// A new year from its first day, with twelve monthly periods from that day
// and no branch periods yet (the period operations below make them).
void AddFiscalYear(const QDate& start);
// 12, 6, 4, 3 or 2: the counts of periods that cover a year exactly.
bool IsAllowedPeriodCount(int count);
// Refuses a closed year ("Year is already closed") and a year with
// transactions or vouchers of its own ("Year is already used").
void CheckYearCanBeDivided();
// The year's periods made anew, count of them (12, 6, 4, 3 or 2) covering
// its twelve months, with an open branch period for every branch, in one
// transaction. Monthly periods take the month names; others the names
// periodName gives (1 to count). Refused as CheckYearCanBeDivided says.
void DivideYear(int count, const std::function<QString(int period)>& periodName = {});
// The year moved to start on start (its active period too) and divided
// anew, all in one transaction; refused as DivideYear.
void RedateYear(const QDate& start, int count, const std::function<QString(int period)>& periodName = {});
// While the program starts: the year's first day and active period moved to
// start, its periods kept (the branch periods follow the new start), so that
// a year whose start lies after its first period's end can be mended before
// the work begins. A closed year and a year whose vouchers carry its start
// are refused.
void MoveYearStart(const QDate& start);
// The company's only fiscal year still has its first branch period open:
// the periods before its first transactions wait to be shut.
bool StartupPeriodsPending();
// The year's start moved to the first day of its month, divided into its
// twelve months.
void ResetYearToMonths();
// Deletes the year with its open branch periods; false, after "Fiscal Year
// can not be deleted", when vouchers carry it.
bool DeleteFiscalYear();
// ACTIVE_PERIOD; "Year is closed" for a closed year.
void SetActivePeriod(const QDate& periodEnd);
// The name of the period ending periodEnd ("Period was not found").
void RenamePeriod(const QDate& periodEnd, const QString& description);
// Shuts, for every branch, the periods that end before firstActive, and
// makes it the year's active period: a first year that starts its postings
// in a later month. The payroll's branch holidays then show the working
// year.
void CloseStartupPeriods(const QDate& firstActive);

}
