#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// The direct labour cost of jobs (routines of the ledger's Shared unit, run
// by the job closing and the pay period's posting): the hours worked on a
// job's cost centres in a pay period, priced and booked on the job's work
// in process against the workers' job-cost payroll and factory overhead
// accounts, added to the job's labour cost and to the employees' salary
// summary.

class Money;

// The labour of an hour item: hours x rate x factor, rounded half to even to
// four decimals once.
Money HourItemLabour(Money hours, Money rate, Money factor);

// The pay period whose hours are costed, as the payroll module holds it.
struct TPayPeriod {
    qint64 PERIOD_ID = 0;
    // The end date of the ledger period the vouchers go into.
    QDate PERIOD;
    // The first and last worked day the period covers.
    QDate START_DATE;
    QDate LAST_DATE;
    // The branch whose jobs are costed and whose vouchers they are: the pay
    // period's; -1, the logged-in employee's.
    int BRANCH_ID = -1;
};

// Writes a voucher (ledger 8, sub-ledger 801, class 10, source the pay
// period, in the pay period's PERIOD) over the visible rows of
// dmMain->cdsJournalRows in the caller's transaction: the description +
// "; For Branch: " + the name of the period's branch (+ " and department: " and
// the account-level department when it is not 0). Returns its key.
qint64 CreateLabourCostJournalVoucher(const QString& description, int department, const TPayPeriod& payPeriod);

// The vouchers of one job's staged labour (dmMain->cdsJournalRows), in the
// caller's transaction: one voucher, or with an organisation chart one per
// account-level department of the counter accounts, each linked to the job
// (record kind 18) in the link group linkEntry (0: a new group, which the
// later vouchers of the job join). Returns the link group.
qint64 CreateJobLabourJournalVouchers(const QString& description, qint64 job, qint64 linkEntry, const TPayPeriod& payPeriod);

// Costs the hours of the pay period not costed before, job by job, each in
// a transaction of its own: every open job of a project of the period's
// branch (job 0), or only `job` (which is then closed). Per hour
// item: labour = WORKED_HOURS x RATE x RATE_FACTOR (four decimals) booked
// from the worker's JOBCOST_PAYROLL_ACC account to the job's
// WORK_IN_PROCESS_ACC account, overhead (labour x OVERHEAD_RATE, or hours x
// OVERHEAD_RATE for a branch whose OVERHEAD_TYPE is 0) from the worker's
// FACTORY_OVERHEAD_ACC account; the item marked costed, the labour added to
// LABOR_COST of the job's cost centre and to WIP_AMOUNT of the worker's
// salary summary of the pay period; HOURS_ESTIMATE is left as planned. A
// second run finds nothing left to cost. A failing job is rolled back whole,
// kept in LastErrorText and raised unshown, for the caller to show; jobs
// before it stay posted. One job costed inside a transaction of the
// caller's (the job closing) is written in that transaction, whose caller
// rolls back on its failure.
void PostJobsDirectLabour(qint64 job, const TPayPeriod& payPeriod);
