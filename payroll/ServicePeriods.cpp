/*
 * Adds up lengths of service and carries a service document through approval and posting. Post
 * reads the document under a lock in its own transaction, and the POSTED and PAID values it finds
 * choose between the first voucher and the later payment of a posted, unpaid document. Both ways
 * fill the same voucher and differ in its accounts and in the row update. The commit comes last,
 * so the voucher and the document's new state are kept together.
 */
#include "payroll/ServicePeriods.h"

#include "foundation/Translate.h"
#include "hr/RequestApproval.h"
#include "payroll/PayrollGen.h"
#include "payroll/RequestVoucher.h"
#include "platform/core/AppError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"

#include <QVariant>

namespace ServicePeriods {

namespace {
constexpr qint16 ServiceSubLedger = 809;

struct Document {
    int EmployeeId = 0;
    bool Approved = false, Posted = false, Paid = false;
    Money Amount;
    QDate EntryDate;
    qint64 LinkGroup = 0;
};

Document readDocument(DbConnection& connection, int transaction, qint64 periodId)
{
    // The row stays locked until the transaction ends, so the flags Post decides on can't be
    // changed by another connection before its own update.
    DbQuery row(connection, QStringLiteral("SELECT EMPLOYEE_ID, COALESCE(APPROVED, 0), COALESCE(POSTED, 0), COALESCE(PAID, 0),"
                                           " COALESCE(TECKET_AMOUNT, 0) + COALESCE(OTHHER_AMOUNT, 0), ENTRY_DATE,"
                                           " COALESCE(RELEATED_REC_REF, 0) FROM PA_SERVICE_PERIODS WHERE PERIOD_ID = :ID"
                                           " WITH LOCK"));
    row.setTransaction(transaction);
    row.setParam(QStringLiteral("ID"), periodId);
    row.open();
    if (row.eof())
        throw AppError(tr("Record was not found"));
    // Approved and Paid count only at exactly 1, while any non-zero POSTED counts as posted.
    return {int(row.value(0).toLongLong()), row.value(1).toLongLong() == 1, row.value(2).toLongLong() != 0,
            row.value(3).toLongLong() == 1, moneyOf(row.value(4)), row.value(5).toDate(), row.value(6).toLongLong()};
}

qint64 payingAccount(const ServicePosting& posting, int employee)
{
    return posting.PayingAccount != 0 ? posting.PayingAccount
                                      : AskMissingAccount(CompanyInteger("CASHIER_ACC_CAT"),
                                                          tr("Payroll: Employee expenses reimbursement. Cash account category: "), employee);
}

qint64 payableAccount(int employee, const char* caption)
{
    return AskMissingAccount(CompanyInteger("EMPLOYEE_REIMBURSEMENT"), tr(caption), employee);
}

// An update that hits no row throws, so a condition that no longer holds stops the posting before
// its commit.
void update(DbConnection& connection, int transaction, const QString& sql, const QVariantMap& params)
{
    if (connection.execute(sql, params, transaction) == 0)
        throw AppError(tr("updates were not saved"));
}
}

ServiceLength Normalised(ServiceLength length)
{
    // Days go first because their carry can complete a year: 1 year 11 months 45 days becomes 12
    // months 15 days, then 2 years 0 months 15 days.
    length.Months += length.Days / 30;
    length.Days %= 30;
    length.Years += length.Months / 12;
    length.Months %= 12;
    return length;
}

ServiceLength ServicePeriodGrandTotals(const ServiceLength& before, const ServiceLength& stretch)
{
    // 2 years 7 months 20 days and 1 year 6 months 15 days add up to 3, 13 and 35, which normalise
    // to 4 years 2 months 5 days.
    return Normalised({before.Years + stretch.Years, before.Months + stretch.Months, before.Days + stretch.Days});
}

void Approve(DbConnection& connection, qint64 periodId, qint64 userId, const QDate& approvalDate)
{
    RequestApproval::Approve(connection, RequestApproval::ServicePeriods, periodId, userId, approvalDate, {});
}

qint64 Post(DbConnection& connection, const ServicePosting& posting)
{
    DbTransactionScope scope(connection);
    const int transaction = scope.id();
    const Document document = readDocument(connection, transaction, posting.PeriodId);
    if (!document.Approved)
        throw AppError(tr("The service document is not approved"));
    if (document.Posted && document.Paid)
        throw AppError(tr("The service document is paid already"));

    RequestVoucher::Voucher voucher;
    voucher.Amount = document.Amount;
    voucher.Description = tr("Employee travel expenses; For employee Id: ");
    voucher.RequestDate = document.EntryDate.isValid() ? document.EntryDate : QDate::currentDate();
    voucher.RequestKey = posting.PeriodId;
    voucher.EmployeeId = document.EmployeeId;
    voucher.SubLedger = ServiceSubLedger;
    voucher.RecordKind = ServicePeriodRecords;
    // On the payment of a posted document this is the group stored by its first posting, which
    // keeps the two vouchers together.
    voucher.RelatedRef = document.LinkGroup;
    const QVariantMap keys{{QStringLiteral("ID"), posting.PeriodId}};
    // Posted and paid was refused above, so a posted document is unpaid here.
    if (document.Posted) {
        QVariantMap paid = keys;
        paid.insert(QStringLiteral("PAID_ON"), posting.Today);
        update(connection, transaction,
               QStringLiteral("UPDATE PA_SERVICE_PERIODS SET PAID = 1, PAID_ON = :PAID_ON WHERE PERIOD_ID = :ID"), paid);
        // The debit uses the same account category that the unpaid posting credited; only the
        // caption of the question differs.
        voucher.DebitAccount = payableAccount(document.EmployeeId,
                                              "Payroll: Employee expenses reimbursement. Employ work expenses account category: ");
        voucher.CreditAccount = payingAccount(posting, document.EmployeeId);
        const qint64 group = RequestVoucher::Post(connection, transaction, voucher);
        scope.commit();
        return group;
    }
    voucher.DebitAccount = AskMissingAccount(CompanyInteger("EMPLOYEE_TRAVEL_EXPENSES"),
                                             tr("Payroll: Employee expenses reimbursement. Employ work expenses account category: "),
                                             document.EmployeeId);
    voucher.CreditAccount = document.Paid ? payingAccount(posting, document.EmployeeId)
                                          : payableAccount(document.EmployeeId, "Payroll: Employee expenses reimbursement."
                                                                                " Employ work expenses payable account category: ");
    const qint64 group = RequestVoucher::Post(connection, transaction, voucher);
    QVariantMap posted = keys;
    posted.insert(QStringLiteral("USER_ID"), posting.UserId);
    posted.insert(QStringLiteral("GROUP_ID"), group);
    // The mark follows the voucher because it stores the group the voucher returned. The POSTED
    // condition lets a document be marked once only.
    update(connection, transaction,
           QStringLiteral("UPDATE PA_SERVICE_PERIODS SET ENTERED_BY = :USER_ID, RELEATED_REC_REF = :GROUP_ID, POSTED = 1"
                          " WHERE PERIOD_ID = :ID AND COALESCE(POSTED, 0) = 0"),
           posted);
    scope.commit();
    return group;
}

}
