/*
 * Works out the leave each employee earns in a pay period and stores it with the period's day
 * counts. RunLeaveProcessing opens a transaction, lets a LeaveRun go through the employees grade
 * by grade, and changes the period's state in the same commit. For one employee the path leads
 * from time-sheet rows to day counts, then through the leave-type rules to his balance rows. The
 * rule functions work on plain values without the database; what must last between runs, such as
 * the maternity countdown, lives in the balance row. After an update conflict the whole attempt is
 * made again with a new LeaveRun.
 */
#include "payroll/LeaveRun.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "payroll/DayCounts.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayRates.h"
#include "payroll/PayRunData.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollJournalBuffer.h"
#include "payroll/PayrollRunSink.h"
#include "payroll/WorkCalendar.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/EmployeeRules.h"

#include <QDate>
#include <map>

namespace {

// Keeps a null column apart from a stored 0, a difference the service and branch rules depend on.
std::optional<int> optionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

std::optional<Money> optionalDays(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<Money>(Money::fromDouble(value.toDouble()));
}

// For columns where null and 0 mean the same; optionalDays is used where they do not.
Money daysOf(const QVariant& value)
{
    return optionalDays(value).value_or(Money());
}

// A whole count of thirty days in a day count, truncated.
Money quarterPerThirtyDays(Money days)
{
    // Taking 1 off first makes a step begin on the day after each thirty: 30 days give 29 / 30 =
    // 0, 31 give 1, 61 give 2. Both raw values have the same scale, so the scale cancels out and
    // the integer division drops the rest.
    const std::int64_t months = (days - Money::fromInt(1)).raw() / Money::fromInt(30).raw();
    // The share grows by one fixed step for each full thirty days. abs keeps it from going
    // negative for a negative day count.
    return Money::fromRaw(2500).multipliedBy(months).abs();
}

} // namespace

// The longer entitlement needs service strictly above the limit: with 21 days, 30 new days and a
// limit of 60 months, 60 months still give 21 and 61 give 30. If either the new days or the limit
// is null, the allotted days stand.
Money ServiceRuleDays(const LeaveTypeRule& type, Money monthsOfService)
{
    if (!type.NewDurationDays || !type.WorkedMonthLimit)
        return type.AllotedDaysPerPeriod;
    return monthsOfService > Money::fromInt(*type.WorkedMonthLimit) ? *type.NewDurationDays : type.AllotedDaysPerPeriod;
}

// Splits the period's illness into paid and unpaid days and returns the unpaid ones. yearlyUsed
// must be the days used apart from this illness, since the illness is added to it below.
Money UnpaidSickDays(Money illness, Money allotedDays, int fixedLeave, Money yearlyUsed)
{
    if (illness.isZero())
        return {};
    const Money remaining = allotedDays - yearlyUsed;
    // The allotment is used up, so all of the illness is unpaid under either kind of leave.
    if (remaining <= Money())
        return illness;
    // A fixed leave pays in full up to the allotment: 10 allotted, 8 used and 5 ill leave 2 paid
    // and 3 unpaid.
    if (fixedLeave == 1)
        return remaining < illness ? illness - remaining : Money();
    const Money total = yearlyUsed + illness;
    const Money over = total - allotedDays;
    // Within the allotment the unpaid share depends on how far the year's total has come. With 120
    // allotted, 40 used and 5 ill, the total of 45 has passed one thirty, so one step of the share
    // applies to all 5 days.
    if (over <= Money())
        return illness.multipliedBy(quarterPerThirtyDays(total));
    // Days beyond the allotment are unpaid in full, the others at the share reached at the
    // allotment. With 120 allotted, 118 used and 5 ill, over is 3: the first 2 days take three
    // steps of the share, as 119 / 30 = 3, and the 3 are added whole.
    return (illness - over).multipliedBy(quarterPerThirtyDays(allotedDays)) + over;
}

