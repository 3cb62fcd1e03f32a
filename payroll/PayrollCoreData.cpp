/*
 * Carries payroll data between the database, the client datasets and the plain structs that the
 * pay rules calculate with. Functions ending in Of convert the current record of an open dataset,
 * the Read functions run their own SQL, and the two Store functions put results back into
 * datasets. Dates become day numbers and clock times minutes since midnight on the way in. Nulls
 * that mean "not set" are kept as empty optionals where the rules have to tell them from 0.
 */
#include "payroll/PayrollCoreData.h"

#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"

#include <QDate>
#include <QTime>

namespace {

std::optional<int> optionalInt(const Field& field)
{
    return field.isNull() ? std::nullopt : std::optional<int>(field.asInteger());
}

std::optional<Money> optionalMoney(const Field& field)
{
    return field.isNull() ? std::nullopt : std::optional<Money>(field.asMoney());
}

} // namespace

// Seconds are dropped, so 08:30:45 gives 510. A null time stays empty, since 0 is a real value
// here: midnight.
std::optional<int> ClockMinutes(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    const QTime time = value.toTime();
    return time.hour() * 60 + time.minute();
}

// The reverse of ClockMinutes. Hours wrap at 24, so 1500 minutes, an end at one o'clock the next
// day, become 01:00 and the day is lost. No minutes give a null that still has the time type. The
// minutes must not be negative, as QTime has no such time.
QVariant ClockTime(const std::optional<int>& minutes)
{
    return minutes ? QVariant(QTime(*minutes / 60 % 24, *minutes % 60)) : QVariant(QMetaType(QMetaType::QTime));
}

// Reads the record the dataset stands on, so the caller positions it first. ReadPayRunEmployees
// fills the same struct from SQL, and a new pay field has to be read in both places.
EmployeePayData EmployeePayDataOf(const ClientDataSet& employees)
{
    EmployeePayData e;
    e.EmployeeId = F(employees, "EMPLOYEE_ID").asInteger();
    e.Name = (F(employees, "NAME").asString() + u' ' + F(employees, "LAST_NAME").asString()).trimmed();
    e.PayrollWageType = F(employees, "PAYROLL_WAGE_TYPE").asInteger();
    // Salary and hourly rate are both read whatever the wage type; choosing between them, and
    // refusing a missing one, is left to the rate functions.
    e.Salary = optionalMoney(F(employees, "SALARY"));
    e.HourlyRate = optionalMoney(F(employees, "HOURLY_RATE"));
    e.OndutyRate = Money::fromDouble(F(employees, "ONDUTY_RATE").asFloat());
    e.ExtraTimeAsRate = F(employees, "EXTRA_TIME_AS_RATE").asInteger();
    if (!F(employees, "HIRE_DATE").isNull())
        e.HireDate = toDayNumber(F(employees, "HIRE_DATE").asDate());
    e.PayPeriod = F(employees, "PAY_PERIOD").asInteger();
    return e;
}

