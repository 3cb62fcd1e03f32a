/*
 * Turns each monthly line into daily time sheet rows and stores them, one employee per
 * transaction. SaveMonthlyTime reads the pay period once, refuses it if it is closed or barred to
 * the editor, then hands the lines one by one to saveEmployee. There the order matters: unposted
 * rows are deleted first, the rows left are read back as the posted ones, the calendar and leaves
 * are laid around them, the totals are spread over the result, and the new rows are inserted. A
 * refusal at any step leaves the transaction uncommitted, so the deleted rows come back.
 */
#include "payroll/MonthlyTimeSaving.h"

#include "foundation/Translate.h"
#include "payroll/PayPeriods.h"
#include "payroll/PayRunData.h"
#include "payroll/PayrollCoreData.h"
#include "payroll/WorkCalendar.h"
#include "platform/core/AppError.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/EmployeeRules.h"

#include <QTime>

namespace {

struct ImportEmployee {
    QString Name;
    int BranchId = 0;
};

// Gives nullopt when the id has no row, which saveEmployee turns into a log line instead of an
// exception. Each name half is coalesced because joining a NULL in SQL makes the whole name NULL;
// the trim then drops the blank left by a missing half.
std::optional<ImportEmployee> readEmployee(DbConnection& connection, int transaction, int employee)
{
    DbQuery query(connection, QStringLiteral("SELECT TRIM(COALESCE(NAME, '') || ' ' || COALESCE(LAST_NAME, '')),"
                                             " BRANCH_ID FROM EMPLOYEES WHERE EMPLOYEE_ID = :EMPLOYEE"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("EMPLOYEE"), employee);
    query.open();
    if (query.eof())
        return std::nullopt;
    // A NULL BRANCH_ID becomes 0 here, so the branch lookup that follows is made with id 0.
    return ImportEmployee{query.value(0).toString(), query.value(1).toInt()};
}

// The branch's clock times of a placed day, the inner ends from its start.
PlacedDayTimes readPlacedTimes(DbConnection& connection, int transaction, const BranchWorkTime& branch)
{
    DbQuery query(connection, QStringLiteral("SELECT REPORT_TO_WORK_AT, REPORT_OFF_WORK_AT, COALESCE(LUNCH_BREAK_MINUTES, 0)"
                                             " FROM BRANCHES WHERE BRANCH_ID = :BRANCH"));
    query.setTransaction(transaction);
    query.setParam(QStringLiteral("BRANCH"), branch.BranchId);
    query.open();
    PlacedDayTimes times;
    times.ReportToWorkAt = ClockMinutes(query.value(0));
    times.ReportOffWorkAt = ClockMinutes(query.value(1));
    // The inner ends are counted from the start of the day, so without a REPORT_TO_WORK_AT they
    // keep their defaults and the lunch break is not used. The end of the day is read on its own
    // and may be set either way.
    if (times.ReportToWorkAt) {
        const WorkDayInnerEnds ends = WorkDayInnerEndsOf(*times.ReportToWorkAt, branch.DailyWorkHourCount, query.value(2).toInt());
        times.ReportOffWork1 = ends.ReportOffWork1;
        times.ReportToWork2 = ends.ReportToWork2;
    }
    return times;
}

// A missing company row, a NULL and a number other than 1 all count as no.
bool vacationWeekendNeedsWorkDay(DbConnection& connection, int transaction)
{
    DbQuery query(connection, QStringLiteral("SELECT FIRST 1 VACATION_WEEKEND_REQ_1_WORK_DAY FROM COMPANY"));
    query.setTransaction(transaction);
    query.open();
    return !query.eof() && query.value(0).toInt() == 1;
}

// Inserts with POSTED 0, so a later run over the same period can delete and replace these rows
// again.
void writeRows(DbConnection& connection, int transaction, int employee, const std::vector<TimeSheetDay>& rows, int editor)
{
    const QString insert = QStringLiteral(
        "INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, REPORT_TIME1, LEAVE_TIME1, PERIOD2_TYPE,"
        " REPORT_TIME2, LEAVE_TIME2, TOTAL_HOURS, PAID_LEAVE_SUBTYPE, POSTED, LAST_EDITOR) VALUES (:EMPLOYEE, :DAY,"
        " :TYPE1, :REPORT1, :LEAVE1, :TYPE2, :REPORT2, :LEAVE2, :HOURS, :SUBTYPE, 0, :EDITOR)");
    // The row structs use 0 for "none", while the table holds NULL for it. A Period2Type of 0 is
    // bound as an integer NULL, a type of 3 as 3.
    auto nullable = [](int value) { return value ? QVariant(value) : QVariant(QMetaType(QMetaType::Int)); };
    for (const TimeSheetDay& row : rows) {
        // The delete in saveEmployee leaves posted days in the table, and they come through the
        // spread with the new ones. Inserting them here would store the same day twice.
        if (row.Posted)
            continue;
        connection.execute(insert,
                           {{QStringLiteral("EMPLOYEE"), employee},
                            {QStringLiteral("DAY"), row.WorkedDate},
                            {QStringLiteral("TYPE1"), nullable(row.Period1Type)},
                            {QStringLiteral("REPORT1"), ClockTime(row.ReportTime1)},
                            {QStringLiteral("LEAVE1"), ClockTime(row.LeaveTime1)},
                            {QStringLiteral("TYPE2"), nullable(row.Period2Type)},
                            {QStringLiteral("REPORT2"), ClockTime(row.ReportTime2)},
                            {QStringLiteral("LEAVE2"), ClockTime(row.LeaveTime2)},
                            {QStringLiteral("HOURS"), row.TotalHours ? QVariant(row.TotalHours->toDouble())
                                                                     : QVariant(QMetaType(QMetaType::Double))},
                            {QStringLiteral("SUBTYPE"), nullable(row.PaidLeaveSubtype)},
                            {QStringLiteral("EDITOR"), editor}},
                           transaction);
    }
}

struct EmployeeSaving {
    bool Saved = false;
    QStringList Log;
};

// One employee in his own transaction.
EmployeeSaving saveEmployee(DbConnection& connection, const MonthlyTimeLine& line, const PayPeriodRecord& period, int editor)
{
    // Each return or exception before commit() abandons this scope. The early returns below rely
    // on that to undo the delete, so a new exit needs no clean-up of its own.
    DbTransactionScope scope(connection);
    const int tx = scope.id();
    const std::optional<ImportEmployee> employee = readEmployee(connection, tx, line.EmployeeId);
    if (!employee)
        return {false, {tr("Employee was not found") + QStringLiteral(": ") + QString::number(line.EmployeeId)}};
    const BranchWorkTime branch = ReadBranchWorkTime(connection, tx, employee->BranchId);
    const PayPeriod span = period.rulesPeriod();
    // Through his key alone: the day index would walk every employee's days.
    connection.execute(QStringLiteral("DELETE FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = :EMPLOYEE AND WORKED_DATE BETWEEN"
                                      " :FIRST_DAY AND :LAST_DAY AND COALESCE(POSTED, 0) <> 1 PLAN (PA_TIME_SHEETS INDEX (PK_PA_TIME_SHEETS))"),
                       {{QStringLiteral("EMPLOYEE"), line.EmployeeId},
                        {QStringLiteral("FIRST_DAY"), span.StartDate},
                        {QStringLiteral("LAST_DAY"), span.LastDate}},
                       tx);
    // Must follow the delete and use the same transaction: only then are the rows still found the
    // posted ones. Read earlier, the old unposted days would be taken for fixed ones.
    const std::vector<TimeSheetDay> posted =
        ReadTimeSheetDays(connection, span.StartDate, span.LastDate, line.EmployeeId, tx)[line.EmployeeId];
    const WorkCalendar calendar = BuildWorkCalendar(
        branch, ReadBranchHolidays(connection, branch.BranchId, span.StartDate, span.LastDate, tx), span.StartDate, span.LastDate);
    TimeSheetPreparation options;
    options.VacationWeekendNeedsWorkDay = vacationWeekendNeedsWorkDay(connection, tx);
    const std::vector<TimeSheetDay> prepared = PrepareTimeSheet(
        branch, calendar, span, posted, ReadApprovedLeaves(connection, line.EmployeeId, span.StartDate, span.LastDate, tx), options);
    const MonthlyTimeSpread spread = SpreadMonthlyTime(line, employee->Name, span, prepared, branch.DailyWorkHourCount,
                                                       readPlacedTimes(connection, tx, branch));
    // The old rows are already deleted at this point; leaving without a commit is what restores
    // them.
    if (!spread.Saved)
        return {false, spread.Log};
    writeRows(connection, tx, line.EmployeeId, spread.Rows, editor);
    // Sent in the employee's transaction, so the period is reopened together with his new rows or
    // not at all. The period record is not read again, so each saved employee repeats the update,
    // which is harmless.
    if (period.State != PayPeriodState::Open)
        connection.execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 0 WHERE PERIOD_ID = :PERIOD"),
                           {{QStringLiteral("PERIOD"), period.PeriodId}}, tx);
    scope.commit();
    return {true, spread.Log};
}

} // namespace

