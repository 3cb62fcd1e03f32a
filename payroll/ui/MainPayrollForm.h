#pragma once

#include "payroll/ui/PayrollHostWindow.h"

// The payroll window ("Payroll Portal"; PAYROLL_ACTION with the action
// number). Its frames, by action: 0 the background, 2 beneficiary banks,
// 3 imported monthly time, 4 the time sheet of all employees, 5 the time
// sheet of one employee, 6 pay periods, 7 pay details, 8 payments, 9 pay
// checks, 10 assignments, 11 leave requests, 12 evaluations, 13 loans and
// advances, 14 reimbursements, 15 service periods, 16 the company's
// payroll; 1 shows the employee list, 17 the payroll configuration window,
// 18 the new pay period and 21 the daily schedule, each in a window of its
// own over the background; 20 closes the hosted frame (when it agrees)
// and the window in one click; 300 prints the window.
// Each show warns, once unless silenced, when no grades, leave types or
// salary heads exist.
class TfmMainPayroll : public TPayrollHostWindow {
    Q_OBJECT
public:
    enum Action {
        EmployeeList = 1,
        BeneficiaryBanks = 2,
        ImportedMonthlyTime = 3,
        AllEmployeesTimeSheet = 4,
        EmployeeTimeSheet = 5,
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
        PayrollConfiguration = 17,
        NewPayPeriod = 18,
        DailySchedule = 21,
    };

    explicit TfmMainPayroll(QWidget* parent = nullptr);

    // Whether the user may enter time for every employee; set on each show
    // for the time entry frames.
    bool EmpHasPayrollAuthority = false;

    // The set-up warnings: no grades, no leave types, no salary heads.
    void CheckPayrollSetup();

protected:
    void RunOwnAction(int number) override;
    void FormShow() override;
};

extern TfmMainPayroll* fmMainPayroll;