// Works on the current record, like EmployeePayDataOf.
BranchWorkTime BranchWorkTimeOf(const ClientDataSet& branches)
{
    BranchWorkTime b;
    b.BranchId = F(branches, "BRANCH_ID").asInteger();
    b.Name = F(branches, "NAME").asString();
    b.MonthOf30Days = F(branches, "MONTH_OF_30_DAYS").asInteger() == 1;
    b.WeeklyWorkDaysCount = optionalInt(F(branches, "WEEKLY_WORK_DAYS_COUNT"));
    b.WeeklyHours = optionalInt(F(branches, "WEEKLY_HOURS"));
    // Comes from a field the dataset itself has to supply; ReadBranchWorkTime, which has only the
    // table's columns, calculates it instead.
    b.DailyWorkHourCount = F(branches, "DailyWorkHourCount").asMoney();
    // An unset rate makes GetOvertimeRates fall back on its default, so null must not be turned
    // into 0 here.
    if (!F(branches, "OVER_TIME_RATE").isNull())
        b.OverTimeRate = Money::fromDouble(F(branches, "OVER_TIME_RATE").asFloat());
    if (!F(branches, "DOUBL_TIME_RATE").isNull())
        b.DoublTimeRate = Money::fromDouble(F(branches, "DOUBL_TIME_RATE").asFloat());
    b.FirstDayOfTheWeek = F(branches, "FIRST_DAY_OF_THE_WEEK").asInteger();
    b.EffectiveWeekendHoliday = F(branches, "EFFECTIVE_WEEKEND_HOLIDAY").asInteger() == 1;
    b.UseMinimumPresentTime = F(branches, "USE_MINIMUM_PRESENT_TIME").asInteger() == 1;
    b.AllowedDoubltimeHours = int(F(branches, "ALLOWED_DOUBLTIME_HOURS").asFloat());
    return b;
}

// START_DATE and LAST_DATE are held as day numbers already, so they are taken as integers without
// conversion.
PayPeriod PayPeriodOf(const ClientDataSet& periods)
{
    PayPeriod p;
    p.PeriodId = F(periods, "PERIOD_ID").asLargeInt();
    p.StartDate = F(periods, "START_DATE").asInteger();
    p.LastDate = F(periods, "LAST_DATE").asInteger();
    p.PeriodCycle = F(periods, "PERIOD_CYCLE").asInteger();
    return p;
}

// Takes the row by its record number instead of the current record. It has to agree field by field
// with ReadTimeSheetDays, which builds the same struct from the table.
TimeSheetDay TimeSheetDayAt(ClientDataSet& sheets, int recNo)
{
    const auto at = [&](const char* name) { return sheets.valueAt(recNo, sheets.fieldByName(QString::fromLatin1(name))); };
    TimeSheetDay day;
    day.WorkedDate = at("WORKED_DATE").toInt();
    day.Period1Type = at("PERIOD1_TYPE").toInt();
    day.Period2Type = at("PERIOD2_TYPE").toInt();
    // Hours that were never entered leave TotalHours at its initial value, so they are not mixed
    // up with an entered 0.
    if (const QVariant hours = at("TOTAL_HOURS"); !hours.isNull())
        day.TotalHours = Money::fromDouble(hours.toDouble());
    day.PaidLeaveSubtype = at("PAID_LEAVE_SUBTYPE").toInt();
    day.ReportTime1 = ClockMinutes(at("REPORT_TIME1"));
    day.LeaveTime1 = ClockMinutes(at("LEAVE_TIME1"));
    day.ReportTime2 = ClockMinutes(at("REPORT_TIME2"));
    day.LeaveTime2 = ClockMinutes(at("LEAVE_TIME2"));
    day.Posted = at("POSTED").toInt() == 1;
    return day;
}

