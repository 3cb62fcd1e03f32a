/*
 * Books the direct labour and overhead of jobs from worked hours that are not costed yet. For each
 * job, PostJobsDirectLabour empties the staging rows in dmMain->cdsJournalRows, lets costJob price
 * the hours into them, turns them into linked vouchers, and then updates the job and the
 * employees' salary summary. These steps share one transaction per job, or the caller's, so that
 * hours marked as costed and their vouchers stand or fall together. The staging dataset is shared
 * state outside that transaction, which is why it is emptied before and after each job.
 */
#include "ledger/JobLabour.h"

#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "ledger/Shared.h"
#include "ledger/SharedVoucher.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"

#include <QMap>
#include <QScopeGuard>
#include <QVariantMap>
#include <vector>

namespace {
// The query in the caller's transaction with its values bound.
DbQuery& bound(DbQuery& query, const QVariantMap& params)
{
    // The transaction is looked up at each call and not remembered, so a statement joins whichever
    // one is current when it runs. The same query is returned so that calls can be chained.
    query.setTransaction(dmMain->CallerTransaction());
    query.setParams(params);
    return query;
}

// Runs a statement in the caller's transaction; the number of rows changed.
qint64 run(const QString& sql, const QVariantMap& params)
{
    DbQuery query(dmMis->sqlConn, sql);
    bound(query, params).execute();
    return query.rowsAffected();
}

// The account of a company category; `missing` when it has none.
qint64 accountOf(const char* column, int requester, int branch, int department, int division, const char* missing)
{
    const int category = CompanyInteger(column);
    // An unset category and a category without a matching account fail alike. The message comes in
    // untranslated and is translated when thrown.
    const qint64 account =
        category > 0 ? dmMain->ConvertFinancialToAnAccount(category, requester, branch, department, division, -1, -1, -1) : 0;
    if (account <= 0)
        throw AppError(tr(missing));
    return account;
}

// overheadType decides what overheadRate is multiplied by in costJob: 0 the hours, any other value
// the labour amount.
struct BranchRow {
    QString name;
    int overheadType = 0;
    Money overheadRate;
};

BranchRow branchRow(int branch)
{
    DbQuery query(dmMis->sqlConn,
                  QStringLiteral("SELECT NAME, COALESCE(OVERHEAD_TYPE, 0), OVERHEAD_RATE FROM BRANCHES WHERE BRANCH_ID = :BRANCH"));
    query.setParam(QStringLiteral("BRANCH"), branch);
    query.open();
    // A branch that does not exist stops the run here, before any job is touched.
    if (query.eof())
        throw AppError(tr("Current user branch was not found"));
    return {query.value(0).toString(), query.value(1).toInt(), moneyOf(query.value(2))};
}

// linkEntry is 0 when the job has no related record yet. hasProject tells a job without a project
// from one whose project merely has no branch, as projectBranch is 0 in both cases.
struct JobRow {
    qint64 jobId = 0;
    QString description;
    qint64 linkEntry = 0;
    bool hasProject = false;
    int projectBranch = 0;
    int projectDep = 0;
    int projectDiv = 0;
};

// The LEFT JOIN keeps jobs without a project in the result, so the caller can report them instead
// of passing over them. The whole list is read before any job is costed, because the costing
// updates JOBS.
std::vector<JobRow> jobsToCost(qint64 job)
{
    QString sql = QStringLiteral("SELECT J.JOB_ID, J.DESCRIPTION, COALESCE(J.RELEATED_REC_REF, 0), P.PROJECT_ID,"
                                 " COALESCE(P.BRANCH_ID, 0), COALESCE(P.BR_DEP_ID, 0), COALESCE(P.BR_DIV_ID, 0)"
                                 " FROM JOBS J LEFT JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID");
    QVariantMap params;
    // A job asked for by id is taken even when it is closed; 0 takes the open jobs only.
    if (job != 0) {
        sql += QStringLiteral(" WHERE J.JOB_ID = :JOB");
        params.insert(QStringLiteral("JOB"), job);
    } else {
        sql += QStringLiteral(" WHERE COALESCE(J.CLOSED, 0) = 0 ORDER BY J.JOB_ID");
    }
    DbQuery query(dmMis->sqlConn, sql);
    bound(query, params);
    std::vector<JobRow> jobs;
    for (query.open(); !query.eof(); query.next())
        jobs.push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toLongLong(), !query.value(3).isNull(),
                        query.value(4).toInt(), query.value(5).toInt(), query.value(6).toInt()});
    // Finding no open job is a normal result, but a job asked for by id must exist.
    if (job != 0 && jobs.empty())
        throw AppError(tr("Job was not found"));
    return jobs;
}

