#include "payroll/ui/PayrollMastersForm.h"

#include "platform/ui/FrameMessages.h"

TfmPayrollMasters* fmPayrollMasters = nullptr;

namespace {
const PayrollWindowAction MasterSetupActions[] = {
    {TfmPayrollMasters::PayDbConfig, "actPayDbConfig", "Payroll configuration", "TfrPayDbConfig"},
    {TfmPayrollMasters::PayPreference, "actPayPrefrence", "Payroll preferences", "TfrPayPrefrence"},
    {TfmPayrollMasters::Grades, "actGrades", "Pay grades", "TfrGrades"},
    {TfmPayrollMasters::SalaryHeads, "actSalaryHeads", "Salary heads", "TfrSalaryHeads"},
    {TfmPayrollMasters::EmpSalaryHeads, "actEmpSalHeads", "Employee salary heads", "TfrEmpSalHeads"},
    {TfmPayrollMasters::PayrollLeaves, "actPayrolLeaves", "Leave types", "TfrPayrolLeaves"},
    {TfmPayrollMasters::EmpLeaves, "actEmpLeaves", "Employee leaves", "TfrEmpLeaves"},
    {TfmPayrollMasters::EmpPayroll, "actEmpPayroll", "Employee payroll", "TfrEmpPayroll"},
    {TfmPayrollMasters::EmpGrade, "actEmpGrade", "Employee grade", "TfrEmpGrade"},
    {TfmPayrollMasters::EmpPayData, "actEmpPayData", "Employee pay data", "TfrEmpPayData"},
    {TfmPayrollMasters::EmpLeaveBalances, "actEmpLeaveBalances", "Employee leave balances", "TfrEmpLeaves"},
};
}

TfmPayrollMasters::TfmPayrollMasters(QWidget* parent)
    : TPayrollHostWindow("fmPayrollMasters", "Payroll Master Setup", PAY_CONFIG_ACTION, MasterSetupActions, parent)
{
}
