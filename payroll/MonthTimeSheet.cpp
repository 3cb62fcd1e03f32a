/*
 * Builds one employee's month of time sheet, decides which days may be changed and writes the
 * changed ones back. LoadMonthDays gathers the period, the branch's times and the employee's rows
 * from shared datasets and hands them to LayMonthDays, which works from its arguments alone and
 * weighs each day's locks. Days marked Changed, by TakeDefaultDays or by the holder of the month,
 * are what SaveMonthDays writes. The save trusts the locks set when the month was laid and reads
 * its hour rules from the current row of cdsBranches, the row LoadMonthDays located.
 */
#include "payroll/MonthTimeSheet.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "hr/PayrollRights.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollGen.h"
#include "payroll/TimeSheetEdits.h"
#include "payroll/WorkCalendar.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "shell/JcMainServices.h"
#include "startup/MisDm.h"

#include <QTime>
#include <algorithm>
#include <set>

// Named: the sources of a folder are compiled in groups.
namespace monthSheet {

// The highest known day type; types start at 0, so -1 and 14 both raise DayUnknownType.
constexpr int LastDayType = 13;

// The reasons in the order their texts are told.
struct LockText {
    DayLock lock;
    const char* text;
};
// Searched from the top, so this order and not the bit order picks the text: a weekend day outside
// the period has locks 1 | 128 = 129 and is told as outside the period. With the two calendar
// locks last, a lock that binds every user is named before one that payroll authority lifts.
constexpr LockText LockTexts[] = {
    {DayOutsidePeriod, "The day is outside the pay period"},
    {DayPeriodClosed, "The period is closed, its time sheets can not be changed"},
    {DayPosted, "The day was posted with its pay period"},
    {DayJobHours, "The day has hours recorded on jobs"},
    {DayLeaveTaken, "The day is a vacation or maternity leave"},
    {DayUnknownType, "The day holds an unknown day type"},
    {DayHoliday, "The day is a holiday"},
    {DayWeekend, "The day is a weekend day"},
};

int currentUser()
{
    return F(*dmMis->cdsCurEmp, "EMPLOYEE_ID").asInteger();
}

// The days from first to last on which the employee has hours on jobs.
std::set<int> jobHourDays(int employeeId, int first, int last)
{
    // BETWEEN takes in both ends, so LAST_DAY is the last day itself, not the one after it.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT DISTINCT WORKED_DATE FROM PA_WORKED_DAY_HOURS"
                                                 " WHERE EMPLOYEE_ID = :EMPLOYEE AND WORKED_DATE BETWEEN :FIRST_DAY AND :LAST_DAY"));
    query.setParam(QStringLiteral("EMPLOYEE"), employeeId);
    query.setParam(QStringLiteral("FIRST_DAY"), first);
    query.setParam(QStringLiteral("LAST_DAY"), last);
    std::set<int> days;
    for (query.open(); !query.eof(); query.next())
        days.insert(query.value(0).toInt());
    return days;
}

} // namespace monthSheet

unsigned DayLockReasons(const DayLockFacts& facts)
{
    unsigned locks = DayFree;
    const auto lockIf = [&](bool condition, DayLock lock) {
        if (condition)
            locks |= lock;
    };
    lockIf(facts.Weekend, DayWeekend);
    lockIf(facts.Holiday, DayHoliday);
    lockIf(!facts.InPeriod, DayOutsidePeriod);
    lockIf(facts.PeriodState >= 3, DayPeriodClosed);
    lockIf(facts.RowPosted, DayPosted);
    lockIf(facts.JobHours, DayJobHours);
    // Only the first half is tested: an 11 or 12 in the second half alone sets no lock.
    lockIf(facts.Period1Type == 11 || facts.Period1Type == 12, DayLeaveTaken);
    const auto unknown = [](int type) { return type < 0 || type > monthSheet::LastDayType; };
    lockIf(unknown(facts.Period1Type) || unknown(facts.Period2Type), DayUnknownType);
    return locks;
}

