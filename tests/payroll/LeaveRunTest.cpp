// The leave run of a pay period on fresh books: the leave days each leave
// type earns, a repeated run, the employees who earn no paid leave, the
// refused-employee limit, the period's state and all of a run or nothing.

#include "payroll/LeaveRun.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayrollRunSink.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransactionScope.h"
#include "tests/ledger/LedgerBook.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct ListedLines : PayrollRunSink {
    QStringList lines;
    void refused(const QString& line) override { lines << line; }
};

// Branch 1 (8 hours a day) with the monthly pay period of March 2024
// (period 7, open), grade 1 and its leave types, and the employees added
// by addEmployee: salaried, hired 1 January 2020, paid to 29 February,
// each leave type's balance at 10 earned days.
class LeaveRunBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        db().execute(QStringLiteral("INSERT INTO PAYROL_GRADES (GRADE_ID, DESCRIPTION) VALUES (1, 'Staff')"));
        db().execute(QStringLiteral("INSERT INTO PA_PAY_PERIODS (PERIOD_ID, BRANCH_ID, PERIOD_TYPE, START_DATE, LAST_DATE,"
                                    " PERIOD, FISCAL_YEAR, AMOUNT, POSTED) VALUES (7, 1, 1, '2024-03-01', :LAST, '2024-03-31',"
                                    " :YEAR, 0, 0)"),
                     {{QStringLiteral("LAST"), toDayNumber(Last)}, {QStringLiteral("YEAR"), toDayNumber(QDate(2024, 1, 1))}});
        // VL by the months of service (2.5 days, 3 after 60 months), the
        // others fixed; "vl" in lower case is no vacation code.
        const char* types[][6] = {
            {"1", "VL", "2.5", "3", "60", "0"}, {"2", "SK", "1", nullptr, nullptr, "1"},
            {"3", "IA", "1.5", nullptr, nullptr, "1"}, {"4", "UL", nullptr, nullptr, nullptr, "0"},
            {"5", "PL", nullptr, nullptr, nullptr, "0"}, {"6", "MT", "10", nullptr, nullptr, "0"},
            {"7", "vl", "2", nullptr, nullptr, "1"},
        };
        for (const auto& t : types)
            db().execute(QStringLiteral("INSERT INTO PAYROLL_LEAVES (LEAVE_ID, DESCRIPTION, GRADE_ID, SHORT_KEY,"
                                        " ALLOTED_DAYS_PER_PERIOD, NEW_DURATION_DAYS, WORKED_MONTH_LIMIT, FIXED_LEAVE)"
                                        " VALUES (:ID, :KEY, 1, :KEY, :ALLOTED, :NEW_DAYS, :LIMIT, :FIXED)"),
                         {{QStringLiteral("ID"), QString::fromLatin1(t[0])},
                          {QStringLiteral("KEY"), QString::fromLatin1(t[1])},
                          {QStringLiteral("ALLOTED"), t[2] ? QVariant(QString::fromLatin1(t[2]).toDouble()) : QVariant()},
                          {QStringLiteral("NEW_DAYS"), t[3] ? QVariant(QString::fromLatin1(t[3]).toDouble()) : QVariant()},
                          {QStringLiteral("LIMIT"), t[4] ? QVariant(QString::fromLatin1(t[4])) : QVariant()},
                          {QStringLiteral("FIXED"), QString::fromLatin1(t[5])}});
    }

    DbConnection& db() { return book.conn(); }

    struct Employee {
        int id;
        int employmentType = 1;
        QDate hired = QDate(2020, 1, 1);
        QVariant lastPaid = QDate(2024, 2, 29);
        bool timeSheet = true;
    };
    void addEmployee(const Employee& e)
    {
        db().execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                    " STATUS, TERMINATED, EMPLOYMENT_TYPE, PAYROLL_WAGE_TYPE, PAY_PERIOD, GRADE_ID, SALARY,"
                                    " HIRE_DATE, LAST_PAY_DATE) VALUES (:ID, 'Worker', :LAST_NAME, :USER_ID, 1, 1, 1, 0, :TYPE,"
                                    " 1, 1, 1, 3640, :HIRED, :LAST_PAID)"),
                     {{QStringLiteral("ID"), e.id},
                      {QStringLiteral("LAST_NAME"), QStringLiteral("No%1").arg(e.id)},
                      {QStringLiteral("USER_ID"), QStringLiteral("W%1").arg(e.id)},
                      {QStringLiteral("TYPE"), e.employmentType},
                      {QStringLiteral("HIRED"), e.hired},
                      {QStringLiteral("LAST_PAID"), e.lastPaid}});
        for (int leave = 1; leave <= 7; ++leave)
            db().execute(QStringLiteral("INSERT INTO PA_EMP_LEAVES (LEAVE_ID, EMPLOYEE_ID, YEARLY_EARNED, YEARLY_USED, BALANCE)"
                                        " VALUES (:LEAVE, :ID, 10, 0, 0)"),
                         {{QStringLiteral("LEAVE"), leave}, {QStringLiteral("ID"), e.id}});
        if (e.timeSheet)
            addTimeSheet(e.id);
    }
    // March 2024 without hours: weekends, a sick day on the 4th, a family
    // occasion on the 5th, an absence on the 6th, an unpaid day on the 7th,
    // present on the other days.
    void addTimeSheet(int employee)
    {
        for (QDate day(2024, 3, 1); day <= Last; day = day.addDays(1)) {
            int type = day.dayOfWeek() >= 6 ? 3 : 1;
            const int special[] = {0, 0, 0, 0, 6, 13, 5, 4};
            if (day.day() >= 4 && day.day() <= 7)
                type = special[day.day()];
            db().execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE,"
                                        " PAID_LEAVE_SUBTYPE) VALUES (:ID, :DAY, :TYPE, :TYPE, :SUBTYPE)"),
                         {{QStringLiteral("ID"), employee},
                          {QStringLiteral("DAY"), toDayNumber(day)},
                          {QStringLiteral("TYPE"), type},
                          {QStringLiteral("SUBTYPE"), type == 13 ? QVariant(2) : QVariant()}});
        }
    }

    LeaveRunOutcome run(int employeeCount = 10, LeaveRunOptions options = {})
    {
        options.EmployeeCount = employeeCount;
        return RunLeaveProcessing(db(), 7, sink, options);
    }
    QString failure(int employeeCount = 10, LeaveRunOptions options = {})
    {
        try {
            run(employeeCount, options);
        } catch (const AppError& error) {
            return error.message();
        }
        return {};
    }

    // The employee's earned days by leave code, "VL 12.5 SK 11 ...".
    QString earned(int employee)
    {
        return readValue(db(), QStringLiteral("SELECT LIST(TRIM(T.SHORT_KEY) || ' ' || CAST(L.YEARLY_EARNED AS VARCHAR(20)), ' ')"
                                              " FROM (SELECT * FROM PA_EMP_LEAVES WHERE EMPLOYEE_ID = %1 ORDER BY LEAVE_ID) L"
                                              " JOIN PAYROLL_LEAVES T ON T.LEAVE_ID = L.LEAVE_ID")
                                   .arg(employee))
            .toString();
    }
    int count(const QString& sql) { return readValue(db(), sql).toInt(); }
    int state() { return readValue(db(), QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 7")).toInt(); }
    // What a run writes: salary details, time-sheet hours, earned days, last pay dates.
    QString written()
    {
        return readValue(db(), QStringLiteral("SELECT (SELECT COUNT(*) FROM PA_SALARY_DETAILS) || '/' ||"
                                              " (SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE TOTAL_HOURS IS NOT NULL) || '/' ||"
                                              " (SELECT SUM(YEARLY_EARNED) FROM PA_EMP_LEAVES) || '/' ||"
                                              " (SELECT COUNT(*) FROM EMPLOYEES WHERE LAST_PAY_DATE IS NOT NULL)"
                                              " FROM RDB$DATABASE"))
            .toString();
    }

    static inline const QDate Last = QDate(2024, 3, 31);
    LedgerBook book;
    ListedLines sink;
};

const char* const AfterOneRun = "VL 12.5000 SK 11.0000 IA 11.5000 UL 12.0000 PL 11.0000 MT 10.0000 vl 10.0000";

} // namespace

