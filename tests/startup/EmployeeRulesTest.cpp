/*
 * Checks the calculating and deciding rules for employees with plain values, without opening a
 * database. Pay and insurance cases compare exact amounts of four decimals, including the
 * fallbacks for zero input. The largest table describes an employee's login before and after a
 * change and expects the list of steps to be carried out for the server user. The tests share no
 * state, so their order does not matter.
 */
#include "startup/EmployeeRules.h"
#include "tests/platform/dataset/DataSetTestSupport.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(EmployeeRulesTest, WorkingDayAndMonthlyPay)
{
    // Weekly hours are divided by working days, as in 45 / 6 = 7.5 and 10 / 3 = 3.3333. Eight
    // hours are the fallback when either number is zero, and also when the quotient vanishes at
    // four decimals: 1 / 30000 rounds to 0.
    const struct {
        int hours, days;
        const char* day;
    } days[] = {
        {40, 5, "8"}, {45, 6, "7.5"}, {40, 0, "8"}, {0, 5, "8"}, {10, 3, "3.3333"}, {1, 30000, "8"},
    };
    for (const auto& d : days)
        EXPECT_EQ(DailyWorkHourCount(d.hours, d.days), money(d.day)) << d.hours << "/" << d.days;

    // The flag chooses between a month of 30 days and one of 26: 7.5 x 30 x 20 = 4500, and 8 x 26
    // x 12.5 = 2600.
    EXPECT_EQ(MonthlyPayFromHourlyRate(money("7.5"), true, money("20")), money("4500"));
    EXPECT_EQ(MonthlyPayFromHourlyRate(money("8"), false, money("12.5")), money("2600"));
    // 3.3333 hours x 26 days x 0.3333: rounded half to even at the fourth decimal.
    EXPECT_EQ(MonthlyPayFromHourlyRate(money("3.3333"), false, money("0.3333")), money("28.8857"));
}

TEST(EmployeeRulesTest, SocialInsuranceOfTheWorkedExamples)
{
    const Money salary = money("10000");
    // Of 10000 the employee and the company each bear 9 percent and 1 percent, and the last share
    // is 2 percent.
    const SocialInsuranceShares home = ComputeSocialInsurance(salary, 1, 1, 1, 0);
    EXPECT_EQ(home.EmpGosi, money("900"));
    EXPECT_EQ(home.CompGosi, money("900"));
    EXPECT_EQ(home.EmpUnImp, money("100"));
    EXPECT_EQ(home.CompUnImp, money("100"));
    EXPECT_EQ(home.IncedentContrib, money("200"));

    // The two country codes differ here, 7 against 1, which leaves the 2 percent share alone.
    const SocialInsuranceShares abroad = ComputeSocialInsurance(salary, 1, 7, 1, 0);
    EXPECT_FALSE(abroad.EmpGosi || abroad.CompGosi || abroad.EmpUnImp || abroad.CompUnImp);
    EXPECT_EQ(abroad.IncedentContrib, money("200"));

    // Nothing is due for status 4 or 0, nor for status 1 once the last argument is 1.
    for (const auto& [status, balanceEoy] : {std::pair{4, 0}, {0, 0}, {1, 1}}) {
        const SocialInsuranceShares none = ComputeSocialInsurance(salary, status, 1, 1, balanceEoy);
        EXPECT_FALSE(none.EmpGosi || none.IncedentContrib) << status << " " << balanceEoy;
    }
    // Status 2 contributes like status 1. 9 percent of 333.33 is 29.9997, which fits four decimals
    // without rounding.
    EXPECT_EQ(ComputeSocialInsurance(money("333.33"), 2, 1, 1, 0).EmpGosi, money("29.9997"));

    // The first code wins unless it is zero, when the second stands in. A negative code is kept as
    // it is.
    EXPECT_EQ(HomeCountryCode(5, 1), 5);
    EXPECT_EQ(HomeCountryCode(0, 1), 1);
    EXPECT_EQ(HomeCountryCode(-1, 0), -1);
}

