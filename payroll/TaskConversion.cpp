/*
 * Plans the open tasks of a job in memory first, then writes all the plans in one transaction. A
 * plan holds a task's working days, the hours for each and the rate, so that the writing needs no
 * more questions or lookups of employee data. Planning works on the shared datasets of dmMis and
 * dmExtra and reads the employee's fields from their current records, so the employee check has to
 * come before the pay period search. A pay period the user agrees to create is committed during
 * planning and stays even when the conversion fails later.
 */
#include "payroll/TaskConversion.h"

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "ledger/MainDm.h"
#include "payroll/PayrollGen.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QDate>
#include <QSet>
#include <optional>
#include <vector>

namespace {
// A null account arrives as 0 and a null start or end as an invalid date; taskPlan refuses each of
// them.
struct ConvertedTask {
    qint64 id = 0;
    int employee = 0;
    Money hours;
    QDate start;
    QDate end;
    qint64 account = 0;
};

// The two lists run side by side: hours[i] is booked on days[i], a day number. A finished plan has
// at least one day.
struct TaskPlan {
    qint64 task = 0;
    qint64 job = 0;
    int employee = 0;
    qint64 cost = 0;
    Money rate;
    std::vector<int> days;
    std::vector<Money> hours;
};

std::vector<ConvertedTask> openTasksOf(qint64 job)
{
    // This read comes before the writing transaction, so a task may be converted elsewhere in
    // between; writePlan tests POSTED again when it marks the task.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT TASK_ID, EMPLOYEE_ID, ACTUAL_HOURS, STARTED_AT, CLOSED_AT, SERVICE_EXPENSE_ACC"
                                                 " FROM TASKS WHERE JOB_ID = :JOB AND COALESCE(POSTED, 0) = 0 ORDER BY TASK_ID"));
    query.setParam(QStringLiteral("JOB"), job);
    query.open();
    std::vector<ConvertedTask> tasks;
    for (; !query.eof(); query.next())
        tasks.push_back({query.value(0).toLongLong(), query.value(1).toInt(), moneyOf(query.value(2)),
                         query.value(3).toDateTime().date(), query.value(4).toDateTime().date(), query.value(5).toLongLong()});
    return tasks;
}

std::optional<std::pair<QDate, QDate>> findPayPeriod(int periodType, const QDate& day)
{
    // The day is passed twice because START_DATE is compared as a date and LAST_DATE as a day
    // number. If periods overlap, the one that starts first is taken.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT START_DATE, LAST_DATE FROM PA_PAY_PERIODS WHERE BRANCH_ID = :BRANCH"
                                                 " AND PERIOD_TYPE = :TYPE AND COALESCE(POSTED, 0) = 0 AND START_DATE <= :DAY"
                                                 " AND LAST_DATE >= :DAY_NO ORDER BY START_DATE"));
    query.setParams({{QStringLiteral("BRANCH"), F(*dmMis->cdsBranches, "BRANCH_ID").value()},
                     {QStringLiteral("TYPE"), periodType},
                     {QStringLiteral("DAY"), day},
                     {QStringLiteral("DAY_NO"), toDayNumber(day)}});
    query.open();
    if (query.eof())
        return std::nullopt;
    return std::pair{query.value(0).toDate(), fromDayNumber(query.value(1).toInt())};
}

// Stores the pay period that follows the branch's last one of the type.
void openNextPeriod(int periodType)
{
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    if (!periods.active())
        periods.open();
    // The dataset is shared, so its filter is remembered and put back both on success and on
    // failure.
    const QString filter = periods.filter();
    const bool filtered = periods.filtered();
    periods.setFilter(QStringLiteral("PERIOD_TYPE = %1").arg(periodType));
    periods.setFiltered(true);
    try {
        OpenNextPayPeriod(periodType);
        DbTransactionScope scope(dmMis->sqlConn);
        // A count above 0 means rows were refused. The failure goes through the catch below, which
        // also drops the pending period so that a later applyUpdates can't send it.
        if (periods.applyUpdates(0) > 0)
            fail("The changes you made was not saved...");
        scope.commit();
    } catch (...) {
        periods.cancelUpdates();
        periods.setFilter(filter);
        periods.setFiltered(filtered);
        throw;
    }
    periods.setFilter(filter);
    periods.setFiltered(filtered);
}

// The open pay period of the employee's branch (current in cdsBranches)
// and pay-period type that holds day, as its first and last day. Without
// one the user is offered the next period of the type.
std::pair<QDate, QDate> taskPayPeriod(int periodType, const QDate& day)
{
    if (auto found = findPayPeriod(periodType, day))
        return *found;
    if (Dialogs::instance().askYesNo(
            {}, TranslateMessageText(QStringLiteral("Employee pay period was not found, Create a new pay period? ")))) {
        openNextPeriod(periodType);
        // Searched again because the new period need not hold the day: a task that starts two
        // periods ahead still fails, and the new period stays stored.
        if (auto found = findPayPeriod(periodType, day))
            return *found;
    }
    fail("Employee pay period was not found, Create a new pay period if required");
}

// The branch's holidays and weekend days of the years from..to.
QSet<int> branchOffDays(const QDate& from, const QDate& to)
{
    ClientDataSet& holidays = *dmExtra->cdsBranchHolidays;
    if (holidays.active())
        holidays.refresh();
    else
        holidays.open();
    QSet<int> days;
    // A span from 28 December to 3 January takes the days of both years. The set keeps a day once,
    // however often it turns up.
    for (int year = from.year(); year <= to.year(); ++year) {
        FillYearDays(toDayNumber(QDate(year, 1, 1)));
        ClientDataSet& yearDays = *dmExtra->cdsYearDays;
        for (int recNo = 1; recNo <= yearDays.recordCount(); ++recNo)
            days.insert(yearDays.valueAt(recNo, yearDays.fieldByName(QStringLiteral("DayNo"))).toInt());
    }
    return days;
}

