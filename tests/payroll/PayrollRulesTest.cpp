/*
 * Checks payroll calculations against amounts worked out by hand, from a branch's working week up
 * to the pay of one head. Small builders make branches, employees, stored days and formula bands,
 * and each test changes only the fields its rule depends on. The stages build on one another:
 * rates and calendar come first, time sheet rows are counted into days, and those counts become
 * inputs of the head calculator. Numeric day type codes link the stages, so the same code must
 * mean the same thing in rows, formulas and the month matrix. The last tests cover the matrix in
 * which a month's hours are edited and the period states that block such edits.
 */
#include "payroll/DayCounts.h"
#include "payroll/HeadAmounts.h"
#include "payroll/PayRates.h"
#include "payroll/PayrollQuestions.h"
#include "payroll/TimeSheetEdits.h"
#include "payroll/WorkCalendar.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/EmployeeRules.h"

#include <QDate>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The result of the parse is not looked at, so pass only well-formed number texts; a typing error
// here would show up as a puzzling amount in some test, not as a parse failure.
Money m(const char* text)
{
    Money value;
    Money::tryParse(QString::fromLatin1(text), value);
    return value;
}

// Dates become plain integers, which is why tests can step through a period with `StartDate + i`
// or place a hire date with `LastDate - 913`.
int dayOf(int year, int month, int day)
{
    return toDayNumber(QDate(year, month, day));
}

// Daily hours are derived once, here, from the two weekly figures: 40 over 5 days and 48 over 6
// days both give 8. A test that later resets a weekly figure therefore still has the daily hours
// computed from the old one.
BranchWorkTime branchOf(int weeklyHours, int workDays, bool monthOf30Days)
{
    BranchWorkTime branch;
    branch.BranchId = 1;
    branch.Name = QStringLiteral("Main branch");
    branch.WeeklyHours = weeklyHours;
    branch.WeeklyWorkDaysCount = workDays;
    branch.MonthOf30Days = monthOf30Days;
    branch.DailyWorkHourCount = DailyWorkHourCount(weeklyHours, workDays);
    branch.FirstDayOfTheWeek = 6;  // Saturday
    return branch;
}

// Wage type 1 is the salaried kind; the hourly tests set 2 and fill in `HourlyRate` instead. The
// name matters, because error messages are checked for it.
EmployeePayData salariedEmployee(const char* salary)
{
    EmployeePayData employee;
    employee.EmployeeId = 12;
    employee.Name = QStringLiteral("Khalid");
    employee.PayrollWageType = 1;
    employee.Salary = m(salary);
    return employee;
}

// April 2026: thirty days, the 1st a Wednesday.
PayPeriod april()
{
    return PayPeriod{7, dayOf(2026, 4, 1), dayOf(2026, 4, 30), 1};
}

// Each half of the day has its own type code. Those used below include 1 present, 2 on duty, 3
// weekend, 4 unpaid leave, 5 absent, 6 sick, 10 holiday, 11 vacation and 13 paid leave. Hours left
// out stay unset, which is not the same as a stored zero.
TimeSheetDay sheetDay(int day, int p1, int p2, std::optional<Money> hours = std::nullopt, int subtype = 0)
{
    TimeSheetDay row;
    row.WorkedDate = day;
    row.Period1Type = p1;
    row.Period2Type = p2;
    row.TotalHours = hours;
    row.PaidLeaveSubtype = subtype;
    return row;
}

TEST(PayRates, DailyHourlyAndOvertimeRates)
{
    // A branch with 30-day months spreads the yearly salary over 364 days: 3640 x 12 / 364 = 120 a
    // day, and 120 / 8 hours = 15 an hour. The 48-hour branch below counts work days instead: 3120
    // x 12 / (52 x 6) = 120.
    const SalariedRates thirty = GetSalariedRates(salariedEmployee("3640"), branchOf(40, 5, true));
    EXPECT_EQ(thirty.Daily, m("120"));
    EXPECT_EQ(thirty.Hourly, m("15"));
    EXPECT_EQ(GetSalariedRates(salariedEmployee("3120"), branchOf(48, 6, false)).Daily, m("120"));

    EmployeePayData hourly;
    hourly.PayrollWageType = 2;
    hourly.HourlyRate = m("15");
    const BranchWorkTime noFactors = branchOf(40, 5, true);
    // With the setting at 1, the hourly 15 is paid at one and a half times (22.5) and twice (30),
    // although the branch sets no factors of its own. With 0 both rates are zero.
    struct {
        int asRate;
        Money overtime, doubleTime;
    } const cases[] = {{1, m("22.5"), m("30")}, {0, Money(), Money()}};
    for (const auto& c : cases) {
        hourly.ExtraTimeAsRate = c.asRate;
        const OvertimeRates rates = GetOvertimeRates(hourly, noFactors);
        EXPECT_EQ(rates.Overtime, c.overtime) << c.asRate;
        EXPECT_EQ(rates.DoubleTime, c.doubleTime) << c.asRate;
    }
}

TEST(PayRates, BranchWithoutItsWeekIsRefusedByName)
{
    // Each branch loses a different weekly figure, and the month setting differs too, so both ways
    // of reaching a rate meet missing data. `branchOf` has already filled the daily hours, so the
    // refusal must come from the weekly figure itself.
    BranchWorkTime noDays = branchOf(40, 5, false);
    noDays.WeeklyWorkDaysCount.reset();
    BranchWorkTime noHours = branchOf(40, 5, true);
    noHours.WeeklyHours.reset();
    for (const BranchWorkTime& branch : {noDays, noHours}) {
        try {
            GetSalariedRates(salariedEmployee("3000"), branch);
            ADD_FAILURE() << "a branch without its week was accepted";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Main branch"))) << e.message().toStdString();
        }
    }
}

