/*
 * Keeps the chosen employee, his pay period, his days and the hour items of the current day in
 * step, and edits and stores those days and items. The state lives in shared data sets of the data
 * modules, so the functions work on whatever row is current there, and ChooseEmployee has to come
 * first. Choosing an employee or a period leads through showEmployeeDays to FollowDay, which reads
 * the items. New and edited rows wait in the change logs until Update or SaveDays applies them,
 * while the delete functions run SQL at once and read the rows again.
 */
#include "payroll/EmpJobHours.h"

#include "foundation/Translate.h"
#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "ledger/ConflictRetry.h"
#include "payroll/PayrollGen.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/core/LostRace.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <functional>

namespace {
AppError refusal(const char* message)
{
    return AppError(TranslateMessageText(QString::fromLatin1(message)));
}

ClientDataSet& days()
{
    return *dmExtra->cdsTimeSheetsByPeriod;
}

ClientDataSet& items()
{
    return *dmExtraSale->cdsDetailedWorkHours;
}

// A data set that is absent, closed or empty counts as open; it takes a current row with CLOSED =
// 1 to block editing.
bool isOpenRow(ClientDataSet* rows)
{
    return !rows || !rows->active() || rows->isEmpty() || F(*rows, "CLOSED").asInteger() != 1;
}

void reopen(ClientDataSet& rows)
{
    if (rows.active())
        rows.refresh();
    else
        rows.open();
}

// Reads the current row of cdsEmployees, so whatever moves that data set also changes whose days
// are appended and whose rate is used.
int chosenEmployee()
{
    return F(*dmMis->cdsEmployees, "EMPLOYEE_ID").asInteger();
}

// An invalid QVariant stands for no period, so movePeriods also notices a change from no period to
// one, or back.
QVariant currentPeriod()
{
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    return periods.active() && !periods.isEmpty() ? F(periods, "PERIOD_ID").value() : QVariant();
}

// Moves the pay periods with their after-scroll held back, so that the
// period's days are read once: by that handler when another period became
// current (it reads the period's details again), else here.
void movePeriods(const std::function<void()>& move)
{
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    const QVariant before = currentPeriod();
    ClientDataSet::Notify follow;
    {
        // The empty handler stands in during the move alone; the real one is copied to follow so
        // that it can be called once afterwards, when the final period is known.
        ScopedHandler held(periods.afterScroll, ClientDataSet::Notify());
        move();
        follow = held.previous();
    }
    // If the period stayed the same, or no handler is set, the days are read here, unless unsaved
    // changes wait in them.
    if (follow && currentPeriod() != before)
        follow(periods);
    else if (!days().hasPendingChanges())
        reopen(days());
}

// The employee's days of the current period, the last one current.
void showEmployeeDays(int employeeId)
{
    ClientDataSet& list = days();
    list.setFilter(QStringLiteral("EMPLOYEE_ID = %1").arg(employeeId));
    list.setFiltered(true);
    if (!list.active())
        list.open();
    // The days are shown with the last one current, and FollowDay is called explicitly so that the
    // items match that row.
    list.last();
    EmpJobHours::FollowDay();
}

// Wage types 1 and 3 have their hourly rate worked out from the salary; the others use the stored
// HOURLY_RATE. The right to read pay is checked before either is touched, and daily is a
// by-product that is not used here.
Money hourlyRate()
{
    if (!dmMis->ReadsPay())
        throw refusal("Your login may not read the employees' pay");
    const ClientDataSet& employee = *dmMis->cdsEmployees;
    const int wageType = F(employee, "PAYROLL_WAGE_TYPE").asInteger();
    if (wageType == 1 || wageType == 3) {
        Money daily;
        return GetSalariedHourlyRate(daily, chosenEmployee());
    }
    return F(employee, "HOURLY_RATE").asMoney();
}

// A refused row fails the save with message; a new row whose key another
// workstation stored meanwhile (two clerks adding one employee's day or
// its items at the same time) fails it as the race it lost.
void applyOrFail(ClientDataSet& rows, const char* message)
{
    // Settles a row still in edit first, so that its change is in the log before changeCount is
    // read.
    rows.checkBrowseMode();
    bool duplicate = false;
    const auto other = rows.onReconcileError;
    // Notes a duplicate key on an insert and passes other errors to the handler that was set
    // before. The flag then decides below which of the two messages is thrown.
    ScopedHandler keep(rows.onReconcileError, [&duplicate, &other](ClientDataSet& dataSet, const ReconcileError& error,
                                                                   UpdateKind kind, ReconcileAction& action) {
        if (kind == UpdateKind::Insert && DbError::isDuplicateKey(error.engineCode))
            duplicate = true;
        else if (other)
            other(dataSet, error, kind, action);
    });
    // Throws when at least one row was refused. Inside Update's transaction this also stops the
    // items from being applied after a failure of the days.
    if (rows.changeCount() > 0 && rows.applyUpdates(0) > 0)
        throw duplicate ? AppError(LostRace::userText()) : refusal(message);
}
}

