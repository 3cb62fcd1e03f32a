#pragma once

#include <QDate>

class DbConnection;

// The approval of a leave request, written in one transaction: the checks
// of RequestApproval, the request's ACTUAL_DAYS charged to YEARLY_USED of
// the employee's balance of its leave type, the request marked approved by
// the user. A missing balance row refuses it and writes nothing. With
// "Issue new service document" (ACTIVATE_NEW_SERVICE 1, not for a one-day
// request) the approval also closes the employee's service period with a
// new service document, whose PERIOD_ID becomes the request's
// RELEATED_REC_REF and the number of the link that shows the document
// among the request's related records. The document's key is taken in the
// approval's transaction: connection is the data module's sqlConn.
namespace LeaveRequests {

void Approve(DbConnection& connection, qint64 entryId, qint64 userId, const QDate& approvalDate);

// Years, months and days of service.
struct ServiceSpan {
    int Years = 0;
    int Months = 0;
    int Days = 0;
    bool operator==(const ServiceSpan&) const = default;
};
// The span of a number of service days: years of 365.25 days, then months
// of 30.4375 days, the rest whole days; exactly 365 or 30 days left make a
// whole year or month.
ServiceSpan SpanOfDays(int days);
// The sum of two spans carried over: 30 days a month, 12 months a year.
ServiceSpan Added(const ServiceSpan& a, const ServiceSpan& b);

}