TEST(PayRates, MonthsOfServiceEndAtThePeriod)
{
    EmployeePayData employee = salariedEmployee("1000");
    // Months are counted by average length, 365.25 / 12 = 30.4375 days: 913 / 30.4375 = 29.9959,
    // just short of 30. Without a hire date the service is zero, not an error.
    employee.HireDate = april().LastDate - 913;
    EXPECT_EQ(MonthsOfServiceAt(employee, april().LastDate), m("29.9959"));
    employee.HireDate.reset();
    EXPECT_EQ(MonthsOfServiceAt(employee, april().LastDate), Money());
}

TEST(WorkCalendar, HolidaysWeekendsAndLeaves)
{
    BranchWorkTime branch = branchOf(48, 6, true);  // weekend: Friday
    branch.EffectiveWeekendHoliday = true;
    const PayPeriod period = april();
    // A holiday of three days from Monday the 6th, one on Friday the 17th.
    const std::vector<BranchHoliday> holidays = {{dayOf(2026, 4, 6), 2}, {dayOf(2026, 4, 17), 0}};
    // The second number of a holiday is how many days follow the first, so {6th, 2} covers the
    // 6th, 7th and 8th and {17th, 0} a single day. An ordinary day such as the 9th has no entry at
    // all, so look a day up with `count` before using `at`.
    const WorkCalendar calendar = BuildWorkCalendar(branch, holidays, period.StartDate, period.LastDate);
    for (int d : {6, 7, 8})
        EXPECT_TRUE(calendar.at(dayOf(2026, 4, d)).Holiday) << d;
    EXPECT_FALSE(calendar.count(dayOf(2026, 4, 9)));
    EXPECT_TRUE(calendar.at(dayOf(2026, 4, 3)).Weekend);

    // The third field is the approval. The unapproved vacation spans the whole month on purpose:
    // if approval were ignored, its code would appear on days such as the 15th, which must stay
    // without a row.
    const std::vector<LeaveRequest> requests = {
        {dayOf(2026, 4, 20), dayOf(2026, 4, 22), true, QStringLiteral("SK"), 0},
        {dayOf(2026, 4, 27), dayOf(2026, 4, 27), true, QStringLiteral("PL"), 0},
        {dayOf(2026, 4, 13), dayOf(2026, 4, 14), false, QStringLiteral("SK"), 0},
        {dayOf(2026, 3, 25), dayOf(2026, 5, 4), false, QStringLiteral("VA"), 0},
    };
    const std::vector<TimeSheetDay> rows = PrepareTimeSheet(branch, calendar, period, {}, requests);
    // Only days with something to record get a row, so a missing day is reported as -1/-1, a pair
    // that no real day type can match.
    auto typesOf = [&](int d) {
        for (const TimeSheetDay& row : rows)
            if (row.WorkedDate == dayOf(2026, 4, d))
                return std::pair(row.Period1Type, row.Period2Type);
        return std::pair(-1, -1);
    };
    EXPECT_EQ(typesOf(17), std::pair(3, 3));    // the Friday holiday stays a weekend day
    EXPECT_EQ(typesOf(18), std::pair(10, 10));  // and moves to the Saturday
    EXPECT_EQ(typesOf(7), std::pair(10, 10));
    // Both the first and the last day of a request count as leave.
    for (int d : {20, 21, 22})
        EXPECT_EQ(typesOf(d), std::pair(6, 6)) << d;
    EXPECT_EQ(typesOf(27), std::pair(13, 13));
    EXPECT_EQ(typesOf(13), std::pair(-1, -1));  // unapproved: nothing
    EXPECT_EQ(typesOf(15), std::pair(-1, -1));

    // An approved request over the whole period covers every ordinary day.
    const std::vector<LeaveRequest> spanning = {{dayOf(2026, 3, 25), dayOf(2026, 5, 4), true, QStringLiteral("VA"), 0}};
    const std::vector<TimeSheetDay> vacation = PrepareTimeSheet(branch, calendar, period, {}, spanning);
    // The request begins in March and ends in May, yet there are 30 rows, so it is cut to the
    // period at both ends. The first and last rows are a Wednesday and a Thursday, both work days,
    // and carry the vacation code.
    EXPECT_EQ(vacation.size(), 30u);
    EXPECT_EQ(vacation.front().Period1Type, 11);
    EXPECT_EQ(vacation.back().Period1Type, 11);

    // A leave type without a code stops before anything is written.
    EXPECT_THROW(PrepareTimeSheet(branch, calendar, period, {}, {{period.StartDate, period.StartDate, true, {}, 0}}), AppError);

    // Without the move, the Friday is a holiday and the Saturday is not touched.
    branch.EffectiveWeekendHoliday = false;
    // The calendar is the one built while the setting was still on. That the Saturday now gets no
    // row shows that moving the holiday is decided in `PrepareTimeSheet`, from the branch it is
    // given, and not stored in the calendar.
    const std::vector<TimeSheetDay> plain = PrepareTimeSheet(branch, calendar, period, {}, {});
    EXPECT_TRUE(std::none_of(plain.begin(), plain.end(), [](const TimeSheetDay& r) { return r.WorkedDate == dayOf(2026, 4, 18); }));
}