// The number 7 is the default so that the login "7" means an employee without one. The parameters
// put the profile before the termination, the reverse of the order in the returned state.
EmployeeLoginState login(const char* user, int status, int profile = 3, bool terminated = false, qint64 id = 7)
{
    return {id, QString::fromUtf8(user), status, terminated, profile};
}

TEST(EmployeeRulesTest, ServerUserStepsOfEachChange)
{
    using A = ServerUserAction;
    using C = EmployeeRowChange;
    // The empty state stands for the missing side: before an insertion and after a deletion.
    const EmployeeLoginState none;
    // Rows are best read in pairs. Going from status 1 to 4 plans nothing because the login is
    // kept, so going from 4 to 0 has to deactivate it then. "other change" and "new password"
    // differ only in the typed flag. "ali" to "Ali" plans nothing, since both are ALI on the
    // server.
    const struct {
        const char* what;
        C change;
        EmployeeLoginState before, after;
        bool typed;
        QList<ServerUserStep> steps;
    } cases[] = {
        {"new employee without a login", C::Inserted, none, login("7", 1), false, {}},
        {"new employee with a login", C::Inserted, none, login("ali", 1), true, {{A::Activate, "ALI"}}},
        {"new employee without applications", C::Inserted, none, login("ali", 1, 0), true, {}},
        {"new inactive employee", C::Inserted, none, login("ali", 0), false, {}},
        {"set active again", C::Modified, login("ali", 0), login("ali", 1), false, {{A::Activate, "ALI"}}},
        {"paid leave", C::Modified, login("ali", 1), login("ali", 3), false, {{A::Deactivate, "ALI"}}},
        {"inactive stays inactive", C::Modified, login("ali", 0), login("ali", 4), false, {}},
        {"unpaid leave keeps the login", C::Modified, login("ali", 1), login("ali", 4), false, {}},
        {"on unpaid leave, other change", C::Modified, login("ali", 4), login("ali", 4), false, {}},
        {"back from unpaid leave", C::Modified, login("ali", 4), login("ali", 1), false, {{A::Activate, "ALI"}}},
        {"not active after unpaid leave", C::Modified, login("ali", 4), login("ali", 0), false, {{A::Deactivate, "ALI"}}},
        {"on unpaid leave terminated", C::Modified, login("ali", 4), login("ali", 4, 3, true), false, {{A::Deactivate, "ALI"}}},
        {"active terminated", C::Modified, login("ali", 1), login("ali", 1, 3, true), false, {{A::Deactivate, "ALI"}}},
        {"inactive terminated", C::Modified, login("ali", 0), login("ali", 0, 3, true), false, {{A::Deactivate, "ALI"}}},
        {"without login terminated", C::Modified, login("7", 1), login("7", 1, 3, true), false, {}},
        {"applications taken away", C::Modified, login("ali", 1), login("ali", 1, 0), false, {{A::Deactivate, "ALI"}}},
        {"other change", C::Modified, login("ali", 1), login("ali", 1), false, {}},
        {"new password", C::Modified, login("ali", 1), login("ali", 1), true, {{A::Activate, "ALI"}}},
        {"login renamed", C::Modified, login("ali", 1), login("bob", 1), true, {{A::Activate, "BOB"}, {A::Drop, "ALI"}}},
        {"login renamed, inactive", C::Modified, login("ali", 0), login("bob", 0), true, {{A::Drop, "ALI"}}},
        {"login given up", C::Modified, login("ali", 1), login("7", 1), false, {{A::Drop, "ALI"}}},
        {"login given", C::Modified, login("7", 1), login("Ali", 1), true, {{A::Activate, "ALI"}}},
        {"letter case only", C::Modified, login("ali", 1), login("Ali", 1), false, {}},
        {"deleted with a login", C::Deleted, login("ali", 0), none, false, {{A::Drop, "ALI"}}},
        {"deleted without a login", C::Deleted, login("7", 1), none, false, {}},
        {"Arabic login", C::Inserted, none, login("سارة", 1), true, {{A::Activate, "سارة"}}},
    };
    // The order of the steps is compared too: a rename activates the new login before it drops the
    // old one.
    for (const auto& c : cases)
        EXPECT_EQ(PlanServerUserSteps(c.change, c.before, c.after, c.typed), c.steps) << c.what;
}
}
