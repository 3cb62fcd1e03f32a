/*
 * Works out working hours, pay, insurance shares and database-user steps from the arguments alone,
 * with no state kept between calls. Amounts are fixed-point Money values, and the daily hours of
 * DailyWorkHourCount are the kind of input the two functions after it take. PlanServerUserSteps
 * compares two EmployeeLoginState values and only returns a plan; carrying it out, in the order
 * given, is left to the caller.
 */
#include "startup/EmployeeRules.h"

#include "foundation/GenUtil.h"

namespace {
// Rates as fixed-point factors: 9 %, 1 % and 2 %.
constexpr Money InsuranceRate = Money::fromRaw(900);
// With four decimals a raw 100 is 0.0100, so a salary of 5000 gives a share of 50.
constexpr Money UnemploymentRate = Money::fromRaw(100);
constexpr Money HazardRate = Money::fromRaw(200);
constexpr Money DefaultWorkDay = Money::fromInt(8);
}

Money DailyWorkHourCount(int weeklyHours, int workDays)
{
    if (workDays == 0)
        return DefaultWorkDay;
    const Money hours = Money::fromInt(weeklyHours).dividedBy(Money::fromInt(workDays));
    return hours.isZero() ? DefaultWorkDay : hours;
}

WorkDayInnerEnds WorkDayInnerEndsOf(int ReportToWorkAt, Money dailyWorkHours, int LunchBreakMinutes)
{
    constexpr int day = 24 * 60;
    // Hours times 60 minutes, halved, is hours times 30: 8 hours give 240 minutes.
    const int half = int(dailyWorkHours.multipliedBy(30).rounded(0).raw() / Money::Scale);
    // The second remainder brings a negative value back into 0 to 1439. A start at 1320 (22:00)
    // with 8 hours gives 1560, which wraps to 120 (02:00).
    const int firstEnd = ((ReportToWorkAt + half) % day + day) % day;
    return {firstEnd, ((firstEnd + LunchBreakMinutes) % day + day) % day};
}

Money MonthlyPayFromHourlyRate(Money dailyWorkHours, bool monthOf30Days, Money hourlyRate)
{
    return dailyWorkHours.multipliedBy(monthOf30Days ? 30 : 26).multipliedBy(hourlyRate);
}

SocialInsuranceShares ComputeSocialInsurance(Money salaryAmount, int status, int countryCode, int homeCountry,
                                             int balanceEoy)
{
    SocialInsuranceShares shares;
    if (status < 1 || status > 3 || balanceEoy != 0)
        return shares;
    if (countryCode == homeCountry) {
        shares.EmpGosi = shares.CompGosi = salaryAmount.multipliedBy(InsuranceRate);
        shares.EmpUnImp = shares.CompUnImp = salaryAmount.multipliedBy(UnemploymentRate);
    }
    shares.IncedentContrib = salaryAmount.multipliedBy(HazardRate);
    return shares;
}

int HomeCountryCode(int branchCountry, int companyCountry)
{
    if (branchCountry >= 1)
        return branchCountry;
    return companyCountry >= 1 ? companyCountry : -1;
}

bool EmployeeLoginState::hasLogin() const
{
    const QString login = userId.trimmed();
    // Employee 7 with USER_ID "7" still has the value of a new row, so he counts as having no
    // login.
    return !login.isEmpty() && login != QString::number(employeeId);
}

bool EmployeeLoginState::mayConnect() const
{
    return hasLogin() && securityProfile != 0 && (status == ActiveStatus || status == UnpaidLeaveStatus) && !terminated;
}

QString EmployeeLoginState::serverUser() const
{
    return GenUtil::upperAsciiLetters(userId.trimmed());
}

QList<ServerUserStep> PlanServerUserSteps(EmployeeRowChange change, const EmployeeLoginState& before,
                                          const EmployeeLoginState& after, bool passwordTyped)
{
    switch (change) {
    case EmployeeRowChange::Inserted:
        if (after.mayConnect())
            return {{ServerUserAction::Activate, after.serverUser()}};
        return {};
    case EmployeeRowChange::Deleted:
        if (before.hasLogin())
            return {{ServerUserAction::Drop, before.serverUser()}};
        return {};
    case EmployeeRowChange::Modified:
        break;
    }
    QList<ServerUserStep> steps;
    // Names are compared upper-cased, so a change of letter case alone is not a new login.
    const bool sameUser = before.hasLogin() && before.serverUser() == after.serverUser();
    const bool becomesTerminated = after.terminated && !before.terminated;
    // Unpaid leave leaves the user as it was: active or not, which a row on
    // it does not tell.
    const bool toUnpaidLeave = after.status == UnpaidLeaveStatus && before.status != UnpaidLeaveStatus;
    const bool backFromUnpaidLeave = before.status == UnpaidLeaveStatus && after.status != UnpaidLeaveStatus;
    if (after.mayConnect()) {
        // Unpaid leave counts as able to connect although the user may be inactive, so the return
        // from it needs its own test: before.mayConnect() would be true and hide the change.
        if (!sameUser || (!before.mayConnect() && !toUnpaidLeave) || backFromUnpaidLeave || passwordTyped)
            steps.append({ServerUserAction::Activate, after.serverUser()});
    } else if (sameUser && (before.mayConnect() || becomesTerminated)) {
        // becomesTerminated also catches a row that could not connect before, for instance one
        // without an application.
        steps.append({ServerUserAction::Deactivate, after.serverUser()});
    }
    // A login given up for another name goes once the new one is made.
    if (before.hasLogin() && !sameUser)
        steps.append({ServerUserAction::Drop, before.serverUser()});
    return steps;
}
