/*
 * Settles the shift row, applies its changes through the dataset's own provider and, for a
 * returned float, adds a journal voucher inside the same retried transaction.
 */
#include "sales/TellerShift.h"

#include "foundation/Translate.h"
#include "ledger/ConflictRetry.h"
#include "ledger/SharedPostings.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "sales/SalesDmShared.h"
#include "startup/MisDm.h"

void SaveTellerShift(ClientDataSet& Shift)
{
    // An edit still open on the row is settled first, or the change count below could miss it.
    Shift.checkBrowseMode();
    if (Shift.changeCount() == 0)
        return;
    auto* provider = dynamic_cast<DataSetProvider*>(Shift.provider());
    if (!provider)
        throw AppError(TranslateMessageText(QStringLiteral("Missing data provider")));
    TTellerShift shift;
    shift.SHIFT_ID = F(Shift, "SHIFT_ID").asLargeInt();
    shift.BRANCH_ID = CurEmpInt("BRANCH_ID");
    shift.BR_DEP_ID = CurEmpInt("DEPARTMENT_ID");
    shift.BR_DIV_ID = CurEmpInt("DIVISION_ID");
    // Read before the transaction, so a repeated attempt uses the same amount.
    const Money returned = F(Shift, "RETURNED_FLOAT").asMoney();
    RunInRetriedTransaction(dmMis->sqlConn, [&](int transaction) {
        const UpdateResult result = provider->applyInTransaction(Shift, 0, transaction);
        if (result.errorCount() > 0)
            throw AppError(result.refused.front().error.message);
        // The sign is turned: a returned 50 is passed as -50.
        if (returned > Money())
            CreatePosShiftJournalVoucher(-returned, shift);
    });
}
