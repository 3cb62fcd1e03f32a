#pragma once

#include "platform/core/Money.h"

#include <QHash>
#include <QtGlobal>

class ClientDataSet;
class DbConnection;

// What the pay period screen shows of a period's head amounts
// (PA_EARN_DEDUT_AMOUNTS): each employee's totals by the head's kind, and
// the totals of the groups of the employee list.

// One employee's sums over his head amounts of the period, by PAY_HD_TYPE:
// 1 deductions, 2 earnings (the gross), 3 statutory deductions (AMOUNT);
// 4 statutory contributions, 5 other contributions (COMP_CONTRIBUTION);
// 6 contributions too, from AMOUNT, where the salary run stores it.
struct EmpPeriodTotals {
    Money Gross;
    Money Deduct;
    Money StDeduct;
    Money StContrib;
    Money Contrib;
    // A head amount of a head that no longer exists.
    bool UnknownHead = false;

    Money Net() const { return Gross - Deduct - StDeduct; }
};

// Every employee's sums of the period, read in one statement.
QHash<qint64, EmpPeriodTotals> PeriodEmployeeTotals(DbConnection& connection, qint64 periodId);

// Fills the group totals (dmExtra->cdsTotalEarnDeduct: Code, PayPeriod and
// the Total... sums) of the period for the employees of the list as it is
// filtered: each employee adds to "DEP" + his DEPARTMENT_ID and "DIV" + his
// DIVISION_ID where those are above 0, and to "ALL". Nothing when the list
// holds rows of the period already. The employee list keeps its current row.
void BuildPeriodTotals(DbConnection& connection, ClientDataSet& totals, ClientDataSet& employees, qint64 periodId);
// Drops the group totals of the period, so that the next build reads the
// period's amounts again (after a run).
void ForgetPeriodTotals(ClientDataSet& totals, qint64 periodId);
