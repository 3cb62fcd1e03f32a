/*
 * Describes the payroll configuration window as a table of actions and two hooks, and leaves
 * hosting, rights and printing to the base window. An action makes the base host the frame class
 * named in its row. Once that frame has gone, the base hands its class name to FrameClosed, which
 * brings the set-up state up to date. FormShow looks at the branch holidays.
 */
#include "payroll/ui/PayrollMastersForm.h"

#include "foundation/AcceptDefault.h"
#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "payroll/PayrollSetupState.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/core/AppError.h"
#include "platform/ui/FrameMessages.h"
#include "startup/MisDm.h"

TfmPayrollMasters* fmPayrollMasters = nullptr;

namespace {
// The base holds a span over this table, not a copy, so the table must outlive the window; static
// storage sees to that. The trailing flags go by position: "true, true" on the salary heads is
// mirrored and grade needed, "false, true" on the leaves is grade needed alone.
const PayrollWindowAction MasterSetupActions[] = {
    {TfmPayrollMasters::PayDbConfig, "actPayDbConfig", "General Config", "TfrPayDbConfig", PayrollRight::A, FrameSizing::Second, true},
    {TfmPayrollMasters::PayPreference, "actPayPrefrence", "Database Config", "TfrPayPrefrence", PayrollRight::A, FrameSizing::Second, true},
    {TfmPayrollMasters::Grades, "actGrades", "Grades", "TfrGrades", PayrollRight::A, FrameSizing::Second, true},
    {TfmPayrollMasters::SalaryHeads, "actSalaryHeads", "Salary Heads", "TfrSalaryHeads", PayrollRight::A, FrameSizing::First, true, true},
    {TfmPayrollMasters::EmpSalaryHeads, "actEmpSalHeads", "Employee salary heads", "TfrEmpSalHeads", PayrollRight::A, FrameSizing::Second, true},
    {TfmPayrollMasters::PayrollLeaves, "actPayrolLeaves", "Leaves", "TfrPayrolLeaves", PayrollRight::A, FrameSizing::First, false, true},
    {TfmPayrollMasters::EmpLeaves, "actEmpLeaves", "employee leaves", "TfrEmpLeaves", PayrollRight::A, FrameSizing::Second, true},
    {TfmPayrollMasters::EmpPayroll, "actEmpPayroll", "Employee payroll", "TfrEmpPayroll", PayrollRight::B, FrameSizing::First, true},
    {TfmPayrollMasters::EmpGrade, "actEmpGrade", "Employee grade", "TfrEmpGrade", PayrollRight::A, FrameSizing::Second, true},
    {TfmPayrollMasters::EmpPayData, "actEmpPayData", "Employee Related", "TfrEmpPayData", PayrollRight::A, FrameSizing::Second, true},
    {TfmPayrollMasters::EmpLeaveBalances, "actEmpLeaveBalances", "Employee leaves", "TfrEmpLeaves", PayrollRight::A, FrameSizing::Second, true},
    {TfmPayrollMasters::Exit, "actExit", "Exit", nullptr, PayrollRight::None, FrameSizing::None, false, false, true},
    {TfmPayrollMasters::PrintWindow, nullptr, nullptr, nullptr},
};

}

TfmPayrollMasters::TfmPayrollMasters(QWidget* parent)
    : TPayrollHostWindow("fmPayrollMasters", "Payroll Master Setup", "fmDockPayConfig", "Payroll Config list", PAY_CONFIG_ACTION,
                         MasterSetupActions, parent)
{
}

void TfmPayrollMasters::FormShow()
{
    // Without the data module there is nothing to look at, so the warning is skipped.
    if (!dmExtra)
        return;
    ClientDataSet& holidays = *dmExtra->cdsBranchHolidays;
    if (!holidays.active())
        holidays.open();
    if (holidays.isEmpty())
        fmWarning->ShowConfirmationAgain(
            TranslateMessageText(QStringLiteral("Holidays are not defined for this year. Try to add them for correct timesheet recording!")),
            QStringLiteral("wBranchHolidaysNotAdded"), QStringLiteral("USER_CONFIG"));
}

void TfmPayrollMasters::FrameClosed(const QString& frameClass)
{
    // The names compared here must match the frameClass texts of the table letter for letter, odd
    // spellings included.
    if (frameClass == QLatin1String("TfrGrades")) {
        // The question comes up only when no grade exists; an answer other than yes adds nothing.
        if (!PayrollGradesExist()
            && GenUtil::ConfirmYesNoCancel(
                   TranslateMessageText(QStringLiteral("No grades were added. At least one basic grade has to exists, Add a basic grade?"))))
            try {
                AddBasicGrade();
            } catch (const AppError& error) {
                // The error is shown here and goes no further, so the state below is stored even
                // when adding the grade failed.
                ShowApplicationError(error);
            }
        // Stored after the offer, so that a basic grade just added already counts.
        StorePayrollSetupBit(PayrollSetupBit::Grades);
    } else if (frameClass == QLatin1String("TfrPayrolLeaves"))
        StorePayrollSetupBit(PayrollSetupBit::LeaveTypes);
    else if (frameClass == QLatin1String("TfrSalaryHeads"))
        StorePayrollSetupBit(PayrollSetupBit::SalaryHeads);
}
