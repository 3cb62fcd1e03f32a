#include "hr/RequestApproval.h"

#include "foundation/GlobalsRoutines.h"
#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/db/DbQuery.h"

#include <QVariant>

namespace RequestApproval {

namespace {
constexpr int PayrollApprovalBit = 8;

[[noreturn]] void refuse(const char* text)
{
    throw AppError(QString::fromLatin1(text));
}

bool managesBranch(DbConnection& connection, int transaction, qint64 userId, const QVariant& branchId)
{
    DbQuery branch(connection, QStringLiteral("SELECT COUNT(*) FROM BRANCHES WHERE BRANCH_ID = :BRANCH_ID"
                                              " AND BRANCH_MANAGER = :EMPLOYEE_ID"));
    branch.setTransaction(transaction);
    branch.setParams({{QStringLiteral("EMPLOYEE_ID"), userId}, {QStringLiteral("BRANCH_ID"), branchId}});
    branch.open();
    return branch.value(0).toLongLong() > 0;
}
}

bool MayApprove(DbConnection& connection, int transaction, qint64 approverId, const QVariant& branchId)
{
    DbQuery approver(connection, QStringLiteral("SELECT E.SECURITY_PROFILE, (SELECT COUNT(*) FROM BRANCHES B"
                                                " WHERE B.BRANCH_ID = :BRANCH_ID AND B.BRANCH_MANAGER = E.EMPLOYEE_ID)"
                                                " FROM EMPLOYEES E WHERE E.EMPLOYEE_ID = :EMPLOYEE_ID"));
    approver.setTransaction(transaction);
    approver.setParams({{QStringLiteral("EMPLOYEE_ID"), approverId}, {QStringLiteral("BRANCH_ID"), branchId}});
    approver.open();
    if (approver.eof())
        return false;
    return Globals::IsBitSet(qint32(approver.value(0).toLongLong()), PayrollApprovalBit) || approver.value(1).toLongLong() > 0;
}

void CheckApproval(DbConnection& connection, int transaction, const RequestKind& kind, qint64 key, qint64 userId)
{
    DbQuery request(connection, QStringLiteral("SELECT R.APPROVED_BY, R.EMPLOYEE_ID, R.ENTERED_BY, COALESCE(R.APPROVED, 0),"
                                               " E.BRANCH_ID FROM %1 R LEFT JOIN EMPLOYEES E ON E.EMPLOYEE_ID = R.EMPLOYEE_ID"
                                               " WHERE R.%2 = :ID")
                                    .arg(QString::fromLatin1(kind.table), QString::fromLatin1(kind.keyColumn)));
    request.setTransaction(transaction);
    request.setParam(QStringLiteral("ID"), key);
    request.open();
    if (request.eof())
        refuse("Record was not found");
    const QVariant approvedBy = request.value(0);
    if (request.value(3).toLongLong() == 1)
        refuse("The request is approved already");
    const bool named = !approvedBy.isNull() && approvedBy.toLongLong() == userId;
    if (!named && !(kind.branchManagerApproves && managesBranch(connection, transaction, userId, request.value(4))))
        refuse("Only the approver named in the request can approve it");
    if (userId == request.value(1).toLongLong() || (!request.value(2).isNull() && request.value(2).toLongLong() == userId))
        refuse("A request cannot be approved by its own employee or by who entered it");
    if (!MayApprove(connection, transaction, userId, request.value(4)))
        refuse("Branch manager or an employee with payroll approval authority is needed");
}

QString ApprovalMailBody(const QString& prefix, qint64 requestNo, qint64 employeeId, const QString& fullName)
{
    return prefix + QString::number(requestNo) + u' ' + TranslateMessageText(QStringLiteral("for employee ID:")) + u' '
           + QString::number(employeeId) + TranslateMessageText(QStringLiteral("; Mr")) + u' ' + fullName
           + TranslateMessageText(QStringLiteral(". Please take the required action"));
}

QString SendApprovalMail(const MailSenders& senders, const QString& to, const QString& subject, const QString& body)
{
    const Mailbox& from = senders.emailPort == 0 ? senders.company : senders.emailPort == 1 ? senders.branch : senders.user;
    CurMailServer.SenderMail = from.mail;
    CurMailServer.SenderPasWrd = from.password;
    CurMailServer.SenderName = senders.userFullName + u'/' + senders.user.mail;
    if (SendDocumentMail(body, subject, to, {}, {}, false))
        return {};
    return TranslateMessageText(QStringLiteral("The approval mail was not sent:")) + u' ' + LastMailError;
}

}
