// The look-ups the job-costing module answers: job accounts, the job and
// cost components of accounts, and the job of a request or project of a job.

#include "job_costing/ExtraSaleDm.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

namespace {
// A column of the one row a keyed statement reads; 0 when there is none.
qint64 readKey(const char* sql, qint64 key)
{
    // The parameter is bound by the name KEY, so a statement passed in here must call its
    // parameter :KEY; the value returned is its first selected column.
    DbQuery query(dmMis->sqlConn, QString::fromLatin1(sql));
    query.setParam(QStringLiteral("KEY"), key);
    query.open();
    // A null column also comes back as 0, because toLongLong turns a null value into 0, so callers
    // cannot tell a missing row from a row without a key.
    return query.eof() ? 0 : query.value(0).toLongLong();
}

QString descriptionOf(ClientDataSet* list, const char* keyField, qint64 key)
{
    // Key 0, a null list and a closed list all give an empty text; the list is not opened here.
    if (key == 0 || !list || !list->active())
        return {};
    return list->lookup(QString::fromLatin1(keyField), key, QStringLiteral("DESCRIPTION")).toString();
}
}

qint64 TdmExtraSale::GetAccIdFromJobAndCostxxx(qint64 Job, qint64 Cost)
{
    int category = CompanyInteger("WORK_IN_PROCESS_ACC");
    if (category <= 0) {
        // No ends the call with an error. Yes leads to a category used for this look-up, which
        // this method does not store in the company record.
        if (!Dialogs::instance().askYesNo(
                {}, TranslateMessageText(QStringLiteral("Work in process  account was not found,  Do you want to supply an account?"))))
            throw AppError(TranslateMessageText(QStringLiteral("Work in process  account was not found, Order can not be posted")));
        category = dmMain->SelectFinancialCategory(QString());
    }
    ClientDataSet& accounts = dmMain->cdsGlAccounts->opened();
    // The values must stand in the order of the field names: category, job, cost. One account row
    // has to match all three.
    const QVariant account = accounts.lookup(QStringLiteral("FINANCIAL_ID;JOB_ID;COST_ID"), QVariantList{category, Job, Cost},
                                             QStringLiteral("ACCOUNT_ID"));
    if (account.isNull())
        throw AppError(TranslateMessageText(QStringLiteral("Job cost account was not found")));
    return account.toLongLong();
}

qint64 TdmExtraSale::GetCostAndJobFromAccId(qint64 WipJobCostAcc, qint64& JobId)
{
    // Cleared first, so the caller gets job 0 together with cost 0 when the account is not in the
    // list, not a value left from an earlier call.
    JobId = 0;
    ClientDataSet& accounts = dmMain->cdsGlAccounts->opened();
    const QString key = QStringLiteral("ACCOUNT_ID");
    if (accounts.lookup(key, WipJobCostAcc, key).isNull())
        return 0;
    JobId = accounts.lookup(key, WipJobCostAcc, QStringLiteral("JOB_ID")).toLongLong();
    return accounts.lookup(key, WipJobCostAcc, QStringLiteral("COST_ID")).toLongLong();
}

QString TdmExtraSale::GetAccJobCompDescrip(qint64 AccId)
{
    // Works in two steps: dmMain gives the job key of the account, then the job list gives the
    // text of that key.
    return descriptionOf(cdsJobs, "JOB_ID", dmMain->GetAccJobComp(AccId));
}

QString TdmExtraSale::GetAccCostCompDescrip(qint64 AccId)
{
    return descriptionOf(cdsCosts, "COST_ID", dmMain->GetAccCostComp(AccId));
}

qint64 TdmExtraSale::GetMatJobId(qint64 ReqId)
{
    return readKey("SELECT JOB_ID FROM MATERIAL_REQUSITIONS WHERE REQUEST_ID = :KEY", ReqId);
}

qint64 TdmExtraSale::GetOsMatJobId(qint64 ReqId)
{
    return readKey("SELECT JOB_ID FROM OS_MATERIAL_REQUSITIONS WHERE REQUEST_ID = :KEY", ReqId);
}

qint64 TdmExtraSale::GetJobProjectId(qint64 JobId)
{
    return readKey("SELECT PROJECT_ID FROM JOBS WHERE JOB_ID = :KEY", JobId);
}