namespace EmpJobHours {

void ChooseEmployee(int employeeId, bool showClosed)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (!employees.locate(QStringLiteral("EMPLOYEE_ID"), employeeId))
        return;
    reopen(*dmExtraSale->cdsEmpProjects);
    const int branch = F(employees, "BRANCH_ID").asInteger();
    ClientDataSet& branches = *dmMis->cdsBranches;
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    // The condition itself moves the branches: locate runs when another branch is current, and the
    // periods are refreshed if that move succeeded and they are open.
    if (!branches.isEmpty() && F(branches, "BRANCH_ID").asInteger() != branch
        && branches.locate(QStringLiteral("BRANCH_ID"), branch) && periods.active())
        periods.refresh();
    QString filter = QStringLiteral("BRANCH_ID = %1 AND PERIOD_TYPE = %2").arg(branch).arg(F(employees, "PAY_PERIOD").asInteger());
    if (!showClosed)
        filter += QStringLiteral(" AND POSTED < 3");
    // Filter and first row are set in one move, so the after-scroll handler does not run for the
    // steps in between.
    movePeriods([&periods, &filter] {
        periods.setFilter(filter);
        periods.setFiltered(true);
        periods.first();
    });
    showEmployeeDays(employeeId);
    CheckEmployeePayData(employeeId);
}

void ChoosePeriod(int periodId)
{
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    bool found = false;
    // A period that the current filter hides is not found; the current period then stays and the
    // employee's days are not shown anew.
    movePeriods([&] { found = periods.locate(QStringLiteral("PERIOD_ID"), periodId); });
    if (found)
        showEmployeeDays(chosenEmployee());
}

void FollowDay()
{
    ClientDataSet& sheet = days();
    // Example: day 3 was changed and posted to the change log, then the user moves to day 4, which
    // is unmodified; the warning appears and Cancel drops the change. A day just appended is not
    // Unmodified, so NewDay can call this without losing it.
    if (sheet.active() && !sheet.editing() && sheet.changeCount() > 0 && sheet.hasRows()
        && sheet.updateStatus() == UpdateStatus::Unmodified) {
        ShowTranslatedMessage(QStringLiteral("Changes were made but not saved, Changes will be canceled You may need to go "
                                             "back to the last edited record and correct any error"));
        Cancel();
    }
    ClientDataSet& list = items();
    // Items with unsaved changes are left as they are instead of being read again.
    if (list.hasPendingChanges())
        return;
    reopen(list);
}

bool EditingAllowed()
{
    return isOpenRow(dmExtraSale->cdsProjects) && isOpenRow(dmExtraSale->cdsJobsByProject);
}

int NewDay()
{
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    if (!periods.active() || periods.isEmpty())
        throw refusal("Select the pay period first");
    if (CurUserIsDbAdmin)
        throw refusal("an actual employee is required to do this operation");
    ClientDataSet& list = days();
    list.checkBrowseMode();
    int day = toDayNumber(F(periods, "START_DATE").asDate());
    if (!list.isEmpty()) {
        // Takes the last row in the data set's order: if its WORKED_DATE is day number 100, the
        // new day is 101. An empty list keeps the period's START_DATE.
        list.last();
        day = F(list, "WORKED_DATE").asInteger() + 1;
    }
    AppendDay(day);
    FollowDay();
    return day;
}

