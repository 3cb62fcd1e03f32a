// Merit increases on a fresh book: the proposal from the grade's bands and
// limits, and the save that writes the new pay once, in the named
// approver's own approval, or not at all.

#include "payroll/MeritIncreases.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "tests/payroll/PayRunBook.h"

#include <gtest/gtest.h>

using namespace MeritIncreases;

namespace {
// Sara (1) is hourly at 45.0000 in grade 1 (4,800 to 9,600 a month) of
// branch 1 (40 hours in 5 days); grade 1 has the band 30 to 50 with code 2
// at 10 % and the band 50 to 80 at 20 %. Adel (4) manages branch 1, Huda
// (3) holds the payroll approval bit; Omar (2) enters the increases.
class Merits : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& [id, name, profile] : {std::tuple{3, "Huda", 256}, std::tuple{4, "Adel", 0}})
            book.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID,"
                                        " STATUS, TERMINATED, SECURITY_PROFILE) VALUES (:ID, :NAME, 'X', :USER, 1, 1, 1, 0, :P)"),
                         {{QStringLiteral("ID"), id},
                          {QStringLiteral("NAME"), QString::fromLatin1(name)},
                          {QStringLiteral("USER"), QString::number(id)},
                          {QStringLiteral("P"), profile}});
        book.execute(QStringLiteral("UPDATE BRANCHES SET BRANCH_MANAGER = 4, WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5"
                                    " WHERE BRANCH_ID = 1"));
        book.execute(QStringLiteral("UPDATE COMPANY SET HOURLY_GRADE_LIMITS = 0"));
        book.execute(QStringLiteral("UPDATE PAYROL_GRADES SET SALARY_MIN = 4800, SALARY_MAX = 9600"));
        book.execute(QStringLiteral("UPDATE EMPLOYEES SET PAYROLL_WAGE_TYPE = 2, HOURLY_RATE = 45 WHERE EMPLOYEE_ID = 1"));
        band(1, "30", "50", 10);
        band(2, "50", "80", 20);
    }

    void band(int id, const char* lower, const char* upper, double code2Rate, int grade = 1)
    {
        book.execute(QStringLiteral("INSERT INTO PA_MERITES (MERIT_ID, LOWER_LIMIT, UPPER_LIMIT, CASE1_RATE, CASE2_RATE, CASE3_RATE,"
                                    " GRADE_ID) VALUES (:ID, :L, :U, 1, :R, 5, :G)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("L"), QString::fromLatin1(lower)},
                      {QStringLiteral("U"), QString::fromLatin1(upper)},
                      {QStringLiteral("R"), code2Rate},
                      {QStringLiteral("G"), grade}});
    }

    Proposal propose(int employee, int code) { return Propose(book.conn(), employee, code); }
    Money pay(const char* column, int employee = 1)
    {
        return book.amount(QStringLiteral("SELECT %1 FROM EMPLOYEES WHERE EMPLOYEE_ID = %2").arg(QLatin1String(column)).arg(employee));
    }
    QString increase(qint64 id)
    {
        return book.value(QStringLiteral("SELECT COALESCE(APPROVED, 0) || '/' || COALESCE(PAY_APPLIED, 0) || '/' || SALARY || '/'"
                                         " || NEW_SALARY FROM PA_EMP_INCREASES WHERE INCREASE_ID = %1")
                              .arg(id))
            .toString();
    }
    IncreaseRow row(qint64 id, int code, QVariant approver, bool approved = false)
    {
        return {id, 1, code, QDate(2019, 3, 10), {}, 2, std::move(approver), approved};
    }

    PayRunBook book;
};
}

// 45.0000 an hour is above 9,600 / (8 x 30) = 40: the base is capped at
// the grade maximum and the 10 % are taken on the unlimited pay.
TEST_F(Merits, AnHourlyRateAboveTheGradeIsCappedAtItsMaximum)
{
    const Proposal p = propose(1, 2);
    EXPECT_EQ(p.Messages, QStringList{QStringLiteral(
                              "Salary is greater than the employee grade maximum, salary will be set to the grade maximum.")});
    EXPECT_EQ(p.Base, money("40"));
    EXPECT_EQ(p.Salary, money("45"));
    EXPECT_EQ(p.NewSalary, money("44.5"));
}

// The daily hours are exact: 7.5 a day make a month of
// 225 hours, so 9,600 a month caps at 42.6667 an hour.
TEST_F(Merits, TheGradeCapUsesTheExactDailyHours)
{
    const GradeLimits grade{money("4800"), money("9600"), false};
    EXPECT_EQ(LimitSalaryToGrade(money("45"), false, grade, money("7.5")).Base, money("42.6667"));
    EXPECT_EQ(LimitSalaryToGrade(money("30"), false, grade, money("7.5")).Base, money("30"));
    // Hourly limits cap a monthly salary at the maximum times the month's hours.
    EXPECT_EQ(LimitSalaryToGrade(money("5000"), true, {money("10"), money("20"), true}, money("8")).Base, money("4800"));
}

