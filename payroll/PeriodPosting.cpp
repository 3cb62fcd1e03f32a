/*
 * Posts a pay period to the ledger and then closes it, each step in a transaction of its own.
 * Posting turns the stored journal buffers of the grades into vouchers, credits loans, freezes
 * time sheets and sets CLOSING_PENDING; closing takes that mark away and writes the overhead
 * vouchers. Both steps work through dmMain's two shared journal buffers. Vouchers are made from
 * the employee buffer, so the company rows are moved into it once the first voucher is written. If
 * closing fails after posting was committed, the mark remains and FinishClosing can be called
 * alone.
 */
#include "payroll/PeriodPosting.h"

#include "foundation/Translate.h"
#include "ledger/JobLabour.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "ledger/SharedVoucher.h"
#include "payroll/PayRunData.h"
#include "payroll/PayrollRunSink.h"
#include "payroll/PayrollJournalBuffer.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace {

// Record kinds of the link group: journal vouchers, pay periods.
constexpr qint16 VoucherRecords = 25;
constexpr qint16 PayPeriodRecords = 10;

// Gives 0 when the dataset is closed or empty; periodVoucher puts the number in both EMPLOYEE_ID
// and ORIGINATOR.
int currentEmployee()
{
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    return employee.active() && !employee.isEmpty() ? employee.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger() : 0;
}

// A voucher of the period over dmMain's employee buffer; 0 when it holds no
// line.
qint64 periodVoucher(const PayRunContext& run, const QString& description)
{
    TdmMain& dm = *dmMain;
    if (!dm.cdsJournalRows->active() || dm.cdsJournalRows->recordCount() == 0)
        return 0;
    ClientDataSet& currency = *dm.cdsCurrency;
    TJorVochInfo info;
    info.Description = description + tr("; For Branch: ") + run.Branch.Name;
    info.VochPeriod = run.Period.Period;
    info.OrgCurrency =
        currency.active() && !currency.isEmpty() ? currency.fieldByName(QStringLiteral("CURRENCY_ID")).asInteger() : 0;
    info.SOURCE_KEY = run.Period.PeriodId;
    info.LEDGER_ID = 8;
    info.SUB_LEDGER = 801;
    info.CLASS_ID = 10;
    info.EMPLOYEE_ID = currentEmployee();
    info.ORIGINATOR = info.EMPLOYEE_ID;
    info.BRANCH_ID = run.Period.BranchId;
    return CreateJournalVoucher(info, 0);
}

// Moves the company buffer's rows into the employee buffer, emptied first.
void companyBufferToEmployeeBuffer()
{
    TdmMain& dm = *dmMain;
    // The rows are turned into bytes before the buffers are emptied, so they survive the clearing.
    const QByteArray company = JournalBufferBytes(*dm.cdsJournalRowsTwo);
    EmptyJournalBuffers();
    AppendJournalBuffer(*dm.cdsJournalRows, company);
}

// The two vouchers of the period's pay from the buffers of every grade,
// linked with the period in one link group; the group.
qint64 writePayVouchers(const PayRunContext& run, bool mixedJournal)
{
    TdmMain& dm = *dmMain;
    // Rows left in the shared buffers by earlier work would otherwise end up in this period's
    // vouchers.
    EmptyJournalBuffers();
    for (const GradeJournalBuffers& grade : ReadPeriodJournalBuffers(run.Connection, run.Transaction, run.Period.PeriodId)) {
        AppendJournalBuffer(*dm.cdsJournalRows, grade.Employee);
        // Rows with a negative ContAccId are dropped from the company part only; the employee part
        // is taken whole. With a mixed journal the company lines join the first voucher, the
        // second buffer gets none, and periodVoucher returns 0 for the employer.
        AppendJournalBuffer(mixedJournal ? *dm.cdsJournalRows : *dm.cdsJournalRowsTwo, grade.Company, true);
    }
    const QString number = QString::number(run.Period.PeriodId);
    const qint64 employees = periodVoucher(run, tr("Branch employee salaries for Pay period no: ") + number);
    // Has to come after the employee voucher, because it replaces the rows that voucher is made
    // from.
    companyBufferToEmployeeBuffer();
    const qint64 employer = periodVoucher(
        run, tr("Branch salary employee statutory deduction and employer contribution for PAY PERIOD: ") + number);
    EmptyJournalBuffers();
    // The first link is made with group 0, and the group it returns is passed on to the second,
    // which ties both vouchers to the period together. A voucher that was not made is skipped;
    // with neither, the result stays 0.
    qint64 group = 0;
    for (const qint64 voucher : {employees, employer})
        if (voucher != 0)
            group = dm.InsertRecordRelatedRecords(group, VoucherRecords, voucher, run.Period.PeriodId, PayPeriodRecords);
    return group;
}