// The row is posted to the change log and is not stored until Update or SaveDays.
void AppendDay(int day)
{
    ClientDataSet& list = days();
    list.append();
    F(list, "WORKED_DATE").setAsInteger(day);
    F(list, "EMPLOYEE_ID").setAsInteger(chosenEmployee());
    F(list, "PERIOD1_TYPE").setAsInteger(int(PayDayType::Present));
    F(list, "PERIOD2_TYPE").setAsInteger(int(PayDayType::Present));
    F(list, "TOTAL_HOURS").setAsFloat(8);
    F(list, "POSTED").setAsInteger(0);
    list.post();
    // Called before the search so that cdsYearDays covers the day looked up. A day found there has
    // its first half changed, to Holiday if flagged so and otherwise to Weekend; the second half
    // stays Present and the 8 hours remain.
    FillYearDays(day);
    ClientDataSet& special = *dmExtra->cdsYearDays;
    if (special.locate(QStringLiteral("DayNo"), day)) {
        list.edit();
        F(list, "PERIOD1_TYPE").setAsInteger(int(F(special, "Holiday").asBoolean() ? PayDayType::Holiday : PayDayType::Weekend));
        list.post();
    }
}

namespace {
// The hour items open and in browse; whether the current day takes items
// (there is one, and it is not posted).
bool dayTakesItems()
{
    ClientDataSet& list = items();
    if (!list.active())
        list.open();
    list.checkBrowseMode();
    return !days().isEmpty() && F(days(), "POSTED").asInteger() != 1;
}
}

bool NewItem()
{
    if (!dayTakesItems())
        return false;
    ClientDataSet& list = items();
    // The rate is fetched before the append, because hourlyRate can throw and would otherwise
    // leave a half-filled row in insert.
    const Money rate = hourlyRate();
    list.append();
    F(list, "RATE_FACTOR").setAsFloat(1);
    F(list, "RATE").setAsMoney(rate);
    return true;
}

bool AddHours(qint64 jobId, qint64 costId)
{
    if (!dayTakesItems())
        return false;
    ClientDataSet& list = items();
    if (list.locate(QStringLiteral("JOB_ID;COST_ID"), QVariantList{jobId, costId})) {
        // Yes falls through to the append, so a day can hold two items of the same job and cost
        // centre.
        if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral(
                                                  "The time for this job/cost has already been entered. Do you want to "
                                                  "enter another record with different rate factor?")))) {
            list.edit();
            return false;
        }
    }
    const Money rate = hourlyRate();
    try {
        list.append();
    } catch (const AbortError&) {
        return false;
    }
    F(list, "WORKED_HOURS").setAsFloat(8);
    F(list, "RATE_FACTOR").setAsFloat(1);
    F(list, "RATE").setAsMoney(rate);
    F(list, "JOB_ID").setAsLargeInt(jobId);
    F(list, "COST_ID").setAsLargeInt(costId);
    list.post();
    return true;
}

OvertimeRates Overtime(int employeeId)
{
    OvertimeRates rates;
    // The return value is the overtime amount; the double-time amount comes back through the
    // reference argument.
    rates.overtime = GetOvertimeRates(rates.doubleTime, employeeId);
    return rates;
}

bool Changed()
{
    return days().hasPendingChanges() || items().hasPendingChanges();
}

void Update()
{
    // The pending changes are dropped before the refusal is thrown, so they cannot be applied by a
    // later call.
    if (!EditingAllowed()) {
        Cancel();
        throw refusal("This order can not be modified");
    }
    days().checkBrowseMode();
    if (items().active())
        items().checkBrowseMode();
    if (!Changed())
        return;
    // Days are applied before their items, the reverse of the order in which DeleteDay removes
    // them. The body just applies the change logs and keeps no state of its own, so it can be run
    // again on a retry.
    RunInRetriedTransaction(dmMis->sqlConn, [](int) {
        applyOrFail(days(), "Error saving employee time sheet");
        if (items().active())
            applyOrFail(items(), "Error saving employee time hour details");
    });
}