// Each leave type earns its days: VL 2.5 (50 months of service, not over
// the 60 of its limit), SK 1, IA 1.5, UL the unpaid and absent days, PL the
// family day; MT nothing without maternity days, "vl" is no code. A second
// run on the same data replaces the first one's days.
TEST_F(LeaveRunBook, EachLeaveTypeEarnsItsDaysAndASecondRunReplacesThem)
{
    addEmployee({10});
    addEmployee({11, 1, QDate(2019, 1, 1)});  // 62 months at the period's end
    const LeaveRunOutcome outcome = run();
    EXPECT_FALSE(outcome.NoEmployees);
    EXPECT_EQ(outcome.Processed, 2);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(earned(10), QString::fromLatin1(AfterOneRun));
    EXPECT_TRUE(earned(11).startsWith(QStringLiteral("VL 13.0000 ")));
    EXPECT_EQ(readValue(db(), QStringLiteral("SELECT REGULAR || ' ' || WEEKEND || ' ' || ILLNESS || ' ' || FAMILY_PAID"
                                             " FROM PA_SALARY_DETAILS WHERE PERIOD_ID = 7 AND EMPLOYEE_ID = 10"))
                  .toString(),
              QStringLiteral("17.0000 10.0000 1.0000 1.0000"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = 10 AND TOTAL_HOURS IS NULL")), 0);
    // No company category of the leave accounts: listed, the days still earned.
    EXPECT_TRUE(sink.lines.contains(QStringLiteral("Company leave payable account category is not defined")));

    run();
    EXPECT_EQ(earned(10), QString::fromLatin1(AfterOneRun));
    EXPECT_EQ(state(), 1);
    // From state 2 as well; the run takes the period back to 1.
    db().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 2 WHERE PERIOD_ID = 7"));
    run();
    EXPECT_EQ(earned(10), QString::fromLatin1(AfterOneRun));
    EXPECT_EQ(state(), 1);
}

// A part-time employee earns no vacation, sick, maternity or accident
// days; unpaid and paid leave count for him as for everyone.
TEST_F(LeaveRunBook, APartTimeEmployeeEarnsNoPaidLeaveDays)
{
    addEmployee({10, 2});
    run();
    EXPECT_EQ(earned(10), QStringLiteral("VL 10.0000 SK 10.0000 IA 10.0000 UL 12.0000 PL 11.0000 MT 10.0000 vl 10.0000"));
}

// EmployeeCount 7: four employees refused (no time sheet) do not stop a run
// that has nobody left; with one more employee after them the run stops
// there, and the employee processed before them keeps nothing.
TEST_F(LeaveRunBook, TheFourthRefusedOfSevenStopsTheRunAndNothingIsWritten)
{
    addEmployee({9});
    for (int id = 10; id <= 13; ++id)
        addEmployee({id, 1, QDate(2020, 1, 1), QVariant(), false});
    addEmployee({14});
    const QString before = written();
    EXPECT_EQ(failure(7), QStringLiteral("failure processing more than half the employees... find out why!"));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(sink.lines.filter(QStringLiteral("; Worker")).size(), 4);
    EXPECT_EQ(sink.lines.filter(QStringLiteral("; Worker")).first().toStdString(),
              "No10; Worker: his time sheet holds 0 of the period's 31 days");

    db().execute(QStringLiteral("UPDATE EMPLOYEES SET PAY_PERIOD = 2 WHERE EMPLOYEE_ID = 14"));
    const LeaveRunOutcome outcome = run(7);
    EXPECT_EQ(outcome.Processed, 1);
    EXPECT_EQ(outcome.Refused, 4);
    EXPECT_EQ(state(), 1);
    // The refused employees' missing last pay date was set by the run.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEES WHERE LAST_PAY_DATE = '2024-02-29'")), 6);
}

// Each refused employee is listed with his reason, in the user's language:
// a time sheet short of the period's days, not active, on unpaid leave,
// paid up to the period's end, a service ended before his last pay, a
// salary or an hourly rate left blank (as the first user of a new company
// stands).
TEST_F(LeaveRunBook, EachRefusedEmployeeIsListedWithHisReason)
{
    for (int id = 20; id <= 27; ++id)
        addEmployee({id});
    db().execute(QStringLiteral("UPDATE EMPLOYEES SET SALARY = NULL WHERE EMPLOYEE_ID = 25"));
    db().execute(QStringLiteral("UPDATE EMPLOYEES SET SALARY = NULL, PAYROLL_WAGE_TYPE = 2 WHERE EMPLOYEE_ID = 26"));
    db().execute(QStringLiteral("DELETE FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = 20 AND WORKED_DATE > :DAY"),
                 {{QStringLiteral("DAY"), toDayNumber(QDate(2024, 3, 26))}});
    db().execute(QStringLiteral("UPDATE EMPLOYEES SET STATUS = 0 WHERE EMPLOYEE_ID = 21"));
    db().execute(QStringLiteral("UPDATE EMPLOYEES SET STATUS = 4 WHERE EMPLOYEE_ID = 22"));
    db().execute(QStringLiteral("UPDATE EMPLOYEES SET LAST_PAY_DATE = '2024-03-31' WHERE EMPLOYEE_ID = 23"));
    db().execute(QStringLiteral("UPDATE EMPLOYEES SET END_EMPLOYMENT_DATE = '2024-01-31' WHERE EMPLOYEE_ID = 24"));
    const LeaveRunOutcome outcome = run(20);
    EXPECT_EQ(outcome.Processed, 1);
    EXPECT_EQ(outcome.Refused, 7);
    EXPECT_EQ(sink.lines.filter(QStringLiteral("; Worker")).join(u'\n').toStdString(),
              "No20; Worker: his time sheet holds 26 of the period's 31 days\n"
              "No21; Worker: he is not active\n"
              "No22; Worker: he is on unpaid leave\n"
              "No23; Worker: he is paid up to 2024-03-31, the end of this period or later\n"
              "No24; Worker: his service ended on 2024-01-31, before his last pay on 2024-02-29\n"
              "No25; Worker: his salary is not set: enter it on the Payroll page of his record\n"
              "No26; Worker: his hourly rate is not set: enter it, or his salary, on the Payroll page of his record");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PA_SALARY_DETAILS WHERE EMPLOYEE_ID IN (25, 26)")), 0);
}

// A failure at the run's last statement (the period's new state) leaves
// none of its rows: no day counts, no hours, no earned days, no last pay
// date, and the state as it was.
TEST_F(LeaveRunBook, AFailureAtTheLastStatementLeavesNothing)
{
    addEmployee({10});
    addEmployee({11, 1, QDate(2020, 1, 1), QVariant()});
    db().executeDirect(QStringLiteral("CREATE EXCEPTION STATE_REFUSED 'The state is refused'"));
    db().executeDirect(QStringLiteral("CREATE TRIGGER REFUSE_STATE FOR PA_PAY_PERIODS BEFORE UPDATE AS"
                                      " BEGIN IF (NEW.POSTED = 1) THEN EXCEPTION STATE_REFUSED; END"));
    const QString before = written();
    EXPECT_TRUE(failure().contains(QStringLiteral("The state is refused")));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(state(), 0);
}

// The states the run is refused in, and a branch without employees of the
// period's type.
TEST_F(LeaveRunBook, ARunIsRefusedOnceSalariesArePostedAndFindsNobodyOfAnotherType)
{
    addEmployee({10});
    const QString before = written();
    for (const int posted : {3, 4, 5}) {
        db().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = %1 WHERE PERIOD_ID = 7").arg(posted));
        EXPECT_EQ(failure(), QStringLiteral("Salaries have already been processed")) << posted;
        EXPECT_EQ(state(), posted);
    }
    EXPECT_EQ(written(), before);
    db().execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = NULL, PERIOD_TYPE = 4 WHERE PERIOD_ID = 7"));
    EXPECT_TRUE(run().NoEmployees);
    EXPECT_EQ(written(), before);
    EXPECT_TRUE(readValue(db(), QStringLiteral("SELECT POSTED FROM PA_PAY_PERIODS WHERE PERIOD_ID = 7")).isNull());
}

// Another workstation's run holds the period: this one is refused and
// writes nothing; once that run has ended this one runs.
TEST_F(LeaveRunBook, AnotherWorkstationsRunOfThePeriodRefusesThisOne)
{
    addEmployee({10});
    db().setLockTimeout(1);
    const auto other = book.fixture.db().connect();
    const QString before = written();
    {
        DbTransactionScope held(*other);
        const PayPeriodRecord period = CheckPayPeriodRun(*other, 7, PayPeriodRun::Leaves, held.id());
        EXPECT_EQ(failure(), QStringLiteral("Already processed"));
        EXPECT_EQ(written(), before);
        ChangePayPeriodState(*other, held.id(), 7, PayPeriodRun::Leaves, period.State);
        held.commit();
    }
    EXPECT_EQ(run().Processed, 1);
    EXPECT_EQ(earned(10), QString::fromLatin1(AfterOneRun));
}

// A company leave category that resolves to no account of the employee
// stops the run; one that resolves goes on to the expense category.
TEST_F(LeaveRunBook, ALeaveCategoryWithoutAnAccountStopsTheRun)
{
    addEmployee({10});
    db().execute(QStringLiteral("UPDATE COMPANY SET VACATION_PAYBLE_CAT = 5"));
    LeaveRunOptions options;
    options.ResolveAccount = [](int, int) { return qint64(0); };
    EXPECT_EQ(failure(10, options), QStringLiteral("Employee applicable account was not found"));
    EXPECT_TRUE(sink.lines.contains(QStringLiteral("Leave payable financial is missing causing only loss of extra details")));
    EXPECT_EQ(state(), 0);
    sink.lines.clear();
    options.ResolveAccount = [](int category, int) { return qint64(category == 5 ? 1234 : 0); };
    run(10, options);
    EXPECT_TRUE(sink.lines.contains(QStringLiteral("Vacation leave expense financial account category is not defined")));
    EXPECT_FALSE(sink.lines.contains(QStringLiteral("Company leave payable account category is not defined")));
    EXPECT_EQ(earned(10), QString::fromLatin1(AfterOneRun));
}

// The service rule compares the months of service with the limit itself.
TEST(LeaveRules, TheServiceRuleComparesTheMonthsWithTheLimit)
{
    struct Case {
        std::optional<int> limit;
        std::optional<Money> newDays;
        const char* months;
        const char* days;
    };
    const Case cases[] = {
        {60, money("3"), "12", "2"},     {60, money("3"), "60", "2"}, {60, money("3"), "60.0001", "3"},
        {std::nullopt, money("3"), "99", "2"}, {60, std::nullopt, "99", "2"}, {0, money("3"), "1", "3"},
    };
    for (const Case& c : cases) {
        LeaveTypeRule type;
        type.AllotedDaysPerPeriod = money("2");
        type.WorkedMonthLimit = c.limit;
        type.NewDurationDays = c.newDays;
        EXPECT_EQ(ServiceRuleDays(type, money(c.months)), money(c.days)) << c.months;
    }
}

TEST(LeaveRules, UnpaidSickDays)
{
    struct Case {
        const char *illness, *alloted;
        int fixed;
        const char *used, *unpaid;
    };
    const Case cases[] = {
        {"0", "10", 1, "20", "0"},  {"3", "10", 0, "10", "3"},   {"3", "10", 1, "8", "1"}, {"3", "10", 1, "2", "0"},
        {"5", "90", 0, "20", "0"},  {"5", "90", 0, "40", "1.25"}, {"5", "30", 0, "28", "3"},
        {"10", "100", 0, "85", "7.5"}, {"10", "100", 0, "95", "8.75"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnpaidSickDays(money(c.illness), money(c.alloted), c.fixed, money(c.used)), money(c.unpaid))
            << c.illness << " " << c.used;
}

// The maternity rule: a repetition still running is lowered and counts 0;
// a period without maternity days clears the amount; one with them counts
// a twelfth of the days and starts the repetition.
TEST(LeaveRules, TheMaternityRule)
{
    LeaveTypeRule type;
    type.ShortKey = QStringLiteral("MT");
    type.AllotedDaysPerPeriod = money("12");
    LeaveRuleInputs in;
    in.DailyRate = money("100");
    in.PeriodFactor = money("1");
    struct Case {
        int repetition;
        const char* maternityDays;
        std::optional<Money> days;
        int repetitionAfter;
        const char* amountAfter;
    };
    const Case cases[] = {
        {5, "3", std::nullopt, 4, "50"},
        {0, "0", std::nullopt, 0, "0"},
        {0, "5", money("1"), 11, "100"},
    };
    for (const Case& c : cases) {
        LeaveBalance balance;
        balance.SpecialRepeationLimit = c.repetition;
        balance.LastAmount = money("50");
        in.Counts.MaternityLeave = money(c.maternityDays);
        EXPECT_EQ(LeaveDaysEarned(type, balance, in, true).Days, c.days) << c.repetition;
        EXPECT_EQ(balance.SpecialRepeationLimit, c.repetitionAfter);
        EXPECT_EQ(balance.LastAmount, money(c.amountAfter));
    }
}
