/*
 * Gathers what a pay run works on and decides who is paid in it. Building a PayRunContext loads
 * the branch, the company's account categories and the salary heads once; the run then takes its
 * employees from ReadEmployees, fills in their heads, assignments and expense requests with
 * ReadPayInputs, and asks Eligible about each person. Account lookups go through a cache that
 * lives as long as the context. Asking whether someone may be paid can also write to EMPLOYEES, so
 * even that question belongs inside the run's transaction.
 */
#include "payroll/PayRunData.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "payroll/PayrollRunSink.h"
#include "payroll/PayrollCoreData.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/EmployeeRules.h"
#include "startup/MisDm.h"

namespace {

// Keeps a missing date apart from day number 0, which PayRefusal relies on to recognise an
// employee never paid before.
std::optional<int> dayOf(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(toDayNumber(value.toDate()));
}

// Null has to survive as "not set": PayRefusal refuses a blank salary or hourly rate, but lets a
// stored 0 pass.
std::optional<Money> optionalMoney(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<Money>(moneyOf(value));
}

} // namespace

// Fills the same struct as BranchWorkTimeOf, but from the table and in the run's transaction. A
// field added to one usually has to be added to the other.
BranchWorkTime ReadBranchWorkTime(DbConnection& connection, int transaction, int branch)
{
    DbQuery query(connection, QStringLiteral("SELECT BRANCH_ID, NAME, MONTH_OF_30_DAYS, WEEKLY_WORK_DAYS_COUNT, WEEKLY_HOURS,"
                                             " OVER_TIME_RATE, DOUBL_TIME_RATE, FIRST_DAY_OF_THE_WEEK, EFFECTIVE_WEEKEND_HOLIDAY,"
                                             " USE_MINIMUM_PRESENT_TIME, ALLOWED_DOUBLTIME_HOURS FROM BRANCHES"
                                             " WHERE BRANCH_ID = :BRANCH"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("BRANCH"), branch);
    query.open();
    if (query.eof())
        throw AppError(tr("Branch was not found"));
    BranchWorkTime b;
    b.BranchId = query.value(0).toInt();
    b.Name = query.value(1).toString();
    b.MonthOf30Days = query.value(2).toInt() == 1;
    if (!query.value(3).isNull())
        b.WeeklyWorkDaysCount = query.value(3).toInt();
    if (!query.value(4).isNull())
        b.WeeklyHours = query.value(4).toInt();
    // Derived here from the weekly figures, with 0 standing in for a null one, whereas
    // BranchWorkTimeOf takes the value ready made from its dataset.
    b.DailyWorkHourCount = DailyWorkHourCount(b.WeeklyHours.value_or(0), b.WeeklyWorkDaysCount.value_or(0));
    // A null rate stays unset, because GetOvertimeRates replaces only an unset one with its
    // default; a stored 0 would be used as 0.
    if (!query.value(5).isNull())
        b.OverTimeRate = Money::fromDouble(query.value(5).toDouble());
    if (!query.value(6).isNull())
        b.DoublTimeRate = Money::fromDouble(query.value(6).toDouble());
    b.FirstDayOfTheWeek = query.value(7).toInt();
    b.EffectiveWeekendHoliday = query.value(8).toInt() == 1;
    b.UseMinimumPresentTime = query.value(9).toInt() == 1;
    // The fraction is cut off, not rounded: 2.75 allowed hours become 2.
    b.AllowedDoubltimeHours = int(query.value(10).toDouble());
    return b;
}

// Terminated, inactive and already paid employees are in the result too; leaving them out is up to
// PayRunContext::Eligible. PAY_PERIOD of the employee is matched with the type of the period, not
// with its number.
std::vector<PayRunEmployee> ReadPayRunEmployees(DbConnection& connection, int transaction, const PayPeriodRecord& period)
{
    DbQuery query(connection, QStringLiteral("SELECT EMPLOYEE_ID, NAME, LAST_NAME, PAYROLL_WAGE_TYPE, SALARY, HOURLY_RATE,"
                                             " ONDUTY_RATE, EXTRA_TIME_AS_RATE, HIRE_DATE, PAY_PERIOD, GRADE_ID,"
                                             " SALARY_EXPENSE_TYPE, TERMINATED, STATUS, LAST_PAY_DATE, END_EMPLOYMENT_DATE,"
                                             " EMPLOYMENT_TYPE FROM EMPLOYEES WHERE BRANCH_ID = :BRANCH AND PAY_PERIOD = :TYPE"
                                             " ORDER BY GRADE_ID, EMPLOYEE_ID"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("BRANCH"), period.BranchId);
    query.setParam(QStringLiteral("TYPE"), period.PeriodType);
    std::vector<PayRunEmployee> employees;
    for (query.open(); !query.eof(); query.next()) {
        PayRunEmployee e;
        e.Pay.EmployeeId = query.value(0).toInt();
        e.FirstName = query.value(1).toString();
        e.LastName = query.value(2).toString();
        // Trimmed so that a missing first or last name leaves no stray space in the messages that
        // show the name.
        e.Pay.Name = (e.FirstName + u' ' + e.LastName).trimmed();
        e.Pay.PayrollWageType = query.value(3).toInt();
        e.Pay.Salary = optionalMoney(query.value(4));
        e.Pay.HourlyRate = optionalMoney(query.value(5));
        e.Pay.OndutyRate = Money::fromDouble(query.value(6).toDouble());
        e.Pay.ExtraTimeAsRate = query.value(7).toInt();
        e.Pay.HireDate = dayOf(query.value(8));
        e.Pay.PayPeriod = query.value(9).toInt();
        e.GradeId = query.value(10).toInt();
        e.SalaryExpenseType = query.value(11).toInt();
        e.Terminated = query.value(12).toInt() == 1;
        e.Status = query.value(13).toInt();
        e.LastPayDate = dayOf(query.value(14));
        e.EndEmploymentDate = dayOf(query.value(15));
        e.EmploymentType = query.value(16).toInt();
        employees.push_back(e);
    }
    return employees;
}

// The tests run in a fixed order and the first that applies gives the reason. They are not free of
// side effects: an employee who passes the status and pay tests without a LAST_PAY_DATE gets one
// stored, in the run's transaction, so a rollback takes it back.
std::optional<QString> PayRefusal(DbConnection& connection, int transaction, const PayPeriodRecord& period,
                                  const PayRunEmployee& employee)
{
    const int id = employee.Pay.EmployeeId;
    // Each refusal passes through here, so that the log gets the employee's number with the reason
    // while the caller gets the reason alone.
    const auto refuse = [&](const QString& reason) {
        ApplicData::LogClientError(QString::number(id) + QStringLiteral(": ") + reason);
        return std::optional<QString>(reason);
    };
    if (employee.Status == 0)
        return refuse(tr("he is not active"));
    if (employee.Status == 4)
        return refuse(tr("he is on unpaid leave"));
    // Nobody is paid on a pay left blank (such as the first user a new
    // company was made with): he waits, the others are paid.
    if (employee.Pay.salaried() && !employee.Pay.Salary)
        return refuse(tr("his salary is not set: enter it on the Payroll page of his record"));
    if (!employee.Pay.salaried() && !employee.Pay.HourlyRate)
        return refuse(tr("his hourly rate is not set: enter it, or his salary, on the Payroll page of his record"));
    int lastPaid = employee.LastPayDate.value_or(0);
    // Without a last pay date he counts as paid up to a month before the period's last day: for a
    // period ending on 31 March that is the last day of February, as addMonths stops at the
    // month's end. Only the table is updated; the employee passed in keeps his empty date, so a
    // second call with him works out and stores the same day again.
    if (!employee.LastPayDate) {
        lastPaid = toDayNumber(fromDayNumber(period.LastDate).addMonths(-1));
        connection.execute(QStringLiteral("UPDATE EMPLOYEES SET LAST_PAY_DATE = :PAID WHERE EMPLOYEE_ID = :EMPLOYEE"),
                           {{QStringLiteral("PAID"), PayRunDate(lastPaid)}, {QStringLiteral("EMPLOYEE"), id}}, transaction);
    }
    const auto day = [](int number) { return fromDayNumber(number).toString(Qt::ISODate); };
    // The end day itself counts as paid: with a period ending on the 31st, a last pay on the 31st
    // is refused and one on the 30th is not. This is what keeps the same period from being paid
    // twice to one person.
    if (lastPaid >= period.LastDate)
        return refuse(tr("he is paid up to %1, the end of this period or later").arg(day(lastPaid)));
    // Only a last pay later than the end of service refuses. Someone who left on 10 March and was
    // paid up to 28 February is still owed his final days and passes.
    if (employee.EndEmploymentDate && lastPaid > *employee.EndEmploymentDate)
        return refuse(tr("his service ended on %1, before his last pay on %2").arg(day(*employee.EndEmploymentDate), day(lastPaid)));
    return std::nullopt;
}

QString RefusedEmployeeLine(const PayRunEmployee& employee, const QString& reason)
{
    return employee.LastName + QStringLiteral("; ") + employee.FirstName + QStringLiteral(": ") + reason;
}

// Takes its own copy of the period, so that later changes to the caller's record don't reach the
// run. The connection is held by reference and must outlive the context. A missing branch raises
// out of the constructor, and no context comes into being.
PayRunContext::PayRunContext(DbConnection& connection, int transaction, const PayPeriodRecord& period)
    : Connection(connection), Transaction(transaction), Period(period)
{
    Branch = ReadBranchWorkTime(connection, transaction, period.BranchId);
    // A category that comes back as 0 is not refused here: OptionalAccount answers 0 for it, and
    // EmployeeAccount raises once the run needs the account.
    Company.SalariesAndWages = CompanyInteger("SALARIES_AND_WAGES_ACC");
    Company.SalariesPayable = CompanyInteger("SALARIES_PAYABLE_ACC");
    Company.VacationPayable = CompanyInteger("VACATION_PAYBLE_CAT");
    Company.VacationExpense = CompanyInteger("VACATION_EXPENSE_CAT");
    Company.SicknessExpense = CompanyInteger("SICKNESS_EXPENSE_ACC_CATAG");
    Company.HolidayExpense = CompanyInteger("HOLIDAY_EXPENSE_ACC_CATAG");
    Company.FactoryOverhead = CompanyInteger("FACTORY_OVERHEAD_ACC");
    Company.JobcostPayroll = CompanyInteger("JOBCOST_PAYROLL_ACC");
    Heads = ReadSalaryHeads(connection);
}

// Going through here rather than through Connection directly is what ties a statement to the run,
// to be committed or rolled back with it.
qint64 PayRunContext::Execute(const QString& sql, const QVariantMap& params) const
{
    return Connection.execute(sql, params, Transaction);
}

std::vector<PayRunEmployee> PayRunContext::ReadEmployees() const
{
    return ReadPayRunEmployees(Connection, Transaction, Period);
}

std::vector<int> PayRunContext::ReadGrades() const
{
    DbQuery query(Connection, QStringLiteral("SELECT GRADE_ID FROM PAYROL_GRADES ORDER BY GRADE_ID"));
    query.setTransaction(Transaction);
    std::vector<int> grades;
    for (query.open(); !query.eof(); query.next())
        grades.push_back(query.value(0).toInt());
    return grades;
}

bool PayRunContext::Eligible(const PayRunEmployee& employee, PayrollRunSink& sink) const
{
    // Tested before PayRefusal, so that a terminated employee is neither logged nor given a
    // LAST_PAY_DATE.
    if (employee.Terminated)
        return false;
    const std::optional<QString> refusal = PayRefusal(Connection, Transaction, Period, employee);
    if (!refusal)
        return true;
    sink.refused(RefusedEmployeeLine(employee, *refusal));
    return false;
}

// Call it once on freshly read employees: assignments and reimbursements are appended, so a second
// call would double them. Rows of people not in the vector are skipped, which lets the caller drop
// some employees first.
void PayRunContext::ReadPayInputs(std::vector<PayRunEmployee>& employees) const
{
    // Points into the vector, so nothing may be added to or removed from it until the last
    // statement has been read.
    std::map<int, PayRunEmployee*> of;
    for (PayRunEmployee& e : employees)
        of[e.Pay.EmployeeId] = &e;
    // Ends inside a WHERE clause: what a statement adds after it must begin with AND or ORDER BY,
    // and its main table must carry the alias T.
    const QString periodEmployees = QStringLiteral(" JOIN EMPLOYEES E ON E.EMPLOYEE_ID = T.EMPLOYEE_ID"
                                                   " WHERE E.BRANCH_ID = :BRANCH AND E.PAY_PERIOD = :TYPE");
    DbQuery query(Connection);
    // Runs the statement over the period's employees; each row to `read`
    // with its employee.
    const auto each = [&](const QString& sql, const QVariantMap& more, const auto& read) {
        query.setSql(sql);
        query.setTransaction(Transaction);
        query.setParam(QStringLiteral("BRANCH"), Period.BranchId);
        query.setParam(QStringLiteral("TYPE"), Period.PeriodType);
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            query.setParam(it.key(), it.value());
        for (query.open(); !query.eof(); query.next()) {
            // Relies on EMPLOYEE_ID being the first column of each statement.
            const auto found = of.find(query.value(0).toInt());
            if (found != of.end())
                read(*found->second);
        }
    };
    // The flag in column 4 tells whether the head is in force on the period's last day. With a
    // period ending on 31 March, a head started that day counts and one ended on 30 March does
    // not. A null STARTED_ON makes the condition unknown and so gives 0, and a start up to day
    // number 3000 gives 0 as well.
    each(QStringLiteral("SELECT T.EMPLOYEE_ID, T.HEAD_ID, T.AMOUNT, T.AMOUNT_SOURCE, IIF(T.STARTED_ON > :FIRST_KNOWN"
                        " AND T.STARTED_ON <= :LAST_DAY AND (T.END_BY IS NULL OR T.END_BY >= :LAST_DAY), 1, 0)"
                        " FROM PA_EMP_SALARY_HEADS T")
             + periodEmployees,
         {{QStringLiteral("FIRST_KNOWN"), PayRunDate(3000)}, {QStringLiteral("LAST_DAY"), PayRunDate(Period.LastDate)}},
         [&](PayRunEmployee& e) {
             const int head = query.value(1).toInt();
             e.Heads[head] = {head, e.Pay.EmployeeId, moneyOf(query.value(2)), query.value(3).toInt()};
             // A head out of force stays in Heads with its amount; only ValidHeads tells the two
             // apart.
             if (query.value(4).toInt() == 1)
                 e.ValidHeads.insert(head);
         });
    // Paid: directly, or with the salary of another period.
    const QVariantMap thisPeriod{{QStringLiteral("PERIOD"), Period.PeriodId}};
    each(QStringLiteral("SELECT T.EMPLOYEE_ID, T.ASSIGNMENT_ID, T.DESCRIPTION, T.APPROVED,") + PaidColumn
             + QStringLiteral(", T.LAST_DATE, T.TRAVEL_COST, T.OTHER_COSTS, T.APPLICABLE_POLICY FROM PA_ASSIGNMENTS T")
             + periodEmployees + QStringLiteral(" ORDER BY T.ASSIGNMENT_ID"),
         thisPeriod, [&](PayRunEmployee& e) {
             // An assignment without a LAST_DATE gets day 0, which lies before the last day of a
             // real period.
             e.Assignments.push_back({query.value(1).toLongLong(), query.value(2).toString(), query.value(3).toInt() == 1,
                                      query.value(4).toInt() == 1, dayOf(query.value(5)).value_or(0), moneyOf(query.value(6)),
                                      moneyOf(query.value(7)), query.value(8).toInt()});
         });
    each(QStringLiteral("SELECT T.EMPLOYEE_ID, T.APPROVED,") + PaidColumn
             + QStringLiteral(", T.REMBURSEMENT, T.ENTRY_ID FROM PA_WORK_EXP_REQUESTS T") + periodEmployees,
         thisPeriod, [&](PayRunEmployee& e) {
             e.Reimbursements.push_back({query.value(1).toInt() == 1, query.value(2).toInt() == 1, moneyOf(query.value(3)),
                                         query.value(4).toLongLong()});
         });
    // An employee without salary details for this period keeps the zero UnpaidSickness he was
    // created with.
    each(QStringLiteral("SELECT T.EMPLOYEE_ID, T.UNPAID_SICKNESS FROM PA_SALARY_DETAILS T") + periodEmployees
             + QStringLiteral(" AND T.PERIOD_ID = :PERIOD"),
         {{QStringLiteral("PERIOD"), Period.PeriodId}}, [&](PayRunEmployee& e) { e.UnpaidSickness = moneyOf(query.value(1)); });
}

qint64 PayRunContext::OptionalAccount(int employee, int category, int branch) const
{
    if (category <= 0)
        return 0;
    // The branch belongs to the key because -1, his own branch, and an explicit number are
    // separate questions, even where they lead to the same account.
    const auto key = std::make_tuple(employee, category, branch);
    const auto known = m_accounts.find(key);
    if (known != m_accounts.end())
        return known->second;
    const qint64 account = dmMain->ConvertFinancialToAnAccount(category, employee, branch, -1, -1, -1, -1, -1);
    // A failed lookup is remembered as well, so an account set up while the context is alive is
    // not found for a key asked before.
    m_accounts[key] = account;
    return account;
}

qint64 PayRunContext::EmployeeAccount(int employee, int category, const QString& caption, int branch) const
{
    const qint64 account = OptionalAccount(employee, category, branch);
    if (account <= 0)
        throw AppError(caption + tr(" account was not found, record can not be posted"));
    return account;
}

QDate PayRunDate(int day)
{
    return fromDayNumber(day);
}

int PayRunToday()
{
    return toDayNumber(QDate::currentDate());
}

// Buffers that are not open are passed over. The filter is switched off and stays off, so code
// that needs one has to set it again afterwards.
void EmptyJournalBuffers()
{
    for (ClientDataSet* rows : {dmMain->cdsJournalRows, dmMain->cdsJournalRowsTwo}) {
        if (!rows->active())
            continue;
        rows->setFiltered(false);
        rows->emptyDataSet();
    }
}
