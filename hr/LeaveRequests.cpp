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

ServiceSpan SpanOfDays(int days)
{
    ServiceSpan span;
    double rest = days;
    while (rest > 365) {
        ++span.Years;
        rest -= 365.25;
    }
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

ServiceSpan Added(const ServiceSpan& a, const ServiceSpan& b)
{
    const int days = a.Days + b.Days;
    const int months = a.Months + b.Months + days / 30;
    return {a.Years + b.Years + months / 12, months % 12, days % 30};
}

qint64 CreateServiceDocument(DbConnection& connection, int transaction, qint64 entryId, qint64 userId)
{
    const auto leave = read(connection, transaction,
                         QStringLiteral("SELECT R.EMPLOYEE_ID, R.BEGIN_DATE, R.END_DATE, COALESCE(R.ACTUAL_DAYS, 0), E.HIRE_DATE,"
                                        " E.BRANCH_ID FROM PA_LEAVE_REQUESTS R JOIN EMPLOYEES E ON E.EMPLOYEE_ID = R.EMPLOYEE_ID"
                                        " WHERE R.ENTRY_ID = :ID"),
                         entryId);
    if (leave->eof())
        throw AppError(QStringLiteral("Employee action document was not created"));
    const qint64 employee = leave->value(0).toLongLong();
    const QDate leaveBegin = leave->value(1).toDate();
    const QDate leaveEnd = leave->value(2).toDate();
    const int actualDays = wholeDays(leave->value(3));
    QDate start = leave->value(4).toDate();
    const QVariant branch = leave->value(5);

    ServiceSpan before;
    const auto previous = read(connection, transaction,
                            QStringLiteral("SELECT FIRST 1 REPORT_ACTUAL_DATE, COALESCE(TOTAL_YEARS, 0), COALESCE(TOTAL_MONTHS, 0),"
                                           " COALESCE(TOTAL_DAYS, 0), COALESCE(PERIOD_YEARS, 0), COALESCE(PERIOD_MONTHS, 0),"
                                           " COALESCE(PERIOD_DAYS, 0) FROM PA_SERVICE_PERIODS WHERE EMPLOYEE_ID = :ID"
                                           " ORDER BY PERIOD_ID DESC"),
                            employee);
    if (!previous->eof()) {
        start = previous->value(0).toDate();
        before = Added({previous->value(1).toInt(), previous->value(2).toInt(), previous->value(3).toInt()},
                       {previous->value(4).toInt(), previous->value(5).toInt(), previous->value(6).toInt()});
    }
    if (!start.isValid() || !leaveBegin.isValid() || !leaveEnd.isValid())
        throw AppError(QStringLiteral("Employee action document was not created"));
    const QDate end = leaveBegin.addDays(-1);
    const int leaveDays = int(leaveBegin.daysTo(leaveEnd)) + 1;
    const ServiceSpan period = SpanOfDays((leaveDays - actualDays) + int(start.daysTo(end)) + 1);
    const qint64 id = dmMis->GetNextTableKey(QStringLiteral("PA_SERVICE_PERIODS"));
    DbQuery insert(connection, QStringLiteral(
                                   "INSERT INTO PA_SERVICE_PERIODS (PERIOD_ID, EMPLOYEE_ID, ENTRY_DATE, BEGIN_DATE, END_DATE,"
                                   " REPORT_DATE, REPORT_ACTUAL_DATE, LEAVE_DAYS, LEAVE_ACTUAL_DAYS, PERIOD_YEARS, PERIOD_MONTHS,"
                                   " PERIOD_DAYS, TOTAL_YEARS, TOTAL_MONTHS, TOTAL_DAYS, BRANCH_ID, ENTERED_BY, APPROVED, PAID, POSTED)"
                                   " VALUES (:ID, :EMPLOYEE, CURRENT_DATE, :BEGIN_DATE, :END_DATE, :BACK, :BACK, :LEAVE_DAYS,"
                                   " :ACTUAL_DAYS, :PY, :PM, :PD, :TY, :TM, :TD, :BRANCH, :USER_ID, 0, 0, 0)"));
    insert.setTransaction(transaction);
    insert.setParams({{QStringLiteral("ID"), id},
                      {QStringLiteral("EMPLOYEE"), employee},
                      {QStringLiteral("BEGIN_DATE"), start},
                      {QStringLiteral("END_DATE"), end},
                      {QStringLiteral("BACK"), leaveEnd.addDays(1)},
                      {QStringLiteral("LEAVE_DAYS"), leaveDays},
                      {QStringLiteral("ACTUAL_DAYS"), actualDays},
                      {QStringLiteral("PY"), period.Years},
                      {QStringLiteral("PM"), period.Months},
                      {QStringLiteral("PD"), period.Days},
                      {QStringLiteral("TY"), before.Years},
                      {QStringLiteral("TM"), before.Months},
                      {QStringLiteral("TD"), before.Days},
                      {QStringLiteral("BRANCH"), branch},
                      {QStringLiteral("USER_ID"), userId}});
    insert.execute();
    return id;
}

void Approve(DbConnection& connection, qint64 entryId, qint64 userId, const QDate& approvalDate)
{
    RequestApproval::Approve(connection, RequestApproval::LeaveRequests, entryId, userId, approvalDate, [&](int transaction) {
        const auto request = read(connection, transaction,
                               QStringLiteral("SELECT COALESCE(ACTIVATE_NEW_SERVICE, 0), COALESCE(LEAVE_CODE, 0)"
                                              " FROM PA_LEAVE_REQUESTS WHERE ENTRY_ID = :ID"),
                               entryId);
        const bool newService = request->value(0).toInt() == 1 && request->value(1).toInt() == 0;
        const qint64 document = newService ? CreateServiceDocument(connection, transaction, entryId, userId) : 0;
        DbQuery charge(connection, QStringLiteral("UPDATE PA_EMP_LEAVES L SET L.YEARLY_USED = COALESCE(L.YEARLY_USED, 0) +"
                                                  " (SELECT COALESCE(R.ACTUAL_DAYS, 0) FROM PA_LEAVE_REQUESTS R WHERE R.ENTRY_ID = :ID)"
                                                  " WHERE EXISTS (SELECT 1 FROM PA_LEAVE_REQUESTS R WHERE R.ENTRY_ID = :ID"
                                                  " AND R.LEAVE_ID = L.LEAVE_ID AND R.EMPLOYEE_ID = L.EMPLOYEE_ID)"));
        charge.setTransaction(transaction);
        charge.setParam(QStringLiteral("ID"), entryId);
        charge.execute();
        if (charge.rowsAffected() == 0)
            throw AppError(QStringLiteral("Employee Leave was not found"));
        return document;
    });
}

}
