#pragma once

#include <QDate>
#include <QString>
#include <functional>

class DbConnection;

// The rules every employee request shares at its approval: who may approve
// it, and the mail that asks the approver. Decided from the book inside the
// approval's own transaction, never from what a window shows.
namespace RequestApproval {

// The request table, its key column, its approval date column (null: the
// table keeps none) and whether the manager of the requester's branch may
// approve in the named approver's stead.
struct RequestKind {
    const char* table;
    const char* keyColumn;
    const char* approvalDateColumn = nullptr;
    bool branchManagerApproves = false;
};
inline constexpr RequestKind LeaveRequests{"PA_LEAVE_REQUESTS", "ENTRY_ID", "APPROVAL_DATE"};
inline constexpr RequestKind LoanRequests{"PA_EMP_LOANS", "LOAN_ID", nullptr, true};
inline constexpr RequestKind ServicePeriods{"PA_SERVICE_PERIODS", "PERIOD_ID", "APPROVAL_DATE"};
inline constexpr RequestKind Assignments{"PA_ASSIGNMENTS", "ASSIGNMENT_ID"};
inline constexpr RequestKind Reimbursements{"PA_WORK_EXP_REQUESTS", "ENTRY_ID"};

// Whether the employee may approve requests of the branch (in the
// transaction, 0: outside any): bit 8 of his
// SECURITY_PROFILE, or he manages the branch.
bool MayApprove(DbConnection& connection, int transaction, qint64 approverId, const QVariant& branchId);

// Reads the request again in the transaction and raises AppError unless the
// user is its APPROVED_BY (or, where the kind allows it, manages the
// requester's branch), is neither its EMPLOYEE_ID nor its ENTERED_BY and
// may approve for the requester's branch. An approved request is refused
// too.
void CheckApproval(DbConnection& connection, int transaction, const RequestKind& kind, qint64 key, qint64 userId);

// The approval of a request in one transaction: CheckApproval, then the
// kind's follow-up (its service document, head or voucher; it returns the
// request's RELEATED_REC_REF), then the request marked: APPROVED 1, the
// approval date (where kept), ENTERED_BY the approving user and the reference ("wpdates
// were not saved" when the row is gone). Any failure writes nothing; a run
// that lost a row to another workstation is made again, its follow-up too
// (RunInRetriedTransaction).
using FollowUp = std::function<qint64(int transaction)>;
void Approve(DbConnection& connection, const RequestKind& kind, qint64 key, qint64 userId, const QDate& approvalDate,
             const FollowUp& followUp);

// The approver's mail address (EMAIL), trimmed; empty without one.
QString ApproverMail(DbConnection& connection, qint64 approverId);

// The plain-text body of the mail that asks the approver: the prefix, the
// request number, the employee's number and name.
QString ApprovalMailBody(const QString& prefix, qint64 requestNo, qint64 employeeId, const QString& fullName);


// Where an approval mail is sent from, by the branch's EMAIL_PORT: 0 the
// company's mailbox, 1 the branch's, any other the user's own. The sender
// name is the user's "FullName/EMAIL".
struct Mailbox {
    QString mail;
    QString password;
};
struct MailSenders {
    int emailPort = 0;
    Mailbox company;
    Mailbox branch;
    Mailbox user;
    QString userFullName;
};
// Sets the sender of the current mail server and sends the body as plain
// text. Returns empty when it was sent, else the warning to show with the
// sender's failure (LastMailError); the request stays as entered.
QString SendApprovalMail(const MailSenders& senders, const QString& to, const QString& subject, const QString& body);

}
