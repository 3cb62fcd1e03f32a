#include "payroll/RequestVoucher.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "ledger/RecordKinds.h"
#include "ledger/SharedVoucher.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"

namespace {
constexpr qint16 PayrollLedger = 8;

int voucherBranchCurrency(DbConnection& connection, int transaction, int employeeId)
{
    DbQuery branch(connection, QStringLiteral("SELECT COALESCE(B.CURRENCY_ID, 0) FROM EMPLOYEES E JOIN BRANCHES B"
                                              " ON B.BRANCH_ID = E.BRANCH_ID WHERE E.EMPLOYEE_ID = :ID"));
    branch.setTransaction(transaction);
    branch.setParam(QStringLiteral("ID"), employeeId);
    branch.open();
    if (branch.eof())
        throw AppError(tr("Branch was not found"));
    return branch.value(0).toInt();
}

int voucherEmployeeBranch(DbConnection& connection, int transaction, int employeeId)
{
    DbQuery employee(connection, QStringLiteral("SELECT COALESCE(BRANCH_ID, 0) FROM EMPLOYEES WHERE EMPLOYEE_ID = :ID"));
    employee.setTransaction(transaction);
    employee.setParam(QStringLiteral("ID"), employeeId);
    employee.open();
    return employee.eof() ? 0 : employee.value(0).toInt();
}
}

qint64 WriteRequestVoucher(DbConnection& connection, int transaction, const RequestVoucher& voucher)
{
    TdmMain& dm = *dmMain;
    ClientDataSet& rows = *dm.cdsJournalRows;
    rows.setFiltered(false);
    rows.emptyDataSet();
    rows.append();
    rows.fieldByName(QStringLiteral("AccId")).setValue(voucher.Debit);
    rows.fieldByName(QStringLiteral("ContAccId")).setValue(voucher.Credit);
    rows.fieldByName(QStringLiteral("Amount")).setAsMoney(voucher.Amount);
    rows.post();

    TJorVochInfo info;
    info.Description = voucher.Description + QString::number(voucher.EmployeeId);
    info.OrgCurrency = voucherBranchCurrency(connection, transaction, voucher.EmployeeId);
    info.VochPeriod = dm.GetPeriodOfAdate(voucher.Date);
    info.SOURCE_KEY = voucher.RequestKey;
    info.LEDGER_ID = PayrollLedger;
    info.SUB_LEDGER = voucher.SubLedger;
    info.CLASS_ID = voucher.RecordKind;
    info.EMPLOYEE_ID = voucher.UserId;
    info.ORIGINATOR = voucher.UserId;
    info.BRANCH_ID = voucherEmployeeBranch(connection, transaction, voucher.EmployeeId);
    const qint64 id = CreateJournalVoucher(info, 0);
    rows.emptyDataSet();
    return dm.InsertRecordRelatedRecords(voucher.LinkGroup, RecordKind::Voucher, id, voucher.RequestKey, voucher.RecordKind);
}

qint64 EmployeeCategoryAccount(int category, int employeeId, const QString& caption)
{
    if (category < 1) {
        if (Dialogs::instance().askYesNoCancel({}, caption + QStringLiteral(" not found. Do you want to select one?")) != DialogAnswer::Yes)
            throw AppError(caption + QStringLiteral(" account was not found, record can not be posted"));
        category = dmMain->SelectFinancialCategory(caption);
    }
    const qint64 account = category > 0 ? dmMain->ConvertFinancialToAnAccount(category, employeeId, -1, -1, -1, -1, -1, -1) : 0;
    if (account <= 0)
        throw AppError(caption + QStringLiteral(" account was not found, record can not be posted"));
    return account;
}
