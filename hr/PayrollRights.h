#pragma once

// Who may change the payroll records of the employees, for the logged-in
// user: the head of his department, the manager of his branch, a security
// level of 2 and up, or the payroll application (bit 8 of his
// APPLIC_ACCESS, where payrollApplicationCounts); a user below level 2
// without any application may not.
namespace PayrollRights {

bool MayChangePayrollRecords(bool payrollApplicationCounts = true);

}
