/*
 * Runs the payroll steps for one employee on the rows where the shared datasets of dmMis and
 * dmExtra stand. The entry points first put the employee and branch cursors in place and check the
 * pay data. They then pass plain copies of those rows to the rule functions, and write the results
 * back into datasets. Because the cursors are shared, a helper that takes no employee number
 * depends on an earlier step having placed them. Apart from a few false returns, refusals leave as
 * AppError, so a step that returns normally has met its conditions. The rest opens the next pay
 * period with its ledger period and resolves missing accounts through dialogs.
 */
#include "payroll/PayrollGen.h"

#include "foundation/Translate.h"
#include "hr/DayTypes.h"
#include "hr/ExtraDm.h"
#include "payroll/DayCounts.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayRates.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/WorkCalendar.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include "foundation/Globals.h"

#include <QDateTime>
#include <optional>
#include <QSet>

// Filled by CheckEmployeePayData and valid for the employee checked last; a check of another
// employee overwrites it.
TPayrollEmployee PayrollEmployee;

namespace {
// Only builds the error, with its text translated; the caller has to throw it.
AppError failure(const char* message)
{
    return AppError(TranslateMessageText(QString::fromLatin1(message)));
}

// cdsEmployees on the employee (0: where it stands) and cdsBranches on his
// branch; refused to a login that may not read pay, whose employees carry
// none.
void locateEmployee(int EmployeeId)
{
    if (!dmMis->ReadsPay())
        throw failure("Your login may not read the employees' pay");
    ClientDataSet& employees = *dmMis->cdsEmployees;
    // A number above 0 is searched for; 0 or less keeps the current row, which then only has to
    // exist.
    if (EmployeeId > 0 ? !employees.locate(QStringLiteral("EMPLOYEE_ID"), EmployeeId) : employees.isEmpty())
        throw failure("Employee was not found");
    ClientDataSet& branches = *dmMis->cdsBranches;
    // The branch is searched for only when the cursor is elsewhere. The empty test comes first so
    // that BRANCH_ID is compared only on a row that exists.
    const int branch = F(employees, "BRANCH_ID").asInteger();
    if ((branches.isEmpty() || F(branches, "BRANCH_ID").asInteger() != branch)
        && !branches.locate(QStringLiteral("BRANCH_ID"), branch))
        throw failure("Employee branch was not found");
}

// Wage types 1 and 3 are paid from SALARY, so checkSalary applies to them; every other value takes
// the HOURLY_RATE path.
bool salaried(const ClientDataSet& employee)
{
    const int wageType = F(employee, "PAYROLL_WAGE_TYPE").asInteger();
    return wageType == 1 || wageType == 3;
}

// Reads both current rows, so locateEmployee must have run before it. Only a null is refused here.
void checkSalary()
{
    if (F(*dmMis->cdsEmployees, "SALARY").isNull())
        throw failure("Salary is not set for a salaried employee");
    if (F(*dmMis->cdsBranches, "WEEKLY_HOURS").isNull())
        throw failure("Weekly hours  is not set for a salaried employee");
}

// The fallback stands in for a null column only: a stored 0 stays 0 and is not replaced by, say,
// "1.5".
Money factorOr(const ClientDataSet& branch, const char* column, const char* fallback)
{
    const Field& field = F(branch, column);
    return field.isNull() ? Money::fromDouble(QString::fromLatin1(fallback).toDouble()) : Money::fromDouble(field.asFloat());
}

// The working calendar of the employee's branch over the days from FromDay
// to ToDay: its weekends and its holidays, read from the book.
WorkCalendar employeeBranchCalendar(int FromDay, int ToDay)
{
    // With 0 the employee stays where he is, but the branch cursor is still moved to his branch;
    // callers may read cdsBranches afterwards.
    locateEmployee(0);
    const BranchWorkTime branch = BranchWorkTimeOf(*dmMis->cdsBranches);
    return BuildWorkCalendar(branch, ReadBranchHolidays(dmMis->sqlConn, branch.BranchId, FromDay, ToDay), FromDay, ToDay);
}

// The holidays of the branch's list as it stands, pending rows included:
// THE_DATE and its ADDITIONAL days.
std::vector<BranchHoliday> listedHolidays(ClientDataSet* list)
{
    std::vector<BranchHoliday> holidays;
    // A missing or closed list counts as no holidays, and FillYearDays then builds the year
    // without them.
    if (!list || !list->active())
        return holidays;
    const Field& date = list->fieldByName(QStringLiteral("THE_DATE"));
    const Field& additional = list->fieldByName(QStringLiteral("ADDITIONAL"));
    // Record numbers run from 1 to recordCount inclusive.
    for (int recNo = 1; recNo <= list->recordCount(); ++recNo) {
        // A row whose date is not entered yet has no day to number and is skipped; a null
        // ADDITIONAL reads as 0 further days.
        const QVariant day = list->valueAt(recNo, date);
        if (!day.isNull())
            holidays.push_back({toDayNumber(day.toDate()), list->valueAt(recNo, additional).toInt()});
    }
    return holidays;
}
}