struct HourItem {
    int workedDate;
    int employee;
    int itemNo;
    Money hours;
    Money rate;
    Money factor;
};

// The hour items of a job's cost centre in the pay period not costed yet.
const char* const HoursNotCostedWhere = " WHERE JOB_ID = :JOB AND COST_ID = :COST AND WORKED_DATE BETWEEN :FIRST_DAY AND :LAST_DAY"
                                        " AND LABOR_COSTED = 0";

// The reading and the marking bind the same values through this method, so both cover the same
// rows. BETWEEN includes the first and the last day of the pay period.
QVariantMap hoursParams(qint64 job, qint64 cost, const TPayPeriod& payPeriod)
{
    return {{QStringLiteral("JOB"), job},
            {QStringLiteral("COST"), cost},
            {QStringLiteral("FIRST_DAY"), toDayNumber(payPeriod.START_DATE)},
            {QStringLiteral("LAST_DAY"), toDayNumber(payPeriod.LAST_DATE)}};
}

std::vector<HourItem> hoursNotCosted(qint64 job, qint64 cost, const TPayPeriod& payPeriod)
{
    DbQuery query(dmMis->sqlConn,
        QStringLiteral("SELECT WORKED_DATE, EMPLOYEE_ID, ITEM_NO, WORKED_HOURS, RATE, RATE_FACTOR FROM PA_WORKED_DAY_HOURS")
            + QLatin1String(HoursNotCostedWhere) + QStringLiteral(" ORDER BY WORKED_DATE, EMPLOYEE_ID, ITEM_NO"));
    bound(query, hoursParams(job, cost, payPeriod));
    std::vector<HourItem> items;
    for (query.open(); !query.eof(); query.next())
        items.push_back({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(), moneyOf(query.value(3)),
                         moneyOf(query.value(4)), moneyOf(query.value(5))});
    return items;
}

std::vector<qint64> costCentres(qint64 job)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT COST_ID FROM JOB_COSTS WHERE JOB_ID = :JOB ORDER BY COST_ID"));
    bound(query, {{QStringLiteral("JOB"), job}});
    std::vector<qint64> costs;
    for (query.open(); !query.eof(); query.next())
        costs.push_back(query.value(0).toLongLong());
    return costs;
}

// Marks the items read by hoursNotCosted costed, in one statement over the
// same rows; any other count of rows marked (an item entered or costed
// meanwhile) fails the costing rather than book what was not priced.
void markCosted(qint64 job, qint64 cost, const TPayPeriod& payPeriod, size_t priced)
{
    // Nothing was priced, so nothing is marked; an item entered since the read stays uncosted for
    // a later run.
    if (priced == 0)
        return;
    const QString sql = QStringLiteral("UPDATE PA_WORKED_DAY_HOURS SET LABOR_COSTED = 1") + QLatin1String(HoursNotCostedWhere);
    // If 5 items were priced and 6 rows get marked, the sixth would count as costed without ever
    // being booked. The exception undoes the marking along with the rest of the job.
    if (run(sql, hoursParams(job, cost, payPeriod)) != qint64(priced))
        throw AppError(tr("The hours of the job changed while they were costed, nothing was posted"));
}

