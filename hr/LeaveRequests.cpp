/*
 * Approves a leave request and records its effects on the employee's service and leave balance.
 * Approve hands RequestApproval a callback, and all reads and writes in it use the transaction it
 * receives. The callback first reads the request with the employee's latest service document, then
 * writes a new service document if the request calls for one, and last charges the days to the
 * leave balance. SpanOfDays and Added supply the years, months and days that those documents
 * carry.
 */
#include "hr/LeaveRequests.h"

#include "hr/RequestApproval.h"
#include "platform/core/AppError.h"
#include "platform/core/Money.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

#include <QVariant>
#include <memory>

namespace LeaveRequests {

namespace {
// Returns an opened query that the caller owns. The statement must use :ID as its parameter, and
// the result may be empty, so callers test eof() before reading values.
std::unique_ptr<DbQuery> read(DbConnection& connection, int transaction, const QString& sql, qint64 id)
{
    auto query = std::make_unique<DbQuery>(connection, sql);
    query->setTransaction(transaction);
    query->setParam(QStringLiteral("ID"), id);
    query->open();
    return query;
}

int wholeDays(const QVariant& days)
{
    return int(days.value<Money>().rounded(0).toDouble());
}
}

// Splits a day count using average lengths, 365.25 days to a year and 30.4375 to a month. For 400
// days, one year leaves 34.75, one month leaves 4.3125, and the fraction is dropped: 1 year, 1
// month, 4 days.
ServiceSpan SpanOfDays(int days)
{
    ServiceSpan span;
    double rest = days;
    while (rest > 365) {
        ++span.Years;
        rest -= 365.25;
    }
    // Exactly 365 days is below the average year but counts as a full one; without this case it
    // would come out as 11 months and some days. The test for 30 below does the same for a month.
    // Both comparisons are exact, since the steps are multiples of a sixteenth.
    if (rest == 365) {
        ++span.Years;
        return span;
    }
    while (rest > 30.4375) {
        ++span.Months;
        rest -= 30.4375;
    }
    if (rest == 30)
        ++span.Months;
    else
        span.Days = int(rest);
    return span;
}

// Carries 30 days into a month and 12 months into a year, days first because their carry feeds the
// months. 2 years 11 months 20 days plus 1 year 3 months 15 days gives 4 years 3 months 5 days.
ServiceSpan Added(const ServiceSpan& a, const ServiceSpan& b)
{
    const int days = a.Days + b.Days;
    const int months = a.Months + b.Months + days / 30;
    return {a.Years + b.Years + months / 12, months % 12, days % 30};
}

namespace {
// What the approval reads of the request, its employee and his latest
// service document.
struct LeaveToApprove {
    qint64 Employee = 0;
    QDate Begin, End, Hired;
    // Whole days for the service document; the days charged keep a half.
    int ActualDays = 0;
    Money Days;
    // Kept as a variant so that an empty branch reaches the new document as null.
    QVariant Branch;
    bool NewService = false;
    QDate PreviousReturn;
    ServiceSpan Before;
};

// The latest service document is the one with the highest PERIOD_ID, not the latest date. It is
// joined from the left, so an employee without one still yields a row. An unknown entry returns
// the defaults, and Approve then fails when its charge finds no leave to update.
LeaveToApprove readLeave(DbConnection& connection, int transaction, qint64 entryId)
{
    const auto leave = read(connection, transaction,
                            QStringLiteral("SELECT R.EMPLOYEE_ID, R.BEGIN_DATE, R.END_DATE, COALESCE(R.ACTUAL_DAYS, 0), E.HIRE_DATE,"
                                           " E.BRANCH_ID, COALESCE(R.ACTIVATE_NEW_SERVICE, 0), COALESCE(R.LEAVE_CODE, 0),"
                                           " P.PERIOD_ID, P.REPORT_ACTUAL_DATE, COALESCE(P.TOTAL_YEARS, 0), COALESCE(P.TOTAL_MONTHS, 0),"
                                           " COALESCE(P.TOTAL_DAYS, 0), COALESCE(P.PERIOD_YEARS, 0), COALESCE(P.PERIOD_MONTHS, 0),"
                                           " COALESCE(P.PERIOD_DAYS, 0) FROM PA_LEAVE_REQUESTS R"
                                           " JOIN %1 E ON E.EMPLOYEE_ID = R.EMPLOYEE_ID"
                                           " LEFT JOIN PA_SERVICE_PERIODS P ON P.PERIOD_ID = (SELECT MAX(S.PERIOD_ID)"
                                           " FROM PA_SERVICE_PERIODS S WHERE S.EMPLOYEE_ID = R.EMPLOYEE_ID)"
                                           " WHERE R.ENTRY_ID = :ID")
                                .arg(EmployeesReadFrom()),
                            entryId);
    LeaveToApprove result;
    if (leave->eof())
        return result;
    const auto number = [&](int column) { return leave->value(column).toInt(); };
    result.Employee = leave->value(0).toLongLong();
    result.Begin = leave->value(1).toDate();
    result.End = leave->value(2).toDate();
    result.Days = leave->value(3).value<Money>();
    result.ActualDays = wholeDays(leave->value(3));
    result.Hired = leave->value(4).toDate();
    result.Branch = leave->value(5);
    // A new document needs the flag set and a leave code of 0; a null code counts as 0.
    result.NewService = number(6) == 1 && number(7) == 0;
    if (!leave->value(8).isNull()) {
        result.PreviousReturn = leave->value(9).toDate();
        // A document stores the service before it and its own period separately, so their sum is
        // the service up to the next document.
        result.Before = Added({number(10), number(11), number(12)}, {number(13), number(14), number(15)});
    }
    return result;
}

// The service document that the approved leave closes, linked to the
// request as its related record; its PERIOD_ID.
qint64 createServiceDocument(DbConnection& connection, int transaction, qint64 entryId, const LeaveToApprove& leave, qint64 userId)
{
    // Service runs on from the last actual return, or from the hire date when there is no earlier
    // return.
    const QDate start = leave.PreviousReturn.isValid() ? leave.PreviousReturn : leave.Hired;
    if (!start.isValid() || !leave.Begin.isValid() || !leave.End.isValid())
        throw AppError(QStringLiteral("Employee action document was not created"));
    const QDate end = leave.Begin.addDays(-1);
    const int leaveDays = int(leave.Begin.daysTo(leave.End)) + 1;
    // Both spans count their first and last day, hence the added ones. Leave days beyond the
    // actual ones count as service: with 59 days from start to end and a 10-day leave of which 8
    // are actual, 2 + 59 = 61 days, or 2 months.
    const ServiceSpan period = SpanOfDays((leaveDays - leave.ActualDays) + int(start.daysTo(end)) + 1);
    const qint64 id = dmMis->GetNextTableKeyIn(QStringLiteral("PA_SERVICE_PERIODS"), transaction);
    // TOTAL_ columns receive the service before this period, not including it. Both return dates
    // start as the day after the leave, and the actual one becomes the start of the next document.
    DbQuery insert(connection, QStringLiteral(
                                   "INSERT INTO PA_SERVICE_PERIODS (PERIOD_ID, EMPLOYEE_ID, ENTRY_DATE, BEGIN_DATE, END_DATE,"
                                   " REPORT_DATE, REPORT_ACTUAL_DATE, LEAVE_DAYS, LEAVE_ACTUAL_DAYS, PERIOD_YEARS, PERIOD_MONTHS,"
                                   " PERIOD_DAYS, TOTAL_YEARS, TOTAL_MONTHS, TOTAL_DAYS, BRANCH_ID, ENTERED_BY, APPROVED, PAID, POSTED)"
                                   " VALUES (:ID, :EMPLOYEE, CURRENT_DATE, :BEGIN_DATE, :END_DATE, :BACK, :BACK, :LEAVE_DAYS,"
                                   " :ACTUAL_DAYS, :PY, :PM, :PD, :TY, :TM, :TD, :BRANCH, :USER_ID, 0, 0, 0)"));
    insert.setTransaction(transaction);
    insert.setParams({{QStringLiteral("ID"), id},
                      {QStringLiteral("EMPLOYEE"), leave.Employee},
                      {QStringLiteral("BEGIN_DATE"), start},
                      {QStringLiteral("END_DATE"), end},
                      {QStringLiteral("BACK"), leave.End.addDays(1)},
                      {QStringLiteral("LEAVE_DAYS"), leaveDays},
                      {QStringLiteral("ACTUAL_DAYS"), leave.ActualDays},
                      {QStringLiteral("PY"), period.Years},
                      {QStringLiteral("PM"), period.Months},
                      {QStringLiteral("PD"), period.Days},
                      {QStringLiteral("TY"), leave.Before.Years},
                      {QStringLiteral("TM"), leave.Before.Months},
                      {QStringLiteral("TD"), leave.Before.Days},
                      {QStringLiteral("BRANCH"), leave.Branch},
                      {QStringLiteral("USER_ID"), userId}});
    insert.execute();
    // Its link, under the number the request keeps, for the request's
    // related records.
    DbQuery link(connection, QStringLiteral("INSERT INTO RECORDS_RELEATED_TO_ME (ENTRY_ID, I_AM_TBL, MY_REC_ID, RELEATED_TBL,"
                                            " RELEATED_REC) VALUES (:ID, 220, :ENTRY, 219, :ID)"));
    link.setTransaction(transaction);
    link.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("ENTRY"), entryId}});
    link.execute();
    return id;
}
}

