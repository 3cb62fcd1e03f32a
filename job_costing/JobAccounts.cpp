/*
 * Plans, inserts and saves the ledger accounts of jobs. A request comes from the caller or from
 * the ticked selection lists; Generate reads the jobs and the company's categories, plans the
 * accounts in memory and hands them to AccountChart in one call. The new rows then wait in
 * dmMain's shared accounts dataset until Save stores them or Drop discards them, and Pending looks
 * at that same dataset. Numbers are built in one place, so a planned account and a later look-up
 * by name agree.
 */
#include "job_costing/JobAccounts.h"

#include "foundation/SelectionList.h"
#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ProjectRules.h"
#include "ledger/AccountNumber.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <array>

QString JobAccountNumber(int category, int branch, qint64 job, qint64 cost)
{
    AccountNumber::ComponentValues values;
    values[AccountNumber::Job] = job;
    // Any cost other than 0 adds the cost component, and the same test picks the signature below.
    // Job 7 with cost 0 is built by "40000", with cost 1004 by "45000".
    if (cost != 0)
        values[AccountNumber::Cost] = cost;
    ClientDataSet& company = *dmMis->cdsCompany;
    // With the company dataset closed or empty, the builder gets an empty separator text instead
    // of a field read from no row.
    const QString separators =
        company.active() && !company.isEmpty() ? F(company, "COMPONENT_SEPERATOR").asString() : QString();
    return AccountNumber::Build(category, branch,
                                QString::fromLatin1(cost != 0 ? JobAccounts::JobCostSignature : JobAccounts::JobSignature),
                                separators, values);
}

qint64 JobAccountId(int category, int branch, qint64 job, qint64 cost, std::optional<int> transaction)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT ACCOUNT_ID FROM ACCOUNTS WHERE ACCOUNT_NAME = :NAME"));
    // Reading in the caller's transaction lets it find an account it has written there but not yet
    // committed.
    if (transaction)
        query.setTransaction(*transaction);
    query.setParam(QStringLiteral("NAME"), JobAccountNumber(category, branch, job, cost));
    query.open();
    return query.eof() ? 0 : query.value(0).toLongLong();
}

namespace JobAccounts {

namespace {
// The three categories of a job's own accounts.
using Categories = std::array<int, 3>;
// Slot 1 holds the sale category and slot 2 the cost-of-sale category. Generate relies on this
// order when it loops over the slots.
constexpr size_t Wip = 0;

struct Job {
    qint64 id = 0;
    bool service = false;
    int branch = 0;
};

// The company's category in column; "Go to the company record and assign
// a financial catagory for "<account>"" when it has none.
int category(const char* column, const char* account)
{
    // A column without a positive number counts as not assigned, so no account is planned under
    // category 0.
    const int value = CompanyInteger(column);
    if (value <= 0)
        throw AppError(TranslateMessageText(
            QStringLiteral("Go to the company record and assign a financial category for \"%1\"").arg(QString::fromLatin1(account))));
    return value;
}

QList<Job> jobsOf(const QList<qint64>& ids)
{
    // The left join keeps a job whose project is missing. No row therefore means no such job,
    // while a null PROJECT_ID means the job has no project, and each gets its own message.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT P.PROJECT_ID, P.SERVICE_WO, P.BRANCH_ID FROM JOBS J"
                                                 " LEFT JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID WHERE J.JOB_ID = :JOB"));
    QList<Job> jobs;
    for (const qint64 id : ids) {
        query.setParam(QStringLiteral("JOB"), id);
        query.open();
        if (query.eof())
            throw AppError(TranslateMessageText(QStringLiteral("Could not found the job record")));
        if (query.value(0).isNull())
            throw AppError(TranslateMessageText(QStringLiteral("Project was not found")));
        // Only SERVICE_WO = 1 makes a service job; a null or 0 becomes a product job.
        jobs.append({id, query.value(1).toInt() == 1, query.value(2).toInt()});
        // The one query serves all jobs, so it is closed before the next key is bound.
        query.close();
    }
    return jobs;
}

