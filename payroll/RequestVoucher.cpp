/*
 * An employee request becomes a one-line journal voucher, which is then tied to the request in a
 * link group. Post looks up the employee's branch, stages the line in the shared journal buffers,
 * has the voucher created and hands its id to the linking call. CompanyCategoryAccount stands
 * apart from that path and resolves a ledger account for a caller.
 */
#include "payroll/RequestVoucher.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "ledger/SharedVoucher.h"
#include "payroll/PayRunData.h"
#include "payroll/PayrollGen.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "startup/MisDm.h"

namespace RequestVoucher {

namespace {
constexpr qint16 PayrollLedger = 8;

// Gives 0 when the employee data set is absent, closed or empty, so a voucher can carry 0 as its
// originator.
int currentUser()
{
    const ClientDataSet* user = dmMis->cdsCurEmp;
    return user && user->active() && !user->isEmpty() ? user->fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger() : 0;
}
}

qint64 Post(DbConnection& connection, int transaction, const Voucher& voucher)
{
    DbQuery branch(connection, QStringLiteral("SELECT B.BRANCH_ID, COALESCE(B.CURRENCY_ID, 0) FROM EMPLOYEES E"
                                              " JOIN BRANCHES B ON B.BRANCH_ID = E.BRANCH_ID WHERE E.EMPLOYEE_ID = :ID"));
    branch.setTransaction(transaction);
    branch.setParam(QStringLiteral("ID"), voucher.EmployeeId);
    branch.open();
    // The inner join yields no row for an unknown employee as well as for one without a matching
    // branch, and both end here before anything is staged.
    if (branch.eof())
        throw AppError(TranslateMessageText(QStringLiteral("Branch was not found")));

    TdmMain& dm = *dmMain;
    // Lines left in the buffers by earlier work must not mix with this one. An exception further
    // down skips the second emptying, so this first one matters too.
    EmptyJournalBuffers();
    dm.InsertJournalRow(voucher.DebitAccount, voucher.CreditAccount, voucher.Amount);
    TJorVochInfo info;
    info.Description = voucher.Description + QString::number(voucher.EmployeeId);
    info.OrgCurrency = branch.value(1).toInt();
    info.VochPeriod = dm.GetPeriodOfAdate(voucher.RequestDate);
    info.EMPLOYEE_ID = currentUser();
    info.ORIGINATOR = info.EMPLOYEE_ID;
    info.BRANCH_ID = branch.value(0).toInt();
    info.SOURCE_KEY = voucher.RequestKey;
    info.LEDGER_ID = PayrollLedger;
    info.SUB_LEDGER = voucher.SubLedger;
    info.CLASS_ID = voucher.RecordKind;
    info.NumberInTransaction = true;
    const qint64 id = CreateJournalVoucher(info, 0);
    EmptyJournalBuffers();
    return dm.InsertRecordRelatedRecords(voucher.RelatedRef, RecordKind::Voucher, id, voucher.RequestKey, voucher.RecordKind, true);
}

qint64 CompanyCategoryAccount(const char* category, const QString& caption)
{
    return AskMissingAccount(CompanyInteger(category), caption);
}

}
