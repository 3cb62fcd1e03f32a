/*
 * Decides who may change an asset and saves or deletes the current row of dmMain->cdsAssets.
 * SaveAsset does not ask for the right itself: the caller passes it in, normally from
 * EditingIsAllowed. Saving and deleting both go through the dataset's change log and
 * applyUpdates(0), where a count above zero means refused rows. The flags Inserting, updating and
 * Deleting in dmMis are shared state that a successful save clears.
 */
#include "general_ledger/AssetRegister.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QScopeGuard>

namespace AssetRegister {

namespace {
// An open edit is not yet in the change log, so it is cancelled by itself before the log is
// dropped.
void dropChanges(ClientDataSet& assets)
{
    if (assets.state() != DataSetState::Browse)
        assets.cancel();
    if (assets.changeCount() > 0)
        assets.cancelUpdates();
}
}

void FillAssetClasses(ClientDataSet& list)
{
    if (list.fieldDefs().count() == 0) {
        list.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer, 0, true);
        list.fieldDefs().add(QStringLiteral("Description"), FieldType::String, 100);
    }
    if (!list.active())
        list.createDataSet();
    // Emptied on each call, so that filling the list again leaves two rows and not four.
    list.emptyDataSet();
    for (const auto& [id, name] : {std::pair(Consumable, "Consumable"), std::pair(Tools, "Tools")}) {
        list.append();
        list.fieldByName(QStringLiteral("ID")).setAsInteger(id);
        list.fieldByName(QStringLiteral("Description")).setAsString(TranslateMessageText(QString::fromLatin1(name)));
        list.post();
    }
    list.first();
}

bool EditingIsAllowed()
{
    ClientDataSet& employee = *dmMis->cdsCurEmp;
    // Without an employee row the level is 0, which leaves the decision to the branch and the two
    // role flags.
    const int level = employee.active() && !employee.isEmpty()
                          ? employee.fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger()
                          : 0;
    if (level > 1)
        return true;
    if (dmMis->LoggedEmployeeBranch() != 0)
        return false;
    return CurUserIsDepHead || CurUserIsBranchManager;
}

bool HasMovements(qint64 asset)
{
    DbQuery count(dmMis->sqlConn, QStringLiteral("SELECT COUNT(*) FROM ASSET_MOVEMENTS WHERE ASSET_ID = :ASSET_ID"));
    count.setParam(QStringLiteral("ASSET_ID"), asset);
    count.open();
    return !count.eof() && count.value(0).toInt() > 0;
}

TSaveOutcome SaveAsset(bool editingAllowed)
{
    ClientDataSet& assets = *dmMain->cdsAssets;
    if (!assets.hasPendingChanges())
        return TSaveOutcome::NothingToSave;
    if (!editingAllowed) {
        inform("This record can not be modified");
        dropChanges(assets);
        return TSaveOutcome::Refused;
    }
    if (assets.state() != DataSetState::Browse) {
        // Checked before post(), so the edit stays open and the user can still choose the class.
        if (assets.fieldByName(QStringLiteral("CLASS")).isNull()) {
            inform("Choose the asset class (Consumable or Tools) before saving");
            return TSaveOutcome::Refused;
        }
        assets.post();
    }
    if (assets.changeCount() > 0 && assets.applyUpdates(0) > 0) {
        inform("The changes you made was not saved... make sure you entered all required data. Text field longer than the "
               "database field length will not be truncated... they will generate an error so make sure all text length is ok");
        return TSaveOutcome::NotSaved;
    }
    // Reached only when no row was refused; after NotSaved the flags keep their values along with
    // the pending changes.
    dmMis->Inserting = false;
    dmMis->updating = false;
    dmMis->Deleting = false;
    return TSaveOutcome::Saved;
}

bool DeleteAsset()
{
    ClientDataSet& assets = *dmMain->cdsAssets;
    if (assets.isEmpty())
        return true;
    dmMis->Deleting = true;
    // The guard clears the flag on every way out, also when the deletion or the apply throws.
    const auto done = qScopeGuard([] { dmMis->Deleting = false; });
    assets.deleteRecord();
    return assets.changeCount() == 0 || assets.applyUpdates(0) == 0;
}
}
