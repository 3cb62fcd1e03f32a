/*
 * Counts the days a leave takes from an employee's working calendar and moves an approved leave to
 * new dates. The counting functions work on a calendar that is already built; the others first
 * read the employee's branch week, its holidays and the company's weekend setting. A change of
 * dates counts the days again and writes the request and the yearly balance in one transaction, so
 * that the two stay in step. Refusals, and writes that reach no row, are thrown as AppError before
 * the commit.
 */
#include "payroll/LeaveDays.h"

#include "payroll/PayrollCoreData.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"

#include <QDate>
#include <QVariant>

namespace LeaveRequestDays {

// Starts from the plain span and walks only the calendar entries inside it, taking one off for
// each that does not count. Ten days holding one holiday and two weekend days give 9, or 7 with
// weekendNotCounted. The calendar must cover the whole span, since a day without an entry counts
// as worked, and End must not lie before Begin.
Money Count(const WorkCalendar& calendar, int Begin, int End, bool weekendNotCounted)
{
    int days = End - Begin + 1;
    for (auto day = calendar.lower_bound(Begin); day != calendar.end() && day->first <= End; ++day)
        if (day->second.Holiday || weekendNotCounted)
            --days;
    return Money::fromInt(days);
}

Money OneDay(int leaveCode)
{
    // Any code other than 2 and 3, 0 included, counts as a whole day.
    return leaveCode == 2 || leaveCode == 3 ? Money::fromDouble(0.5) : Money::fromInt(1);
}

bool NextDayIsWeekend(const WorkCalendar& calendar, int End)
{
    // The calendar must reach past End + 1. When the entry for End + 1 is its last one, the answer
    // is false, even if the real calendar goes on with another weekend day.
    const auto next = calendar.find(End + 1);
    return next != calendar.end() && !next->second.Holiday && std::next(next) != calendar.end();
}

}

