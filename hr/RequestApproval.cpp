/*
 * Approves a request of any kind that a RequestKind describes by its table and columns, and
 * composes and sends the mail that asks for an approval. Approve runs the checks, the caller's
 * follow-up and the update in one transaction, and a refusal at any of these steps is thrown as
 * AppError before the commit. The mail functions take no part in that transaction; sending goes
 * through the shared CurMailServer settings.
 */
#include "hr/RequestApproval.h"

#include "foundation/GlobalsRoutines.h"
#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"

#include <QVariant>

namespace RequestApproval {

namespace {
constexpr int PayrollApprovalBit = 8;

[[noreturn]] void refuse(const char* text)
{
    throw AppError(QString::fromLatin1(text));
}
}

// True for an employee with the payroll approval bit or the manager of the given branch. An
// unknown approver gives false. A null branch equals no row in SQL, so its count is 0 and only the
// bit decides. Transaction 0 leaves the query outside a caller's transaction.
bool MayApprove(DbConnection& connection, int transaction, qint64 approverId, const QVariant& branchId)
{
    DbQuery approver(connection, QStringLiteral("SELECT E.SECURITY_PROFILE, (SELECT COUNT(*) FROM BRANCHES B"
                                                " WHERE B.BRANCH_ID = :BRANCH_ID AND B.BRANCH_MANAGER = E.EMPLOYEE_ID)"
                                                " FROM %1 E WHERE E.EMPLOYEE_ID = :EMPLOYEE_ID")
                                     .arg(EmployeesReadFrom()));
    if (transaction != 0)
        approver.setTransaction(transaction);
    approver.setParams({{QStringLiteral("EMPLOYEE_ID"), approverId}, {QStringLiteral("BRANCH_ID"), branchId}});
    approver.open();
    if (approver.eof())
        return false;
    return Globals::IsBitSet(qint32(approver.value(0).toLongLong()), PayrollApprovalBit) || approver.value(1).toLongLong() > 0;
}

// The order of the checks decides which message the user sees when several apply. Returning
// normally means the approval is allowed.
void CheckApproval(DbConnection& connection, int transaction, const RequestKind& kind, qint64 key, qint64 userId)
{
    // One row brings every fact, and the code below reads it by position, so a new column belongs
    // at the end. The left join keeps a request whose employee row is missing; its branch is then
    // null and nobody counts as its manager.
    DbQuery request(connection, QStringLiteral("SELECT R.APPROVED_BY, R.EMPLOYEE_ID, R.ENTERED_BY, COALESCE(R.APPROVED, 0),"
                                               " (SELECT U.SECURITY_PROFILE FROM %3 U WHERE U.EMPLOYEE_ID = :USER_ID),"
                                               " (SELECT COUNT(*) FROM %3 U WHERE U.EMPLOYEE_ID = :USER_ID),"
                                               " (SELECT COUNT(*) FROM BRANCHES B WHERE B.BRANCH_ID = E.BRANCH_ID"
                                               " AND B.BRANCH_MANAGER = :USER_ID)"
                                               " FROM %1 R LEFT JOIN %3 E ON E.EMPLOYEE_ID = R.EMPLOYEE_ID"
                                               " WHERE R.%2 = :ID")
                                    .arg(QString::fromLatin1(kind.table), QString::fromLatin1(kind.keyColumn), EmployeesReadFrom()));
    request.setTransaction(transaction);
    request.setParams({{QStringLiteral("ID"), key}, {QStringLiteral("USER_ID"), userId}});
    request.open();
    if (request.eof())
        refuse("Record was not found");
    const QVariant approvedBy = request.value(0);
    const bool manages = request.value(6).toLongLong() > 0;
    if (request.value(3).toLongLong() == 1)
        refuse("The request is approved already");
    // The null test is needed because a null value converts to 0 and would otherwise match a user
    // id of 0.
    const bool named = !approvedBy.isNull() && approvedBy.toLongLong() == userId;
    if (!named && !(kind.branchManagerApproves && manages))
        refuse("Only the approver named in the request can approve it");
    if (userId == request.value(1).toLongLong() || (!request.value(2).isNull() && userId == request.value(2).toLongLong()))
        refuse("A request cannot be approved by its own employee or by who entered it");
    const bool known = request.value(5).toLongLong() > 0;
    // Being named is not enough. User 12, named in a request of employee 30, still fails here
    // without the approval bit unless he manages that employee's branch.
    if (!known || !(Globals::IsBitSet(qint32(request.value(4).toLongLong()), PayrollApprovalBit) || manages))
        refuse("Branch manager or an employee with payroll approval authority is needed");
}

void Approve(DbConnection& connection, const RequestKind& kind, qint64 key, qint64 userId, const QDate& approvalDate,
             const FollowUp& followUp)
{
    DbTransactionScope scope(connection);
    CheckApproval(connection, scope.id(), kind, key, userId);
    // Runs after the checks, so a refused request causes no follow-up work, and before the update,
    // which stores the number it returns. Without a follow-up the reference is 0.
    const qint64 related = followUp ? followUp(scope.id()) : 0;
    const QString dated = kind.approvalDateColumn
                              ? QStringLiteral(", %1 = :APPROVAL_DATE").arg(QString::fromLatin1(kind.approvalDateColumn))
                              : QString();
    // Overwrites ENTERED_BY with the approver, so the check against who entered the request has to
    // come first.
    DbQuery approve(connection, QStringLiteral("UPDATE %1 SET APPROVED = 1%3, ENTERED_BY = :USER_ID, RELEATED_REC_REF = :REF"
                                               " WHERE %2 = :ID")
                                    .arg(QString::fromLatin1(kind.table), QString::fromLatin1(kind.keyColumn), dated));
    approve.setTransaction(scope.id());
    QVariantMap params{{QStringLiteral("USER_ID"), userId}, {QStringLiteral("REF"), related}, {QStringLiteral("ID"), key}};
    // Added under the same condition as the :APPROVAL_DATE marker, which keeps parameters and
    // statement in step.
    if (kind.approvalDateColumn)
        params.insert(QStringLiteral("APPROVAL_DATE"), approvalDate);
    approve.setParams(params);
    approve.execute();
    // No row changed means nothing was approved; refusing before the commit keeps the follow-up's
    // writes from standing alone.
    if (approve.rowsAffected() == 0)
        refuse("updates were not saved");
    scope.commit();
}

// An empty result means either an unknown employee or one without an address; callers cannot tell
// the two apart.
QString ApproverMail(DbConnection& connection, qint64 approverId)
{
    DbQuery approver(connection, QStringLiteral("SELECT EMAIL FROM %1 WHERE EMPLOYEE_ID = :ID").arg(EmployeesReadFrom()));
    approver.setParam(QStringLiteral("ID"), approverId);
    approver.open();
    return approver.eof() ? QString() : approver.value(0).toString().trimmed();
}

// The number follows the prefix directly, so the prefix must end with its own space.
QString ApprovalMailBody(const QString& prefix, qint64 requestNo, qint64 employeeId, const QString& fullName)
{
    return prefix + QString::number(requestNo) + u' ' + TranslateMessageText(QStringLiteral("for employee ID:")) + u' '
           + QString::number(employeeId) + TranslateMessageText(QStringLiteral("; Mr")) + u' ' + fullName
           + TranslateMessageText(QStringLiteral(". Please take the required action"));
}

// Port 0 sends from the company's mailbox, 1 from the branch's, any other value from the user's
// own. The sender name carries the user's name and address in each case. Returns an empty text on
// success, otherwise the message to show.
QString SendApprovalMail(const MailSenders& senders, const QString& to, const QString& subject, const QString& body)
{
    const Mailbox& from = senders.emailPort == 0 ? senders.company : senders.emailPort == 1 ? senders.branch : senders.user;
    // Set before the call below, which is given no sender of its own. The values stay in the
    // shared settings afterwards.
    CurMailServer.SenderMail = from.mail;
    CurMailServer.SenderPasWrd = from.password;
    CurMailServer.SenderName = senders.userFullName + u'/' + senders.user.mail;
    if (SendDocumentMail(body, subject, to, {}, {}, false))
        return {};
    return TranslateMessageText(QStringLiteral("The approval mail was not sent:")) + u' ' + LastMailError;
}

}