// Each loan tied to a head of the period's employees takes the amount the
// salary run stored for that head, at most what is left of it.
void creditLoans(const PayRunContext& run)
{
    DbQuery query(run.Connection,
                  QStringLiteral("SELECT H.LOAN_ID, A.AMOUNT, COALESCE(L.TOTAL_AMOUNT, 0) - COALESCE(L.TOTAL_PAID, 0)"
                                 " FROM PA_EMP_SALARY_HEADS H JOIN EMPLOYEES E ON E.EMPLOYEE_ID = H.EMPLOYEE_ID"
                                 " JOIN PA_EARN_DEDUT_AMOUNTS A ON A.PAY_PERIOD_ID = :PERIOD AND A.EMPLOYEE_ID = H.EMPLOYEE_ID"
                                 " AND A.HEAD_ID = H.HEAD_ID"
                                 " JOIN PA_EMP_LOANS L ON L.LOAN_ID = H.LOAN_ID AND L.EMPLOYEE_ID = H.EMPLOYEE_ID"
                                 " WHERE E.BRANCH_ID = :BRANCH AND E.PAY_PERIOD = :TYPE"
                                 " ORDER BY H.EMPLOYEE_ID, H.HEAD_ID"));
    query.setTransaction(run.Transaction);
    query.setParam(QStringLiteral("PERIOD"), run.Period.PeriodId);
    query.setParam(QStringLiteral("BRANCH"), run.Period.BranchId);
    query.setParam(QStringLiteral("TYPE"), run.Period.PeriodType);
    // The credits are gathered first, so that DECREASE_EMP_ADVANCE is not run while the query that
    // reads the loans is still being fetched.
    std::vector<std::pair<qint64, Money>> credits;
    for (query.open(); !query.eof(); query.next()) {
        const Money stored = moneyOf(query.value(1));
        const Money left = moneyOf(query.value(2));
        // A stored amount of 500 with 300 left credits 300. A loan with nothing left, or paid
        // beyond its total, gives 0 or less and is passed over.
        const Money credit = std::min(stored, left);
        if (credit > Money())
            credits.emplace_back(query.value(0).toLongLong(), credit);
    }
    for (const auto& [loan, amount] : credits)
        run.Execute(QStringLiteral("EXECUTE PROCEDURE DECREASE_EMP_ADVANCE (:LOAN, :AMOUNT)"),
                    {{QStringLiteral("LOAN"), loan}, {QStringLiteral("AMOUNT"), QVariant::fromValue(amount)}});
}

// The period's employees' time sheets of its days frozen, their leave
// balances' share of the period cleared.
void freezePeriodEmployees(const PayRunContext& run)
{
    // This condition ends both updates below, so it starts with a blank and needs BRANCH and TYPE
    // among the parameters.
    const QString employees = QStringLiteral(" EMPLOYEE_ID IN (SELECT EMPLOYEE_ID FROM EMPLOYEES WHERE BRANCH_ID = :BRANCH"
                                             " AND PAY_PERIOD = :TYPE)");
    const QVariantMap of{{QStringLiteral("BRANCH"), run.Period.BranchId}, {QStringLiteral("TYPE"), run.Period.PeriodType}};
    QVariantMap days = of;
    days.insert(QStringLiteral("FIRST_DAY"), run.Period.StartDate);
    days.insert(QStringLiteral("LAST_DAY"), run.Period.LastDate);
    // A NULL in POSTED counts as not posted; rows already posted are not written again.
    run.Execute(QStringLiteral("UPDATE PA_TIME_SHEETS SET POSTED = 1 WHERE WORKED_DATE BETWEEN :FIRST_DAY AND :LAST_DAY"
                               " AND COALESCE(POSTED, 0) = 0 AND")
                    + employees,
                days);
    // Takes `of` and not `days`, as this statement has no day parameters.
    run.Execute(QStringLiteral("UPDATE PA_EMP_LEAVES SET BALANCE = 0 WHERE") + employees, of);
}

