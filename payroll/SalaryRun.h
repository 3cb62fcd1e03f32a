#pragma once

#include <QtGlobal>

class PayrollRunSink;

// The salary run of a pay period, without a window: every employee of the
// period's branch and pay period type, grade by grade, gets his head
// amounts (PA_EARN_DEDUT_AMOUNTS and the items of "Not a salary amount
// item" heads), his pay's journal lines in the grade's buffers
// (PA_PAY_PERIOD_JOURNAL_DATA), the mark of the paid (LAST_PAY_DATE = the
// period's first day) and, when his salary is charged to overhead, his
// gross pay in FOH_AMOUNT. The period ends in state 2. All of it in one
// transaction on dmMis->sqlConn with the state change: a failure, or
// another workstation that moved the period meanwhile, leaves nothing.
// Employees the eligibility rules refuse are told to the sink and skipped.
// Refuses "Fiscal year and period can not be blank. Operation aborted", a
// head in use whose account category has no account, "Already processed"
// from state 3 on, and "all employees of this pay period were processed"
// when the period has no employee. The caller has asked the user; the
// period's branch is the branch paid.
void ProcessSalaries(qint64 PeriodId, PayrollRunSink& Sink);
