#pragma once

#include "payroll/DayCounts.h"
#include "payroll/HeadAmounts.h"
#include "payroll/SalaryHeads.h"
#include "payroll/WorkCalendar.h"

#include <QVariant>
#include <map>

class ClientDataSet;
class DbConnection;
class QVariant;

// The payroll rules' values read from the data modules' datasets and the
// book, and their results written back. Every statement binds its values.

// The current row of dmMis->cdsEmployees, of dmMis->cdsBranches, of
// dmExtra->cdsPayPeriods.
EmployeePayData EmployeePayDataOf(const ClientDataSet& employees);
BranchWorkTime BranchWorkTimeOf(const ClientDataSet& branches);
PayPeriod PayPeriodOf(const ClientDataSet& periods);
// The time-sheet row at recNo of a dataset over PA_TIME_SHEETS (its change
// log included).
TimeSheetDay TimeSheetDayAt(ClientDataSet& sheets, int recNo);

// A stored clock time (TIME) as minutes after midnight, and back; null is
// none.
std::optional<int> ClockMinutes(const QVariant& value);
QVariant ClockTime(const std::optional<int>& minutes);

// The time-sheet rows from FirstDay to LastDay of one employee (or of every
// employee with EmployeeId 0), by employee and day, read in one statement
// (in `transaction` when given).
std::map<int, std::vector<TimeSheetDay>> ReadTimeSheetDays(DbConnection& connection, int FirstDay, int LastDay,
                                                           int EmployeeId = 0,
                                                           std::optional<int> transaction = std::nullopt);
// The employee's approved leave requests (PA_LEAVE_REQUESTS, APPROVED 1)
// that touch the days from FirstDay to LastDay, with their leave types' codes.
std::vector<LeaveRequest> ReadApprovedLeaves(DbConnection& connection, int EmployeeId, int FirstDay, int LastDay,
                                             std::optional<int> transaction = std::nullopt);
// The holidays of the branch that touch the days from FirstDay to LastDay.
std::vector<BranchHoliday> ReadBranchHolidays(DbConnection& connection, int BranchId, int FirstDay, int LastDay,
                                              std::optional<int> transaction = std::nullopt);
// Every salary head with its equations and their operands.
std::map<int, SalaryHead> ReadSalaryHeads(DbConnection& connection);

// What the head rules read of the employee of Inputs (Employee) in its
// period (Period): his head rows, his amounts of the period (an employer's
// contribution, heads of roles 4 and 5, from COMP_CONTRIBUTION), his
// assignments and his work expense requests.
void ReadEmployeeHeadInputs(DbConnection& connection, HeadRunInputs& Inputs);

// The counts into the employee's row of PA_SALARY_DETAILS of the period
// (dmExtra->cdsSalarySummaryByPeriod): edited, or inserted; posted.
void StoreSalaryDayCounts(ClientDataSet& summary, qint64 PeriodId, int EmployeeId, const SalaryDayCounts& counts);
// The days into dmExtra->cdsDailyHours, emptied first.
void StoreDailyHours(ClientDataSet& dailyHours, const std::vector<DailyHours>& days);
