#pragma once

#include "ledger/AccountChart.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The number of a job's account: the category in four digits, "-", the
// branch in two, then the job and, for an account of a job and cost centre,
// the cost centre, each behind its separator of the company and in at
// least two digits. Built by the one account builder from the structure
// "40000" (job only, cost 0) or "45000" (job and cost centre), e.g.
// 1510-01-07 and 1510-01-07-1004 with the separators "-----".
QString JobAccountNumber(int category, int branch, qint64 job, qint64 cost = 0);

// The key of that account in ACCOUNTS (read in the transaction when given);
// 0 when the book has none.
qint64 JobAccountId(int category, int branch, qint64 job, qint64 cost, std::optional<int> transaction = std::nullopt);

// The generation of job accounts: for each job its work-in-process, sale
// and cost-of-sale accounts (the service categories of the company for a
// job of a service project, the product ones for a job of a product
// project), and a work-in-process account for each of its cost centres.
// Runs without a window on dmMain's accounts.
namespace JobAccounts {

inline constexpr char JobSignature[] = "40000";
inline constexpr char JobCostSignature[] = "45000";

struct Request {
    // The branch of the accounts; below 0: the branch of each job's project.
    int branch = 0;
    QList<qint64> jobs;
    // Empty: every cost centre of each job (its JOB_COSTS rows).
    QList<qint64> costs;
    // "Add WIP for Job only (with out the cost center)".
    bool wipForJobOnly = true;
};

// Needs the job-costing edit right ("You are not allowed"). Checks the
// company's categories for the jobs asked ("Go to the company
// record and assign a financial catagory for ..."), then inserts the
// accounts the jobs do not have yet into dmMain->cdsAccounts, left pending:
// first the accounts of the job alone (per category, per job), then the
// work-in-process account of each job and cost centre. "Could not found
// the job record" and "Project was not found" stop it.
AccountChart::RunResult Generate(const Request& request);

// The request of the selection lists of the job-costing module: the ticked
// jobs and cost centres (none ticked: every cost centre of each job).
Request RequestFromSelections(int branch, bool wipForJobOnly);

// The jobs of a project that have cost centres, in job order.
QList<qint64> JobsWithCostCentres(qint64 projectId);
// The selection lists hold the job alone and its cost centres, all ticked;
// "Cost center was not found" when one is not among the cost centres.
void SelectJobAndItsCostCentres(qint64 jobId);

// Empties the job and cost-centre selections, so that a later generation
// starts from none.
void ClearSelections();

// Whether generated accounts wait to be saved.
bool Pending();
// Saves the pending accounts in one transaction, all or none: when one is
// refused none is stored, the pending rows are dropped and "The generated
// accounts were not saved: " with the database's reason is raised.
int Save();
// Drops the pending accounts.
void Drop();

}
