/*
 * Applies the rules behind the detailed time entry: whose days are shown, which day comes next,
 * which jobs take hours. The functions keep no state of their own and work on the shared modules
 * dmMis and dmExtraSale. SaveTimeEntry puts every hour item through TimeEntryEditingAllowed before
 * EmpJobHours stores anything.
 */
#include "payroll/TimeSheetHours.h"

#include "foundation/Translate.h"
#include "job_costing/ExtraSaleDm.h"
#include "job_costing/ProjectRules.h"
#include "payroll/EmpJobHours.h"
#include "payroll/PayPeriods.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "shell/ShellRights.h"
#include "startup/MisDm.h"

bool LimitedAccessToUserData()
{
    const TUserRights user = CurrentUserRights();
    // One grant is enough to lift the limit: a level 1 user with the access bit set gets false,
    // the same user without it true.
    return !user.IsDbAdmin && user.SecurityLevel <= 1 && (quint32(user.ApplicAccess) & App(7)) == 0;
}

int TimeEntryEmployee(int Chosen)
{
    if (!LimitedAccessToUserData())
        return Chosen;
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    // Without a current employee row the answer is 0, not a fall back to Chosen.
    return employee.hasRows() ? F(employee, "EMPLOYEE_ID").asInteger() : 0;
}

QDate NextWorkDay(int EmployeeId, const QDate& First, const QDate& Last)
{
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT MAX(WORKED_DATE) FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = :EMPLOYEE"
                                                 " AND WORKED_DATE BETWEEN :FIRST AND :LAST"));
    query.setParams({{QStringLiteral("EMPLOYEE"), EmployeeId},
                     {QStringLiteral("FIRST"), toDayNumber(First)},
                     {QStringLiteral("LAST"), toDayNumber(Last)}});
    query.open();
    // MAX over no rows still gives one row, holding null, hence a null test and not an end-of-data
    // test. Gaps are not filled: with days on the 3rd and the 10th the result is the 11th.
    if (query.value(0).isNull())
        return First;
    const QDate last = fromDayNumber(query.value(0).toInt());
    if (last >= Last)
        fail("The pay period has no day left");
    return last.addDays(1);
}

QString TimeEntryPeriodNotice(int EmployeeId, qint64 PeriodId)
{
    const PayPeriodRecord period = ReadPayPeriod(dmMis->sqlConn, PeriodId);
    if (period.State < PayPeriodState::Posted) {
        DbQuery days(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = :EMPLOYEE"
                                                    " AND WORKED_DATE BETWEEN :FIRST AND :LAST"));
        days.setParams({{QStringLiteral("EMPLOYEE"), EmployeeId},
                        {QStringLiteral("FIRST"), period.StartDate},
                        {QStringLiteral("LAST"), period.LastDate}});
        days.open();
        if (days.value(0).toInt() > 0)
            return {};
    }
    return TranslateMessageText(QStringLiteral("Add timesheet using the payroll system"));
}

bool TimeEntryEditingAllowed(qint64 JobId)
{
    // A null CLOSED counts as open, while a job that is missing or has no project gives no row and
    // is refused.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT COALESCE(J.CLOSED, 0), COALESCE(P.CLOSED, 0) FROM JOBS J"
                                                 " JOIN PROJECTS P ON P.PROJECT_ID = J.PROJECT_ID WHERE J.JOB_ID = :JOB"));
    query.setParam(QStringLiteral("JOB"), JobId);
    query.open();
    return !query.eof() && query.value(0).toInt() < 1 && query.value(1).toInt() < 1 && JobCostEditingAllowed();
}

void SaveTimeEntry()
{
    ClientDataSet& items = *dmExtraSale->cdsDetailedWorkHours;
    // Ends an edit in progress first, so that the loop also checks the row still being typed.
    items.checkBrowseMode();
    const Field& job = items.fieldByName(QStringLiteral("JOB_ID"));
    for (int recNo = 1; recNo <= items.recordCount(); ++recNo)
        if (!TimeEntryEditingAllowed(items.valueAt(recNo, job).toLongLong()))
            fail("This record can not be modified");
    EmpJobHours::StoreDaysAndItems();
}

void WarnAboveEightHours(const ClientDataSet& Items)
{
    const Field* total = Items.findField(QStringLiteral("TotalHours"));
    // Exactly 8 hours stay silent, 8.25 warn; without a TotalHours field nothing is checked.
    if (total && moneyOf(total->value()) > Money::fromInt(8))
        ShowTranslatedMessage(QStringLiteral("Hours are more than 8.. check on rate factor for extra hours"));
}

std::vector<TimeEntryJob> TimeEntryJobs(bool projectJobsOnly)
{
    // Both statements name the same three columns in the same order, since the loop reads them by
    // position.
    DbQuery query(dmMis->sqlConn,
                  projectJobsOnly ? QStringLiteral("SELECT J.JOB_ID, J.PROJECT_ID, J.DESCRIPTION FROM JOBS AS J INNER JOIN PROJECTS AS P"
                                                   " ON J.PROJECT_ID = P.PROJECT_ID WHERE P.CLOSED = 0 AND J.CLOSED = 0 ORDER BY J.JOB_ID")
                                  : QStringLiteral("SELECT JOB_ID, PROJECT_ID, DESCRIPTION FROM JOBS WHERE CLOSED = 0 ORDER BY JOB_ID"));
    query.open();
    std::vector<TimeEntryJob> jobs;
    for (; !query.eof(); query.next())
        jobs.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString()});
    return jobs;
}
