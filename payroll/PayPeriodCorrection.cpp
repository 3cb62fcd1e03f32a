/*
 * Finds time sheets by their day and reopens a pay period by deleting those that belong to it. The
 * reopening changes the period's state first and deletes afterwards, both in one transaction, so a
 * refused period loses no time sheet.
 */
#include "payroll/PayPeriodCorrection.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"

bool PeriodHasTimeSheets(DbConnection& connection, int firstDay, int lastDay)
{
    DbQuery query(connection, QStringLiteral("SELECT FIRST 1 1 FROM PA_TIME_SHEETS WHERE WORKED_DATE BETWEEN :FIRST_DAY AND :LAST_DAY"));
    query.setParams({{QStringLiteral("FIRST_DAY"), firstDay}, {QStringLiteral("LAST_DAY"), lastDay}});
    query.open();
    return !query.eof();
}

int ClearPeriodTimeSheets(DbConnection& connection, qint64 periodId)
{
    DbTransactionScope scope(connection);
    const QVariantMap period{{QStringLiteral("PERIOD_ID"), periodId}};
    // The state first: the row stays locked against a run of another
    // workstation until the commit.
    if (connection.execute(QStringLiteral("UPDATE PA_PAY_PERIODS SET POSTED = 0 WHERE PERIOD_ID = :PERIOD_ID"
                                          " AND COALESCE(POSTED, 0) <= 2"),
                           period, scope.id()) != 1)
        throw AppError(TranslateMessageText(QStringLiteral("Period data can not be modified")));
    // WORKED_DATE and LAST_DATE are day numbers counted from 1899-12-30 while START_DATE is a
    // date, so it is converted before the comparison: 1900-01-01 becomes 2. A time sheet with a
    // null POSTED counts as not frozen and is deleted.
    const qint64 deleted = connection.execute(
        QStringLiteral("DELETE FROM PA_TIME_SHEETS T WHERE COALESCE(T.POSTED, 0) <> 1 AND EXISTS (SELECT 1 FROM PA_PAY_PERIODS P"
                       " JOIN EMPLOYEES E ON E.BRANCH_ID = P.BRANCH_ID AND E.PAY_PERIOD = P.PERIOD_TYPE"
                       " WHERE P.PERIOD_ID = :PERIOD_ID AND E.EMPLOYEE_ID = T.EMPLOYEE_ID"
                       " AND T.WORKED_DATE BETWEEN DATEDIFF(DAY FROM DATE '1899-12-30' TO P.START_DATE) AND P.LAST_DATE)"),
        period, scope.id());
    scope.commit();
    return int(deleted);
}