// The year's special days as the branch's working calendar makes them.
void FillYearDays(int DayNo)
{
    // Emptied first, so the dataset holds one calendar year at a time: any day of 2024 gives 1
    // January to 31 December 2024. The branch is the one where cdsBranches stands.
    ClientDataSet& yearDays = *dmExtra->cdsYearDays;
    yearDays.emptyDataSet();
    const int year = fromDayNumber(DayNo).year();
    const WorkCalendar calendar =
        BuildWorkCalendar(BranchWorkTimeOf(*dmMis->cdsBranches), listedHolidays(dmExtra->cdsBranchHolidays),
                          toDayNumber(QDate(year, 1, 1)), toDayNumber(QDate(year, 12, 31)));
    // The values go in by position, so their order must match the fields of cdsYearDays.
    for (const auto& [number, day] : calendar)
        yearDays.appendRecord({number, day.Holiday, day.Weekend});
}

// A slot of 0 means no weekend day; LoadBranchWeekendDays rewrites all the slots together.
int WeekendDayNumbers[3] = {0, 0, 0};

// Takes the current branch row, so it has to be called again once the branch changes. Two weekend
// days fill the first two slots and leave the third 0; days beyond the third are dropped.
void LoadBranchWeekendDays()
{
    const std::vector<int> days = BranchWeekendDays(BranchWorkTimeOf(*dmMis->cdsBranches));
    for (size_t slot = 0; slot < std::size(WeekendDayNumbers); ++slot)
        WeekendDayNumbers[slot] = slot < days.size() ? days[slot] : 0;
}

// Uses cdsYearDays as a store of special days for one year. A day found there is special; a day
// not found is ordinary if its year is loaded, otherwise the year is filled and searched again.
bool IsWeekendOrHoliday(int DayNumber)
{
    ClientDataSet& yearDays = *dmExtra->cdsYearDays;
    if (yearDays.locate(QStringLiteral("DayNo"), DayNumber))
        return true;
    const int year = fromDayNumber(DayNumber).year();
    const Field& day = F(yearDays, "DayNo");
    // One row of the same year is enough to show that the year is loaded, so the missing day is an
    // ordinary one.
    for (int recNo = 1; recNo <= yearDays.recordCount(); ++recNo)
        if (fromDayNumber(yearDays.valueAt(recNo, day).toInt()).year() == year)
            return false;
    FillYearDays(DayNumber);
    return yearDays.locate(QStringLiteral("DayNo"), DayNumber);
}

// An unknown code gives an empty string, not an error.
QString GetDayTypeName(int Code)
{
    for (const DayTypeRow& row : DayTypeRows())
        if (row.code == Code)
            return TranslateMessageText(QString::fromLatin1(row.name));
    return {};
}

