#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QString>
#include <optional>

// Rules of the organisation and employee datasets that need no database or
// screen: working hours and pay, the social-insurance shares, and which
// database server users an applied change of an employee row starts, stops
// or removes.

// The length of a branch's working day: weeklyHours / workDays rounded to
// four decimals; 8 when workDays is 0 or the quotient rounds to 0.
Money DailyWorkHourCount(int weeklyHours, int workDays);

// The inner ends of a working day that starts at ReportToWorkAt (minutes
// after midnight): its first half ends half the daily hours later
// (ReportOffWork1), the second starts LunchBreakMinutes after that
// (ReportToWork2); both wrap at midnight.
struct WorkDayInnerEnds {
    int ReportOffWork1 = 0;
    int ReportToWork2 = 0;
};
WorkDayInnerEnds WorkDayInnerEndsOf(int ReportToWorkAt, Money dailyWorkHours, int LunchBreakMinutes);

// The monthly pay of an hourly employee: the branch's working day times 30
// days (a branch that counts months of 30 days) or 26, times the hourly
// rate, rounded half to even to four decimals.
Money MonthlyPayFromHourlyRate(Money dailyWorkHours, bool monthOf30Days, Money hourlyRate);

// Social insurance of one employee row, from the monthly salary amount.
// Each share is null where its condition does not hold: all of them for a
// status other than 1 (active), 2 (assignment) or 3 (paid leave) and for a
// BALANCE_EOY other than 0; the employee's and the company's insurance (9 %)
// and unemployment (1 %) shares only for an employee of the home country
// (homeCountry -1: none); the occupational-hazard contribution (2 %)
// whatever the country.
struct SocialInsuranceShares {
    std::optional<Money> EmpGosi, CompGosi, EmpUnImp, CompUnImp, IncedentContrib;
};
SocialInsuranceShares ComputeSocialInsurance(Money salaryAmount, int status, int countryCode, int homeCountry,
                                             int balanceEoy);

// The home country of the insurance: the branch's country code when it is 1
// or more, else the company's when it is 1 or more, else -1 (none).
int HomeCountryCode(int branchCountry, int companyCountry);

// ---- Database server users of the employees ----

// The STATUS of an active employee and of one on unpaid leave.
inline constexpr int ActiveStatus = 1;
inline constexpr int UnpaidLeaveStatus = 4;

// One side of an applied change of an employee row.
struct EmployeeLoginState {
    qint64 employeeId = 0;
    QString userId;            // USER_ID
    int status = 0;            // STATUS: 1 (active) and 4 (unpaid leave) keep access
    bool terminated = false;   // TERMINATED = 1
    int securityProfile = 0;   // SECURITY_PROFILE: 0, no application

    // A login of his own: USER_ID set and other than the text of his
    // number (the value of a new row).
    bool hasLogin() const;
    // He may connect: a login, some application, active or on unpaid leave
    // (which leaves his login as it was), not terminated.
    bool mayConnect() const;
    // The name of his server user: USER_ID with its ASCII letters
    // upper-cased, as the server knows undelimited logins.
    QString serverUser() const;
};

enum class ServerUserAction {
    Activate,   // make or reactivate the user with a typed password
    Deactivate, // ALTER USER ... INACTIVE: he keeps his rights, cannot connect
    Drop,       // the employee row or his login is gone
};

struct ServerUserStep {
    ServerUserAction action;
    QString user; // the server user's name
    bool operator==(const ServerUserStep&) const = default;
};

enum class EmployeeRowChange { Inserted, Modified, Deleted };

// The server-user steps of one changed employee row, in order. before is
// the row as it was read (unused for an inserted row), after the row as it
// is saved (unused for a deleted one). passwordTyped: a new password was
// typed for the employee, which an active user takes.
// - Inserted: a new row that may connect gets his user.
// - Deleted: a row with a login loses his user.
// - Modified: a row that may connect now and could not before (or under
//   another name, or with a new password) gets his user; a row that could
//   connect and may not any more, or that becomes terminated, has his user
//   deactivated; a row put on unpaid leave keeps his user as it was, and
//   one back from it to active has his user made active again; a login given up for another name then drops the old user,
//   last, so that it still works when the new one cannot be made.
QList<ServerUserStep> PlanServerUserSteps(EmployeeRowChange change, const EmployeeLoginState& before,
                                          const EmployeeLoginState& after, bool passwordTyped);