namespace {

// Base days of the vacation and sick-leave rules.
Money baseDays(const LeaveTypeRule& type, Money monthsOfService)
{
    if (type.FixedLeave == 1)
        return type.AllotedDaysPerPeriod;
    // A limit of 0 is treated like no limit here. Passed on to ServiceRuleDays it would grant the
    // new duration after any service above 0. maternityDays calls ServiceRuleDays directly and so
    // does not get this exception.
    if (type.WorkedMonthLimit && *type.WorkedMonthLimit != 0)
        return ServiceRuleDays(type, monthsOfService);
    return type.AllotedDaysPerPeriod;
}

// D, the days of the period that earn leave.
Money periodDayTotal(const SalaryDayCounts& c)
{
    // On-duty days, unpaid leave, absence, maternity leave and RelativePaid are left out, so they
    // lower a pro-rated entitlement.
    return c.Regular + c.Weekend + c.Illness + c.FamilyPaid + c.Holidays + c.Course + c.Vacation;
}

// The entitlement n is per month. The period's days are scaled to a month, n is pro-rated or
// withheld on that basis, and the result is divided back to the length of the period.
Money vacationDays(const LeaveTypeRule& type, const LeaveRuleInputs& in)
{
    Money n = baseDays(type, in.MonthsOfService);
    if (n.isZero())
        return {};
    const Money d = periodDayTotal(in.Counts);
    Money p = d.multipliedBy(in.PeriodFactor);
    // A period total strictly between 20 and 40 days counts as a full month of 30, whatever the
    // factor, so a few missing days cost nothing. With factor 1, 26 days count as 30, but 20 stay
    // 20.
    if ((d - Money::fromInt(30)).abs() < Money::fromInt(10))
        p = Money::fromInt(30);
    // A GenderLimit of 2 selects pro-rating: 2 days a month and p = 15 give 2 * 15 / 30 = 1.
    // Otherwise it is all or nothing, with NewDurationDays as the least number of days needed.
    if (type.GenderLimit == 2)
        n = n.multipliedBy(p).dividedBy(Money::fromInt(30));
    else if (type.NewDurationDays && p < *type.NewDurationDays)
        n = Money();
    // Back from month to period: with two periods a month, an entitlement of 2 gives 1 in each.
    return n.dividedBy(in.PeriodFactor);
}

// Works as vacationDays does, but without rounding to a full month, and the all-or-nothing
// threshold is RepeateionNo, used only when GenderLimit is 3.
Money sickDays(const LeaveTypeRule& type, const LeaveRuleInputs& in)
{
    Money n = baseDays(type, in.MonthsOfService);
    if (n.isZero())
        return {};
    const Money p = periodDayTotal(in.Counts).multipliedBy(in.PeriodFactor);
    if (type.GenderLimit == 2)
        n = n.multipliedBy(p).dividedBy(Money::fromInt(30));
    else if (type.GenderLimit == 3 && p < Money::fromInt(type.RepeateionNo))
        n = Money();
    return n.dividedBy(in.PeriodFactor);
}

// The maternity rule; a run that only lowers the repetition counts 0.
Money maternityDays(const LeaveTypeRule& type, LeaveBalance& balance, const LeaveRuleInputs& in)
{
    const Money n = ServiceRuleDays(type, in.MonthsOfService);
    // Returns before the balance is touched, so a type without days does not advance the
    // countdown.
    if (n.isZero())
        return {};
    // While the countdown from an earlier grant runs, each call lowers it by one and grants
    // nothing, even if the period holds maternity days. LastAmount keeps the value of that grant.
    if (balance.SpecialRepeationLimit != 0) {
        --balance.SpecialRepeationLimit;
        return {};
    }
    if (in.Counts.MaternityLeave.isZero()) {
        balance.LastAmount = Money();
        return {};
    }
    // Grants a twelfth now and blocks the next 11 calls. For 60 days at a daily rate of 100 this
    // gives 5 days and a LastAmount of 500.
    balance.SpecialRepeationLimit = 11;
    balance.LastAmount = in.DailyRate.multipliedBy(n).dividedBy(Money::fromInt(12));
    return n.dividedBy(Money::fromInt(12));
}

// VL, SK and MT rows are left as they are at 0 days (or below -1).
std::optional<Money> unlessNone(Money days)
{
    // Without a value processEmployee leaves YearlyEarned and Balance alone; a 0 would take the
    // days of the previous run back out.
    return days.isZero() || days < Money::fromInt(-1) ? std::nullopt : std::optional<Money>(days);
}

} // namespace

// Only the maternity rule changes the balance passed in, its countdown and LastAmount; the caller
// applies the returned days itself. Codes are compared exactly, so the key must be trimmed and in
// upper case.
LeaveDays LeaveDaysEarned(const LeaveTypeRule& type, LeaveBalance& balance, const LeaveRuleInputs& in, bool applies)
{
    const SalaryDayCounts& c = in.Counts;
    const QString& code = type.ShortKey;
    // PL and UL are answered before applies is looked at, because they have no account check and
    // the caller passes false for them. Their days are returned even at 0, which resets the
    // Balance of an earlier run.
    if (code == u"PL")
        return {c.FamilyPaid + c.Course + c.RelativePaid, std::nullopt};
    if (code == u"UL")
        return {c.UnpaidLeave + c.Absence, std::nullopt};
    if (code != u"VL" && code != u"SK" && code != u"MT" && code != u"IA")
        return {};
    if (!applies)
        return {};
    if (code == u"VL")
        return {unlessNone(vacationDays(type, in)), std::nullopt};
    if (code == u"SK")
        return {unlessNone(sickDays(type, in)), std::nullopt};
    if (code == u"MT")
        return {unlessNone(maternityDays(type, balance, in)), std::nullopt};
    // The unpaid sickness is returned as money, also when it is 0, so that a new run replaces an
    // amount stored before. Days are earned only by a fixed leave.
    const Money unpaid = UnpaidSickDays(c.Illness, type.AllotedDaysPerPeriod, type.FixedLeave, balance.YearlyUsed);
    const Money days = type.FixedLeave == 1 ? type.AllotedDaysPerPeriod : Money();
    return {days.isZero() ? std::nullopt : std::optional<Money>(days), unpaid.multipliedBy(in.DailyRate)};
}