// Leaves the cursors on the employee and his branch, which the counting functions then rely on. It
// never returns false: each failed check throws.
bool CheckEmployeePayData(int EmployeeId)
{
    locateEmployee(EmployeeId);
    const ClientDataSet& employee = *dmMis->cdsEmployees;
    // PAY_PERIOD is the index: 3 gives 26 periods a year. Anything outside 1 to 4 gives 0, so a
    // caller that divides by it must test for that.
    static const int PerYear[] = {0, 12, 24, 26, 52};
    const int payPeriod = F(employee, "PAY_PERIOD").asInteger();
    PayrollEmployee.PayPeriodsPerYear = payPeriod >= 1 && payPeriod <= 4 ? PerYear[payPeriod] : 0;
    if (!salaried(employee)) {
        // Both messages refuse the same null rate; the wording only depends on whether the row
        // carries a salary amount.
        if (F(employee, "HOURLY_RATE").isNull())
            throw failure(F(employee, "SALARY").asMoney().isZero() ? "Hourly rate is not set for an hourly employee"
                                                                   : "Employee hourly rate has to be set");
    } else {
        checkSalary();
    }
    // Measured to the period's last day, so that a run made again gives the
    // same amounts.
    const ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    // Today's date serves only when no pay period row is at hand.
    const int lastDay = periods.active() && !periods.isEmpty() ? F(periods, "LAST_DATE").asInteger() : toDayNumber(QDate::currentDate());
    PayrollEmployee.MonthsOfService = MonthsOfServiceAt(EmployeePayDataOf(employee), lastDay);
    return true;
}

// Returns the hourly rate and hands the daily one back through DailyRate, which stays untouched if
// a check throws.
Money GetSalariedHourlyRate(Money& DailyRate, int EmployeeId)
{
    locateEmployee(EmployeeId);
    checkSalary();
    const SalariedRates rates = GetSalariedRates(EmployeePayDataOf(*dmMis->cdsEmployees), BranchWorkTimeOf(*dmMis->cdsBranches));
    DailyRate = rates.Daily;
    return rates.Hourly;
}

// Returns the overtime rate and hands back the double-time one. With EXTRA_TIME_AS_RATE 1 the
// branch columns multiply the base rate: a base of 20 with both columns null gives 30 and 40.
// Otherwise the columns are returned as they stand, null as 0.
Money GetOvertimeRates(Money& DoubleTimeRate, int EmployeeId)
{
    locateEmployee(EmployeeId);
    const ClientDataSet& employee = *dmMis->cdsEmployees;
    const ClientDataSet& branch = *dmMis->cdsBranches;
    Money daily;
    // Worked out in both cases, so a salaried employee without a salary is refused even when the
    // base is not used below.
    const Money base = salaried(employee) ? GetSalariedHourlyRate(daily) : F(employee, "HOURLY_RATE").asMoney();
    if (F(employee, "EXTRA_TIME_AS_RATE").asInteger() == 1) {
        DoubleTimeRate = base.multipliedBy(factorOr(branch, "DOUBL_TIME_RATE", "2"));
        return base.multipliedBy(factorOr(branch, "OVER_TIME_RATE", "1.5"));
    }
    DoubleTimeRate = factorOr(branch, "DOUBL_TIME_RATE", "0");
    return factorOr(branch, "OVER_TIME_RATE", "0");
}

