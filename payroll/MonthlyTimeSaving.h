#pragma once

#include "payroll/MonthlyTimeImport.h"
#include "payroll/PayPeriods.h"

class DbConnection;

// Saving the monthly time file's lines into the time sheets of a pay period.

struct MonthlyTimeSaved {
    std::vector<int> Saved;  // the employees whose rows were written
    QStringList Log;         // translated lines: every employee refused and why
};

// Writes each line's employee in a transaction of his own over the days of
// the period: his unposted rows of the period are replaced by the calendar's
// weekends and holidays, his approved leaves and the spread totals
// (LAST_EDITOR the editor). An employee missing from the book, one whose branch
// or leave types are wrong, one whose counts do not fit and one whose rows
// the book refuses is logged and nothing of his is kept; the others are
// saved. A period in state 1 or 2 goes back to 0 with each employee saved;
// a posted one is refused before anything is written ("Can not save to a
// closed period"), and so is a period the editor may not change
// (PayPeriodChangeAllowed).
MonthlyTimeSaved SaveMonthlyTime(DbConnection& connection, const std::vector<MonthlyTimeLine>& Lines, qint64 PeriodId,
                                 const PayPeriodUser& Editor);