// The band walk: a base on a band's upper limit falls into the band that
// starts there; above every band nothing is proposed; a pay of 0 or a code
// outside 1 to 5 proposes nothing either.
TEST_F(Merits, TheBandHoldingTheBaseGivesTheRate)
{
    book.execute(QStringLiteral("UPDATE PAYROL_GRADES SET SALARY_MAX = 99999"));
    const struct {
        const char* rate;
        const char* newSalary;
        const char* message;
    } cases[] = {
        {"45", "49.5", nullptr},
        {"50", "60", nullptr},
        {"30", "33", nullptr},
        {"80", "96", nullptr},  // the last band's upper limit takes its rate
        {"80.0001", "-1", "The salary is larger than the largest merit upper limit"},
        {"0", "-1", "The employee pay has to be set first"},
    };
    for (const auto& c : cases) {
        book.execute(QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = %1 WHERE EMPLOYEE_ID = 1").arg(QLatin1String(c.rate)));
        const Proposal p = propose(1, 2);
        EXPECT_EQ(p.NewSalary, money(c.newSalary)) << c.rate;
        EXPECT_EQ(p.Messages, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{}) << c.rate;
    }
    for (int code : {0, 6})
        EXPECT_THROW(propose(1, code), AppError) << code;
}

// Naming the branch manager and saving as another user changes no pay;
// the manager's own approval writes HOURLY_RATE once and keeps the pay
// before the raise; saving the approved increase again changes nothing.
TEST_F(Merits, OnlyTheApproversOwnSaveWritesThePayOnce)
{
    EXPECT_EQ(Save(book.conn(), row(10, 2, 4), 2), SaveOutcome::Saved);
    EXPECT_EQ(pay("HOURLY_RATE"), money("45"));
    EXPECT_THROW(Save(book.conn(), row(10, 2, 4, true), 2), AppError);
    EXPECT_EQ(pay("HOURLY_RATE"), money("45"));
    EXPECT_EQ(increase(10), QStringLiteral("0/0/45.0000/44.5000"));

    EXPECT_EQ(Save(book.conn(), row(10, 2, 4, true), 4), SaveOutcome::Applied);
    EXPECT_EQ(pay("HOURLY_RATE"), money("44.5"));
    EXPECT_EQ(increase(10), QStringLiteral("1/1/45.0000/44.5000"));

    EXPECT_EQ(Save(book.conn(), row(10, 3, 4, true), 4), SaveOutcome::Unchanged);
    EXPECT_EQ(pay("HOURLY_RATE"), money("44.5"));
    EXPECT_EQ(increase(10), QStringLiteral("1/1/45.0000/44.5000"));

    // A salaried employee's raise goes into SALARY.
    book.execute(QStringLiteral("UPDATE EMPLOYEES SET PAYROLL_WAGE_TYPE = 1, SALARY = 40 WHERE EMPLOYEE_ID = 1"));
    EXPECT_EQ(Save(book.conn(), row(11, 2, 3), 2), SaveOutcome::Saved);
    EXPECT_EQ(Save(book.conn(), row(11, 2, 3, true), 3), SaveOutcome::Applied);
    EXPECT_EQ(pay("SALARY"), money("44"));
}

// An increase above every band, or with a code outside 1 to 5, is refused
// at approval and writes nothing; so is an approval whose employee update
// fails: pay and increase stay as they were.
TEST_F(Merits, ARefusedOrFailedApprovalWritesNothing)
{
    book.execute(QStringLiteral("UPDATE PAYROL_GRADES SET SALARY_MAX = 99999"));
    book.execute(QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = 90 WHERE EMPLOYEE_ID = 1"));
    EXPECT_EQ(Save(book.conn(), row(20, 2, 4), 2), SaveOutcome::Saved);
    EXPECT_EQ(increase(20), QStringLiteral("0/0/90.0000/-1.0000"));
    EXPECT_THROW(Save(book.conn(), row(20, 2, 4, true), 4), AppError);
    EXPECT_EQ(increase(20), QStringLiteral("0/0/90.0000/-1.0000"));
    EXPECT_THROW(Save(book.conn(), row(21, 7, 4), 2), AppError);
    EXPECT_EQ(book.value(QStringLiteral("SELECT COUNT(*) FROM PA_EMP_INCREASES WHERE INCREASE_ID = 21")).toInt(), 0);

    book.execute(QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = 45 WHERE EMPLOYEE_ID = 1"));
    EXPECT_EQ(Save(book.conn(), row(22, 2, 4), 2), SaveOutcome::Saved);
    book.execute(QStringLiteral("CREATE EXCEPTION PAY_LOCKED 'pay is locked'"));
    book.execute(QStringLiteral("CREATE TRIGGER EMPLOYEES_PAY_LOCKED FOR EMPLOYEES BEFORE UPDATE AS BEGIN"
                                " IF (NEW.HOURLY_RATE IS DISTINCT FROM OLD.HOURLY_RATE) THEN EXCEPTION PAY_LOCKED; END"));
    EXPECT_THROW(Save(book.conn(), row(22, 2, 4, true), 4), std::exception);
    EXPECT_EQ(pay("HOURLY_RATE"), money("45"));
    EXPECT_EQ(increase(22), QStringLiteral("0/0/45.0000/49.5000"));
}
