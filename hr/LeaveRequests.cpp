#include "hr/LeaveRequests.h"

#include "hr/RequestApproval.h"
#include "platform/core/AppError.h"
#include "platform/db/DbQuery.h"

#include <QVariant>

namespace LeaveRequests {

void Approve(DbConnection& connection, qint64 entryId, qint64 userId, const QDate& approvalDate)
{
    RequestApproval::Approve(connection, RequestApproval::LeaveRequests, entryId, userId, approvalDate, [&](int transaction) {
        DbQuery charge(connection, QStringLiteral("UPDATE PA_EMP_LEAVES L SET L.YEARLY_USED = COALESCE(L.YEARLY_USED, 0) +"
                                                  " (SELECT COALESCE(R.ACTUAL_DAYS, 0) FROM PA_LEAVE_REQUESTS R WHERE R.ENTRY_ID = :ID)"
                                                  " WHERE EXISTS (SELECT 1 FROM PA_LEAVE_REQUESTS R WHERE R.ENTRY_ID = :ID"
                                                  " AND R.LEAVE_ID = L.LEAVE_ID AND R.EMPLOYEE_ID = L.EMPLOYEE_ID)"));
        charge.setTransaction(transaction);
        charge.setParam(QStringLiteral("ID"), entryId);
        charge.execute();
        if (charge.rowsAffected() == 0)
            throw AppError(QStringLiteral("Employee Leave was not found"));
        return qint64(0);
    });
}

}