bool DayIsReadOnly(unsigned locks, bool editingIsAllowed)
{
    const unsigned calendar = DayWeekend | DayHoliday;
    // Masking off the calendar bits leaves the locks that bind everyone. A posted weekend day, 4 |
    // 1 = 5, leaves 4 and is read only even with editingIsAllowed; a plain weekend day, 1, leaves
    // 0 and depends on the flag.
    return (locks & ~calendar) != 0 || (!editingIsAllowed && (locks & calendar) != 0);
}

QString DayLockText(unsigned locks)
{
    for (const monthSheet::LockText& each : monthSheet::LockTexts)
        if (locks & each.lock)
            return tr(each.text);
    return {};
}

// Days holds one entry per date from First on, so the distance from First is the index: the 1st
// gives 0, the 31st gives 30. The pointer leads into Days and is lost once that vector is resized
// or replaced.
MonthDay* MonthSheet::dayOf(int dayNumber)
{
    const int index = dayNumber - toDayNumber(First);
    return index >= 0 && index < int(Days.size()) ? &Days[size_t(index)] : nullptr;
}

int MonthSheet::changedCount() const
{
    return int(std::count_if(Days.begin(), Days.end(), [](const MonthDay& day) { return day.Changed; }));
}

// Walks back from the month's end and lets the first day inside the period decide: with a period
// ending on the 25th, later days are passed over and the 25th answers.
bool MonthSheet::lastDayStored() const
{
    for (auto day = Days.rbegin(); day != Days.rend(); ++day)
        if (!(day->Locks & DayOutsidePeriod))
            return day->Stored;
    return false;
}

// The length of the period does not change what is laid. For a period from the 10th to the 9th of
// the next month, days 1 to 9 of the first month get DayOutsidePeriod and the next month's days
// are not laid at all.
MonthSheet LayMonthDays(int employeeId, const PayPeriod& period, const std::vector<TimeSheetDay>& rows, const MonthDefaults& defaults,
                        const std::function<DayLockFacts(int dayNumber)>& facts)
{
    MonthSheet month;
    month.EmployeeId = employeeId;
    month.Period = period;
    const QDate start = fromDayNumber(period.StartDate);
    month.First = QDate(start.year(), start.month(), 1);
    const int first = toDayNumber(month.First);
    month.Days.resize(size_t(month.First.daysInMonth()));
    for (size_t i = 0; i < month.Days.size(); ++i) {
        MonthDay& day = month.Days[i];
        day.Day.WorkedDate = first + int(i);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const TimeSheetDay& r) { return r.WorkedDate == day.Day.WorkedDate; });
        // A stored row replaces the whole day, so defaults never mix into it. A day without one
        // gets clock times for its first half only, but the default type in both halves.
        if (row != rows.end()) {
            day.Day = *row;
            day.Stored = true;
        } else {
            day.Day.ReportTime1 = defaults.ReportTime;
            day.Day.LeaveTime1 = defaults.LeaveTime;
            day.Day.Period1Type = day.Day.Period2Type = defaults.DayType;
        }
        DayLockFacts known = facts(day.Day.WorkedDate);
        // These four fields are overwritten from the day itself, so the callback need not fill
        // them. A day without a row is weighed by its default types.
        known.InPeriod = day.Day.WorkedDate >= period.StartDate && day.Day.WorkedDate <= period.LastDate;
        known.RowPosted = day.Stored && day.Day.Posted;
        known.Period1Type = day.Day.Period1Type;
        known.Period2Type = day.Day.Period2Type;
        day.Locks = DayLockReasons(known);
    }
    return month;
}

// Only sets marks; the values stay as LayMonthDays laid them. A read-only day must be left out,
// because one marked day that is locked makes SaveMonthDays refuse the whole month.
void TakeDefaultDays(MonthSheet& month, bool editingIsAllowed)
{
    for (MonthDay& day : month.Days) {
        const int date = day.Day.WorkedDate;
        if (!day.Stored && date >= month.Period.StartDate && date <= month.Period.LastDate
            && !DayIsReadOnly(day.Locks, editingIsAllowed))
            day.Changed = true;
    }
}

