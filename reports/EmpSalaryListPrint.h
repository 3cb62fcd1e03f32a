#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <vector>

class ClientDataSet;

// The salary list of the employee list: report "rptEmpListx" of the payroll
// family ("ENG_PAYROLL" or "ARB_PAYROLL" by the printing language, as
// RptShared.h says), over the employees of dmMis->cdsEmployees as the list
// shows them, with the totals below as money texts.

inline constexpr char PayrollFamily[] = "PAYROLL";

// The totals of the list, fixed point with four decimals: the salary
// amounts of the employees of the national country and of the others; the
// social insurance (18 %) and the unemployment insurance (2 %) of the
// nationals' total; the occupational-hazard contribution (2 %) of the
// total of all.
struct SalaryListTotals {
    Money NationalSalaryTotal, OtherSalaryTotal, SocialInsTotal, UnImployment, DangerCont;
};

struct EmployeeSalaryRow {
    int countryCode = 0;
    Money salaryAmount;
};

SalaryListTotals ComputeSalaryListTotals(const std::vector<EmployeeSalaryRow>& Rows, int NationalCountry);

// The national country of the list: the branch's country code when above
// 0, else the company's when above 0, else the first employee's.
int SalaryListNationalCountry(int BranchCountry, int CompanyCountry, int FirstEmployeeCountry);

// The rows the employee dataset shows (COUNTRY_CODE, SalaryAmount), without
// moving its cursor.
std::vector<EmployeeSalaryRow> EmployeeSalaryRows(ClientDataSet& Employees);

// The totals of dmMis->cdsEmployees as printed: the national country taken
// from the current user's branch, the company and the first employee.
SalaryListTotals EmployeeSalaryListTotals();

// Prints the salary list under the run protocol: with an empty FileName
// through the engine's current settings, else to that PDF file. No
// employee: "There is no document to print".
void PrintEmployeeSalaryList(const QString& FileName = {});