// An EmployeeId of 0 asks for every employee. The result is keyed by employee number, with the
// days of each in date order; someone without a row in the range has no entry at all, so look him
// up with find rather than expect an empty list.
std::map<int, std::vector<TimeSheetDay>> ReadTimeSheetDays(DbConnection& connection, int FirstDay, int LastDay, int EmployeeId,
                                                           std::optional<int> transaction)
{
    // One employee's rows through the key alone (with the day index too the engine would
    // walk every employee's days); every employee's through the day index.
    const QString select = QStringLiteral("SELECT EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS,"
                                          " PAID_LEAVE_SUBTYPE, REPORT_TIME1, LEAVE_TIME1, REPORT_TIME2, LEAVE_TIME2, POSTED"
                                          " FROM PA_TIME_SHEETS WHERE WORKED_DATE BETWEEN :FIRST_DAY AND :LAST_DAY");
    // The PLAN clause names the primary key's index, so the statement fails if that index is
    // renamed or dropped. The date order comes from ORDER BY in both variants.
    DbQuery query(connection, select + (EmployeeId ? QStringLiteral(" AND EMPLOYEE_ID = :EMPLOYEE"
                                                                  " PLAN SORT (PA_TIME_SHEETS INDEX (PK_PA_TIME_SHEETS))"
                                                                  " ORDER BY WORKED_DATE")
                                                   : QStringLiteral(" ORDER BY EMPLOYEE_ID, WORKED_DATE")));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("FIRST_DAY"), FirstDay);
    query.setParam(QStringLiteral("LAST_DAY"), LastDay);
    // Bound only when the statement has the parameter.
    if (EmployeeId)
        query.setParam(QStringLiteral("EMPLOYEE"), EmployeeId);
    std::map<int, std::vector<TimeSheetDay>> days;
    for (query.open(); !query.eof(); query.next()) {
        TimeSheetDay day;
        day.WorkedDate = query.value(1).toInt();
        day.Period1Type = query.value(2).toInt();
        day.Period2Type = query.value(3).toInt();
        if (!query.value(4).isNull())
            day.TotalHours = Money::fromDouble(query.value(4).toDouble());
        day.PaidLeaveSubtype = query.value(5).toInt();
        day.ReportTime1 = ClockMinutes(query.value(6));
        day.LeaveTime1 = ClockMinutes(query.value(7));
        day.ReportTime2 = ClockMinutes(query.value(8));
        day.LeaveTime2 = ClockMinutes(query.value(9));
        day.Posted = query.value(10).toInt() == 1;
        days[query.value(0).toInt()].push_back(day);
    }
    return days;
}

// Returns each approved leave that touches the range, with its own dates and not cut to the range:
// for April, a leave from 28 March to 3 April comes back whole, and the caller must limit the days
// he counts. A leave without an end date lasts one day. The left join keeps a request whose leave
// type is missing, with an empty short key.
std::vector<LeaveRequest> ReadApprovedLeaves(DbConnection& connection, int EmployeeId, int FirstDay, int LastDay,
                                             std::optional<int> transaction)
{
    DbQuery query(connection,
                  QStringLiteral("SELECT R.BEGIN_DATE, COALESCE(R.END_DATE, R.BEGIN_DATE), COALESCE(R.LEAVE_CODE, 0), L.SHORT_KEY"
                                 " FROM PA_LEAVE_REQUESTS R LEFT JOIN PAYROLL_LEAVES L ON L.LEAVE_ID = R.LEAVE_ID"
                                 " WHERE R.EMPLOYEE_ID = :EMPLOYEE AND R.APPROVED = 1 AND R.BEGIN_DATE <= :LAST_DAY"
                                 " AND COALESCE(R.END_DATE, R.BEGIN_DATE) >= :FIRST_DAY ORDER BY R.BEGIN_DATE"));
    query.setTransaction(transaction);
    // The leave table has DATE columns, unlike WORKED_DATE of the time sheets, so the day numbers
    // are converted before they are bound.
    query.setParams({{QStringLiteral("EMPLOYEE"), EmployeeId},
                     {QStringLiteral("FIRST_DAY"), fromDayNumber(FirstDay)},
                     {QStringLiteral("LAST_DAY"), fromDayNumber(LastDay)}});
    std::vector<LeaveRequest> leaves;
    // The approval flag is simply true because the WHERE clause admits no other requests. Columns
    // 3 and 2 are swapped to follow the order of the struct's members.
    for (query.open(); !query.eof(); query.next())
        leaves.push_back({toDayNumber(query.value(0).toDate()), toDayNumber(query.value(1).toDate()), true,
                          query.value(3).toString(), query.value(2).toInt()});
    return leaves;
}