// Wage types 1 and 3 have the rate worked out from the salary, the others use the stored
// HOURLY_RATE. The check comes first because the fields are then read from the current employee
// record.
Money taskHourlyRate(int employee)
{
    CheckEmployeePayData(employee);
    const int wageType = F(*dmMis->cdsEmployees, "PAYROLL_WAGE_TYPE").asInteger();
    if (wageType == 1 || wageType == 3) {
        Money daily;
        return GetSalariedHourlyRate(daily, employee);
    }
    return F(*dmMis->cdsEmployees, "HOURLY_RATE").asMoney();
}

TaskPlan taskPlan(const ConvertedTask& task, qint64 job)
{
    if (task.account == 0)
        fail("The job cost account should not be null");
    if (!task.start.isValid() || !task.end.isValid())
        fail("Start and/or end date are not set");
    // Must stay ahead of the PAY_PERIOD read below, since taskHourlyRate runs the employee check
    // which that read relies on.
    TaskPlan plan{task.id, job, task.employee, dmMain->GetAccCostComp(task.account), taskHourlyRate(task.employee), {}, {}};
    const auto [first, last] = taskPayPeriod(F(*dmMis->cdsEmployees, "PAY_PERIOD").asInteger(), task.start);
    // Only the days are clamped, not the hours: in a period ending 31 March, a task from 28 March
    // to 4 April puts all its hours on the working days up to 31 March. An end before the start
    // leaves no days and fails below.
    const QDate from = std::max(first, task.start);
    const QDate to = std::min(last, task.end);
    const QSet<int> off = branchOffDays(from, to);
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        if (!off.contains(toDayNumber(day)))
            plan.days.push_back(toDayNumber(day));
    }
    if (plan.days.empty())
        fail("There are no working days between the start and end dates");
    // Even shares rounded to the ten-thousandth; the last day takes what
    // rounding left over, so that the days add up to the task's hours.
    const Money share = task.hours.dividedBy(Money::fromRaw(qint64(plan.days.size()) * 10000));
    // Ten hours over three days give a share of 3.3333; two days take 6.6666 together and the last
    // takes 3.3334. With a single day the loop doesn't run and that day takes everything.
    Money given;
    for (size_t i = 0; i + 1 < plan.days.size(); ++i) {
        plan.hours.push_back(share);
        given += share;
    }
    plan.hours.push_back(task.hours - given);
    return plan;
}

void writePlan(const TaskPlan& plan, int transaction)
{
    DbConnection& conn = dmMis->sqlConn;
    for (size_t i = 0; i < plan.days.size(); ++i) {
        const QVariantMap day{{QStringLiteral("EMPLOYEE"), plan.employee}, {QStringLiteral("DAY"), plan.days[i]}};
        // Read in the writing transaction, so a day inserted for an earlier task is found here and
        // not inserted again when two tasks of one employee share it.
        DbQuery sheet(conn, QStringLiteral("SELECT COALESCE(POSTED, 0) FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = :EMPLOYEE"
                                           " AND WORKED_DATE = :DAY"));
        sheet.setTransaction(transaction);
        sheet.setParams(day);
        sheet.open();
        if (sheet.eof())
            conn.execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS,"
                                        " POSTED) VALUES (:EMPLOYEE, :DAY, 1, 1, 8, 0)"),
                         day, transaction);
        else if (sheet.value(0).toInt() == 1)
            fail("The day is posted, its hours can not be changed");
        sheet.close();
        QVariantMap item = day;
        item.insert({{QStringLiteral("JOB"), plan.job}, {QStringLiteral("COST"), plan.cost},
                     {QStringLiteral("HOURS"), QVariant::fromValue(plan.hours[i])}, {QStringLiteral("RATE"), QVariant::fromValue(plan.rate)}});
        // The item takes the next number of its day: after items 1 and 2 it gets 3. MAX without a
        // GROUP BY returns a row even for an empty day, so the first item gets 1.
        conn.execute(QStringLiteral("INSERT INTO PA_WORKED_DAY_HOURS (WORKED_DATE, EMPLOYEE_ID, ITEM_NO, JOB_ID, COST_ID, WORKED_HOURS,"
                                    " RATE, RATE_FACTOR, LABOR_COSTED) SELECT :DAY, :EMPLOYEE, COALESCE(MAX(H.ITEM_NO), 0) + 1,"
                                    " :JOB, :COST, :HOURS, :RATE, 1, 0"
                                    " FROM PA_WORKED_DAY_HOURS H WHERE H.WORKED_DATE = :DAY AND H.EMPLOYEE_ID = :EMPLOYEE"),
                     item, transaction);
    }
    // The condition on POSTED makes this the final test against a second conversion: no row hit
    // means the task was marked meanwhile, and the failure undoes the items just written.
    if (conn.execute(QStringLiteral("UPDATE TASKS SET POSTED = 1 WHERE TASK_ID = :TASK AND COALESCE(POSTED, 0) = 0"),
                     {{QStringLiteral("TASK"), plan.task}}, transaction)
        != 1)
        fail("The task was converted already");
}
}

// The plans are complete before the transaction opens, so no question to the user keeps it
// waiting. A job without open tasks writes nothing and returns 0.
int ConvertJobTasks(qint64 JobId)
{
    std::vector<TaskPlan> plans;
    for (const ConvertedTask& task : openTasksOf(JobId))
        plans.push_back(taskPlan(task, JobId));
    DbTransactionScope scope(dmMis->sqlConn);
    for (const TaskPlan& plan : plans)
        writePlan(plan, scope.id());
    scope.commit();
    return int(plans.size());
}