// Returns false, with nothing changed, when there is no pay period or its POSTED is 3 or more. The
// rows are posted to the dataset only; sending them to the database is left to the caller.
bool PrepareEmployeeTimeSheet(int FromDay, int ToDay)
{
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    if (periods.isEmpty() || F(periods, "POSTED").asInteger() >= 3)
        return false;
    const QVariant employee = F(*dmMis->cdsEmployees, "EMPLOYEE_ID").value();
    const WorkCalendar calendar = employeeBranchCalendar(FromDay, ToDay);
    // Read after employeeBranchCalendar, which has put cdsBranches on this employee's branch.
    const BranchWorkTime branch = BranchWorkTimeOf(*dmMis->cdsBranches);
    // His rows of the days as they stand, the pending changes included.
    ClientDataSet& sheets = *dmExtra->cdsTimeSheetsByPeriod;
    const QString key = QStringLiteral("EMPLOYEE_ID;WORKED_DATE");
    std::vector<TimeSheetDay> days;
    // Both ends are included and the rows are gathered in day order; a day without a row is left
    // out.
    for (int day = FromDay; day <= ToDay; ++day)
        if (sheets.locate(key, QVariantList{employee, day})) {
            TimeSheetDay row;
            row.WorkedDate = day;
            row.Period1Type = F(sheets, "PERIOD1_TYPE").asInteger();
            row.Period2Type = F(sheets, "PERIOD2_TYPE").asInteger();
            row.Posted = F(sheets, "POSTED").asInteger() == 1;
            days.push_back(row);
        }
    TimeSheetPreparation options;
    options.VacationWeekendNeedsWorkDay = F(*dmMis->cdsCompany, "VACATION_WEEKEND_REQ_1_WORK_DAY").asInteger() == 1;
    // The span is the days asked for, not the dates of the current pay period row.
    const PayPeriod span{0, FromDay, ToDay, 1};
    // The rules run once, before the first write, so they see the sheet as it was and not the rows
    // changed in this loop.
    for (const TimeSheetDay& row : PrepareTimeSheet(branch, calendar, span, days, ReadApprovedLeaves(dmMis->sqlConn, employee.toInt(), FromDay, ToDay), options)) {
        if (sheets.locate(key, QVariantList{employee, row.WorkedDate})) {
            // A row that already has both types is not edited, so it adds no pending change.
            if (F(sheets, "PERIOD1_TYPE").asInteger() == row.Period1Type && F(sheets, "PERIOD2_TYPE").asInteger() == row.Period2Type)
                continue;
            sheets.edit();
        } else {
            sheets.append();
            F(sheets, "EMPLOYEE_ID").setValue(employee);
            F(sheets, "WORKED_DATE").setAsInteger(row.WorkedDate);
        }
        F(sheets, "PERIOD1_TYPE").setAsInteger(row.Period1Type);
        F(sheets, "PERIOD2_TYPE").setAsInteger(row.Period2Type);
        sheets.post();
    }
    return true;
}

// Any answer but Yes to the first question throws, so the caller goes on only with a stored type.
// In the second question No and Cancel both mean type 2.
void AskSalaryExpenseType()
{
    DialogSeam& dialogs = Dialogs::instance();
    if (dialogs.askYesNoCancel({}, tr("The employee salary expense charging type is missing. Do you want to fix it?"))
        != DialogAnswer::Yes)
        throw failure("Set the employee salary info");
    const bool operations =
        dialogs.askYesNoCancel({}, tr("Employee belongs to operations? \"Salary charged to the overhead costs?\""))
        == DialogAnswer::Yes;
    const ClientDataSet& company = *dmMis->cdsCompany;
    // Checked before the employee row is edited, so a missing company account leaves that row as
    // it was.
    if (F(company, operations ? "SALARIES_PAYABLE_ACC" : "SALARIES_AND_WAGES_ACC").asInteger() <= 0)
        throw failure("The company account is not set, Review the assignments of the company");
    ClientDataSet& employees = *dmMis->cdsEmployees;
    employees.edit();
    F(employees, "SALARY_EXPENSE_TYPE").setAsInteger(operations ? 1 : 2);
    employees.post();
    if (employees.applyUpdates(0) > 0)
        throw failure("Failed to update database server");
}

