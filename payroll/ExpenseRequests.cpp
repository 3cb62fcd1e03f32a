#include "payroll/ExpenseRequests.h"

#include "foundation/Translate.h"
#include "hr/RequestApproval.h"
#include "ledger/MainDm.h"
#include "payroll/PayRunData.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollGen.h"
#include "payroll/RequestVoucher.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

namespace ExpenseRequests {

namespace {
constexpr qint16 ReimbursementsSubLedger = 807;
constexpr qint16 AssignmentsSubLedger = 808;
const char* const NoReimbursementHead = "Employee reimbursement financial was not set. Create the salary head first";
const char* const ExpenseCaption = "Payroll: Employee expenses reimbursement. Employ work expenses account category: ";
const char* const PayableCaption = "Payroll: Employee expenses reimbursement. Employ work expenses payable account category: ";
const char* const CashCaption = "Payroll: Employee expenses reimbursement. Cash account category: ";
const char* const VoucherText = "Employee work expenses reimbursement. For employee Id: ";

DbQuery& run(DbQuery& query, int transaction, const QVariantMap& params)
{
    query.setTransaction(transaction);
    query.setParams(params);
    return query;
}

void execute(DbConnection& connection, int transaction, const QString& sql, const QVariantMap& params)
{
    DbQuery query(connection, sql);
    run(query, transaction, params).execute();
}

// The company's financial categories the requests book on.
struct CompanyCategories {
    int travelExpenses = 0, reimbursement = 0, cashier = 0;
};

CompanyCategories readCategories(DbConnection& connection, int transaction)
{
    DbQuery query(connection, QStringLiteral("SELECT FIRST 1 COALESCE(EMPLOYEE_TRAVEL_EXPENSES, 0), COALESCE(EMPLOYEE_REIMBURSEMENT, 0),"
                                             " COALESCE(CASHIER_ACC_CAT, 0) FROM COMPANY"));
    run(query, transaction, {}).open();
    if (query.eof())
        return {};
    return {query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()};
}

// The account of the category for the employee's branch, department and
// division; a missing category is asked for.
qint64 accountOf(int category, int employeeId, const char* caption)
{
    if (category < 1)
        return AskMissingAccount(category, tr(caption));
    const qint64 account = dmMain->ConvertFinancialToAnAccount(category, employeeId, -1, -1, -1, -1, -1, -1);
    if (account <= 0)
        throw AppError(tr(caption) + tr(" account was not found, record can not be posted"));
    return account;
}

// The reimbursement head's row of the employee from the first day of the
// month of `day` for one month.
void holdReimbursementHead(DbConnection& connection, int transaction, int head, int employeeId, const QDate& day,
                           int amountSource, Money amount)
{
    const QDate first(day.year(), day.month(), 1);
    execute(connection, transaction,
            QStringLiteral("UPDATE OR INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, END_BY, AMOUNT_SOURCE,"
                           " AMOUNT) VALUES (:EMPLOYEE, :HEAD, :STARTED, :ENDS, :SOURCE, :AMOUNT) MATCHING (EMPLOYEE_ID, HEAD_ID)"),
            {{QStringLiteral("EMPLOYEE"), employeeId},
             {QStringLiteral("HEAD"), head},
             {QStringLiteral("STARTED"), first},
             {QStringLiteral("ENDS"), first.addMonths(1)},
             {QStringLiteral("SOURCE"), amountSource},
             {QStringLiteral("AMOUNT"), QVariant::fromValue(amount)}});
}

int reimbursementHead(DbConnection& connection, int transaction, const HeadChooser& choose)
{
    const int head = PickReimbursementHead(connection, transaction, choose);
    if (head == 0)
        fail(NoReimbursementHead);
    return head;
}

// The latest pay period of the branch: its first and last day (null
// without one).
std::pair<QDate, QDate> latestPayPeriod(DbConnection& connection, int transaction, const QVariant& branch)
{
    DbQuery query(connection, QStringLiteral("SELECT FIRST 1 START_DATE, LAST_DATE FROM PA_PAY_PERIODS WHERE BRANCH_ID = :BRANCH"
                                             " ORDER BY START_DATE DESC"));
    run(query, transaction, {{QStringLiteral("BRANCH"), branch}}).open();
    if (query.eof())
        return {};
    return {query.value(0).toDate(), PayRunDate(query.value(1).toInt())};
}

// What the payment of a request needs of its row.
struct Request {
    qint64 key = 0;
    int employeeId = 0;
    QVariant branch;
    bool direct = false;
    int expenseCategory = 0;
    Money amount;
    QDate day;  // the day the voucher's period holds
    QDate start, last, paidOn;
    qint64 relatedRef = 0;
};

qint64 postVoucher(DbConnection& connection, int transaction, const Request& r, const CompanyCategories& company,
                   qint64 bankAccount, qint16 subLedger, qint16 kind)
{
    const qint64 debit = accountOf(r.expenseCategory, r.employeeId, ExpenseCaption);
    const qint64 credit = !r.direct     ? accountOf(company.reimbursement, r.employeeId, PayableCaption)
                          : bankAccount ? bankAccount
                                        : accountOf(company.cashier, r.employeeId, CashCaption);
    if (debit == 0 || credit == 0)
        fail("Journal entry can not be created because at least one of the accounts is missing");
    RequestVoucher::Voucher v;
    v.DebitAccount = debit;
    v.CreditAccount = credit;
    v.Amount = r.amount;
    v.Description = tr(VoucherText);
    v.RequestDate = r.day;
    v.RequestKey = r.key;
    v.EmployeeId = r.employeeId;
    v.SubLedger = subLedger;
    v.RecordKind = kind;
    v.RelatedRef = r.relatedRef;
    return RequestVoucher::Post(connection, transaction, v);
}
}

int PolicyBand(const QDate& start, const QDate& last)
{
    if (!start.isValid() || !last.isValid())
        return 0;
    const qint64 days = start.daysTo(last);
    return days >= 1 && days <= 4 ? 1 : days >= 5 && days <= 9 ? 2 : days >= 10 && days <= 14 ? 3 : 0;
}

int FindAssignmentPolicyCalc(const std::vector<SalaryHeadEquation>& equations, int band)
{
    for (std::size_t i = 0; i < equations.size(); ++i) {
        const QString& sources = equations[i].SourcesOperations;
        const qsizetype equals = sources.indexOf(u'=');
        bool ok = false;
        const int value = equals < 0 ? 0 : sources.mid(equals + 1, 2).trimmed().toInt(&ok);
        if (ok && value == band)
            return int(i);
    }
    return -1;
}

Money PolicyAmount(const std::vector<SalaryHeadEquation>& equations, int band, Money hourlyRate, const QDate& start,
                   const QDate& last, const QDate& periodStart, int* skipped)
{
    const int from = FindAssignmentPolicyCalc(equations, band);
    if (from < 0)
        fail("check on the salary head definition... it looks like invalid combinations");
    QDate firstDay = start.addDays(1);
    if (periodStart.isValid() && periodStart > firstDay)
        firstDay = periodStart;
    const qint64 days = std::max<qint64>(0, firstDay.daysTo(last));
    for (std::size_t i = std::size_t(from); i < equations.size(); ++i) {
        const SalaryHeadEquation& e = equations[i];
        if (!e.Operands.empty()) {
            if (skipped)
                ++*skipped;
            continue;
        }
        if (e.FromAmount <= hourlyRate && (!e.UptoAmount || hourlyRate <= *e.UptoAmount))
            return e.AmountValue.multipliedBy(days);
    }
    return {};
}

QDate FiscalYearWindowEnd(DbConnection& connection, const QDate& yearStart)
{
    DbQuery query(connection, QStringLiteral("SELECT MAX(END_DATE) FROM BRANCH_PERIODS WHERE FISCAL_YEAR_START = :YEAR"));
    query.setParam(QStringLiteral("YEAR"), toDayNumber(yearStart));
    query.open();
    const QDate last = query.value(0).toDate();
    return last.isValid() ? last : yearStart.addYears(1).addDays(-1);
}

int PickReimbursementHead(DbConnection& connection, int transaction, const HeadChooser& choose)
{
    DbQuery query(connection, QStringLiteral("SELECT H.HEAD_ID FROM PA_SALARY_HEADS H WHERE H.EXPENSE_FINAN_CATID ="
                                             " (SELECT FIRST 1 C.EMPLOYEE_REIMBURSEMENT FROM COMPANY C)"
                                             " AND H.EXPENSE_FINAN_CATID > 0 ORDER BY H.HEAD_ID"));
    run(query, transaction, {});
    std::vector<int> heads;
    for (query.open(); !query.eof(); query.next())
        heads.push_back(query.value(0).toInt());
    if (heads.size() < 2)
        return heads.empty() ? 0 : heads.front();
    return choose ? choose(heads) : 0;
}

Money AssignmentPolicyAmount(DbConnection& connection, int employeeId, const QDate& start, const QDate& last,
                             const HeadChooser& choose)
{
    DbTransactionScope scope(connection);
    const int head = reimbursementHead(connection, scope.id(), choose);
    DbQuery employee(connection, QStringLiteral("SELECT HOURLY_RATE, BRANCH_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = :ID"));
    run(employee, scope.id(), {{QStringLiteral("ID"), employeeId}}).open();
    if (employee.eof())
        fail("Employee was not found");
    const Money rate = moneyOf(employee.value(0));
    const QDate periodStart = latestPayPeriod(connection, scope.id(), employee.value(1)).first;
    const std::map<int, SalaryHead> heads = ReadSalaryHeads(connection);
    const auto found = heads.find(head);
    if (found == heads.end())
        fail(NoReimbursementHead);
    int skipped = 0;
    const Money amount = PolicyAmount(found->second.Equations, PolicyBand(start, last), rate, start, last, periodStart, &skipped);
    if (skipped > 0)
        ShowTranslatedMessage(QStringLiteral("no implemented yet"));
    return amount;
}

void ApproveAssignment(DbConnection& connection, qint64 assignmentId, qint64 userId, qint64 bankAccount,
                       const HeadChooser& choose)
{
    RequestApproval::Approve(connection, RequestApproval::Assignments, assignmentId, userId, QDate::currentDate(), [&](int tx) {
        DbQuery query(connection, QStringLiteral("SELECT A.EMPLOYEE_ID, E.BRANCH_ID, COALESCE(A.PAID, 0), A.EXPENSE_FINAN_CAT,"
                                                 " COALESCE(A.TRAVEL_COST, 0) + COALESCE(A.OTHER_COSTS, 0), A.START_DATE,"
                                                 " A.LAST_DATE, A.PAID_ON, COALESCE(A.RELEATED_REC_REF, 0) FROM PA_ASSIGNMENTS A"
                                                 " LEFT JOIN EMPLOYEES E ON E.EMPLOYEE_ID = A.EMPLOYEE_ID"
                                                 " WHERE A.ASSIGNMENT_ID = :ID"));
        run(query, tx, {{QStringLiteral("ID"), assignmentId}}).open();
        const CompanyCategories company = readCategories(connection, tx);
        Request r;
        r.key = assignmentId;
        r.employeeId = query.value(0).toInt();
        r.branch = query.value(1);
        r.direct = query.value(2).toInt() == 1;
        r.expenseCategory = query.value(3).toInt() > 0 ? query.value(3).toInt() : company.travelExpenses;
        r.amount = moneyOf(query.value(4));
        r.start = query.value(5).toDate();
        r.last = query.value(6).toDate();
        r.paidOn = query.value(7).isNull() ? r.last : query.value(7).toDate();
        r.relatedRef = query.value(8).toLongLong();
        query.close();
        const QDate periodEnd = latestPayPeriod(connection, tx, r.branch).second;
        if (periodEnd.isValid() && r.paidOn.isValid() && r.paidOn > periodEnd) {
            const QString question = tr("Last period end date: ") + QLocale().toString(periodEnd, QLocale::ShortFormat) + u' '
                                     + tr("You can quite and create a new pay period. Do you want to continue using the last pay"
                                          " period date?");
            if (!Dialogs::instance().askYesNo({}, question))
                fail("Updating was aborted");
            r.paidOn = periodEnd;
        }
        execute(connection, tx, QStringLiteral("UPDATE PA_ASSIGNMENTS SET PAID_ON = :PAID_ON WHERE ASSIGNMENT_ID = :ID"),
                {{QStringLiteral("PAID_ON"), r.paidOn}, {QStringLiteral("ID"), assignmentId}});
        r.day = r.paidOn.isValid() ? r.paidOn : QDate::currentDate();
        if (!r.direct)
            holdReimbursementHead(connection, tx, reimbursementHead(connection, tx, choose), r.employeeId, r.start, 0, Money());
        return postVoucher(connection, tx, r, company, bankAccount, AssignmentsSubLedger, AssignmentKind);
    });
}

void ApproveReimbursement(DbConnection& connection, qint64 entryId, qint64 userId, qint64 bankAccount,
                          const HeadChooser& choose)
{
    RequestApproval::Approve(connection, RequestApproval::Reimbursements, entryId, userId, QDate::currentDate(), [&](int tx) {
        DbQuery query(connection, QStringLiteral("SELECT EMPLOYEE_ID, COALESCE(PAID, 0), EXPENSE_FINAN_CAT,"
                                                 " COALESCE(REMBURSEMENT, AMOUNT_CLAIMED, 0), REQUEST_DATE,"
                                                 " COALESCE(RELEATED_REC_REF, 0) FROM PA_WORK_EXP_REQUESTS WHERE ENTRY_ID = :ID"));
        run(query, tx, {{QStringLiteral("ID"), entryId}}).open();
        Request r;
        r.key = entryId;
        r.employeeId = query.value(0).toInt();
        r.direct = query.value(1).toInt() == 1;
        r.expenseCategory = query.value(2).toInt();
        r.amount = moneyOf(query.value(3));
        r.day = query.value(4).isNull() ? QDate::currentDate() : query.value(4).toDate();
        r.relatedRef = query.value(5).toLongLong();
        query.close();
        execute(connection, tx, QStringLiteral("UPDATE PA_WORK_EXP_REQUESTS SET REMBURSEMENT = :AMOUNT WHERE ENTRY_ID = :ID"),
                {{QStringLiteral("AMOUNT"), QVariant::fromValue(r.amount)}, {QStringLiteral("ID"), entryId}});
        const CompanyCategories company = readCategories(connection, tx);
        if (!r.direct) {
            holdReimbursementHead(connection, tx, reimbursementHead(connection, tx, choose), r.employeeId, r.day, 1, r.amount);
            const QDate first(r.day.year(), r.day.month(), 1);
            execute(connection, tx, QStringLiteral("UPDATE PA_WORK_EXP_REQUESTS SET PAID_ON = :PAID_ON WHERE ENTRY_ID = :ID"),
                    {{QStringLiteral("PAID_ON"), first.addMonths(1)}, {QStringLiteral("ID"), entryId}});
        }
        return postVoucher(connection, tx, r, company, bankAccount, ReimbursementsSubLedger, ReimbursementKind);
    });
}

}
