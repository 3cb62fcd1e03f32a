/*
 * Runs the salaries of one pay period in a single transaction, repeated as a whole when it meets
 * an update conflict. After the period, the head accounts and the employees are checked and read,
 * the run goes grade by grade: payEmployee clears what an earlier run stored, gathers the inputs
 * and lets EmployeePay compute, store and book each head. Journal rows are not written directly
 * but staged in the buffers of dmMain, which all employees of a grade share; they are therefore
 * emptied before each grade and saved after it. The period's state changes last, just before the
 * commit.
 */
#include "payroll/SalaryRun.h"

#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/MainDm.h"
#include "payroll/DayCounts.h"
#include "payroll/HeadAmounts.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayRunData.h"
#include "payroll/PayrollRunSink.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/PayrollJournalBuffer.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/EmployeeRules.h"
#include "startup/MisDm.h"

#include <set>

namespace {

// Loads limit and categories of every head once, keyed by head number. A null limit stays unset,
// so headsPass applies no cap; a null category becomes 0.
std::map<int, HeadBooking> readHeadBookings(DbConnection& connection, int transaction)
{
    DbQuery query(connection, QStringLiteral("SELECT HEAD_ID, AMOUNT_LIMIT_TO, COALESCE(EXPENSE_FINAN_CATID, 0),"
                                             " COALESCE(LIABILITY_FINAN_CATID, 0) FROM PA_SALARY_HEADS"));
    query.setTransaction(transaction);
    std::map<int, HeadBooking> bookings;
    for (query.open(); !query.eof(); query.next()) {
        HeadBooking b;
        if (!query.value(1).isNull())
            b.LimitTo = moneyOf(query.value(1));
        b.ExpenseCategory = query.value(2).toInt();
        b.LiabilityCategory = query.value(3).toInt();
        bookings.emplace(query.value(0).toInt(), b);
    }
    return bookings;
}

// Refuses the run when a head in use has no account for a category it books
// on: heads outside the gross pay, checked in their order.
void checkHeadAccounts(DbConnection& connection, int transaction, const std::map<int, SalaryHead>& heads,
                       const std::map<int, HeadBooking>& bookings, int today)
{
    // A head is in use when today lies between its start and end, both days included; an open end
    // has no last day. A count comes back as one row even when nothing matches, so the value is
    // read without an eof test.
    DbQuery inUse(connection, QStringLiteral("SELECT COUNT(*) FROM PA_EMP_SALARY_HEADS WHERE HEAD_ID = :HEAD"
                                             " AND :TODAY >= STARTED_ON AND (END_BY IS NULL OR :TODAY <= END_BY)"));
    inUse.setTransaction(transaction);
    DbQuery found(connection, QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE FINANCIAL_ID = :CATEGORY"));
    found.setTransaction(transaction);
    // Both queries are reused with new parameters for each head, and so are closed after every
    // read.
    const auto hasAccount = [&](int category) {
        found.setParam(QStringLiteral("CATEGORY"), category);
        found.open();
        const bool any = found.value(0).toInt() > 0;
        found.close();
        return any;
    };
    const auto refuse = [](const char* message, const SalaryHead& head) { throw AppError(tr(message) + head.Description); };
    for (const auto& [id, head] : heads) {
        if (head.GrosspayComponent)
            continue;
        inUse.setParam(QStringLiteral("HEAD"), id);
        inUse.setParam(QStringLiteral("TODAY"), PayRunDate(today));
        inUse.open();
        const bool used = inUse.value(0).toInt() > 0;
        inUse.close();
        if (!used)
            continue;
        // The run's heads and these bookings must cover the same numbers, as at() throws for a
        // head without a booking.
        const HeadBooking& b = bookings.at(id);
        const char* liability = "Operation aborted because system could not find liability accounts for: ";
        const char* expense = "Operation aborted because system could not find expense accounts for: ";
        // Types 1 and 3 need only the liability account and type 2 only the expense account, the
        // sides book() takes for them. Every other type must have both, and the liability is
        // reported first when both are missing.
        if (head.PayHdType == 1 || head.PayHdType == 3) {
            if (!hasAccount(b.LiabilityCategory))
                refuse(liability, head);
        } else if (head.PayHdType == 2) {
            if (!hasAccount(b.ExpenseCategory))
                refuse(expense, head);
        } else if (!hasAccount(b.LiabilityCategory)) {
            refuse(liability, head);
        } else if (!hasAccount(b.ExpenseCategory)) {
            refuse(expense, head);
        }
    }
}

// One employee's pay: the head amounts stored, the lines staged.
class EmployeePay {
public:
    // Run, employee and inputs are held by reference and must outlive this object. The inputs are
    // also written to during the passes, so one set must not serve two employees.
    EmployeePay(PayRunContext& run, const PayRunEmployee& employee, HeadRunInputs& inputs)
        : m_run(run), m_employee(employee), m_in(inputs), m_calc(inputs)
    {
    }

    // The gross pay G.
    Money run()
    {
        // Has to come first: both passes compute on the basic pay it sets, and know the further
        // basic heads by the map it fills.
        computeFixedBasicPay();
        // The first pass computes the heads of the gross pay; the second
        // every other head, methods 4 and 5 taking the gross and the basic
        // pay reached so far.
        headsPass(true);
        headsPass(false);
        storeLoweredEmployeeHeads();
        markPaidRequests();
        // Without gross pay no net pay line is staged, and payEmployee stops at the zero returned
        // here.
        if (!m_gross.isZero())
            stageNetPay();
        return m_gross;
    }

private:
    const SalaryHead& head(int id) const { return m_in.Heads.at(id); }

    bool heldForPeriod(int id) const
    {
        return m_employee.ValidHeads.count(id) != 0;
    }

    // Takes the salary, or a month's pay worked out from the hourly rate, as the base and adds the
    // employee's further basic heads. With a base of 2000 and two percent heads of 10 and 5, these
    // come to 200 and 100, and the fixed basic pay is 2300.
    void computeFixedBasicPay()
    {
        bool first = true;
        Money base;
        for (const auto& [id, h] : m_in.Heads) {
            if (!h.BasicComponent)
                continue;
            // The basic head with the lowest number stands for the base pay itself, whether or not
            // the employee holds it. It is not entered in m_basicHeads, or the base would be
            // counted twice.
            if (first) {
                first = false;
                // A missing salary or hourly rate counts as zero.
                base = m_employee.Pay.salaried()
                           ? m_employee.Pay.Salary.value_or(Money())
                           : MonthlyPayFromHourlyRate(m_in.Branch.DailyWorkHourCount, m_in.Branch.MonthOf30Days,
                                                      m_employee.Pay.HourlyRate.value_or(Money()));
                m_fixedBasic = base;
                continue;
            }
            if (!heldForPeriod(id))
                continue;
            Money amount;
            // Source 2 uses the head's own amount, flat for method 1 and otherwise as a percent of
            // the base. Other sources are computed with the base passed negated, and the result is
            // scaled to a month: 10 becomes 300 in a branch with months of 30 days, and 260 in
            // others.
            if (h.HeadElementSource == 2)
                amount = h.CalculationMethod == 1 ? h.Amount
                                                  : m_fixedBasic.multipliedBy(h.Amount).dividedBy(Money::fromInt(100));
            else
                amount = m_calc.ComputeHeadAmount(id, -m_fixedBasic, Money())
                             .multipliedBy(m_in.Branch.MonthOf30Days ? 30 : 26);
            m_basicHeads[id] = amount;
        }
        // Added only after the loop, so that every percent above was taken of the base alone and
        // not of a sum that grows with each head.
        for (const auto& [id, amount] : m_basicHeads)
            m_fixedBasic += amount;
        // Starts at the base only; headsPass adds each further basic head when it is actually
        // paid.
        m_currentBasic = base;
    }

    // Heads run in the order of their numbers, so within a pass a head sees the gross and basic
    // pay reached by the lower numbers only. Renumbering the heads can therefore change amounts. A
    // head that came to zero is not entered in m_done, and the second pass computes it once more.
    void headsPass(bool grossOnly)
    {
        for (const auto& [id, h] : m_in.Heads) {
            if (grossOnly && !h.GrosspayComponent)
                continue;
            if (!heldForPeriod(id) || m_done.count(id))
                continue;
            m_in.GrossPay = m_gross;
            m_in.EarnedBasicPay = m_currentBasic;
            // Emptied for every head, so that the requests collected below belong to this head
            // alone.
            m_calc.SummedAssignments.clear();
            m_calc.SummedReimbursements.clear();
            Money s = m_calc.ComputeHeadAmount(id, m_fixedBasic, m_currentBasic);
            const EmployeeHeadRow& own = m_in.EmployeeHeads.at(id);
            // The employee's own amount replaces the computed one (1), caps it (2) or is its floor
            // (3). With an own amount of 500, a computed 620 becomes 500, 500 or 620, and a
            // computed 400 becomes 500, 400 or 500.
            if (own.AmountSource == 1)
                s = own.Amount;
            else if (own.AmountSource == 2 && s > own.Amount)
                s = own.Amount;
            else if (own.AmountSource == 3 && s < own.Amount)
                s = own.Amount;
            // The head's limit comes after the employee's own amount and so wins over it: an own
            // amount of 500 under a limit of 450 pays 450.
            const std::optional<Money>& limit = m_run.Bookings.at(id).LimitTo;
            if (limit && s > *limit)
                s = *limit;
            // Paid in whole cents, rounded here once: the vouchers, the
            // checks and the bank lists all add up these amounts.
            s = s.rounded(2);
            if (m_basicHeads.count(id))
                m_currentBasic += s;
            // A zero amount is neither booked nor stored. Its items are dropped here, as they
            // would otherwise be stored under the next head of type 8, and its assignments and
            // reimbursements are not marked as paid.
            if (s.isZero()) {
                m_calc.GenAmountItems.clear();
                continue;
            }
            book(h, s);
            storeAmount(h, s);
            m_paidAssignments.insert(m_calc.SummedAssignments.begin(), m_calc.SummedAssignments.end());
            m_paidReimbursements.insert(m_calc.SummedReimbursements.begin(), m_calc.SummedReimbursements.end());
            m_done.insert(id);
            // Makes the final amount, after caps and rounding, part of the inputs for the heads
            // computed later.
            m_in.PeriodAmounts[id] = s;
        }
    }

    qint64 headAccount(int category, const char* caption) const
    {
        return m_run.EmployeeAccount(m_employee.Pay.EmployeeId, category, tr(caption));
    }
    qint64 expenseAccount(const SalaryHead& h) const
    {
        return headAccount(m_run.Bookings.at(h.HeadId).ExpenseCategory, "Pay Earning Expense Financial ID: ");
    }
    qint64 liabilityAccount(const SalaryHead& h) const
    {
        return headAccount(m_run.Bookings.at(h.HeadId).LiabilityCategory, "Pay Earning Payable Financial ID: ");
    }

    // Stages the journal row of one head and keeps the totals that stageNetPay needs. Types 1 and
    // 3 are booked against wages and summed, since they reduce the net pay. Types 4 and 5 go to
    // the second buffer with accounts of their own and leave the net pay as it is.
    void book(const SalaryHead& h, Money s)
    {
        TdmMain& dm = *dmMain;
        switch (h.PayHdType) {
        case 1:
            m_deductions += s;
            dm.InsertJournalRow(liabilityAccount(h), wages(), -s);
            break;
        case 2:
            // A gross head gets no row of its own; it only raises the gross, which reaches the
            // journal through the net pay row and the rows booked against wages. A head outside
            // both gross and basic pay is booked at once, provided it has an expense category.
            if (!h.BasicComponent && !h.GrosspayComponent && m_run.Bookings.at(h.HeadId).ExpenseCategory != 0)
                dm.InsertJournalRow(payable(), expenseAccount(h), -s);
            else if (h.GrosspayComponent)
                m_gross += s;
            break;
        case 3:
            m_statutory += s;
            dm.InsertJournalRow(liabilityAccount(h), wages(), -s);
            break;
        case 4:
        case 5:
            dm.InsertJournalRowTwo(liabilityAccount(h), expenseAccount(h), -s);
            break;
        case 8:
            dm.InsertJournalRow(payable(), expenseAccount(h), -s);
            break;
        default:
            dm.InsertJournalRow(liabilityAccount(h), wages(), -s);
            break;
        }
    }

    void storeAmount(const SalaryHead& h, Money s)
    {
        // Types 4 and 5 fill COMP_CONTRIBUTION and leave AMOUNT null, all others the reverse: 75
        // on a head of type 4 is stored as a contribution of 75 with no amount.
        const bool employer = h.PayHdType == 4 || h.PayHdType == 5;
        const QVariant amount = QVariant::fromValue(s);
        m_run.Execute(QStringLiteral("INSERT INTO PA_EARN_DEDUT_AMOUNTS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID, AMOUNT,"
                                     " COMP_CONTRIBUTION) VALUES (:PERIOD, :EMPLOYEE, :HEAD, :AMOUNT, :CONTRIBUTION)"),
                      {{QStringLiteral("PERIOD"), m_run.Period.PeriodId},
                       {QStringLiteral("EMPLOYEE"), m_employee.Pay.EmployeeId},
                       {QStringLiteral("HEAD"), h.HeadId},
                       {QStringLiteral("AMOUNT"), employer ? QVariant() : amount},
                       {QStringLiteral("CONTRIBUTION"), employer ? amount : QVariant()}});
        // Only type 8 keeps the items behind its amount, one detail row for each, with
        // descriptions cut to 200 characters.
        if (h.PayHdType == 8) {
            for (const GenAmountItem& item : m_calc.GenAmountItems) {
                const QVariant itemAmount = QVariant::fromValue(item.Amount);
                m_run.Execute(QStringLiteral("INSERT INTO PA_EARN_DEDUT_AMOUNT_DETAILS (PAY_PERIOD_ID, EMPLOYEE_ID, HEAD_ID,"
                                             " ITEM_NO, DESCRIPTION, AMOUNT, COMP_CONTRIBUTION) VALUES (:PERIOD, :EMPLOYEE,"
                                             " :HEAD, :ITEM, :DESCRIPTION, :AMOUNT, :CONTRIBUTION)"),
                              {{QStringLiteral("PERIOD"), m_run.Period.PeriodId},
                               {QStringLiteral("EMPLOYEE"), m_employee.Pay.EmployeeId},
                               {QStringLiteral("HEAD"), h.HeadId},
                               {QStringLiteral("ITEM"), item.ItemId},
                               {QStringLiteral("DESCRIPTION"), item.Description.left(200)},
                               {QStringLiteral("AMOUNT"), employer ? QVariant() : itemAmount},
                               {QStringLiteral("CONTRIBUTION"), employer ? itemAmount : QVariant()}});
            }
        }
        // Cleared for every type, not only 8, so that no item is carried over to the next head.
        m_calc.GenAmountItems.clear();
    }

    // The assignments and reimbursements a stored amount summed are paid
    // by this period: later periods sum them no more.
    void markPaidRequests()
    {
        // The keys come from sets, so a request summed by two heads is updated once.
        const auto mark = [this](const QString& sql, const std::set<qint64>& keys) {
            for (const qint64 key : keys)
                m_run.Execute(sql, {{QStringLiteral("PERIOD"), m_run.Period.PeriodId}, {QStringLiteral("KEY"), key}});
        };
        mark(QStringLiteral("UPDATE PA_ASSIGNMENTS SET PAID_PERIOD_ID = :PERIOD WHERE ASSIGNMENT_ID = :KEY"), m_paidAssignments);
        mark(QStringLiteral("UPDATE PA_WORK_EXP_REQUESTS SET PAID_PERIOD_ID = :PERIOD WHERE ENTRY_ID = :KEY"),
             m_paidReimbursements);
    }

    // Employee heads the service bands lowered keep their new amount.
    void storeLoweredEmployeeHeads()
    {
        // Written once after both passes, when the calculator's list is complete.
        for (const EmployeeHeadRow& row : m_calc.ModifiedEmployeeHeads)
            m_run.Execute(QStringLiteral("UPDATE PA_EMP_SALARY_HEADS SET AMOUNT = :AMOUNT WHERE HEAD_ID = :HEAD"
                                         " AND EMPLOYEE_ID = :EMPLOYEE"),
                          {{QStringLiteral("AMOUNT"), QVariant::fromValue(row.Amount)},
                           {QStringLiteral("HEAD"), row.HeadId},
                           {QStringLiteral("EMPLOYEE"), row.EmployeeId}});
    }

    qint64 wages() const
    {
        return m_run.EmployeeAccount(m_employee.Pay.EmployeeId, m_run.Company.SalariesAndWages,
                                     tr("Payroll salary and wages expense Financial ID: "));
    }
    qint64 payable() const
    {
        return m_run.EmployeeAccount(m_employee.Pay.EmployeeId, m_run.Company.SalariesPayable,
                                     tr("Payroll salary and wages Payable Financial ID: "));
    }

    // The leave pay released from the leave payable account, and the net
    // pay to salaries payable.
    void stageNetPay()
    {
        TdmMain& dm = *dmMain;
        const PayRunCompany& c = m_run.Company;
        const int employee = m_employee.Pay.EmployeeId;
        // Leave pay is released only when the company has a leave payable category and the
        // employee an account for it; 0 stands for no account.
        const qint64 vacationPayable = c.VacationPayable > 0 ? m_run.OptionalAccount(employee, c.VacationPayable) : 0;
        if (vacationPayable > 0 && c.VacationExpense != 0) {
            // Each kind of leave counts only if the employee has an account for its expense
            // category. With vacation 300, illness 100 and holiday 50 but no sickness account, 350
            // is released.
            Money released;
            if (m_run.OptionalAccount(employee, c.VacationExpense) > 0)
                released += m_calc.Attendance.VacationPay;
            if (m_run.OptionalAccount(employee, c.SicknessExpense) > 0)
                released += m_calc.Attendance.IllnessPay;
            if (m_run.OptionalAccount(employee, c.HolidayExpense) > 0)
                released += m_calc.Attendance.HolidayPay;
            // The leave amounts are summed unrounded and rounded once, so no cents are lost
            // between the three parts.
            released = released.rounded(2);
            if (!released.isZero())
                dm.InsertJournalRow(vacationPayable, wages(), released);
        }
        // With a gross of 3000, statutory 450 and deductions 50, the row carries -2500. Together
        // with the -450 and -50 that book() staged against wages, the wages account gets the whole
        // gross of 3000.
        dm.InsertJournalRow(payable(), wages(), -(m_gross - m_statutory - m_deductions));
    }

    PayRunContext& m_run;
    const PayRunEmployee& m_employee;
    HeadRunInputs& m_in;
    HeadCalculator m_calc;
    // The fixed basic pay stays the same through both passes, while the current one grows with
    // each further basic head paid. The gross gathers the gross heads of type 2, the deductions
    // type 1 and the statutory total type 3.
    Money m_fixedBasic, m_currentBasic, m_gross, m_deductions, m_statutory;
    std::map<int, Money> m_basicHeads;  // further basic heads and their amounts
    // Heads already booked with an amount; the second pass skips them, so nothing is paid twice.
    std::set<int> m_done;
    // Keys of the requests behind booked amounts, held back until both passes are over.
    std::set<qint64> m_paidAssignments, m_paidReimbursements;
};

// Pays one employee of the run; false when the eligibility rules refuse him.
void payEmployee(PayRunContext& run, const PayRunEmployee& employee, const std::map<int, std::vector<TimeSheetDay>>& days)
{
    const int id = employee.Pay.EmployeeId;
    // The amounts of a run made before, through the key: looking for them
    // first would read every employee's amounts of the period, and the row
    // versions the run before left.
    const QVariantMap keys{{QStringLiteral("PERIOD"), run.Period.PeriodId}, {QStringLiteral("EMPLOYEE"), id}};
    // Detail rows go before the amount rows they belong to. Storing only inserts, so without these
    // two deletes a repeated run would add its amounts to those of the earlier one.
    run.Execute(QStringLiteral("DELETE FROM PA_EARN_DEDUT_AMOUNT_DETAILS WHERE PAY_PERIOD_ID = :PERIOD AND EMPLOYEE_ID = :EMPLOYEE"),
                keys);
    run.Execute(QStringLiteral("DELETE FROM PA_EARN_DEDUT_AMOUNTS WHERE PAY_PERIOD_ID = :PERIOD AND EMPLOYEE_ID = :EMPLOYEE"), keys);
    // What the period's earlier run paid him is summed afresh.
    for (const char* table : {"PA_ASSIGNMENTS", "PA_WORK_EXP_REQUESTS"})
        run.Execute(QStringLiteral("UPDATE %1 SET PAID_PERIOD_ID = NULL WHERE EMPLOYEE_ID = :EMPLOYEE AND PAID_PERIOD_ID = :PERIOD")
                        .arg(QLatin1String(table)),
                    keys);

    // Built afresh for each employee, because the passes write the gross, the basic pay and the
    // period's amounts into it.
    HeadRunInputs inputs;
    inputs.Employee = employee.Pay;
    inputs.Branch = run.Branch;
    inputs.Period = run.Period.rulesPeriod();
    inputs.Heads = run.Heads;
    inputs.EmployeeHeads = employee.Heads;
    inputs.Assignments = employee.Assignments;
    inputs.Reimbursements = employee.Reimbursements;
    // An employee without time sheet days is still paid, on an empty list. The list is static so
    // that the reference below stays valid.
    const auto own = days.find(id);
    static const std::vector<TimeSheetDay> none;
    const std::vector<TimeSheetDay>& employeeDays = own != days.end() ? own->second : none;
    inputs.Counts = DayCounter(employee.Pay, run.Branch, employeeDays).CountPeriodDays();
    // Set after the count, since the line above replaces the whole of Counts.
    inputs.Counts.UnpaidSickness = employee.UnpaidSickness;
    inputs.Days = FillDailyHours(employee.Pay, run.Branch, employeeDays);

    // Stores the amounts and stages the journal rows on the way. With no gross pay the employee's
    // last pay date, time sheets and salary details are left untouched.
    const Money gross = EmployeePay(run, employee, inputs).run();
    if (gross.isZero())
        return;
    // The date kept is the first day of the period paid, not the day of the run.
    run.Execute(QStringLiteral("UPDATE EMPLOYEES SET LAST_PAY_DATE = :PAID WHERE EMPLOYEE_ID = :EMPLOYEE"),
                {{QStringLiteral("PAID"), PayRunDate(run.Period.StartDate)}, {QStringLiteral("EMPLOYEE"), id}});
    // The employee's own rows by the key: the index of the days alone would
    // read every employee's days of the period for each employee. Rows
    // already 0 are left as they are, so that a run made again writes no
    // new row versions.
    run.Execute(QStringLiteral("UPDATE PA_TIME_SHEETS SET POSTED = 0 WHERE EMPLOYEE_ID = :EMPLOYEE"
                               " AND WORKED_DATE + 0 BETWEEN :FIRST_DAY AND :LAST_DAY AND (POSTED IS NULL OR POSTED NOT IN (0, 1))"),
                {{QStringLiteral("FIRST_DAY"), run.Period.StartDate},
                 {QStringLiteral("LAST_DAY"), run.Period.LastDate},
                 {QStringLiteral("EMPLOYEE"), id}});
    // The gross is written over an existing row of the same period and employee, so a repeated run
    // leaves one row and not two.
    if (employee.SalaryExpenseType > 0)
        run.Execute(QStringLiteral("UPDATE OR INSERT INTO PA_SALARY_DETAILS (PERIOD_ID, EMPLOYEE_ID, FOH_AMOUNT)"
                                   " VALUES (:PERIOD, :EMPLOYEE, :GROSS) MATCHING (PERIOD_ID, EMPLOYEE_ID)"),
                    {{QStringLiteral("GROSS"), QVariant::fromValue(gross)},
                     {QStringLiteral("PERIOD"), run.Period.PeriodId},
                     {QStringLiteral("EMPLOYEE"), id}});
}

} // namespace

namespace {
// One try of the run. Any exception leaves before the commit, so pay, marks and period state are
// kept together or not at all.
void processSalariesOnce(qint64 PeriodId, PayrollRunSink& Sink)
{
    DbConnection& connection = dmMis->sqlConn;
    DbTransactionScope scope(connection);
    // Read locked: another workstation's run of the period waits for this
    // one and is refused.
    const PayPeriodRecord period = CheckPayPeriodRun(connection, PeriodId, PayPeriodRun::Salary, scope.id());
    if (!period.Period.isValid() || period.FiscalYear == 0)
        throw AppError(tr("Fiscal year and period can not be blank. Operation aborted"));
    PayRunContext run(connection, scope.id(), period);
    run.Bookings = readHeadBookings(connection, scope.id());
    // Done before any employee is touched, so a missing account stops the run early. It needs the
    // bookings read just above.
    checkHeadAccounts(connection, scope.id(), run.Heads, run.Bookings, PayRunToday());
    std::vector<PayRunEmployee> employees = run.ReadEmployees();
    if (employees.empty())
        throw AppError(tr("all employees of this pay period were processed"));
    // Completes the employees in place, so it has to precede the loop that pays them.
    run.ReadPayInputs(employees);
    // Read once for everyone and keyed by employee; payEmployee picks out the days of its own.
    const auto days = ReadTimeSheetDays(connection, period.StartDate, period.LastDate);
    TdmMain& dm = *dmMain;
    const std::vector<int> grades = run.ReadGrades();
    Sink.progress(tr("Started ...."));
    int done = 0;
    for (const int grade : grades) {
        // The buffers are shared, and rows left from the grade before would be saved a second time
        // under this one.
        EmptyJournalBuffers();
        bool any = false;
        for (const PayRunEmployee& employee : employees) {
            if (employee.GradeId != grade)
                continue;
            if (!run.Eligible(employee, Sink))
                continue;
            payEmployee(run, employee, days);
            // Set for an eligible employee even when his gross came to zero, so the grade's
            // buffers are then saved and not cleared.
            any = true;
        }
        if (any)
            SaveGradeJournalBuffers(connection, scope.id(), PeriodId, grade, *dm.cdsJournalRows, *dm.cdsJournalRowsTwo);
        else
            ClearGradeJournalBuffers(connection, scope.id(), PeriodId, grade);
        // Progress counts grades, not employees, and includes grades in which nobody was paid.
        ++done;
        Sink.progress(tr("Completed: ") + QString::number(done) + QStringLiteral(" ") + tr("of:") + QStringLiteral(" ")
                      + QString::number(grades.size()));
    }
    // The last grade's rows are already saved; emptying the buffers keeps them from whatever uses
    // dmMain next.
    EmptyJournalBuffers();
    // Passes on the state read at the start of this same transaction, and comes after all grades,
    // so the period does not change state before its pay is complete.
    ChangePayPeriodState(connection, scope.id(), PeriodId, PayPeriodRun::Salary, period.State);
    scope.commit();
}
}

// Every try opens its own transaction and reads the period and the employees again. The buffers
// live outside the transaction and are not undone with it, which is why EmptyJournalBuffers is
// handed over as well.
void ProcessSalaries(qint64 PeriodId, PayrollRunSink& Sink)
{
    // A run that lost a row to another workstation's posting runs again.
    RunRetryingUpdateConflicts([&] { processSalariesOnce(PeriodId, Sink); }, EmptyJournalBuffers);
}