// The holidays come in no particular order, as the statement sorts nothing.
std::vector<BranchHoliday> ReadBranchHolidays(DbConnection& connection, int BranchId, int FirstDay, int LastDay,
                                              std::optional<int> transaction)
{
    // A holiday's days run from THE_DATE through ADDITIONAL more: one that
    // starts up to a year before the first day may still reach into it.
    DbQuery query(connection, QStringLiteral("SELECT THE_DATE, COALESCE(ADDITIONAL, 0) FROM BRANCH_HOLIDAYS"
                                             " WHERE BRANCH_ID = :BRANCH AND THE_DATE BETWEEN :FROM_DAY AND :LAST_DAY"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("BRANCH"), BranchId);
    query.setParam(QStringLiteral("FROM_DAY"), fromDayNumber(FirstDay - 366));
    query.setParam(QStringLiteral("LAST_DAY"), fromDayNumber(LastDay));
    std::vector<BranchHoliday> holidays;
    for (query.open(); !query.eof(); query.next()) {
        const BranchHoliday holiday{toDayNumber(query.value(0).toDate()), query.value(1).toInt()};
        // The SQL can only limit the starting day, so the end is tested here. For a range from 1
        // January, a holiday on 30 December with 3 additional days reaches 2 January and is kept;
        // with 1 it ends on 31 December and is dropped.
        if (holiday.TheDate + holiday.Additional >= FirstDay)
            holidays.push_back(holiday);
    }
    return holidays;
}

// Builds the heads in three passes: the heads, then their equations, then the operands of each
// equation. The order matters, because each pass attaches its rows to what the one before has
// stored, and rows whose head or equation is not there are passed over.
std::map<int, SalaryHead> ReadSalaryHeads(DbConnection& connection)
{
    std::map<int, SalaryHead> heads;
    DbQuery query(connection, QStringLiteral("SELECT HEAD_ID, DESCRIPTION, PAY_HD_TYPE, HEAD_ELEMENT_SOURCE, CALCULATION_METHOD,"
                                             " COMPUTE_ON, AMOUNT, AMOUNT_LIMIT_TO, RECURRING, BASIC_COMPONENT, GROSSPAY_COMPONENT"
                                             " FROM PA_SALARY_HEADS"));
    for (query.open(); !query.eof(); query.next()) {
        SalaryHead h;
        h.HeadId = query.value(0).toInt();
        h.Description = query.value(1).toString();
        h.PayHdType = query.value(2).toInt();
        h.HeadElementSource = query.value(3).toInt();
        h.CalculationMethod = query.value(4).toInt();
        h.ComputeOn = query.value(5).toInt();
        h.Amount = moneyOf(query.value(6));
        h.AmountLimitTo = moneyOf(query.value(7));
        h.Recurring = query.value(8).toInt();
        h.BasicComponent = query.value(9).toInt() == 1;
        h.GrosspayComponent = query.value(10).toInt() == 1;
        heads.emplace(h.HeadId, h);
    }
    // Keeps a position instead of a pointer, since an equation may move in memory whenever its
    // vector grows.
    std::map<int, std::pair<int, std::size_t>> equationOf;  // EARNING_CALC_ID -> head, position
    query.setSql(QStringLiteral("SELECT EARNING_CALC_ID, HEAD_ID, FROM_AMOUNT, UPTO_AMOUNT, AMOUNT_VALUE, FLAT_AMOUNT,"
                                " SOURCES_OPERATIONS FROM PA_EARNNING_CALCULATIONS ORDER BY EARNING_CALC_ID"));
    for (query.open(); !query.eof(); query.next()) {
        const auto head = heads.find(query.value(1).toInt());
        if (head == heads.end())
            continue;
        SalaryHeadEquation e;
        e.EarningCalcId = query.value(0).toInt();
        e.FromAmount = moneyOf(query.value(2));
        // A null upper amount is left as the struct has it, so that an open range is not read as
        // one ending at 0.
        if (!query.value(3).isNull())
            e.UptoAmount = moneyOf(query.value(3));
        e.AmountValue = moneyOf(query.value(4));
        e.FlatAmount = query.value(5).toInt();
        e.SourcesOperations = query.value(6).toString();
        // Has to come before the push_back: the size is then the index the equation is about to
        // get. For the second equation of head 7 it stores {7, 1}.
        equationOf[e.EarningCalcId] = {head->first, head->second.Equations.size()};
        head->second.Equations.push_back(e);
    }
    query.setSql(QStringLiteral("SELECT EARNING_CALC_ID, ITEM_NO, HEAD_ID, CALCULATION_METHOD, COMPUTE_ONCE"
                                " FROM PA_EARNNING_CALC_SOURCES ORDER BY EARNING_CALC_ID, ITEM_NO"));
    for (query.open(); !query.eof(); query.next()) {
        const auto at = equationOf.find(query.value(0).toInt());
        if (at == equationOf.end())
            continue;
        // The head is sure to exist, as equationOf holds only heads found above, so the square
        // brackets never add an empty one. Operands line up by ITEM_NO through the ORDER BY.
        heads[at->second.first].Equations[at->second.second].Operands.push_back(
            {query.value(1).toInt(), query.value(2).toInt(), query.value(3).toInt(), query.value(4).toInt() == 1});
    }
    return heads;
}

// The counterpart of PayRunContext::ReadPayInputs for one employee. Inputs.Employee and
// Inputs.Period must be filled in before the call, as they select the rows. Nothing is cleared
// first: assignments and reimbursements are appended, and head amounts from an earlier call stay
// unless overwritten, so start from fresh inputs for each employee.
void ReadEmployeeHeadInputs(DbConnection& connection, HeadRunInputs& Inputs)
{
    const int employee = Inputs.Employee.EmployeeId;
    DbQuery query(connection, QStringLiteral("SELECT HEAD_ID, AMOUNT, AMOUNT_SOURCE FROM PA_EMP_SALARY_HEADS WHERE EMPLOYEE_ID = :EMPLOYEE"));
    query.setParam(QStringLiteral("EMPLOYEE"), employee);
    for (query.open(); !query.eof(); query.next()) {
        const int head = query.value(0).toInt();
        Inputs.EmployeeHeads[head] = {head, employee, moneyOf(query.value(1)), query.value(2).toInt()};
    }
    // Heads of type 4 and 5 take their period amount from COMP_CONTRIBUTION, the others from
    // AMOUNT. The join also leaves out amounts whose head no longer exists.
    query.setSql(QStringLiteral("SELECT A.HEAD_ID, CASE WHEN H.PAY_HD_TYPE IN (4, 5) THEN A.COMP_CONTRIBUTION ELSE A.AMOUNT END"
                                " FROM PA_EARN_DEDUT_AMOUNTS A JOIN PA_SALARY_HEADS H ON H.HEAD_ID = A.HEAD_ID"
                                " WHERE A.PAY_PERIOD_ID = :PERIOD AND A.EMPLOYEE_ID = :EMPLOYEE"));
    query.setParam(QStringLiteral("PERIOD"), Inputs.Period.PeriodId);
    query.setParam(QStringLiteral("EMPLOYEE"), employee);
    for (query.open(); !query.eof(); query.next())
        Inputs.PeriodAmounts[query.value(0).toInt()] = moneyOf(query.value(1));
    query.setSql(QStringLiteral("SELECT T.ASSIGNMENT_ID, T.DESCRIPTION, T.APPROVED,") + PaidColumn
                 + QStringLiteral(", T.LAST_DATE, T.TRAVEL_COST, T.OTHER_COSTS, T.APPLICABLE_POLICY FROM PA_ASSIGNMENTS T"
                                  " WHERE T.EMPLOYEE_ID = :EMPLOYEE ORDER BY T.ASSIGNMENT_ID"));
    // PERIOD is bound for the sake of PaidColumn, as the rest of the statement doesn't use it.
    query.setParam(QStringLiteral("EMPLOYEE"), employee);
    query.setParam(QStringLiteral("PERIOD"), Inputs.Period.PeriodId);
    for (query.open(); !query.eof(); query.next())
        Inputs.Assignments.push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toInt() == 1,
                                      query.value(3).toInt() == 1,
                                      query.value(4).isNull() ? 0 : toDayNumber(query.value(4).toDate()),
                                      moneyOf(query.value(5)), moneyOf(query.value(6)), query.value(7).toInt()});
    query.setSql(QStringLiteral("SELECT T.APPROVED,") + PaidColumn
                 + QStringLiteral(", T.REMBURSEMENT, T.ENTRY_ID FROM PA_WORK_EXP_REQUESTS T WHERE T.EMPLOYEE_ID = :EMPLOYEE"));
    query.setParam(QStringLiteral("EMPLOYEE"), employee);
    query.setParam(QStringLiteral("PERIOD"), Inputs.Period.PeriodId);
    for (query.open(); !query.eof(); query.next())
        Inputs.Reimbursements.push_back({query.value(0).toInt() == 1, query.value(1).toInt() == 1, moneyOf(query.value(2)),
                                         query.value(3).toLongLong()});
}