// Stages, marks and adds up the job's hours of the pay period; the labour
// per employee goes to `labour`. Returns whether anything was staged.
bool costJob(const JobRow& job, int branch, const BranchRow& branchData, const TPayPeriod& payPeriod, QMap<int, Money>& labour)
{
    TdmMain& dm = *dmMain;
    // -1 stands for no department or division. A division is converted only when the project also
    // has a department.
    const int department = job.projectDep > 0 ? dm.ConvertBranchDepToAccountDep(job.projectDep) : -1;
    const int division = job.projectDep > 0 && job.projectDiv > 0 ? dm.ConvertBranchDivToAccountDiv(job.projectDiv) : -1;
    // Looked up at the first hour item, so a job without hours does not fail over an account it
    // does not need.
    qint64 workInProcess = 0;
    bool staged = false;
    // The workers' counter accounts, found once per worker.
    QMap<int, qint64> payrollAccounts;
    QMap<int, qint64> overheadAccounts;
    // A worker with many items costs one account lookup per column. A failed lookup throws before
    // anything is stored in the map.
    const auto workerAccount = [](QMap<int, qint64>& found, const char* column, int employee, const char* missing) {
        auto at = found.constFind(employee);
        if (at == found.constEnd())
            at = found.insert(employee, accountOf(column, employee, -1, -1, -1, missing));
        return *at;
    };
    for (const qint64 cost : costCentres(job.jobId)) {
        Money costLabour;
        const std::vector<HourItem> items = hoursNotCosted(job.jobId, cost, payPeriod);
        for (const HourItem& item : items) {
            if (workInProcess == 0)
                workInProcess = accountOf("WORK_IN_PROCESS_ACC", 0, branch, department, division,
                                          "Work in process account was not found, record can not be posted");
            // Example: 8 hours at 20 with factor 1.5 give 240, staged below as -240 between the
            // worker's payroll account and work in process.
            const Money amount = HourItemLabour(item.hours, item.rate, item.factor);
            dm.InsertJournalRow(workerAccount(payrollAccounts, "JOBCOST_PAYROLL_ACC", item.employee,
                                              "Job cost payroll account was not found, record can not be posted"),
                                workInProcess, -amount);
            // With those 8 hours and 240 of labour, a rate of 0.5 on labour gives 120 of overhead,
            // while a rate of 5 on hours gives 40.
            const Money overhead = branchData.overheadType != 0 ? amount.multipliedBy(branchData.overheadRate)
                                                                : item.hours.multipliedBy(branchData.overheadRate);
            // Zero overhead stages no row and therefore needs no factory overhead account.
            if (!overhead.isZero())
                dm.InsertJournalRow(workerAccount(overheadAccounts, "FACTORY_OVERHEAD_ACC", item.employee,
                                                  "Factory overhead account was not found, record can not be posted"),
                                    workInProcess, -overhead);
            // Overhead is left out of both sums, so the salary summary and LABOR_COST receive
            // labour only.
            labour[item.employee] += amount;
            costLabour += amount;
            staged = true;
        }
        // Marked after pricing, with the number of items read as the expected count. Items that
        // came to zero are marked as well, which keeps them out of the next run.
        markCosted(job.jobId, cost, payPeriod, items.size());
        if (costLabour.isZero())
            continue;
        try {
            // Adds to the labour of earlier pay periods, and COALESCE lets a cost centre that has
            // none yet start from 0.
            run(QStringLiteral("UPDATE JOB_COSTS SET LABOR_COST = COALESCE(LABOR_COST, 0) + :LABOUR WHERE JOB_ID = :JOB"
                               " AND COST_ID = :COST"),
                {{QStringLiteral("LABOUR"), QVariant::fromValue(costLabour)},
                 {QStringLiteral("JOB"), job.jobId},
                 {QStringLiteral("COST"), cost}});
        } catch (const AppError& error) {
            throw AppError(tr("Error updating job cost table") + QStringLiteral("\n") + error.message());
        }
    }
    return staged;
}

// WIP_AMOUNT of the employees' salary summary of the pay period += labour.
void addToSalarySummary(const QMap<int, Money>& labour, const TPayPeriod& payPeriod)
{
    for (auto it = labour.cbegin(); it != labour.cend(); ++it) {
        const QVariantMap params{{QStringLiteral("PERIOD"), payPeriod.PERIOD_ID},
                                 {QStringLiteral("EMPLOYEE"), it.key()},
                                 {QStringLiteral("AMOUNT"), QVariant::fromValue(it.value())}};
        try {
            // The update comes first; only when it finds no row for the employee and period is one
            // inserted. labour holds one sum per employee over all cost centres, so each employee
            // is written once per job, and further jobs add to the same row.
            if (run(QStringLiteral("UPDATE PA_SALARY_DETAILS SET WIP_AMOUNT = COALESCE(WIP_AMOUNT, 0) + :AMOUNT"
                                   " WHERE PERIOD_ID = :PERIOD AND EMPLOYEE_ID = :EMPLOYEE"),
                    params)
                == 0)
                run(QStringLiteral("INSERT INTO PA_SALARY_DETAILS (PERIOD_ID, EMPLOYEE_ID, WIP_AMOUNT) VALUES (:PERIOD, :EMPLOYEE,"
                                   " :AMOUNT)"),
                    params);
        } catch (const AppError& error) {
            throw AppError(tr("Error: Employee salary summary table was not updated") + QStringLiteral("\n") + error.message());
        }
    }
}

