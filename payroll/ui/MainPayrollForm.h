#pragma once

#include "payroll/ui/PayrollHostWindow.h"

// The payroll window ("Payroll Portal"; PAYROLL_ACTION with the action
// number). Its frames, by action: 2 beneficiary banks, 3 imported monthly
// time, 6 pay periods, 7 pay details, 8 payments, 9 pay checks,
// 10 assignments, 11 leave requests, 12 evaluations, 13 loans and advances,
// 14 reimbursements, 15 service periods, 16 the company's payroll; 1 shows
// the employee list, 18 the new pay period and 19 the daily schedule, each
// in a window of its own.
// Each show warns, once unless silenced, when no grades, leave types or
// salary heads exist.
class TfmMainPayroll : public TPayrollHostWindow {
    Q_OBJECT
public:
    enum Action {
        EmployeeList = 1,
        BeneficiaryBanks = 2,
        ImportedMonthlyTime = 3,
        PayPeriods = 6,
        PayDetails = 7,
        PayPayments = 8,
        PayChecks = 9,
        Assignments = 10,
        LeaveRequests = 11,
        Evaluations = 12,
        LoanRequests = 13,
        Reimbursements = 14,
        ServicePeriods = 15,
        CompanyPayroll = 16,
        NewPayPeriod = 18,
        DailySchedule = 19,
    };

    explicit TfmMainPayroll(QWidget* parent = nullptr);

protected:
    void RunOwnAction(int number) override;
    void FormShow() override;
};

extern TfmMainPayroll* fmMainPayroll;