// Updates the employee's row for the period or adds it when there is none, so a repeated
// calculation replaces its earlier figures instead of adding a second row.
void StoreSalaryDayCounts(ClientDataSet& summary, qint64 PeriodId, int EmployeeId, const SalaryDayCounts& c)
{
    if (summary.locate(QStringLiteral("PERIOD_ID;EMPLOYEE_ID"), QVariantList{PeriodId, EmployeeId})) {
        summary.edit();
    } else {
        summary.append();
        F(summary, "PERIOD_ID").setAsLargeInt(PeriodId);
        F(summary, "EMPLOYEE_ID").setAsInteger(EmployeeId);
    }
    // Pairs each amount column with its count, so a new one needs just another pair. Zeros are
    // written too; otherwise a figure from an earlier calculation would remain in an existing row.
    const std::pair<const char*, Money> amounts[] = {
        {"ON_DUTY", c.OnDuty}, {"EXTRA_HOURS", c.ExtraHours}, {"OVERTIME", c.Overtime}, {"DBL_TIME", c.DblTime},
        {"UNPAID_LEAVE", c.UnpaidLeave}, {"ABSENCE", c.Absence}, {"ILLNESS", c.Illness}, {"EARNED_LEAVE", c.EarnedLeave},
        {"WEEKEND", c.Weekend}, {"HOLIDAYS", c.Holidays}, {"VACATION", c.Vacation}, {"MATERNITY_LEAVE", c.MaternityLeave},
        {"FAMILY_PAID", c.FamilyPaid}, {"RELATIVE_PAID", c.RelativePaid}, {"COURSE", c.Course}, {"REGULAR", c.Regular},
    };
    for (const auto& [column, value] : amounts)
        F(summary, column).setAsMoney(value);
    F(summary, "PRESENT_COUNT").setAsInteger(c.PresentCount);
    F(summary, "PAID_LEAVE_COUNT").setAsInteger(c.PaidLeaveCount);
    summary.post();
}

// Replaces the whole content of the dataset, so an empty list leaves it empty. The values are
// matched to fields by position: changing the order of the dataset's fields means changing it here
// as well.
void StoreDailyHours(ClientDataSet& dailyHours, const std::vector<DailyHours>& days)
{
    dailyHours.emptyDataSet();
    for (const DailyHours& d : days)
        dailyHours.appendRecord({d.Day, QVariant::fromValue(d.RegularHours), QVariant::fromValue(d.RegularAmount),
                                 QVariant::fromValue(d.OvertimeHours), QVariant::fromValue(d.OvertimeAmount),
                                 QVariant::fromValue(d.OnDutyHours), QVariant::fromValue(d.OnDutyAmount), d.DayType});
}