// Another workstation holding or having changed the period's row.
[[noreturn]] void alreadyProcessed()
{
    throw AppError(tr("Already processed"));
}

// One attempt at posting, with everything in a single transaction that is committed last. The
// period's AMOUNT adds heads of type 2 and 8 and subtracts types 1 and 3: earnings of 1000 and 200
// with a deduction of 150 give 1050. The link group of the vouchers is stored in the same update.
void postPeriodOnce(DbConnection& connection, const PayPeriodRecord& period, PayrollRunSink& sink, bool mixedJournal)
{
    DbTransactionScope scope(connection);
    // First, so that another workstation posting the period waits here and
    // is refused.
    ChangePayPeriodState(connection, scope.id(), period.PeriodId, PayPeriodRun::Posting, period.State);
    PayRunContext run(connection, scope.id(), period);
    if (run.ReadEmployees().empty())
        throw AppError(tr("all employees of this pay period were processed"));
    sink.progress(tr("Started ...."));
    const qint64 group = writePayVouchers(run, mixedJournal);
    // The period's Amount: what it pays its employees, their earnings less
    // their deductions, as the checks will pay them.
    run.Execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET RELEATED_REC_REF = :GROUP, AMOUNT = (SELECT COALESCE(SUM(IIF("
                               "H.PAY_HD_TYPE IN (2, 8), A.AMOUNT, -A.AMOUNT)), 0) FROM PA_EARN_DEDUT_AMOUNTS A JOIN"
                               " PA_SALARY_HEADS H ON H.HEAD_ID = A.HEAD_ID WHERE A.PAY_PERIOD_ID = :PERIOD"
                               " AND H.PAY_HD_TYPE IN (1, 2, 3, 8)) WHERE PERIOD_ID = :PERIOD"),
                {{QStringLiteral("GROUP"), group}, {QStringLiteral("PERIOD"), period.PeriodId}});
    creditLoans(run);
    freezePeriodEmployees(run);
    // Set in the same transaction as the posting, so a period committed as posted also carries the
    // mark that its closing is still due.
    SetPayPeriodClosingPending(connection, scope.id(), period.PeriodId, true);
    scope.commit();
}

// The posting run again when it lost a row to another workstation's.
void postPeriod(DbConnection& connection, const PayPeriodRecord& period, PayrollRunSink& sink, bool mixedJournal)
{
    // Each attempt opens its own transaction scope and changes the period's state anew, so the
    // whole of postPeriodOnce is what gets repeated.
    RunRetryingUpdateConflicts([&] { postPeriodOnce(connection, period, sink, mixedJournal); }, EmptyJournalBuffers);
}

// The overhead lines of an employee whose salary is charged to overhead,
// from FOH_AMOUNT less, for type 1, what the jobs took (stored back).
void stageOverhead(const PayRunContext& run, const PayRunEmployee& employee)
{
    const int id = employee.Pay.EmployeeId;
    DbQuery query(run.Connection, QStringLiteral("SELECT COALESCE(FOH_AMOUNT, 0), COALESCE(WIP_AMOUNT, 0) FROM PA_SALARY_DETAILS"
                                                 " WHERE PERIOD_ID = :PERIOD AND EMPLOYEE_ID = :EMPLOYEE"));
    query.setTransaction(run.Transaction);
    query.setParam(QStringLiteral("PERIOD"), run.Period.PeriodId);
    query.setParam(QStringLiteral("EMPLOYEE"), id);
    query.open();
    // An employee without a salary row for the period, or with a FOH_AMOUNT of zero below, stages
    // no lines and needs no accounts.
    if (query.eof())
        return;
    const Money gross = moneyOf(query.value(0));
    const Money charged = moneyOf(query.value(1));
    query.close();
    if (gross.isZero())
        return;
    const int branch = run.Period.BranchId;
    // OptionalAccount's result of 0 or less is turned into the message of the account concerned,
    // before any line is staged.
    const auto account = [&](int category, const char* missing) {
        const qint64 found = run.OptionalAccount(id, category, branch);
        if (found <= 0)
            throw AppError(tr(missing));
        return found;
    };
    const qint64 overhead = account(run.Company.FactoryOverhead, "Factory overhead account was not found, record can not be posted");
    const qint64 jobs = account(run.Company.JobcostPayroll, "Job cost payroll account was not found, record can not be posted");
    const qint64 wages =
        run.EmployeeAccount(id, run.Company.SalariesAndWages, tr("Payroll salary and wages expense Financial ID: "), branch);
    TdmMain& dm = *dmMain;
    // The wages line carries the full FOH_AMOUNT, negated, even where the jobs took part of it;
    // only the overhead line below is reduced.
    dm.InsertJournalRowTwo(wages, jobs, -gross);
    Money indirect = gross;
    if (employee.SalaryExpenseType == 1) {
        // With FOH_AMOUNT 1000 and WIP_AMOUNT 300, 700 is staged as overhead and stored back.
        // Running this twice on committed figures would take the 300 off again and leave 400, so
        // it relies on the CLOSING_PENDING mark letting a period close once.
        indirect = gross - charged;
        run.Execute(QStringLiteral("UPDATE PA_SALARY_DETAILS SET FOH_AMOUNT = :AMOUNT WHERE PERIOD_ID = :PERIOD"
                                   " AND EMPLOYEE_ID = :EMPLOYEE"),
                    {{QStringLiteral("AMOUNT"), QVariant::fromValue(indirect)},
                     {QStringLiteral("PERIOD"), run.Period.PeriodId},
                     {QStringLiteral("EMPLOYEE"), id}});
    }
    // When the jobs took the whole amount, no overhead line is left to write.
    if (!indirect.isZero())
        dm.InsertJournalRow(overhead, jobs, indirect);
}

// One attempt at closing. The mark, the pay dates, the reduced FOH_AMOUNT figures and both
// vouchers belong to one transaction, so they are committed together or not at all.
void closePeriodOnce(DbConnection& connection, const PayPeriodRecord& period)
{
    DbTransactionScope scope(connection);
    PayRunContext run(connection, scope.id(), period);
    // Only one closing: the mark goes first, so that a second workstation
    // waits here and then finds it gone.
    try {
        if (run.Execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET CLOSING_PENDING = 0 WHERE PERIOD_ID = :PERIOD"
                                       " AND CLOSING_PENDING = 1"),
                        {{QStringLiteral("PERIOD"), period.PeriodId}})
            != 1)
            alreadyProcessed();
    } catch (const DbError& error) {
        // A lock conflict means another transaction holds the row, and is reported like a mark
        // already gone. Other errors go on to closePeriod, which wraps this attempt in the retry
        // for update conflicts.
        if (error.kind() == DbError::Kind::LockConflict)
            alreadyProcessed();
        throw;
    }
    // Moves the date from the period's first day to its last, and only for employees whose
    // LAST_PAY_DATE is exactly that first day. Someone with another date, or none, keeps what he
    // has.
    run.Execute(QStringLiteral("UPDATE EMPLOYEES SET LAST_PAY_DATE = :LAST_DAY WHERE BRANCH_ID = :BRANCH AND PAY_PERIOD = :TYPE"
                               " AND LAST_PAY_DATE = :FIRST_DAY"),
                {{QStringLiteral("LAST_DAY"), PayRunDate(period.LastDate)},
                 {QStringLiteral("FIRST_DAY"), PayRunDate(period.StartDate)},
                 {QStringLiteral("BRANCH"), period.BranchId},
                 {QStringLiteral("TYPE"), period.PeriodType}});
    // The staging below adds to both buffers for employee after employee, so they must start
    // empty.
    EmptyJournalBuffers();
    for (const PayRunEmployee& employee : run.ReadEmployees())
        if (employee.SalaryExpenseType > 0)
            stageOverhead(run, employee);
    // The overhead lines are already in the employee buffer and go first; the wages lines are then
    // moved over from the company buffer for the second voucher.
    periodVoucher(run, tr("Recording salary overhead "));
    companyBufferToEmployeeBuffer();
    periodVoucher(run, tr("Adjustment of factory overhead with indirect labour "));
    EmptyJournalBuffers();
    scope.commit();
}

