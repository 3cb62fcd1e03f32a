#pragma once

#include <QDate>

class DbConnection;

// The approval of a leave request, written in one transaction: the checks
// of RequestApproval, the request's ACTUAL_DAYS charged to YEARLY_USED of
// the employee's balance of its leave type, the request marked approved by
// the user. A missing balance row refuses it and writes nothing.
namespace LeaveRequests {

void Approve(DbConnection& connection, qint64 entryId, qint64 userId, const QDate& approvalDate);

}
