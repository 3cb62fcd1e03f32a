#pragma once

#include "payroll/ui/PayrollHostWindow.h"

// The payroll configuration window ("Payroll Master Setup";
// PAY_CONFIG_ACTION with the action number). Its frames, by action:
// 1 payroll configuration, 2 payroll preferences, 3 grades, 4 salary heads,
// 5 employee salary heads, 6 leave types, 7 and 11 employee leaves,
// 8 employee payroll, 9 employee grade, 10 employee pay data; 20 exits,
// 300 prints the window. Every frame needs payroll access; the salary
// heads and the leave types need a grade first ("Employee grades has to be
// added first").
// Leaving the grades, salary heads or leave types keeps the payroll set-up
// state (bits 0, 1 and 2 of InitialPayroll in section INITIALIZE) to the
// rows the book holds; grades left empty are offered a basic grade. Each
// show warns, unless silenced, when the branch has no holidays.
class TfmPayrollMasters : public TPayrollHostWindow {
    Q_OBJECT
public:
    enum Action {
        PayDbConfig = 1,
        PayPreference = 2,
        Grades = 3,
        SalaryHeads = 4,
        EmpSalaryHeads = 5,
        PayrollLeaves = 6,
        EmpLeaves = 7,
        EmpPayroll = 8,
        EmpGrade = 9,
        EmpPayData = 10,
        EmpLeaveBalances = 11,
    };

    explicit TfmPayrollMasters(QWidget* parent = nullptr);

protected:
    void FormShow() override;
    void FrameClosed(const QString& frameClass) override;
};

extern TfmPayrollMasters* fmPayrollMasters;