int costedBranch(const TPayPeriod& payPeriod)
{
    // A negative BRANCH_ID means that the pay period names no branch, and the logged employee's
    // branch is used. 0 is taken as a branch id.
    return payPeriod.BRANCH_ID >= 0 ? payPeriod.BRANCH_ID : dmMis->LoggedEmployeeBranch();
}

void emptyStaging()
{
    ClientDataSet& rows = *dmMain->cdsJournalRows;
    if (!rows.active())
        return;
    // The filter of a department's voucher must go as well, or rows staged for the next job could
    // be hidden by it.
    rows.setFiltered(false);
    rows.emptyDataSet();
}
}

qint64 CreateLabourCostJournalVoucher(const QString& description, int department, const TPayPeriod& payPeriod)
{
    TdmMain& dm = *dmMain;
    const int branch = costedBranch(payPeriod);
    // The text reads like "...; For Branch: North and department: 7"; department 0 leaves out the
    // last part.
    QString text = description + tr("; For Branch: ") + branchRow(branch).name;
    if (department != 0)
        text += tr(" and department: ") + QString::number(department);
    ClientDataSet& currency = *dm.cdsCurrency;
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    // Without a current employee or currency row the id is 0, and the voucher is still created.
    const int employeeId = employee.active() && !employee.isEmpty() ? employee.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger() : 0;
    TJorVochInfo info;
    info.Description = text;
    info.VochPeriod = payPeriod.PERIOD;
    info.OrgCurrency =
        currency.active() && !currency.isEmpty() ? currency.fieldByName(QStringLiteral("CURRENCY_ID")).asInteger() : 0;
    // Ties the voucher to the pay period whose hours it books.
    info.SOURCE_KEY = payPeriod.PERIOD_ID;
    info.LEDGER_ID = 8;
    info.SUB_LEDGER = 801;
    info.CLASS_ID = 10;
    info.EMPLOYEE_ID = employeeId;
    info.ORIGINATOR = employeeId;
    info.BRANCH_ID = branch;
    return CreateJournalVoucher(info, department);
}

qint64 CreateJobLabourJournalVouchers(const QString& description, qint64 job, qint64 linkEntry, const TPayPeriod& payPeriod)
{
    TdmMain& dm = *dmMain;
    ClientDataSet& rows = *dm.cdsJournalRows;
    // linkEntry is captured by reference: the entry returned for one voucher is passed in for the
    // next, so all vouchers of the job hang together and the last entry is what the caller stores.
    const auto linked = [&](int department) {
        const qint64 voucher = CreateLabourCostJournalVoucher(description, department, payPeriod);
        linkEntry = dm.InsertRecordRelatedRecords(linkEntry, 25, voucher, job, 18);
    };
    // Without an organisation chart there is nothing to split by, so all staged rows go into one
    // voucher.
    if (dmMis->DepDivOrgChart.isEmpty()) {
        linked(0);
        return linkEntry;
    }
    // The counter accounts by account-level department, in the order met.
    QList<int> departments;
    QMap<int, QVariantList> counters;
    const Field& counterField = rows.fieldByName(QStringLiteral("ContAccId"));
    // The grouping needs every staged row, so it is finished before the first filter is set.
    // Record numbers start at 1.
    for (int recNo = 1; recNo <= rows.recordCount(); ++recNo) {
        const qint64 counter = rows.valueAt(recNo, counterField).toLongLong();
        const int department = dm.GetAccDepComp(counter);
        if (!departments.contains(department))
            departments.append(department);
        // Each account is listed once per department. With accounts 501 and 502 in department 3
        // and 640 in department 7, the first voucher is filtered on 501 and 502, the second on
        // 640.
        if (!counters[department].contains(counter))
            counters[department].append(counter);
    }
    for (const int department : departments) {
        rows.setFilter(FilterBuilder::in(QStringLiteral("ContAccId"), counters.value(department)).text());
        rows.setFiltered(true);
        // Takes the filter off after each voucher, also when creating or linking it throws, so the
        // dataset does not stay narrowed to one department.
        const auto unfilter = qScopeGuard([&rows] { rows.setFiltered(false); });
        linked(department);
    }
    // When no rows are staged the loop does not run, and the entry passed in comes back unchanged.
    return linkEntry;
}

