/*
 * Helpers that work through the shared datasets of dmMain and dmMis or on a dataset the caller
 * passes in. They share no state of their own, but some depend on which row a dataset stands on or
 * whether it is open.
 */
#include "ledger/RecordServices.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"

qint16 GetRecordPartSaleAccountDep(ClientDataSet& Cds, qint64 PartId)
{
    // A column missing from Cds reads as 0, so documents with different column sets can be passed.
    const auto integer = [&Cds](const char* name) {
        const Field* field = Cds.findField(QString::fromLatin1(name));
        return field ? field->asInteger() : 0;
    };
    TdmMain& dm = *dmMain;
    const qint64 account =
        dm.GetPartSaleAccount(PartId, integer("ORIGINATOR"), integer("BRANCH_ID"), integer("BR_DEP_ID"), integer("BR_DIV_ID"));
    ClientDataSet& accounts = *dm.cdsAccounts;
    if (!accounts.active())
        accounts.open();
    // locate also moves cdsAccounts to the account's row, from which the department is read below.
    if (account <= 0 || !accounts.locate(QStringLiteral("ACCOUNT_ID"), account))
        throw AppError(TranslateMessageText(QStringLiteral("Part was not found, Order can not be posted")));
    return qint16(accounts.fieldByName(QStringLiteral("DEPARTMENT_ID")).asInteger());
}

int GetBranchAdministeredBy(int BranchId)
{
    if (!dmMis->cdsAccountingDep->active())
        return 0;
    return dmMis->cdsBranches->lookup(QStringLiteral("BRANCH_ID"), BranchId, QStringLiteral("ADMINISTERED_BY")).toInt();
}

void CopyVendorPartToVendor(ClientDataSet& VendParts, const QString& PartId, const QString& VendorId)
{
    DuplicateRecordWithNewValues(VendParts, {{PartId, 0}, {VendorId, 1}});
    try {
        ApplyUpdatesOrRaise(VendParts, ReconcileAction::Cancel);
    } catch (const AppError&) {
        // Drops the refused copy before the error goes on, so that it does not stay pending in
        // VendParts.
        VendParts.cancelUpdates();
        throw;
    }
}

void SelectFinancialCategoryIntoField(Field& aField)
{
    const int category = dmMain->SelectFinancialCategory({});
    if (category <= 0)
        return;
    ClientDataSet& data = aField.dataSet();
    // A dataset already being edited or inserted keeps its state; the change is left unposted for
    // the caller.
    if (data.state() == DataSetState::Browse)
        data.edit();
    aField.setAsInteger(category);
}