TEST(WorkCalendar, HoursOfADay)
{
    auto clock = [](int h, int min) { return h * 60 + min; };
    // Times are minutes after midnight, and lunch and allowance are minutes too. Without the two
    // middle times the day is one span: 8:00 to 17:00 is 540 minutes, less 60 for lunch gives 8
    // hours. 8:00 to 15:50 is 470 minutes, 10 short of the day, so an allowance of 15 lifts it to
    // 8, while without one it stays 470 / 60 = 7.8333. With an allowance the hour beyond the day
    // is also dropped; without one all 9 count. A day with no times gives zero.
    struct Case {
        std::optional<int> in1, out1, in2, out2;
        int lunch, allowed;
        const char* hours;
    } const cases[] = {
        {clock(8, 0), clock(12, 0), clock(13, 0), clock(17, 0), 0, 0, "8"},
        {clock(8, 0), std::nullopt, std::nullopt, clock(17, 0), 60, 0, "8"},
        {clock(8, 0), std::nullopt, std::nullopt, clock(15, 50), 0, 15, "8"},
        {clock(8, 0), std::nullopt, std::nullopt, clock(17, 0), 0, 15, "8"},
        {clock(8, 0), std::nullopt, std::nullopt, clock(15, 50), 0, 0, "7.8333"},
        {clock(8, 0), std::nullopt, std::nullopt, clock(17, 0), 0, 0, "9"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0, "0"},
    };
    for (const Case& c : cases) {
        TimeSheetDay day = sheetDay(1, 1, 1);
        day.ReportTime1 = c.in1;
        day.LeaveTime1 = c.out1;
        day.ReportTime2 = c.in2;
        day.LeaveTime2 = c.out2;
        EXPECT_EQ(ComputeDayWorkedHours(day, {m("8"), c.lunch, c.allowed}), m(c.hours)) << c.hours;
    }
    // A half holiday has no hours that clock times could give, so the result is empty, which
    // callers must keep apart from the zero of a day without times.
    EXPECT_FALSE(ComputeDayWorkedHours(sheetDay(1, 1, 10), {m("8"), 0, 0}).has_value());
}

TEST(WorkCalendar, HoursOfAHalfDayAreAskedFor)
{
    BranchWorkTime branch = branchOf(40, 5, true);
    // On duty: the hours typed, after a text that is no number.
    {
        // The script answers dialogs strictly in this order: a wrong text, the message about it,
        // then the same question again. A further question or a missing message would make the
        // test fail.
        ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter hours duration: "), DialogAnswer::Ok, QStringLiteral("three")},
                                   {DialogKind::Information, QStringLiteral("Invalid input, only numbers are allowed. To abort, enter a blank line")},
                                   {DialogKind::Input, QStringLiteral("Enter hours duration: "), DialogAnswer::Ok, QStringLiteral("3")}});
        // The typed 3 is returned rather than the 2 passed in.
        EXPECT_EQ(AskHoursDuration(sheetDay(1, 1, 2), branch, m("2")), m("3"));
        // Checks that the scripted dialogs were all used up, so a question that is silently
        // skipped is noticed as well.
        script->verifyFinished();
    }
    // Sick in the afternoon: the hours away asked for, the rest stored;
    // a blank answer stores nothing.
    {
        ScopedDialogScript script({{DialogKind::Input, QStringLiteral("Enter hours duration: "), DialogAnswer::Ok, QStringLiteral("3")},
                                   {DialogKind::Input, QStringLiteral("Enter hours duration: "), DialogAnswer::Ok, QString()}});
        // For a sick half the question is about hours away, while the stored figure is hours
        // present: 8 - 3 = 5.
        EXPECT_EQ(AskHoursDuration(sheetDay(1, 1, 6), branch, m("4")), m("5"));
        EXPECT_FALSE(AskHoursDuration(sheetDay(1, 1, 6), branch, m("4")).has_value());
        script->verifyFinished();
    }
    // With the minimum present time, half the day without a question; whole
    // days of one kind take the day or nothing.
    branch.UseMinimumPresentTime = true;
    // From here on there is no dialog script, so these calls must settle the hours without asking.
    // Half of the 8-hour day is 4.
    EXPECT_EQ(AskHoursDuration(sheetDay(1, 1, 6), branch, m("4")), m("4"));
    // A whole vacation day is worth the full 8 hours and an absent day a real zero. The holiday
    // that already has its hours gives an empty result instead, meaning there is nothing to store.
    EXPECT_EQ(AskHoursDuration(sheetDay(1, 11, 11), branch, Money()), m("8"));
    EXPECT_EQ(AskHoursDuration(sheetDay(1, 5, 5), branch, Money()), Money());
    EXPECT_FALSE(AskHoursDuration(sheetDay(1, 10, 10, m("8")), branch, Money()).has_value());
}

TEST(DayCounts, SickDaysWithHalfDays)
{
    const PayPeriod period = april();
    std::vector<TimeSheetDay> days;
    for (int i = 0; i < 3; ++i)
        days.push_back(sheetDay(period.StartDate + i, 6, 6));
    // Stored hours are the hours present, so this day has 2 hours sick and the next one 6. The two
    // are chosen to add up to one whole day, like two halves.
    days.push_back(sheetDay(period.StartDate + 3, 1, 6, m("6")));
    days.push_back(sheetDay(period.StartDate + 4, 1, 6, m("2")));
    const EmployeePayData employee = salariedEmployee("3000");
    BranchWorkTime branch = branchOf(40, 5, true);
    branch.UseMinimumPresentTime = true;
    // Each half sick day counts as 0.5 whatever its hours: 3 + 0.5 + 0.5 = 4.
    EXPECT_EQ(DayCounter(employee, branch, days).CountPeriodDays().Illness, m("4"));
    branch.UseMinimumPresentTime = false;
    // Now the hours away decide: 2 / 8 + 6 / 8 = 1, again 4 in total. The two plain counts work by
    // whole rows: the three full sick days are paid leave, and the two half days count as present.
    const SalaryDayCounts counts = DayCounter(employee, branch, days).CountPeriodDays();
    EXPECT_EQ(counts.Illness, m("4"));
    EXPECT_EQ(counts.PaidLeaveCount, 3);
    EXPECT_EQ(counts.PresentCount, 2);

    BranchWorkTime noHours = branch;
    // Daily hours are what hours are divided by to get parts of a day, so a zero is refused on
    // construction, before any counting starts.
    noHours.DailyWorkHourCount = Money();
    EXPECT_THROW(DayCounter(employee, noHours, days), AppError);
}

