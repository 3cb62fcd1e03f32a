#pragma once

// Who may change the payroll records of the employees, for the logged-in
// user: the head of his department, the manager of his branch, a security
// level of 2 and up, or the payroll application (bit 8 of his
// APPLIC_ACCESS, where payrollApplicationCounts); a user below level 2
// without any application may not.
namespace PayrollRights {

bool MayChangePayrollRecords(bool payrollApplicationCounts = true);

// Who may open the guarded actions of the payroll windows: the payroll
// application (bit 8 of APPLIC_ACCESS), the database administrator's login
// or a security level of 2 and up.
bool HasPayrollAccess();
// Who the time entry frames let enter time for every employee: the
// payroll application, the administrator's login or a level above 2.
bool EmpHasPayrollAuthority();

}
