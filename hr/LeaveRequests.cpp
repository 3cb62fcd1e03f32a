#include "hr/LeaveRequests.h"

#include "hr/RequestApproval.h"
#include "platform/core/AppError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"

#include <QVariant>

namespace LeaveRequests {

void Approve(DbConnection& connection, qint64 entryId, qint64 userId, const QDate& approvalDate)
{
    DbTransactionScope scope(connection);
    RequestApproval::CheckApproval(connection, scope.id(), RequestApproval::LeaveRequests, entryId, userId);

    DbQuery charge(connection, QStringLiteral("UPDATE PA_EMP_LEAVES L SET L.YEARLY_USED = COALESCE(L.YEARLY_USED, 0) +"
                                              " (SELECT COALESCE(R.ACTUAL_DAYS, 0) FROM PA_LEAVE_REQUESTS R WHERE R.ENTRY_ID = :ID)"
                                              " WHERE EXISTS (SELECT 1 FROM PA_LEAVE_REQUESTS R WHERE R.ENTRY_ID = :ID"
                                              " AND R.LEAVE_ID = L.LEAVE_ID AND R.EMPLOYEE_ID = L.EMPLOYEE_ID)"));
    charge.setTransaction(scope.id());
    charge.setParam(QStringLiteral("ID"), entryId);
    charge.execute();
    if (charge.rowsAffected() == 0)
        throw AppError(QStringLiteral("Employee Leave was not found"));

    DbQuery approve(connection, QStringLiteral("UPDATE PA_LEAVE_REQUESTS SET APPROVED = 1, APPROVAL_DATE = :APPROVAL_DATE,"
                                               " ENTERED_BY = :USER_ID, RELEATED_REC_REF = 0 WHERE ENTRY_ID = :ID"));
    approve.setTransaction(scope.id());
    approve.setParams({{QStringLiteral("APPROVAL_DATE"), approvalDate},
                       {QStringLiteral("USER_ID"), userId},
                       {QStringLiteral("ID"), entryId}});
    approve.execute();
    if (approve.rowsAffected() == 0)
        throw AppError(QStringLiteral("wpdates were not saved"));
    scope.commit();
}

}