QList<qint64> costsOf(qint64 job)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT COST_ID FROM JOB_COSTS WHERE JOB_ID = :JOB ORDER BY COST_ID"));
    query.setParam(QStringLiteral("JOB"), job);
    QList<qint64> costs;
    for (query.open(); !query.eof(); query.next())
        costs.append(query.value(0).toLongLong());
    return costs;
}

AccountChart::PlannedAccount planned(int category, int branch, qint64 job, qint64 cost)
{
    // The tuple, the name and the signature describe the same account and must be changed
    // together. For a job-only account the tuple carries cost 0, while the number leaves the cost
    // out.
    AccountChart::PlannedAccount account;
    account.tuple.category = category;
    account.tuple.branch = branch;
    account.tuple.components[AccountNumber::Job] = job;
    account.tuple.components[AccountNumber::Cost] = cost;
    account.name = JobAccountNumber(category, branch, job, cost);
    account.signature = QString::fromLatin1(cost != 0 ? JobCostSignature : JobSignature);
    return account;
}
}

AccountChart::RunResult Generate(const Request& request)
{
    // The right is checked before anything is read, and all categories are checked before the
    // first account is planned, so a refusal leaves dmMain's accounts untouched.
    RequireJobCostEditing();
    const QList<Job> jobs = jobsOf(request.jobs);
    // The company's categories, in the order they are asked for.
    const int wip = category("WORK_IN_PROCESS_ACC", "work in process account");
    // The values returned here are not used in the accounts; the calls stop the generation when a
    // category is not assigned.
    category("FACTORY_OVERHEAD_ACC", "work in process account");
    category("JOBCOST_PAYROLL_ACC", "work in process account");
    // The sale categories are asked for only when a job of that kind is present, so a request of
    // service jobs alone does not need the product categories.
    const bool anyService = std::any_of(jobs.begin(), jobs.end(), [](const Job& job) { return job.service; });
    const bool anyProduct = std::any_of(jobs.begin(), jobs.end(), [](const Job& job) { return !job.service; });
    Categories service{wip, 0, 0};
    Categories product{wip, 0, 0};
    if (anyService) {
        service[1] = category("SERVICE_SALE_ACC", "Service sale account");
        service[2] = category("SERVICE_SALE_COST_ACC", "Service cost of sale account");
    }
    if (anyProduct) {
        category("PROD_PART_INVENTORY_ACC", "Product inventory account");
        product[1] = category("PROD_PART_SALE_ACC", "Product sale account");
        product[2] = category("PROD_PART_SALE_COST_ACC", "Product cost of sale account");
    }

    // Branch 0 in the request is taken as given; only a negative one, such as -1, falls back to
    // the branch of the job's project.
    const auto branchOf = [&request](const Job& job) { return request.branch >= 0 ? request.branch : job.branch; };
    QList<AccountChart::PlannedAccount> accounts;
    // The slot is the outer loop, so jobs 7 and 8 give WIP 7, WIP 8, sale 7, sale 8, then cost of
    // sale 7 and 8. Without wipForJobOnly the loop starts at the sale slot, and WIP accounts come
    // only from the cost centres below.
    for (size_t slot = request.wipForJobOnly ? Wip : Wip + 1; slot < 3; ++slot)
        for (const Job& job : jobs)
            accounts.append(planned((job.service ? service : product)[slot], branchOf(job), job.id, 0));
    // Cost centres named in the request are used for each job as they stand, without a check
    // against JOB_COSTS. Two jobs and three such centres add six accounts here.
    for (const Job& job : jobs)
        for (const qint64 cost : request.costs.isEmpty() ? costsOf(job.id) : request.costs)
            accounts.append(planned(wip, branchOf(job), job.id, cost));
    return AccountChart::AppendAccounts(accounts);
}

Request RequestFromSelections(int branch, bool wipForJobOnly)
{
    Request request;
    request.branch = branch;
    request.jobs = AccountChart::TickedKeys(dmExtraSale->cdsJobSelect);
    request.costs = AccountChart::TickedKeys(dmExtraSale->cdsCostSelect);
    request.wipForJobOnly = wipForJobOnly;
    return request;
}

