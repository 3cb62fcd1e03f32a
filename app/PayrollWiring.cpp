/*
 * Puts the payroll and employee frames and windows on the registries that make them by name. A
 * frame entry may carry a test of whether the frame may be let go; a window entry is a function
 * that runs when the window is asked for. The two portal windows live in globals and are reused,
 * while the check, plan and employee list dialogs are built for one showing.
 */
#include "app/PayrollWiring.h"

#include "hr/ui/EmpGradeFrame.h"
#include "hr/ui/CompPayrollFrame.h"
#include "hr/ui/EmpLeavesFrame.h"
#include "hr/ui/EmpPayrollFrame.h"
#include "hr/ui/EmpPayDataFrame.h"
#include "hr/ui/EmpSalHeadsFrame.h"
#include "hr/ui/EmpListForm.h"
#include "hr/ui/GradesFrame.h"
#include "hr/ui/PayrolLeavesFrame.h"
#include "payroll/ui/DetailedTimeEntryFrame.h"
#include "payroll/ui/EmpLeaveRequestFrame.h"
#include "payroll/ui/EmpMonthHoursForm.h"
#include "payroll/ui/ImportedMonthlyTimeFrame.h"
#include "payroll/ui/MainPayrollForm.h"
#include "payroll/ui/BenefBanksFrame.h"
#include "payroll/ui/EvaluationsFrame.h"
#include "payroll/ui/ExpenseRequestFrames.h"
#include "payroll/ui/EmpLoanRequestFrame.h"
#include "payroll/ui/EmpServicePeriodsFrame.h"
#include "payroll/ui/PayChecksFrame.h"
#include "payroll/ui/PayDetailsFrame.h"
#include "payroll/ui/PayPaymentsFrame.h"
#include "payroll/ui/PayDbConfigFrame.h"
#include "payroll/ui/PayPeriodsFrame.h"
#include "payroll/ui/PayPrefrenceFrame.h"
#include "payroll/ui/PayPeriodForm.h"
#include "payroll/ui/HourlyPlanForm.h"
#include "payroll/ui/PayrollChecksForm.h"
#include "payroll/ui/PayrollMastersForm.h"
#include "payroll/ui/SalaryHeadsFrame.h"
#include "payroll/ui/ShortTimeEntryFrame.h"
#include "shell/ui/FrameRegistry.h"
#include "shell/ui/ModuleWindows.h"

void WirePayroll()
{
    FrameRegistry::Register<TfrBackGround>();
    FrameRegistry::Register<TfrGrades>();
    FrameRegistry::Register<TfrPayrolLeaves>();
    FrameRegistry::Register<TfrSalaryHeads>();
    FrameRegistry::Register<TfrEmpSalHeads>();
    FrameRegistry::Register<TfrEmpLeaves>();
    FrameRegistry::Register<TfrEmpGrade>();
    FrameRegistry::Register<TfrEmpPayData>();
    FrameRegistry::Register<TfrEmpPayroll>();
    FrameRegistry::Register<TfrCompPayroll>();
    FrameRegistry::Register<TfrPayChecks>();
    FrameRegistry::Register<TfrEmpPayDetails>();
    FrameRegistry::Register<TfrPayPayments>();
    FrameRegistry::Register<TfrBenefBanks>();
    FrameRegistry::Register<TfrPayPeriods>();
    FrameRegistry::Register<TfrImportedMonthlyTime>();
    FrameRegistry::Register<TfrDetailedTimeEntry>();
    FrameRegistry::Register<TfrShortTimeEntry>();
    // A static member, so one assignment serves each frame of this class, whenever it is made. It
    // is set here to be in place before a portal can show the frame.
    TfrShortTimeEntry::ShowMonthHours = ShowEmpMonthHours;
    FrameRegistry::Register<TfrEvaluations>();
    FrameRegistry::Register<TfrEmpAssignments>();
    FrameRegistry::Register<TfrEmpRembursments>();
    FrameRegistry::Register<TfrEmpLeaveRequest>();
    FrameRegistry::Register<TfrEmpLoanRequest>();
    FrameRegistry::Register<TfrEmpServicePeriods>();
    // The second argument decides whether the frame may go: answer 2 from OkToClose gives false
    // and keeps it, another answer gives true. The cast relies on the registry passing back a
    // frame of the type registered here.
    FrameRegistry::Register<TfrPayDbConfig>(
        [](QWidget* frame) { return static_cast<TfrPayDbConfig*>(frame)->OkToClose(false) != 2; });
    FrameRegistry::Register<TfrPayPrefrence>();
    ModuleWindows::Register(QStringLiteral("TfmMainPayroll"), [](QWidget* parent) {
        // Only the first showing builds the portal; the global keeps it, so its state carries over
        // and a later parent is not used.
        if (!fmMainPayroll)
            fmMainPayroll = new TfmMainPayroll(parent);
        fmMainPayroll->Execute();
    });
    ModuleWindows::Register(QStringLiteral("TfmPayPeriod"), [](QWidget* parent) { NewPayPeriod(parent); });
    // The temporary lasts to the end of the full expression, so the dialog stays alive through
    // exec() and is destroyed right after.
    ModuleWindows::Register(QStringLiteral("TfmPayrollChecks"), [](QWidget* parent) { TfmPayrollChecks(parent).exec(); });
    ModuleWindows::Register(QStringLiteral("TfmHourlyPlan"), [](QWidget* parent) { TfmHourlyPlan(parent).exec(); });
    ModuleWindows::Register(QStringLiteral("TfmEmpList"), [](QWidget* parent) { TfmEmpList(parent).exec(); });
    ModuleWindows::Register(QStringLiteral("TfmPayrollMasters"), [](QWidget* parent) {
        // The same rule as for the payroll portal, with its own global, so the two windows can
        // exist side by side.
        if (!fmPayrollMasters)
            fmPayrollMasters = new TfmPayrollMasters(parent);
        fmPayrollMasters->Execute();
    });
}