void SaveDays()
{
    if (!EditingAllowed()) {
        Cancel();
        throw refusal("This order can not be modified");
    }
    days().checkBrowseMode();
    // Looks at the days alone; pending items stay in their own change log for Update.
    if (days().changeCount() == 0)
        return;
    RunInRetriedTransaction(dmMis->sqlConn, [](int) { applyOrFail(days(), "Error saving employee time sheet"); });
}

namespace {
// Refuses a change of the current day's stored hours: without the edit
// right, on a posted day, and on one whose hours the labour costing booked.
void refuseStoredHoursChange(const QVariantMap& day)
{
    if (!EditingAllowed())
        throw refusal("This order can not be modified");
    // Asks the database and not the loaded items, since the costing may have booked hours after
    // those were read.
    DbQuery costed(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PA_WORKED_DAY_HOURS WHERE EMPLOYEE_ID = :EMPLOYEE"
                                                  " AND WORKED_DATE = :DAY AND LABOR_COSTED = 1"));
    costed.setParams(day);
    costed.open();
    if (F(days(), "POSTED").asInteger() == 1 || costed.value(0).toInt() > 0)
        throw refusal("The day is posted, its hours can not be changed");
}

// The statements in one transaction; a refusal of the book says what to check.
void deleteAtOnce(const QStringList& statements, const QVariantMap& params)
{
    DbConnection& conn = dmMis->sqlConn;
    try {
        DbTransactionScope scope(conn);
        for (const QString& statement : statements)
            conn.execute(statement, params, scope.id());
        // Reached when each statement has succeeded; an error leaves the scope without a commit,
        // and its own text is appended to the general message below.
        scope.commit();
    } catch (const AppError& error) {
        throw AppError(TranslateMessageText(QStringLiteral(
                           "The changes you made was not saved... make sure you entered all required data. Text field longer than "
                           "the database field length will not be truncated... they will generate an error so make sure all text "
                           "length is ok"))
                       + QLatin1Char('\n') + error.message());
    }
}

QVariantMap currentDay()
{
    return {{QStringLiteral("EMPLOYEE"), F(days(), "EMPLOYEE_ID").value()}, {QStringLiteral("DAY"), F(days(), "WORKED_DATE").value()}};
}
}

void DeleteDay()
{
    if (!EditingAllowed())
        throw refusal("This order can not be modified");
    ClientDataSet& list = days();
    if (!list.hasRows())
        return;
    list.checkBrowseMode();
    // The keys are taken before the deletion, while the row is still current.
    const QVariantMap day = currentDay();
    refuseStoredHoursChange(day);
    // The hour items go first and the day's own row last, both under the same two keys.
    deleteAtOnce({QStringLiteral("DELETE FROM PA_WORKED_DAY_HOURS WHERE EMPLOYEE_ID = :EMPLOYEE AND WORKED_DATE = :DAY"),
                  QStringLiteral("DELETE FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = :EMPLOYEE AND WORKED_DATE = :DAY")},
                 day);
    // The SQL bypasses the data sets, so both are read again to drop the deleted rows from view.
    reopen(list);
    if (items().active())
        items().refresh();
}

void DeleteItem()
{
    if (!EditingAllowed())
        throw refusal("This order can not be modified");
    ClientDataSet& list = items();
    if (!list.hasRows() || !days().hasRows())
        return;
    // Waiting changes are refused because the items are read again after the deletion.
    if (Changed())
        throw refusal("You have to apply or cancel updates first");
    QVariantMap item = currentDay();
    refuseStoredHoursChange(item);
    // Added after the check above, whose query names just EMPLOYEE and DAY.
    item.insert(QStringLiteral("ITEM"), F(list, "ITEM_NO").value());
    deleteAtOnce({QStringLiteral("DELETE FROM PA_WORKED_DAY_HOURS WHERE EMPLOYEE_ID = :EMPLOYEE AND WORKED_DATE = :DAY"
                                 " AND ITEM_NO = :ITEM")},
                 item);
    list.refresh();
}

void Cancel()
{
    for (ClientDataSet* rows : {&items(), &days()}) {
        if (!rows->active())
            continue;
        // Drops the row in edit first, then the changes already in the log; a data set that is not
        // open is skipped.
        rows->cancel();
        rows->cancelUpdates();
    }
}

}