// The closing run again when it lost a row to another workstation's.
void closePeriod(DbConnection& connection, const PayPeriodRecord& period)
{
    RunRetryingUpdateConflicts([&] { closePeriodOnce(connection, period); }, EmptyJournalBuffers);
}

} // namespace

// The given period comes first and is excluded from the query, so it is not listed twice. Only a
// database administrator gets further periods: those with POSTED = 2 whose last day is less than 3
// days from today either way, so for day 100 the days 98 to 102.
std::vector<qint64> PeriodsToPost(qint64 CurrentPeriodId)
{
    std::vector<qint64> periods{CurrentPeriodId};
    if (!CurUserIsDbAdmin)
        return periods;
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT PERIOD_ID FROM PA_PAY_PERIODS WHERE POSTED = 2 AND PERIOD_ID <> :CURRENT"
                                                 " AND ABS(LAST_DATE - :TODAY) < 3 ORDER BY BRANCH_ID, PERIOD_ID"));
    query.setParam(QStringLiteral("CURRENT"), CurrentPeriodId);
    query.setParam(QStringLiteral("TODAY"), PayRunToday());
    for (query.open(); !query.eof(); query.next())
        periods.push_back(query.value(0).toLongLong());
    return periods;
}

void PostAndClosePeriod(qint64 PeriodId, PayrollRunSink& Sink, bool MixedJournal)
{
    DbConnection& connection = dmMis->sqlConn;
    // The run is checked, and the fiscal year and period are required, before the posting
    // transaction begins.
    const PayPeriodRecord period = CheckPayPeriodRun(connection, PeriodId, PayPeriodRun::Posting);
    if (!period.Period.isValid() || period.FiscalYear == 0)
        throw AppError(tr("Fiscal year and period can not be blank. Operation aborted"));
    try {
        postPeriod(connection, period, Sink, MixedJournal);
    } catch (...) {
        // The buffers outlive this call, so a failed posting must not leave its lines in them for
        // the next user.
        EmptyJournalBuffers();
        throw;
    }
    // Read again, because `period` was taken before the posting and does not show the mark it set.
    if (ReadPayPeriod(connection, PeriodId).ClosingPending)
        FinishClosing(PeriodId, Sink);
}

