#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <optional>
#include <vector>

// The payroll rules' plain values: what the rules read of an employee, his
// branch, the pay period and his time sheet. The data module's adapters fill
// them; the rules need neither a database nor a window.

// The employee's pay data (EMPLOYEES).
struct EmployeePayData {
    int EmployeeId = 0;
    QString Name;
    int PayrollWageType = 0;  // 1 salaried, 2 hourly, 3 management, 4 commissioned
    std::optional<Money> Salary;
    std::optional<Money> HourlyRate;
    Money OndutyRate;
    int ExtraTimeAsRate = 0;  // 1: the branch's overtime figures are factors
    std::optional<int> HireDate;  // day number
    int PayPeriod = 0;

    // Types 1 and 3 are paid from SALARY, the others from HOURLY_RATE.
    bool salaried() const { return PayrollWageType == 1 || PayrollWageType == 3; }
    // The employee as messages name him: his name, else his number.
    QString displayName() const { return Name.isEmpty() ? QString::number(EmployeeId) : Name; }
};

// The employee's branch: its working week and overtime figures (BRANCHES).
struct BranchWorkTime {
    int BranchId = 0;
    QString Name;
    bool MonthOf30Days = false;
    std::optional<int> WeeklyWorkDaysCount;
    std::optional<int> WeeklyHours;
    Money DailyWorkHourCount;  // exact to four decimals
    std::optional<Money> OverTimeRate;
    std::optional<Money> DoublTimeRate;
    int FirstDayOfTheWeek = 0;  // ISO week day of the first work day
    bool EffectiveWeekendHoliday = false;
    bool UseMinimumPresentTime = false;
    int AllowedDoubltimeHours = 0;
    // The branch as messages name it: its name, else its number.
    QString displayName() const { return Name.isEmpty() ? QString::number(BranchId) : Name; }
};

// A holiday of the branch: its day and the days that follow it.
struct BranchHoliday {
    int TheDate = 0;  // day number
    int Additional = 0;
};

// The pay period (PA_PAY_PERIODS): its days, both included.
struct PayPeriod {
    qint64 PeriodId = 0;
    int StartDate = 0;  // day numbers
    int LastDate = 0;
    int PeriodCycle = 1;
    int dayCount() const { return LastDate - StartDate + 1; }
};

// One day of the employee's time sheet (PA_TIME_SHEETS); clock times in
// minutes after midnight.
struct TimeSheetDay {
    int WorkedDate = 0;
    int Period1Type = 0;
    int Period2Type = 0;
    std::optional<Money> TotalHours;
    int PaidLeaveSubtype = 0;
    std::optional<int> ReportTime1, LeaveTime1, ReportTime2, LeaveTime2;
    bool Posted = false;
};

// The employee's row of a head (PA_EMP_SALARY_HEADS).
struct EmployeeHeadRow {
    int HeadId = 0;
    int EmployeeId = 0;
    Money Amount;
    int AmountSource = 0;  // 1 the amount as it is, 2 the smaller, 3 the larger
};

// The employee's hours and amounts of one day for the head rules (cdsDailyHours).
struct DailyHours {
    int Day = 0;  // 1 for the period's first row
    Money RegularHours, RegularAmount, OvertimeHours, OvertimeAmount, OnDutyHours, OnDutyAmount;
    QString DayType;  // "01", "03", "06", "10", "11", "12" or empty
};

// The employee's day counts of the period (PA_SALARY_DETAILS).
struct SalaryDayCounts {
    Money Regular, OnDuty, ExtraHours, Overtime, DblTime, UnpaidLeave, Absence, Illness, EarnedLeave, Weekend,
        Holidays, Vacation, MaternityLeave, Course, FamilyPaid, RelativePaid;
    Money UnpaidSickness;  // kept by the leave run, not counted from the days
    int PresentCount = 0;
    int PaidLeaveCount = 0;
    int UnsetDays = 0;           // both halves not set
    int FirstHalfUnsetDays = 0;  // first half not set
};