MonthSheet LoadMonthDays(int employeeId, int defaultType)
{
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    if (periods.isEmpty())
        throw AppError(tr("Could not find the pay period"));
    const PayPeriod period = PayPeriodOf(periods);
    const int state = F(periods, "POSTED").asInteger();
    ClientDataSet& branches = *dmMis->cdsBranches;
    // Moves cdsBranches to the user's own branch. The defaults below are read from that row, and
    // SaveMonthDays later uses whichever row is current.
    if (!branches.locate(QStringLiteral("BRANCH_ID"), dmMis->LoggedEmployeeBranch()))
        throw AppError(tr("Branch was not found"));
    MonthDefaults defaults;
    defaults.ReportTime = ClockMinutes(F(branches, "REPORT_TO_WORK_AT").value()).value_or(defaults.ReportTime);
    defaults.LeaveTime = ClockMinutes(F(branches, "REPORT_OFF_WORK_AT").value()).value_or(defaults.LeaveTime);
    defaults.DayType = defaultType;
    LoadBranchWeekendDays();

    ClientDataSet& sheets = *dmExtra->cdsTimeSheetsByPeriod;
    std::vector<TimeSheetDay> rows;
    const Field& employee = sheets.fieldByName(QStringLiteral("EMPLOYEE_ID"));
    // Record numbers start at 1; the employee test leaves out rows of others in the dataset.
    for (int recNo = 1; recNo <= sheets.recordCount(); ++recNo)
        if (sheets.valueAt(recNo, employee).toInt() == employeeId)
            rows.push_back(TimeSheetDayAt(sheets, recNo));

    const QDate start = fromDayNumber(period.StartDate);
    const int first = toDayNumber(QDate(start.year(), start.month(), 1));
    // The last day is the first plus the month's length less one: 30 days from day number 1000 are
    // 1000 to 1029. Fetching the month at once spares a query for job hours on each day.
    const std::set<int> jobDays = monthSheet::jobHourDays(employeeId, first, first + start.daysInMonth() - 1);
    return LayMonthDays(employeeId, period, rows, defaults, [&](int dayNumber) {
        DayLockFacts facts;
        const int weekday = fromDayNumber(dayNumber).dayOfWeek();
        facts.Weekend = std::find(std::begin(WeekendDayNumbers), std::end(WeekendDayNumbers), weekday) != std::end(WeekendDayNumbers);
        // A holiday that falls on a weekend day counts as the weekend alone, so this load never
        // sets both calendar locks on one day.
        facts.Holiday = !facts.Weekend && IsWeekendOrHoliday(dayNumber);
        facts.PeriodState = state;
        facts.JobHours = jobDays.count(dayNumber) > 0;
        return facts;
    });
}

// Without payroll authority, a security level of 2 or more leaves both flags false: that user may
// edit his own sheet, except weekend days and holidays. The personal option is asked only at level
// 1 or below.
MonthEntryRights CurrentMonthEntryRights()
{
    MonthEntryRights rights;
    rights.EditingIsAllowed = PayrollRights::EmpHasPayrollAuthority();
    const int level = F(*dmMis->cdsCurEmp, "SECURITY_LEVEL").asInteger();
    if (!rights.EditingIsAllowed && level <= 1)
        rights.ViewAccessOnly = !JcMain::PersonalOptionAllows(QStringLiteral("PersonalTimeSheet"));
    return rights;
}

// Without the authority the choice is replaced, not refused; SaveMonthDays detects another
// employee's month by comparing the result with the id it passed in.
int MonthEntryEmployee(int chosen)
{
    return PayrollRights::EmpHasPayrollAuthority() ? chosen : monthSheet::currentUser();
}

