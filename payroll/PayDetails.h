#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <map>
#include <vector>

class DbConnection;

// What the salary run produced for a pay period, as the pay details show and
// print it: the running totals of a pay statement, the salary list of a
// report design and the overhead or work-in-process cost per department.

// The running totals of one employee's pay statement.
struct PayTotals {
    Money Basic, Gross, Deduction, StatDeduction, StatContribution, OtherContribution;
};

// Adds the amount of a head of the role (PAY_HD_TYPE) to the totals: 1
// deductions; 2 basic and gross, as the head's components say; 3 statutory
// deductions; 4 statutory contributions; 5 other contributions.
bool AddToPayTotals(PayTotals& totals, Money amount, int role, bool basicComponent, bool grossComponent);

// "Paid leave" of a salary details row: family, work-related and other paid
// leave together.
Money PaidLeaveOf(DbConnection& connection, qint64 period, int employee);

// The year-to-date leave of an employee up to a period, from the period of
// the same branch and type that holds 1 January of the period's year, in
// whole days (fractions dropped): paid leave (family, work related and other
// paid leave), extra time, earned leave, and the balance of earned leave
// less extra time: the sums over the branch's periods of the type from that
// one to the period, by their days. All 0 when no period holds 1 January.
struct YearToDateLeave {
    qint64 PaidLeave = 0, ExtraTime = 0, EarnedLeave = 0, Balance = 0;
};
YearToDateLeave YearToDateLeaveOf(DbConnection& connection, qint64 period, int employee);

// One line of the salary list: the design's heads in columns 1 to 5, then
// gross pay, deductions and net salary.
struct SalaryListLine {
    int EmployeeId = 0;
    QString Name;
    Money Val[9]; // Val[1] to Val[8]
};

struct SalaryList {
    QString Titles[6]; // the column titles of the design, Titles[1] to Titles[5]
    std::vector<SalaryListLine> Lines;
};

// The salary list of the period for the branch's employees, laid out by
// the design (every head counts in gross, deductions and net, placed or not).
SalaryList BuildSalaryList(DbConnection& connection, qint64 period, int branch, int reportId);

// The FOH_AMOUNT or WIP_AMOUNT of the period per DEPARTMENT_ID, employees
// without a salary expense type left out.
enum class CostTotal { Overhead, WorkInProcess };
std::map<int, Money> DepartmentCostTotals(DbConnection& connection, qint64 period, CostTotal kind);
