#pragma once

#include <QtGlobal>
#include <vector>

class PayrollRunSink;

// Posting and closing a pay period, without a window.

// The periods "Post and Close period" posts: the current one; for the
// database administrator also every branch's other periods in state 2
// whose last day lies within two days of today.
std::vector<qint64> PeriodsToPost(qint64 CurrentPeriodId);

// Posts the period (state 2) in one transaction on dmMis->sqlConn: the
// employee voucher from the employee buffers of every grade, the employer
// voucher from the company buffers (into the employee voucher with
// MixedJournal), both linked with the period in one link group kept in
// RELEATED_REC_REF; state 3; each loan tied to an employee head credited
// with the amount the salary run stored for that head, at most the loan's
// balance; the period's employees' time sheets of its days frozen and
// their leave balances' BALANCE cleared; the closing marked pending. Then,
// after the commit, the job labour of the period and the closing steps
// (FinishClosing). Refuses "Fiscal year and period can not be blank.
// Operation aborted" and, by the period's state, "Already processed" (also
// when another workstation posted it meanwhile).
void PostAndClosePeriod(qint64 PeriodId, PayrollRunSink& Sink, bool MixedJournal = false);

// Posts each of PeriodsToPost(CurrentPeriodId) in turn; the first
// failure stops.
void PostPayPeriods(qint64 CurrentPeriodId, PayrollRunSink& Sink, bool MixedJournal = false);

// The closing steps of a posted period whose closing is pending, after the
// job labour of the period: in one transaction, the paid employees' last
// pay date moved to the period's last day, the overhead lines of the
// period's employees whose salary is charged to overhead (FOH_AMOUNT less
// what the jobs took for type 1) in two vouchers, each written only with
// lines, and the pending mark cleared. A failure leaves the mark, so that
// "Finish closing" can run it again; once done it refuses "Already
// processed".
void FinishClosing(qint64 PeriodId, PayrollRunSink& Sink);