namespace {

// The company's categories the account checks resolve.
struct LeaveCategories {
    int Payable = 0;          // VACATION_PAYBLE_CAT
    int VacationExpense = 0;  // VACATION_EXPENSE_CAT
    int SicknessExpense = 0;  // SICKNESS_EXPENSE_ACC_CATAG
    int MaternityExpense = 0; // MATERNITY_EXPENSE_ACC_CATAG
    int HolidayExpense = 0;   // HOLIDAY_EXPENSE_ACC_CATAG
};

enum class AccountCheck { Vacation, Sick, Maternity, Accident, Holiday };

// The lines an account check lists, by what it misses (null: none).
struct CheckLines {
    // Shown when no payable category is set for the company.
    const char* payableNotSet;
    // Shown when the expense category of the check is not set.
    const char* expenseNotSet;
    // Shown when the expense category is set but gives no account for the employee; the run then
    // stops.
    const char* noExpense;
};

// The lines are kept untranslated, as they are the keys that accountCheck passes to tr.
const char* const NoPayableAccount = "Leave payable financial is missing causing only loss of extra details";

CheckLines linesOf(AccountCheck check)
{
    switch (check) {
    case AccountCheck::Vacation:
    case AccountCheck::Holiday:
        return {"Company leave payable account category is not defined",
                "Vacation leave expense financial account category is not defined",
                "Vacation leave expense financial is missing causing only loss of extra details"};
    // The sick check stays silent about categories that are not set; it reports only a missing
    // expense account.
    case AccountCheck::Sick:
        return {nullptr, nullptr, "Sickness leave expense financial is missing causing only loss of extra details"};
    case AccountCheck::Maternity:
        return {"Company leave payable account category is not defined",
                "Maternity leave expense financial account category is not defined",
                "Maternity leave expense financial is missing causing only loss of extra details"};
    case AccountCheck::Accident:
        return {"The Company leave payable account financial category is not defined",
                "Sickness leave expense financial account category is not defined",
                "Industrial accident leave expense financial is missing causing only loss of extra details"};
    }
    return {};
}

// One attempt at the run, inside the caller's transaction. It holds references to the period, sink
// and options, so these must outlive it, and its caches are valid for this attempt alone.
class LeaveRun {
public:
    LeaveRun(DbConnection& connection, const PayPeriodRecord& period, PayrollRunSink& sink, const LeaveRunOptions& options,
             int transaction)
        : m_db(connection), m_period(period), m_sink(sink), m_options(options), m_tx(transaction),
          m_refused(sink, options.EmployeeCount)
    {
    }

    LeaveRunOutcome run();

private:
    BranchWorkTime readBranch();
    LeaveCategories readCategories();
    std::vector<int> readGrades();
    std::map<int, LeaveTypeRule> readLeaveTypes(int grade);
    std::vector<LeaveBalance> readBalances(int employeeId);

    std::optional<QString> refusal(const PayRunEmployee& employee, size_t sheetDays);
    void processEmployee(PayRunEmployee& employee, const std::map<int, LeaveTypeRule>& types);
    int accountCheck(AccountCheck check, const PayRunEmployee& employee);
    void storeCounts(int employeeId, const SalaryDayCounts& counts);
    void storeBalance(int employeeId, const LeaveBalance& before, const LeaveBalance& after);
    void keepJobCostList(int grade, bool clear);