void Approve(DbConnection& connection, qint64 entryId, qint64 userId, const QDate& approvalDate)
{
    RequestApproval::Approve(connection, RequestApproval::LeaveRequests, entryId, userId, approvalDate, [&](int transaction) {
        const LeaveToApprove leave = readLeave(connection, transaction, entryId);
        // A result of 0 tells RequestApproval that no document was made.
        const qint64 document = leave.NewService ? createServiceDocument(connection, transaction, entryId, leave, userId) : 0;
        // Charges the unrounded days, so a half day counts, and treats a null YEARLY_USED as 0.
        DbQuery charge(connection, QStringLiteral("UPDATE PA_EMP_LEAVES SET YEARLY_USED = COALESCE(YEARLY_USED, 0) + :DAYS"
                                                  " WHERE LEAVE_ID = (SELECT LEAVE_ID FROM PA_LEAVE_REQUESTS WHERE ENTRY_ID = :ID)"
                                                  " AND EMPLOYEE_ID = :EMPLOYEE"));
        charge.setTransaction(transaction);
        charge.setParams({{QStringLiteral("ID"), entryId},
                          {QStringLiteral("EMPLOYEE"), leave.Employee},
                          {QStringLiteral("DAYS"), QVariant::fromValue(leave.Days)}});
        charge.execute();
        // The employee must already have a balance row for this leave; otherwise the approval
        // stops here, after any document was written in the same transaction.
        if (charge.rowsAffected() == 0)
            throw AppError(QStringLiteral("Employee Leave was not found"));
        return document;
    });
}

}
