/*
 * Works out the terms of employee loans and carries out their approval. ComputeLoanTerms fills a
 * LoanTerms from the monthly pay and the branch's policy, which MonthlyPay and BranchPolicy read
 * from the database. Approve reads the stored loan again, sets up its deduction as a salary head
 * of the employee and posts a voucher for the amount. Those writes run in the follow-up that
 * Approve hands to RequestApproval::Approve, with the transaction it is given.
 */
#include "payroll/EmpLoans.h"

#include "foundation/Translate.h"
#include "payroll/PayrollGen.h"
#include "payroll/RequestVoucher.h"
#include "platform/core/AppError.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

namespace EmpLoans {

namespace {
constexpr qint16 LoanSubLedger = 806;
const Money HousingShare = Money::fromRaw(2500);   // 0.25

// Reads the count as text, so null, empty, fractional, zero and negative values all give no count:
// " 12 " gives 12, while "0" and "2.5" give nothing.
std::optional<int> positive(const QVariant& count)
{
    bool ok = false;
    const int value = count.toString().trimmed().toInt(&ok);
    return ok && value > 0 ? std::optional<int>(value) : std::nullopt;
}

std::optional<int> outOfPolicyTerms(LoanTerms& terms, const InstalmentQuestion& ask)
{
    // A deduction already entered is kept if it divides the total exactly. For a total of 1000,
    // 250 gives 4 and 4 x 250 = 1000, so nobody is asked; 300 rounds to 3, but 3 x 300 = 900, so
    // the number is asked for.
    if (terms.Deduction && !terms.Deduction->isZero()) {
        const qint64 count = qint64(Money::divideRounded(__int128(terms.Total.raw()), __int128(terms.Deduction->raw()),
                                                          Rounding::HalfEven));
        if (count > 0 && terms.Total == terms.Deduction->multipliedBy(count))
            return int(count);
    }
    // Without a question to ask, or with an unusable answer, there is no count and the terms stay
    // as they were. A usable answer replaces the deduction, so 1000 in 8 instalments gives 125.
    const std::optional<int> count = positive(ask ? ask() : QString());
    if (count)
        terms.Deduction = terms.Total.dividedBy(Money::fromInt(*count));
    return count;
}

QVariant loanValue(DbQuery& loan, const char* column)
{
    return loan.value(QString::fromLatin1(column));
}

// The head deducting advances: one of the heads booked on the advances
// category, as its first head's RECURRING and the loan's type decide.
int advanceHead(DbConnection& connection, int transaction, int advances, int type, const HeadChoice& pick)
{
    // Without a positive category there is nothing to look up, and the error at the end is raised.
    if (advances > 0) {
        DbQuery heads(connection, QStringLiteral("SELECT HEAD_ID, DESCRIPTION, COALESCE(RECURRING, 0) FROM PA_SALARY_HEADS"
                                                 " WHERE LIABILITY_FINAN_CATID = :CATEGORY ORDER BY HEAD_ID"));
        heads.setTransaction(transaction);
        heads.setParam(QStringLiteral("CATEGORY"), advances);
        std::vector<AdvanceHead> found;
        qint64 firstRecurring = 0;
        // The rows come in HEAD_ID order, so the head with the lowest number supplies
        // firstRecurring.
        for (heads.open(); !heads.eof(); heads.next()) {
            if (found.empty())
                firstRecurring = heads.value(2).toLongLong();
            found.push_back({int(heads.value(0).toLongLong()), heads.value(1).toString()});
        }
        const bool incidental = type == IncidentalAdvance;
        int index = -1;
        // A single head is taken whatever its RECURRING. With several and a positive
        // firstRecurring the caller picks, or the first is used if no chooser was given. With
        // firstRecurring 0, an incidental advance takes the first head and the other types the
        // second.
        if (found.size() == 1)
            index = 0;
        else if (found.size() > 1 && firstRecurring > 0)
            index = pick ? pick(found) : 0;
        else if (found.size() > 1)
            index = (firstRecurring == 0) == incidental ? 0 : 1;
        // The range check also covers the chooser's answer: an index outside the list ends in the
        // error below.
        if (index >= 0 && index < int(found.size()))
            return found[size_t(index)].HeadId;
    }
    throw AppError(tr("Employee advance asset financial was not set."));
}
}

std::optional<int> ComputeLoanTerms(LoanTerms& terms, Money monthlyPay, const LoanPolicy& policy, const InstalmentQuestion& ask)
{
    if (terms.Type == OutOfPolicyLoan)
        return outOfPolicyTerms(terms, ask);
    const QDate request = terms.RequestDate.isValid() ? terms.RequestDate : QDate::currentDate();
    // Deductions start on the first of a month: a request of 17 March gives 1 March for an
    // incidental advance, which is deducted whole in one instalment, and 1 April for housing and
    // general loans.
    const QDate month(request.year(), request.month(), 1);
    if (terms.Type == IncidentalAdvance) {
        terms.DeductionStart = month;
        terms.Deduction = terms.Total;
        return 1;
    }
    const bool housing = terms.Type == HousingAdvance;
    const std::optional<int> count = positive(housing ? policy.HousingInstalments : policy.GeneralInstalments);
    // Leaves before the terms are touched, so a policy without a usable count changes nothing in
    // them.
    if (!count)
        return std::nullopt;
    const std::int64_t months = (housing ? policy.HousingMonths : policy.GeneralMonths).toLongLong();
    // For housing with a monthly pay of 8000, 6 months and 10 instalments, 48000 is lent, a
    // quarter of it makes a total of 12000, and the deduction is 1200. A general loan keeps the
    // full 48000. A total set by the caller is overwritten.
    const Money lent = monthlyPay.multipliedBy(months);
    terms.Total = housing ? lent.multipliedBy(HousingShare) : lent;
    terms.Deduction = terms.Total.dividedBy(Money::fromInt(*count));
    terms.DeductionStart = month.addMonths(1);
    return count;
}

LoanPolicy BranchPolicy(DbConnection& connection, int employeeId)
{
    DbQuery branch(connection, QStringLiteral("SELECT B.HOUSING_LOAN_MONTHS, B.HOUSING_LOAN_INSTALMENTS, B.GENERAL_LOAN_MONTHS,"
                                              " B.GENERAL_LOAN_INSTALMENTS FROM EMPLOYEES E JOIN BRANCHES B"
                                              " ON B.BRANCH_ID = E.BRANCH_ID WHERE E.EMPLOYEE_ID = :ID"));
    branch.setParam(QStringLiteral("ID"), employeeId);
    branch.open();
    // The inner join yields no row both for an unknown employee and for one without a matching
    // branch.
    if (branch.eof())
        throw AppError(tr("Employee branch was not found"));
    // The values fill LoanPolicy by position, so the column order of the SELECT must stay in step
    // with its members. They are passed on unconverted, which lets positive reject a missing
    // count.
    return {branch.value(0), branch.value(1), branch.value(2), branch.value(3)};
}

Money MonthlyPay(DbConnection& connection, int employeeId)
{
    DbQuery employee(connection, QStringLiteral("SELECT COALESCE(PAYROLL_WAGE_TYPE, 0), SALARY FROM EMPLOYEES"
                                                " WHERE EMPLOYEE_ID = :ID"));
    employee.setParam(QStringLiteral("ID"), employeeId);
    employee.open();
    if (employee.eof())
        throw AppError(tr("Employee was not found"));
    const qint64 wageType = employee.value(0).toLongLong();
    // Wage types 1 and 3 are paid by SALARY; for the others the monthly pay is derived from the
    // hourly rate.
    return wageType == 1 || wageType == 3 ? moneyOf(employee.value(1)) : GetMonthlyPayFromHourlyRate(employeeId);
}

qint64 Approve(DbConnection& connection, const LoanApproval& approval)
{
    // Checked before the approval starts, since the end of the deduction is counted from this
    // number.
    if (approval.Instalments < 1)
        throw AppError(tr("Go to payroll config and enter number of installments"));
    const auto followUp = [&](int transaction) {
        DbQuery loan(connection, QStringLiteral("SELECT EMPLOYEE_ID, TOTAL_AMOUNT, DEDUCTION, DEDUCTION_START_DATE, REQUEST_DATE,"
                                                " LOAN_TYPE FROM PA_EMP_LOANS WHERE LOAN_ID = :ID"));
        loan.setTransaction(transaction);
        loan.setParam(QStringLiteral("ID"), approval.LoanId);
        loan.open();
        const int employee = int(loanValue(loan, "EMPLOYEE_ID").toLongLong());
        const QDate start = loanValue(loan, "DEDUCTION_START_DATE").toDate();
        // Both STARTED_ON and END_BY below are built from this date.
        if (!start.isValid())
            throw AppError(tr("Deduction start date is needed"));
        const Money total = moneyOf(loanValue(loan, "TOTAL_AMOUNT"));
        const QVariant deduction = loanValue(loan, "DEDUCTION");
        const QDate requested = loanValue(loan, "REQUEST_DATE").toDate();
        const int type = int(loanValue(loan, "LOAN_TYPE").toLongLong());
        loan.close();

        const int advances = CompanyInteger("EMPLOYEE_ADVANCES_ACC");
        const int head = advanceHead(connection, transaction, advances, type, approval.PickHead);
        // MATCHING keeps one row per employee and head: if he already has this head, its dates,
        // amount and loan number are replaced instead of a second row being added.
        connection.execute(QStringLiteral("UPDATE OR INSERT INTO PA_EMP_SALARY_HEADS (EMPLOYEE_ID, HEAD_ID, STARTED_ON, END_BY,"
                                          " AMOUNT_SOURCE, AMOUNT, LOAN_ID) VALUES (:EMPLOYEE, :HEAD, :STARTED, :ENDS, 1, :AMOUNT,"
                                          " :LOAN) MATCHING (HEAD_ID, EMPLOYEE_ID)"),
                           {{QStringLiteral("EMPLOYEE"), employee},
                            {QStringLiteral("HEAD"), head},
                            {QStringLiteral("STARTED"), start},
                            {QStringLiteral("ENDS"), start.addMonths(approval.Instalments)},
                            {QStringLiteral("AMOUNT"), deduction},
                            {QStringLiteral("LOAN"), approval.LoanId}},
                           transaction);

        RequestVoucher::Voucher voucher;
        // advanceHead has already refused a category of zero or less, so advances is positive
        // here.
        voucher.DebitAccount =
            AskMissingAccount(advances, tr("Payroll salary and wages employee advance payment financial ID: "), employee);
        // An account chosen in the approval takes precedence; 0 means none was chosen, and the
        // company's cashier category is used.
        voucher.CreditAccount =
            approval.PayingAccount != 0
                ? approval.PayingAccount
                : AskMissingAccount(CompanyInteger("CASHIER_ACC_CAT"),
                                    tr("Payroll: Employee expenses reimbursement. Cash account category: "), employee);
        // The amount is the loan's stored TOTAL_AMOUNT, while the salary head above carries the
        // single deduction.
        voucher.Amount = total;
        voucher.Description = tr("Employee advance payment; For employee Id: ");
        voucher.RequestDate = requested.isValid() ? requested : QDate::currentDate();
        voucher.RequestKey = approval.LoanId;
        voucher.EmployeeId = employee;
        voucher.SubLedger = LoanSubLedger;
        voucher.RecordKind = LoanRecords;
        return RequestVoucher::Post(connection, transaction, voucher);
    };
    qint64 group = 0;
    // The callback hands the voucher's group to the approval and also keeps it in group, which is
    // how it gets back to the caller.
    RequestApproval::Approve(connection, RequestApproval::LoanRequests, approval.LoanId, approval.UserId, {},
                             [&](int transaction) { return group = followUp(transaction); });
    return group;
}

}