TEST(DayCounts, DailyHoursOfAnHourlyEmployee)
{
    EmployeePayData employee;
    employee.PayrollWageType = 2;
    employee.HourlyRate = m("10");
    const BranchWorkTime branch = branchOf(40, 5, false);
    // A present day without stored hours takes the branch's 8, paid 8 x 10 = 80. On duty hours are
    // paid at one and a half times the rate: 3 x 15 = 45. The third day checks that on duty hours
    // do not carry over from the day before.
    const std::vector<DailyHours> hours =
        FillDailyHours(employee, branch, {sheetDay(1, 1, 1), sheetDay(2, 1, 2, m("3")), sheetDay(3, 1, 1), sheetDay(4, 3, 3)});
    ASSERT_EQ(hours.size(), 4u);
    EXPECT_EQ(hours[0].RegularHours, m("8"));
    EXPECT_EQ(hours[0].RegularAmount, m("80"));
    EXPECT_EQ(hours[1].OnDutyHours, m("3"));
    EXPECT_EQ(hours[1].OnDutyAmount, m("45"));
    EXPECT_EQ(hours[2].OnDutyHours, Money());
    EXPECT_EQ(hours[3].RegularHours, Money());  // a weekend day outside 30-day months
    EXPECT_EQ(hours[3].DayType, QStringLiteral("03"));
}

// One employee's run with the heads given.
struct EmployeeRun {
    // Everything the calculator reads for one employee is gathered here. The defaults are a salary
    // of 3000, a 40-hour branch with 30-day months and the April period; tests change fields
    // directly before they build a calculator.
    HeadRunInputs in;
    EmployeeRun()
    {
        in.Employee = salariedEmployee("3000");
        in.Employee.HourlyRate = Money();
        in.Branch = branchOf(40, 5, true);
        in.Period = april();
    }
    // Registers a head in two places, the book of heads and the employee's own list, under the
    // same id. The employee's entry starts with an amount of zero. The returned reference lets a
    // test fill in what its method of calculation needs.
    SalaryHead& head(int id, int type, int source, int method, int computeOn = 0)
    {
        SalaryHead& h = in.Heads[id];
        h.HeadId = id;
        h.Description = QStringLiteral("Head %1").arg(id);
        h.PayHdType = type;
        h.HeadElementSource = source;
        h.CalculationMethod = method;
        h.ComputeOn = computeOn;
        in.EmployeeHeads[id] = {id, in.Employee.EmployeeId, Money(), 0};
        return h;
    }
};

// Here the day type is the two-digit text used in daily rows, such as "01" or "10", not the number
// of a time sheet row. `Day` merely numbers the rows.
DailyHours dailyOf(int day, const char* type, const char* regular = "0", const char* overtime = "0")
{
    DailyHours row;
    row.Day = day;
    row.DayType = QString::fromLatin1(type);
    row.RegularHours = m(regular);
    row.OvertimeHours = m(overtime);
    return row;
}

// With `flat` at 1 the value is an amount, with 0 a percentage or, in day type formulas, a factor.
// An upper end that is unset or zero means the band has no limit.
SalaryHeadEquation band(const char* from, std::optional<Money> upto, const char* value, int flat, QString text = {})
{
    SalaryHeadEquation equation;
    equation.FromAmount = m(from);
    equation.UptoAmount = upto;
    equation.AmountValue = m(value);
    equation.FlatAmount = flat;
    equation.SourcesOperations = text;
    return equation;
}