MonthlyTimeSaved SaveMonthlyTime(DbConnection& connection, const std::vector<MonthlyTimeLine>& Lines, qint64 PeriodId,
                                 const PayPeriodUser& Editor)
{
    const PayPeriodRecord period = ReadPayPeriod(connection, PeriodId);
    // The comparison relies on the order of PayPeriodState: states below Posted may be saved to,
    // Posted and anything above it may not.
    if (period.State >= PayPeriodState::Posted)
        throw AppError(tr("Can not save to a closed period"));
    if (!PayPeriodChangeAllowed(Editor, period.BranchId, period.State))
        throw AppError(tr("You are not allowed to change this pay period's time sheets"));
    MonthlyTimeSaved result;
    for (const MonthlyTimeLine& line : Lines) {
        // Starts as not saved, and an exception leaves it that way because the assignment below
        // never happens. The catch therefore fills in just the log, and the loop goes on with the
        // next line.
        EmployeeSaving saving;
        try {
            saving = saveEmployee(connection, line, period, Editor.EmployeeId);
        } catch (const std::exception& error) {
            saving.Log = {QString::fromUtf8(error.what()),
                          tr("Record was not saved for employee: ") + QString::number(line.EmployeeId)};
        }
        // An employee named on two lines is saved twice: the second pass replaces the unposted
        // rows of the first, and his id is listed twice.
        if (saving.Saved)
            result.Saved.push_back(line.EmployeeId);
        result.Log << saving.Log;
    }
    return result;
}