int SaveMonthDays(MonthSheet& month)
{
    // Rights are read afresh at the save, and all three checks finish before the dataset is
    // touched: one locked day among ten changed ones refuses all ten.
    const MonthEntryRights rights = CurrentMonthEntryRights();
    if (rights.ViewAccessOnly)
        throw AppError(tr("You may view your time sheet but not change it"));
    if (MonthEntryEmployee(month.EmployeeId) != month.EmployeeId)
        throw AppError(tr("You may change only your own time sheet"));
    for (const MonthDay& day : month.Days)
        if (day.Changed && DayIsReadOnly(day.Locks, rights.EditingIsAllowed))
            throw AppError(DayLockText(day.Locks));

    ClientDataSet& sheets = *dmExtra->cdsTimeSheetsByPeriod;
    const QString key = QStringLiteral("EMPLOYEE_ID;WORKED_DATE");
    const ClientDataSet& branches = *dmMis->cdsBranches;
    const BranchWorkTime branch = BranchWorkTimeOf(branches);
    const DayHoursRules rules{branch.DailyWorkHourCount, F(branches, "LUNCH_BREAK_MINUTES").asInteger(),
                              F(branches, "MINUTES_UNDER_TIME_ALLOWED").asInteger()};
    int withoutHours = 0;
    std::vector<MonthDay*> written;
    for (MonthDay& day : month.Days) {
        if (!day.Changed)
            continue;
        TimeSheetDay& row = day.Day;
        // Searching by both keys before adding keeps a day from getting a second row; only a new
        // row needs its keys set.
        if (sheets.locate(key, QVariantList{month.EmployeeId, row.WorkedDate})) {
            sheets.edit();
        } else {
            sheets.append();
            F(sheets, "EMPLOYEE_ID").setAsInteger(month.EmployeeId);
            F(sheets, "WORKED_DATE").setAsInteger(row.WorkedDate);
        }
        try {
            F(sheets, "REPORT_TIME1").setValue(ClockTime(row.ReportTime1));
            F(sheets, "LEAVE_TIME1").setValue(ClockTime(row.LeaveTime1));
            F(sheets, "REPORT_TIME2").setValue(ClockTime(row.ReportTime2));
            F(sheets, "LEAVE_TIME2").setValue(ClockTime(row.LeaveTime2));
            F(sheets, "PERIOD1_TYPE").setAsInteger(row.Period1Type);
            F(sheets, "PERIOD2_TYPE").setAsInteger(row.Period2Type);
            // An empty result leaves TotalHours as it was; zero does too, but adds to the count
            // returned; any other value replaces TotalHours. With a first half of type 0 nothing
            // is computed and the hours the day already had are written.
            if (row.Period1Type != 0) {
                const std::optional<Money> hours = ComputeDayWorkedHours(row, rules);
                if (hours && *hours == Money())
                    ++withoutHours;
                else if (hours)
                    row.TotalHours = *hours;
            }
            F(sheets, "TOTAL_HOURS").setValue(row.TotalHours ? QVariant(row.TotalHours->toDouble()) : QVariant());
            F(sheets, "LAST_EDITOR").setAsInteger(monthSheet::currentUser());
            // A row posted when the month was laid was refused above, so this does not clear its
            // mark.
            F(sheets, "POSTED").setAsInteger(0);
            sheets.post();
        } catch (...) {
            // Drops the row being edited before the error goes on to the caller. Days handled
            // earlier in the loop are still marked Changed.
            sheets.cancel();
            throw;
        }
        written.push_back(&day);
    }
    SaveTimeSheetChanges(dmMis->sqlConn, sheets, month.Period.PeriodId, CurUserMayChangePeriod(branch.BranchId));
    // Flags change only after SaveTimeSheetChanges has returned; if it throws, the days stay
    // Changed and the next save takes them again. The pointers hold because month.Days is not
    // resized here.
    for (MonthDay* day : written) {
        day->Changed = false;
        day->Stored = true;
    }
    return withoutHours;
}

// On duty, extra and overtime are hours and enter Hours alone. System must be summed before Days,
// which includes it. With 20 regular days, 2 holidays, 1 day of illness and 3 hours of overtime,
// System is 2, Days 23 and Hours 3.
MonthTotals MonthTotalsOf(const SalaryDayCounts& c)
{
    MonthTotals t;
    t.Present = c.Regular;
    t.OnDuty = c.OnDuty;
    t.Extra = c.ExtraHours;
    t.Overtime = c.Overtime;
    t.Unpaid = c.UnpaidLeave;
    t.Absence = c.Absence;
    t.Sickness = c.Illness;
    t.EarnedOff = c.EarnedLeave;
    t.System = c.Holidays + c.MaternityLeave + c.Vacation + c.Course + c.FamilyPaid + c.RelativePaid;
    t.Days = t.System + t.Present + t.Unpaid + t.Absence + t.Sickness + t.EarnedOff;
    t.Hours = t.OnDuty + t.Extra + t.Overtime;
    return t;
}