// Each period is posted and closed before the next one starts. An error ends the loop, and the
// periods finished before it stay posted.
void PostPayPeriods(qint64 CurrentPeriodId, PayrollRunSink& Sink, bool MixedJournal)
{
    for (const qint64 period : PeriodsToPost(CurrentPeriodId))
        PostAndClosePeriod(period, Sink, MixedJournal);
}

// Closes a period that is already posted; PostAndClosePeriod calls it right after the posting, and
// it also works alone for a period whose closing is still pending. A period not in the Posted
// state or without the mark is refused.
void FinishClosing(qint64 PeriodId, PayrollRunSink& Sink)
{
    DbConnection& connection = dmMis->sqlConn;
    const PayPeriodRecord period = ReadPayPeriod(connection, PeriodId);
    if (period.State != PayPeriodState::Posted || !period.ClosingPending)
        alreadyProcessed();
    Sink.progress(tr("Started ...."));
    // Runs before closePeriod and outside its transaction scope. stageOverhead reads WIP_AMOUNT
    // after this point, the part of a type 1 employee's pay that the jobs took.
    PostJobsDirectLabour(0, period.ledgerPeriod());
    try {
        closePeriod(connection, period);
    } catch (...) {
        EmptyJournalBuffers();
        throw;
    }
}