namespace LeaveRequestDays {

namespace {
// The state of the request before the change. The branch member carries only the week's settings,
// its BranchId is not filled; the id travels in branchId.
struct ApprovedLeave {
    int branchId = 0;
    // ACTUAL_DAYS as stored, the amount YEARLY_USED already holds for this leave.
    Money days;
    BranchWorkTime branch;
    bool weekendNotCounted = false;
    // POSTED of the branch's latest pay period starting on or before the leave's stored
    // BEGIN_DATE; 0 when there is no such period.
    int periodState = 0;
};

// Reads everything the change depends on in one statement of the caller's transaction. The branch
// is joined from the left, so an employee without a branch row is still found.
ApprovedLeave readApprovedLeave(DbConnection& connection, int transaction, qint64 entryId)
{
    DbQuery leave(connection, QStringLiteral(
                                  "SELECT COALESCE(R.APPROVED, 0), E.BRANCH_ID, COALESCE(R.ACTUAL_DAYS, 0), B.WEEKLY_WORK_DAYS_COUNT,"
                                  " COALESCE(B.FIRST_DAY_OF_THE_WEEK, 0),"
                                  " (SELECT MAX(COALESCE(VACATION_WEEKEND_REQ_1_WORK_DAY, 0)) FROM COMPANY),"
                                  " (SELECT FIRST 1 COALESCE(P.POSTED, 0) FROM PA_PAY_PERIODS P WHERE P.BRANCH_ID = E.BRANCH_ID"
                                  " AND P.START_DATE <= R.BEGIN_DATE ORDER BY P.START_DATE DESC)"
                                  " FROM PA_LEAVE_REQUESTS R JOIN %1 E ON E.EMPLOYEE_ID = R.EMPLOYEE_ID"
                                  " LEFT JOIN BRANCHES B ON B.BRANCH_ID = E.BRANCH_ID WHERE R.ENTRY_ID = :ID")
                                  .arg(EmployeesReadFrom()));
    leave.setTransaction(transaction);
    leave.setParam(QStringLiteral("ID"), entryId);
    leave.open();
    if (leave.eof())
        throw AppError(QStringLiteral("Record was not found"));
    if (leave.value(0).toLongLong() != 1)
        throw AppError(QStringLiteral("Only the dates of an approved leave are corrected"));
    ApprovedLeave result;
    result.branchId = leave.value(1).toInt();
    result.days = leave.value(2).value<Money>();
    // A null work-day count leaves the member at its default, so it is not mistaken for a week of
    // 0 days.
    if (!leave.value(3).isNull())
        result.branch.WeeklyWorkDaysCount = leave.value(3).toInt();
    result.branch.FirstDayOfTheWeek = leave.value(4).toInt();
    result.weekendNotCounted = leave.value(5).toLongLong() == 1;
    result.periodState = leave.value(6).toInt();
    return result;
}

Money countOnBranch(DbConnection& connection, int branchId, const BranchWorkTime& branch, bool weekendNotCounted,
                    const QDate& Begin, const QDate& End)
{
    const int first = toDayNumber(Begin);
    const int last = toDayNumber(End);
    // Holidays and calendar are taken for the same span that is counted, which meets the coverage
    // Count needs.
    const WorkCalendar calendar = BuildWorkCalendar(branch, ReadBranchHolidays(connection, branchId, first, last), first, last);
    return Count(calendar, first, last, weekendNotCounted);
}

void execute(DbConnection& connection, int transaction, const QString& sql, const QVariantMap& params)
{
    DbQuery statement(connection, sql);
    statement.setTransaction(transaction);
    statement.setParams(params);
    statement.execute();
    // An UPDATE that matches no row is not an error to the database. Throwing here leaves the
    // caller's transaction uncommitted, so one half of a change is never kept without the other.
    if (statement.rowsAffected() == 0)
        throw AppError(QStringLiteral("Failed to change the dates .. try again"));
}
}

void ChangeDates(DbConnection& connection, qint64 entryId, const QDate& Begin, const QDate& End)
{
    if (!Begin.isValid() || !End.isValid() || End < Begin)
        throw AppError(QStringLiteral("The last leave day cannot be before the first"));
    DbTransactionScope scope(connection);
    // Must be read before the updates below, because the second one overwrites the ACTUAL_DAYS
    // from which the difference is taken.
    const ApprovedLeave leave = readApprovedLeave(connection, scope.id(), entryId);
    if (leave.periodState >= 2)
        throw AppError(QStringLiteral("The salaries of the leave's pay period are processed; its dates cannot change"));
    const Money days = countOnBranch(connection, leave.branchId, leave.branch, leave.weekendNotCounted, Begin, End);
    // Moves the balance by the difference only: a leave going from 5 days to 7 adds 2, one going
    // from 5 to 3 adds -2 and so gives days back. The balance row is found through the request's
    // own leave type and employee; without such a row execute throws.
    execute(connection, scope.id(),
            QStringLiteral("UPDATE PA_EMP_LEAVES L SET L.YEARLY_USED = COALESCE(L.YEARLY_USED, 0) + :CHANGE WHERE EXISTS"
                           " (SELECT 1 FROM PA_LEAVE_REQUESTS R WHERE R.ENTRY_ID = :ID AND R.LEAVE_ID = L.LEAVE_ID"
                           " AND R.EMPLOYEE_ID = L.EMPLOYEE_ID)"),
            {{QStringLiteral("CHANGE"), QVariant::fromValue(days - leave.days)}, {QStringLiteral("ID"), entryId}});
    execute(connection, scope.id(),
            QStringLiteral("UPDATE PA_LEAVE_REQUESTS SET BEGIN_DATE = :BEGIN_DATE, END_DATE = :END_DATE,"
                           " ACTUAL_DAYS = :DAYS WHERE ENTRY_ID = :ID"),
            {{QStringLiteral("BEGIN_DATE"), Begin},
             {QStringLiteral("END_DATE"), End},
             {QStringLiteral("DAYS"), QVariant::fromValue(days)},
             {QStringLiteral("ID"), entryId}});
    scope.commit();
}

// Throws for an unknown employee. One without a branch row gets the default work-day count and
// first day 0.
BranchWorkTime BranchOfEmployee(DbConnection& connection, qint64 employeeId)
{
    DbQuery employee(connection, QStringLiteral("SELECT E.BRANCH_ID, B.WEEKLY_WORK_DAYS_COUNT, COALESCE(B.FIRST_DAY_OF_THE_WEEK, 0)"
                                                " FROM %1 E LEFT JOIN BRANCHES B ON B.BRANCH_ID = E.BRANCH_ID"
                                                " WHERE E.EMPLOYEE_ID = :ID")
                                     .arg(EmployeesReadFrom()));
    employee.setParam(QStringLiteral("ID"), employeeId);
    employee.open();
    if (employee.eof())
        throw AppError(QStringLiteral("Employee was not found"));
    BranchWorkTime branch;
    branch.BranchId = employee.value(0).toInt();
    if (!employee.value(1).isNull())
        branch.WeeklyWorkDaysCount = employee.value(1).toInt();
    branch.FirstDayOfTheWeek = employee.value(2).toInt();
    return branch;
}

// Holds entries for the asked days only, so a caller that passes the result to NextDayIsWeekend
// needs a LastDay beyond the day after the leave's end.
WorkCalendar CalendarOfEmployee(DbConnection& connection, qint64 employeeId, int FirstDay, int LastDay)
{
    const BranchWorkTime branch = BranchOfEmployee(connection, employeeId);
    return BuildWorkCalendar(branch, ReadBranchHolidays(connection, branch.BranchId, FirstDay, LastDay), FirstDay, LastDay);
}

// Unlike ChangeDates it does not check the dates, so the caller must pass valid ones in order.
Money CountForEmployee(DbConnection& connection, qint64 employeeId, const QDate& Begin, const QDate& End)
{
    const BranchWorkTime branch = BranchOfEmployee(connection, employeeId);
    DbQuery company(connection, QStringLiteral("SELECT MAX(COALESCE(VACATION_WEEKEND_REQ_1_WORK_DAY, 0)) FROM COMPANY"));
    company.open();
    const bool weekendNotCounted = !company.eof() && company.value(0).toLongLong() == 1;
    return countOnBranch(connection, branch.BranchId, branch, weekendNotCounted, Begin, End);
}

bool IsVacation(DbConnection& connection, int leaveId)
{
    DbQuery leave(connection, QStringLiteral("SELECT SHORT_KEY FROM PAYROLL_LEAVES WHERE LEAVE_ID = :ID"));
    leave.setParam(QStringLiteral("ID"), leaveId);
    leave.open();
    const QString key = leave.eof() ? QString() : leave.value(0).toString().trimmed();
    // A missing leave type and a blank key end up here alike, which also guarantees the first
    // character read below. Lower case is accepted.
    if (key.isEmpty())
        throw AppError(QStringLiteral("Leave has no code"));
    return key.at(0).toUpper() == u'V';
}

}