namespace {
// The employee's pay data, his branch's working time and his time-sheet
// rows over the current pay period.
struct PeriodSheet {
    EmployeePayData employee;
    BranchWorkTime branch;
    PayPeriod period;
    std::vector<TimeSheetDay> days;
};

// Takes the employee and branch from the current rows, so CheckEmployeePayData must come first.
PeriodSheet readPeriodSheet()
{
    PeriodSheet sheet{EmployeePayDataOf(*dmMis->cdsEmployees), BranchWorkTimeOf(*dmMis->cdsBranches), {}, {}};
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    if (periods.isEmpty())
        throw failure("Pay period was not found");
    sheet.period = PayPeriodOf(periods);
    const int id = sheet.employee.EmployeeId;
    // The rows come from the database, so time-sheet changes still pending in a dataset are not
    // counted. An employee without rows gets an empty list from the map's [].
    sheet.days = ReadTimeSheetDays(dmMis->sqlConn, sheet.period.StartDate, sheet.period.LastDate, id)[id];
    return sheet;
}
}

void CountEmployeePeriodDays(int EmployeeId)
{
    CheckEmployeePayData(EmployeeId);
    // Asked before anything is counted or stored, so a refusal here leaves the summary untouched.
    if (F(*dmMis->cdsEmployees, "SALARY_EXPENSE_TYPE").isNull())
        AskSalaryExpenseType();
    const PeriodSheet sheet = readPeriodSheet();
    const SalaryDayCounts counts = DayCounter(sheet.employee, sheet.branch, sheet.days).CountPeriodDays();
    ClientDataSet& summary = *dmExtra->cdsSalarySummaryByPeriod;
    // Drops changes left over in the summary, so that applyUpdates sends only the row stored next.
    summary.cancelUpdates();
    StoreSalaryDayCounts(summary, sheet.period.PeriodId, sheet.employee.EmployeeId, counts);
    if (summary.applyUpdates(0) > 0)
        throw failure("Failed to update database server");
    // Only wage type 2 gets daily hours; for the others cdsDailyHours is left as it is.
    if (sheet.employee.PayrollWageType == 2)
        StoreDailyHours(*dmExtra->cdsDailyHours, FillDailyHours(sheet.employee, sheet.branch, sheet.days));
}

// Gives the same counts without asking for the expense type or storing anything, but it still
// moves the shared cursors and refills PayrollEmployee.
SalaryDayCounts CountPeriodDaysOf(int EmployeeId)
{
    CheckEmployeePayData(EmployeeId);
    const PeriodSheet sheet = readPeriodSheet();
    return DayCounter(sheet.employee, sheet.branch, sheet.days).CountPeriodDays();
}

namespace {
// A preference above this day number (5 April 1991) is a date.
constexpr int PreferredDayNumber = 33333;
}

// Only sets fields, so the row must already be in insert or edit state, and the caller posts it.
void SetPayPeriodLedgerPeriod(ClientDataSet& periods, const QDate& last)
{
    if (Globals::PrefRec.Acc.ActivePostingPeriod > PreferredDayNumber) {
        const int year = dmMain->GetCurFiscalYear();
        const QDate period = fromDayNumber(Globals::PrefRec.Acc.ActivePostingPeriod);
        // The fiscal year is itself the day number of its first day. A year starting 1 July 2023
        // accepts periods from that day to 30 June 2024; the day 12 months on is already refused.
        const QDate first = fromDayNumber(year);
        if (period < first || period >= first.addMonths(12))
            throw AppError(QStringLiteral("Error: Pay period dates"));
        F(periods, "FISCAL_YEAR").setAsInteger(year);
        F(periods, "PERIOD").setAsDate(period);
        return;
    }
    int year = 0;
    QDate period;
    try {
        year = dmMain->GetFiscalYearFromPeriod(last);
        if (year != 0)
            period = dmMain->GetPeriodOfAdate(last, year);
    } catch (const AppError&) {
        // The year may have been found before the period lookup threw, so it is reset to keep half
        // a result from being stored.
        year = 0;
    }
    if (year != 0 && period.isValid()) {
        F(periods, "FISCAL_YEAR").setAsInteger(year);
        F(periods, "PERIOD").setAsDate(period);
        return;
    }
    // Outside the fiscal years: no other year's period is taken; the user
    // chooses them once the year is added.
    F(periods, "FISCAL_YEAR").clear();
    F(periods, "PERIOD").clear();
    Dialogs::instance().showMessage(DialogKind::Information, {},
                                    tr("No fiscal year holds the days of this pay period yet: add its fiscal year, then choose"
                                       " the pay period's year and period"));
}