TEST(HeadAmounts, BandValues)
{
    // The percentage applies to the whole amount, not to the part above the lower end: 10% of 2500
    // is 250, not 150. Below the lower end, as with 900, the band gives nothing. Above an upper
    // end of 2000 the amount is held there, so the last check gives 10% of 2000 = 200.
    struct {
        const char* x;
        int flat;
        const char* value;
        const char* expected;
    } const cases[] = {{"2500", 0, "10", "250"}, {"900", 0, "10", "0"}, {"2500", 1, "75", "75"}, {"-5", 0, "10", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(HeadCalculator::ComputeBandValue(band("1000", Money(), c.value, c.flat), m(c.x)), m(c.expected)) << c.x;
    EXPECT_EQ(HeadCalculator::ComputeBandValue(band("0", m("2000"), "10", 0), m("2500")), m("200"));
}

TEST(HeadAmounts, DayTypeFormula)
{
    EmployeeRun run;
    SalaryHead& head = run.head(1, 2, 3, 1);
    head.Equations = {band("0", std::nullopt, "20", 1, QStringLiteral("1:Regular time+10:Holiday+"))};
    for (int i = 0; i < 22; ++i)
        run.in.Days.push_back(dailyOf(i + 1, "01", "8"));
    run.in.Days.push_back(dailyOf(23, "10", "8"));
    for (int i = 0; i < 4; ++i)
        run.in.Days.push_back(dailyOf(24 + i, "03"));
    // The formula adds 22 regular days and 1 holiday, and 23 x 20 = 460. The four weekend rows
    // have a type the formula does not name and add nothing.
    EXPECT_EQ(HeadCalculator(run.in).ComputeHeadAmount(1, Money(), Money()), m("460"));
    // A rate only: the band's value.
    EXPECT_EQ(HeadCalculator(run.in).ComputeHeadAmount(1, m("-1"), Money()), m("20"));

    head.Equations.front().FlatAmount = 0;
    head.Equations.front().AmountValue = m("40");
    // Four of 8 hours make half a day, and 40 x 0.5 = 20. The value multiplies the days here; it
    // is not read as 40 percent.
    run.in.Days = {dailyOf(1, "01", "4")};
    EXPECT_EQ(HeadCalculator(run.in).ComputeHeadAmount(1, Money(), Money()), m("20"));

    // A division by a value of 0 names the head and the employee.
    head.Equations.front().SourcesOperations = QStringLiteral("1:Regular time/10:Holiday+");
    // The holiday row exists but has no hours, so the divisor is zero and not merely absent.
    run.in.Days.push_back(dailyOf(2, "10"));
    try {
        HeadCalculator(run.in).ComputeHeadAmount(1, Money(), Money());
        ADD_FAILURE() << "a division by 0 was computed";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Head 1 (1)")) && e.message().contains(QStringLiteral("Khalid")))
            << e.message().toStdString();
    }
    // A text the grammar refuses is refused before the head is computed.
    head.Equations.front().SourcesOperations = QStringLiteral("1;x");
    EXPECT_THROW(HeadCalculator(run.in).ComputeHeadAmount(1, Money(), Money()), AppError);
}

TEST(HeadAmounts, HourLimit)
{
    EmployeeRun run;
    const QString every = QStringLiteral("8: hour limit to meet for earning the amount for every limit occurance");
    const QString once = QStringLiteral("8: hour limit to meet for earning the amount once only");
    SalaryHead& head = run.head(1, 2, 3, 5, 1);
    head.Equations = {band("0", std::nullopt, "10", 0, every)};
    // The limit of 8 is tested on each day's overtime. 17 hours hold it twice and 7 not at all, so
    // the amount is 2 x 10 = 20. Adding the days first would give 24 / 8 = 3 and pay 30. Paid once
    // only, the same hours give 10.
    run.in.Days = {dailyOf(1, "01", "8", "17"), dailyOf(2, "01", "8", "7")};
    EXPECT_EQ(HeadCalculator(run.in).ComputeHeadAmount(1, Money(), Money()), m("20"));
    head.Equations = {band("0", std::nullopt, "10", 1, once)};
    EXPECT_EQ(HeadCalculator(run.in).ComputeHeadAmount(1, Money(), Money()), m("10"));
}

TEST(HeadAmounts, AmountSourceAndRecurrence)
{
    // The head offers 500 and `own` is the employee's amount. Source 0 takes the head's, 1 and 2
    // take the employee's, and 3 takes the larger, so 300 gives 500 and 800 stays 800. In the last
    // two cases the period has cycle 2: a head recurring as 1 then pays nothing, while one
    // recurring as 4 still pays 500.
    struct {
        int amountSource;
        const char* own;
        int recurring;
        int cycle;
        const char* expected;
    } const cases[] = {
        {0, "300", 1, 1, "500"}, {2, "300", 1, 1, "300"}, {3, "300", 1, 1, "500"},
        {3, "800", 1, 1, "800"}, {1, "300", 1, 1, "300"}, {0, "0", 1, 2, "0"}, {0, "0", 4, 2, "500"},
    };
    for (const auto& c : cases) {
        EmployeeRun run;
        SalaryHead& head = run.head(1, 2, 2, 1);
        head.Amount = m("500");
        head.Recurring = c.recurring;
        run.in.Period.PeriodCycle = c.cycle;
        run.in.EmployeeHeads[1].Amount = m(c.own);
        run.in.EmployeeHeads[1].AmountSource = c.amountSource;
        EXPECT_EQ(HeadCalculator(run.in).ComputeHeadAmount(1, Money(), Money()), m(c.expected))
            << c.amountSource << " " << c.own << " " << c.recurring;
    }
}

TEST(HeadAmounts, DirectAmountOverUnsetDays)
{
    EmployeeRun run;
    SalaryHead& head = run.head(1, 2, 2, 1);
    head.Amount = m("100");
    std::vector<TimeSheetDay> days;
    for (int i = 0; i < 3; ++i)
        days.push_back(sheetDay(run.in.Period.StartDate + i, 0, 1));
    // A day with an unset first half is lost as a whole, even though the second half says present:
    // 100 x 27 / 30 = 90.
    run.in.Counts = DayCounter(run.in.Employee, run.in.Branch, days).CountPeriodDays();
    EXPECT_EQ(HeadCalculator(run.in).ComputeHeadAmount(1, Money(), Money()), m("90"));

    // Percent of the fixed basic pay is held at a non-zero limit.
    run.in.Counts = {};
    // 10% of the 3000 passed as basic pay would be 300, so the limit of 150 decides. The counts
    // were cleared first so that the unset days do not lower the amount as well.
    head.CalculationMethod = 2;
    head.Amount = m("10");
    head.AmountLimitTo = m("150");
    EXPECT_EQ(HeadCalculator(run.in).ComputeHeadAmount(1, m("3000"), Money()), m("150"));
}

TEST(HeadAmounts, Options)
{
    EmployeeRun run;
    SalaryHead& assignments = run.head(1, 2, 3, 3, 4);
    (void)assignments;
    const int start = run.in.Period.StartDate;
    // Only approved assignments that are not yet paid count, each with both its amounts: 100 + 20
    // + 50 = 170. Each one used also leaves an item, numbered from 1 in order, which ties the
    // total back to its assignments.
    run.in.Assignments = {
        {31, QStringLiteral("Jeddah"), true, false, start + 5, m("100"), m("20"), 1},
        {32, QStringLiteral("Riyadh"), true, false, start + 9, m("50"), Money(), 1},
        {33, QStringLiteral("Paid"), true, true, start + 9, m("70"), Money(), 1},
        {34, QStringLiteral("Not approved"), false, false, start + 9, m("70"), Money(), 1},
    };
    HeadCalculator calculator(run.in);
    EXPECT_EQ(calculator.ComputeHeadAmount(1, Money(), Money()), m("170"));
    ASSERT_EQ(calculator.GenAmountItems.size(), 2u);
    EXPECT_EQ(calculator.GenAmountItems[0].ItemId, 1);
    EXPECT_EQ(calculator.GenAmountItems[1].ItemId, 2);
    EXPECT_EQ(calculator.GenAmountItems[0].Description, QStringLiteral("AssignmentId: 31; Jeddah"));

    // Service of 30 months, bands up to 24, 60 and without limit: the second.
    EmployeeRun service;
    SalaryHead& reward = service.head(2, 6, 4, 3, 1);
    // 914 days are 30.03 months, just past the 30 that 913 days fail to reach.
    service.in.Employee.HireDate = service.in.Period.LastDate - 914;
    // The bands all start at 0, so only their upper ends tell them apart. 30.03 is beyond 24 but
    // within 60, so the first band that reaches far enough is taken, and the later one without a
    // limit must not override it.
    for (auto [upto, value] : {std::pair(std::optional<Money>(m("24")), "10"), std::pair(std::optional<Money>(m("60")), "20"),
                               std::pair(std::optional<Money>(), "30")}) {
        SalaryHeadEquation equation = band("0", upto, value, 0);
        equation.Operands = {{1, 9, 1, false}};
        reward.Equations.push_back(equation);
    }
    // Head 9 is not among this run's heads; its amount for the period is supplied directly. The
    // second band then gives 20% of 1000 = 200.
    service.in.PeriodAmounts[9] = m("1000");
    service.in.EmployeeHeads[2].Amount = m("50");
    HeadCalculator byService(service.in);
    EXPECT_EQ(byService.ComputeHeadAmount(2, Money(), Money()), m("200"));
    ASSERT_EQ(byService.ModifiedEmployeeHeads.size(), 1u);
    // The employee's stored 50 differs from the 20 of the band that now applies, so the calculator
    // hands back a changed entry along with the amount.
    EXPECT_EQ(byService.ModifiedEmployeeHeads[0].Amount, m("20"));
}

TEST(HeadAmounts, OperandHeadsAreComputedOnceAndLoopsStop)
{
    EmployeeRun run;
    SalaryHead& basic = run.head(1, 2, 2, 1);
    basic.Amount = m("2000");
    SalaryHead& insurance = run.head(2, 3, 4, 2, 1);
    SalaryHeadEquation equation = band("0", std::nullopt, "10", 0);
    equation.Operands = {{1, 1, 1, false}};
    insurance.Equations = {equation};
    HeadCalculator calculator(run.in);
    EXPECT_EQ(calculator.ComputeHeadAmount(2, Money(), Money()), m("200"));
    // The operand's amount is kept under its head id, which lets later heads use the 2000 without
    // computing head 1 again.
    EXPECT_EQ(calculator.ComputedOperandAmounts.at(1), m("2000"));

    // A loop left in the book stops with the heads named.
    EmployeeRun loop;
    // Each head takes 10% of the other, so neither can be finished first. The message must show
    // the whole path back to the starting head, so that the user can see which link to break.
    for (auto [id, other] : {std::pair(1, 2), std::pair(2, 1)}) {
        SalaryHead& h = loop.head(id, 2, 4, 2, 1);
        SalaryHeadEquation e = band("0", std::nullopt, "10", 0);
        e.Operands = {{1, other, 1, false}};
        h.Equations = {e};
    }
    try {
        HeadCalculator(loop.in).ComputeHeadAmount(1, Money(), Money());
        ADD_FAILURE() << "a loop was computed";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Head 1 (1) -> Head 2 (2) -> Head 1 (1)"))) << e.message().toStdString();
    }
}

TEST(HeadAmounts, SalariedAttendance)
{
    EmployeeRun run;
    SalaryHead& head = run.head(1, 2, 1, 1, 1);
    (void)head;
    // 22 present days of a 30-day period with 8 weekend days: the salary whole.
    run.in.Employee.Salary = m("2200");
    // Weekend days earn pay alongside present ones: (22 + 8) / 30 is the full month.
    run.in.Counts.Regular = m("22");
    run.in.Counts.Weekend = m("8");
    HeadCalculator calculator(run.in);
    EXPECT_EQ(calculator.ComputeHeadAmount(1, Money(), Money()), m("2200"));
    // Negative attendance: the salary less the unpaid days at the daily rate.
    EmployeeRun negative;
    // The daily rate is rounded to four places before it is multiplied: 2200 - 2 x 72.5275 =
    // 2054.945. Rounding only at the end would give 2054.9451, so the order of these steps shows
    // in the result.
    negative.head(1, 2, 1, 1, 2);
    negative.in.Employee.Salary = m("2200");
    negative.in.Counts.Absence = m("2");
    // 2200 x 12 / 364 = 72.5275 a day.
    EXPECT_EQ(HeadCalculator(negative.in).ComputeHeadAmount(1, Money(), Money()), m("2054.945"));
}

// A salaried month of December 2026 (31 days, 23 work days, weekends on
// Saturday and Sunday) paid by positive attendance: without overtime and
// unpaid days his pay is his salary, whatever leave he took, whole or
// half; an unpaid day or half day costs its share of the work days.
TEST(HeadAmounts, SalariedMonthPaysEachDayOnce)
{
    struct Day {
        int p1, p2;
        const char* hours;
        int subtype;
    };
    // The hours of a half day are the hours present, so half a sick day carries 4. Several leaves
    // appear with and without counted halves, because either way of counting must give the same
    // pay.
    struct {
        const char* name;
        std::vector<Day> leave;  // from the month's first work day on
        bool minimumPresentTime;
        const char* expected;
    } const cases[] = {
        {"present", {}, false, "25000"},
        {"two vacation days", {{11, 11, "8", 0}, {11, 11, "8", 0}}, false, "25000"},
        {"two sick days", {{6, 6, "8", 0}, {6, 6, "8", 0}}, false, "25000"},
        {"a half sick day", {{1, 6, "4", 0}}, false, "25000"},
        {"a half sick day, halves counted", {{1, 6, "4", 0}}, true, "25000"},
        {"a holiday", {{10, 10, "8", 0}}, false, "25000"},
        {"a paid leave day", {{13, 13, "8", 1}}, false, "25000"},
        {"a half paid leave day", {{1, 13, "4", 2}}, true, "25000"},
        {"earned off, whole and half", {{7, 7, "8", 0}, {1, 7, "4", 0}}, false, "25000"},
        {"an unpaid day", {{4, 4, "0", 0}}, false, "23913.0435"},  // 25,000 x 22 / 23
        {"a day absent", {{5, 5, "0", 0}}, false, "23913.0435"},
        {"a half unpaid day", {{1, 4, "4", 0}}, false, "24456.5217"},  // 25,000 x 22.5 / 23
    };
    const QDate first(2026, 12, 1);
    for (const auto& c : cases) {
        EmployeeRun run;
        run.head(1, 2, 1, 1, 1);
        run.in.Employee.Salary = m("25000");
        run.in.Branch.UseMinimumPresentTime = c.minimumPresentTime;
        run.in.Period = PayPeriod{8, toDayNumber(first), toDayNumber(QDate(2026, 12, 31)), 1};
        std::vector<TimeSheetDay> days;
        size_t taken = 0;
        // Lays one row for each day until the month changes. Qt numbers Saturday 6 and Sunday 7,
        // so one comparison finds the weekend. Leave entries are taken only on work days; the
        // first falls on Tuesday the 1st, and none is used up by a weekend.
        for (QDate day = first; day.month() == 12; day = day.addDays(1)) {
            if (day.dayOfWeek() >= Qt::Saturday)
                days.push_back(sheetDay(toDayNumber(day), 3, 3, m("0")));
            else if (taken < c.leave.size()) {
                const Day& leave = c.leave[taken++];
                days.push_back(sheetDay(toDayNumber(day), leave.p1, leave.p2, m(leave.hours), leave.subtype));
            } else
                days.push_back(sheetDay(toDayNumber(day), 1, 1, m("8")));
        }
        // Pay is computed from real counts rather than numbers set by hand, so a day counted under
        // two headings, or under none, would show up as a wrong salary.
        run.in.Counts = DayCounter(run.in.Employee, run.in.Branch, days).CountPeriodDays();
        EXPECT_EQ(HeadCalculator(run.in).ComputeHeadAmount(1, Money(), Money()).toString(), m(c.expected).toString()) << c.name;
    }
}

} // namespace

// The month matrix: 4 hours of unpaid leave on a day of 8 regular hours
// leave 4 regular and clear the day's other types; the same value again
// changes nothing; other days are untouched.
TEST(TimeSheetMatrixRules, UnpaidLeaveTakesFromRegularTimeAndClearsTheDay)
{
    // Regular, overtime, sickness, paid leave, unpaid leave, absence.
    TimeSheetMatrix matrix(8.0, {1, 9, 6, 13, 4, 5}, 31);
    // Columns count from 0, and so do rows, in the order of the type list given to the matrix. Row
    // 2 in the next call is therefore the sickness row, the same as `rowOf(6)`.
    matrix.layDay(2, 1, 6, 4);  // a half sick day
    matrix.setHours(2, 2, 4);
    // Entering overtime empties the sick hours of that day, because the two do not stand side by
    // side.
    matrix.setHours(matrix.rowOf(9), 2, 2);
    EXPECT_EQ(matrix.hours(matrix.rowOf(6), 2), 0.0);
    // Sickness and paid leave are filled in again so that the unpaid leave has something to clear.
    matrix.setHours(matrix.rowOf(6), 2, 3);
    matrix.setHours(matrix.rowOf(13), 2, 1);
    matrix.setHours(matrix.rowOf(4), 2, 4);
    EXPECT_EQ(matrix.hours(0, 2), 4.0);
    for (const int type : {9, 6, 13, 5})
        EXPECT_EQ(matrix.hours(matrix.rowOf(type), 2), 0.0) << type;
    EXPECT_EQ(matrix.hours(matrix.rowOf(4), 2), 4.0);
    // The regular hours are worked out as 8 - 4 and not lowered by 4 at each entry, otherwise a
    // repeated value would bring them down to 0.
    matrix.setHours(matrix.rowOf(4), 2, 4);
    EXPECT_EQ(matrix.hours(0, 2), 4.0);
    // This column was never written to: a new matrix starts with the full 8 regular hours on each
    // day.
    EXPECT_EQ(matrix.hours(0, 3), 8.0);
    // Absence likewise leaves the rest of the day regular.
    matrix.setHours(matrix.rowOf(5), 3, 8);
    EXPECT_EQ(matrix.hours(0, 3), 0.0);
}

// Stored days show as hours in the rows of their types, never as letters.
TEST(TimeSheetMatrixRules, StoredDaysShowTheirHoursByType)
{
    struct Case {
        int period1, period2;
        double total;
        double regular, sickness, absence;
    };
    // For a half day the total is the time present and the other type gets the rest, 8 - 4 = 4,
    // whichever half comes first. The weekend row matters because the regular 8 a new matrix
    // starts with must be taken away.
    const Case cases[] = {
        {1, 1, 7.5, 7.5, 0, 0},  // a regular day of its exact hours
        {1, 6, 4, 4, 4, 0},      // half present, half sick
        {6, 1, 4, 4, 4, 0},
        {5, 5, 8, 0, 0, 8},      // a whole day absent
        {3, 3, 0, 0, 0, 0},      // a weekend day keeps no regular hours
    };
    for (const Case& c : cases) {
        TimeSheetMatrix matrix(8.0, {1, 9, 6, 13, 4, 5}, 30);
        matrix.layDay(0, c.period1, c.period2, c.total);
        EXPECT_EQ(matrix.hours(0, 0), c.regular) << c.period1 << "/" << c.period2;
        EXPECT_EQ(matrix.hours(matrix.rowOf(6), 0), c.sickness) << c.period1 << "/" << c.period2;
        EXPECT_EQ(matrix.hours(matrix.rowOf(5), 0), c.absence) << c.period1 << "/" << c.period2;
    }
}

// A stored day laid over the matrix reads back as the same day types and
// hours; a column typed into stands for what the day counts will read.
TEST(TimeSheetMatrixRules, AColumnStandsForTheDayItShows)
{
    struct Case {
        int period1, period2;
        double total;
        int restType;  // the day's first half, for a rest day
        std::optional<TimeSheetMatrix::DayPair> back;
    };
    using Pair = TimeSheetMatrix::DayPair;
    // What the total means depends on the pair. For 1/6 it is the time present, so 5 leaves 3
    // sick; for 1/9 it is only the overtime on top of a full day. The absent day is stored with
    // zero hours here and must come back with zero, not with the 8 hours it shows.
    const Case cases[] = {
        {1, 1, 7.5, 1, Pair{1, 1, 7.5}},  // present, its exact hours
        {1, 6, 5, 1, Pair{1, 6, 5}},      // 5 present, 3 sick
        {1, 4, 6, 1, Pair{1, 4, 6}},      // 6 present, 2 unpaid
        {5, 5, 0, 5, Pair{5, 5, 0}},      // a whole day absent
        {6, 6, 8, 6, Pair{6, 6, 8}},      // a whole day sick
        {1, 9, 2, 1, Pair{1, 9, 2}},      // 2 hours of overtime after a full day
        {3, 9, 3, 3, Pair{3, 9, 3}},      // 3 hours of double time on a weekend
        {3, 3, 0, 3, std::nullopt},       // a weekend: no hours, nothing to write
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(c.period1).arg(c.period2).arg(c.total).toStdString());
        TimeSheetMatrix matrix(8.0, {1, 9, 6, 13, 4, 5}, 30);
        matrix.layDay(4, c.period1, c.period2, c.total);
        // Makes the present content the state that `columnChanged` compares with, so it has to
        // follow the laying of the stored days.
        matrix.keepAsLaid();
        EXPECT_FALSE(matrix.columnChanged(4));
        // An empty column alone can not say whether the day was a weekend, so the caller passes
        // the day's own type.
        const std::optional<Pair> back = matrix.dayPair(4, c.restType);
        ASSERT_EQ(back.has_value(), c.back.has_value());
        if (back) {
            EXPECT_EQ(back->period1Type, c.back->period1Type);
            EXPECT_EQ(back->period2Type, c.back->period2Type);
            EXPECT_EQ(back->totalHours, c.back->totalHours);
        }
    }
    // 4 typed as unpaid leave on a day of 8 regular hours: 4 present, 4
    // unpaid; only that column changed.
    TimeSheetMatrix matrix(8.0, {1, 9, 6, 13, 4, 5}, 30);
    // Nothing was laid, so the comparison is with the starting 8 regular hours in each column.
    matrix.keepAsLaid();
    matrix.setHours(matrix.rowOf(4), 7, 4);
    EXPECT_TRUE(matrix.columnChanged(7));
    EXPECT_FALSE(matrix.columnChanged(6));
    const std::optional<Pair> unpaid = matrix.dayPair(7, 1);
    ASSERT_TRUE(unpaid.has_value());
    EXPECT_EQ(QStringLiteral("%1/%2 %3").arg(unpaid->period1Type).arg(unpaid->period2Type).arg(unpaid->totalHours),
              QStringLiteral("1/4 4"));
}

// Who may change a time sheet by the period's state.
TEST(TimeSheetMatrixRules, ClosedPeriodsRefuseTimeSheetChanges)
{
    // An empty text means the change is allowed; anything else is the message for the user.
    EXPECT_TRUE(TimeSheetEditRefusal(PayPeriodState::Open, false).isEmpty());
    // Once salaries are processed the second argument decides: true still permits changes, false
    // refuses them.
    for (const PayPeriodState state : {PayPeriodState::LeavesProcessed, PayPeriodState::SalaryProcessed}) {
        EXPECT_TRUE(TimeSheetEditRefusal(state, true).isEmpty());
        EXPECT_EQ(TimeSheetEditRefusal(state, false),
                  QStringLiteral("Salaries were processed for this period, you may not change its time sheets"));
    }
    // From posting onwards even the caller who was let through above is refused, and with a
    // different message.
    for (const PayPeriodState state : {PayPeriodState::Posted, PayPeriodState::PaymentsProcessed, PayPeriodState::PaymentsPosted})
        EXPECT_EQ(TimeSheetEditRefusal(state, true), QStringLiteral("The period is closed, its time sheets can not be changed"));
}
