#include "payroll/ui/MainPayrollForm.h"

#include "foundation/AcceptDefault.h"
#include "foundation/Translate.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/FrameMessages.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"

TfmMainPayroll* fmMainPayroll = nullptr;

namespace {
const PayrollWindowAction PortalActions[] = {
    {TfmMainPayroll::EmployeeList, "actEmpList", "Employee list", nullptr},
    {TfmMainPayroll::BeneficiaryBanks, "actBenefBanks", "Banks and beneficiaries", "TfrBenefBanks"},
    {TfmMainPayroll::ImportedMonthlyTime, "actImportedTime", "Monthly time import", "TfrImportedMonthlyTime"},
    {TfmMainPayroll::PayPeriods, "actPayPeriods", "Pay periods", "TfrPayPeriods"},
    {TfmMainPayroll::PayDetails, "actPayDetails", "Pay details", "TfrEmpPayDetails"},
    {TfmMainPayroll::PayPayments, "actPayPayments", "Payments", "TfrPayPayments"},
    {TfmMainPayroll::PayChecks, "actPayChecks", "Pay checks", "TfrPayChecks"},
    {TfmMainPayroll::Assignments, "actAssignments", "Temporary assignments", "TfrEmpAssignments"},
    {TfmMainPayroll::LeaveRequests, "actLeaveRequests", "Leave requests", "TfrEmpLeaveRequest"},
    {TfmMainPayroll::Evaluations, "actEvaluations", "Evaluations", "TfrEvaluations"},
    {TfmMainPayroll::LoanRequests, "actLoanRequests", "Loans and advances", "TfrEmpLoanRequest"},
    {TfmMainPayroll::Reimbursements, "actReimbursements", "Work-expense reimbursements", "TfrEmpRembursments"},
    {TfmMainPayroll::ServicePeriods, "actServicePeriods", "Service periods", "TfrEmpServicePeriods"},
    {TfmMainPayroll::CompanyPayroll, "actCompPayroll", "Company payroll", "TfrCompPayroll"},
    {TfmMainPayroll::NewPayPeriod, "actNewPayPeriod", "New pay period", nullptr},
    {TfmMainPayroll::DailySchedule, "actDailySchedule", "Daily schedule", nullptr},
};

// What the payroll needs before its first run, each warned of once unless
// silenced: the table holding it, the text and the key that silences it.
struct Needed {
    const char* countSql;
    const char* text;
    const char* silencingKey;
};

const Needed NeededMasters[] = {
    {"SELECT COUNT(*) FROM PAYROL_GRADES", "No pay grades are defined yet: add them in Payroll Master Setup",
     "ReConfirmPayrollGrades"},
    {"SELECT COUNT(*) FROM PAYROLL_LEAVES", "No leave types are defined yet: open Leave types in Payroll Master Setup",
     "ReConfirmPayrollLeaves"},
    {"SELECT COUNT(*) FROM PA_SALARY_HEADS", "No salary heads are defined yet: add them in Payroll Master Setup",
     "ReConfirmSalaryHeads"},
};

bool hasRows(const char* countSql)
{
    DbQuery count(dmMis->sqlConn, QString::fromLatin1(countSql));
    count.open();
    return count.value(0).toLongLong() > 0;
}
}

TfmMainPayroll::TfmMainPayroll(QWidget* parent)
    : TPayrollHostWindow("fmMainPayroll", "Payroll Portal", PAYROLL_ACTION, PortalActions, parent)
{
}

void TfmMainPayroll::RunOwnAction(int number)
{
    // Each a window of its own; one not built yet shows the placeholder.
    if (number == EmployeeList)
        ModuleWindows::Show(QStringLiteral("TfmEmpList"), TranslateMessageText(QStringLiteral("Employee list")), this);
    else if (number == NewPayPeriod)
        ModuleWindows::Show(QStringLiteral("TfmPayPeriod"), TranslateMessageText(QStringLiteral("New pay period")), this);
    else if (number == DailySchedule)
        ModuleWindows::Show(QStringLiteral("TfmHourlyPlan"), TranslateMessageText(QStringLiteral("Daily schedule")), this);
}

void TfmMainPayroll::FormShow()
{
    if (!dmMis || !dmMis->sqlConn.isConnected())
        return;
    for (const Needed& each : NeededMasters)
        if (!hasRows(each.countSql))
            fmWarning->ShowConfirmationAgain(TranslateMessageText(QString::fromLatin1(each.text)),
                                             QString::fromLatin1(each.silencingKey), QStringLiteral("USER_CONFIG"));
}