QList<qint64> JobsWithCostCentres(qint64 projectId)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT J.JOB_ID FROM JOBS J WHERE J.PROJECT_ID = :PROJECT"
                                                 " AND EXISTS (SELECT 1 FROM JOB_COSTS C WHERE C.JOB_ID = J.JOB_ID)"
                                                 " ORDER BY J.JOB_ID"));
    query.setParam(QStringLiteral("PROJECT"), projectId);
    QList<qint64> jobs;
    for (query.open(); !query.eof(); query.next())
        jobs.append(query.value(0).toLongLong());
    return jobs;
}

void SelectJobAndItsCostCentres(qint64 jobId)
{
    // The list of all jobs is read at login: a job made since is read in.
    ClientDataSet& allJobs = *dmExtraSale->cdsJobs;
    // Looks the key up by itself, so a null result means the job is not in the list.
    const auto listed = [&allJobs, jobId] {
        return !allJobs.lookup(QStringLiteral("JOB_ID"), jobId, QStringLiteral("JOB_ID")).isNull();
    };
    if (!allJobs.active())
        allJobs.open();
    // The refresh is made only when the job is missing, and once; a job still missing afterwards
    // does not exist for this list.
    if (!listed())
        allJobs.refresh();
    if (!listed())
        throw AppError(TranslateMessageText(QStringLiteral("Could not found the job record")));
    const QList<qint64> costs = costsOf(jobId);
    ClientDataSet& costList = *dmExtraSale->cdsCosts;
    if (!costList.active())
        costList.open();
    // All cost centres are checked before either selection is filled, so an error here leaves the
    // earlier selections as they were.
    for (const qint64 cost : costs)
        if (costList.lookup(QStringLiteral("COST_ID"), cost, QStringLiteral("COST_ID")).isNull())
            throw AppError(TranslateMessageText(QStringLiteral("Cost center was not found")));
    SelectionList::Fill(*dmExtraSale->cdsJobSelect, QStringLiteral("JobId"),
                        {&allJobs, QStringLiteral("JOB_ID"), QStringLiteral("DESCRIPTION"),
                         [jobId](ClientDataSet& job) { return F(job, "JOB_ID").asLargeInt() == jobId; }, {}});
    SelectionList::SetAll(*dmExtraSale->cdsJobSelect, true);
    SelectionList::Fill(*dmExtraSale->cdsCostSelect, QStringLiteral("CostId"),
                        {&costList, QStringLiteral("COST_ID"), QStringLiteral("DESCRIPTION"),
                         [&costs](ClientDataSet& cost) { return costs.contains(F(cost, "COST_ID").asLargeInt()); }, {}});
    SelectionList::SetAll(*dmExtraSale->cdsCostSelect, true);
}

void ClearSelections()
{
    // A closed list is passed over, since there are no rows in it to empty.
    for (ClientDataSet* list : {dmExtraSale->cdsJobSelect, dmExtraSale->cdsCostSelect})
        if (list->active())
            list->emptyDataSet();
}

bool Pending()
{
    return dmMain->cdsAccounts->hasPendingChanges();
}

int Save()
{
    ClientDataSet& rows = *dmMain->cdsAccounts;
    QString reason;
    // A refused row is not offered for correction: the rows go all or none.
    ScopedHandler refusal(rows.onReconcileError,
                          [&reason](ClientDataSet&, const ReconcileError& error, UpdateKind, ReconcileAction& action) {
                              // Only the first message is kept, as it is the one shown to the
                              // user; later refusals do not overwrite it.
                              if (reason.isEmpty())
                                  reason = error.message;
                              action = ReconcileAction::Skip;
                          });
    // Counted before the save, while the rows are still pending; this is the number returned on
    // success.
    const int count = rows.changeCount();
    if (AccountChart::SaveAccounts(0) > 0) {
        // The rows are dropped before the error is raised, so Pending does not go on reporting
        // accounts that were refused. The reason is held in a local text and survives the drop.
        Drop();
        throw AppError(TranslateMessageText(QStringLiteral("The generated accounts were not saved: ")) + reason);
    }
    return count;
}

void Drop()
{
    AccountChart::DropAccounts();
}

}