// Multiplies all three values exactly and rounds once, half to even, to four decimals. Rounding
// hours times rate before applying the factor could give a different last digit.
Money HourItemLabour(Money hours, Money rate, Money factor)
{
    constexpr __int128 scale = 10000;
    // Each raw value counts ten-thousandths, so the product carries the scale three times and two
    // of them are divided out: 80000 * 200000 * 15000 / 10^8 = 2400000, which is 240.0000. The
    // product can outgrow 64 bits, as 100 hours at 100,000 with factor 1 already reach 10^19.
    const __int128 product = __int128(hours.raw()) * rate.raw() * factor.raw();
    const __int128 divisor = scale * scale;
    __int128 quotient = product / divisor;
    const __int128 rest = product % divisor;
    // The remainder takes the sign of the product, so its size is compared. Doubling it avoids
    // halving the divisor.
    const __int128 twice = (rest < 0 ? -rest : rest) * 2;
    // 0.5 hours at 0.0003 give exactly 1.5 ten-thousandths, and the odd 1 goes up to 2; at 0.0001
    // they give 0.5, and the even 0 stays. The direction comes from the product, because a small
    // negative product leaves a quotient of 0 without a sign.
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += product < 0 ? -1 : 1;
    return Money::fromRaw(static_cast<std::int64_t>(quotient));
}

// With job 0 each open job of the branch gets a transaction of its own, so a failure stops the run
// but keeps the jobs posted before it.
void PostJobsDirectLabour(qint64 job, const TPayPeriod& payPeriod)
{
    const int branch = costedBranch(payPeriod);
    const BranchRow branchData = branchRow(branch);
    // One job in a transaction of the caller's (the job closing) is part of
    // that transaction: the caller commits, or rolls back and shows.
    const bool inCallers = job != 0 && dmMain->CallerTransaction().has_value();
    for (const JobRow& row : jobsToCost(job)) {
        try {
            // Tested before the branch, since a job without a project has no branch to compare.
            // One such open job therefore ends a run over all jobs.
            if (!row.hasProject)
                throw AppError(tr("Job project was not found"));
            // Only a run over all jobs is limited to the branch; a job asked for by id is costed
            // whatever its project's branch is.
            if (job == 0 && row.projectBranch != branch)
                continue;
            const auto costOne = [&] {
                // The staging rows and the labour sums start empty at each call, so running this
                // again for the same job does not count its hours twice.
                emptyStaging();
                QMap<int, Money> labour;
                // A job with no uncosted hours gets no voucher and its JOBS row is not written, so
                // CLOSED is not set here either.
                if (!costJob(row, branch, branchData, payPeriod, labour))
                    return;
                const QString description = tr("Direct labour expenses of job: ") + QString::number(row.jobId)
                                            + QStringLiteral(" \"") + row.description + QStringLiteral("\"");
                const qint64 entry = CreateJobLabourJournalVouchers(description, row.jobId, row.linkEntry, payPeriod);
                // Costing one job also closes it, in the same statement that stores the link. A
                // run over all jobs leaves them open for later pay periods.
                run(job != 0 ? QStringLiteral("UPDATE JOBS SET RELEATED_REC_REF = :ENTRY, CLOSED = 1 WHERE JOB_ID = :JOB")
                             : QStringLiteral("UPDATE JOBS SET RELEATED_REC_REF = :ENTRY WHERE JOB_ID = :JOB"),
                    {{QStringLiteral("ENTRY"), entry}, {QStringLiteral("JOB"), row.jobId}});
                addToSalarySummary(labour, payPeriod);
            };
            if (inCallers)
                costOne();
            else
                RunInRetriedTransaction(dmMis->sqlConn, [&](int) { costOne(); });
            // The rows are booked by now; left in place, they would still be there for the next
            // user of the dataset.
            emptyStaging();
        } catch (const AbortError&) {
            // An abort is passed on without a message and without touching LastErrorText.
            emptyStaging();
            throw;
        } catch (const AppError& error) {
            emptyStaging();
            // The text is kept in both cases, but the message box is left to the caller when the
            // transaction is the caller's. The exception goes on either way.
            LastErrorText = error.message();
            if (!inCallers)
                Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
            throw;
        }
    }
}