// Returns false only when the user declines to open a period after an open one; other failures
// throw. NoQuestion skips that dialog.
bool OpenNextPayPeriod(int PeriodType, bool NoQuestion)
{
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    std::optional<QDate> lastEnd;
    // The latest period: the list runs newest first.
    if (!periods.isEmpty()) {
        periods.first();
        lastEnd = fromDayNumber(F(periods, "LAST_DATE").asInteger());
        if (!NoQuestion && PayPeriodStateOf(F(periods, "POSTED").value()) == PayPeriodState::Open
            && Dialogs::instance().askYesNoCancel(
                   {}, TranslateMessageText(QStringLiteral("The last period was not closed. Open a new period anyhow?")))
                   != DialogAnswer::Yes)
            return false;
    }
    // Without an earlier period lastEnd is empty, and the type and today's date are all the rule
    // has to go by.
    const PayPeriodDays days = NextPayPeriodDays(lastEnd, PeriodType, QDate::currentDate());
    periods.insert();
    try {
        F(periods, "BRANCH_ID").setValue(F(*dmMis->cdsBranches, "BRANCH_ID").value());
        F(periods, "PERIOD_TYPE").setAsInteger(PeriodType);
        F(periods, "START_DATE").setAsDate(days.Start);
        F(periods, "LAST_DATE").setAsInteger(toDayNumber(days.Last));
        // Called while the row is still being inserted, since it writes the year and period into
        // that row.
        SetPayPeriodLedgerPeriod(periods, days.Last);
        F(periods, "POSTED").setAsInteger(0);
        periods.post();
        if (periods.applyUpdates(0) > 0)
            throw failure("The pay period was not saved");
    } catch (...) {
        // Nothing of the new period stays behind.
        if (periods.state() != DataSetState::Browse)
            periods.cancel();
        // A row still being entered is cancelled first; one already posted but not saved is only a
        // pending change, which this removes along with any others in the list.
        periods.cancelUpdates();
        throw;
    }
    return true;
}

// Takes the current employee as the requester, so cdsEmployees must stand on the right row.
qint64 AskMissingAccount(int FinancialId, const QString& Caption)
{
    return AskMissingAccount(FinancialId, Caption, F(*dmMis->cdsEmployees, "EMPLOYEE_ID").asInteger());
}

// An id of 1 or more is converted without a question. Otherwise the user picks a category, and
// declining throws. The account returned is always above 0.
qint64 AskMissingAccount(int FinancialId, const QString& Caption, int Requester)
{
    if (FinancialId < 1) {
        if (Dialogs::instance().askYesNoCancel({}, Caption + QStringLiteral(" not found. Do you want to select one?")) != DialogAnswer::Yes)
            throw AppError(Caption + QStringLiteral(" account was not found, record can not be posted"));
        FinancialId = dmMain->SelectFinancialCategory(Caption);
    }
    // A selection that gave no category becomes account 0 without a conversion, and so ends in the
    // same error as a failed one.
    const qint64 account = FinancialId > 0 ? dmMain->ConvertFinancialToAnAccount(FinancialId, Requester, -1, -1, -1, -1, -1, -1) : 0;
    if (account <= 0)
        throw AppError(Caption + QStringLiteral(" account was not found, record can not be posted"));
    return account;
}
