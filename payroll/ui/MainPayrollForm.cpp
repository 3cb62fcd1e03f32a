/*
 * Sets up the payroll portal: a table of its actions goes to the base window, and this class adds
 * what the table alone cannot express. Actions that open a window of their own arrive in
 * RunOwnAction by number and are shown over the background. FormShow reads the user's payroll
 * authority again and then checks that the basic payroll data exists, with a warning for each kind
 * that is missing.
 */
#include "payroll/ui/MainPayrollForm.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "hr/PayrollRights.h"
#include "payroll/PayrollSetupState.h"
#include "platform/ui/FrameMessages.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"

// Starts null, and the constructor below does not set it.
TfmMainPayroll* fmMainPayroll = nullptr;

namespace {
// One row per action, beginning with its number. Rows with a frame class name leave the last flag
// unset. Rows that set it have no frame: EmployeeList, NewPayPeriod, DailySchedule and
// PayrollConfiguration each need a branch in RunOwnAction, and Exit has none there. The class
// names are plain text, so the compiler does not notice when one no longer matches. A doubled
// ampersand in a caption shows as one, since Qt reads a single one as the shortcut mark.
const PayrollWindowAction PortalActions[] = {
    {TfmMainPayroll::Background, nullptr, nullptr, "TfrBackGround"},
    {TfmMainPayroll::EmployeeList, "actEmpList", "Employee database", nullptr, PayrollRight::B, FrameSizing::None, false, false, true},
    {TfmMainPayroll::BeneficiaryBanks, "actBenefBanks", "Banks && Beneficiaries", "TfrBenefBanks", PayrollRight::B, FrameSizing::First, true},
    {TfmMainPayroll::NewPayPeriod, "actNewPayPeriod", "New Pay Period", nullptr, PayrollRight::B, FrameSizing::None, false, false, true},
    {TfmMainPayroll::EmployeeTimeSheet, "actEmpTimeSheet", "Employee Timesheet", "TfrDetailedTimeEntry", PayrollRight::None, FrameSizing::First},
    {TfmMainPayroll::AllEmployeesTimeSheet, "actAllTimeSheet", "All employee timesheet", "TfrShortTimeEntry", PayrollRight::None, FrameSizing::Second},
    {TfmMainPayroll::ImportedMonthlyTime, "actImportedTime", "Imported Time sheet", "TfrImportedMonthlyTime", PayrollRight::A, FrameSizing::Second},
    {TfmMainPayroll::PayPeriods, "actPayPeriods", "Pay Processing", "TfrPayPeriods", PayrollRight::A, FrameSizing::First, true},
    {TfmMainPayroll::PayDetails, "actPayDetails", "Salary Details", "TfrEmpPayDetails", PayrollRight::A, FrameSizing::First, true},
    {TfmMainPayroll::PayPayments, "actPayPayments", "Check Processing", "TfrPayPayments", PayrollRight::B, FrameSizing::First, true},
    {TfmMainPayroll::PayChecks, "actPayChecks", "Payroll Checks", "TfrPayChecks", PayrollRight::A, FrameSizing::First, true},
    {TfmMainPayroll::Assignments, "actAssignments", "Temporary assignments", "TfrEmpAssignments", PayrollRight::A, FrameSizing::Second, true},
    {TfmMainPayroll::LeaveRequests, "actLeaveRequests", "Leave Requests", "TfrEmpLeaveRequest", PayrollRight::None, FrameSizing::Second, true},
    {TfmMainPayroll::Evaluations, "actEvaluations", "Merits/Evaluations", "TfrEvaluations", PayrollRight::A, FrameSizing::Second, true},
    {TfmMainPayroll::LoanRequests, "actLoanRequests", "Loans/ Advances", "TfrEmpLoanRequest", PayrollRight::B, FrameSizing::First, true},
    {TfmMainPayroll::Reimbursements, "actReimbursements", "Reimbursement requests", "TfrEmpRembursments", PayrollRight::B, FrameSizing::First, true},
    {TfmMainPayroll::ServicePeriods, "actServicePeriods", "Personal Action Document", "TfrEmpServicePeriods", PayrollRight::B, FrameSizing::First, true},
    {TfmMainPayroll::CompanyPayroll, "actCompPayroll", "Company Related", "TfrCompPayroll", PayrollRight::B, FrameSizing::First, true},
    {TfmMainPayroll::DailySchedule, "actDailySchedule", "Daily schedule", nullptr, PayrollRight::None, FrameSizing::None, false, false, true},
    {TfmMainPayroll::PayrollConfiguration, "actPayrollConfig", "Payroll configuration", nullptr, PayrollRight::B, FrameSizing::None, false, false, true},
    {TfmMainPayroll::Exit, "actExit", "Exit", nullptr, PayrollRight::None, FrameSizing::None, false, false, true},
    {TfmMainPayroll::PrintWindow, nullptr, nullptr, nullptr},
};

// What the payroll needs before its first run, each warned of on every
// show unless silenced: the master, the text and the key that
// silences it.
struct Needed {
    // The kind of data that PayrollMasterExists looks for.
    PayrollSetupBit master;
    // Kept in English and translated when the warning is shown.
    const char* text;
    // Differs per row, so silencing one warning leaves the others in force.
    const char* silencingKey;
};

// The warnings come in this order. A further requirement needs only a row here, with a key of its
// own.
const Needed NeededMasters[] = {
    {PayrollSetupBit::Grades, "Grades were not set, Try to set them for correct operation", "ReConfirmPayrollGrades"},
    {PayrollSetupBit::LeaveTypes, "Leaves were not defined, It has to be defined for correct operation", "ReConfirmPayrollLeaves"},
    {PayrollSetupBit::SalaryHeads, "Salary heads were not defined, they have to be defined for correct operation",
     "ReConfirmSalaryHeads"},
};
}