    DbConnection& m_db;
    const PayPeriodRecord& m_period;
    PayrollRunSink& m_sink;
    const LeaveRunOptions& m_options;
    int m_tx;
    RefusedEmployees m_refused;
    BranchWorkTime m_branch;
    LeaveCategories m_categories;
    // Time-sheet rows of the period by employee, read once for the whole run; processEmployee
    // works on them in place.
    std::map<int, std::vector<TimeSheetDay>> m_sheets;
    std::map<std::pair<int, int>, qint64> m_accounts;  // (category, employee)
    int m_processed = 0;
};

// Reads the week, hours and overtime settings that the day counts and rates of every employee in
// the run use.
BranchWorkTime LeaveRun::readBranch()
{
    DbQuery query(m_db, QStringLiteral("SELECT BRANCH_ID, NAME, MONTH_OF_30_DAYS, WEEKLY_WORK_DAYS_COUNT, WEEKLY_HOURS,"
                                       " OVER_TIME_RATE, DOUBL_TIME_RATE, FIRST_DAY_OF_THE_WEEK, EFFECTIVE_WEEKEND_HOLIDAY,"
                                       " USE_MINIMUM_PRESENT_TIME, ALLOWED_DOUBLTIME_HOURS FROM BRANCHES WHERE BRANCH_ID = :BRANCH_ID"));
    query.setTransaction(m_tx);
    query.setParam(QStringLiteral("BRANCH_ID"), m_period.BranchId);
    query.open();
    if (query.eof())
        fail("Branch was not found");
    BranchWorkTime b;
    b.BranchId = query.value(0).toInt();
    b.Name = query.value(1).toString();
    b.MonthOf30Days = query.value(2).toInt() == 1;
    b.WeeklyWorkDaysCount = optionalInt(query.value(3));
    b.WeeklyHours = optionalInt(query.value(4));
    // Takes the raw columns, so a null in either goes in as 0, while the two optional members
    // above keep the null.
    b.DailyWorkHourCount = DailyWorkHourCount(query.value(4).toInt(), query.value(3).toInt());
    b.OverTimeRate = optionalDays(query.value(5));
    b.DoublTimeRate = optionalDays(query.value(6));
    b.FirstDayOfTheWeek = query.value(7).toInt();
    b.EffectiveWeekendHoliday = query.value(8).toInt() == 1;
    b.UseMinimumPresentTime = query.value(9).toInt() == 1;
    // A fraction of an hour is cut off, not rounded.
    b.AllowedDoubltimeHours = int(query.value(10).toDouble());
    return b;
}

LeaveCategories LeaveRun::readCategories()
{
    DbQuery query(m_db, QStringLiteral("SELECT FIRST 1 VACATION_PAYBLE_CAT, VACATION_EXPENSE_CAT, SICKNESS_EXPENSE_ACC_CATAG,"
                                       " MATERNITY_EXPENSE_ACC_CATAG, HOLIDAY_EXPENSE_ACC_CATAG FROM COMPANY"));
    query.setTransaction(m_tx);
    query.open();
    LeaveCategories c;
    // Without a COMPANY row all categories stay 0 and the account checks report them as not set;
    // the run goes on.
    if (query.eof())
        return c;
    c.Payable = query.value(0).toInt();
    c.VacationExpense = query.value(1).toInt();
    c.SicknessExpense = query.value(2).toInt();
    c.MaternityExpense = query.value(3).toInt();
    c.HolidayExpense = query.value(4).toInt();
    return c;
}

std::vector<int> LeaveRun::readGrades()
{
    DbQuery query(m_db, QStringLiteral("SELECT GRADE_ID FROM PAYROL_GRADES ORDER BY GRADE_ID"));
    query.setTransaction(m_tx);
    std::vector<int> grades;
    for (query.open(); !query.eof(); query.next())
        grades.push_back(query.value(0).toInt());
    return grades;
}

// The types of one grade only, by LEAVE_ID, so processEmployee skips a balance whose leave type
// belongs to another grade.
std::map<int, LeaveTypeRule> LeaveRun::readLeaveTypes(int grade)
{
    DbQuery query(m_db, QStringLiteral("SELECT LEAVE_ID, SHORT_KEY, ALLOTED_DAYS_PER_PERIOD, NEW_DURATION_DAYS, WORKED_MONTH_LIMIT,"
                                       " FIXED_LEAVE, GENDER_LIMIT, REPEATEION_NO FROM PAYROLL_LEAVES WHERE GRADE_ID = :GRADE_ID"));
    query.setTransaction(m_tx);
    query.setParam(QStringLiteral("GRADE_ID"), grade);
    std::map<int, LeaveTypeRule> types;
    for (query.open(); !query.eof(); query.next()) {
        LeaveTypeRule t;
        t.LeaveId = query.value(0).toInt();
        // Trimmed because LeaveDaysEarned and the account checks compare the whole key.
        t.ShortKey = query.value(1).toString().trimmed();
        t.AllotedDaysPerPeriod = daysOf(query.value(2));
        t.NewDurationDays = optionalDays(query.value(3));
        t.WorkedMonthLimit = optionalInt(query.value(4));
        t.FixedLeave = query.value(5).toInt();
        t.GenderLimit = query.value(6).toInt();
        t.RepeateionNo = query.value(7).toInt();
        types[t.LeaveId] = t;
    }
    return types;
}

std::vector<LeaveBalance> LeaveRun::readBalances(int employeeId)
{
    // Found through the employee's index and then sorted: ordering by the
    // key itself would walk the key's index over every employee's balances.
    DbQuery query(m_db, QStringLiteral("SELECT LEAVE_ID, YEARLY_EARNED, YEARLY_USED, BALANCE, LAST_AMOUNT, SPECIAL_REPEATION_LIMIT"
                                       " FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = :EMPLOYEE_ID ORDER BY LEAVE_ID + 0"));
    query.setTransaction(m_tx);
    query.setParam(QStringLiteral("EMPLOYEE_ID"), employeeId);
    std::vector<LeaveBalance> rows;
    // The values fill LeaveBalance by position, so the column list and the order of its members
    // must change together.
    for (query.open(); !query.eof(); query.next())
        rows.push_back({query.value(0).toInt(), moneyOf(query.value(1)), moneyOf(query.value(2)), moneyOf(query.value(3)),
                        moneyOf(query.value(4)), query.value(5).toInt()});
    return rows;
}

// Why the employee takes no part in the run (he may not be paid for the
// period, or lacks a time-sheet row for a day of it), or none.
std::optional<QString> LeaveRun::refusal(const PayRunEmployee& e, size_t sheetDays)
{
    if (std::optional<QString> reason = PayRefusal(m_db, m_tx, m_period, e))
        return reason;
    // Both ends are day numbers and included: a period from day 100 to day 129 needs 30 rows. More
    // rows than days refuse the employee too.
    const int periodDays = m_period.LastDate - m_period.StartDate + 1;
    if (sheetDays == size_t(periodDays))
        return std::nullopt;
    const QString reason = tr("his time sheet holds %1 of the period's %2 days").arg(sheetDays).arg(periodDays);
    ApplicData::LogClientError(QString::number(e.Pay.EmployeeId) + QStringLiteral(": ") + reason);
    return reason;
}

// The outcome of an account check: 0 the rule does not apply, 1 a company
// category is not set, 2 both accounts found; a set category without an
// account stops the run.
int LeaveRun::accountCheck(AccountCheck check, const PayRunEmployee& e)
{
    if (e.EmploymentType != 1)
        return 0;
    // Holiday and vacation accounts matter only for employees whose Status is 1 to 3; the other
    // checks do not look at Status.
    if ((check == AccountCheck::Vacation || check == AccountCheck::Holiday) && (e.Status < 1 || e.Status > 3))
        return 0;
    const CheckLines lines = linesOf(check);
    const auto note = [&](const char* line) {
        if (line)
            m_refused.note(tr(line));
    };
    // Asks ResolveAccount once for each category and employee and keeps the answer, a missing
    // account included, as the holiday check is repeated for each balance row.
    const auto found = [&](int category) {
        const auto key = std::pair(category, e.Pay.EmployeeId);
        auto it = m_accounts.find(key);
        if (it == m_accounts.end())
            it = m_accounts.emplace(key, m_options.ResolveAccount(category, e.Pay.EmployeeId)).first;
        return it->second > 0;
    };
    // The payable category is needed for every check, even for the sick one, which has no line to
    // show here. The outcome 1 does not stop the leave from being earned.
    if (m_categories.Payable <= 0) {
        note(lines.payableNotSet);
        return 1;
    }
    if (!found(m_categories.Payable)) {
        note(NoPayableAccount);
        fail("Employee applicable account was not found");
    }
    // Sick leave and industrial accident share the sickness category.
    const int expense = check == AccountCheck::Vacation    ? m_categories.VacationExpense
                        : check == AccountCheck::Maternity ? m_categories.MaternityExpense
                        : check == AccountCheck::Holiday   ? m_categories.HolidayExpense
                                                           : m_categories.SicknessExpense;
    if (expense <= 0) {
        note(lines.expenseNotSet);
        return 1;
    }
    if (!found(expense)) {
        note(lines.noExpense);
        fail("Employee applicable account was not found");
    }
    return 2;
}

// Matches on period and employee, so a repeated run overwrites its own row. UNPAID_SICKNESS is not
// in the list and keeps its value until processEmployee sets it.
void LeaveRun::storeCounts(int employeeId, const SalaryDayCounts& c)
{
    m_db.execute(QStringLiteral("UPDATE OR INSERT INTO PA_SALARY_DETAILS (PERIOD_ID, EMPLOYEE_ID, REGULAR, ON_DUTY, EXTRA_HOURS,"
                                " OVERTIME, DBL_TIME, UNPAID_LEAVE, ABSENCE, ILLNESS, EARNED_LEAVE, WEEKEND, HOLIDAYS, VACATION,"
                                " MATERNITY_LEAVE, FAMILY_PAID, RELATIVE_PAID, COURSE, PRESENT_COUNT, PAID_LEAVE_COUNT)"
                                " VALUES (:PERIOD_ID, :EMPLOYEE_ID, :REGULAR, :ON_DUTY, :EXTRA_HOURS, :OVERTIME, :DBL_TIME,"
                                " :UNPAID_LEAVE, :ABSENCE, :ILLNESS, :EARNED_LEAVE, :WEEKEND, :HOLIDAYS, :VACATION,"
                                " :MATERNITY_LEAVE, :FAMILY_PAID, :RELATIVE_PAID, :COURSE, :PRESENT_COUNT, :PAID_LEAVE_COUNT)"
                                " MATCHING (PERIOD_ID, EMPLOYEE_ID)"),
                 {{QStringLiteral("PERIOD_ID"), m_period.PeriodId},
                  {QStringLiteral("EMPLOYEE_ID"), employeeId},
                  {QStringLiteral("REGULAR"), QVariant::fromValue(c.Regular)},
                  {QStringLiteral("ON_DUTY"), QVariant::fromValue(c.OnDuty)},
                  {QStringLiteral("EXTRA_HOURS"), QVariant::fromValue(c.ExtraHours)},
                  {QStringLiteral("OVERTIME"), QVariant::fromValue(c.Overtime)},
                  {QStringLiteral("DBL_TIME"), QVariant::fromValue(c.DblTime)},
                  {QStringLiteral("UNPAID_LEAVE"), QVariant::fromValue(c.UnpaidLeave)},
                  {QStringLiteral("ABSENCE"), QVariant::fromValue(c.Absence)},
                  {QStringLiteral("ILLNESS"), QVariant::fromValue(c.Illness)},
                  {QStringLiteral("EARNED_LEAVE"), QVariant::fromValue(c.EarnedLeave)},
                  {QStringLiteral("WEEKEND"), QVariant::fromValue(c.Weekend)},
                  {QStringLiteral("HOLIDAYS"), QVariant::fromValue(c.Holidays)},
                  {QStringLiteral("VACATION"), QVariant::fromValue(c.Vacation)},
                  {QStringLiteral("MATERNITY_LEAVE"), QVariant::fromValue(c.MaternityLeave)},
                  {QStringLiteral("FAMILY_PAID"), QVariant::fromValue(c.FamilyPaid)},
                  {QStringLiteral("RELATIVE_PAID"), QVariant::fromValue(c.RelativePaid)},
                  {QStringLiteral("COURSE"), QVariant::fromValue(c.Course)},
                  {QStringLiteral("PRESENT_COUNT"), c.PresentCount},
                  {QStringLiteral("PAID_LEAVE_COUNT"), c.PaidLeaveCount}},
                 m_tx);
}

// Writes only a row that changed, so an untouched balance is not locked or put in conflict with
// other workstations. YEARLY_USED is never written here, so it needs no comparison.
void LeaveRun::storeBalance(int employeeId, const LeaveBalance& before, const LeaveBalance& after)
{
    if (after.YearlyEarned == before.YearlyEarned && after.Balance == before.Balance && after.LastAmount == before.LastAmount
        && after.SpecialRepeationLimit == before.SpecialRepeationLimit)
        return;
    m_db.execute(QStringLiteral("UPDATE PA_EMP_LEAVES SET YEARLY_EARNED = :YEARLY_EARNED, BALANCE = :BALANCE,"
                                " LAST_AMOUNT = :LAST_AMOUNT, SPECIAL_REPEATION_LIMIT = :SPECIAL_REPEATION_LIMIT"
                                " WHERE LEAVE_ID = :LEAVE_ID AND EMPLOYEE_ID = :EMPLOYEE_ID"),
                 {{QStringLiteral("YEARLY_EARNED"), QVariant::fromValue(after.YearlyEarned)},
                  {QStringLiteral("BALANCE"), QVariant::fromValue(after.Balance)},
                  {QStringLiteral("LAST_AMOUNT"), QVariant::fromValue(after.LastAmount)},
                  {QStringLiteral("SPECIAL_REPEATION_LIMIT"), after.SpecialRepeationLimit},
                  {QStringLiteral("LEAVE_ID"), after.LeaveId},
                  {QStringLiteral("EMPLOYEE_ID"), employeeId}},
                 m_tx);
}

// The steps build on each other: the sheet must have its hours before the days are counted, and
// the counts must be stored before the balances, because UNPAID_SICKNESS updates the row that
// storeCounts makes.
void LeaveRun::processEmployee(PayRunEmployee& e, const std::map<int, LeaveTypeRule>& types)
{
    // A reference, so the hours filled in by the check are the ones DayCounter sees below, without
    // reading the table again.
    std::vector<TimeSheetDay>& days = m_sheets[e.Pay.EmployeeId];
    std::vector<size_t> filled;
    // One bad day throws and ends the whole run, whereas an employee turned away by refusal is
    // only passed over.
    if (const std::optional<int> refused = CheckTimeSheetHours(days, m_branch.DailyWorkHourCount, &filled))
        throw AppError(tr("Incorrect time sheet for employee: ") + QString::number(e.Pay.EmployeeId) + tr("; Date: ")
                       + fromDayNumber(*refused).toString(Qt::ISODate));
    // The rows given hours, in one statement: those CheckTimeSheetHours filled.
    if (!filled.empty())
        m_db.execute(QStringLiteral("UPDATE PA_TIME_SHEETS SET TOTAL_HOURS = IIF(PERIOD1_TYPE IN (4, 5), 0, :DAILY_HOURS)"
                                    " WHERE EMPLOYEE_ID = :EMPLOYEE_ID AND WORKED_DATE + 0 BETWEEN :FIRST_DAY AND :LAST_DAY"
                                    " AND TOTAL_HOURS IS NULL AND PERIOD1_TYPE = PERIOD2_TYPE"
                                    " AND PERIOD1_TYPE IN (1, 3, 4, 5, 6, 7, 11, 12, 13)"),
                     {{QStringLiteral("DAILY_HOURS"), m_branch.DailyWorkHourCount.toDouble()},
                      {QStringLiteral("EMPLOYEE_ID"), e.Pay.EmployeeId},
                      {QStringLiteral("FIRST_DAY"), m_period.StartDate},
                      {QStringLiteral("LAST_DAY"), m_period.LastDate}},
                     m_tx);
    CheckEmployeePayValues(e.Pay, m_branch);
    LeaveRuleInputs in;
    in.Counts = DayCounter(e.Pay, m_branch, days).CountPeriodDays();
    storeCounts(e.Pay.EmployeeId, in.Counts);

    // An hourly employee without a rate gets a daily rate of 0, which makes his unpaid sickness
    // and maternity amounts 0.
    in.DailyRate = e.Pay.salaried() ? GetSalariedRates(e.Pay, m_branch).Daily
                                    : e.Pay.HourlyRate.value_or(Money()).multipliedBy(m_branch.DailyWorkHourCount);
    // Pay periods in a year; any other PayPeriod value counts as monthly. Divided by 12 this gives
    // the periods per month: 2 for 24, about 2.17 for 26, about 4.33 for 52.
    const int perYear = e.Pay.PayPeriod == 2 ? 24 : e.Pay.PayPeriod == 3 ? 26 : e.Pay.PayPeriod == 4 ? 52 : 12;
    in.PeriodFactor = Money::fromInt(perYear).dividedBy(Money::fromInt(12));
    in.MonthsOfService = MonthsOfServiceAt(e.Pay, m_period.LastDate);

    for (const LeaveBalance& before : readBalances(e.Pay.EmployeeId)) {
        // Called for its lines and for stopping the run; its outcome is not used. It comes before
        // the type is looked up, so it also runs for balances that are then skipped.
        accountCheck(AccountCheck::Holiday, e);
        const auto type = types.find(before.LeaveId);
        if (type == types.end())
            continue;
        static const std::map<QString, AccountCheck> checked = {{QStringLiteral("VL"), AccountCheck::Vacation},
                                                                {QStringLiteral("SK"), AccountCheck::Sick},
                                                                {QStringLiteral("MT"), AccountCheck::Maternity},
                                                                {QStringLiteral("IA"), AccountCheck::Accident}};
        const auto check = checked.find(type->second.ShortKey);
        // Outcome 1, a category not set, still lets the leave be earned; only 0 withholds it.
        const bool applies = check != checked.end() && accountCheck(check->second, e) != 0;
        LeaveBalance after = before;
        const LeaveDays earned = LeaveDaysEarned(type->second, after, in, applies);
        if (earned.Days) {
            // Balance holds the days added last, so they are taken out before the new ones go in.
            // With 10 earned, a Balance of 2 and 3 new days the year comes to 11, and repeating
            // the run with the same 3 days leaves it at 11.
            after.YearlyEarned = before.YearlyEarned + *earned.Days - before.Balance;
            after.Balance = *earned.Days;
        }
        if (earned.UnpaidSickness)
            m_db.execute(QStringLiteral("UPDATE PA_SALARY_DETAILS SET UNPAID_SICKNESS = :UNPAID_SICKNESS"
                                        " WHERE PERIOD_ID = :PERIOD_ID AND EMPLOYEE_ID = :EMPLOYEE_ID"),
                         {{QStringLiteral("UNPAID_SICKNESS"), QVariant::fromValue(*earned.UnpaidSickness)},
                          {QStringLiteral("PERIOD_ID"), m_period.PeriodId},
                          {QStringLiteral("EMPLOYEE_ID"), e.Pay.EmployeeId}},
                         m_tx);
        // Called even when no days were earned, since the maternity rule may have changed the
        // countdown or LastAmount.
        storeBalance(e.Pay.EmployeeId, before, after);
    }
    ++m_processed;
}

// Called at both ends of a grade: first to drop what is kept for the grade and empty the list, so
// that nothing of the grade before remains in it, then to save the list. Without a list the run
// does neither.
void LeaveRun::keepJobCostList(int grade, bool clear)
{
    if (!m_options.JobCostList)
        return;
    if (clear) {
        ClearGradeJobCostList(m_db, m_tx, m_period.PeriodId, grade);
        if (m_options.JobCostList->active())
            m_options.JobCostList->emptyDataSet();
    } else {
        SaveGradeJobCostList(m_db, m_tx, m_period.PeriodId, grade, *m_options.JobCostList);
    }
}

LeaveRunOutcome LeaveRun::run()
{
    std::vector<PayRunEmployee> employees = ReadPayRunEmployees(m_db, m_tx, m_period);
    // Returns before anything is written; the caller then leaves the period's state as it is.
    if (employees.empty())
        return {true, 0, 0};
    m_branch = readBranch();
    m_categories = readCategories();
    m_sheets = ReadTimeSheetDays(m_db, m_period.StartDate, m_period.LastDate, 0, m_tx);
    const std::vector<int> grades = readGrades();
    m_sink.progress(tr("Started ...."));
    int done = 0;
    // Going by grade reads each grade's leave types once. An employee is taken only under his own
    // grade, so one whose GradeId is not in PAYROL_GRADES is neither processed nor refused.
    for (const int grade : grades) {
        keepJobCostList(grade, true);
        const std::map<int, LeaveTypeRule> types = readLeaveTypes(grade);
        for (PayRunEmployee& e : employees) {
            if (e.GradeId != grade)
                continue;
            m_refused.checkBeforeNext();
            m_sink.progress(e.Pay.displayName());
            // A terminated employee is passed over without a refusal and does not enter the
            // processed count.
            if (e.Terminated)
                continue;
            // An employee without any time-sheet row gets an empty list from this lookup, so
            // refusal sees 0 days and turns him away.
            if (const std::optional<QString> reason = refusal(e, m_sheets[e.Pay.EmployeeId].size())) {
                m_refused.refuse(RefusedEmployeeLine(e, *reason));
                continue;
            }
            processEmployee(e, types);
        }
        ++done;
        m_sink.progress(tr("Completed: ") + QString::number(done) + QStringLiteral(" ") + tr("of:") + QStringLiteral(" ") + QString::number(grades.size()));
        keepJobCostList(grade, false);
    }
    return {false, m_processed, m_refused.count()};
}

} // namespace

