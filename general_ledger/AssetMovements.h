#pragma once

#include "platform/core/Money.h"

#include <QtGlobal>

// Movements of the asset register (ASSET_MOVEMENTS through
// dmMain->cdsAssMovements, the movements of the current row of
// dmMain->cdsAssets): where an asset went and, for a consumable (CLASS 1),
// how much of it was issued.
namespace AssetMovements {

// Lowers the asset's QUANTITY_LEFT by the change (a negative change raises
// it), in the caller's transaction on dmMis->sqlConn; the update is guarded
// by the value read, up to three tries ("Tryid 3 times to apply this SQL
// Statement with no success, (" ... ")"). Nothing for asset 0 or change 0;
// "The asset was not found" for an asset without a row.
void UpdateAssetQuantity(Money change, qint64 asset);

enum class TSaveOutcome {
    NothingToSave,
    Saved,
    Failed, // the user was told; see SaveAssetMovements
};

// "&Update" of the movement window: posts an open edit, then, for a
// consumable, moves the quantities of the pending movements (an issue
// lowers QUANTITY_LEFT, a deleted movement gives its quantity back, a
// changed one gives back the old and takes the new) and applies the
// movements in one transaction: both are written or neither. A failure
// shows "Updates will be canceled. Have database manager to correct the
// asset quantity" and drops the pending movements (the quantities stay as
// they were). For other classes the movement's employee and project become
// the asset's holder and the movements are applied; a failure shows
// "Updates failed, wait and try again" and keeps them pending.
TSaveOutcome SaveAssetMovements();

}