// The base window receives the action table, which is static and so stays valid for as long as a
// window may refer to it.
TfmMainPayroll::TfmMainPayroll(QWidget* parent)
    : TPayrollHostWindow("fmMainPayroll", "Payroll Portal", "fmDockMainPay", "Payroll action list", PAYROLL_ACTION, PortalActions, parent)
{
    // One click on Exit leaves the portal: a first click that only took
    // its screen away looked to do nothing.
    exitLeavesAtOnce();
}

// Maps an action number to its window. A number without a branch, such as Exit, falls through and
// does nothing here. The captions given here are the windows' titles and may differ from the
// action's text in the table: EmployeeList is "Employee database" there and "Employee list" here.
void TfmMainPayroll::RunOwnAction(int number)
{
    // Each a window of its own over the background; one not built yet
    // shows the placeholder.
    const auto open = [this](const char* window, const char* caption) {
        // The background comes first, so that the window opens over it and not over the frame of
        // an earlier action.
        ShowBackground();
        ModuleWindows::Show(QString::fromLatin1(window), TranslateMessageText(QString::fromLatin1(caption)), this);
    };
    if (number == EmployeeList)
        open("TfmEmpList", "Employee list");
    else if (number == NewPayPeriod)
        open("TfmPayPeriod", "New pay period");
    else if (number == DailySchedule)
        open("TfmHourlyPlan", "Daily schedule");
    else if (number == PayrollConfiguration)
        open("TfmPayrollMasters", "Payroll configuration");
}

// The authority is read on showing and not in the constructor, so a portal that is shown again
// works with the current answer.
void TfmMainPayroll::FormShow()
{
    EmpHasPayrollAuthority = PayrollRights::EmpHasPayrollAuthority();
    CheckPayrollSetup();
}

// Looks for each needed master and warns of the missing ones separately: with grades present but
// no leave types or salary heads, two warnings follow. Nothing is stored, so a master added in the
// meantime is found at the next show.
void TfmMainPayroll::CheckPayrollSetup()
{
    // Without a connection the check is skipped, as a missing master could not be told from an
    // unreachable database. The pointer is tested first because the second test goes through it.
    if (!dmMis || !dmMis->sqlConn.isConnected())
        return;
    for (const Needed& each : NeededMasters)
        if (!PayrollMasterExists(each.master))
            fmWarning->ShowConfirmationAgain(TranslateMessageText(QString::fromLatin1(each.text)),
                                             QString::fromLatin1(each.silencingKey), QStringLiteral("USER_CONFIG"));
}