// Returns the outcome of the attempt that went through. NoEmployees means that nothing was
// committed.
LeaveRunOutcome RunLeaveProcessing(DbConnection& connection, qint64 periodId, PayrollRunSink& sink, const LeaveRunOptions& options)
{
    // A copy, so the default resolver can be added without changing the caller's options. It must
    // live as long as the LeaveRun, which refers to it.
    LeaveRunOptions effective = options;
    if (!effective.ResolveAccount)
        effective.ResolveAccount = [](int category, int employeeId) {
            // Without the main data module every account comes back as 0, which stops the run as
            // soon as a check needs an account for a category that is set.
            return dmMain ? dmMain->ConvertFinancialToAnAccount(category, employeeId, -1, -1, -1, -1, -1, -1) : qint64(0);
        };
    // A run that lost a row to another workstation's posting runs again.
    LeaveRunOutcome outcome;
    RunRetryingUpdateConflicts(
        [&] {
            // Transaction, period and LeaveRun are made inside the callable, because a repeated
            // attempt must read everything afresh; balances read before the conflict may be out of
            // date.
            DbTransactionScope scope(connection);
            const PayPeriodRecord period = CheckPayPeriodRun(connection, periodId, PayPeriodRun::Leaves, scope.id());
            LeaveRun run(connection, period, sink, effective, scope.id());
            outcome = run.run();
            if (outcome.NoEmployees)
                return;
            // In the same transaction as the balances, so the period cannot be marked as run
            // without them. The state read at the start of this attempt is passed along.
            ChangePayPeriodState(connection, scope.id(), periodId, PayPeriodRun::Leaves, period.State);
            scope.commit();
        },
        EmptyJournalBuffers);
    return outcome;
}
